/*
 * Gives the allowed range of an integer key and adds counters without leaving such a range.
 * RangeOf looks in its own table first and then asks Find for the key's encoding, so text and
 * unknown keys end up with no range.
 */
#include "game/flow/KeyRanges.h"

#include <algorithm>
#include <limits>

#include "game/flow/GeneralDataManager.h"

namespace game::keys {

namespace {
struct Row {
  const char* key;
  IntRange range;
};
constexpr IntRange kSwitch{0, 1};
constexpr Row kRanges[] = {
    {MyCoin, {0, kMaxCoins}},
    {LevelNumber, {1, kMaxLevelNumber}},
    {LevelMultiplayer, {0, kMaxLevelMultiplayer}},
    {BonusLevel, {0, kMaxBonusLevel}},
    {RewardClaim, {1, 366}},
    {IsMusicOn, kSwitch},
    {IsSoundOn, kSwitch},
    {IsVibrationOn, kSwitch},
    {SplashInterstitialShowCount, {1, 2}},
    {TipGreyBallsSeen, kSwitch},
    {TipBombSeen, kSwitch},
    {TipSpikesSeen, kSwitch},
    {TipChallengeSeen, kSwitch},
};
}  // namespace

std::optional<IntRange> RangeOf(std::string_view key) {
  for (const Row& r : kRanges)
    if (key == r.key) return r.range;
  // An integer key without a row here takes any 32-bit value.
  if (const KeyInfo* info = Find(key); info && info->encoding == Encoding::Integer)
    return IntRange{std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()};
  return std::nullopt;
}

// Adds in 64 bits and clamps before narrowing: 999,999,990 + 20 with max 999,999,999 gives
// 999,999,999. min must not exceed max, or std::clamp is undefined.
std::int32_t SaturatingAdd(std::int32_t a, std::int32_t b, std::int32_t min, std::int32_t max) {
  const std::int64_t sum = static_cast<std::int64_t>(a) + b;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, min, max));
}

}  // namespace game::keys
