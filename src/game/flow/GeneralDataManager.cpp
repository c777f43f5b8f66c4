/*
 * Reads and writes the player's progress straight through the platform's key-value store, holding
 * no copy in between. A getter hands the store the value to return when its key is absent, and a
 * setter writes under the same key. The table behind All and Find repeats those absent values as
 * text for tools, so a changed default has to be changed in both places. Awake fills in one key on
 * a fresh install.
 */
#include "game/flow/GeneralDataManager.h"

#include <cstring>
#include <limits>

#include "game/flow/KeyRanges.h"

#include "platform/Services.h"

namespace game {

namespace keys {
namespace {
constexpr KeyInfo kKeys[] = {
    {MyCoin, Encoding::Integer, "100"},
    {LevelNumber, Encoding::Integer, "1"},
    {LevelMultiplayer, Encoding::Integer, "0"},
    {BonusLevel, Encoding::Integer, "0"},
    {RewardClaim, Encoding::Integer, "1"},
    {UserGiveRating, Encoding::Text, "False"},
    {LastRateShowDate, Encoding::Text, ""},
    {IsMusicOn, Encoding::Integer, "1"},
    {IsSoundOn, Encoding::Integer, "1"},
    {IsVibrationOn, Encoding::Integer, "1"},
    {SplashInterstitialShowCount, Encoding::Integer, "1"},
    {SavedMoreGamesAdData, Encoding::Text, ""},
    {MoreGameOpenDate, Encoding::Text, ""},
    {TipGreyBallsSeen, Encoding::Integer, "0"},
    {TipBombSeen, Encoding::Integer, "0"},
    {TipSpikesSeen, Encoding::Integer, "0"},
    {TipChallengeSeen, Encoding::Integer, "0"},
    {IsColorMarksOn, Encoding::Integer, "0"},
};
}  // namespace

const KeyInfo* All(std::size_t* count) {
  *count = std::size(kKeys);
  return kKeys;
}

// Compares by content, so the view need not come from the constants in keys. The result points
// into the static table, so it stays valid for the whole run; an unknown key gives null.
const KeyInfo* Find(std::string_view key) {
  for (const auto& k : kKeys)
    if (key == k.key) return &k;
  return nullptr;
}
}  // namespace keys

namespace {
platform::KeyValueStore& Store() { return *platform::Get().store; }
std::int32_t GetInt(const char* key, std::int32_t def) { return platform::ReadInt(Store(), key, def); }
void SetInt(const char* key, std::int32_t v) { Store().SetInt(key, v); }
}  // namespace

std::int32_t GeneralDataManager::MyCoin() { return GetInt(keys::MyCoin, 100); }
void GeneralDataManager::SetMyCoin(std::int32_t v) { SetInt(keys::MyCoin, v); }
// Reads, adds and writes back in one call. With 999,999,950 coins a grant of 100 stores
// 999,999,999, and the rest is dropped.
void GeneralDataManager::AddMyCoin(std::int32_t delta) {
  SetMyCoin(keys::SaturatingAdd(MyCoin(), delta, std::numeric_limits<std::int32_t>::min(), keys::kMaxCoins));
}
std::int32_t GeneralDataManager::LevelNumber() { return GetInt(keys::LevelNumber, 1); }
void GeneralDataManager::SetLevelNumber(std::int32_t v) { SetInt(keys::LevelNumber, v); }
std::int32_t GeneralDataManager::BonusLevel() { return GetInt(keys::BonusLevel, 0); }
void GeneralDataManager::SetBonusLevel(std::int32_t v) { SetInt(keys::BonusLevel, v); }
std::int32_t GeneralDataManager::LevelMultiplayer() { return GetInt(keys::LevelMultiplayer, 0); }
void GeneralDataManager::SetLevelMultiplayer(std::int32_t v) { SetInt(keys::LevelMultiplayer, v); }
std::int32_t GeneralDataManager::RewardClaim() { return GetInt(keys::RewardClaim, 1); }
void GeneralDataManager::SetRewardClaim(std::int32_t v) { SetInt(keys::RewardClaim, v); }

// Exactly "True" counts as rated; an absent key or text in another case, such as "true", reads as
// false. SetUserGiveRating has to keep writing this spelling.
bool GeneralDataManager::UserGiveRating() {
  return platform::ReadString(Store(), keys::UserGiveRating, "False") == "True";
}
void GeneralDataManager::SetUserGiveRating(bool v) { Store().SetString(keys::UserGiveRating, v ? "True" : "False"); }

std::string GeneralDataManager::androidLink() {
  auto* s = platform::Get().settings;
  return s ? s->Get("androidLink") : "";
}
std::string GeneralDataManager::iosLink() {
  auto* s = platform::Get().settings;
  return s ? s->Get("iosLink") : "";
}

// Tests for the key itself because RewardClaim() returns 1 for an absent key, which looks the same
// as a stored 1 January.
void GeneralDataManager::Awake() {
  // A fresh install offers no daily reward on its first day.
  if (!Store().HasKey(keys::RewardClaim))
    SetInt(keys::RewardClaim, platform::DayOfYear(platform::Get().clock->Now()));
}

// An absent key reads as on, which suits keys whose table default is 1, such as IsMusicOn. A key
// with default 0, such as TipBombSeen, would wrongly start as on if read through here.
bool ReadSwitch(const char* key) { return GetInt(key, 1) == 1; }
void WriteSwitch(const char* key, bool on) { SetInt(key, on ? 1 : 0); }

}  // namespace game
