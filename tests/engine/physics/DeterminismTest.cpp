// Same scene and same calls in a fresh world give bit-identical results.
#include <gtest/gtest.h>

#include <cstring>

#include "PhysicsTestSupport.h"

namespace physics_test {
namespace {

// A small level: walls, a basket, pins, balls and a bomb, with every kind of
// run-time change the game makes. Returns the raw state after each step.
std::vector<float> playLevel() {
  // The world is local, so each call starts from nothing. Bodies go in by a fixed sequence, since
  // the trace stores their indices and a changed order would change it.
  PhysicsWorld world;
  world.addBody(wallDef({0, -6, 0}, {8, 0.2f, 0.5f}));  // catcher
  world.addBody(wallDef({-4, 2, 0}, {0.2f, 4, 0.5f}));
  world.addBody(wallDef({4, 2, 0}, {0.2f, 4, 0.5f}));
  const BodyId basket = world.addBody(basketDef({0, -3, 0}, 1.5f, 0.8f));
  const BodyId ring = world.addBody({.shape = ShapeDef::box({1.5f, 0.2f, 0.5f}), .position = {0, -1.8f, 0}, .isTrigger = true});
  const BodyId pinA = world.addBody({.motion = MotionType::Kinematic,
                                     .shape = ShapeDef::box({2, 0.1f, 0.5f}),
                                     .position = {-1.5f, 1, 0},
                                     .rotation = {0, 0, 0.13f, 0.99f}});
  const BodyId pinB = world.addBody({.motion = MotionType::Kinematic, .shape = ShapeDef::box({2, 0.1f, 0.5f}), .position = {1.5f, 0, 0}});
  std::vector<BodyId> balls;
  // Balls run from x = -3 to 2.85 in rising groups of seven. Neighbours in a group start about
  // 0.34 apart with diameters of 0.4, so they overlap and the solver has contacts to resolve from
  // the start.
  for (int i = 0; i < 40; ++i)
    balls.push_back(world.addBody(ballDef({-3.0f + 0.15f * static_cast<float>(i), 3.0f + 0.3f * static_cast<float>(i % 7), 0}, 0.2f)));
  const BodyId bomb = world.addBody(ballDef({2, 4, 0}, 0.3f));

  std::vector<float> trace;
  for (int step = 0; step < 240; ++step) {
    // Slides from x = -1.6 at step 60 to -4.5 at step 89, one target per step.
    if (step >= 60 && step < 90) world.moveKinematic(pinA, {.position = {-1.5f - 0.1f * static_cast<float>(step - 59), 1, 0}});
    if (step == 100) world.makeDynamic(pinB, {.mass = 1, .useGravity = false});
    if (step >= 100 && step < 110) world.applyForce(pinB, {60, 0, 0});
    // The blast reads the bomb's position, so the bomb is removed only after the loop. Overlap
    // results can include walls and triggers, hence the motion check.
    if (step == 120) {
      for (BodyId b : world.overlapSphere(world.getTransform(bomb).position, 1.5f))
        if (world.motionType(b) == MotionType::Dynamic) world.applyImpulse(b, {0, 3, 0});
      world.removeBody(bomb);
    }
    if (step == 150) world.setScale(basket, {1.1f, 1.1f, 1.1f});
    if (step == 160) world.makeDynamic(basket, {.mass = 5});
    // Uses the basket's pose from the previous step. The 1.2 offset matches the starting gap, -1.8
    // against -3.
    if (step > 160) world.setTransform(ring, {.position = {world.getTransform(basket).position.x, world.getTransform(basket).position.y + 1.2f, 0}});
    world.step(kFixedStep);
    for (const PhysicsEvent& e : world.events()) {
      trace.push_back(static_cast<float>(e.type));
      trace.push_back(static_cast<float>(e.a.index));
      trace.push_back(static_cast<float>(e.b.index));
    }
    for (BodyId b : balls) {
      const PTransform t = world.getTransform(b);
      const PVec3 v = world.getLinearVelocity(b);
      // Seven floats per ball. Rotation x and y are left out because kPlanar freezes those axes.
      trace.insert(trace.end(), {t.position.x, t.position.y, t.position.z, t.rotation.z, t.rotation.w, v.x, v.y});
    }
  }
  return trace;
}

TEST(Determinism, FreshWorldsReplayBitForBit) {
  const std::vector<float> first = playLevel();
  const std::vector<float> second = playLevel();
  // Sizes must match first, or memcmp could read past the shorter trace. A different event count
  // alone would change the size.
  ASSERT_EQ(first.size(), second.size());
  EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(float)), 0);
}

TEST(Determinism, TheSceneActuallyMoves) {
  // Guards the replay test against a scene where nothing happens.
  const std::vector<float> trace = playLevel();
  ASSERT_GT(trace.size(), 14u);
  EXPECT_NE(trace[1], trace[trace.size() - 6]);
}

}  // namespace
}  // namespace physics_test
