// Changing a body's role, mass and size while the world runs.
#include <gtest/gtest.h>

#include <algorithm>

#include "PhysicsTestSupport.h"

namespace physics_test {
namespace {

// One starting role and mass for the force test; the pin is converted to a dynamic body from that
// role.
struct ForceCase {
  const char* name;
  MotionType from;
  float mass;
};
// GoogleTest finds PrintTo by argument lookup and prints the case name in messages instead of the
// raw bytes.
void PrintTo(const ForceCase& c, std::ostream* os) { *os << c.name; }

class OneStepForce : public ::testing::TestWithParam<ForceCase> {};

TEST_P(OneStepForce, GivesVelocityExactlyForceOverMassTimesStep) {
  const ForceCase c = GetParam();
  PhysicsWorld world;
  const BodyId pin = world.addBody({.motion = c.from, .shape = ShapeDef::box({1, 0.1f, 0.5f}), .position = {0, 5, 0}});
  // Gravity is off, so that the force is the only thing that changes the velocity.
  world.makeDynamic(pin, {.mass = c.mass, .useGravity = false});
  ASSERT_EQ(world.motionType(pin), MotionType::Dynamic);
  EXPECT_EQ(world.mass(pin), c.mass);
  EXPECT_FALSE(world.useGravity(pin));

  const PVec3 force{30, 0, 0};
  world.applyForce(pin, force);
  world.step(kFixedStep);
  const float expected = force.x / c.mass * kFixedStep;
  // Compared exactly and not within a tolerance: mass 2 gives 15 * kFixedStep, and a difference in
  // the last bit already fails.
  EXPECT_EQ(world.getLinearVelocity(pin).x, expected);
  EXPECT_EQ(world.getLinearVelocity(pin).y, 0.0f) << "gravity must stay off";

  // The force lasted one step only.
  run(world, 5);
  // The force must be cleared after its step; if it stayed, the velocity would grow with each of
  // the five further steps. An equal value also shows that nothing slows the body.
  EXPECT_EQ(world.getLinearVelocity(pin).x, expected);
  EXPECT_EQ(world.getTransform(pin).position.y, 5.0f);
}

INSTANTIATE_TEST_SUITE_P(FromStaticAndKinematic, OneStepForce,
                         ::testing::Values(ForceCase{"StaticMass1", MotionType::Static, 1},
                                           ForceCase{"StaticMass2", MotionType::Static, 2},
                                           ForceCase{"KinematicMass1", MotionType::Kinematic, 1},
                                           ForceCase{"KinematicMass4", MotionType::Kinematic, 4}),
                         kCaseName);

TEST(Conversion, ConvertedPinWithGravityFallsAndWakesWhatRestsOnIt) {
  PhysicsWorld world;
  world.addBody(wallDef({0, -5, 0}, {6, 0.1f, 0.5f}));  // catcher
  const BodyId pin = world.addBody({.shape = ShapeDef::box({1, 0.1f, 0.5f})});
  // The ball starts exactly at rest height: half the pin's thickness, 0.1, and the radius, 0.25,
  // make 0.35.
  const BodyId ball = world.addBody(ballDef({0, 0.35f, 0}));
  run(world, 200);
  // The ball has to be asleep here, otherwise the check after the conversion would prove nothing
  // about waking.
  ASSERT_FALSE(world.isAwake(ball));
  world.makeDynamic(pin, {.mass = 1, .useGravity = true});
  // Checked before any step, so makeDynamic itself has to wake the ball; a sleeping ball would
  // hang in the air while the pin falls away.
  EXPECT_TRUE(world.isAwake(ball));
  run(world, 40);
  // The catcher's top is at -4.9, so the pin comes to rest near -4.8, just under this limit.
  EXPECT_LT(world.getTransform(pin).position.y, -4.0f);
  EXPECT_LT(world.getTransform(ball).position.y, -4.0f);
}

TEST(Conversion, SetMassKeepsVelocityAndChangesResponse) {
  PhysicsWorld world({.gravity = {0, 0, 0}});
  BodyDef def = ballDef({0, 0, 0});
  def.linearVelocity = {2, 0, 0};
  const BodyId ball = world.addBody(def);
  world.step(kFixedStep);
  world.setMass(ball, 5);
  // The velocity is kept, not the momentum, so a heavier ball goes on at the same speed.
  EXPECT_EQ(world.getLinearVelocity(ball).x, 2.0f);
  world.applyForce(ball, {0, 10, 0});
  world.step(kFixedStep);
  EXPECT_FLOAT_EQ(world.getLinearVelocity(ball).y, 10.0f / 5.0f * kFixedStep);
  EXPECT_EQ(world.getLinearVelocity(ball).x, 2.0f);
}

TEST(Conversion, GravityCanBeSwitchedPerBody) {
  PhysicsWorld world;
  const BodyId floating = world.addBody({.motion = MotionType::Dynamic,
                                         .shape = ShapeDef::sphere(0.25f),
                                         .position = {0, 10, 0},
                                         .useGravity = false});
  run(world, 10);
  // An exact comparison, since without gravity nothing may move the ball at all.
  EXPECT_EQ(world.getTransform(floating).position.y, 10.0f);
  world.setUseGravity(floating, true);
  run(world, 20);
  EXPECT_LT(world.getTransform(floating).position.y, 9.0f);
}

class TriggerToggle : public ::testing::TestWithParam<MotionCase> {};

// Turns the pin under a resting ball into a trigger and back, and follows the events that the
// change causes.
TEST_P(TriggerToggle, RestingBallFallsThroughAPinThatBecomesATrigger) {
  PhysicsWorld world;
  const BodyId pin = world.addBody({.motion = GetParam().motion, .shape = ShapeDef::box({1, 0.1f, 0.5f})});
  const BodyId ball = world.addBody(ballDef({0, 0.35f, 0}));
  EventLog log;
  // Recording starts before the ball settles, so the counts below cover the whole run and would
  // also reveal a contact that flickers.
  log.stepAndRecord(world, 200);
  ASSERT_NEAR(world.getTransform(ball).position.y, 0.35f, 0.01f);

  // The ball lies still by now, so the change has to set it moving as well as stop the pin from
  // holding it.
  world.setTrigger(pin, true);
  EXPECT_TRUE(world.isTrigger(pin));
  log.stepAndRecord(world, 40);
  EXPECT_LT(world.getTransform(ball).position.y, -1.0f);
  // The solid contact ends once, the overlap with the trigger begins once, and it ends when the
  // ball has dropped clear.
  EXPECT_EQ(log.count(EventType::ContactExit, pin, ball), 1);
  EXPECT_EQ(log.count(EventType::TriggerEnter, pin, ball), 1);
  EXPECT_EQ(log.count(EventType::TriggerExit, pin, ball), 1);

  // And back: solid again, it holds the next ball.
  world.setTrigger(pin, false);
  const BodyId next = world.addBody(ballDef({0, 2, 0}));
  run(world, 100);
  // The second ball falls from y = 2 and must stop at 0.1 + 0.25 = 0.35, as the first one did.
  EXPECT_NEAR(world.getTransform(next).position.y, 0.35f, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Motions, TriggerToggle, ::testing::Values(kStatic, kKinematic), kCaseName);

// One change to a floor with a half thickness of 0.1. The expected top is shiftY + 0.1 * scale.y,
// so Lowered gives -0.08 + 0.1 = 0.02. Keep top in step when a case is changed or added.
struct FloorChange {
  const char* name;
  PVec3 scale;
  float shiftY;  // the floor is moved this far too
  float top;     // where its top ends up
};
void PrintTo(const FloorChange& c, std::ostream* os) { *os << c.name; }

class ChangedFloor : public ::testing::TestWithParam<FloorChange> {};

TEST_P(ChangedFloor, TheSleepingBallSettlesOnItsNewTop) {
  // Points from the old placement must not hold the ball up, or push it.
  const FloorChange c = GetParam();
  PhysicsWorld world;
  const BodyId floor = world.addBody(wallDef({0, 0, 0}, {2, 0.1f, 0.5f}));
  const BodyId ball = world.addBody(ballDef({0, 0.35f, 0}));
  run(world, 200);
  ASSERT_FALSE(world.isAwake(ball));
  world.setScale(floor, c.scale);
  // Skipped when there is no shift, so in the cases that only scale, setScale alone has to wake
  // the ball.
  if (c.shiftY != 0) world.setTransform(floor, {.position = {0, c.shiftY, 0}});
  EXPECT_EQ(world.scale(floor), c.scale);
  EXPECT_NEAR(world.aabb(floor).max.y, c.top, 1e-6f);
  EXPECT_TRUE(world.isAwake(ball));
  float highest = 0;
  for (int i = 0; i < 100; ++i) {
    world.step(kFixedStep);
    // The peak is tracked over every step, because a ball thrown upwards could be back in place by
    // the time of the final check.
    highest = std::max(highest, world.getTransform(ball).position.y);
  }
  EXPECT_NEAR(world.getTransform(ball).position.y, c.top + 0.25f, 0.01f);
  // The ball may reach the higher of its old and new rest heights plus 0.05: for Raised that is
  // 0.45 + 0.05 = 0.5, for Lowered 0.35 + 0.05 = 0.4.
  EXPECT_LT(highest, std::max(0.35f, c.top + 0.25f) + 0.05f) << "launched";
}

INSTANTIATE_TEST_SUITE_P(Floors, ChangedFloor,
                         ::testing::Values(FloorChange{"Thicker", {1, 2, 1}, 0, 0.2f},
                                           FloorChange{"Thinner", {1, 0.5f, 1}, 0, 0.05f},
                                           FloorChange{"Lowered", {1, 1, 1}, -0.08f, 0.02f},
                                           FloorChange{"Raised", {1, 1, 1}, 0.1f, 0.2f}),
                         kCaseName);

TEST(Scale, NarrowingAFloorDropsTheBallOffIt) {
  PhysicsWorld world;
  const BodyId floor = world.addBody(wallDef({0, 0, 0}, {2, 0.1f, 0.5f}));
  const BodyId ball = world.addBody(ballDef({1.5f, 0.35f, 0}));
  run(world, 200);
  world.setScale(floor, {0.5f, 1, 1});  // now ends at x = 1
  run(world, 40);
  // The ball's centre at x = 1.5 is now half a unit past the edge, more than its radius of 0.25,
  // so nothing is left under it.
  EXPECT_LT(world.getTransform(ball).position.y, -1.0f);
}

TEST(Scale, ScalingABallChangesWhereItRests) {
  PhysicsWorld world;
  world.addBody(wallDef({0, 0, 0}, {2, 0.1f, 0.5f}));
  const BodyId ball = world.addBody(ballDef({0, 0.35f, 0}));
  run(world, 50);
  // The radius grows from 0.25 to 0.5 about the centre, so the ball suddenly reaches into the
  // floor and has to be pushed out to 0.1 + 0.5 = 0.6.
  world.setScale(ball, {2, 2, 2});
  run(world, 100);
  EXPECT_NEAR(world.getTransform(ball).position.y, 0.6f, 0.01f);
}

TEST(Scale, ScalingACompoundMovesAndSizesEveryChild) {
  PhysicsWorld world;
  const BodyId basket = world.addBody(basketDef({0, 0, 0}, 1.0f, 1.0f));
  world.setScale(basket, {2, 2, 2});
  const Aabb box = world.aabb(basket);
  // These bounds are twice the unscaled ones of 1.2 to each side and 2 upwards. Scaling the child
  // boxes without their offsets, or the offsets alone, would miss them.
  EXPECT_NEAR(box.min.x, -2.4f, 1e-5f);
  EXPECT_NEAR(box.max.x, 2.4f, 1e-5f);
  EXPECT_NEAR(box.max.y, 4.0f, 1e-5f);
  // A ball dropped in rests on the thicker floor.
  const BodyId ball = world.addBody(ballDef({0, 3, 0}));
  run(world, 150);
  // The basket's floor top rises from 0.1 to 0.2, and the ball's radius of 0.25 puts its centre at
  // 0.45.
  EXPECT_NEAR(world.getTransform(ball).position.y, 0.45f, 0.01f);
}

}  // namespace
}  // namespace physics_test
