#pragma once
// Persistent key-value store with integer and text values.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class ValueKind { Absent, Integer, Text };

struct StoredValue {
  ValueKind kind = ValueKind::Absent;
  std::int64_t integer = 0;
  std::string text;
};

class KeyValueStore {
 public:
  virtual ~KeyValueStore() = default;
  /// The value under key as stored, or kind Absent.
  virtual StoredValue Get(std::string_view key) = 0;
  /// Each write is durable on return (its own transaction for SQLite). False
  /// when it did not happen (read-only or full disk, lock held too long); the
  /// store has logged why. Callers that cannot act on it play on.
  virtual bool SetInt(std::string_view key, std::int32_t value) = 0;
  virtual bool SetString(std::string_view key, std::string_view value) = 0;
  /// True when key holds a value of either kind.
  virtual bool HasKey(std::string_view key) = 0;
  /// Removes key; absent keys are ignored. False as for the writes above.
  virtual bool DeleteKey(std::string_view key) = 0;
  /// Removes every key. False as for the writes above.
  virtual bool DeleteAll() = 0;
  /// Every key, sorted.
  virtual std::vector<std::string> Keys() = 0;
  /// Writes (sets and deletes) that returned false since the store was opened:
  /// what the game and the command check to tell the player progress was lost.
  virtual std::uint64_t FailedWrites() const { return 0; }
};

/// Integer under key; absent reads as def. A value of the other kind (or outside
/// 32 bits) also reads as def and is logged once per key and process.
std::int32_t ReadInt(KeyValueStore& store, std::string_view key, std::int32_t def);
/// Text under key; absent or an integer reads as def (the latter logged once).
std::string ReadString(KeyValueStore& store, std::string_view key, std::string_view def);

/// In-memory store for tests and the headless simulator.
std::unique_ptr<KeyValueStore> MakeMemoryStore();
/// An in-memory store holding every key and value of from, as they read now;
/// its writes stay in memory (pictures and simulations of a player's store).
std::unique_ptr<KeyValueStore> CopyToMemoryStore(KeyValueStore& from);

/// SQLite store at path (table prefs, WAL journal). A file that is not a usable
/// database is moved aside to "<path>.corrupt-<unix time>" and a fresh store is
/// started with every row that could still be read from it, with one log line
/// saying what was kept and lost. Creates missing parent folders. Returns
/// nullptr (logged) only when no store can be opened at all. A write waits up
/// to busyTimeoutMs for another process's lock, a few times over, before it fails.
inline constexpr int kDefaultBusyTimeoutMs = 5000;
std::unique_ptr<KeyValueStore> OpenSqliteStore(const std::string& path, int busyTimeoutMs = kDefaultBusyTimeoutMs);

/// An existing SQLite store opened for reading only: creates, repairs and moves
/// nothing; its writes fail. nullptr (logged) when path holds no usable store.
std::unique_ptr<KeyValueStore> OpenSqliteStoreReadOnly(const std::string& path);

}  // namespace platform
