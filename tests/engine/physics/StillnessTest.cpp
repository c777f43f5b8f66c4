// The still watch: steps in a row in which no dynamic body moved and nothing
// changed the world. Balls on an awake pin jitter for ever without sleeping;
// the watch must call that still, and nothing that moves or is changed.
#include <gtest/gtest.h>

#include <functional>

#include "PhysicsTestSupport.h"
#include "engine/Node.h"
#include "engine/World.h"
#include "engine/physics/Physics.h"

namespace {

using namespace physics_test;

constexpr int kSettleSteps = 250;  // 5 s: balls dropped from just above land and settle

struct StillCase {
  const char* name;
  // Builds the scene; returns what to do before every step (may be empty).
  std::function<std::function<void()>(PhysicsWorld&)> build;
  bool still;  // still for the last kHoldAfterSteps steps, or for hardly any
};
void PrintTo(const StillCase& c, std::ostream* os) { *os << c.name; }

BodyId AwakePin(PhysicsWorld& w) {
  return w.addBody({.motion = MotionType::Kinematic, .shape = ShapeDef::box({2, 0.1f, 0.5f}), .position = {0, 0, 0}});
}

// Dynamic, weightless, turning in place at 3 rad/s (well above Bullet's sleeping speed).
BodyId Spinner(PhysicsWorld& w, ShapeDef shape) {
  BodyId b = w.addBody({.motion = MotionType::Dynamic, .shape = std::move(shape), .position = {0, 5, 0},
                        .useGravity = false, .freeze = Freeze::PositionX | Freeze::PositionY | Freeze::PositionZ |
                                                       Freeze::RotationX | Freeze::RotationY});
  w.setAngularVelocity(b, {0, 0, 3});
  return b;
}

class Stillness : public ::testing::TestWithParam<StillCase> {};

TEST_P(Stillness, CountsOnlyStepsInWhichNothingMovedOrWasChanged) {
  PhysicsWorld w;
  auto before = GetParam().build(w);
  for (int i = 0; i < kSettleSteps; ++i) {
    if (before) before();
    w.step(kFixedStep);
  }
  if (GetParam().still)
    EXPECT_GE(w.stillSteps(), engine::PhysicsSystem::kHoldAfterSteps);
  else
    EXPECT_LE(w.stillSteps(), 10u);
}

INSTANTIATE_TEST_SUITE_P(
    Worlds, Stillness,
    ::testing::Values(
        StillCase{"BallsJitteringOnAnAwakePin",
                  [](PhysicsWorld& w) -> std::function<void()> {
                    AwakePin(w);
                    w.addBody(ballDef({-0.5f, 0.36f, 0}));
                    w.addBody(ballDef({0.5f, 0.36f, 0}));
                    return {};
                  },
                  true},
        StillCase{"ABallFalling",
                  [](PhysicsWorld& w) -> std::function<void()> {
                    w.addBody(ballDef({0, 100, 0}));
                    return {};
                  },
                  false},
        StillCase{"APinWrittenEveryStepThoughItStaysPut",
                  [](PhysicsWorld& w) -> std::function<void()> {
                    BodyId pin = AwakePin(w);
                    w.addBody(ballDef({0, 0.36f, 0}));
                    return [&w, pin] { w.moveKinematic(pin, w.getTransform(pin)); };
                  },
                  false},
        StillCase{"ABoxTurningInPlace",
                  [](PhysicsWorld& w) -> std::function<void()> {
                    Spinner(w, ShapeDef::box({0.5f, 0.2f, 0.5f}));
                    return {};
                  },
                  false},
        StillCase{"ABallTurningInPlace",  // a ball's turn changes no geometry
                  [](PhysicsWorld& w) -> std::function<void()> {
                    Spinner(w, ShapeDef::sphere(0.25f));
                    return {};
                  },
                  true}),
    kCaseName);

TEST(Stillness, AChangeStartsANewRun) {
  PhysicsWorld w;
  BodyId pin = AwakePin(w);
  BodyId ball = w.addBody(ballDef({0, 0.36f, 0}));
  run(w, kSettleSteps);
  ASSERT_GE(w.stillSteps(), engine::PhysicsSystem::kHoldAfterSteps);
  EXPECT_TRUE(w.isAwake(ball));  // on an awake pin: still, but never asleep
  EXPECT_FALSE(w.changedSinceStep());
  w.setLinearVelocity(ball, {0, 0, 0});
  EXPECT_TRUE(w.changedSinceStep());
  w.step(kFixedStep);
  EXPECT_EQ(w.stillSteps(), 1u);
  EXPECT_FALSE(w.changedSinceStep());
  (void)pin;
}

// ------------------------------------------------ the system holds a still world

struct Level {
  engine::World world;
  engine::PhysicsSystem& physics = engine::InstallPhysics(world);
  engine::Node* pin = world.CreateNode("pin");
  engine::Node* ball = world.CreateNode("ball");
  Level() {
    pin->SetActive(false);  // kinematic from its first step
    auto* box = pin->AddComponent<engine::BoxCollider>();
    box->size = {4, 0.2f, 1};
    box->kinematic = true;
    pin->SetActive(true);
    ball->SetPosition({0, 0.36f, 0});
    ball->AddComponent<engine::SphereCollider>()->radius = 0.25f;
    ball->AddComponent<engine::Rigidbody>()->SetConstraints(kPlanar);
  }
  ~Level() { engine::UninstallPhysics(world); }
  bool Busy() const { return world.IdleSeconds() == 0; }
};

struct HoldCase {
  const char* name;
  bool holdStill;  // the window's loop on, headless off
  bool heldAfterSettling;
};
void PrintTo(const HoldCase& c, std::ostream* os) { *os << c.name; }

class Hold : public ::testing::TestWithParam<HoldCase> {};

TEST_P(Hold, AStillLevelStopsSteppingOnlyWhereTheLoopAllowsIt) {
  Level l;
  l.world.time().holdStillPhysics = GetParam().holdStill;
  l.world.RunFor(5.0f);
  ASSERT_GT(l.physics.raw().awakeCount(), 0u);  // the ball on the awake pin never sleeps
  const std::uint32_t still = l.physics.raw().stillSteps();
  const engine::Vec3 at = l.ball->position();
  l.world.RunFor(1.0f);
  const bool held = l.physics.raw().stillSteps() == still;  // no step ran
  EXPECT_EQ(held, GetParam().heldAfterSettling);
  EXPECT_EQ(l.Busy(), !GetParam().heldAfterSettling);  // a held world lets the window rest
  if (!held) return;
  EXPECT_EQ(l.ball->position().x, at.x);
  EXPECT_EQ(l.ball->position().y, at.y);
  // Moving the pin wakes the world: the ball rides down with it.
  l.pin->SetPosition({0, -0.5f, 0});
  l.world.RunFor(1.0f);
  EXPECT_LT(l.ball->position().y, at.y - 0.4f);
  EXPECT_TRUE(l.Busy());
}

INSTANTIATE_TEST_SUITE_P(Loops, Hold,
                         ::testing::Values(HoldCase{"Window", true, true}, HoldCase{"Headless", false, false}),
                         kCaseName);

}  // namespace
