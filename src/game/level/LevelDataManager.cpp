/*
 * Turns the play mode and progress counters into an asset path, loads that level and publishes it
 * in the static record, which is left as it was when the mode yields no path.
 */
#include "game/level/LevelDataManager.h"

#include <map>

#include "engine/TextAssets.h"
#include "game/flow/GameManager.h"
#include "game/flow/GeneralDataManager.h"
#include "game/level/LevelSelect.h"

namespace game {

int LevelDataManager::ChallengeLevelCount() {
  static std::map<std::string, int> counted;
  const std::string& root = engine::AssetRoot();
  auto it = counted.find(root);
  if (it != counted.end()) return it->second;
  // Counting asks the asset store about files by path, so the result is cached; a different asset
  // root gets its own count.
  int n = CountChallengeLevels([](const std::string& path) { return engine::TextAssetExists(path); });
  counted[root] = n;
  return n;
}

void LevelDataManager::Get_Level_Data() {
  int mode = static_cast<int>(GameManager::CurrentMode);
  auto path = LevelAssetPath(mode, GeneralDataManager::LevelNumber(), GeneralDataManager::BonusLevel(),
                             GeneralDataManager::LevelMultiplayer(), mode == 1 ? ChallengeLevelCount() : 0);
  if (!path) return;
  LevelLoad load = LoadLevelWithFallback(mode, *path, [](const std::string& p) { return engine::LoadTextAsset(p); });
  levelData = std::move(load.data);
  levelPath = load.path;
}

}  // namespace game
