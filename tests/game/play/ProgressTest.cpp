// The progress text under the basket and the sounds of counted balls.
#include <gmock/gmock.h>

#include <cstdlib>

#include "PlayTestSupport.h"
#include "engine/Node.h"
#include "engine/ui/Widgets.h"
#include "game/level/GridManager.h"
#include "game/play/FinishLineController.h"
#include "game/play/GamePlayScreen.h"
#include "game/play/GemController.h"
#include "game/play/Hazards.h"
#include "game/play/StickController.h"

namespace {

using namespace play_test;
using nlohmann::json;
using ::testing::ElementsAre;

// The percentage is cut off, not rounded: 2 of 3 is 66.67 and reads 66%. Counts above the total,
// such as 10 of 1, stop at 100%.
TEST(ProgressText, IsTheWholePercentageCappedAtAHundred) {
  struct Case {
    int counted, total;
    const char* text;
  };
  for (const Case& c : {Case{0, 3, "0%"}, Case{1, 3, "33%"}, Case{2, 3, "66%"}, Case{3, 3, "100%"},
                        Case{1, 10, "10%"}, Case{10, 10, "100%"}, Case{10, 1, "100%"}, Case{11, 10, "100%"},
                        Case{1, 7, "14%"}})
    EXPECT_EQ(game::ProgressText(c.counted, c.total), c.text) << c.counted << "/" << c.total;
}

class Progress : public ::testing::Test {
 protected:
  // The record must be on disk before PlayLevel is constructed, because its constructor opens the
  // level. The helper returns a value, so it has to use EXPECT; gtest's ASSERT macros need a void
  // function.
  std::unique_ptr<PlayLevel> Open(const json& record) {
    assets.BasicJson(1, record);
    auto level = std::make_unique<PlayLevel>(assets);
    EXPECT_TRUE(level->Build());
    level->Run(0.6f);
    return level;
  }
  void Pull(PlayLevel& level, int id) {
    auto* pin = level.Pin(id);
    ASSERT_NE(pin, nullptr);
    level.Tap(*pin);
    // Tap has already run one frame, so this shows that the press reached the pin. A failed ASSERT
    // leaves Pull only, and the calling test goes on.
    ASSERT_TRUE(pin->_isStickMove);
  }
  static std::string Text(PlayLevel& level) { return level.screen()->levelProgressText->text; }
  // Runs seconds of frames, noting every new progress text.
  void Watch(PlayLevel& level, float seconds, std::vector<std::string>& seen) {
    for (int i = 0; i < static_cast<int>(seconds / engine::kHeadlessFrameTime); ++i) {
      level.world().Tick(engine::kHeadlessFrameTime);
      std::string t = Text(level);
      // Only changes are noted. Callers seed the list with the text from before the pull, so the
      // starting state is its first entry.
      if (seen.empty() || seen.back() != t) seen.push_back(t);
      if (!t.empty()) {
        // atoi stops at the percent sign, so "66%" reads as 66.
        EXPECT_LE(std::atoi(t.c_str()), 100) << t;
      }
    }
  }

