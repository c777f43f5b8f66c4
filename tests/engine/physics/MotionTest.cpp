// Falling, resting, staying in the plane, and bodies the caller moves.
#include <gtest/gtest.h>

#include <cmath>

#include "PhysicsTestSupport.h"

namespace physics_test {
namespace {

// With n = 25 the sum n(n+1)/2 is 325. Moving before updating the velocity would give 300 and the
// exact parabola 312.5, so the position check tells the integration schemes apart as well as
// catching extra or skipped steps. Gravity is the world's default, since the test sets none.
TEST(Motion, FreeFallAdvancesExactlyOneStepPerCall) {
  PhysicsWorld world;
  const BodyId ball = world.addBody(ballDef({0, 100, 0}));
  const int n = 25;
  run(world, n);
  // Semi-implicit Euler: v += g·dt, then y += v·dt, once per call.
  const float g = -40.0f;
  const float dt = kFixedStep;
  EXPECT_NEAR(world.getLinearVelocity(ball).y, g * dt * n, 1e-3f);
  EXPECT_NEAR(world.getTransform(ball).position.y, 100.0f + g * dt * dt * n * (n + 1) / 2.0f, 1e-3f);
}

struct LandingCase {
  const char* name;
  float radius;
  float downSpeed;  // units/s when released
};
void PrintTo(const LandingCase& c, std::ostream* os) { *os << c.name; }

class Landing : public ::testing::TestWithParam<LandingCase> {};

// The floor is 0.2 thick with its top at y = 0.1, so a fast ball could pass it between two steps.
// At rest the centre must be one radius above that top, for example 0.35 for a radius of 0.25.
TEST_P(Landing, ComesToRestOnTopOfAThinFloor) {
  const LandingCase c = GetParam();
  PhysicsWorld world;
  world.addBody(wallDef({0, 0, 0}, {4, 0.1f, 0.5f}));
  BodyDef def = ballDef({0, 2, 0}, c.radius);
  def.linearVelocity = {0, -c.downSpeed, 0};
  const BodyId ball = world.addBody(def);
  float lowest = 2;
  // The lowest point is followed step by step, because a ball that sank through and was pushed
  // back up would look right at the end.
  for (int i = 0; i < 300; ++i) {
    world.step(kFixedStep);
    lowest = std::min(lowest, world.getTransform(ball).position.y);
  }
  EXPECT_GT(lowest, 0.1f) << "the ball's centre went through the floor";
  EXPECT_NEAR(world.getTransform(ball).position.y, 0.1f + c.radius, 0.01f);
  EXPECT_FALSE(world.isAwake(ball)) << "a resting ball should fall asleep";
}

INSTANTIATE_TEST_SUITE_P(Speeds, Landing,
                         ::testing::Values(LandingCase{"Dropped", 0.25f, 0}, LandingCase{"At60", 0.25f, 60},
                                           LandingCase{"At120", 0.25f, 120}, LandingCase{"SmallAt60", 0.1f, 60},
                                           LandingCase{"LargeAt120", 0.5f, 120}),
                         kCaseName);

// Uses the radius and speed of the SmallAt60 case with the sweep switched off.
TEST(Motion, WithoutSweepingAFastBallTunnels) {
  // The control for Landing: the sweep is what holds fast balls.
  PhysicsWorld world;
  world.addBody(wallDef({0, 0, 0}, {4, 0.1f, 0.5f}));
  BodyDef def = ballDef({0, 2, 0}, 0.1f);
  def.linearVelocity = {0, -60, 0};
  def.continuous = false;
  const BodyId ball = world.addBody(def);
  run(world, 60);
  EXPECT_LT(world.getTransform(ball).position.y, -1.0f);
}

// The inner faces are at x = -1 and 1 and the rim is at y = 2. The lowest ball starts with its
// underside at 2.1, and the others are stacked 0.3 apart so that they arrive one after another.
TEST(Motion, BallsDroppedIntoTheBasketStayIn) {
  PhysicsWorld world;
  world.addBody(basketDef({0, 0, 0}, 1.0f, 1.0f));
  std::vector<BodyId> balls;
  for (int i = 0; i < 6; ++i) {
    // Released just above the rim, each thrown down and at the nearer wall.
    const float x = -0.5f + 0.2f * static_cast<float>(i);
    BodyDef def = ballDef({x, 2.3f + 0.3f * static_cast<float>(i), 0}, 0.2f);
    def.linearVelocity = {x < 0 ? -1.5f : 1.5f, -10, 0};
    balls.push_back(world.addBody(def));
  }
  run(world, 400);
  for (BodyId b : balls) {
    const PVec3 p = world.getTransform(b).position;
    EXPECT_GT(p.y, 0.1f) << "fell through the floor";
    EXPECT_LT(std::fabs(p.x), 1.0f) << "left the basket";
  }
}

TEST(Motion, FreezingZKeepsABallInThePlaneAfterAnOffCentreHit) {
  struct Case {
    Freeze freeze;
    bool expectPlanar;
  };
  for (const Case c : {Case{kPlanar, true}, Case{Freeze::None, false}}) {
    PhysicsWorld world;
    world.addBody(wallDef({0, 0, 0}, {4, 0.1f, 2}));
    BodyDef lower = ballDef({0, 0.35f, 0});
    lower.freeze = c.freeze;
    // The offset of 0.2 in z gives the hit a sideways push out of the plane. The floor reaches 2
    // units each way in z, so an unfrozen ball can drift without falling off.
    BodyDef upper = ballDef({0.05f, 2, 0.2f});  // lands off-centre, off the plane
    upper.freeze = Freeze::None;
    const BodyId hit = world.addBody(lower);
    world.addBody(upper);
    run(world, 100);
    const PVec3 p = world.getTransform(hit).position;
    if (c.expectPlanar) {
      EXPECT_EQ(p.z, 0.0f);  // bit-identical, not merely close
      EXPECT_EQ(world.getAngularVelocity(hit).x, 0.0f);
      EXPECT_EQ(world.getAngularVelocity(hit).y, 0.0f);
    } else {
      EXPECT_NE(p.z, 0.0f) << "the control should drift, or the test proves nothing";
    }
  }
}

class PinSlidesOut : public ::testing::TestWithParam<MotionCase> {};

// There is no floor, so the pin alone holds the balls up. A static pin is teleported and a
// kinematic one is moved with velocity; either way, balls that have gone to sleep must wake when
// their support leaves.
TEST_P(PinSlidesOut, RestingBallsFallOnceThePinHasGone) {
  PhysicsWorld world;
  const BodyId pin = world.addBody({.motion = GetParam().motion, .shape = ShapeDef::box({1.5f, 0.1f, 0.5f})});
  const BodyId left = world.addBody(ballDef({-0.5f, 0.35f, 0}));
  const BodyId right = world.addBody(ballDef({0.5f, 0.35f, 0}));
  run(world, 200);  // settled (and asleep where Bullet lets them sleep)
  ASSERT_NEAR(world.getTransform(left).position.y, 0.35f, 0.01f);

  // Drag it out along its axis, as the player does.
  for (int i = 1; i <= 30; ++i) {
    const PTransform pose{.position = {0.15f * static_cast<float>(i), 0, 0}};
    if (GetParam().motion == MotionType::Kinematic)
      world.moveKinematic(pin, pose);
    else
      world.setTransform(pin, pose);
    world.step(kFixedStep);
  }
  run(world, 30);
  EXPECT_LT(world.getTransform(left).position.y, -1.0f);
  EXPECT_LT(world.getTransform(right).position.y, -1.0f);
}

INSTANTIATE_TEST_SUITE_P(Motions, PinSlidesOut, ::testing::Values(kKinematic, kStatic), kCaseName);

// The pin's tip starts at x = -1 and meets the ball's left edge at -0.25 during the eighth move.
// The pin is level with the ball's centre and its underside at 0.25 clears the floor, so it pushes
// the ball without touching the ground.
TEST(Motion, KinematicPinPushesSleepingBallsAside) {
  PhysicsWorld world;
  world.addBody(wallDef({0, 0, 0}, {6, 0.1f, 0.5f}));
  const BodyId ball = world.addBody(ballDef({0, 0.35f, 0}));
  const BodyId pin = world.addBody({.motion = MotionType::Kinematic,
                                    .shape = ShapeDef::box({1, 0.1f, 0.5f}),
                                    .position = {-2, 0.35f, 0}});
  run(world, 200);
  ASSERT_FALSE(world.isAwake(ball));
  for (int i = 1; i <= 20; ++i) {
    world.moveKinematic(pin, {.position = {-2 + 0.1f * static_cast<float>(i), 0.35f, 0}});
    world.step(kFixedStep);
  }
  // The pin's tip reached x = 1; the ball was carried ahead of it.
  EXPECT_GT(world.getTransform(ball).position.x, 1.2f);
  EXPECT_NEAR(world.getLinearVelocity(pin).x, 0.1f / kFixedStep, 1e-2f);
}

// A pin that stays awake wakes the balls on it every step, for ever: so it
// does by default (a level in play settles as it always did), and sleeps once
// still kinematic bodies may sleep.
TEST(Motion, AStillKinematicPinAndTheBallsOnItSleepAndAGlideWakesThem) {
  PhysicsWorld world;
  const BodyId pin = world.addBody({.motion = MotionType::Kinematic, .shape = ShapeDef::box({1.5f, 0.1f, 0.5f})});
  const BodyId ball = world.addBody(ballDef({0, 0.35f, 0}));
  run(world, 150);
  EXPECT_TRUE(world.isAwake(pin));
  EXPECT_TRUE(world.isAwake(ball)) << "by default a pin keeps what lies on it awake";
  world.setKinematicSleep(true);
  // It glides into place, then stands still.
  for (int i = 1; i <= 10; ++i) {
    world.moveKinematic(pin, {.position = {0.01f * static_cast<float>(i), 0, 0}});
    world.step(kFixedStep);
  }
  EXPECT_TRUE(world.isAwake(pin)) << "a gliding pin is awake";
  world.step(kFixedStep);
  EXPECT_FALSE(world.isAwake(pin)) << "a step without a glide puts it to sleep";
  run(world, 150);  // 3 s: the ball stopped long enough ago
  EXPECT_FALSE(world.isAwake(ball));
  EXPECT_EQ(world.awakeCount(), 0u);

  world.moveKinematic(pin, {.position = {0.2f, 0, 0}});
  EXPECT_TRUE(world.isAwake(pin));
  world.step(kFixedStep);
  EXPECT_TRUE(world.isAwake(ball)) << "a glide wakes what lies on the pin";
  EXPECT_EQ(world.awakeCount(), 2u);
}

TEST(Motion, TeleportingAKinematicBodyGivesItNoVelocity) {
  PhysicsWorld world;
  const BodyId pin = world.addBody({.motion = MotionType::Kinematic, .shape = ShapeDef::box({1, 0.1f, 0.5f})});
  world.setTransform(pin, {.position = {5, 0, 0}});
  world.step(kFixedStep);
  // Read as motion, the jump would be a speed of 5 / kFixedStep, enough to fling whatever the pin
  // touched. The checks are exact because a teleport should leave no trace of velocity.
  EXPECT_EQ(world.getLinearVelocity(pin).x, 0.0f);
  EXPECT_EQ(world.getTransform(pin).position.x, 5.0f);
}

TEST(Motion, SleepingBallsFollowAChangeOfGravity) {
  PhysicsWorld world;
  world.addBody(wallDef({0, 0, 0}, {4, 0.1f, 0.5f}));
  const BodyId ball = world.addBody(ballDef({0, 0.35f, 0}));
  run(world, 200);
  ASSERT_FALSE(world.isAwake(ball));
  world.setGravity(world.gravity());  // the same again wakes nobody
  EXPECT_FALSE(world.isAwake(ball));
  // A sleeping ball is not integrated, so the new gravity has an effect only if the change wakes
  // it.
  world.setGravity({0, 40, 0});
  EXPECT_EQ(world.gravity().y, 40.0f);
  run(world, 20);
  EXPECT_GT(world.getTransform(ball).position.y, 2.0f);
}

}  // namespace
}  // namespace physics_test
