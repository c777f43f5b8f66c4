// A level plays the same late in a long session as in a fresh world: Reset
// starts a new simulation with the bodies that stay, and an input blocker
// (pick-only) never enters the simulation at all.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/Node.h"
#include "engine/World.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"

namespace {

using namespace engine;

struct Session {
  World world;
  PhysicsSystem& physics = InstallPhysics(world);
  Node* catcher = nullptr;
  Node* blocker = nullptr;
  Session() {
    // What lives for the whole run: a catcher below and a blocker in front.
    // Made in a creation scope, as templates are: bodies are made from the
    // finished components when it ends.
    world.BeginCreationScope();
    catcher = world.CreateNode("catcher");
    catcher->SetPosition({0, -12, 0});
    auto* c = catcher->AddComponent<BoxCollider>();
    c->size = {40, 1, 5};
    c->isTrigger = true;
    blocker = world.CreateNode("blocker");
    blocker->SetPosition({0, 0, -3});
    auto* b = blocker->AddComponent<BoxCollider>();
    b->size = {200, 200, 0.1f};
    b->isTrigger = true;
    b->pickOnly = true;
    blocker->SetActive(false);
    world.EndCreationScope();
  }
  ~Session() { UninstallPhysics(world); }

  Node* Box(Node* parent, Vec3 at, Vec3 size, float turn = 0) {
    Node* n = world.CreateNode("wall", parent);
    n->SetPosition(at);
    n->SetLocalEulerAngles({0, 0, turn});
    n->AddComponent<BoxCollider>()->size = size;
    return n;
  }
  // A funnel of walls and a pile of balls that fall, roll and collide.
  Node* Level(int balls, float shift) {
    world.BeginCreationScope();
    Node* root = world.CreateNode("level");
    Box(root, {-4 + shift, 0, 0}, {0.4f, 10, 1}, -12);
    Box(root, {4 + shift, 0, 0}, {0.4f, 10, 1}, 12);
    Box(root, {shift, -5, 0}, {6, 0.4f, 1}, 3);
    for (int i = 0; i < balls; ++i) {
      Node* ball = world.CreateNode("ball", root);
      ball->SetPosition({-2.5f + shift + 0.55f * static_cast<float>(i % 9), 2 + 0.6f * static_cast<float>(i / 9), 0});
      ball->AddComponent<SphereCollider>()->radius = 0.25f;
      ball->AddComponent<Rigidbody>()->SetConstraints(RigidbodyConstraints::PositionZ | RigidbodyConstraints::RotationX |
                                                     RigidbodyConstraints::RotationY);
    }
    world.EndCreationScope();
    return root;
  }
  // Ball positions after every frame of a few seconds.
  std::vector<float> Play(Node* level, int frames) {
    std::vector<float> trace;
    for (int f = 0; f < frames; ++f) {
      world.Tick(0.02f);
      for (Node* n : level->children())
        if (n->GetComponent<Rigidbody>()) {
          const Vec3 p = n->position();
          trace.insert(trace.end(), {p.x, p.y});
        }
    }
    return trace;
  }
  void Finish(Node* level) {
    world.Destroy(level);
    world.Tick(0.02f);
  }
};

// The level as the game builds it: a new simulation, the level, one frame with
// the blocker up, then play. Before it, a session of `rounds` earlier levels,
// the blocker raised and lowered between them and a body removed from the
// middle of the list: everything that reorders a simulation.
std::vector<float> PlayAfter(int rounds, bool reset) {
  Session s;
  s.world.Tick(0.02f);
  for (int round = 0; round < rounds; ++round) {
    Node* before = s.Level(11 + round * 5, 0.7f * static_cast<float>(round));
    s.Play(before, 40);
    s.blocker->SetActive(true);
    s.world.Destroy(before->children().at(1));
    s.Play(before, 5);
    s.Finish(before);
    s.blocker->SetActive(false);
    s.world.Tick(0.02f);
  }
  s.blocker->SetActive(true);
  if (reset) {
    EXPECT_TRUE(s.physics.Reset());
  }
  Node* level = s.Level(27, 0);
  s.world.Tick(0.02f);
  s.blocker->SetActive(false);
  return s.Play(level, 150);
}

bool Same(const std::vector<float>& a, const std::vector<float>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

TEST(SessionReplay, ALevelAfterResetPlaysAsInAFreshWorld) {
  const std::vector<float> fresh = PlayAfter(0, true);
  ASSERT_EQ(fresh.size(), 150u * 27 * 2);
  EXPECT_TRUE(Same(fresh, PlayAfter(3, true)));
}

TEST(SessionReplay, WithoutResetHistoryChangesTheLevel) {
  // Guards the test above: the history it builds does change the level.
  EXPECT_FALSE(Same(PlayAfter(0, false), PlayAfter(3, false)));
}

TEST(SessionReplay, APickOnlyBlockerTakesPressesButNeverEntersTheSimulation) {
  Session s;
  Node* level = s.Level(3, 0);
  s.world.Tick(0.02f);
  const std::size_t bodies = s.physics.raw().bodyCount();
  Collider* wall = level->children().at(2)->GetComponent<Collider>();
  EXPECT_EQ(s.physics.PickAt(0, -5), wall);
  s.blocker->SetActive(true);
  EXPECT_EQ(s.physics.raw().bodyCount(), bodies);
  EXPECT_EQ(s.physics.PickAt(0, -5), s.blocker->GetComponent<Collider>());
  EXPECT_EQ(s.physics.PickAt(500, 0), nullptr);  // outside it, and nothing else there
  s.blocker->SetActive(false);
  EXPECT_EQ(s.physics.PickAt(0, -5), wall);
}

TEST(SessionReplay, ResetRefusesWhileABodyMoves) {
  Session s;
  s.Level(2, 0);
  s.world.Tick(0.02f);
  EXPECT_FALSE(s.physics.Reset());
}

}  // namespace
