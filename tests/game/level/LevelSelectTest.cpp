/*
 * Checks the way from a game mode and level number to a loaded level: path building, choice of
 * fallback, the load itself and the count of challenge files. The path cases are tables of inputs
 * and expected strings, including 32-bit wraparound. The load cases give LoadLevelWithFallback a
 * reader over an in-memory map, then compare the returned record, the order of reads and the
 * captured log lines. A basket position marks which file a record came from, and kBroken supplies
 * the same failures for both the requested file and the fallback.
 */
#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "LevelTestSupport.h"
#include "game/level/LevelParser.h"
#include "game/level/LevelSelect.h"

namespace game {
namespace {

using level_test::LogCapture;
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

// Basic mode takes 400 off the level number per multiplayer step: 1299 with 3 gives 1299 − 1200 =
// 99. The result is not clamped, so 10 with 1 gives −390.
TEST(LevelAssetPath, BasicMode) {
  struct Case {
    int32_t levelNumber, multiplayer;
    const char* path;
  };
  const Case cases[] = {
      {37, 0, "Level_Data/GeneratedLevel_37"},
      {500, 1, "Level_Data/GeneratedLevel_100"},
      {899, 1, "Level_Data/GeneratedLevel_499"},
      {1, 0, "Level_Data/GeneratedLevel_1"},
      {1299, 3, "Level_Data/GeneratedLevel_99"},
      {10, 1, "Level_Data/GeneratedLevel_-390"},
      // 32-bit wrap: kMin − 400 and kMax − 400 × (−1).
      {kMin, 1, "Level_Data/GeneratedLevel_2147483248"},
      {kMax, -1, "Level_Data/GeneratedLevel_-2147483249"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // The bonus counter and the challenge count play no part in basic mode.
    EXPECT_EQ(LevelAssetPath(0, c.levelNumber, 77, c.multiplayer, 125), c.path);
    EXPECT_EQ(LevelAssetPath(0, c.levelNumber, -5, c.multiplayer, 0), c.path);
  }
}

// Challenge mode takes 100 off the bonus counter per multiplayer step, then a remainder by count
// that is shifted up when negative: kMin by kMax leaves −1, and −1 + kMax = 2147483646. A count of
// 0 skips the remainder, which would divide by zero.
TEST(LevelAssetPath, ChallengeMode) {
  struct Case {
    int32_t bonusLevel, multiplayer, count;
    const char* path;
  };
  const Case cases[] = {
      {0, 0, 0, "BonusLevel_Data/GeneratedChallengeLevel_0"},
      {0, 0, 125, "BonusLevel_Data/GeneratedChallengeLevel_0"},
      {130, 1, 125, "BonusLevel_Data/GeneratedChallengeLevel_30"},
      {130, 1, 0, "BonusLevel_Data/GeneratedChallengeLevel_30"},
      {5, 1, 125, "BonusLevel_Data/GeneratedChallengeLevel_30"},  // −95 wraps to 30
      {5, 1, 0, "BonusLevel_Data/GeneratedChallengeLevel_-95"},   // no files counted: no wrap
      {124, 0, 125, "BonusLevel_Data/GeneratedChallengeLevel_124"},
      {125, 0, 125, "BonusLevel_Data/GeneratedChallengeLevel_0"},
      {-125, 0, 125, "BonusLevel_Data/GeneratedChallengeLevel_0"},
      {-1, 0, 1, "BonusLevel_Data/GeneratedChallengeLevel_0"},
      {-1, 0, kMax, "BonusLevel_Data/GeneratedChallengeLevel_2147483646"},
      {kMin, 0, kMax, "BonusLevel_Data/GeneratedChallengeLevel_2147483646"},
      // kMin − 100 wraps to 2147483548 before the remainder is taken.
      {kMin, 1, 1000, "BonusLevel_Data/GeneratedChallengeLevel_548"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(LevelAssetPath(1, 37, c.bonusLevel, c.multiplayer, c.count), c.path);
  }
}

// From level 500 on, the expected values follow (level − 100) / 400 rounded down, which keeps the
// file number within 100 to 499: 899 gives 1 and file 499, 900 gives 2 and file 100. Below 500,
// zero and negatives included, the value is 0 and the number is used unchanged.
TEST(LevelMultiplayerFor, FollowsTheWinsThatRaiseIt) {
  struct Case {
    int32_t levelNumber, multiplayer;
    const char* path;  // the basic file that level number then opens
  };
  const Case cases[] = {
      {1, 0, "Level_Data/GeneratedLevel_1"},      {499, 0, "Level_Data/GeneratedLevel_499"},
      {500, 1, "Level_Data/GeneratedLevel_100"},  {899, 1, "Level_Data/GeneratedLevel_499"},
      {900, 2, "Level_Data/GeneratedLevel_100"},  {1299, 2, "Level_Data/GeneratedLevel_499"},
      {1300, 3, "Level_Data/GeneratedLevel_100"}, {kMax, 5368708, "Level_Data/GeneratedLevel_447"},
      {0, 0, "Level_Data/GeneratedLevel_0"},      {-7, 0, "Level_Data/GeneratedLevel_-7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.levelNumber);
    EXPECT_EQ(LevelMultiplayerFor(c.levelNumber), c.multiplayer);
    // Feeding the result back in ties the two functions together, so a step size changed in just
    // one of them fails here. For kMax, 2147483647 − 400 × 5368708 = 447.
    EXPECT_EQ(LevelAssetPath(0, c.levelNumber, 0, LevelMultiplayerFor(c.levelNumber), 0), c.path);
  }
}

TEST(LevelAssetPath, OtherModesKeepThePreviousRecord) {
  for (int mode : {-1, 2, 3, 100}) EXPECT_EQ(LevelAssetPath(mode, 37, 5, 0, 125), std::nullopt) << mode;
}

constexpr const char* kBasicFallback = "Level_Data/GeneratedLevel_1";
constexpr const char* kChallengeFallback = "BonusLevel_Data/GeneratedChallengeLevel_0";

TEST(LevelFallbackPath, PerMode) {
  EXPECT_EQ(FallbackLevelPath(0), kBasicFallback);
  EXPECT_EQ(FallbackLevelPath(1), kChallengeFallback);
}

// Asset texts by path, recording every read.
class FakeAssets {
 public:
  std::map<std::string, std::string> files;
  std::vector<std::string> reads;

  std::function<std::optional<std::string>(const std::string&)> Reader() {
    // The lambda keeps a pointer to this object, which must therefore outlive the reader and not
    // move. The path is recorded before the lookup, so a missing file shows up in reads too.
    return [this](const std::string& path) -> std::optional<std::string> {
      reads.push_back(path);
      auto it = files.find(path);
      if (it == files.end()) return std::nullopt;
      return it->second;
    };
  }
};

// The border makes the level valid, and x tells files apart after parsing. to_string writes six
// decimals, so small whole numbers such as 37 come back exactly and can be compared for equality.
std::string LevelWithBasket(float x) {
  return R"({"Border": [{"Points": [{"x": -1}, {"x": 1}]}], "Basket": {"x": )" + std::to_string(x) + "}}";
}

TEST(LevelLoad, ReadsTheRequestedFile) {
  FakeAssets assets;
  assets.files["Level_Data/GeneratedLevel_37"] = LevelWithBasket(37);
  assets.files[kBasicFallback] = LevelWithBasket(1);
  LogCapture log;
  const LevelLoad load = LoadLevelWithFallback(0, "Level_Data/GeneratedLevel_37", assets.Reader());
  EXPECT_FALSE(load.fellBack);
  EXPECT_EQ(load.path, "Level_Data/GeneratedLevel_37");
  EXPECT_EQ(load.data.Basket.x, 37.0f);
  EXPECT_EQ(assets.reads, std::vector<std::string>{"Level_Data/GeneratedLevel_37"});
  EXPECT_TRUE(log.lines.empty());
}

// What is wrong with the requested file, and the reason the log line must give.
struct Broken {
  std::optional<std::string> text;  // nullopt: missing
  const char* reason;
};

// A level of n balls: the probe's 100,000-ball file took 24 GB to build.
std::string LevelOfBalls(std::size_t n) {
  std::string text = R"({"Border": [{"Points": [{"x": -1}, {"x": 1}]}], "Balls": [)";
  for (std::size_t i = 0; i < n; ++i) text += i ? ",{}" : "{}";
  return text + "]}";
}

// The rows fail at different stages: no text, text too long to parse, bad JSON, a wrong root type,
// and rules checked on the parsed record. 600000 balls at three bytes each make about 1.8 MB and
// hit the text limit, while 300 are short enough to reach the ball count check.
const Broken kBroken[] = {
    {LevelOfBalls(300), "300 balls (at most 256)"},
    {LevelOfBalls(600000), "over the limit"},
    {std::nullopt, "file missing"},
    {"{\"Border\": [", "parse error"},
    {"[1, 2]", "root is an array"},
    {"{}", "no border points"},
    {R"({"Border": [{"Points": [{}]}], "Sticks": [{"Points": [{}]}]})", "Sticks[0] has 1 points"},
    {R"({"Border": [{"Points": [{"x": 1e39}]}]})", "not a finite number"},
};

TEST(LevelLoad, FallsBackPerMode) {
  struct ModeCase {
    int mode;
    const char* requested;
    const char* fallback;
  };
  const ModeCase modes[] = {{0, "Level_Data/GeneratedLevel_37", kBasicFallback},
                            {1, "BonusLevel_Data/GeneratedChallengeLevel_30", kChallengeFallback}};
  for (const ModeCase& m : modes) {
    for (const Broken& broken : kBroken) {
      SCOPED_TRACE(std::string(m.requested) + " / " + broken.reason);
      FakeAssets assets;
      if (broken.text) assets.files[m.requested] = *broken.text;
      assets.files[m.fallback] = LevelWithBasket(5);
      LogCapture log;
      const LevelLoad load = LoadLevelWithFallback(m.mode, m.requested, assets.Reader());
      EXPECT_TRUE(load.fellBack);
      EXPECT_EQ(load.path, m.fallback);
      EXPECT_EQ(load.data.Basket.x, 5.0f);
      EXPECT_EQ(assets.reads, (std::vector<std::string>{m.requested, m.fallback}));
      // A wrong count ends the test here, because the lines below index the first entry.
      ASSERT_EQ(log.lines.size(), 1u);
      EXPECT_EQ(log.lines[0].subsystem, "LEVEL");
      EXPECT_NE(log.lines[0].message.find(m.requested), std::string::npos) << log.lines[0].message;
      EXPECT_NE(log.lines[0].message.find(broken.reason), std::string::npos) << log.lines[0].message;
    }
  }
}

// The built-in level has an empty path, one outline with a single default point, and defaults
// elsewhere. A failed ASSERT leaves just this helper, so the caller's later checks still run.
void ExpectBuiltInLevel(const LevelLoad& load) {
  EXPECT_TRUE(load.fellBack);
  EXPECT_EQ(load.path, "");
  ASSERT_EQ(load.data.Border.size(), 1u);
  EXPECT_EQ(load.data.Border[0].Points, std::vector<LVec3>{LVec3{}});
  // Comparing against a fresh record that shares just the border shows that the other members kept
  // their defaults.
  ReadData onlyBorder;
  onlyBorder.Border = load.data.Border;
  EXPECT_EQ(load.data, onlyBorder);
  EXPECT_EQ(ValidateLevel(load.data), "");
}

// The requested file is never in the map, so it fails as missing in each round, while the fallback
// fails the way its row says. The log must keep that order, with the fallback's failure as an
// error.
TEST(LevelLoad, BrokenFallbackGivesTheBuiltInLevel) {
  for (int mode : {0, 1}) {
    for (const Broken& fallbackProblem : kBroken) {
      SCOPED_TRACE(std::to_string(mode) + " / " + fallbackProblem.reason);
      const std::string fallback = FallbackLevelPath(mode);
      FakeAssets assets;
      if (fallbackProblem.text) assets.files[fallback] = *fallbackProblem.text;
      LogCapture log;
      // Mode 1 gets a basic path here as well: the path is read as passed, and the mode decides
      // which fallback follows.
      const LevelLoad load = LoadLevelWithFallback(mode, "Level_Data/GeneratedLevel_9", assets.Reader());
      ExpectBuiltInLevel(load);
      EXPECT_EQ(assets.reads, (std::vector<std::string>{"Level_Data/GeneratedLevel_9", fallback}));
      ASSERT_EQ(log.lines.size(), 2u);
      EXPECT_NE(log.lines[0].message.find("Level_Data/GeneratedLevel_9"), std::string::npos);
      EXPECT_EQ(log.lines[1].subsystem, "LEVEL");
      EXPECT_EQ(log.lines[1].level, platform::LogLevel::Error);
      EXPECT_NE(log.lines[1].message.find(fallback), std::string::npos) << log.lines[1].message;
      EXPECT_NE(log.lines[1].message.find(fallbackProblem.reason), std::string::npos) << log.lines[1].message;
    }
  }
}

// The fallback itself was asked for and failed: no second read of the same file.
TEST(LevelLoad, BrokenFallbackRequestedDirectly) {
  FakeAssets assets;
  assets.files[kChallengeFallback] = "{}";
  LogCapture log;
  const LevelLoad load = LoadLevelWithFallback(1, kChallengeFallback, assets.Reader());
  ExpectBuiltInLevel(load);
  EXPECT_EQ(assets.reads, std::vector<std::string>{kChallengeFallback});
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_NE(log.lines[0].message.find("no border points"), std::string::npos);
}

// Numbers are asked for from 0 upward until one is missing: {0, 1, 2, 4, 5} gives 3 after four
// questions, and 4 and 5 are not reached. Without file 0 the count is 0, whatever else exists.
TEST(CountChallengeLevels, CountsTheUnbrokenRunFromZero) {
  struct Case {
    std::set<int> present;
    int32_t count;
  };
  const Case cases[] = {{{}, 0}, {{1, 2, 3}, 0}, {{0}, 1}, {{0, 1, 2, 4, 5}, 3}, {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 11}};
  for (const Case& c : cases) {
    std::vector<std::string> asked;
    const int32_t count = CountChallengeLevels([&](const std::string& path) {
      asked.push_back(path);
      for (int n : c.present) {
        if (path == "BonusLevel_Data/GeneratedChallengeLevel_" + std::to_string(n)) return true;
      }
      return false;
    });
    EXPECT_EQ(count, c.count);
    // Stops at the first gap.
    EXPECT_EQ(asked.size(), static_cast<std::size_t>(c.count) + 1);
  }
}

}  // namespace
}  // namespace game
