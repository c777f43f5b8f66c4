/*
 * Checks how nodes turn local values into world poses and back, through parents that are moved,
 * turned and scaled. The first tests compare with hand-worked numbers within a tolerance. The
 * later ones build pairs of identical trees, write the same pose through two different calls and
 * demand equal bits, so that the combined calls can replace the separate ones without changing a
 * result. One test also checks the pose clock, which tells whether a node or one of its ancestors
 * was written since a given moment.
 */
#include <gtest/gtest.h>

#include <cstring>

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
    // The angles that come back may differ from those put in and still describe the same rotation,
    // so the rotations are compared and not the angles.
    Vec3 back = Quat::Euler(e).ToEuler();
    Quat q1 = Quat::Euler(e), q2 = Quat::Euler(back);
    // Same rotation (a quaternion and its negation are the same rotation).
    float dot = q1.x * q2.x + q1.y * q2.y + q1.z * q2.z + q1.w * q2.w;
    EXPECT_NEAR(std::fabs(dot), 1.0f, 1e-5f) << e.x << "," << e.y << "," << e.z;
  }
  ExpectNear(Quat::Euler({0, 0, 90}).Rotate({1, 0, 0}), {0, 1, 0});
  // -225 degrees comes back as 135, which is -225 + 360.
  ExpectNear(Quat::Euler({0, 0, -225}).ToEuler(), {0, 0, 135}, 1e-3f);
}

TEST(TransformTest, WorldTransformComposesParents) {
  World world;
  Node* root = world.CreateNode("root");
  root->SetLocalScale({2, 2, 2});
  root->SetPosition({1, 0, 0});
  Node* child = world.CreateNode("child", root);
  child->SetLocalPosition({1, 1, 0});
  // The parent's scale and position apply in turn: x is 1 + 2 * 1 = 3 and y is 0 + 2 * 1 = 2.
  ExpectNear(child->position(), {3, 2, 0});
  child->SetPosition({5, 5, 0});
  // The inverse of the same step: (5 - 1) / 2 = 2 and 5 / 2 = 2.5.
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
  // At -90 the handle is half a turn from the pin at 90, so their axes stay parallel and a local
  // scale can cancel the pin's uneven one without any skew.
  handle->SetEulerAngles({0, 0, -90});
  handle->SetParent(pin, true);
  ExpectNear(handle->position(), {7, 2, -1});
  ExpectNear(handle->lossyScale(), {1, 1, 1});
  ExpectNear(handle->rotation().Rotate({0, 1, 0}), {1, 0, 0});
  // The handle now moves with its pin.
  pin->SetPosition({5, 2, 0});
  // The pin went from x = 4 to x = 5, so the handle goes from 7 to 8.
  ExpectNear(handle->position(), {8, 2, -1});
}

TEST(TransformTest, ReparentWithoutKeepingTakesTheLocalValues) {
  World world;
  Node* parent = world.CreateNode("p");
  parent->SetPosition({10, 0, 0});
  Node* n = world.CreateNode("n");
  n->SetLocalPosition({1, 0, 0});
  n->SetParent(parent, false);
  // The local position (1, 0, 0) is kept and now counts from the parent at x = 10, which moves the
  // node in the world.
  ExpectNear(n->position(), {11, 0, 0});
}

