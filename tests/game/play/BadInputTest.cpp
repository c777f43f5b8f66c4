// Levels and input the game must survive: odd records, presses on objects
// that are going, and balls destroyed with checks pending.
#include <gmock/gmock.h>

#include "PlayTestSupport.h"
#include "engine/Node.h"
#include "game/flow/GameManager.h"
#include "game/level/GridManager.h"
#include "game/play/GemController.h"
#include "game/play/Hazards.h"
#include "game/play/StickController.h"

namespace {

using namespace play_test;
using nlohmann::json;

class BadInput : public ::testing::Test {
 protected:
  // Stores the record under options.number as a challenge or a basic level, whichever the options
  // ask for, so the PlayLevel made next finds it. A failed build is only an EXPECT, so the level
  // is returned either way.
  std::unique_ptr<PlayLevel> Open(const json& record, LevelOptions options = {}) {
    if (options.challenge)
      assets.ChallengeJson(options.number, record);
    else
      assets.BasicJson(options.number, record);
    auto level = std::make_unique<PlayLevel>(assets, options);
    EXPECT_TRUE(level->Build());
    // Lets the balls come to rest before a test acts on the level.
    level->Run(0.6f);
    return level;
  }

  // Members are destroyed in reverse order and a test's level is a local, so the level goes first,
  // then the assets, and the services last.
  ServicesScope services;
  FixtureAssets assets;
};

struct OddCase {
  const char* name;
  // Changes the valid column record in place before it is stored, so each case states just its one
  // oddity.
  std::function<void(json&)> edit;
};

class OddLevel : public BadInput, public ::testing::WithParamInterface<OddCase> {};

TEST_P(OddLevel, BuildsAndPlays) {
  json record = FixtureJson("column");
  GetParam().edit(record);
  auto level = Open(record);
  EXPECT_TRUE(level->grid().levelReady);
  // Pull whatever can be pulled, from code where a press cannot reach it.
  for (auto* pin : level->world().FindObjectsOfType<game::StickController>()) pin->Move_Stick_On_Drag();
  // Runs on after the pulls so that a NaN or infinity born of a zero length or a full overlap has
  // time to reach a ball's position, where the check below catches it.
  level->Run(3.0f);
  for (auto* ball : level->Balls()) {
    engine::Vec3 p = ball->node()->position();
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Records, OddLevel,
    ::testing::Values(
        OddCase{"PinWithCoincidentPoints", [](json& r) { r["Sticks"].push_back(Line(9, {Pt(3, 5), Pt(3, 5)})); }},
        OddCase{"BallInsideAWall", [](json& r) { r["Balls"].push_back(Ball(-8, 2)); }},
        OddCase{"BombOnASpike",
                [](json& r) {
                  // The outer braces make an array of one object. It replaces the list, and the
                  // bomb gets the same point (4, -2), so the two pieces overlap from the start.
                  r["Spikes"] = {{{"Position", Pt(4, -2)}, {"Bounds", Pt(1, 0.5f, 1)}}};
                  r["Bombs"] = {{{"Position", Pt(4, -2)}, {"Radius", 1}}};
                }},
        OddCase{"BallsOnTopOfEachOther", [](json& r) { r["Balls"].push_back(r["Balls"][0]); }},
        OddCase{"BombInsideTheBasket", [](json& r) { r["Bombs"] = {{{"Position", Pt(0, -8.5f)}, {"Radius", 1}}}; }}),
    [](const auto& info) { return std::string(info.param.name); });

// Both points are (3, 5), so the pin has no length and no direction for a handle to face. The pin
// itself must still be made, which is why it is asserted first.
TEST_F(BadInput, PinWithCoincidentPointsHasNoHandle) {
  json record = FixtureJson("frame");
  // json::array is spelled out because some compilers take braces round a single json value as
  // that value and not as an array of one.
  record["Sticks"] = json::array({Line(9, {Pt(3, 5), Pt(3, 5)})});
  auto level = Open(record);
  auto* pin = level->Pin(9);
  ASSERT_NE(pin, nullptr);
  EXPECT_EQ(pin->node()->GetComponentInChildren<game::PinHandleController>(), nullptr);
}

TEST_F(BadInput, PointerOnAPinDestroyedWhileHeldIsIgnored) {
  auto level = Open(FixtureJson("column"));
  auto* pin = level->Pin(2);
  ASSERT_NE(pin, nullptr);
  // Taken while the pin still exists; the move and release below reuse the stored point.
  engine::Vec3 at = level->PressPoint(*pin);
  level->Press(at);
  level->Run(0.02f);
  level->world().Destroy(pin->node());
  // Lets the removal take effect, so that the move and the release meet a press whose pin is
  // already gone.
  level->Run(0.02f);
  level->MoveTo(at + engine::Vec3{1, 0, 0});
  level->Run(0.1f);
  level->Release(at + engine::Vec3{1, 0, 0});
  level->Run(0.1f);
  EXPECT_EQ(level->Pin(2), nullptr);
  // The orphaned drag must not pass to a neighbour either.
  for (int id : {1, 3}) EXPECT_FALSE(level->Pin(id)->_isStickMove);
}

TEST_F(BadInput, HandlePressWhosePinWentAwayIsIgnored) {
  auto level = Open(FixtureJson("column"));
  auto* pin = level->Pin(2);
  auto* handle = pin->node()->GetComponentInChildren<game::PinHandleController>();
  ASSERT_NE(handle, nullptr);
  engine::Vec3 at = handle->node()->position();
  level->Press(at);
  level->Run(0.02f);
  // Proves that the press took hold of the pin. Without this the test could pass with nothing held
  // at all.
  ASSERT_TRUE(handle->_clickedStick.alive());
  // The pin goes; its handle stays pressed.
  handle->node()->SetParent(nullptr, true);
  // The handle is a child of the pin and would go with it, had it not been unparented first. This
  // way the release reaches a live handle whose pin is gone.
  level->world().Destroy(pin->node());
  level->Run(0.02f);
  level->Release(at);
  level->Run(0.1f);
  EXPECT_EQ(level->Pin(2), nullptr);
}

TEST_F(BadInput, PressWhereAPulledPinWasReachesNothing) {
  auto level = Open(FixtureJson("column"));
  auto* pin = level->Pin(2);
  engine::Vec3 at = level->PressPoint(*pin);
  level->Tap(*pin);
  // Long enough for the pulled pin to leave and be destroyed, which the next line asserts before
  // the old spot is pressed.
  level->Run(1.2f);
  ASSERT_EQ(level->Pin(2), nullptr);
  level->Press(at);
  level->MoveTo(at + engine::Vec3{0.5f, 0, 0});
  level->Run(0.1f);
  level->Release(at);
  level->Run(0.1f);
  EXPECT_FALSE(level->Pin(1)->_isStickMove);
}

// The parameter says whether the ball is destroyed while its rest check is pending. The two runs
// are otherwise alike, so the kept ball shows that the level would have been lost.
class DestroyedBall : public BadInput, public ::testing::WithParamInterface<bool> {};

TEST_P(DestroyedBall, RestChecksEndWithTheBall) {
  const bool destroy = GetParam();
  json record = FixtureJson("column");
  record["Balls"] = json::array({record["Balls"][1]});  // one ball, resting on pin 2
  // Value 1 allows one move. The tap on pin 1 spends it while the ball still lies on pin 2, so the
  // level cannot be won any more.
  record["ChallengeOption"] = {{"ChallengeType", 0}, {"Value", 1}};
  auto level = Open(record, LevelOptions::Challenge(0));
  auto balls = level->Balls();
  ASSERT_EQ(balls.size(), 1u);
  // A Ref can still be asked alive() after the ball is destroyed, which the raw pointer in balls
  // cannot.
  engine::Ref<game::GemController> ball(balls[0]);

  auto* pin = level->Pin(1);
  level->Tap(*pin);
  ASSERT_TRUE(pin->_isStickMove);
  // The tap must have started the ball's repeated check before the ball goes; otherwise no check
  // would be pending and the destroyed case would prove nothing.
  ASSERT_TRUE(ball->IsInvoking("Is_Moving_Or_Not"));
  if (destroy) level->world().Destroy(ball->node());
  level->Run(4.0f);
  EXPECT_EQ(ball.alive(), !destroy);
  // Only the resting ball's checks can lose the level.
  if (destroy) {
    EXPECT_TRUE(level->outcomes().empty());
    // No failure may be waiting either, or the level could still be lost just after the run ends.
    EXPECT_FALSE(level->gm().IsInvoking("Is_LevelFailed"));
  } else {
    ASSERT_FALSE(level->outcomes().empty());
    EXPECT_EQ(level->firstOutcome()->call, "Is_LevelFailed");
  }
}

INSTANTIATE_TEST_SUITE_P(Balls, DestroyedBall, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Destroyed" : "Kept"; });

}  // namespace
