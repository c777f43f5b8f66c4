/*
 * Typed reads on top of a store's Get. Each looks the key up once and returns the value when its
 * kind fits; otherwise it returns the caller's default, with a warning unless the key is simply
 * absent.
 */
#include "platform/KeyValueStore.h"

#include <limits>
#include <mutex>
#include <set>
#include <utility>

#include "platform/Log.h"

namespace platform {
namespace {

// Part of the complaint's identity: a key misread both as integer and as text is reported once for
// each.
enum class Wanted { Integer, Text };

// A bad value is read every frame by some callers; one line per key is enough.
bool FirstComplaint(Wanted wanted, std::string_view key) {
  // Mutex and set are never freed, so a read during exit can still use them.
  static std::mutex* mutex = new std::mutex;
  static auto* seen = new std::set<std::pair<Wanted, std::string>>;
  std::lock_guard lock(*mutex);
  return seen->emplace(wanted, std::string(key)).second;
}

void Complain(Wanted wanted, std::string_view key, std::string_view what) {
  if (!FirstComplaint(wanted, key)) return;
  std::string message = "key '";
  message += key;
  message += "' ";
  message += what;
  message += "; using the default";
  LogWarning("STORE", message);
}

}  // namespace

std::int32_t ReadInt(KeyValueStore& store, std::string_view key, std::int32_t def) {
  const StoredValue v = store.Get(key);
  switch (v.kind) {
    case ValueKind::Absent:
      return def;
    case ValueKind::Text:
      Complain(Wanted::Integer, key, "holds text where an integer was expected");
      return def;
    case ValueKind::Integer:
      // Checked in 64 bits before the cast: 2147483648 is one past the maximum and gives def, not
      // a wrapped negative number.
      if (v.integer < std::numeric_limits<std::int32_t>::min() ||
          v.integer > std::numeric_limits<std::int32_t>::max()) {
        Complain(Wanted::Integer, key, "holds an integer outside 32 bits");
        return def;
      }
      return static_cast<std::int32_t>(v.integer);
  }
  return def;
}

std::string ReadString(KeyValueStore& store, std::string_view key, std::string_view def) {
  StoredValue v = store.Get(key);
  switch (v.kind) {
    case ValueKind::Absent:
      break;
    case ValueKind::Integer:
      Complain(Wanted::Text, key, "holds an integer where text was expected");
      break;
    case ValueKind::Text:
      return std::move(v.text);
  }
  return std::string(def);
}

}  // namespace platform
