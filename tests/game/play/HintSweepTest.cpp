// The runs a level must win before it ships, and the window-like frame times
// and uneven pulls the simulator plays them with.
#include <gmock/gmock.h>

#include <map>
#include <set>
#include <tuple>

#include "PlayTestSupport.h"
#include "game/play/StickController.h"
#include "game/scene/HintSweep.h"
#include "game/scene/Simulator.h"

namespace {

using namespace play_test;

TEST(HintSweep, CoversSeedsPacesAndWindowFrames) {
  const auto& runs = game::HintSweep();
  ASSERT_FALSE(runs.empty());
  // The plain headless run first: it is the one the generator searches with.
  EXPECT_EQ(runs[0].seed, 1u);
  EXPECT_EQ(runs[0].gap, 1.0f);
  EXPECT_EQ(runs[0].frameMin, 0.0f);

  std::set<std::uint64_t> seeds;
  std::set<float> steadyPaces;
  bool uneven = false;
  std::set<std::tuple<float, float, float>> pairs;  // (pace, frame range) met by some run
  for (const auto& r : runs) {
    seeds.insert(r.seed);
    EXPECT_GE(r.gap, 0.3f);
    EXPECT_LE(std::max(r.gap, r.gapMax), 3.0f);
    if (r.gapMax > r.gap)
      uneven = true;
    else
      steadyPaces.insert(r.gap);
    if (r.frameMin > 0) {
      EXPECT_GE(r.frameMin, 1.0f / 144 - 1e-6f);
      EXPECT_LE(std::max(r.frameMin, r.frameMax), 1.0f / 30 + 1e-6f);
    }
    pairs.insert({r.gapMax > r.gap ? -1.0f : r.gap, r.frameMin, r.frameMax});
  }
  EXPECT_EQ(seeds.size(), runs.size()) << "every run has its own seed";
  EXPECT_GE(seeds.size(), 20u);
  EXPECT_TRUE(steadyPaces.count(0.3f) && steadyPaces.count(3.0f));
  EXPECT_GE(steadyPaces.size(), 5u);
  EXPECT_TRUE(uneven);
  // Every pace meets every kind of window frame: 7 paces x 3 kinds, plus the plain run.
  EXPECT_EQ(pairs.size(), 22u);
}

TEST(HintSweep, TheGeneratorsMarginPlaysRunsValidationDoesNot) {
  const auto& sweep = game::HintSweep();
  const auto& margin = game::AcceptanceMargin();
  ASSERT_FALSE(margin.empty());
  auto same = [](const game::SweepRun& a, const game::SweepRun& b) {
    return a.seed == b.seed && a.gap == b.gap && a.gapMax == b.gapMax && a.frameMin == b.frameMin &&
           a.frameMax == b.frameMax;
  };
  std::set<std::uint64_t> seedsAtOneSecond;
  for (const auto& m : margin) {
    for (const auto& r : sweep) EXPECT_FALSE(same(m, r)) << game::Describe(m) << " is already in the sweep";
    if (m.gap == 1.0f && m.frameMin == 0) seedsAtOneSecond.insert(m.seed);
  }
  // With the sweep's first run, seeds 1-20 at 1 s apart.
  seedsAtOneSecond.insert(sweep[0].seed);
  EXPECT_EQ(seedsAtOneSecond.size(), 20u);
  EXPECT_EQ(*seedsAtOneSecond.rbegin(), 20u);
}

TEST(HintSweep, DescribesARunForAFailureLine) {
  game::SweepRun steady{6, 1.5f, 0, 1.0f / 144, 1.0f / 30};
  EXPECT_EQ(game::Describe(steady), "seed 6, pulls 1.5 s apart, frames 1/144-1/30 s");
  game::SweepRun uneven{3, 0.3f, 3.0f, 1.0f / 60, 1.0f / 60};
  EXPECT_EQ(game::Describe(uneven), "seed 3, pulls 0.3-3 s apart at random, frames 1/60 s");
  EXPECT_EQ(game::Describe(game::HintSweep()[0]), "seed 1, pulls 1 s apart, headless frames");

  game::SimRequest req;
  game::ApplySweepRun(uneven, 4, 10, req);
  EXPECT_EQ(req.seed, 3u);
  EXPECT_FLOAT_EQ(req.maxSeconds, 3.0f * 5 + 10);  // room for the slowest gaps
}

class WindowFrames : public ::testing::Test {
 protected:
  void SetUp() override { assets.Basic(1, "column"); }
  game::SimRequest Request() {
    game::SimRequest r;
    r.level = 1;
    r.assetRoot = assets.root();
    r.solution = true;
    r.maxSeconds = 14;
    return r;
  }
  ServicesScope services;
  FixtureAssets assets;
};

TEST_F(WindowFrames, VaryingFramesRepeatForASeedAndStillWin) {
  game::SimRequest r = Request();
  r.frameMin = 1.0f / 144;
  r.frameMax = 1.0f / 30;
  const game::SimResult first = game::Simulate(r);
  EXPECT_EQ(first.outcome, "won");
  EXPECT_EQ(game::ToJson(first), game::ToJson(game::Simulate(r)));
  // Frames of varying length: not the headless count for the same game time.
  EXPECT_NE(first.frames, std::llround(first.simSeconds / engine::kHeadlessFrameTime));
  r.seed = 2;
  EXPECT_NE(game::Simulate(r).frames, first.frames);
}

TEST_F(WindowFrames, UnevenPullsFallWithinTheirRange) {
  game::SimRequest r = Request();
  r.gap = 0.3f;
  r.gapMax = 3.0f;
  r.frameMin = r.frameMax = 1.0f / 60;
  r.maxSeconds = 20;
  std::map<int, double> pulledAt;
  game::Simulate(r, [&](engine::World& w) {
    for (auto* pin : w.FindObjectsOfType<game::StickController>())
      if (pin->_isStickMove && !pulledAt.count(pin->ID)) pulledAt[pin->ID] = w.time().time;
  });
  ASSERT_EQ(pulledAt.size(), 3u);
  const double a = pulledAt[2] - pulledAt[1], b = pulledAt[3] - pulledAt[2];
  for (double gap : {a, b}) {
    EXPECT_GE(gap, 0.3 - 1.0 / 60);
    EXPECT_LE(gap, 3.0 + 1.0 / 60);
  }
  EXPECT_GT(std::fabs(a - b), 1.0 / 60) << "the gaps are drawn, not fixed";
}

}  // namespace
