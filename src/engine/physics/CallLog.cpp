/*
 * Makes one logged call again on another world by passing the record's fields to the matching
 * PhysicsWorld method; a caller feeds the records in logged order.
 */
#include "engine/physics/CallLog.h"

#include "engine/physics/PhysicsWorld.h"

namespace engine::physics {

bool Replay(PhysicsWorld& w, const WorldCall& c) {
  using Op = WorldCall::Op;
  switch (c.op) {
    // A record without a definition fails before any body is made. The id must match because later
    // records name their bodies by logged id, so a different one would send them to the wrong
    // body.
    case Op::AddBody: return c.def && w.addBody(*c.def) == c.id;
    case Op::RemoveBody: w.removeBody(c.id); break;
    case Op::SetTransform: w.setTransform(c.id, c.pose); break;
    case Op::MoveKinematic: w.moveKinematic(c.id, c.pose); break;
    case Op::SetLinearVelocity: w.setLinearVelocity(c.id, c.vec); break;
    case Op::SetAngularVelocity: w.setAngularVelocity(c.id, c.vec); break;
    case Op::ApplyForce: w.applyForce(c.id, c.vec); break;
    case Op::ApplyImpulse: w.applyImpulse(c.id, c.vec); break;
    case Op::SetMass: w.setMass(c.id, c.value); break;
    case Op::SetUseGravity: w.setUseGravity(c.id, c.flag); break;
    case Op::MakeDynamic: w.makeDynamic(c.id, {.mass = c.value, .useGravity = c.flag}); break;
    case Op::SetTrigger: w.setTrigger(c.id, c.flag); break;
    case Op::SetFreeze: w.setFreeze(c.id, c.freeze); break;
    case Op::SetScale: w.setScale(c.id, c.vec); break;
    case Op::SetKinematicSleep: w.setKinematicSleep(c.flag); break;
    case Op::WakeTouching: w.wakeTouching(c.id); break;
    case Op::SetGravity: w.setGravity(c.vec); break;
    case Op::Step: w.step(c.value); break;
  }
  // Reached by every op but AddBody, whose result is the only one compared.
  return true;
}

}  // namespace engine::physics
