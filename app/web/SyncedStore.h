#pragma once
// A store that reports each write, so the browser can copy the data folder to
// IndexedDB after it (the SQLite file lives in memory until then).
#include <functional>
#include <memory>

#include "platform/KeyValueStore.h"

namespace web {

class SyncedStore final : public platform::KeyValueStore {
 public:
  /// Forwards everything to inner; afterWrite runs after each write returns.
  SyncedStore(std::unique_ptr<platform::KeyValueStore> inner, std::function<void()> afterWrite);
  platform::StoredValue Get(std::string_view key) override;
  void SetInt(std::string_view key, std::int32_t value) override;
  void SetString(std::string_view key, std::string_view value) override;
  bool HasKey(std::string_view key) override;
  void DeleteKey(std::string_view key) override;
  void DeleteAll() override;
  std::vector<std::string> Keys() override;

 private:
  std::unique_ptr<platform::KeyValueStore> inner_;
  std::function<void()> afterWrite_;
};

}  // namespace web
