// Overlap, bounds and pointer queries.
#include <gtest/gtest.h>

#include <cmath>

#include "PhysicsTestSupport.h"

namespace physics_test {
namespace {

PQuat aboutZ(float radians) { return {0, 0, std::sin(radians / 2), std::cos(radians / 2)}; }

struct OverlapCase {
  const char* name;
  BodyDef body;
  PVec3 center;
  float radius;
  bool expected;
};
void PrintTo(const OverlapCase& c, std::ostream* os) { *os << c.name; }

class OverlapSphere : public ::testing::TestWithParam<OverlapCase> {};

// The cases come in pairs with radii just above and just below the true distance to the surface,
// so an answer based on bounding boxes or padded shapes fails one of the two.
TEST_P(OverlapSphere, IsExactAtTheSurface) {
  const OverlapCase& c = GetParam();
  PhysicsWorld world;
  const BodyId body = world.addBody(c.body);
  const std::vector<BodyId> hits = world.overlapSphere(c.center, c.radius);
  if (c.expected) {
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0], body);
  } else {
    EXPECT_TRUE(hits.empty());
  }
}

// The slab's top is at 0.1 and its end at x = 1. From (1.3, 0.4) the corner is 0.3 away on both
// axes, or 0.424 diagonally, so 0.43 hits and 0.42 misses. A bounds test would accept both.
const BodyDef kSlab = wallDef({0, 0, 0}, {1, 0.1f, 0.5f});
// From y = 1.6 the raised corner at 1.414 is 0.186 away, between the radii 0.18 and 0.19.
const BodyDef kTurned = {.shape = ShapeDef::box({1, 1, 0.5f}), .rotation = aboutZ(0.785398f)};  // corner up at y = √2
const BodyDef kBall = {.motion = MotionType::Dynamic, .shape = ShapeDef::sphere(0.5f)};

INSTANTIATE_TEST_SUITE_P(
    Shapes, OverlapSphere,
    ::testing::Values(OverlapCase{"ShallowOverBoxTop", kSlab, {0, 0.6f, 0}, 0.505f, true},
                      OverlapCase{"JustAboveBoxTop", kSlab, {0, 0.6f, 0}, 0.495f, false},
                      OverlapCase{"ShallowBeyondBoxEnd", kSlab, {1.3f, 0, 0}, 0.305f, true},
                      OverlapCase{"JustBeyondBoxEnd", kSlab, {1.3f, 0, 0}, 0.295f, false},
                      OverlapCase{"NearBoxCornerDiagonal", kSlab, {1.3f, 0.4f, 0}, 0.43f, true},
                      OverlapCase{"OffBoxCornerDiagonal", kSlab, {1.3f, 0.4f, 0}, 0.42f, false},
                      OverlapCase{"TurnedBoxCorner", kTurned, {0, 1.6f, 0}, 0.19f, true},
                      OverlapCase{"AboveTurnedBoxCorner", kTurned, {0, 1.6f, 0}, 0.18f, false},
                      OverlapCase{"SphereTouching", kBall, {1, 0, 0}, 0.505f, true},
                      OverlapCase{"SphereApart", kBall, {1, 0, 0}, 0.495f, false}),
    kCaseName);

TEST(Queries, OverlapFindsCompoundChildrenButNotTheGapBetweenThem) {
  PhysicsWorld world;
  const BodyId basket = world.addBody(basketDef({0, 0, 0}, 1.0f, 1.0f));
  // The sphere spans y from 0.5 to 1.5 and x from -0.5 to 0.5, inside the basket's overall bounds
  // but clear of the floor and both walls.
  EXPECT_TRUE(world.overlapSphere({0, 1, 0}, 0.5f).empty()) << "the inside of the U is empty";
  // This point lies inside the left wall, and the result names the basket body once, not a child.
  EXPECT_EQ(world.overlapSphere({-1.1f, 1.5f, 0}, 0.05f), std::vector<BodyId>{basket});
}

TEST(Queries, OverlapIncludesTriggersAndListsByIndex) {
  PhysicsWorld world;
  const BodyId a = world.addBody(wallDef({0, 0, 0}, {1, 1, 0.5f}));
  const BodyId t = world.addBody({.shape = ShapeDef::box({1, 1, 0.5f}), .isTrigger = true});
  const BodyId b = world.addBody(ballDef({0, 0.3f, 0}));
  // No step has run yet, so the query must work on freshly added bodies. The order follows the
  // indices, not distance or motion type.
  EXPECT_EQ(world.overlapSphere({0, 0, 0}, 0.1f), (std::vector<BodyId>{a, t, b}));
}

