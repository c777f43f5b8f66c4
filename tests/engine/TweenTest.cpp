/*
 * Runs tweens on a node by ticking the world and checks values, completion callbacks and the
 * number of live tweens. The first tick after creation only starts a tween at its initial value,
 * and time counts from the next tick on, so most tests spend one tick before they measure.
 * Callbacks capture locals by reference, which works because the locals outlive the ticks that
 * call them.
 */
#include <gtest/gtest.h>

#include "engine/World.h"

using namespace engine;

namespace {

class TweenTest : public ::testing::Test {
 protected:
  World world;
  Node* node = world.CreateNode("n");
};

TEST_F(TweenTest, MoveReachesItsTargetAfterItsDurationAndCompletes) {
  node->SetPosition({0, 0, 0});
  int completed = 0;
  tween::Move(*node, {10, 0, 0}, 0.3f).SetEase(Ease::Linear).OnComplete([&] { ++completed; });
  world.Tick(0.1f);  // starts here, at 0
  EXPECT_FLOAT_EQ(node->position().x, 0);
  world.Tick(0.1f);
  // A third of the duration has passed since the starting tick, so x is 10 * 0.1 / 0.3.
  EXPECT_NEAR(node->position().x, 10.0f / 3, 1e-4);
  world.Tick(0.1f);
  world.Tick(0.1f);
  EXPECT_FLOAT_EQ(node->position().x, 10);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(world.tweenCount(), 0u);
}

TEST_F(TweenTest, EasingShapesProgress) {
  struct Case {
    Ease ease;
    float half;
  };
  // At half time InQuad gives 0.5 * 0.5 = 0.25, and OutQuad mirrors it as 1 - 0.25 = 0.75.
  for (Case c : {Case{Ease::Linear, 0.5f}, Case{Ease::OutQuad, 0.75f}, Case{Ease::InQuad, 0.25f},
                 Case{Ease::InOutQuad, 0.5f}})
    EXPECT_FLOAT_EQ(Evaluate(c.ease, 0.5f), c.half);
  EXPECT_EQ(kDefaultEase, Ease::OutQuad);
}

TEST_F(TweenTest, KillStopsWhereItStandsWithoutCompleting) {
  bool completed = false;
  Tween t = tween::Move(*node, {10, 0, 0}, 1.0f).SetEase(Ease::Linear).OnComplete([&] { completed = true; });
  world.Tick(0.1f);
  world.Tick(0.5f);
  t.Kill();
  world.Tick(1.0f);
  // Half of the one-second run had passed at the kill, and the later tick must not move the node
  // further.
  EXPECT_NEAR(node->position().x, 5, 1e-4);
  EXPECT_FALSE(completed);
  EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, KillWithCompleteJumpsToTheEnd) {
  bool completed = false;
  Tween t = tween::Scale(*node, {2, 2, 2}, 1.0f).OnComplete([&] { completed = true; });
  // Only the starting tick runs, so the final scale and the callback can come only from
  // Kill(true).
  world.Tick(0.1f);
  t.Kill(true);
  EXPECT_FLOAT_EQ(node->localScale().x, 2);
  EXPECT_TRUE(completed);
}

TEST_F(TweenTest, EndlessLoopRestartsFromTheStartAndCarriesLeftoverTime) {
  node->SetPosition({0, 0, 0});
  tween::Move(*node, {2, 0, 0}, 2.0f).SetEase(Ease::Linear).SetLoops(-1);
  world.Tick(0.02f);  // start
  world.Tick(1.5f);
  EXPECT_NEAR(node->position().x, 1.5f, 1e-4);
  world.Tick(1.0f);  // 2.5 s in: half a second into the second run
  EXPECT_NEAR(node->position().x, 0.5f, 1e-4);
  world.Tick(10.0f);
  // At 12.5 s the tween has passed its end several times and must still be alive.
  EXPECT_EQ(world.tweenCount(), 1u);
}

TEST_F(TweenTest, EndsQuietlyWithItsNode) {
  bool completed = false;
  tween::Move(*node, {1, 1, 1}, 0.5f).OnComplete([&] { completed = true; });
  world.Tick(0.02f);
  world.Destroy(node);
  world.Tick(0.02f);
  world.Tick(1.0f);
  EXPECT_FALSE(completed);
  EXPECT_EQ(world.tweenCount(), 0u);
}

TEST_F(TweenTest, CompletionMayStartTheNextTween) {
  node->SetPosition({0, 5, 0});
  // The callback adds a tween while the world is busy finishing this one, so the tween storage has
  // to tolerate growth during its own update.
  tween::Move(*node, {0, 4, 0}, 0.3f).SetEase(Ease::Linear).OnComplete([&] {
    tween::Move(*node, {0, 4.5f, 0}, 0.3f).SetEase(Ease::Linear);
  });
  world.RunFor(1.0f, 0.02f);
  EXPECT_NEAR(node->position().y, 4.5f, 1e-4);
}

TEST_F(TweenTest, RotateAddsAboutWorldAxes) {
  node->SetEulerAngles({0, 0, 10});
  tween::RotateWorldAdd(*node, {0, 0, 90}, 1.0f).SetEase(Ease::Linear);
  world.RunFor(1.2f, 0.02f);
  EXPECT_NEAR(node->eulerAngles().z, 100, 1e-3);
}

TEST_F(TweenTest, ValueAndToDriveAFloat) {
  float fill = 0.2f;
  tween::To(*node, [&] { return fill; }, [&](float v) { fill = v; }, 1.0f, 0.5f).SetEase(Ease::Linear);
  world.Tick(0.02f);
  world.Tick(0.25f);
  // Half of the 0.5 s is over: 0.2 + (1.0 - 0.2) / 2 = 0.6.
  EXPECT_NEAR(fill, 0.6f, 1e-5);
  world.RunFor(1.0f);
  EXPECT_FLOAT_EQ(fill, 1.0f);
}

}  // namespace
