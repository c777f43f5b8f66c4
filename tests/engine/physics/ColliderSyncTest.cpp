// Colliders follow their nodes: whatever writes a node's or an ancestor's
// transform, the body is where the node is at the next step or query.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/Node.h"
#include "engine/World.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"

namespace {

using namespace engine;

// Members are initialised in the order declared, so world must come before the physics and nodes
// made from it.
struct Scene {
  World world;
  PhysicsSystem& physics = InstallPhysics(world);
  Node* root = world.CreateNode("level");
  Node* group = world.CreateNode("group", root);
  Node* wall = world.CreateNode("wall", group);
  Node* elsewhere = world.CreateNode("elsewhere");
  BoxCollider* box = nullptr;
  Scene() {
    // This scale also stretches the offsets below it: the wall starts at 1.5 * (2 + 0.5, 1 - 0.5)
    // = (3.75, 0.75) in the world.
    root->SetLocalScale({1.5f, 1.5f, 1});
    group->SetLocalPosition({2, 1, 0});
    wall->SetLocalPosition({0.5f, -0.5f, 0});
    box = wall->AddComponent<BoxCollider>();
    box->size = {2, 0.5f, 1};
    // Runs one frame first, so that a move is made on a collider that has already been through a
    // step.
    world.Tick(0.02f);
  }
  // Runs before the members are destroyed, so the world is still alive when physics is taken out
  // of it.
  ~Scene() { UninstallPhysics(world); }
};

// Takes the expected pose from the node itself, so the moves need not state where the wall should
// end up.
void ExpectBodyAtNode(Scene& s, const char* what) {
  Vec3 pos, scale;
  Quat rot;
  s.wall->GetWorldPose(&pos, &rot, &scale);
  physics::PTransform body = s.physics.raw().getTransform(s.box->body());
  EXPECT_NEAR(body.position.x, pos.x, 1e-5f) << what;
  EXPECT_NEAR(body.position.y, pos.y, 1e-5f) << what;
  // The dot product of two unit quaternions, with x and y left out because the turns here are
  // about z. The absolute value is needed since q and -q are the same rotation.
  EXPECT_NEAR(std::fabs(body.rotation.z * rot.z + body.rotation.w * rot.w), 1.0f, 1e-5f) << what;
  physics::PVec3 bodyScale = s.physics.raw().scale(s.box->body());
  EXPECT_NEAR(bodyScale.x, scale.x, 1e-5f) << what;
  EXPECT_NEAR(bodyScale.y, scale.y, 1e-5f) << what;
}

struct Move {
  const char* what;
  void (*apply)(Scene&);
};

const Move kMoves[] = {
    {"own local position", [](Scene& s) { s.wall->SetLocalPosition({-1, 3, 0}); }},
    {"parent world position", [](Scene& s) { s.group->SetPosition({-4, 2, 0}); }},
    {"root rotation", [](Scene& s) { s.root->SetLocalEulerAngles({0, 0, 30}); }},
    {"parent turned about itself", [](Scene& s) { s.group->RotateSelf({0, 0, -20}); }},
    {"root scale", [](Scene& s) { s.root->SetLocalScale({0.5f, 0.5f, 1}); }},
    {"re-parented under a moved node", [](Scene& s) {
       // Moved before the wall joins it, so it is the change of parent that must carry the wall's
       // body there.
       s.elsewhere->SetPosition({6, -6, 0});
       s.wall->SetParent(s.elsewhere, false);
     }},
    {"moved twice in one frame", [](Scene& s) {
       s.group->SetLocalPosition({7, 7, 0});
       // The last write counts: the wall belongs at 1.5 * (-3 + 0.5, 0.25 - 0.5) = (-3.75,
       // -0.375).
       s.group->SetLocalPosition({-3, 0.25f, 0});
     }},
};

TEST(ColliderSync, EveryTransformWriteReachesTheBodyAtTheNextStep) {
  for (const Move& m : kMoves) {
    // A new scene for each move, so that moves don't add up.
    Scene s;
    m.apply(s);
    s.world.Tick(0.02f);
    ExpectBodyAtNode(s, m.what);
    s.world.Tick(0.02f);  // and it stays there while nothing moves
    ExpectBodyAtNode(s, m.what);
  }
}

// No Tick comes between the move and the queries, so PickAt() and bounds() must themselves account
// for the new pose. With "parent world position" the wall goes from (3.75, 0.75) to (-3.25, 1.25),
// and a stale body would not be under the picked point.
TEST(ColliderSync, QueriesSeeAMoveMadeThisFrame) {
  for (const Move& m : kMoves) {
    Scene s;
    m.apply(s);
    Vec3 pos = s.wall->position();
    EXPECT_EQ(s.physics.PickAt(pos.x, pos.y), s.box) << m.what;
    Bounds b = s.box->bounds();
    EXPECT_NEAR(b.center().x, pos.x, 1e-4f) << m.what;
    EXPECT_NEAR(b.center().y, pos.y, 1e-4f) << m.what;
  }
}

}  // namespace

// A dynamic body is where its node is after every step, even when the body
// itself did not move: a node written by game code (by less than it takes to
// move the body) is put back.
struct Nudge {
  const char* what;
  void (*apply)(Node* ball, Node* holder);
};

// 5e-7 is small but not lost to rounding: floats near 1.25 are about 1.2e-7 apart, and those just
// above 2 about 2.4e-7.
const Nudge kNudges[] = {
    {"own position nudged", [](Node* ball, Node*) { ball->SetPosition(ball->position() + Vec3{5e-7f, 0, 0}); }},
    {"parent nudged", [](Node*, Node* holder) { holder->SetLocalPosition(holder->localPosition() + Vec3{0, 5e-7f, 0}); }},
};

TEST(ColliderSync, ABodyAtRestPutsItsNodeBack) {
  for (const Nudge& n : kNudges) {
    World world;
    PhysicsSystem& physics = InstallPhysics(world);
    Node* holder = world.CreateNode("balls");
    holder->SetLocalPosition({1, 2, 0});
    Node* ball = world.CreateNode("ball", holder);
    ball->SetLocalPosition({0.25f, 0.5f, 0});
    ball->AddComponent<SphereCollider>()->radius = 0.3f;
    // Nothing holds the ball up, so with gravity it would fall instead of coming to rest at (1.25,
    // 2.5).
    ball->AddComponent<Rigidbody>()->SetUseGravity(false);
    for (int i = 0; i < 150; ++i) world.Tick(0.02f);  // read back, then asleep
    auto* collider = ball->GetComponent<SphereCollider>();
    const physics::PTransform before = physics.raw().getTransform(collider->body());
    n.apply(ball, holder);
    world.Tick(0.02f);
    const physics::PTransform after = physics.raw().getTransform(collider->body());
    EXPECT_EQ(after.position.x, before.position.x) << n.what;  // too small a move to push
    EXPECT_EQ(after.position.y, before.position.y) << n.what;
    // The tolerance is a fifth of the nudge, so a node left where it was nudged to fails here.
    EXPECT_NEAR(ball->position().x, after.position.x, 1e-7f) << n.what;
    EXPECT_NEAR(ball->position().y, after.position.y, 1e-7f) << n.what;
    // The checks above don't leave the loop on failure, so this is reached before world goes out
    // of scope.
    UninstallPhysics(world);
  }
}
