#include "SyncedStore.h"

namespace web {

SyncedStore::SyncedStore(std::unique_ptr<platform::KeyValueStore> inner, std::function<void()> afterWrite)
    : inner_(std::move(inner)), afterWrite_(std::move(afterWrite)) {}

platform::StoredValue SyncedStore::Get(std::string_view key) { return inner_->Get(key); }
bool SyncedStore::HasKey(std::string_view key) { return inner_->HasKey(key); }
std::vector<std::string> SyncedStore::Keys() { return inner_->Keys(); }

void SyncedStore::SetInt(std::string_view key, std::int32_t value) {
  inner_->SetInt(key, value);
  if (afterWrite_) afterWrite_();
}
void SyncedStore::SetString(std::string_view key, std::string_view value) {
  inner_->SetString(key, value);
  if (afterWrite_) afterWrite_();
}
void SyncedStore::DeleteKey(std::string_view key) {
  inner_->DeleteKey(key);
  if (afterWrite_) afterWrite_();
}
void SyncedStore::DeleteAll() {
  inner_->DeleteAll();
  if (afterWrite_) afterWrite_();
}

}  // namespace web
