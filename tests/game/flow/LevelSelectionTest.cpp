// The level file chosen for the play mode and counters, through the real loader.
#include <filesystem>
#include <fstream>

#include "GameTestSupport.h"
#include "engine/TextAssets.h"
#include "game/flow/GameManager.h"
#include "game/flow/GeneralDataManager.h"
#include "game/level/LevelDataManager.h"

using namespace game;
namespace fs = std::filesystem;

namespace {

// Which file the loader opened shows only through the pin id that comes back, so the markers must
// differ between files.
class LevelSelectionTest : public gametest::ServicesFixture {
 protected:
  void SetUp() override {
    ServicesFixture::SetUp();
    root = fs::temp_directory_path() / ("drovix-levels-" + std::to_string(::getpid()));
    fs::create_directories(root / "Level_Data");
    fs::create_directories(root / "BonusLevel_Data");
    // File 1 is what a missing level falls back to, 37 is a direct hit, and 100 and 499 are
    // reached after a cycle is taken off. 38 must stay absent for the missing-file test.
    for (int n : {1, 37, 100, 499}) Write("Level_Data/GeneratedLevel_" + std::to_string(n), n);
    // The ids start at 1000 so that challenge file 1 (id 1001) cannot pass for level file 1 (id
    // 1).
    for (int n = 0; n <= 30; ++n) Write("BonusLevel_Data/GeneratedChallengeLevel_" + std::to_string(n), 1000 + n);
    // Read before SetAssetRoot replaces it, because TearDown has to put it back.
    oldRoot = engine::AssetRoot();
    // The static counter gives each test in this process an asset folder of its own, so no path is
    // used twice.
    engine::SetAssetRoot(root.string() + "/" + std::to_string(counter++));
    fs::create_directories(engine::AssetRoot());
    fs::copy(root / "Level_Data", fs::path(engine::AssetRoot()) / "Level_Data");
    fs::copy(root / "BonusLevel_Data", fs::path(engine::AssetRoot()) / "BonusLevel_Data");
    // levelData is static and outlives the fixture, so a record from an earlier test must not
    // reach this one.
    LevelDataManager::ResetStatics();
  }
  void TearDown() override {
    engine::SetAssetRoot(oldRoot);
    fs::remove_all(root);
    ServicesFixture::TearDown();
  }
  // Each file carries its number as the id of its one pin.
  void Write(const std::string& path, int marker) {
    // The temporary stream closes at the end of the statement, so the file is complete before
    // SetUp copies it.
    std::ofstream(root / (path + ".json")) << R"({"Border":[{"Points":[{"x":0,"y":0}]}],"Sticks":[{"Points":[{"x":0,"y":0},{"x":2,"y":0}],"Id":)"
                                            << marker << "}]}";
  }
  int Load(CurrentModes mode, int level, int bonus, int cycles) {
    GameManager::CurrentMode = mode;
    GeneralDataManager::SetLevelNumber(level);
    GeneralDataManager::SetBonusLevel(bonus);
    GeneralDataManager::SetLevelMultiplayer(cycles);
    LevelDataManager::Get_Level_Data();
    // No file has the marker -1, so it can only mean a record without pins.
    return LevelDataManager::levelData.Sticks.empty() ? -1 : LevelDataManager::levelData.Sticks[0].Id;
  }
  fs::path root;
  std::string oldRoot;
  static inline int counter = 0;
};

TEST_F(LevelSelectionTest, BasicAndChallengeFilesFollowTheCounters) {
  struct Case {
    CurrentModes mode;
    int level, bonus, cycles, file;
  };
  // One cycle takes 400 off a basic level: 500 gives 100 and 899 gives 499. It takes 100 off a
  // challenge: 130 gives 30, id 1030. The challenge rows also show that the level counter plays no
  // part there.
  for (Case c : {Case{CurrentModes::Basic, 37, 0, 0, 37}, Case{CurrentModes::Basic, 500, 0, 1, 100},
                 Case{CurrentModes::Basic, 899, 0, 1, 499}, Case{CurrentModes::Challenge, 5, 0, 0, 1000},
                 Case{CurrentModes::Challenge, 1, 130, 1, 1030}, Case{CurrentModes::Challenge, 1, 2, 0, 1002}})
    EXPECT_EQ(Load(c.mode, c.level, c.bonus, c.cycles), c.file) << c.level << "/" << c.bonus << "/" << c.cycles;
}

TEST_F(LevelSelectionTest, OtherModesKeepTheRecord) {
  EXPECT_EQ(Load(CurrentModes::Basic, 37, 0, 0), 37);
  // Level 1 has a file with id 1, so still getting 37 proves that nothing was loaded for this
  // mode.
  EXPECT_EQ(Load(static_cast<CurrentModes>(2), 1, 0, 0), 37);
}

TEST_F(LevelSelectionTest, MissingFilesFallBackAndNumbersWrapIntoTheSet) {
  EXPECT_EQ(Load(CurrentModes::Basic, 38, 0, 0), 1);
  EXPECT_TRUE(Logged("Level_Data/GeneratedLevel_38"));
  // 31 challenge files: 40 wraps to 9, and a negative number (the cycle count rose
  // before the challenges caught up) to its non-negative remainder: -90 -> 3.
  EXPECT_EQ(Load(CurrentModes::Challenge, 1, 40, 0), 1009);
  EXPECT_EQ(Load(CurrentModes::Challenge, 1, 10, 1), 1003);
}

}  // namespace
