#pragma once
// Picks the current level's file for the play mode and counters, parses it and
// publishes the record in levelData. Construction reads it right after.
#include "game/flow/SingletonComponent.h"
#include "game/level/LevelRecords.h"

namespace game {

class LevelDataManager final : public SingletonComponent<LevelDataManager> {
 public:
  /// The record of the level being played; a fresh, empty record until the first load.
  static inline ReadData levelData;
  /// Path the current record came from (empty before the first load).
  static inline std::string levelPath;

  /// Loads the level selected by CurrentMode, LevelNumber, BonusLevel and
  /// LevelMultiplayer into levelData, synchronously. Any other mode keeps the
  /// previous record. A file that cannot be used falls back (logged) to basic
  /// level 1 or challenge level 0, so levelData is always complete.
  static void Get_Level_Data();
  /// Number of shipped challenge files (counted once per asset root).
  static int ChallengeLevelCount();

  static void ResetStatics() {
    levelData = ReadData{};
    levelPath.clear();
  }
  std::string_view TypeName() const override { return "LevelDataManager"; }
};

}  // namespace game
