// Proof runs that end early must end with the outcome the full run reaches:
// a win only once it is certain, a loss only in runs that must win.
#include <gtest/gtest.h>

#include "Decoy.h"
#include "Modules.h"
#include "Workspace.h"
#include "game/scene/HintSweep.h"
#include "game/scene/Simulator.h"

namespace {

// A chamber over the funnel closed by pin 1, an idle pin high on the left
// (pin 2) and a bomb shelf (pin 3) over the chamber.
game::ReadData ChamberIdleAndShelf() {
  levelgen::Draft d;
  levelgen::AddFrame(d);
  d.basket = {0, -8.5f};
  levelgen::AddFunnel(d, {});
  levelgen::AddShaft(d, -1.3f, 1.3f, 1.5f, -2.0f);
  levelgen::AddFloorPin(d, -1.3f, 1.3f, -2.0f, 1, 1.2f);
  d.balls.push_back({{0, levelgen::PinTop(-2.0f) + 0.46f}, 0.5f, 0, false});
  d.balls.push_back({{0, levelgen::PinTop(-2.0f) + 1.38f}, 0.5f, 1, false});
  d.Pin({-6.5f, 8.5f}, {-4.5f, 8.5f});
  EXPECT_GE(levelgen::AddBombShelf(d, {}), 0);
  return levelgen::ToRecord(d, {0, 1, 2}, 0);
}

TEST(EndEarly, EndsWithTheFullRunsOutcome) {
  struct Case {
    std::vector<int> pulls;
    int endEarly;
    const char* outcome;  // of the full run
  };
  const Case cases[] = {
      {{1}, 1, "won"},       {{1}, 2, "won"},       {{1, 2}, 1, "won"},
      {{2}, 1, "undecided"}, {{2}, 2, "undecided"}, {{3, 1}, 1, "lost"},
      {{3, 1}, 2, "lost"},
  };
  levelgen::Workspace ws(LEVELGEN_TEST_ASSETS);
  const game::ReadData level = ChamberIdleAndShelf();
  for (const Case& c : cases) {
    SCOPED_TRACE("pulls " + ::testing::PrintToString(c.pulls) + ", endEarly " + std::to_string(c.endEarly));
    game::SimRequest req = ws.Stage(level, false, 20);
    req.pulls = c.pulls;
    game::ApplySweepRun(game::HintSweep().front(), static_cast<int>(c.pulls.size()), 10, req);
    const game::SimResult full = game::Simulate(req);
    ASSERT_EQ(full.outcome, c.outcome);
    req.endEarly = c.endEarly;
    const game::SimResult early = game::Simulate(req);
    EXPECT_EQ(early.outcome, full.outcome);
    EXPECT_LE(early.frames, full.frames);
    if (early.endedEarly) {
      EXPECT_LT(early.frames, full.frames);
    }
  }
}

TEST(EndEarly, AnUndecidedRunStopsOnceNothingMoves) {
  levelgen::Workspace ws(LEVELGEN_TEST_ASSETS);
  game::SimRequest req = ws.Stage(ChamberIdleAndShelf(), false, 20);
  req.pulls = {2};
  game::ApplySweepRun(game::HintSweep().front(), 1, 10, req);
  req.endEarly = 1;
  const game::SimResult r = game::Simulate(req);
  EXPECT_EQ(r.outcome, "undecided");
  EXPECT_TRUE(r.endedEarly);
  EXPECT_LT(r.simSeconds, 6.0) << "it waited for the time limit";
}

}  // namespace
