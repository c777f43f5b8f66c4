// A logged world replayed into a fresh one ends bit for bit where it did, and
// each changing call is logged exactly once (a call made through another, such
// as moving a static body as a kinematic one, must not be replayed twice).
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "PhysicsTestSupport.h"
#include "engine/physics/CallLog.h"

namespace physics_test {
namespace {

// Ids handed out by the world given to build(), so a case can name its target. They mean something
// only in that world, or in one whose bodies were added in the same order.
struct Scene {
  BodyId wall, basket, ring, pin, spare, ball, other;
};

// Adds static, trigger, kinematic and dynamic bodies so that the cases below have fitting targets.
// The ball hangs over the pin: its underside is at 2 - 0.3 = 1.7 and the pin's top at 1 + 0.1 =
// 1.1.
Scene build(PhysicsWorld& w) {
  Scene s;
  s.wall = w.addBody(wallDef({0, -6, 0}, {8, 0.2f, 0.5f}));
  s.basket = w.addBody(basketDef({0, -3, 0}, 1.5f, 0.8f));
  s.ring = w.addBody({.shape = ShapeDef::box({1.5f, 0.2f, 0.5f}), .position = {0, -1.8f, 0}, .isTrigger = true});
  s.pin = w.addBody({.motion = MotionType::Kinematic, .shape = ShapeDef::box({2, 0.1f, 0.5f}), .position = {-1, 1, 0}});
  s.spare = w.addBody({.motion = MotionType::Kinematic, .shape = ShapeDef::box({2, 0.1f, 0.5f}), .position = {1.5f, 0, 0}});
  s.ball = w.addBody(ballDef({-1, 2, 0}, 0.3f));
  s.other = w.addBody(ballDef({1, 3, 0}, 0.2f));
  return s;
}

using Call = std::function<void(PhysicsWorld&, const Scene&)>;
struct CallCase {
  const char* name;
  // The operation expected in the log, which for a call made through another is the outer one.
  WorldCall::Op op;
  Call call;
};

// The order counts: the replay test walks this table by index, so "remove" takes s.other away
// before "impulse" and "gravity use" aim at its id.
const std::vector<CallCase>& cases() {
  using Op = WorldCall::Op;
  static const std::vector<CallCase> table = {
      {"add", Op::AddBody, [](PhysicsWorld& w, const Scene&) { w.addBody(ballDef({3, 4, 0})); }},
      {"remove", Op::RemoveBody, [](PhysicsWorld& w, const Scene& s) { w.removeBody(s.other); }},
      {"teleport", Op::SetTransform, [](PhysicsWorld& w, const Scene& s) { w.setTransform(s.ring, {.position = {0, -1.7f, 0}}); }},
      {"glide", Op::MoveKinematic, [](PhysicsWorld& w, const Scene& s) { w.moveKinematic(s.pin, {.position = {-1.1f, 1, 0}}); }},
      {"glide a static body", Op::MoveKinematic,
       [](PhysicsWorld& w, const Scene& s) { w.moveKinematic(s.wall, {.position = {0, -6.1f, 0}}); }},
      {"velocity", Op::SetLinearVelocity, [](PhysicsWorld& w, const Scene& s) { w.setLinearVelocity(s.ball, {1, 0, 0}); }},
      {"spin", Op::SetAngularVelocity, [](PhysicsWorld& w, const Scene& s) { w.setAngularVelocity(s.ball, {0, 0, 2}); }},
      {"force", Op::ApplyForce, [](PhysicsWorld& w, const Scene& s) { w.applyForce(s.ball, {0, 30, 0}); }},
      {"impulse", Op::ApplyImpulse, [](PhysicsWorld& w, const Scene& s) { w.applyImpulse(s.other, {0.5f, 0, 0}); }},
      {"mass", Op::SetMass, [](PhysicsWorld& w, const Scene& s) { w.setMass(s.ball, 2); }},
      {"gravity use", Op::SetUseGravity, [](PhysicsWorld& w, const Scene& s) { w.setUseGravity(s.other, false); }},
      {"make dynamic", Op::MakeDynamic,
       [](PhysicsWorld& w, const Scene& s) { w.makeDynamic(s.spare, {.mass = 1, .useGravity = false}); }},
      {"trigger", Op::SetTrigger, [](PhysicsWorld& w, const Scene& s) { w.setTrigger(s.pin, true); }},
      {"freeze", Op::SetFreeze, [](PhysicsWorld& w, const Scene& s) { w.setFreeze(s.ball, kPlanar | Freeze::RotationZ); }},
      {"scale", Op::SetScale, [](PhysicsWorld& w, const Scene& s) { w.setScale(s.basket, {1.1f, 1.1f, 1.1f}); }},
      {"kinematic sleep", Op::SetKinematicSleep, [](PhysicsWorld& w, const Scene&) { w.setKinematicSleep(true); }},
      {"wake", Op::WakeTouching, [](PhysicsWorld& w, const Scene& s) { w.wakeTouching(s.wall); }},
      {"world gravity", Op::SetGravity, [](PhysicsWorld& w, const Scene&) { w.setGravity({0, -30, 0}); }},
      {"step", Op::Step, [](PhysicsWorld& w, const Scene&) { w.step(kFixedStep); }},
  };
  return table;
}

TEST(CallLog, EachChangeIsLoggedOnce) {
  for (const CallCase& c : cases()) {
    PhysicsWorld w;
    const Scene s = build(w);
    CallLog log;
    // Attached only after build(), whose seven addBody calls would otherwise be counted too.
    w.setCallLog(&log);
    c.call(w, s);
    // Must stop here on a mismatch, as log[0] needs an entry to read.
    ASSERT_EQ(log.size(), 1u) << c.name;
    EXPECT_EQ(log[0].op, c.op) << c.name;
  }
}

// Every pose and velocity, in body order.
std::vector<float> state(PhysicsWorld& w, std::uint32_t slots) {
  std::vector<float> out;
  // Tries id pairs instead of asking for a list: a slot used again gets a different id, so a few
  // values of g are tried for each slot.
  for (std::uint32_t i = 0; i < slots; ++i)
    for (std::uint32_t g = 1; g < 4; ++g) {
      const BodyId id{i, g};
      if (!w.isValid(id)) continue;
      const PTransform t = w.getTransform(id);
      const PVec3 v = w.getLinearVelocity(id);
      // Six floats a body: position and velocity in the xy plane, and the turn about z.
      out.insert(out.end(), {t.position.x, t.position.y, t.rotation.z, t.rotation.w, v.x, v.y});
    }
  return out;
}

TEST(CallLog, AReplayEndsBitForBit) {
  CallLog log;
  PhysicsWorld first;
  // Attached before build(), because the second world starts empty and gets its bodies from the
  // log alone.
  first.setCallLog(&log);
  const Scene s = build(first);
  for (int step = 0; step < 120; ++step) {
    // Every sixth step makes one more call: 20 calls over 120 steps for 19 cases, so step 114
    // wraps round to "add" again.
    if (step % 6 == 0) cases()[static_cast<std::size_t>(step / 6) % cases().size()].call(first, s);
    first.step(kFixedStep);
  }
  PhysicsWorld again;
  for (const WorldCall& c : log) ASSERT_TRUE(Replay(again, c));
  // Seven bodies and two later adds need at most 9 slots, so 16 covers them even if none is
  // reused.
  const std::vector<float> a = state(first, 16), b = state(again, 16);
  ASSERT_EQ(a.size(), b.size());
  // More than 20 floats means at least four bodies, so two empty states can't pass as equal.
  ASSERT_GT(a.size(), 20u);
  // Compares bytes, not values, so even 0 and -0 count as different.
  EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0);
}

}  // namespace
}  // namespace physics_test
