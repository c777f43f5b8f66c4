// What only the file-backed store does: the file's layout, reopening, and
// recovering from files it cannot use.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <fstream>
#include <chrono>
#include <functional>
#include <iterator>
#include <thread>

#include "TestSupport.h"
#include "platform/KeyValueStore.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using test::LogCapture;
using test::TempDir;

// Runs sql on its own connection and returns the rows joined as "a|b;c|d".
std::string Sql(const std::string& path, const std::string& sql) {
  // Values come back as SQLite's own text form, so a test sees what is really in the file and not
  // what the store's API makes of it. The handle is closed before returning, so no lock outlives
  // the call.
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  std::string out;
  char* error = nullptr;
  const int rc = sqlite3_exec(
      db, sql.c_str(),
      [](void* p, int n, char** values, char**) {
        // Called once per row. A non-empty string means an earlier row was written, so the
        // separator goes in front: two rows of two columns give "a|b;c|d".
        auto& s = *static_cast<std::string*>(p);
        if (!s.empty()) s += ';';
        // An SQL NULL arrives as a null pointer, which std::string must not be built from, so it
        // is spelled out as NULL.
        for (int i = 0; i < n; ++i) s += std::string(i ? "|" : "") + (values[i] ? values[i] : "NULL");
        return 0;
      },
      &out, &error);
  // EXPECT and not ASSERT: gtest's ASSERT macros need a function returning void, and the cleanup
  // below has to run even when the statement failed. sqlite3_free accepts the null left by a
  // successful call.
  EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "");
  sqlite3_free(error);
  sqlite3_close(db);
  return out;
}

void WriteFile(const std::string& path, const std::string& bytes) {
  // The temporary stream truncates an existing file, and is flushed and closed at the end of this
  // statement, so the bytes are on hand for whatever opens the file next.
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // The empty braces are the end-of-stream iterator. A file that cannot be opened reads as an
  // empty string, with no failure raised here.
  return {std::istreambuf_iterator<char>(in), {}};
}

// Files in dir whose names start with prefix.
std::vector<fs::path> FilesStartingWith(const fs::path& dir, const std::string& prefix) {
  std::vector<fs::path> found;
  for (const auto& entry : fs::directory_iterator(dir)) {
    // rfind with position 0 can match only at the start of the name. Directory order is
    // unspecified, so callers expecting several files must sort the result.
    if (entry.path().filename().string().rfind(prefix, 0) == 0) found.push_back(entry.path());
  }
  return found;
}

// Gives each test its own folder and database path. A store held in a test body is closed before
// the fixture's folder is removed, because locals die first.
class SqliteStoreTest : public ::testing::Test {
 protected:
  // Must stay declared before path, whose initializer uses it; members are initialized in
  // declaration order.
  TempDir dir;
  std::string path = dir.File("prefs.sqlite3");
};

TEST_F(SqliteStoreTest, ValuesAreReadableWithTheSqliteShell) {
  {
    // The inner scope closes the store before the second connection reads the file.
    auto store = OpenSqliteStore(path);
    ASSERT_NE(store, nullptr);
    store->SetInt("coins", -7);
    store->SetString("name", "Ada");
  }
  // typeof shows the storage class, so this fails if -7 were stored as the text '-7', which would
  // look the same in the value column alone.
  EXPECT_EQ(Sql(path, "SELECT key, typeof(value), value FROM prefs ORDER BY key"),
            "coins|integer|-7;name|text|Ada");
}

TEST_F(SqliteStoreTest, WritesSurviveReopen) {
  {
    auto store = OpenSqliteStore(path);
    ASSERT_NE(store, nullptr);
    store->SetInt("level", 12);
    store->SetString("lang", "en");
    // Written and then removed, so that the reopen also proves a deletion reaches the file.
    store->SetInt("gone", 1);
    store->DeleteKey("gone");
  }
  auto store = OpenSqliteStore(path);
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(ReadInt(*store, "level", 0), 12);
  EXPECT_EQ(ReadString(*store, "lang", ""), "en");
  // "level" was written before "lang", so this also fixes that Keys gives the names sorted and not
  // in the order of writing.
  EXPECT_EQ(store->Keys(), (std::vector<std::string>{"lang", "level"}));
}

