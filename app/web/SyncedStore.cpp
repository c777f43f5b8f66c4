/*
 * Wraps another key-value store: reads pass straight through, while writes go to the inner store
 * first and then trigger the callback if they succeeded.
 */
#include "SyncedStore.h"

namespace web {

// Takes ownership of inner, which must not be null, since the methods dereference it unchecked.
SyncedStore::SyncedStore(std::unique_ptr<platform::KeyValueStore> inner, std::function<void()> afterWrite)
    : inner_(std::move(inner)), afterWrite_(std::move(afterWrite)) {}

platform::StoredValue SyncedStore::Get(std::string_view key) { return inner_->Get(key); }
bool SyncedStore::HasKey(std::string_view key) { return inner_->HasKey(key); }
std::vector<std::string> SyncedStore::Keys() { return inner_->Keys(); }

bool SyncedStore::SetInt(std::string_view key, std::int32_t value) {
  const bool done = inner_->SetInt(key, value);
  // The callback is optional; calling an empty std::function would throw.
  if (done && afterWrite_) afterWrite_();
  return done;
}
bool SyncedStore::SetString(std::string_view key, std::string_view value) {
  const bool done = inner_->SetString(key, value);
  if (done && afterWrite_) afterWrite_();
  return done;
}
bool SyncedStore::DeleteKey(std::string_view key) {
  const bool done = inner_->DeleteKey(key);
  if (done && afterWrite_) afterWrite_();
  return done;
}
bool SyncedStore::DeleteAll() {
  const bool done = inner_->DeleteAll();
  if (done && afterWrite_) afterWrite_();
  return done;
}

}  // namespace web
