// Moving a body drops the contact cache of its own pairs and of no other, and
// wakes the sleeping bodies around it, however many bodies the world holds
// (a level is re-posed body by body when it is fitted to the screen).
#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include <map>
#include <utility>

#include "PhysicsTestSupport.h"

namespace physics_test {
namespace {

// The collision algorithm (which holds the contact points) of every pair, by pair.
std::map<std::pair<int, int>, btCollisionAlgorithm*> algorithms(PhysicsWorld& w) {
  std::map<std::pair<int, int>, btCollisionAlgorithm*> out;
  btBroadphasePairArray& pairs = w.bullet().getBroadphase()->getOverlappingPairCache()->getOverlappingPairArray();
  for (int i = 0; i < pairs.size(); ++i)
    out[{pairs[i].m_pProxy0->getUid(), pairs[i].m_pProxy1->getUid()}] = pairs[i].m_algorithm;
  return out;
}

int proxyOf(PhysicsWorld& w, BodyId id) {
  const btCollisionObjectArray& all = w.bullet().getCollisionObjectArray();
  for (int i = 0; i < all.size(); ++i)
    if (static_cast<std::uint32_t>(all[i]->getUserIndex()) == id.index) return all[i]->getBroadphaseHandle()->getUid();
  return -1;
}

void expectOnlyItsPairsCleaned(PhysicsWorld& w, BodyId moved, const char* when) {
  const auto before = algorithms(w);
  w.setTransform(moved, {.position = w.getTransform(moved).position});
  const auto after = algorithms(w);
  const int uid = proxyOf(w, moved);
  int own = 0, others = 0;
  for (const auto& [pair, algorithm] : after) {
    if (pair.first == uid || pair.second == uid) {
      EXPECT_EQ(algorithm, nullptr) << when;
      ++own;
    } else {
      EXPECT_EQ(algorithm, before.at(pair)) << when;
      others += algorithm != nullptr;
    }
  }
  EXPECT_GT(own, 0) << when;     // the case is not empty
  EXPECT_GT(others, 0) << when;
}

TEST(RePose, OnlyTheMovedBodysContactsAreDropped) {
  PhysicsWorld w;
  w.addBody(wallDef({0, 0, 0}, {6, 0.2f, 0.5f}));
  std::vector<BodyId> balls;
  for (int i = 0; i < 12; ++i) balls.push_back(w.addBody(ballDef({-5.0f + 0.9f * static_cast<float>(i), 0.45f, 0})));
  for (int i = 0; i < 10; ++i) w.step(kFixedStep);
  expectOnlyItsPairsCleaned(w, balls[3], "first move");
  expectOnlyItsPairsCleaned(w, balls[7], "second move, no pair gone between");
  // Pairs end (the cache moves its pairs about) before the next move.
  for (int i = 0; i < 6; ++i) w.setLinearVelocity(balls[static_cast<std::size_t>(i)], {0, 30, 0});
  for (int i = 0; i < 15; ++i) w.step(kFixedStep);
  expectOnlyItsPairsCleaned(w, balls[8], "after pairs ended");
}

struct Crowd {
  const char* name;
  int balls;
};

TEST(RePose, MovingAWallWakesWhatRestsOnItOnly) {
  for (const Crowd c : {Crowd{"a few balls", 4}, Crowd{"many balls", 80}}) {
    PhysicsWorld w;
    const BodyId shelf = w.addBody(wallDef({-20, 0, 0}, {3, 0.2f, 0.5f}));
    w.addBody(wallDef({20, 0, 0}, {30, 0.2f, 0.5f}));
    const BodyId near = w.addBody(ballDef({-20, 0.45f, 0}));
    std::vector<BodyId> far;
    for (int i = 0; i < c.balls; ++i) far.push_back(w.addBody(ballDef({-8.0f + 0.6f * static_cast<float>(i), 0.45f, 0})));
    for (int i = 0; i < 200; ++i) w.step(kFixedStep);
    ASSERT_FALSE(w.isAwake(near)) << c.name;
    w.setTransform(shelf, {.position = {-20, -0.05f, 0}});
    EXPECT_TRUE(w.isAwake(near)) << c.name;
    int awake = 0;
    for (BodyId b : far) awake += w.isAwake(b);
    EXPECT_EQ(awake, 0) << c.name;
  }
}

}  // namespace
}  // namespace physics_test