TEST_F(SqliteStoreTest, WriteIsVisibleToAnotherConnectionAtOnce) {
  auto store = OpenSqliteStore(path);
  ASSERT_NE(store, nullptr);
  store->SetInt("hints", 3);
  // No transaction is left open: another reader sees the committed row.
  EXPECT_EQ(Sql(path, "SELECT value FROM prefs WHERE key = 'hints'"), "3");
}

TEST_F(SqliteStoreTest, CreatesMissingParentFolders) {
  // None of a, b or c exists yet; the fixture makes only the scratch folder itself.
  const std::string nested = dir.File("a/b/c/prefs.sqlite3");
  auto store = OpenSqliteStore(nested);
  ASSERT_NE(store, nullptr);
  store->SetInt("x", 1);
  EXPECT_TRUE(fs::is_regular_file(nested));
}

TEST_F(SqliteStoreTest, IntegerOutside32BitsReadsAsDefaultAndWarnsOnce) {
  // The warning is given once per key for the whole process, so a fixed name would fail when the
  // test is repeated in one run.
  const std::string key = test::UniqueKey("big");
  { ASSERT_NE(OpenSqliteStore(path), nullptr); }
  // Put in with plain SQL, past the store's integer setter. 5000000000 is above 2147483647, the
  // largest 32-bit signed value.
  Sql(path, "INSERT INTO prefs VALUES('" + key + "', 5000000000)");

  auto store = OpenSqliteStore(path);
  ASSERT_NE(store, nullptr);
  // Get hands out the full 64-bit value; only ReadInt narrows it and falls back to the default.
  EXPECT_EQ(store->Get(key).integer, 5000000000);
  LogCapture log;
  // Two different defaults show that each call returns its own, while both calls together log a
  // single warning.
  EXPECT_EQ(ReadInt(*store, key, -1), -1);
  EXPECT_EQ(ReadInt(*store, key, -2), -2);
  EXPECT_EQ(log.From(LogLevel::Warning, "STORE").size(), 1u);
}

// One way to spoil a file. make leaves the bad file at the given path, and label becomes the last
// part of the test's name, so it must be unique and made of letters, digits or underscores.
struct BadFile {
  const char* label;
  std::function<void(const std::string& path)> make;
};

class UnusableFileTest : public SqliteStoreTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(UnusableFileTest, IsMovedAsideAndAFreshStoreStarts) {
  GetParam().make(path);
  // Taken before the store is opened, to prove below that the file was moved aside byte for byte
  // and not rewritten on the way.
  const std::string before = ReadFile(path);

  LogCapture log;
  auto store = OpenSqliteStore(path);
  ASSERT_NE(store, nullptr);

  const auto moved = FilesStartingWith(dir.path(), "prefs.sqlite3.corrupt-");
  ASSERT_EQ(moved.size(), 1u);
  EXPECT_EQ(ReadFile(moved[0].string()), before);
  const auto warnings = log.From(LogLevel::Warning, "STORE");
  ASSERT_EQ(warnings.size(), 1u);
  // Counts lines of every level and subsystem, so the one warning is also the only thing logged.
  EXPECT_EQ(log.lines.size(), 1u);
  EXPECT_NE(warnings[0].message.find(moved[0].filename().string()), std::string::npos);

  EXPECT_TRUE(store->Keys().empty());
  store->SetInt("level", 2);
  // Closed explicitly first: in a plain assignment the new store would be opened while the old one
  // still held the file.
  store.reset();
  store = OpenSqliteStore(path);
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(ReadInt(*store, "level", 0), 2);
  // Still the one line from the first opening: the replacement file is accepted without another
  // complaint.
  EXPECT_EQ(log.lines.size(), 1u);
}

// Builds a valid database with enough rows to fill several pages, for the cases that then damage
// chosen bytes of it.
void MakeDatabaseWithRows(const std::string& path) {
  Sql(path, "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value)");
  std::string insert = "INSERT INTO prefs VALUES";
  // All rows go into one INSERT, "('key0', 'value'),('key1', 'value')" and so on, so they are
  // committed together and not in 400 separate transactions.
  for (int i = 0; i < 400; ++i) insert += std::string(i ? "," : "") + "('key" + std::to_string(i) + "', 'value')";
  Sql(path, insert);
}

