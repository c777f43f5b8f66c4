// Contact and trigger events: edges, repeats, pairs and removal.
#include <gtest/gtest.h>

#include "PhysicsTestSupport.h"

namespace physics_test {
namespace {

// The ball falls from y = 1 onto a floor whose top is at 0.1. Its first contact step is not fixed
// in advance, so the expected number of stays is derived from it: an enter at step 20 would mean
// 180 stays in 200 steps.
TEST(ContactEvents, EnterOnceThenStayEveryStepThenExit) {
  PhysicsWorld world;
  const BodyId floor = world.addBody(wallDef({0, 0, 0}, {3, 0.1f, 0.5f}));
  const BodyId ball = world.addBody(ballDef({0, 1, 0}));
  EventLog log;
  log.stepAndRecord(world, 200);
  const int enterStep = log.firstStep(EventType::ContactEnter, floor, ball);
  // Steps are numbered from 1 and a missing event gives -1, so this also rejects a ball that never
  // landed.
  ASSERT_GT(enterStep, 0);
  EXPECT_EQ(log.count(EventType::ContactEnter, floor, ball), 1);
  EXPECT_EQ(log.count(EventType::ContactExit, floor, ball), 0);
  // Stay every later step, asleep or not.
  EXPECT_EQ(log.count(EventType::ContactStay, floor, ball), 200 - enterStep);

  // By now the ball may be asleep, so setting a velocity has to get it moving for the exit to
  // appear.
  world.setLinearVelocity(ball, {0, 8, 0});
  log.stepAndRecord(world, 5);
  EXPECT_EQ(log.count(EventType::ContactExit, floor, ball), 1);
}

TEST(ContactEvents, PairNamesLowerIndexFirstWithNormalTowardsIt) {
  PhysicsWorld world;
  const BodyId floor = world.addBody(wallDef({0, 0, 0}, {3, 0.1f, 0.5f}));
  const BodyId ball = world.addBody(ballDef({0, 0.5f, 0}));
  // Long enough to drop the 0.15 gap and settle. The list then describes just the latest step, so
  // its first entry is a stay and not the original enter.
  run(world, 30);
  ASSERT_FALSE(world.events().empty());
  const PhysicsEvent& e = world.events().front();
  EXPECT_EQ(e.type, EventType::ContactStay);
  EXPECT_EQ(e.a, floor);
  EXPECT_EQ(e.b, ball);
  EXPECT_NEAR(e.normal.y, -1.0f, 1e-4f);  // from the ball towards the floor
  EXPECT_NEAR(e.point.y, 0.1f, 0.01f);
}

TEST(ContactEvents, CompoundReportsOnePairForAllItsChildren) {
  PhysicsWorld world;
  const BodyId basket = world.addBody(basketDef({0, 0, 0}, 1.0f, 1.0f));
  // Pressed into the corner: touches the floor and the left wall.
  const BodyId ball = world.addBody(ballDef({-0.75f, 0.35f, 0}));
  // The ball starts exactly touching both parts: its left edge is at -1.0, the wall's inner face,
  // and its bottom at 0.1, the floor's top. The push to the left keeps the wall contact alive.
  world.setLinearVelocity(ball, {-2, 0, 0});
  EventLog log;
  log.stepAndRecord(world, 3);
  EXPECT_EQ(log.count(EventType::ContactEnter, basket, ball), 1);
  // Counts stays for any pair, not just basket and ball, so a second report from another child
  // shape would show up. One stay in step 2 also means the enter came in step 1.
  for (int step = 2; step <= 3; ++step) {
    int stays = 0;
    for (std::size_t i = 0; i < log.all.size(); ++i)
      if (log.stepOf[i] == step && log.all[i].type == EventType::ContactStay) ++stays;
    EXPECT_EQ(stays, 1) << "step " << step;
  }
}

TEST(TriggerEvents, BallPassingThroughEntersOnceAndExitsOnce) {
  // The ball falls through the sensor and comes to rest just below it, within
  // Bullet's contact breaking distance: old sensor points must not keep it "in".
  PhysicsWorld world;
  const float r = 0.25f;
  world.addBody(wallDef({0, 0, 0}, {3, 0.1f, 0.5f}));
  // The resting ball's top is at 0.1 + 0.5 = 0.6 and the sensor begins at 0.61, which leaves a gap
  // of 0.01.
  const float sensorBottom = 0.1f + 2 * r + 0.01f;
  const BodyId ring = world.addBody({.shape = ShapeDef::box({1, 0.3f, 0.5f}),
                                     .position = {0, sensorBottom + 0.3f, 0},
                                     .isTrigger = true});
  const BodyId ball = world.addBody(ballDef({0, 3, 0}, r));
  EventLog log;
  log.stepAndRecord(world, 372);
  EXPECT_EQ(log.count(EventType::TriggerEnter, ring, ball), 1);
  EXPECT_EQ(log.count(EventType::TriggerExit, ring, ball), 1);
  // A missing exit would give -1 and pass this line, so the exit count above is needed as well.
  // The limit shows that the exit comes during the fall and not long after the ball has settled.
  EXPECT_LT(log.firstStep(EventType::TriggerExit, ring, ball), 60);
  EXPECT_EQ(log.count(EventType::ContactEnter, ring, ball), 0) << "a trigger never makes contacts";
  EXPECT_LT(world.getTransform(ball).position.y, sensorBottom) << "the trigger must not hold the ball";
  for (const PhysicsEvent& e : log.all) {
    if (e.type == EventType::TriggerEnter) {
      EXPECT_EQ(e.a, ring) << "the trigger is named first";
    }
  }
}

TEST(TriggerEvents, TriggerSeesABallThatIsAsleep) {
  PhysicsWorld world;
  world.addBody(wallDef({0, 0, 0}, {3, 0.1f, 0.5f}));
  const BodyId ball = world.addBody(ballDef({0, 0.35f, 0}));
  run(world, 200);
  ASSERT_FALSE(world.isAwake(ball));
  // A static trigger moved onto the sleeping ball (as the ring follows the basket).
  const BodyId ring = world.addBody({.shape = ShapeDef::box({0.5f, 0.5f, 0.5f}), .position = {5, 0, 0}, .isTrigger = true});
  EventLog log;
  // Two steps with the trigger far away at x = 5 come first, so the single enter counted below
  // must come from the move.
  log.stepAndRecord(world, 2);
  world.setTransform(ring, {.position = {0, 0.5f, 0}});
  log.stepAndRecord(world, 3);
  // Three steps follow the move, yet the overlap is entered once, even though the sleeping ball
  // itself does not move.
  EXPECT_EQ(log.count(EventType::TriggerEnter, ring, ball), 1);
  EXPECT_FALSE(world.isAwake(ball)) << "a trigger wakes nobody";
}

struct StaticPairCase {
  const char* name;
  MotionType triggerMotion;
  int expectedEnters;
};
// GoogleTest finds this overload by argument type and prints the case name in place of the raw
// bytes.
void PrintTo(const StaticPairCase& c, std::ostream* os) { *os << c.name; }

class TriggerOverWall : public ::testing::TestWithParam<StaticPairCase> {};

// The trigger spans x from 0 to 1 inside a wall spanning -1 to 1, so the shapes overlap from the
// first step. Only the trigger's motion type differs between the cases, and a kinematic one counts
// as able to move even while it stands still.
TEST_P(TriggerOverWall, ReportsOnlyWhenOneSideCanMove) {
  PhysicsWorld world;
  const BodyId wall = world.addBody(wallDef({0, 0, 0}, {1, 1, 0.5f}));
  const BodyId trigger = world.addBody({.motion = GetParam().triggerMotion,
                                        .shape = ShapeDef::box({0.5f, 0.5f, 0.5f}),
                                        .position = {0.5f, 0, 0},
                                        .isTrigger = true});
  EventLog log;
  log.stepAndRecord(world, 5);
  EXPECT_EQ(log.count(EventType::TriggerEnter, trigger, wall), GetParam().expectedEnters);
}

INSTANTIATE_TEST_SUITE_P(Motions, TriggerOverWall,
                         ::testing::Values(StaticPairCase{"StaticTrigger", MotionType::Static, 0},
                                           StaticPairCase{"KinematicTrigger", MotionType::Kinematic, 1}),
                         kCaseName);

TEST(Events, TwoStaticSolidsNeverReport) {
  PhysicsWorld world;
  world.addBody(wallDef({0, 0, 0}, {1, 1, 0.5f}));
  world.addBody(wallDef({0.5f, 0, 0}, {1, 1, 0.5f}));
  EventLog log;
  log.stepAndRecord(world, 5);
  EXPECT_TRUE(log.all.empty());
}

TEST(Events, RemovingBodiesWhileReadingEventsIsSafeAndSilent) {
  PhysicsWorld world;
  const BodyId floor = world.addBody(wallDef({0, 0, 0}, {3, 0.1f, 0.5f}));
  std::vector<BodyId> balls;
  // A resting ball has its centre at 0.35. At 0.34 each one is 0.01 into the floor, so all four
  // touch in the first step.
  for (int i = 0; i < 4; ++i) balls.push_back(world.addBody(ballDef({-1.5f + static_cast<float>(i), 0.34f, 0})));
  world.step(kFixedStep);
  ASSERT_EQ(world.events().size(), 4u);
  // The caller removes as it reads; removing an id twice is harmless.
  for (const PhysicsEvent& e : world.events()) {
    ASSERT_EQ(e.a, floor);
    world.removeBody(e.b);
    world.removeBody(e.b);
  }
  // Just the floor is left, so the second removal of each id did not take out another body.
  EXPECT_EQ(world.bodyCount(), 1u);
  EventLog log;
  log.stepAndRecord(world, 3);
  EXPECT_TRUE(log.all.empty()) << "removed bodies end their pairs without exits";
  for (BodyId b : balls) EXPECT_FALSE(world.isValid(b));
}

}  // namespace
}  // namespace physics_test