TEST(Queries, OverlapSeesWhereAStruckBodyIsNow) {
  // Bullet's bounds cover where bodies were expected to go at the start of
  // the step; a ball at rest that is struck during it ends up elsewhere.
  PhysicsWorld world({.gravity = {0, 0, 0}});
  // The two balls start exactly touching, with centres 0.4 apart, so the target is struck within
  // the single step.
  const BodyId target = world.addBody(ballDef({0, 0, 0}, 0.2f));
  BodyDef striker = ballDef({-0.4f, 0, 0}, 0.2f);
  striker.linearVelocity = {100, 0, 0};
  world.addBody(striker);
  world.step(kFixedStep);
  const PVec3 p = world.getTransform(target).position;
  ASSERT_GT(p.x, 0.5f) << "the scene must move the target well beyond its old bounds";
  EXPECT_EQ(world.overlapSphere(p, 0.01f), std::vector<BodyId>{target});
  // Exactly one hit also shows that the striker is not under the same point.
  const std::vector<PickHit> hits = world.pick(p.x, p.y);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].body, target);
}

// Nearest means the smallest z where the line through the point enters the body. The handle's
// front is at -1 - 0.1 = -1.1 and the back wall's at 2 - 0.5 = 1.5. The ball is crossed 0.1 off
// its centre, so its surface is at -0.49 and not -0.5. Bodies are added in another order, so
// sorting by index would fail.
TEST(Queries, PickListsEveryBodyUnderThePointNearestTheCameraFirst) {
  PhysicsWorld world;
  const BodyId back = world.addBody(wallDef({0, 0, 2}, {1, 1, 0.5f}));
  const BodyId handle = world.addBody({.shape = ShapeDef::box({0.3f, 0.3f, 0.1f}), .position = {0, 0, -1}, .isTrigger = true});
  const BodyId ball = world.addBody(ballDef({0.1f, 0, 0}, 0.5f));
  world.addBody(wallDef({5, 0, -3}, {1, 1, 0.5f}));  // not under the point
  const std::vector<PickHit> hits = world.pick(0, 0);
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_EQ(hits[0].body, handle);
  EXPECT_NEAR(hits[0].z, -1.1f, 1e-6f);
  EXPECT_EQ(hits[1].body, ball);
  EXPECT_NEAR(hits[1].z, -std::sqrt(0.25f - 0.01f), 1e-6f);
  EXPECT_EQ(hits[2].body, back);
  EXPECT_NEAR(hits[2].z, 1.5f, 1e-6f);
  EXPECT_TRUE(world.pick(3, 0).empty());
}

TEST(Queries, PickFollowsRotationAndScale) {
  PhysicsWorld world;
  const BodyId pin = world.addBody({.shape = ShapeDef::box({1, 0.1f, 0.5f}), .rotation = aboutZ(1.570796f)});
  EXPECT_EQ(world.pick(0, 0.9f).size(), 1u) << "turned upright";
  EXPECT_TRUE(world.pick(0.9f, 0).empty());
  // Scale applies along the body's own axes before the rotation. The half length grows from 1 to
  // 2, and since the pin stands upright that extends it to y = 2.
  world.setScale(pin, {2, 1, 1});
  EXPECT_EQ(world.pick(0, 1.9f).size(), 1u) << "twice as long along its own x";
}

TEST(Queries, AabbIsTightForTurnedCompounds) {
  PhysicsWorld world;
  const BodyId basket = world.addBody(basketDef({0, 0, 0}, 1.0f, 1.0f));
  world.setTransform(basket, {.position = {3, 0, 0}, .rotation = aboutZ(3.14159265f)});
  const Aabb box = world.aabb(basket);
  // Half the width is the inner 1.0 plus a wall thickness of 0.2. The tolerance is tight enough to
  // reject bounds padded by a collision margin.
  EXPECT_NEAR(box.min.x, 3 - 1.2f, 1e-5f);
  EXPECT_NEAR(box.max.x, 3 + 1.2f, 1e-5f);
  EXPECT_NEAR(box.min.y, -2.0f, 1e-5f);  // upside down, walls hang below
  EXPECT_NEAR(box.max.y, 0.1f, 1e-5f);
  EXPECT_NEAR(box.min.z, -0.5f, 1e-5f);
}

}  // namespace
}  // namespace physics_test
