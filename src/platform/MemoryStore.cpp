/*
 * Holds keys and their typed values in a sorted map that lives only as long as the store object.
 * Both setters go through Put, which overwrites whatever was there, so a key takes the kind of its
 * last write. Nothing reaches a disk, so writes report success and FailedWrites stays at the base
 * class's 0.
 */
#include <map>

#include "platform/KeyValueStore.h"

namespace platform {
namespace {

class MemoryStore final : public KeyValueStore {
 public:
  StoredValue Get(std::string_view key) override {
    auto it = values_.find(key);
    return it == values_.end() ? StoredValue{} : it->second;
  }
  bool SetInt(std::string_view key, std::int32_t value) override {
    Put(key, StoredValue{.kind = ValueKind::Integer, .integer = value, .text = {}});
    return true;
  }
  bool SetString(std::string_view key, std::string_view value) override {
    Put(key, StoredValue{.kind = ValueKind::Text, .integer = 0, .text = std::string(value)});
    return true;
  }
  bool HasKey(std::string_view key) override { return values_.find(key) != values_.end(); }
  bool DeleteKey(std::string_view key) override {
    auto it = values_.find(key);
    if (it != values_.end()) values_.erase(it);
    return true;
  }
  bool DeleteAll() override {
    values_.clear();
    return true;
  }
  std::vector<std::string> Keys() override {
    std::vector<std::string> keys;
    keys.reserve(values_.size());
    for (const auto& [key, value] : values_) keys.push_back(key);
    return keys;  // std::map order is byte order, as SQLite's BINARY collation
  }

  // Public, though not part of the interface, because CopyToMemoryStore needs it: SetInt takes 32
  // bits and would cut a wider integer down.
  void Put(std::string_view key, StoredValue value) {
    auto it = values_.find(key);
    if (it == values_.end()) {
      values_.emplace(std::string(key), std::move(value));
    } else {
      it->second = std::move(value);
    }
  }

 private:
  // std::less<> lets find take a string_view, so lookups build no temporary std::string.
  std::map<std::string, StoredValue, std::less<>> values_;
};

}  // namespace

std::unique_ptr<KeyValueStore> MakeMemoryStore() { return std::make_unique<MemoryStore>(); }

std::unique_ptr<KeyValueStore> CopyToMemoryStore(KeyValueStore& from) {
  auto copy = std::make_unique<MemoryStore>();
  for (const std::string& key : from.Keys()) {
    // A key gone between Keys and Get reads as Absent, and neither branch below copies it.
    const StoredValue v = from.Get(key);
    // Integers keep their 64 bits: a copied value out of range reads as the original does.
    if (v.kind == ValueKind::Integer)
      copy->Put(key, v);
    else if (v.kind == ValueKind::Text)
      copy->SetString(key, v.text);
  }
  return copy;
}

}  // namespace platform
