#pragma once
// Which level file a mode and counters name, and loading it with a safe fallback.
// Pure: file access comes in as functions, so tests and tools supply their own.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "game/level/LevelRecords.h"

namespace game {

enum class LevelMode { Basic = 0, Challenge = 1 };

/// Asset path (no extension) for a mode: 0 basic, 1 challenge; nullopt for any
/// other mode, meaning "keep the record already loaded". Basic: LevelNumber −
/// 400 × LevelMultiplayer. Challenge: BonusLevel − 100 × LevelMultiplayer, wrapped
/// into 0..challengeCount−1 when challengeCount > 0. Both wrap as 32-bit integers.
std::optional<std::string> LevelAssetPath(int mode, int32_t levelNumber, int32_t bonusLevel,
                                          int32_t levelMultiplayer, int32_t challengeCount);

/// The LevelMultiplayer a player holds once LevelNumber has reached levelNumber
/// by winning levels: 0 below 500, then one more every 400 levels (500 → 1,
/// 900 → 2). Tools use it to open the file the game opens for that number.
int32_t LevelMultiplayerFor(int32_t levelNumber);

/// The level a mode falls back to when its own file cannot be used
/// ("Level_Data/GeneratedLevel_1", or "BonusLevel_Data/GeneratedChallengeLevel_0" for mode 1).
std::string FallbackLevelPath(int mode);

struct LevelLoad {
  ReadData data;
  std::string path;      // asset the record came from; empty for the built-in record
  bool fellBack = false; // true when data is not from the requested path
};

/// Reads, parses and validates path through readText (asset path -> text, nullopt
/// when missing). On any failure logs one LEVEL line and tries the mode's fallback;
/// if that fails too, returns a built-in record of one border point at the origin.
/// Always returns a complete, valid record.
LevelLoad LoadLevelWithFallback(int mode, const std::string& path,
                                const std::function<std::optional<std::string>(const std::string&)>& readText);

/// Number of consecutive challenge files 0, 1, 2, ... for which exists(asset path) holds.
int32_t CountChallengeLevels(const std::function<bool(const std::string&)>& exists);

}  // namespace game
