#pragma once
// A record of every call that changes a physics world, in the order made, so
// a benchmark can build the same world again and step it on bare Bullet: a
// fresh world given the same calls ends bit for bit where the first one did.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/physics/PhysicsTypes.h"

namespace engine::physics {

class PhysicsWorld;

struct WorldCall {
  enum class Op : std::uint8_t {
    AddBody, RemoveBody, SetTransform, MoveKinematic, SetLinearVelocity, SetAngularVelocity, ApplyForce,
    ApplyImpulse, SetMass, SetUseGravity, MakeDynamic, SetTrigger, SetFreeze, SetScale, SetKinematicSleep,
    WakeTouching, SetGravity, Step,
  };
  Op op = Op::Step;
  BodyId id{};          // the body named, or the id AddBody gave
  PTransform pose{};    // SetTransform, MoveKinematic
  PVec3 vec{};          // velocities, forces, impulses, scale, gravity
  float value = 0;      // mass, step length
  bool flag = false;    // gravity use, trigger, kinematic sleep
  Freeze freeze = Freeze::None;
  std::shared_ptr<const BodyDef> def{};  // AddBody
};

using CallLog = std::vector<WorldCall>;

/// Makes `call` on `world` as it was made on the world that logged it (a Step
/// steps through PhysicsWorld::step). False when AddBody gave another id: the
/// two worlds have parted.
bool Replay(PhysicsWorld& world, const WorldCall& call);

}  // namespace engine::physics