INSTANTIATE_TEST_SUITE_P(
    Files, UnusableFileTest,
    ::testing::Values(
        BadFile{"Garbage", [](const std::string& p) { WriteFile(p, std::string(3000, '\x5a') + "not sqlite"); }},
        BadFile{"TextFile", [](const std::string& p) { WriteFile(p, "{\"level\": 3}\n"); }},
        BadFile{"DamagedPages",
                [](const std::string& p) {
                  MakeDatabaseWithRows(p);
                  // Header and schema stay whole; the table's pages become noise.
                  std::string bytes = ReadFile(p);
                  // More than two pages of 4096 bytes, so there is something after the first page
                  // to damage. On failure ASSERT leaves only this lambda, not the test.
                  ASSERT_GT(bytes.size(), 8192u);
                  // Starts at the second page. Each byte is the low 8 bits of i * 37: 0 at 4096,
                  // 37 at 4097, 74 at 4098.
                  for (std::size_t i = 4096; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 37);
                  WriteFile(p, bytes);
                }},
        BadFile{"DamagedSchemaPage",
                [](const std::string& p) {
                  MakeDatabaseWithRows(p);
                  // The 100-byte header survives; the page holding the schema does not.
                  std::string bytes = ReadFile(p);
                  // Fills the rest of the first page with bytes from 0xf9 to 0xff; at i = 100 the
                  // remainder is 2, giving 0xfd.
                  for (std::size_t i = 100; i < 4096; ++i) bytes[i] = static_cast<char>(0xff - i % 7);
                  WriteFile(p, bytes);
                }},
        BadFile{"ForeignTable",
                [](const std::string& p) { Sql(p, "CREATE TABLE prefs(name, amount); INSERT INTO prefs VALUES(1,2)"); }}),
    [](const ::testing::TestParamInfo<BadFile>& info) { return info.param.label; });

TEST_F(SqliteStoreTest, LeftoverSideFilesGoWithTheCorruptFile) {
  // SQLite keeps a bad file's shared-memory file when it closes; it belongs
  // with the file it came from, not next to the fresh store.
  WriteFile(path, std::string(2048, 'x'));
  // SQLite names the shared-memory file after the database with "-shm" added. The filler 'z'
  // differs from the main file's 'x', so the two cannot be mistaken for each other below.
  WriteFile(path + "-shm", std::string(32768, 'z'));
  LogCapture log;
  auto store = OpenSqliteStore(path);
  ASSERT_NE(store, nullptr);
  auto moved = FilesStartingWith(dir.path(), "prefs.sqlite3.corrupt-");
  ASSERT_EQ(moved.size(), 2u);
  // A name sorts before the same name with a suffix, so the database comes first and its "-shm"
  // companion second.
  std::sort(moved.begin(), moved.end());
  EXPECT_EQ(ReadFile(moved[0].string()), std::string(2048, 'x'));
  EXPECT_EQ(moved[1].string(), moved[0].string() + "-shm");
  EXPECT_EQ(ReadFile(moved[1].string()), std::string(32768, 'z'));
  // The fresh store keeps its own shared-memory file, never the old one.
  if (fs::exists(path + "-shm")) {
    // An equal result would mean the stale side file had been left in place beside the new
    // database.
    EXPECT_NE(ReadFile(path + "-shm"), std::string(32768, 'z'));
  }
  store->SetString("k", "v");
  EXPECT_EQ(ReadString(*store, "k", ""), "v");
}

TEST_F(SqliteStoreTest, ReturnsNullWhenNothingCanBeOpened) {
  // A regular file where a folder is needed: no store is possible there.
  WriteFile(dir.File("blocker"), "file");
  LogCapture log;
  // The path runs through a regular file, so its parent folder cannot be created. The result is a
  // null store and one error line, and the blocking file keeps its content.
  EXPECT_EQ(OpenSqliteStore(dir.File("blocker/prefs.sqlite3")), nullptr);
  EXPECT_EQ(log.From(LogLevel::Error, "STORE").size(), 1u);
  EXPECT_EQ(ReadFile(dir.File("blocker")), "file");
}

