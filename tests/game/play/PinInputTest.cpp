// Pulling pins with the pointer: drags towards the handle pull, drags away do
// nothing, taps pull; presses go to the pin under the pointer.
#include <gmock/gmock.h>

#include "PlayTestSupport.h"
#include "engine/Node.h"
#include "game/flow/GameManager.h"
#include "game/level/GridManager.h"
#include "game/play/StickController.h"

namespace {

using namespace play_test;
using engine::Node;
using engine::Vec3;
using nlohmann::json;

class PinInput : public ::testing::Test {
 protected:
  // A level with one pin from the origin to handleEnd.
  std::unique_ptr<PlayLevel> OnePin(Vec3 tip, Vec3 handleEnd) {
    json record = FixtureJson("frame");
    record["Sticks"] = json::array({Line(1, {Pt(tip.x, tip.y), Pt(handleEnd.x, handleEnd.y)})});
    assets.BasicJson(1, record);
    auto level = std::make_unique<PlayLevel>(assets);
    EXPECT_TRUE(level->Build());
    level->Run(0.6f);  // pins remember their resting place after half a second
    return level;
  }

  ServicesScope services;
  FixtureAssets assets;
};

struct StraightCase {
  const char* name;
  Vec3 tip, handleEnd;
  float along;  // pointer travel along the pin's axis towards the handle (negative: away), world units
  bool pulled;
};

class StraightDrag : public PinInput, public ::testing::WithParamInterface<StraightCase> {};

TEST_P(StraightDrag, PullsOnlyPastTheThresholdTowardsTheHandle) {
  const StraightCase& c = GetParam();
  auto level = OnePin(c.tip, c.handleEnd);
  auto* pin = level->Pin(1);
  ASSERT_NE(pin, nullptr);
  Vec3 towards = (c.handleEnd - c.tip) / engine::Distance(c.handleEnd, c.tip);
  Vec3 before = pin->node()->localPosition();

  // How far the pin has gone towards its handle, along its axis.
  auto progress = [&] {
    Vec3 moved = pin->node()->localPosition() - before;
    return moved.x * towards.x + moved.y * towards.y;
  };

  level->Drag(*pin, towards * c.along);
  EXPECT_EQ(pin->_isStickMove, c.pulled);
  Vec3 moved = pin->node()->localPosition() - before;
  if (c.pulled) {
    level->Run(0.1f);
    EXPECT_GT(progress(), 0.5f);  // sliding out
  } else if (c.along < 0) {
    EXPECT_EQ(moved, (Vec3{}));  // dragging away does not move it at all
  } else {
    EXPECT_GT(progress(), 0.0f);  // it follows the pointer a little
    EXPECT_EQ(moved.x * towards.y - moved.y * towards.x, 0.0f);  // along its axis only
  }
}

INSTANTIATE_TEST_SUITE_P(
    Pins, StraightDrag,
    ::testing::Values(StraightCase{"RightHandlePastThreshold", {-3, 0, 0}, {3, 0, 0}, 0.15f, true},
                      StraightCase{"RightHandleShort", {-3, 0, 0}, {3, 0, 0}, 0.12f, false},
                      StraightCase{"RightHandleAway", {-3, 0, 0}, {3, 0, 0}, -1.0f, false},
                      StraightCase{"LeftHandlePastThreshold", {3, 0, 0}, {-3, 0, 0}, 0.3f, true},
                      StraightCase{"LeftHandleAway", {3, 0, 0}, {-3, 0, 0}, -1.0f, false},
                      StraightCase{"UpHandlePastThreshold", {0, -3, 0}, {0, 3, 0}, 0.15f, true},
                      StraightCase{"UpHandleShort", {0, -3, 0}, {0, 3, 0}, 0.12f, false},
                      StraightCase{"UpHandleAway", {0, -3, 0}, {0, 3, 0}, -1.0f, false},
                      StraightCase{"DownHandlePastThreshold", {0, 3, 0}, {0, -3, 0}, 0.3f, true},
                      StraightCase{"DownHandleAway", {0, 3, 0}, {0, -3, 0}, -1.0f, false}),
    [](const auto& info) { return std::string(info.param.name); });

struct CrossCase {
  const char* name;
  Vec3 handleEnd;  // the tip is at the origin
  Vec3 pointer;    // pointer travel from the press point, world units
  bool pulled;
};

class CrossDrag : public PinInput, public ::testing::WithParamInterface<CrossCase> {};

TEST_P(CrossDrag, PullsWhenBothAxesMoveFarEnoughWithOneTowardsTheHandle) {
  const CrossCase& c = GetParam();
  auto level = OnePin({0, 0, 0}, c.handleEnd);
  auto* pin = level->Pin(1);
  ASSERT_NE(pin, nullptr);
  ASSERT_EQ(pin->MyDirection, game::GridManager::Direction::Cross);
  level->Drag(*pin, c.pointer);
  EXPECT_EQ(pin->_isStickMove, c.pulled);
}

INSTANTIATE_TEST_SUITE_P(
    Pins, CrossDrag,
    ::testing::Values(CrossCase{"RightUpByLeftAndUp", {3, 3, 0}, {-0.6f, 0.6f, 0}, true},
                      CrossCase{"RightUpByRightAndUp", {3, 3, 0}, {0.6f, 0.6f, 0}, true},
                      CrossCase{"RightUpByLeftAndDown", {3, 3, 0}, {-0.6f, -0.6f, 0}, false},
                      CrossCase{"RightUpTooShort", {3, 3, 0}, {0.4f, 0.4f, 0}, false},
                      CrossCase{"RightUpOneAxisOnly", {3, 3, 0}, {0, 1.5f, 0}, false},
                      CrossCase{"LeftDownByRightAndDown", {-3, -3, 0}, {0.6f, -0.6f, 0}, true},
                      CrossCase{"LeftDownByRightAndUp", {-3, -3, 0}, {0.6f, 0.6f, 0}, false},
                      CrossCase{"LeftUpByLeftAndDown", {-3, 3, 0}, {-0.6f, -0.6f, 0}, true},
                      CrossCase{"RightDownByRightAndUp", {3, -3, 0}, {0.6f, 0.6f, 0}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PinInput, PulledPinSlidesOutAsATriggerAndIsGoneASecondLater) {
  auto level = OnePin({-3, 0, 0}, {3, 0, 0});
  auto* pin = level->Pin(1);
  ASSERT_NE(pin, nullptr);
  engine::Ref<Node> node(pin->node());
  Vec3 start = node->position();
  level->Tap(*pin);
  ASSERT_TRUE(pin->_isStickMove);
  for (auto& box : pin->_myBoxColliders) EXPECT_TRUE(box->isTrigger);
  level->Run(0.2f);
  EXPECT_GT(node->position().x, start.x + 1);  // out towards its handle
  EXPECT_NEAR(node->position().y, start.y, 1e-4f);
  level->Run(0.7f);
  EXPECT_TRUE(node.alive());
  level->Run(0.2f);
  EXPECT_FALSE(node.alive());
}

TEST_F(PinInput, TapOnTheHandlePullsItsPin) {
  auto level = OnePin({-3, 0, 0}, {3, 0, 0});
  auto* pin = level->Pin(1);
  ASSERT_NE(pin, nullptr);
  auto* handle = pin->node()->GetComponentInChildren<game::PinHandleController>();
  ASSERT_NE(handle, nullptr);
  Vec3 at = handle->node()->position();
  // The handle is in front of the pin's end.
  EXPECT_EQ(level->PickAt(at), handle->node());
  level->Press(at);
  level->Release(at);
  level->Run(0.02f);
  EXPECT_TRUE(pin->_isStickMove);
}

TEST_F(PinInput, PressAwayFromEveryPinPullsNothing) {
  auto level = OnePin({-3, 0, 0}, {3, 0, 0});
  auto* pin = level->Pin(1);
  level->Press({0, 5, 0});
  level->Release({0, 5, 0});
  level->Run(0.1f);
  EXPECT_FALSE(pin->_isStickMove);
}

TEST_F(PinInput, PulledPinIsPushedOnlyOnce) {
  auto level = OnePin({-3, 0, 0}, {3, 0, 0});
  auto* pin = level->Pin(1);
  level->Tap(*pin);
  ASSERT_TRUE(pin->_isStickMove);
  level->Run(0.04f);
  auto stepX = [&] {
    float x = pin->node()->position().x;
    level->Run(0.02f);
    return pin->node()->position().x - x;
  };
  const float speed = stepX();
  ASSERT_GT(speed, 0.0f);
  // Another pull of the sliding pin (a second tap, a click after the drag) adds no push.
  pin->Move_Stick_On_Drag();
  level->Run(0.02f);
  EXPECT_NEAR(stepX(), speed, 1e-3f);
}

}  // namespace
