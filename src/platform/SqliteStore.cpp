// The prefs file. One connection, statements prepared once, every write its
// own autocommit transaction so a crash loses at most the write in flight.
// WAL journaling lets a reader (the game) and a writer (`drovix prefs set`)
// work at once; a write that waits out the busy timeout is retried before it
// is reported as failed.
#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <map>
#include <filesystem>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "platform/KeyValueStore.h"
#include "platform/Log.h"

namespace platform {
namespace {

constexpr const char* kSub = "STORE";
// Attempts of one write when the lock stays held past the busy timeout.
constexpr int kWriteAttempts = 3;

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value)";

struct Finalize {
  void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Statement = std::unique_ptr<sqlite3_stmt, Finalize>;

struct CloseDb {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Database = std::unique_ptr<sqlite3, CloseDb>;

// Resets the statement and drops its bindings whatever way the use ends.
class Use {
 public:
  explicit Use(const Statement& s) : s_(s.get()) {}
  ~Use() {
    sqlite3_reset(s_);
    sqlite3_clear_bindings(s_);
  }
  Use(const Use&) = delete;
  Use& operator=(const Use&) = delete;
  sqlite3_stmt* operator*() const { return s_; }

 private:
  sqlite3_stmt* s_;
};

// A null pointer would bind SQL NULL, so an empty key or value needs a real one.
int BindText(sqlite3_stmt* s, int index, std::string_view text) {
  const char* data = text.data() != nullptr ? text.data() : "";
  return sqlite3_bind_text64(s, index, data, text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

std::string ColumnBytes(sqlite3_stmt* s, int column) {
  const auto* data = static_cast<const char*>(sqlite3_column_blob(s, column));
  const int size = sqlite3_column_bytes(s, column);
  return data != nullptr && size > 0 ? std::string(data, static_cast<std::size_t>(size)) : std::string();
}

bool IsBusy(int code) {
  const int primary = code & 0xff;
  return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

bool IsCorruption(int code) {
  const int primary = code & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// A stored value as callers see it: integers as integers, text as text, and a
// real or blob put there by hand as its text.
StoredValue Decode(sqlite3_stmt* s, int column) {
  StoredValue v;
  switch (sqlite3_column_type(s, column)) {
    case SQLITE_INTEGER:
      v.kind = ValueKind::Integer;
      v.integer = sqlite3_column_int64(s, column);
      break;
    case SQLITE_NULL:
      break;
    default:
      v.kind = ValueKind::Text;
      v.text = ColumnBytes(s, column);
      break;
  }
  return v;
}

enum class OpenOutcome { Ok, NotUsable, Failed };

// Members are destroyed in reverse, so the statements are finalised before the
// connection closes.
struct Connection {
  Database db;
  Statement get, put, has, remove, removeAll, keys;
};

struct OpenResult {
  OpenOutcome outcome = OpenOutcome::Failed;
  Connection connection;
  std::string reason;
};

std::string ErrorText(sqlite3* db, int code) {
  return db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(code);
}

// How a connection gets at the file: Write creates it; Read opens it for
// writing all the same (never creating): after a crash the first connection
// must replay the journal, which a read-only one cannot, and query_only keeps
// it from writing anything else. Where the file or its folder cannot be
// written (a read-only medium) ReadOnlyFile opens it read-only, and Immutable
// also tells SQLite that nobody else writes it, for a WAL store whose side
// files cannot be made there.
enum class Access { Write, Read, ReadOnlyFile, Immutable };

// "file:" URI of path with the characters a URI gives meaning escaped.
std::string FileUri(const std::string& path) {
  std::string uri = "file:";
  for (const char c : path) {
    if (c == '%' || c == '?' || c == '#') {
      static const char* hex = "0123456789ABCDEF";
      uri += '%';
      uri += hex[(static_cast<unsigned char>(c) >> 4) & 0xf];
      uri += hex[static_cast<unsigned char>(c) & 0xf];
    } else {
      uri += c;
    }
  }
  return uri + "?immutable=1";
}

// Opens path and checks it is a sound prefs database. NotUsable means the file
// itself is bad (garbage, corrupt pages, someone else's table); Failed means we
// could not get at it (permissions, missing folder, locked), so it must be left alone.
OpenResult OpenConnection(const std::string& path, Access access, int busyTimeoutMs) {
  OpenResult r;
  sqlite3* raw = nullptr;
  const bool readOnly = access != Access::Write;
  int flags = SQLITE_OPEN_READWRITE;
  if (access == Access::Write) flags |= SQLITE_OPEN_CREATE;
  if (access == Access::ReadOnlyFile || access == Access::Immutable) flags = SQLITE_OPEN_READONLY;
  if (access == Access::Immutable) flags |= SQLITE_OPEN_URI;
  const std::string name = access == Access::Immutable ? FileUri(path) : path;
  int rc = sqlite3_open_v2(name.c_str(), &raw, flags, nullptr);
  r.connection.db.reset(raw);
  sqlite3* db = raw;
  auto fail = [&](int code) {
    r.outcome = IsCorruption(code) ? OpenOutcome::NotUsable : OpenOutcome::Failed;
    r.reason = ErrorText(db, code);
    return std::move(r);
  };
  if (rc != SQLITE_OK) return fail(rc);
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_timeout(db, busyTimeoutMs);
  if (readOnly) sqlite3_exec(db, "PRAGMA query_only=1", nullptr, nullptr, nullptr);
  if (!readOnly && sqlite3_db_readonly(db, "main") == 1) LogWarning(kSub, path + " is read-only; writes will fail");

  // A file of garbage opens fine; the first real read reports NOTADB.
  rc = readOnly ? sqlite3_exec(db, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr)
                : sqlite3_exec(db, kCreateTable, nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return fail(rc);

  {
    // The full check, not quick_check: a key index that no longer matches its
    // table passes the quick one, and then lookups miss rows that are there.
    // The file holds a few dozen rows, so this costs nothing.
    sqlite3_stmt* check = nullptr;
    rc = sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr);
    Statement owned(check);
    if (rc != SQLITE_OK) return fail(rc);
    rc = sqlite3_step(check);
    if (rc == SQLITE_ROW) {
      const std::string verdict = ColumnBytes(check, 0);
      if (verdict != "ok") {
        r.outcome = OpenOutcome::NotUsable;
        r.reason = "integrity check: " + verdict;
        return r;
      }
    } else if (rc != SQLITE_DONE) {
      return fail(rc);
    }
  }

  struct Wanted {
    Statement* slot;
    const char* sql;
  };
  Connection& c = r.connection;
  const Wanted statements[] = {
      {&c.get, "SELECT value FROM prefs WHERE key = ?1"},
      {&c.put,
       "INSERT INTO prefs(key, value) VALUES(?1, ?2) "
       "ON CONFLICT(key) DO UPDATE SET value = excluded.value"},
      {&c.has, "SELECT 1 FROM prefs WHERE key = ?1"},
      {&c.remove, "DELETE FROM prefs WHERE key = ?1"},
      {&c.removeAll, "DELETE FROM prefs"},
      {&c.keys, "SELECT key FROM prefs ORDER BY key"},
  };
  for (const Wanted& w : statements) {
    sqlite3_stmt* s = nullptr;
    rc = sqlite3_prepare_v3(db, w.sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr);
    w.slot->reset(s);
    if (rc == SQLITE_OK) continue;
    // The table exists but is not shaped like ours (no key column, key not unique).
    if ((rc & 0xff) == SQLITE_ERROR) {
      r.outcome = OpenOutcome::NotUsable;
      r.reason = "unexpected prefs table: " + ErrorText(db, rc);
      return r;
    }
    return fail(rc);
  }
  // Only once the file is known to be sound: a damaged one is moved aside as
  // it was. Where the folder is read-only this stays in the old mode, which
  // still works.
  if (!readOnly) sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
  r.outcome = OpenOutcome::Ok;
  return r;
}

// Moves the file to "<path>.corrupt-<unix seconds>", with whatever side files
// SQLite left (a -shm survives closing), so only the fresh store's files stay.
// Returns the new name, or empty.
std::string MoveAside(const std::string& path, std::string* error) {
  namespace fs = std::filesystem;
  const std::string stem = path + ".corrupt-" + std::to_string(static_cast<long long>(std::time(nullptr)));
  std::string target = stem;
  std::error_code ec;
  for (int n = 1; fs::exists(target, ec) && n < 100; ++n) target = stem + "-" + std::to_string(n);
  fs::rename(path, target, ec);
  if (ec) {
    *error = ec.message();
    return {};
  }
  for (const char* side : {"-journal", "-wal", "-shm"}) {
    std::error_code sideEc;
    if (fs::exists(path + side, sideEc)) fs::rename(path + side, target + side, sideEc);
  }
  return target;
}

class SqliteStore final : public KeyValueStore {
 public:
  explicit SqliteStore(Connection c) : c_(std::move(c)) {}

  StoredValue Get(std::string_view key) override {
    std::lock_guard lock(mutex_);
    Use s(c_.get);
    BindText(*s, 1, key);
    const int rc = sqlite3_step(*s);
    if (rc == SQLITE_DONE) return {};
    if (rc != SQLITE_ROW) {
      Report("read", key);
      return {};
    }
    return Decode(*s, 0);
  }

  bool SetInt(std::string_view key, std::int32_t value) override {
    std::lock_guard lock(mutex_);
    Use s(c_.put);
    BindText(*s, 1, key);
    sqlite3_bind_int64(*s, 2, value);
    return Write(s, "write", key);
  }

  bool SetString(std::string_view key, std::string_view value) override {
    std::lock_guard lock(mutex_);
    Use s(c_.put);
    BindText(*s, 1, key);
    BindText(*s, 2, value);
    return Write(s, "write", key);
  }

  bool HasKey(std::string_view key) override {
    std::lock_guard lock(mutex_);
    Use s(c_.has);
    BindText(*s, 1, key);
    const int rc = sqlite3_step(*s);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) Report("lookup", key);
    return rc == SQLITE_ROW;
  }

  bool DeleteKey(std::string_view key) override {
    std::lock_guard lock(mutex_);
    Use s(c_.remove);
    BindText(*s, 1, key);
    return Write(s, "delete", key);
  }

  bool DeleteAll() override {
    std::lock_guard lock(mutex_);
    Use s(c_.removeAll);
    return Write(s, "delete all", {});
  }

  std::uint64_t FailedWrites() const override { return failedWrites_.load(std::memory_order_relaxed); }

  std::vector<std::string> Keys() override {
    std::lock_guard lock(mutex_);
    Use s(c_.keys);
    std::vector<std::string> keys;
    int rc;
    while ((rc = sqlite3_step(*s)) == SQLITE_ROW) keys.push_back(ColumnBytes(*s, 0));
    if (rc != SQLITE_DONE) Report("listing keys", {});
    return keys;
  }

 private:
  // Steps a write, retrying while another process holds the lock. A failure is
  // logged once until writes work again, so a full disk does not flood the log.
  bool Write(const Use& s, const char* what, std::string_view key) {
    int rc = sqlite3_step(*s);
    for (int attempt = 1; IsBusy(rc) && attempt < kWriteAttempts; ++attempt) {
      sqlite3_reset(*s);
      std::this_thread::sleep_for(std::chrono::milliseconds(10 * attempt));
      rc = sqlite3_step(*s);
    }
    if (rc == SQLITE_DONE) {
      if (failing_) LogInfo(kSub, "writes work again");
      failing_ = false;
      return true;
    }
    if (!failing_) Report(what, key);
    failing_ = true;
    failedWrites_.fetch_add(1, std::memory_order_relaxed);
    return false;
  }

  void Report(const char* what, std::string_view key) {
    std::string message = std::string(what) + " failed";
    if (!key.empty()) message += " for key '" + std::string(key) + "'";
    message += ": ";
    message += sqlite3_errmsg(c_.db.get());
    LogError(kSub, message);
  }

  std::mutex mutex_;
  Connection c_;
  bool failing_ = false;
  std::atomic<std::uint64_t> failedWrites_{0};
};

// One row read back from a damaged file, its value as SQLite held it.
struct SalvagedRow {
  std::string key;
  sqlite3_value* value;  // owned: sqlite3_value_dup
};

struct Salvage {
  std::vector<SalvagedRow> rows;
  long long counted = -1;  // rows the table claims, when that could be read
  Salvage() = default;
  Salvage(const Salvage&) = delete;
  Salvage& operator=(const Salvage&) = delete;
  ~Salvage() {
    for (SalvagedRow& r : rows) sqlite3_value_free(r.value);
  }
};

// Reads every (key, value) row that can still be read: forwards until the
// first unreadable page, then backwards from the end until it, so one bad page
// costs only the rows on it. A key seen twice (a table without its primary
// key) keeps its last row.
void ReadSalvage(const std::string& path, Salvage& out) {
  sqlite3* handle = nullptr;
  const int rc = sqlite3_open_v2(path.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr);
  Database db(handle);
  if (rc != SQLITE_OK) return;
  std::map<std::string, std::size_t> index;
  auto scan = [&](const char* sql, bool laterWins) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db.get(), sql, -1, &s, nullptr) != SQLITE_OK) return;
    Statement owned(s);
    while (sqlite3_step(s) == SQLITE_ROW) {
      if (sqlite3_column_type(s, 0) == SQLITE_NULL) continue;
      std::string key = ColumnBytes(s, 0);
      auto [it, fresh] = index.emplace(key, out.rows.size());
      if (fresh) {
        out.rows.push_back({std::move(key), sqlite3_value_dup(sqlite3_column_value(s, 1))});
      } else if (laterWins) {
        sqlite3_value_free(out.rows[it->second].value);
        out.rows[it->second].value = sqlite3_value_dup(sqlite3_column_value(s, 1));
      }
    }
  };
  scan("SELECT key, value FROM prefs", true);
  scan("SELECT key, value FROM prefs ORDER BY rowid DESC", false);
  sqlite3_stmt* count = nullptr;
  if (sqlite3_prepare_v2(db.get(), "SELECT count(*) FROM prefs", -1, &count, nullptr) == SQLITE_OK) {
    Statement owned(count);
    if (sqlite3_step(count) == SQLITE_ROW) out.counted = sqlite3_column_int64(count, 0);
  }
}

// Puts the salvaged rows into the fresh store in one transaction; returns how
// many went in.
std::size_t RestoreSalvage(sqlite3* db, const Salvage& salvage) {
  if (salvage.rows.empty()) return 0;
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO prefs(key, value) VALUES(?1, ?2)", -1, &raw, nullptr) != SQLITE_OK)
    return 0;
  Statement st(raw);
  sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  std::size_t stored = 0;
  for (const SalvagedRow& r : salvage.rows) {
    BindText(raw, 1, r.key);
    sqlite3_bind_value(raw, 2, r.value);
    if (sqlite3_step(raw) == SQLITE_DONE) ++stored;
    sqlite3_reset(raw);
    sqlite3_clear_bindings(raw);
  }
  if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return 0;
  }
  return stored;
}

// False when the file, or the folder its journal goes into, cannot be written.
bool Writable(const std::string& path) {
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  const std::string folder = parent.empty() ? "." : parent.string();
  if (::access(folder.c_str(), W_OK) != 0) return false;
  return ::access(path.c_str(), F_OK) != 0 || ::access(path.c_str(), W_OK) == 0;
}

}  // namespace

std::unique_ptr<KeyValueStore> OpenSqliteStore(const std::string& path, int busyTimeoutMs) {
  try {
    namespace fs = std::filesystem;
    const fs::path parent = fs::path(path).parent_path();
    if (!parent.empty()) {
      std::error_code ec;
      fs::create_directories(parent, ec);
      if (ec) {
        LogError(kSub, "cannot create folder " + parent.string() + ": " + ec.message());
        return nullptr;
      }
    }

    OpenResult first = OpenConnection(path, Access::Write, busyTimeoutMs);
    if (first.outcome == OpenOutcome::Ok) return std::make_unique<SqliteStore>(std::move(first.connection));
    if (first.outcome == OpenOutcome::Failed) {
      // On a read-only folder or medium the progress can still be read; every
      // write then fails and is reported as unsaved.
      if (!Writable(path)) {
        if (auto reading = OpenSqliteStoreReadOnly(path)) {
          LogWarning(kSub, path + " cannot be written (" + first.reason + "); opened for reading, changes will not be saved");
          return reading;
        }
      }
      LogError(kSub, "cannot open " + path + ": " + first.reason);
      return nullptr;
    }

    // The file's handle must be gone before it is renamed and replaced.
    { Connection closing = std::move(first.connection); }
    std::string error;
    const std::string moved = MoveAside(path, &error);
    if (moved.empty()) {
      LogError(kSub, path + " is not a usable database (" + first.reason + ") and could not be moved aside: " + error);
      return nullptr;
    }
    Salvage salvage;
    ReadSalvage(moved, salvage);

    OpenResult fresh = OpenConnection(path, Access::Write, busyTimeoutMs);
    if (fresh.outcome != OpenOutcome::Ok) {
      LogError(kSub, path + " is not a usable database (" + first.reason + "); moved it to " + moved +
                         " but cannot open a fresh store: " + fresh.reason);
      return nullptr;
    }
    const std::size_t kept = RestoreSalvage(fresh.connection.db.get(), salvage);
    std::string note = path + " is not a usable database (" + first.reason + "); moved it to " + moved +
                       " and started a fresh store";
    if (kept > 0 || salvage.counted > 0) {
      note += " with the " + std::to_string(kept) + " values that could still be read";
      if (salvage.counted > static_cast<long long>(kept))
        note += " (" + std::to_string(salvage.counted - static_cast<long long>(kept)) + " lost)";
    }
    LogWarning(kSub, note);
    return std::make_unique<SqliteStore>(std::move(fresh.connection));
  } catch (const std::exception& e) {
    LogError(kSub, std::string("cannot open ") + path + ": " + e.what());
    return nullptr;
  }
}

std::unique_ptr<KeyValueStore> OpenSqliteStoreReadOnly(const std::string& path) {
  try {
    OpenResult r;
    for (Access access : {Access::Read, Access::ReadOnlyFile, Access::Immutable}) {
      r = OpenConnection(path, access, kDefaultBusyTimeoutMs);
      if (r.outcome == OpenOutcome::Ok) return std::make_unique<SqliteStore>(std::move(r.connection));
      // A file that is not a store stays unusable whichever way it is opened.
      if (r.outcome == OpenOutcome::NotUsable) break;
    }
    LogError(kSub, "cannot read " + path + ": " + r.reason);
  } catch (const std::exception& e) {
    LogError(kSub, std::string("cannot read ") + path + ": " + e.what());
  }
  return nullptr;
}

}  // namespace platform
