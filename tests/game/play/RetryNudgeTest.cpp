// The retry button pulses once nothing has moved for 5 s after the first pull
// of an undecided level, not before, and stops when something moves.
#include "PlayTestSupport.h"
#include "engine/Node.h"
#include "game/flow/GameManager.h"
#include "game/play/GamePlayScreen.h"
#include "game/play/GemController.h"
#include "game/play/RetryNudge.h"
#include "game/play/StickController.h"

namespace {

using namespace play_test;

class RetryNudgeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    assets.BasicJson(3, FixtureJson("column"));
    level = std::make_unique<PlayLevel>(assets, LevelOptions::Basic(3));
    ASSERT_TRUE(level->Build());
    nudge = level->screen()->node()->GetComponent<game::RetryNudge>();
    ASSERT_NE(nudge, nullptr);
  }
  float RetryScale() { return level->screen()->retryBtn->localScale().x; }
  void Pull(int id) {
    auto* pin = level->Pin(id);
    ASSERT_NE(pin, nullptr);
    level->Tap(*pin);
    ASSERT_TRUE(pin->_isStickMove);
  }

  ServicesScope services;
  FixtureAssets assets;
  std::unique_ptr<PlayLevel> level;
  game::RetryNudge* nudge = nullptr;
};

TEST_F(RetryNudgeTest, PulsesAfterFiveSecondsOfRestAndStopsWhenSomethingMoves) {
  level->Run(7.0f);
  EXPECT_FALSE(nudge->pulsing()) << "before the first pull a still level is no reason to retry";

  // The lowest pin goes: one ball falls into the basket, the other two stay on their pins.
  Pull(1);
  const double pulled = level->now();
  double lastMoved = pulled;
  std::vector<engine::Vec3> last;
  auto positions = [&] {
    std::vector<engine::Vec3> p;
    for (auto* b : level->Balls()) p.push_back(b->node()->position());
    return p;
  };
  last = positions();
  while (!nudge->pulsing() && level->now() < pulled + 12) {
    level->Run(0.02f);
    // Moving: a ball has left the place it was at when the rest began.
    auto now = positions();
    bool moved = now.size() != last.size();
    for (std::size_t i = 0; !moved && i < now.size(); ++i)
      moved = std::fabs(now[i].x - last[i].x) >= game::RetryNudge::kMoveEpsilon ||
              std::fabs(now[i].y - last[i].y) >= game::RetryNudge::kMoveEpsilon;
    if (moved) {
      lastMoved = level->now();
      last = now;
    }
  }
  ASSERT_TRUE(nudge->pulsing()) << "still not pulsing 12 s after the pull";
  EXPECT_TRUE(game::GameManager::ActivePopup == game::Popups::Null);
  const double rest = level->now() - lastMoved;
  EXPECT_GE(rest, game::RetryNudge::kRestSeconds - 0.03) << "pulsed after " << rest << " s of rest";
  EXPECT_LE(rest, game::RetryNudge::kRestSeconds + 0.6) << "pulsed only after " << rest << " s of rest";
  EXPECT_GE(level->now() - pulled, game::RetryNudge::kRestSeconds);

  // A pulse, looping: the button grows and shrinks, and goes on doing so.
  float lo = 10, hi = 0;
  for (int f = 0; f < 120; ++f) {
    level->Run(0.02f);
    lo = std::min(lo, RetryScale());
    hi = std::max(hi, RetryScale());
  }
  EXPECT_GT(hi, 1.05f);
  EXPECT_LT(lo, 0.95f);
  EXPECT_TRUE(nudge->pulsing());

  // The next pin: balls move, the pulse stops at once and the button is its own size.
  Pull(2);
  level->Run(0.04f);
  EXPECT_FALSE(nudge->pulsing());
  EXPECT_FLOAT_EQ(RetryScale(), 1.0f);
}

TEST_F(RetryNudgeTest, ThePulseStopsWhenTheLevelEnds) {
  Pull(1);
  ASSERT_TRUE(level->RunUntil([&] { return nudge->pulsing(); }, 12));
  level->gm().Is_LevelFailed();  // the popup that ends the level
  level->Run(0.04f);
  EXPECT_FALSE(nudge->pulsing());
  EXPECT_FLOAT_EQ(RetryScale(), 1.0f);
}

TEST_F(RetryNudgeTest, NoPulseOnceTheLevelIsDecided) {
  Pull(1);
  level->Run(1.0f);
  Pull(2);
  level->Run(1.0f);
  Pull(3);
  ASSERT_TRUE(level->RunUntil([] { return game::GamePlayScreen::IsComplete; }, 5));
  level->Run(8.0f);
  EXPECT_FALSE(nudge->pulsing()) << "a won level is not to be retried";
  EXPECT_FLOAT_EQ(RetryScale(), 1.0f);
}

}  // namespace