TEST_F(SqliteStoreTest, AFolderAtThePathIsLeftAlone) {
  // Makes a folder with the database's own name. It cannot be opened as a file, yet it must not be
  // treated as a corrupt one and renamed.
  fs::create_directories(path);
  LogCapture log;
  EXPECT_EQ(OpenSqliteStore(path), nullptr);
  EXPECT_TRUE(fs::is_directory(path));
  EXPECT_TRUE(FilesStartingWith(dir.path(), "prefs.sqlite3.corrupt-").empty());
  EXPECT_EQ(log.From(LogLevel::Error, "STORE").size(), 1u);
}

TEST_F(SqliteStoreTest, JournalsAheadSoReadersAndAWriterShareTheFile) {
  auto store = OpenSqliteStore(path);
  ASSERT_NE(store, nullptr);
  // WAL mode is recorded in the database file itself, which is why a separate connection can
  // report it.
  EXPECT_EQ(Sql(path, "PRAGMA journal_mode"), "wal");
}

#if !defined(__EMSCRIPTEN__)  // the other writer is a thread: none under node
// What a person running `drovix prefs set` while the game runs meets: the
// other side's write transaction ends soon, and the write goes in after it.
TEST_F(SqliteStoreTest, AWriteWaitsForAnotherWritersTransaction) {
  auto store = OpenSqliteStore(path);
  ASSERT_NE(store, nullptr);
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
  // BEGIN IMMEDIATE takes the write lock at once, and the missing COMMIT keeps it held, so the
  // store's write below meets a locked database.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE; INSERT INTO prefs VALUES('other', 1)", nullptr, nullptr, nullptr),
            SQLITE_OK);
  // Commits from a second thread because this one is blocked inside SetInt meanwhile. The store's
  // default waiting time has to outlast these 300 ms.
  std::thread release([other] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
  });
  EXPECT_TRUE(store->SetInt("mine", 2));
  // The join comes before the close, since the thread still uses the connection. The check above
  // is an EXPECT so that a failure cannot skip the join; destroying a joinable std::thread ends
  // the process.
  release.join();
  sqlite3_close(other);
  EXPECT_EQ(ReadInt(*store, "mine", 0), 2);
  EXPECT_EQ(ReadInt(*store, "other", 0), 1);
}
#endif

// A write that cannot happen says so to its caller, and the log says it once
// until writes work again.
TEST_F(SqliteStoreTest, AFailedWriteIsReportedAndLoggedOnce) {
  auto store = OpenSqliteStore(path, 50);
  ASSERT_NE(store, nullptr);
  ASSERT_TRUE(store->SetInt("a", 1));
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
  // The transaction writes nothing; holding the write lock is enough to make the store's writes
  // fail.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  {
    LogCapture log;
    EXPECT_FALSE(store->SetInt("a", 2));
    EXPECT_FALSE(store->SetString("b", "x"));
    EXPECT_FALSE(store->DeleteKey("a"));
    EXPECT_FALSE(store->DeleteAll());
    // Four different operations failed, but the log carries one line for the whole spell.
    EXPECT_EQ(log.From(LogLevel::Error, "STORE").size(), 1u);
  }
  sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  EXPECT_TRUE(store->SetInt("a", 3));
  EXPECT_EQ(ReadInt(*store, "a", 0), 3);

  // Opened while the writing store is still open. The refused write must leave the value at 3 for
  // both.
  auto reader = OpenSqliteStoreReadOnly(path);
  ASSERT_NE(reader, nullptr);
  EXPECT_EQ(ReadInt(*reader, "a", 0), 3);
  EXPECT_FALSE(reader->SetInt("a", 4));
  EXPECT_EQ(ReadInt(*store, "a", 0), 3);
}

TEST_F(SqliteStoreTest, ReadingOnlyCreatesAndMovesNothing) {
  LogCapture log;
  // Opening for writing would create the missing folder; the read-only opening gives null and
  // leaves the disk as it was.
  EXPECT_EQ(OpenSqliteStoreReadOnly(dir.File("absent/prefs.sqlite3")), nullptr);
  EXPECT_FALSE(fs::exists(dir.File("absent")));
  WriteFile(path, "not a database at all, and not ours to move");
  EXPECT_EQ(OpenSqliteStoreReadOnly(path), nullptr);
  EXPECT_EQ(ReadFile(path), "not a database at all, and not ours to move");
  EXPECT_TRUE(FilesStartingWith(dir.path(), "prefs.sqlite3.corrupt-").empty());
}

