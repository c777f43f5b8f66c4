#pragma once
// The values each integer key of the game may hold, and the ceilings at which
// the counters stop. Outside them the game's arithmetic would overflow 32 bits
// or point at no level; `drovix prefs set` refuses them.
#include <cstdint>
#include <optional>
#include <string_view>

namespace game::keys {

/// Coins stop here: grants past it are dropped (nine digits still fit the labels).
inline constexpr std::int32_t kMaxCoins = 999'999'999;
/// LevelNumber's ceiling; at it the count steps back one 400-level cycle
/// (LevelMultiplayer with it), so the same files keep coming round.
inline constexpr std::int32_t kMaxLevelNumber = 999'999'999;
/// LevelMultiplayer's ceiling: the cycles that fit below kMaxLevelNumber.
inline constexpr std::int32_t kMaxLevelMultiplayer = (kMaxLevelNumber - 100) / 400;
/// BonusLevel (challenges won) stops here.
inline constexpr std::int32_t kMaxBonusLevel = 999'999'999;

struct IntRange {
  std::int32_t min, max;
};
/// The values an integer key of the game may be given; nullopt for text keys
/// and keys that are not the game's.
std::optional<IntRange> RangeOf(std::string_view key);

/// a + b within [min, max] (no 32-bit overflow on the way).
std::int32_t SaturatingAdd(std::int32_t a, std::int32_t b, std::int32_t min, std::int32_t max);

}  // namespace game::keys