TEST(TransformTest, ReparentIntoOwnSubtreeIsRefused) {
  World world;
  Node* a = world.CreateNode("a");
  Node* b = world.CreateNode("b", a);
  // Accepting this would make a its own ancestor, and walks up or down the tree would not end.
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

namespace {

// A three-level tree with turned, non-uniformly scaled ancestors.
struct Tree {
  // Declared first because the node initializers below call it.
  World world;
  Node* root = world.CreateNode("root");
  Node* mid = world.CreateNode("mid", root);
  Node* leaf = world.CreateNode("leaf", mid);
  Node* other = world.CreateNode("other", root);
  Tree() {
    root->SetLocalPosition({1.5f, -2, 0});
    root->SetLocalScale({1.7f, 1.7f, 1});
    root->SetLocalEulerAngles({0, 0, 33});
    mid->SetLocalPosition({0.3f, 4.1f, 0});
    mid->SetLocalScale({0.8f, 1.3f, 1});
    mid->SetLocalEulerAngles({0, 0, -71.5f});
    leaf->SetLocalScale({0.4f, 0.4f, 1});
  }
};

// Compares the stored bytes, which is stricter than ==: 0 and -0 count as different.
bool SameBits(const Vec3& a, const Vec3& b) { return std::memcmp(&a, &b, sizeof a) == 0; }
bool SameBits(const Quat& a, const Quat& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Writes one pose to two identical trees, with separate calls in a and one combined call in b, and
// compares local values as well as what is read back.
TEST(TransformTest, SetWorldPoseIsBitForBitTheSeparateCalls) {
  struct Case {
    Vec3 position;
    float degrees;
  };
  for (const Case& c : {Case{{0, 0, 0}, 0}, Case{{3.25f, -7.1f, 0}, 12.5f}, Case{{-0.001f, 1e4f, 2}, 359.9f},
                        Case{{1.0f / 3, 2.0f / 3, 0}, -45}}) {
    // The root has no parent, while the leaf sits below two turned ancestors with different
    // scales, so the conversion to local values is tested with and without a parent.
    for (bool nested : {false, true}) {
      Tree a, b;
      Node* na = nested ? a.leaf : a.root;
      Node* nb = nested ? b.leaf : b.root;
      Quat rot = Quat::Euler({0, 0, c.degrees});
      na->SetPosition(c.position);
      na->SetRotation(rot);
      Pose read;
      // Two results come out: read has to match the single getters, and the returned pose has to
      // match GetWorldPose. They are checked apart because the two ways of reading need not round
      // alike.
      Pose pose = nb->SetWorldPose(c.position, rot, &read);
      EXPECT_TRUE(SameBits(na->localPosition(), nb->localPosition()));
      EXPECT_TRUE(SameBits(na->localRotation(), nb->localRotation()));
      EXPECT_TRUE(SameBits(read.position, na->position()));
      EXPECT_TRUE(SameBits(read.rotation, na->rotation()));
      EXPECT_TRUE(SameBits(read.scale, na->lossyScale()));
      Pose expected;
      na->GetWorldPose(&expected.position, &expected.rotation, &expected.scale);
      EXPECT_TRUE(SameBits(pose.position, expected.position));
      EXPECT_TRUE(SameBits(pose.rotation, expected.rotation));
      EXPECT_TRUE(SameBits(pose.scale, expected.scale));
    }
  }
}

TEST(TransformTest, PoseChangesAreSeenBelowTheWrittenNodeOnly) {
  struct Case {
    const char* what;
    // A plain function pointer is enough because the lambdas capture nothing; each gets a fresh
    // Tree, so no case sees the writes of another.
    void (*write)(Tree&);
    bool leafSees;
  };
  const Case cases[] = {
      {"leaf local position", [](Tree& t) { t.leaf->SetLocalPosition({1, 0, 0}); }, true},
      {"mid world position", [](Tree& t) { t.mid->SetPosition({1, 0, 0}); }, true},
      {"root local rotation", [](Tree& t) { t.root->SetLocalRotation(Quat::Euler({0, 0, 5})); }, true},
      {"root euler angles", [](Tree& t) { t.root->SetLocalEulerAngles({0, 0, 5}); }, true},
      {"mid turned about itself", [](Tree& t) { t.mid->RotateSelf({0, 0, 5}); }, true},
      {"mid world rotation", [](Tree& t) { t.mid->SetRotation(Quat::Euler({0, 0, 5})); }, true},
      {"root scale", [](Tree& t) { t.root->SetLocalScale({2, 2, 2}); }, true},
      {"leaf world pose", [](Tree& t) { t.leaf->SetWorldPose({1, 1, 0}, {}, nullptr); }, true},
      {"leaf re-parented", [](Tree& t) { t.leaf->SetParent(t.other, false); }, true},
      {"mid re-parented keeping its place", [](Tree& t) { t.mid->SetParent(nullptr, true); }, true},
      {"sibling moved", [](Tree& t) { t.other->SetLocalPosition({9, 9, 0}); }, false},
      {"nothing written", [](Tree&) {}, false},
  };
  for (const Case& c : cases) {
    Tree t;
    // Taken before the write, so that only the write under test counts as newer.
    std::uint64_t clock = Node::PoseClock();
    c.write(t);
    EXPECT_EQ(t.leaf->PoseChangedSince(clock), c.leafSees) << c.what;
    // Measured from the present clock the same write is old, so a caller that stores the clock
    // after each look sees a change once.
    EXPECT_FALSE(t.leaf->PoseChangedSince(Node::PoseClock())) << c.what;
  }
}

}  // namespace

namespace {

TEST(TransformTest, SiblingsSharingTheirParentsFrameGetTheSameBits) {
  Tree a, b;
  Node* a2 = a.world.CreateNode("leaf2", a.mid);
  Node* b2 = b.world.CreateNode("leaf2", b.mid);
  // Writing the two leaves does not move mid, so one frame taken beforehand serves both. It
  // describes mid as it stands now, so a move of mid or of root would call for a new one.
  Node::Frame frame = b.mid->WorldFrame();
  const Vec3 p1{0.7f, -3.3f, 0}, p2{-8.25f, 1.1f, 0};
  const Quat r1 = Quat::Euler({0, 0, 17}), r2 = Quat::Euler({0, 0, -123.5f});
  Pose readA1, readB1, readA2, readB2;
  Pose poseA1 = a.leaf->SetWorldPose(p1, r1, &readA1), poseA2 = a2->SetWorldPose(p2, r2, &readA2);
  Pose poseB1 = b.leaf->SetWorldPose(p1, r1, frame, &readB1), poseB2 = b2->SetWorldPose(p2, r2, frame, &readB2);
  for (auto [x, y] : {std::pair{poseA1, poseB1}, std::pair{poseA2, poseB2}, std::pair{readA1, readB1}, std::pair{readA2, readB2}}) {
    EXPECT_TRUE(SameBits(x.position, y.position));
    EXPECT_TRUE(SameBits(x.rotation, y.rotation));
    EXPECT_TRUE(SameBits(x.scale, y.scale));
  }
  // leaf2 is the sibling written second, so these lines also show that the first write left the
  // shared frame usable.
  EXPECT_TRUE(SameBits(a2->localPosition(), b2->localPosition()));
  EXPECT_TRUE(SameBits(a2->localRotation(), b2->localRotation()));
}

}  // namespace
