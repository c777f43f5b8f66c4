/*
 * Forwards typed preference reads and writes to the platform's key-value store, which is looked up
 * again for each call, so no value is cached here. Booleans go through the integer pair as 1 and
 * 0.
 */
#include "game/flow/PrefManager.h"

#include "game/flow/GeneralDataManager.h"
#include "platform/Services.h"

namespace game {

namespace {
// Dereferenced without a check: the platform's store must be set before the first preference call.
platform::KeyValueStore& Store() { return *platform::Get().store; }
}

void PrefManager::SetInt(std::string_view key, std::int32_t val) { Store().SetInt(key, val); }
std::int32_t PrefManager::GetInt(std::string_view key, std::int32_t defVal) {
  return platform::ReadInt(Store(), key, defVal);
}
void PrefManager::SetString(std::string_view key, std::string_view val) { Store().SetString(key, val); }
std::string PrefManager::GetString(std::string_view key, std::string_view def) {
  return platform::ReadString(Store(), key, def);
}
void PrefManager::Clear() { Store().DeleteAll(); }
bool PrefManager::HasKey(std::string_view key) { return Store().HasKey(key); }
// Tests for exactly 1, so a stored 2 reads as false.
bool PrefManager::GetBool(std::string_view key, bool def) { return GetInt(key, def ? 1 : 0) == 1; }
void PrefManager::SetBool(std::string_view key, bool val) { SetInt(key, val ? 1 : 0); }
bool PrefManager::IsColorMarksOn() { return GetBool(keys::IsColorMarksOn, false); }
void PrefManager::SetIsColorMarksOn(bool on) { SetBool(keys::IsColorMarksOn, on); }

}  // namespace game
