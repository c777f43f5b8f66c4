#include <gtest/gtest.h>

#include "engine/World.h"

using namespace engine;

namespace {

void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST(TransformTest, EulerRoundTrips) {
  for (Vec3 e : {Vec3{0, 0, 90}, Vec3{0, 0, 315}, Vec3{30, 40, 50}, Vec3{10, 200, 300}, Vec3{0, 0, 0}}) {
    Vec3 back = Quat::Euler(e).ToEuler();
    Quat q1 = Quat::Euler(e), q2 = Quat::Euler(back);
    // Same rotation (a quaternion and its negation are the same rotation).
    float dot = q1.x * q2.x + q1.y * q2.y + q1.z * q2.z + q1.w * q2.w;
    EXPECT_NEAR(std::fabs(dot), 1.0f, 1e-5f) << e.x << "," << e.y << "," << e.z;
  }
  ExpectNear(Quat::Euler({0, 0, 90}).Rotate({1, 0, 0}), {0, 1, 0});
  ExpectNear(Quat::Euler({0, 0, -225}).ToEuler(), {0, 0, 135}, 1e-3f);
}

TEST(TransformTest, WorldTransformComposesParents) {
  World world;
  Node* root = world.CreateNode("root");
  root->SetLocalScale({2, 2, 2});
  root->SetPosition({1, 0, 0});
  Node* child = world.CreateNode("child", root);
  child->SetLocalPosition({1, 1, 0});
  ExpectNear(child->position(), {3, 2, 0});
  child->SetPosition({5, 5, 0});
  ExpectNear(child->localPosition(), {2, 2.5f, 0});
  ExpectNear(child->lossyScale(), {2, 2, 2});
}

TEST(TransformTest, ReparentKeepingWorldPositionRotationAndSize) {
  World world;
  Node* pin = world.CreateNode("pin");
  pin->SetEulerAngles({0, 0, 90});
  pin->SetPosition({4, 2, 0});
  pin->SetLocalScale({0.85f, 6, 0.85f});
  Node* handle = world.CreateNode("handle");
  handle->SetPosition({7, 2, -1});
  handle->SetEulerAngles({0, 0, -90});
  handle->SetParent(pin, true);
  ExpectNear(handle->position(), {7, 2, -1});
  ExpectNear(handle->lossyScale(), {1, 1, 1});
  ExpectNear(handle->rotation().Rotate({0, 1, 0}), {1, 0, 0});
  // The handle now moves with its pin.
  pin->SetPosition({5, 2, 0});
  ExpectNear(handle->position(), {8, 2, -1});
}

TEST(TransformTest, ReparentWithoutKeepingTakesTheLocalValues) {
  World world;
  Node* parent = world.CreateNode("p");
  parent->SetPosition({10, 0, 0});
  Node* n = world.CreateNode("n");
  n->SetLocalPosition({1, 0, 0});
  n->SetParent(parent, false);
  ExpectNear(n->position(), {11, 0, 0});
}

TEST(TransformTest, ReparentIntoOwnSubtreeIsRefused) {
  World world;
  Node* a = world.CreateNode("a");
  Node* b = world.CreateNode("b", a);
  a->SetParent(b);
  EXPECT_EQ(a->parent(), nullptr);
  EXPECT_EQ(b->parent(), a);
}

TEST(TransformTest, RotateSelfAddsOnTopOfTheOwnOrientation) {
  World world;
  Node* n = world.CreateNode("n");
  n->SetEulerAngles({0, 0, 10});
  n->RotateSelf({0, 0, 30});
  EXPECT_NEAR(n->eulerAngles().z, 40, 1e-3);
}

}  // namespace