  // Members of the fixture outlive the level, which is a local in each test, as PlayLevel
  // requires.
  ServicesScope services;
  FixtureAssets assets;
};

TEST_F(Progress, ThreeBallsReadAThirdTwoThirdsThenAllAndTheThirdRings) {
  LogCapture log;
  auto level = Open(FixtureJson("column"));
  std::vector<std::string> seen{Text(*level)};
  std::vector<int> rings;
  for (int id : {1, 2, 3}) {
    Pull(*level, id);
    Watch(*level, 1.2f, seen);
    // The count covers the whole log so far, so 0, 0, 1 means a single ring, and that it came with
    // the third ball.
    rings.push_back(log.Count("GemRing"));
  }
  EXPECT_THAT(seen, ElementsAre("", "33%", "66%", "100%"));
  EXPECT_THAT(rings, ElementsAre(0, 0, 1));
  EXPECT_EQ(level->screen()->LevelProgress, 3);
}

TEST_F(Progress, BigBallCountedWholeShowsAHundredWhenItWins) {
  auto level = Open(FixtureJson("big_ball"));
  // The big ball is worth 10 in the total but adds 1 to the progress. Plain division would show
  // 10%, so the exact list below also proves that 10% never appears on the way to the win.
  EXPECT_EQ(level->grid().TotalBalls, 10);
  Pull(*level, 1);
  std::vector<std::string> seen{Text(*level)};
  Watch(*level, 2.0f, seen);
  EXPECT_EQ(level->screen()->LevelProgress, 1);
  EXPECT_THAT(seen, ElementsAre("", "100%"));
  EXPECT_TRUE(game::GamePlayScreen::IsLevelComplete);
}

TEST_F(Progress, PiecesOfABallCountedOnceNeverGoPastAHundred) {
  // Radius 1.5 splits on spikes (scale 2.7) but counts as one ball.
  json record = FixtureJson("split");
  record["Balls"][0]["Radius"] = 1.5;
  auto level = Open(record);
  ASSERT_EQ(level->grid().TotalBalls, 1);
  Pull(*level, 1);
  std::vector<std::string> seen{Text(*level)};
  Watch(*level, 3.0f, seen);  // Watch checks every frame's text
  // With a total of 1, two counted pieces would be 200% uncapped. With fewer than two the final
  // check would pass without testing the cap.
  ASSERT_GE(level->screen()->LevelProgress, 2) << "too few pieces reached the basket to test the cap";
  EXPECT_EQ(Text(*level), "100%");
}

TEST_F(Progress, BallThatLeavesAndComesBackIsCountedOnce) {
  auto level = Open(FixtureJson("column"));
  Pull(*level, 1);
  level->Run(1.2f);
  ASSERT_EQ(level->screen()->LevelProgress, 1);
  ASSERT_EQ(Text(*level), "33%");
  auto* ball = level->Balls()[0];
  // Confirms that the first ball in the list is the one that went in, and that it is already
  // marked as entered.
  ASSERT_TRUE(ball->IsEnter);

  // Out over the rim and back in.
  ball->node()->SetPosition({0, -4, 0});
  // Stops the ball so that it falls again from rest instead of keeping its old speed.
  ball->rigidBody->SetVelocity({0, 0, 0});
  level->Run(0.1f);
  // The two height checks prove the round trip: still above -6 shortly after the move, then below
  // -8 once it has dropped back. Without them an unchanged count could mean that the ball never
  // re-entered.
  EXPECT_GT(ball->node()->position().y, -6);
  level->Run(1.2f);
  EXPECT_LT(ball->node()->position().y, -8);
  EXPECT_EQ(level->screen()->LevelProgress, 1);
  EXPECT_EQ(Text(*level), "33%");
}

TEST_F(Progress, BallsEnteringWhileABallSetBombGrowsChangeNothing) {
  json record = FixtureJson("bomb_ball");
  // The bomb's ball falls a short way; the basket's ball has further to go.
  record["Sticks"][0] = Line(1, {Pt(-7, -1), Pt(-3, -1)});
  record["Balls"][0]["Position"] = Pt(-5, -0.05f);
  record["Sticks"][1] = Line(2, {Pt(2, 0), Pt(6, 0)});
  // Both balls start 0.95 above the line of their pin, so the difference in timing comes from what
  // lies below them.
  record["Balls"][1]["Position"] = Pt(4, 0.95f);
  auto level = Open(record);
  auto bombs = level->world().FindObjectsOfType<game::BombController>();
  ASSERT_EQ(bombs.size(), 1u);
  // Held through Refs because the blast destroys the bomb during the test; alive() can then be
  // asked without touching a dead object.
  engine::Ref<game::BombController> bomb(bombs[0]);
  auto balls = level->Balls();
  ASSERT_EQ(balls.size(), 2u);
  engine::Ref<game::GemController> toBasket(balls[1]);
  auto* finish = level->world().FindObjectOfType<game::FinishLineController>();
  ASSERT_NE(finish, nullptr);
  engine::Ref<engine::Node> trigger(finish->node());

  Pull(*level, 1);
  Pull(*level, 2);
  ASSERT_TRUE(level->RunUntil([&] { return bomb->_isScaling; }, 2));
  ASSERT_TRUE(bomb->_isCollideBall);
  // Until the blast, the second ball drops into the basket.
  ASSERT_TRUE(level->RunUntil([&] { return !bomb.alive() || toBasket->node()->position().y < trigger->position().y; }, 2));
  // The wait above ends on either event. This rules out the blast, so the next checks see a ball
  // below the trigger while the bomb is still growing.
  ASSERT_TRUE(bomb.alive()) << "the ball reached the basket only after the blast";
  EXPECT_FALSE(toBasket->IsEnter);
  EXPECT_EQ(level->screen()->LevelProgress, 0);
  EXPECT_EQ(Text(*level), "");
  // Checked again after the blast, so that a count which was merely delayed would also be caught.
  ASSERT_TRUE(level->RunUntil([&] { return !bomb.alive(); }, 2));
  EXPECT_EQ(level->screen()->LevelProgress, 0);
  EXPECT_EQ(Text(*level), "");
}

}  // namespace