// One kind of partial damage, with how much must be rescued from it. make builds the 400-row store
// and then spoils it.
struct Damage {
  const char* label;
  std::function<void(const std::string& path)> make;
  int atLeastKept;  // rows of the 400 that must come back
  // True demands all 400 rows. False demands that some are missing, so a case whose damage hit
  // nothing fails instead of passing unnoticed.
  bool allKept;
};

class SalvageTest : public SqliteStoreTest, public ::testing::WithParamInterface<Damage> {};

// key0..key399, each value long enough that the rows span many pages.
void MakeStoreOf400(const std::string& path, const char* table) {
  Sql(path, table);
  std::string insert = "INSERT INTO prefs VALUES";
  for (int i = 0; i < 400; ++i)
    insert += std::string(i ? "," : "") + "('key" + std::to_string(i) + "', '" + std::string(100, 'v') +
              std::to_string(i) + "')";
  Sql(path, insert);
}

TEST_P(SalvageTest, ReadableRowsMoveIntoTheFreshStore) {
  GetParam().make(path);
  LogCapture log;
  auto store = OpenSqliteStore(path);
  ASSERT_NE(store, nullptr);
  ASSERT_EQ(FilesStartingWith(dir.path(), "prefs.sqlite3.corrupt-").size(), 1u);
  int kept = 0;
  for (int i = 0; i < 400; ++i) {
    const std::string value = ReadString(*store, "key" + std::to_string(i), "");
    // A lost row reads as the empty default. No stored value is empty, as each begins with 100
    // letters, so the two cannot be confused.
    if (value.empty()) continue;
    // A rescued row must be exact and belong to its key: key12 has to end in "12".
    EXPECT_EQ(value, std::string(100, 'v') + std::to_string(i));
    ++kept;
  }
  EXPECT_GE(kept, GetParam().atLeastKept);
  if (GetParam().allKept) {
    EXPECT_EQ(kept, 400);
  } else {
    EXPECT_LT(kept, 400);
  }
  const auto warnings = log.From(LogLevel::Warning, "STORE");
  ASSERT_EQ(warnings.size(), 1u);
  // The warning must give the number of rows really found, not just say that something was
  // rescued.
  EXPECT_NE(warnings[0].message.find("the " + std::to_string(kept) + " values that could still be read"),
            std::string::npos)
      << warnings[0].message;
  if (!GetParam().allKept) {
    EXPECT_NE(warnings[0].message.find("lost"), std::string::npos) << warnings[0].message;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, SalvageTest,
    ::testing::Values(
        Damage{"NoPrimaryKey",
               [](const std::string& p) {
                 MakeStoreOf400(p, "CREATE TABLE prefs(key TEXT, value)");
                 // Rowids start at 1, so key7 is row 8. The stale copy gets rowid 401, the
                 // original is deleted, and the proper value goes in as 402. The table then holds
                 // key7 twice, and the later row has to win.
                 Sql(p, "INSERT INTO prefs VALUES('key7', 'stale'); DELETE FROM prefs WHERE rowid = 8;"
                        "INSERT INTO prefs VALUES('key7', '" + std::string(100, 'v') + "7')");
               },
               400, true},
        Damage{"OneDamagedPage",
               [](const std::string& p) {
                 MakeStoreOf400(p, "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value)");
                 // In this mode committed pages are in the main file, with none waiting in a
                 // write-ahead log, so the bytes read next are the whole database.
                 Sql(p, "PRAGMA journal_mode=DELETE");
                 // Some leaf page of the table in the middle of the file becomes noise.
                 std::string bytes = ReadFile(p);
                 const std::size_t pages = bytes.size() / 4096;
                 ASSERT_GT(pages, 8u);
                 // Counted from zero: in a file of 15 pages this is page 5, bytes 20480 to 24575.
                 // A row takes over 100 bytes, so one page holds fewer than 41 of them, and losing
                 // a table leaf still leaves well above the 300 required.
                 const std::size_t page = pages / 3;
                 for (std::size_t i = page * 4096; i < (page + 1) * 4096; ++i) bytes[i] = static_cast<char>(i * 37);
                 WriteFile(p, bytes);
               },
               300, false}),
    [](const ::testing::TestParamInfo<Damage>& info) { return info.param.label; });

// Found by the store's fuzz target: the key index no longer matches the table.
// The quick check passed it and lookups then missed rows that were there.
TEST_F(SqliteStoreTest, AKeyIndexThatDisagreesWithItsTableIsRepaired) {
  // Works on a copy, because opening the file repairs it and the corpus sample must stay as it is.
  fs::copy_file(std::string(DROVIX_FUZZ_CORPUS) + "/store/index_mismatch.sqlite3", path);
  LogCapture log;
  auto store = OpenSqliteStore(path);
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(log.From(LogLevel::Warning, "STORE").size(), 1u);
  const std::vector<std::string> keys = store->Keys();
  EXPECT_EQ(keys.size(), 6u);
  // Each key that is listed must also be found when looked up by name, which is what a mismatched
  // index breaks.
  for (const std::string& key : keys) EXPECT_TRUE(store->HasKey(key)) << key;
  EXPECT_EQ(ReadInt(*store, "LevelNumber", 0), 12);
  EXPECT_EQ(ReadString(*store, "UserGiveRating", ""), "True");
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

// Every failed write is counted, for the callers that tell the player progress
// was lost; writes that work add nothing.
TEST_F(SqliteStoreTest, FailedWritesAreCounted) {
  auto store = OpenSqliteStore(path, 50);
  ASSERT_NE(store, nullptr);
  ASSERT_TRUE(store->SetInt("a", 1));
  EXPECT_EQ(store->FailedWrites(), 0u);
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  {
    // Takes the place of the log sink, so the expected error line does not reach the test output.
    LogCapture quiet;
    EXPECT_FALSE(store->SetInt("a", 2));
    EXPECT_FALSE(store->SetString("b", "x"));
    EXPECT_FALSE(store->DeleteKey("a"));
  }
  // All three failures count, unlike the log, which reports such a spell once.
  EXPECT_EQ(store->FailedWrites(), 3u);
  sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  EXPECT_TRUE(store->SetInt("a", 3));
  // The successful write neither adds to the count nor resets it.
  EXPECT_EQ(store->FailedWrites(), 3u);
  auto reader = OpenSqliteStoreReadOnly(path);
  ASSERT_NE(reader, nullptr);
  EXPECT_FALSE(reader->SetInt("a", 4));
  // The count belongs to the store object: the reader has 1, not 4.
  EXPECT_EQ(reader->FailedWrites(), 1u);
}

// Pictures and simulations work on a copy: it reads as the file does, and
// nothing written to it reaches the file.
TEST_F(SqliteStoreTest, AMemoryCopyReadsAsTheFileAndKeepsItsWrites) {
  {
    auto file = OpenSqliteStore(path);
    ASSERT_NE(file, nullptr);
    file->SetInt("LevelNumber", 300);
    file->SetString("Name", "text");
  }
  // 4294967296 is 2 to the power 32, too wide for 32 bits, and shows that copying does not narrow
  // integers.
  Sql(path, "INSERT INTO prefs VALUES('Wide', 4294967296)");
  auto file = OpenSqliteStoreReadOnly(path);
  ASSERT_NE(file, nullptr);
  auto copy = CopyToMemoryStore(*file);
  EXPECT_EQ(copy->Keys(), file->Keys());
  for (const std::string& key : file->Keys()) {
    // Compared through Get, since ReadInt would turn the wide value into a default on both sides
    // and hide a difference.
    EXPECT_EQ(copy->Get(key).kind, file->Get(key).kind) << key;
    EXPECT_EQ(copy->Get(key).integer, file->Get(key).integer) << key;
    EXPECT_EQ(copy->Get(key).text, file->Get(key).text) << key;
  }
  // The copy accepts writes although the store it was made from is read-only.
  EXPECT_TRUE(copy->SetInt("LevelNumber", 20));
  EXPECT_TRUE(copy->DeleteKey("Name"));
  EXPECT_EQ(ReadInt(*copy, "LevelNumber", 0), 20);
  EXPECT_EQ(Sql(path, "SELECT key, value FROM prefs ORDER BY key"), "LevelNumber|300;Name|text;Wide|4294967296");
}

}  // namespace
}  // namespace platform
