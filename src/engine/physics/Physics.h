#pragma once
// Colliders and rigid bodies as components, over the physics world. The
// system keeps nodes and bodies in step: before each fixed step it pushes
// every node pose or scale that game code changed, after it pulls the poses
// of dynamic bodies, then delivers contacts and triggers to the components of
// both nodes. A collider without a rigid body is static, or kinematic when it
// is marked so (pins, the basket and its triggers move under game control).
#include <array>
#include <memory>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Node.h"
#include "engine/physics/PhysicsTypes.h"

namespace engine::physics {
class PhysicsWorld;
struct WorldCall;
}

namespace engine {

class World;
class Node;
class Rigidbody;

struct Bounds {
  Vec3 min, max;
  Vec3 center() const { return (min + max) * 0.5f; }
};

using RigidbodyConstraints = physics::Freeze;

class Collider : public Component {
 public:
  Collider() { hearsPhysics_ = false; }
  /// Set before the node is enabled; SetTrigger changes it at run time.
  bool isTrigger = false;
  /// Moved by game code (without a rigid body): pushes balls as it moves.
  bool kinematic = false;
  float friction = 0.5f;
  float restitution = 0.0f;
  /// Takes presses and touches nothing (an input blocker): kept out of the
  /// simulation, so raising or lowering it never changes how a level plays.
  /// Unrotated boxes only. Set before the node is enabled.
  bool pickOnly = false;

  void SetTrigger(bool trigger);
  /// World bounds of the shape.
  Bounds bounds() const;
  Rigidbody* attachedRigidbody() const;
  physics::BodyId body() const { return body_; }

  void OnEnable() override;
  void OnDisable() override;
  ~Collider() override;

  /// The unscaled local shape.
  virtual physics::ShapeDef Shape() const = 0;

 private:
  friend class PhysicsSystem;
  friend class Rigidbody;
  physics::BodyId body_;
  std::uint64_t serial_ = 0;  // order of first entry into the world
  bool picking_ = false;      // a pick-only collider the system holds
  Vec3 syncedPosition_;
  Quat syncedRotation_;
  Vec3 syncedScale_;
  // The node's world pose as of Node::PoseClock() == poseClock_ (0: none):
  // most colliders do not move between steps, and the walk up the tree to
  // recompute it was a tenth of a frame.
  Pose pose_;
  std::uint64_t poseClock_ = 0;
  // Pushed since the node or the synced pose last changed: nothing to push.
  bool pushed_ = false;
  // Dynamic: pulledPose_ is the body pose last written to the node, and the
  // node has not been moved since (false: write it again).
  bool pulled_ = false;
  physics::PTransform pulledPose_;
  // The node's components that hear contacts, as of listenedCount_
  // components (a node only gains components until it is destroyed).
  std::vector<Component*> listeners_;
  std::size_t listenedCount_ = static_cast<std::size_t>(-1);
  // activeInHierarchy() of the node as of Node::ActiveClock() == activeAt_.
  bool active_ = false;
  bool activeKnown_ = false;
  std::uint64_t activeAt_ = 0;
};

class BoxCollider final : public Collider {
 public:
  Vec3 size{1, 1, 1};
  physics::ShapeDef Shape() const override;
  std::string_view TypeName() const override { return "BoxCollider"; }
};

class SphereCollider final : public Collider {
 public:
  float radius = 0.5f;
  physics::ShapeDef Shape() const override;
  std::string_view TypeName() const override { return "SphereCollider"; }
};

/// A mesh collider built from boxes (a U-shaped basket holds balls stably this
/// way); `convex` marks it as one that may move as a body.
class MeshCollider final : public Collider {
 public:
  std::vector<physics::BoxChildDef> parts;
  bool convex = false;
  physics::ShapeDef Shape() const override;
  std::string_view TypeName() const override { return "MeshCollider"; }
};

enum class ForceMode { Force, Impulse };

class Rigidbody final : public Component {
 public:
  Rigidbody() { hearsPhysics_ = false; }
  float mass = 1;
  bool useGravity = true;

