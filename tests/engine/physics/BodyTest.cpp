// Body handles, stored values and the scaled geometry queries run on.
#include <gtest/gtest.h>

#include <cmath>

#include "PhysicsTestSupport.h"
#include "engine/physics/Geometry.h"

namespace physics_test {
namespace {

namespace geo = engine::physics::detail;

TEST(BodyIds, RemovedIdNeverResolvesAgainEvenWhenTheSlotIsReused) {
  PhysicsWorld world;
  const BodyId first = world.addBody(wallDef({0, 0, 0}, {1, 1, 1}));
  world.setUserData(first, 42);
  world.removeBody(first);
  EXPECT_FALSE(world.isValid(first));
  const BodyId second = world.addBody(wallDef({3, 0, 0}, {1, 1, 1}));
  EXPECT_EQ(second.index, first.index) << "the slot is reused";
  EXPECT_NE(second, first);
  // The stale id reads as defaults and writes nowhere.
  EXPECT_EQ(world.userData(first), 0u);
  world.setTransform(first, {.position = {9, 9, 9}});
  EXPECT_EQ(world.getTransform(second).position.x, 3.0f);
  EXPECT_TRUE(world.isValid(second));
  EXPECT_EQ(world.bodyCount(), 1u);
  EXPECT_FALSE(world.isValid(BodyId{}));
}

TEST(BodyIds, DefinitionValuesAreKept) {
  PhysicsWorld world;
  const BodyId ball = world.addBody({.motion = MotionType::Dynamic,
                                     .shape = ShapeDef::sphere(0.3f),
                                     .position = {1, 2, 0},
                                     .mass = 2.5f,
                                     .freeze = kPlanar,
                                     .userData = 0xfeedbeefcafeULL});
  EXPECT_EQ(world.userData(ball), 0xfeedbeefcafeULL);
  EXPECT_EQ(world.mass(ball), 2.5f);
  EXPECT_EQ(world.freeze(ball), kPlanar);
  EXPECT_EQ(world.motionType(ball), MotionType::Dynamic);
  EXPECT_EQ(world.getTransform(ball).position, (PVec3{1, 2, 0}));
  EXPECT_FALSE(world.isTrigger(ball));
  EXPECT_TRUE(world.isAwake(ball));
}

TEST(Geometry, NonUniformScaleSizesATurnedChildAlongItsOwnAxes) {
  // A child turned 90° about z: its x axis lies along world y.
  const float h = std::sqrt(0.5f);
  const ShapeDef def = ShapeDef::compound({{.halfExtents = {1, 0.1f, 0.5f}, .offset = {1, 0, 0}, .rotation = {0, 0, h, h}}});
  const geo::ScaledShape s = geo::scaleShape(def, {2, 3, 1});
  ASSERT_EQ(s.boxes.size(), 1u);
  EXPECT_NEAR(s.boxes[0].halfExtents.x, 3.0f, 1e-5f);   // its x is stretched by the y scale
  EXPECT_NEAR(s.boxes[0].halfExtents.y, 0.2f, 1e-5f);   // its y by the x scale
  EXPECT_NEAR(s.boxes[0].offset.x, 2.0f, 1e-6f);
}

TEST(Geometry, DegenerateScalesStayValid) {
  const geo::ScaledShape box = geo::scaleShape(ShapeDef::box({1, 1, 1}), {0, -2, 1});
  EXPECT_GT(box.boxes[0].halfExtents.x, 0.0f);
  EXPECT_EQ(box.boxes[0].halfExtents.y, 2.0f);  // mirrored, same size
  const geo::ScaledShape sphere = geo::scaleShape(ShapeDef::sphere(0.5f), {1, 3, 2});
  EXPECT_EQ(sphere.radius, 1.5f);  // the largest axis
  EXPECT_EQ(geo::scaleShape(ShapeDef::compound({}), {1, 1, 1}).boxes.size(), 1u);
}

TEST(Geometry, EntryZOfARayThroughATiltedBox) {
  // Tilted 45° about x: the ray along z meets an edge √2 in front of the centre.
  const float half = 0.39269908f;  // half of 45°
  const geo::ScaledShape box = geo::scaleShape(ShapeDef::box({1, 1, 1}), {1, 1, 1});
  const PTransform pose{.position = {0, 0, 5}, .rotation = {std::sin(half), 0, 0, std::cos(half)}};
  const auto z = geo::entryZ(box, pose, 0, 0);
  ASSERT_TRUE(z.has_value());
  EXPECT_NEAR(*z, 5 - std::sqrt(2.0f), 1e-5f);
  EXPECT_FALSE(geo::entryZ(box, pose, 1.01f, 0).has_value());
}

}  // namespace
}  // namespace physics_test
