#pragma once
// A store that reports each write, so the browser can copy the data folder to
// IndexedDB after it (the SQLite file lives in memory until then).
#include <functional>
#include <memory>

#include "platform/KeyValueStore.h"

namespace web {

class SyncedStore final : public platform::KeyValueStore {
 public:
  /// Forwards everything to inner; afterWrite runs after each write that happened
  /// (a refused one changed nothing to copy).
  SyncedStore(std::unique_ptr<platform::KeyValueStore> inner, std::function<void()> afterWrite);
  platform::StoredValue Get(std::string_view key) override;
  bool SetInt(std::string_view key, std::int32_t value) override;
  bool SetString(std::string_view key, std::string_view value) override;
  bool HasKey(std::string_view key) override;
  bool DeleteKey(std::string_view key) override;
  bool DeleteAll() override;
  std::vector<std::string> Keys() override;

 private:
  std::unique_ptr<platform::KeyValueStore> inner_;
  std::function<void()> afterWrite_;
};

}  // namespace web