  /// Applied over the next physics step (Force) or at once (Impulse).
  void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
  Vec3 velocity() const;
  void SetVelocity(const Vec3& v);
  void SetMass(float mass);
  void SetUseGravity(bool on);
  RigidbodyConstraints constraints() const { return constraints_; }
  void SetConstraints(RigidbodyConstraints c);

  void Awake() override;
  void OnEnable() override;
  std::string_view TypeName() const override { return "Rigidbody"; }

 private:
  friend class PhysicsSystem;
  void Attach(Collider& c);
  RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
  Vec3 pendingForce_;
};

/// The physics of the live world.
class PhysicsSystem {
 public:
  explicit PhysicsSystem(World& world);
  ~PhysicsSystem();

  /// Sync, one step of dt, pull dynamic poses, deliver events. While the
  /// world's time().holdStillPhysics is on and Holding(), the step is skipped.
  void Step(float dt);
  /// Steps a still world may skip: after kHoldAfterSteps steps in which no
  /// body moved (physics::PhysicsWorld::stillSteps) and with no change since
  /// the last, nothing would move but by jitter. Skipping them keeps the state
  /// the world reached, as a pull made at that moment would meet it.
  bool Holding() const;
  static constexpr std::uint32_t kHoldAfterSteps = 100;
  /// Colliders whose shapes overlap the sphere (triggers included).
  std::vector<Collider*> OverlapSphere(const Vec3& center, float radius);
  /// The collider nearest the camera under a world point (triggers included).
  Collider* PickAt(float x, float y);
  physics::PhysicsWorld& raw() { return *world_; }
  /// Starts a fresh simulation holding the same bodies, added in the order
  /// their colliders were made, as a new world would hold them: a level then
  /// plays the same after a long session as in a fresh one (Bullet's pair and
  /// island order depends on every body ever added). Only while no body is
  /// dynamic (between levels); otherwise logs and does nothing. Body ids change.
  bool Reset();
  World& owner() { return owner_; }
  /// Benchmarks: logs every call that changes the simulation, starting over
  /// (cleared) whenever Reset starts a fresh one, so the log always builds the
  /// current simulation from nothing. nullptr stops.
  void SetCallLog(std::vector<physics::WorldCall>* log);

  /// The system of the live world, or nullptr (headless tools without physics).
  static PhysicsSystem* Get();

 private:
  friend class Collider;
  friend class Rigidbody;
  void AddCollider(Collider& c);
  void RemoveCollider(Collider& c);
  void Push(Collider& c, bool force);
  void Index(Collider& c);
  physics::BodyDef DefOf(Collider& c) const;
  Collider* PickOnlyAt(float x, float y, float* frontZ) const;
  Collider* FromBody(physics::BodyId id) const;
  void Deliver(physics::EventType type, Collider& self, Collider& other);

  World& owner_;
  std::unique_ptr<physics::PhysicsWorld> world_;
  // Every collider with a body, in the order made. A collider leaves through
  // its disable step, or its destructor when a world goes without one.
  std::vector<Collider*> colliders_;
  std::vector<Ref<Collider>> pickOnly_;
  // The collider of each body, by body index: events name bodies, and
  // resolving a handle per event was most of what delivery cost.
  std::vector<Collider*> byBody_;
  // This step's dynamic colliders, whose poses are read back after it.
  std::vector<Collider*> moving_;
  // Parents' frames during a read-back (kept to spare building them each step).
  struct Framed {
    const Node* parent = nullptr;
    std::uint64_t at = 0;
    Node::Frame frame;
  };
  std::array<Framed, 4> frames_;
  std::vector<physics::PhysicsEvent> deliveredEvents_;
  std::uint64_t nextSerial_ = 1;
  std::vector<physics::WorldCall>* log_ = nullptr;
};

/// Creates the world's physics system, steps it from the frame loop and adds
/// the world picker (through the scene camera) to input routing.
PhysicsSystem& InstallPhysics(World& world);
/// Removes the world's physics system again (before the world goes); a system
/// that belongs to another world is left alone.
void UninstallPhysics(World& world);

}  // namespace engine
