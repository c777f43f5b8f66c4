// Headless runs repeat exactly: same request and seed, same outcome line.
#include <gmock/gmock.h>

#include "PlayTestSupport.h"
#include "game/scene/Simulator.h"

namespace {

using namespace play_test;

// Runs the simulator on three stored levels. Each test starts from the same base request and adds
// its own pulls, seed or solution flag.
class Determinism : public ::testing::Test {
 protected:
  void SetUp() override {
    assets.Basic(1, "column");
    assets.Basic(2, "split");
    assets.Basic(3, "bomb_ball");
  }
  game::SimRequest Request(int level) {
    game::SimRequest r;
    r.level = level;
    // Points the simulator at the fixture's own files, so the levels stored in SetUp are the ones
    // it loads.
    r.assetRoot = assets.root();
    r.maxSeconds = 8;
    r.gap = 0.8f;
    return r;
  }

  ServicesScope services;
  FixtureAssets assets;
};

TEST_F(Determinism, SolutionRunWinsAndReportsTheLevel) {
  game::SimRequest r = Request(1);
  // No pulls are given; the simulator takes them from the level's solution, which is pins 1, 2 and
  // 3 here.
  r.solution = true;
  game::SimResult result = game::Simulate(r);
  EXPECT_TRUE(result.built);
  EXPECT_EQ(result.outcome, "won");
  EXPECT_EQ(result.outcomeCall, "Is_Level_Complete");
  EXPECT_EQ(result.pulled, (std::vector<int>{1, 2, 3}));
  EXPECT_TRUE(result.skipped.empty());
  EXPECT_EQ(result.totalBalls, 3);
  EXPECT_EQ(result.counted, 3);
  EXPECT_EQ(result.progressText, "100%");
  EXPECT_EQ(result.ballsAlive, 3);
  EXPECT_EQ(result.levelPath, "Level_Data/GeneratedLevel_1");
  // parse throws on malformed text, so this also proves that the line is valid JSON.
  auto line = nlohmann::json::parse(game::ToJson(result));
  EXPECT_EQ(line["outcome"], "won");
  EXPECT_EQ(line["pulled"], nlohmann::json::array({1, 2, 3}));
}

// Later passes replay files 100-499: level 540 (one cycle begun) plays the
// file of level 140 exactly as level 140 does, so its proof holds there too.
TEST_F(Determinism, ALevelOfALaterCyclePlaysAsItsFileDid) {
  assets.Basic(140, "bomb_ball");
  game::SimRequest first = Request(140);
  first.solution = true;
  game::SimRequest later = first;
  later.level = 540;
  later.multiplayer = 1;
  game::SimResult a = game::Simulate(first), b = game::Simulate(later);
  EXPECT_EQ(b.levelPath, "Level_Data/GeneratedLevel_140");
  ASSERT_TRUE(a.built);
  EXPECT_EQ(a.outcome, b.outcome);
  EXPECT_EQ(a.outcomeCall, b.outcomeCall);
  EXPECT_EQ(a.simSeconds, b.simSeconds);
  EXPECT_EQ(a.counted, b.counted);
  EXPECT_EQ(a.pulled, b.pulled);
}

// A level whose last ball comes to rest propped on the basket's wall by the
// pile (seed 57, pulls 1 s apart): it is in the basket, and the level ends.
TEST_F(Determinism, ABallRestingOnTheBasketsWallByThePileCounts) {
  assets.Basic(419, "rim_rest");
  game::SimRequest r = Request(419);
  r.solution = true;
  r.seed = 57;
  r.gap = 1.0f;
  r.maxSeconds = 30;
  game::SimResult result = game::Simulate(r);
  EXPECT_EQ(result.outcome, "won");
  EXPECT_EQ(result.counted, result.totalBalls);
}

TEST_F(Determinism, SameRequestAndSeedGiveTheSameLine) {
  struct Case {
    int level;
    std::vector<int> pulls;
  };
  for (const Case& c : {Case{1, {1, 2, 3}}, Case{2, {1}}, Case{3, {2, 1}}}) {
    // Each seed is compared with itself. Nothing is said about whether two seeds give the same
    // run.
    for (std::uint64_t seed : {1u, 99u}) {
      game::SimRequest r = Request(c.level);
      r.pulls = c.pulls;
      r.seed = seed;
      std::string first = game::ToJson(game::Simulate(r));
      std::string second = game::ToJson(game::Simulate(r));
      // The whole line is compared, so a difference in one reported field is enough to fail.
      EXPECT_EQ(first, second) << "level " << c.level << " seed " << seed;
    }
  }
}

TEST_F(Determinism, MissingPinsAreSkippedInOrder) {
  game::SimRequest r = Request(1);
  // Pin 1 is pulled, 42 does not exist, the second 1 is already out and 2 is pulled. A skipped pin
  // does not stop the ones after it.
  r.pulls = {1, 42, 1, 2};
  game::SimResult result = game::Simulate(r);
  EXPECT_EQ(result.pulled, (std::vector<int>{1, 2}));
  EXPECT_EQ(result.skipped, (std::vector<int>{42, 1}));
  EXPECT_EQ(result.outcome, "undecided");
  EXPECT_EQ(result.counted, 2);
  // Two of three balls are 66.67 percent, and the text cuts the fraction off instead of rounding
  // to 67. Pin 3 is still in, so the run stays undecided.
  EXPECT_EQ(result.progressText, "66%");
}

}  // namespace
