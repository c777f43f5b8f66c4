#include "game/level/LevelSelect.h"

#include <limits>

#include "game/level/LevelParser.h"
#include "platform/Log.h"

namespace game {
namespace {

constexpr std::string_view kSubsystem = "LEVEL";
constexpr std::string_view kBasicPrefix = "Level_Data/GeneratedLevel_";
constexpr std::string_view kChallengePrefix = "BonusLevel_Data/GeneratedChallengeLevel_";

// The counters are 32-bit in the saved state; overflow wraps as on the devices
// the game shipped on instead of being undefined.
int32_t WrapSubtract(int32_t value, int32_t multiplier, int32_t stride) {
  // In 64 bits the product and difference are exact, and the cast back wraps modulo 2^32. For
  // 1300, 2 and 400 the result is 1300 − 800 = 500.
  return static_cast<int32_t>(static_cast<int64_t>(value) - static_cast<int64_t>(stride) * multiplier);
}

std::string PathFor(std::string_view prefix, int64_t n) { return std::string(prefix) + std::to_string(n); }

// What construction needs at the very least: a border to build.
ReadData MinimalLevel() {
  ReadData data;
  // A single point is the smallest border ValidateLevel accepts; the other lists may stay empty.
  data.Border.push_back(point{.Points = {LVec3{}}, .Id = 0});
  return data;
}

// The reason path cannot be used, or "" with out filled.
std::string TryLoad(const std::string& path,
                    const std::function<std::optional<std::string>(const std::string&)>& readText,
                    ReadData& out) {
  const std::optional<std::string> text = readText(path);
  // The reader has logged why a file that is there was refused (a pipe, its size).
  if (!text) return "file missing or refused";
  LevelParseResult parsed = ParseLevel(*text, path);
  if (!parsed.ok) return "unreadable: " + parsed.error;
  std::string invalid = ValidateLevel(parsed.data);
  if (!invalid.empty()) return "invalid level: " + invalid;
  out = std::move(parsed.data);
  return "";
}

}  // namespace

std::optional<std::string> LevelAssetPath(int mode, int32_t levelNumber, int32_t bonusLevel,
                                          int32_t levelMultiplayer, int32_t challengeCount) {
  if (mode == static_cast<int>(LevelMode::Basic)) {
    return PathFor(kBasicPrefix, WrapSubtract(levelNumber, levelMultiplayer, 400));
  }
  if (mode == static_cast<int>(LevelMode::Challenge)) {
    int64_t n = WrapSubtract(bonusLevel, levelMultiplayer, 100);
    // C++ remainders take the sign of the left operand, so adding the count and reducing again
    // brings negatives into range: with a count of 10, −3 becomes 7 and 12 becomes 2. A count of
    // zero or less skips this, which also avoids dividing by zero.
    if (challengeCount > 0) n = ((n % challengeCount) + challengeCount) % challengeCount;
    return PathFor(kChallengePrefix, n);
  }
  return std::nullopt;
}

int32_t LevelMultiplayerFor(int32_t levelNumber) {
  // The win that makes LevelNumber − 400 × LevelMultiplayer equal 500 raises it.
  if (levelNumber < 500) return 0;
  // Integer division makes the steps: 899 gives 399 / 400 + 1 = 1 and 900 gives 400 / 400 + 1 = 2.
  // Used with LevelAssetPath, numbers from 500 on thus cycle through basic files 100 to 499.
  return (levelNumber - 500) / 400 + 1;
}

std::string FallbackLevelPath(int mode) {
  // Every mode other than Challenge gets the basic fallback, including those for which
  // LevelAssetPath returns nullopt.
  return mode == static_cast<int>(LevelMode::Challenge) ? PathFor(kChallengePrefix, 0) : PathFor(kBasicPrefix, 1);
}

LevelLoad LoadLevelWithFallback(int mode, const std::string& path,
                                const std::function<std::optional<std::string>(const std::string&)>& readText) {
  LevelLoad load;
  std::string reason = TryLoad(path, readText, load.data);
  if (reason.empty()) {
    load.path = path;
    return load;
  }
  load.fellBack = true;
  const std::string fallback = FallbackLevelPath(mode);
  // If the requested file is itself the fallback, a second attempt is pointless; the first reason
  // then goes into the error line below.
  if (fallback != path) {
    platform::LogWarning(kSubsystem, path + ": " + reason + "; loading " + fallback);
    reason = TryLoad(fallback, readText, load.data);
    if (reason.empty()) {
      load.path = fallback;
      return load;
    }
  }
  platform::LogError(kSubsystem, fallback + ": " + reason + "; using a built-in empty level");
  load.data = MinimalLevel();
  load.path.clear();
  return load;
}

int32_t CountChallengeLevels(const std::function<bool(const std::string&)>& exists) {
  // Counting stops at the first gap: with files 0, 1 and 3 the result is 2.
  int32_t count = 0;
  while (count < std::numeric_limits<int32_t>::max() && exists(PathFor(kChallengePrefix, count))) ++count;
  return count;
}

}  // namespace game
