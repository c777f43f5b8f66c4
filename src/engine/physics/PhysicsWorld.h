#pragma once
// A self-contained rigid-body world for a game laid out in the x-y plane
// (y up, camera looking along +z). Bodies are named by generational ids;
// events are collected during a step and read after it. Bullet stays behind
// the pimpl. Units: world units, seconds, kilograms. See docs/physics.md.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/physics/PhysicsTypes.h"

class btDiscreteDynamicsWorld;

namespace engine::physics {
struct WorldCall;
}

namespace engine::physics {

class PhysicsWorld {
 public:
  /// An empty world. For replays, use a fresh world per run: results are
  /// bit-identical for the same calls in a fresh world of the same build.
  explicit PhysicsWorld(const WorldDef& def = {});
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // --- bodies ---------------------------------------------------------------

  /// Adds a body; the id stays valid until removeBody.
  BodyId addBody(const BodyDef& def);
  /// Removes a body now; its pairs end without exit events. Stale ids are ignored.
  void removeBody(BodyId id);
  /// True while the id names a live body.
  bool isValid(BodyId id) const;
  /// Number of live bodies.
  std::size_t bodyCount() const;

  // --- state (stale ids read as defaults and ignore writes) -------------------

  MotionType motionType(BodyId id) const;
  /// World pose of the body origin.
  PTransform getTransform(BodyId id) const;
  /// Teleports: no velocity is derived and what touched the body is woken.
  /// A dynamic body keeps its velocity.
  void setTransform(BodyId id, const PTransform& pose);
  /// Kinematic bodies: reach `pose` over the next step, with the velocity that
  /// implies, so they carry and push dynamic bodies. Others: as setTransform.
  void moveKinematic(BodyId id, const PTransform& pose);

  /// Units/s. Kinematic bodies report the velocity of their last move.
  PVec3 getLinearVelocity(BodyId id) const;
  /// Dynamic bodies only; frozen axes are zeroed.
  void setLinearVelocity(BodyId id, PVec3 velocity);
  /// Radians/s about the world axes.
  PVec3 getAngularVelocity(BodyId id) const;
  /// Dynamic bodies only; frozen axes are zeroed.
  void setAngularVelocity(BodyId id, PVec3 velocity);

  /// Continuous force (N) applied during the next step only: velocity grows by
  /// F/m·dt. Dynamic bodies only.
  void applyForce(BodyId id, PVec3 force);
  /// Instant change of momentum (N·s): velocity grows by J/m now. Dynamic only.
  void applyImpulse(BodyId id, PVec3 impulse);

  /// Kg; 0 for static and kinematic bodies.
  float mass(BodyId id) const;
  /// Dynamic bodies: new mass (kg, > 0) and inertia; velocity is kept.
  void setMass(BodyId id, float mass);
  bool useGravity(BodyId id) const;
  /// Dynamic bodies: follow world gravity or ignore it.
  void setUseGravity(BodyId id, bool useGravity);
  /// Turns a static or kinematic body dynamic where it stands, at rest, and
  /// wakes what touches it. On a dynamic body: setMass and setUseGravity.
  void makeDynamic(BodyId id, const DynamicDef& def);

  bool isTrigger(BodyId id) const;
  /// Triggers report overlaps and never push; bodies resting on a body that
  /// becomes a trigger are woken and fall through.
  void setTrigger(BodyId id, bool isTrigger);

  Freeze freeze(BodyId id) const;
  void setFreeze(BodyId id, Freeze freeze);

  PVec3 scale(BodyId id) const;
  /// Rescales the shape (per axis, body space); contacts and queries use the
  /// new size from now on and touching bodies are woken. Mass is kept.
  void setScale(BodyId id, PVec3 scale);

  std::uint64_t userData(BodyId id) const;
  void setUserData(BodyId id, std::uint64_t value);

  /// False once the body has fallen asleep (it wakes when touched or changed).
  /// Static bodies read as asleep; kinematic bodies sleep only as
  /// setKinematicSleep allows; triggers never sleep.
  bool isAwake(BodyId id) const;
  /// Off (the default): kinematic bodies never sleep, so the bodies touching
  /// them never do either. On: a kinematic body sleeps after each step it did
  /// not glide into, and moveKinematic wakes it. Sleep changes how a resting
  /// pile settles, so a level in play keeps it off (docs/physics.md).
  void setKinematicSleep(bool allowed);
  /// Awake bodies the next step can move: dynamic ones, and kinematic ones
  /// that are not triggers (those never sleep and push nothing).
  std::size_t awakeCount() const;
  /// Wakes the dynamic bodies touching `id` (used after a static body changes).
  void wakeTouching(BodyId id);

  // --- world ------------------------------------------------------------------

  PVec3 gravity() const;
  /// Units/s²; on a change every dynamic body that uses gravity follows it and
  /// is woken. Setting the same value again does nothing.
  void setGravity(PVec3 gravity);

  /// Advances exactly one step of dt seconds (use kFixedStep), then gathers
  /// the events of that step.
  void step(float dt);
  /// The last steps in a row in which no dynamic body came further than
  /// kStillDrift units or kStillTurn radians from where it stood as the run
  /// began, and between which nothing changed the world (any call that writes
  /// a body or the world starts a new run, as does a body added or removed).
  /// A world still for a while only jitters on awake supports; a caller may
  /// stop stepping it until it is changed. 0 before the first step.
  std::uint32_t stillSteps() const;
  /// True when a call changed the world since the last step ended.
  bool changedSinceStep() const;
  static constexpr float kStillDrift = 0.02f;
  static constexpr float kStillTurn = 0.02f;

  /// Events of the last step, in pair order; valid until the next step.
  /// Removing bodies while reading them is safe.
  const std::vector<PhysicsEvent>& events() const;

  /// The Bullet world behind this one: benchmarks step it bare to measure
  /// what this layer adds. Game code never needs it.
  btDiscreteDynamicsWorld& bullet();
  /// Appends every call that changes this world to `log` from now on (nullptr
  /// stops); benchmarks replay it. The log must outlive the world or be unset.
  void setCallLog(std::vector<WorldCall>* log);

  // --- queries (read-only; triggers included, the caller filters) ---------------

  /// Bodies whose shape overlaps (or touches) the sphere, by ascending index.
  std::vector<BodyId> overlapSphere(PVec3 center, float radius) const;
  /// Tight world bounds of the body's shape; zero box for a stale id.
  Aabb aabb(BodyId id) const;
  /// Bodies whose shape contains (x, y, z) for some z, nearest the camera
  /// (lowest entry z) first.
  std::vector<PickHit> pick(float x, float y) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine::physics
