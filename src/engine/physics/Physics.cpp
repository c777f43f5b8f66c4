/*
 * Ties colliders and rigid bodies on nodes to one PhysicsWorld owned by a single global system.
 * Enabling a collider makes its body, and enabling a rigid body turns the bodies on its node
 * dynamic. Each step pushes node poses into the world, steps it, writes the dynamic bodies' poses
 * back to their nodes and then delivers events to components. Each collider remembers the pose
 * last agreed with its body, so unchanged ones cost little. Queries push first too, so they see
 * poses set since the last step. InstallPhysics must run before colliders are enabled, or they get
 * no body.
 */
#include "engine/physics/Physics.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "engine/Camera.h"
#include "engine/Gravity.h"
#include "engine/Node.h"
#include "engine/World.h"
#include "engine/physics/CallLog.h"
#include "engine/physics/PhysicsWorld.h"
#include "platform/Log.h"

namespace engine {

namespace {
PhysicsSystem* g_system = nullptr;

physics::PVec3 P(const Vec3& v) { return {v.x, v.y, v.z}; }
physics::PQuat P(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
Vec3 E(const physics::PVec3& v) { return {v.x, v.y, v.z}; }
Quat E(const physics::PQuat& q) { return {q.x, q.y, q.z, q.w}; }

// Index in the high 32 bits, generation in the low: index 3, generation 2 gives
// 0x0000000300000002.
std::uint64_t Pack(ObjectId id) { return (static_cast<std::uint64_t>(id.index) << 32) | id.generation; }

// The limit is on the squared length, so points closer than 1e-6 units count as equal.
bool Near(const Vec3& a, const Vec3& b) { return (a - b).SqrLength() < 1e-12f; }
// Compares components, so q and -q differ here though they are the same rotation; that costs at
// most a needless push.
bool Near(const Quat& a, const Quat& b) {
  return std::fabs(a.x - b.x) + std::fabs(a.y - b.y) + std::fabs(a.z - b.z) + std::fabs(a.w - b.w) < 1e-7f;
}
}  // namespace

// ------------------------------------------------------------ colliders

physics::ShapeDef BoxCollider::Shape() const { return physics::ShapeDef::box(P(size * 0.5f)); }
physics::ShapeDef SphereCollider::Shape() const { return physics::ShapeDef::sphere(radius); }
physics::ShapeDef MeshCollider::Shape() const { return physics::ShapeDef::compound(parts); }

void Collider::OnEnable() {
  if (auto* s = PhysicsSystem::Get()) s->AddCollider(*this);
}

void Collider::OnDisable() {
  if (auto* s = PhysicsSystem::Get()) s->RemoveCollider(*this);
}

// A collider deleted without its disable step (a world torn down) must not
// stay where the system looks.
Collider::~Collider() {
  // Looks at g_system directly, because Get() returns null once the owning world is no longer the
  // current one, and the stale pointers would stay behind.
  if (!g_system || body_.isNull()) return;
  auto& table = g_system->byBody_;
  // Clears the slot only if it still names this collider, since the index may have passed to
  // another body.
  if (body_.index < table.size() && table[body_.index] == this) table[body_.index] = nullptr;
  auto& all = g_system->colliders_;
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

// The field is kept even without a body; DefOf reads it when one is made.
void Collider::SetTrigger(bool trigger) {
  isTrigger = trigger;
  if (auto* s = PhysicsSystem::Get(); s && !body_.isNull()) s->raw().setTrigger(body_, trigger);
}

Bounds Collider::bounds() const {
  auto* s = PhysicsSystem::Get();
  // With no body, as for a pick-only or disabled collider, the bounds shrink to a point at the
  // node's position.
  if (!s || body_.isNull()) {
    Vec3 p = node()->position();
    return {p, p};
  }
  // The body may lag a pose set this frame; bring it up to date first.
  s->Push(const_cast<Collider&>(*this), false);
  auto box = s->raw().aabb(body_);
  return {E(box.min), E(box.max)};
}

Rigidbody* Collider::attachedRigidbody() const { return node()->GetComponent<Rigidbody>(); }

// ------------------------------------------------------------ rigid body

void Rigidbody::Awake() {}

// Covers colliders enabled before this rigid body. Those enabled later become dynamic through
// DefOf, so either order works.
void Rigidbody::OnEnable() {
  for (auto* c : node()->GetComponents<Collider>()) Attach(*c);
}

void Rigidbody::Attach(Collider& c) {
  auto* s = PhysicsSystem::Get();
  if (!s || c.body_.isNull()) return;
  auto& w = s->raw();
  // A body that DefOf already made dynamic is left as it is; only its freeze flags are set again.
  if (w.motionType(c.body_) != physics::MotionType::Dynamic) w.makeDynamic(c.body_, {mass, useGravity});
  w.setFreeze(c.body_, constraints_);
}

// Calls fn for each collider on the node that has a body. Without a live system or a body nothing
// happens, so the setters below store their field first and DefOf applies it later.
template <class Fn>
static void ForBodies(const Rigidbody& rb, Fn&& fn) {
  auto* s = PhysicsSystem::Get();
  if (!s) return;
  for (auto* c : rb.node()->GetComponents<Collider>())
    if (!c->body().isNull()) fn(s->raw(), c->body());
}

// A node with several colliders has several bodies, and each gets the full force, not a share.
void Rigidbody::AddForce(const Vec3& force, ForceMode mode) {
  ForBodies(*this, [&](physics::PhysicsWorld& w, physics::BodyId b) {
    if (mode == ForceMode::Force)
      w.applyForce(b, P(force));
    else
      w.applyImpulse(b, P(force));
  });
}

// With several bodies the last one visited gives the answer.
Vec3 Rigidbody::velocity() const {
  Vec3 v;
  ForBodies(*this, [&](physics::PhysicsWorld& w, physics::BodyId b) { v = E(w.getLinearVelocity(b)); });
  return v;
}

void Rigidbody::SetVelocity(const Vec3& v) {
  ForBodies(*this, [&](physics::PhysicsWorld& w, physics::BodyId b) { w.setLinearVelocity(b, P(v)); });
}

void Rigidbody::SetMass(float m) {
  mass = m;
  ForBodies(*this, [&](physics::PhysicsWorld& w, physics::BodyId b) { w.setMass(b, m); });
}

void Rigidbody::SetUseGravity(bool on) {
  useGravity = on;
  ForBodies(*this, [&](physics::PhysicsWorld& w, physics::BodyId b) { w.setUseGravity(b, on); });
}

void Rigidbody::SetConstraints(RigidbodyConstraints c) {
  constraints_ = c;
  ForBodies(*this, [&](physics::PhysicsWorld& w, physics::BodyId b) { w.setFreeze(b, c); });
}

// ------------------------------------------------------------ system

PhysicsSystem::PhysicsSystem(World& world) : owner_(world), world_(std::make_unique<physics::PhysicsWorld>()) {}
PhysicsSystem::~PhysicsSystem() = default;

// Null also while another world is current, so colliders of that world cannot reach this system's
// bodies.
PhysicsSystem* PhysicsSystem::Get() {
  return g_system && World::Current() == &g_system->owner_ ? g_system : nullptr;
}

// Builds the definition from the node as it stands and records the pose, rotation and scale used,
// so the next Push compares against what the body was really given. Clearing pushed_ and pulled_
// drops shortcuts earned by an earlier body.
physics::BodyDef PhysicsSystem::DefOf(Collider& c) const {
  Node* n = c.node();
  Rigidbody* rb = n->GetComponent<Rigidbody>();
  physics::BodyDef def;
  def.motion = rb && rb->isActiveAndEnabled() ? physics::MotionType::Dynamic
               : c.kinematic                  ? physics::MotionType::Kinematic
                                              : physics::MotionType::Static;
  def.shape = c.Shape();
  c.syncedPosition_ = n->position();
  c.syncedRotation_ = n->rotation();
  c.syncedScale_ = n->lossyScale();
  c.pushed_ = false;
  c.pulled_ = false;
  def.position = P(c.syncedPosition_);
  def.rotation = P(c.syncedRotation_);
  def.scale = P(c.syncedScale_);
  def.isTrigger = c.isTrigger;
  def.friction = c.friction;
  def.restitution = c.restitution;
  // Mass, gravity and freeze are copied even from a disabled rigid body, but only an active one
  // makes the motion dynamic.
  if (rb) {
    def.mass = rb->mass;
    def.useGravity = rb->useGravity;
    def.freeze = rb->constraints_;
  }
  def.userData = Pack(c.id());
  return def;
}

void PhysicsSystem::AddCollider(Collider& c) {
  // Adding twice is harmless: a collider that has a body or is already listed for picking is left
  // alone.
  if (!c.body_.isNull() || c.picking_) return;
  if (c.pickOnly) {
    c.picking_ = true;
    pickOnly_.emplace_back(&c);
    return;
  }
  // The serial records the order of adding, which Reset uses to rebuild.
  c.serial_ = nextSerial_++;
  c.body_ = world_->addBody(DefOf(c));
  Index(c);
  colliders_.emplace_back(&c);
}

// The table is indexed by body index alone, without the generation; FromBody checks the full id
// before reading it.
void PhysicsSystem::Index(Collider& c) {
  if (byBody_.size() <= c.body_.index) byBody_.resize(c.body_.index + 1, nullptr);
  byBody_[c.body_.index] = &c;
}

void PhysicsSystem::RemoveCollider(Collider& c) {
  if (c.picking_) {
    c.picking_ = false;
    Ref<Collider> ref(&c);
    pickOnly_.erase(std::remove(pickOnly_.begin(), pickOnly_.end(), ref), pickOnly_.end());
    return;
  }
  if (c.body_.isNull()) return;
  world_->removeBody(c.body_);
  // The slot must be cleared before body_ is reset, as the index comes from it.
  if (c.body_.index < byBody_.size()) byBody_[c.body_.index] = nullptr;
  c.body_ = {};
  colliders_.erase(std::remove(colliders_.begin(), colliders_.end(), &c), colliders_.end());
}

// Replaces the world with a fresh one holding the same colliders. The check for dynamic bodies
// finishes before anything is changed, so a refusal leaves everything as it was; DefOf carries no
// velocity, so a moving body could not be restored.
bool PhysicsSystem::Reset() {
  std::vector<Collider*> live;
  for (Collider* c : colliders_)
    if (!c->body_.isNull()) {
      if (world_->motionType(c->body_) == physics::MotionType::Dynamic) {
        platform::LogWarning("PHYSICS", "reset skipped: a dynamic body is in the world");
        return false;
      }
      live.push_back(c);
    }
  std::sort(live.begin(), live.end(), [](const Collider* a, const Collider* b) { return a->serial_ < b->serial_; });
  world_ = std::make_unique<physics::PhysicsWorld>();
  // The old records describe the discarded world. The log is attached before gravity and bodies
  // are set, so it holds all that a replay on an empty world needs.
  if (log_) {
    log_->clear();
    world_->setCallLog(log_);
  }
  world_->setGravity(P(WorldGravity()));
  colliders_.clear();
  byBody_.clear();
  deliveredEvents_.clear();
  for (Collider* c : live) {
    c->body_ = world_->addBody(DefOf(*c));
    Index(*c);
    colliders_.emplace_back(c);
  }
  return true;
}

// Brings the body up to date with its node. The collider must have a body. The node's pose is read
// again only if it changed since poseClock_, where 0 means never read.
void PhysicsSystem::Push(Collider& c, bool force) {
  Node* n = c.node();
  const bool moved = c.poseClock_ == 0 || n->PoseChangedSince(c.poseClock_);
  // Nothing changed since a push that left the body in step: this one would
  // find the same (most colliders are walls that never move).
  if (c.pushed_ && !moved && !force) return;
  if (moved) {
    n->GetWorldPose(&c.pose_.position, &c.pose_.rotation, &c.pose_.scale);
    c.poseClock_ = Node::PoseClock();
    c.pulled_ = false;
  }
  c.pushed_ = true;
  const Vec3 pos = c.pose_.position, scale = c.pose_.scale;
  const Quat rot = c.pose_.rotation;
  // A rescale is sent first and also forces the pose below to be sent as a teleport, even if the
  // node stayed put.
  bool scaled = !Near(scale, c.syncedScale_);
  if (scaled) {
    world_->setScale(c.body_, P(scale));
    c.syncedScale_ = scale;
  }
  if (force || scaled || !Near(pos, c.syncedPosition_) || !Near(rot, c.syncedRotation_)) {
    // Squared distance under 1 means less than one unit: a move of 0.9 gives 0.81 and may glide,
    // one of 1.5 gives 2.25 and teleports. Rotation has no say in this.
    bool smallMove = (pos - c.syncedPosition_).SqrLength() < 1.0f;
    physics::PTransform pose{P(pos), P(rot)};
    // Kinematic pieces glide (and carry balls); jumps and rescales teleport.
    if (world_->motionType(c.body_) == physics::MotionType::Kinematic && smallMove && !scaled)
      world_->moveKinematic(c.body_, pose);
    else
      world_->setTransform(c.body_, pose);
    c.syncedPosition_ = pos;
    c.syncedRotation_ = rot;
  }
}

// The log is borrowed, not owned, and must outlive its use here; Reset empties it.
void PhysicsSystem::SetCallLog(std::vector<physics::WorldCall>* log) {
  log_ = log;
  world_->setCallLog(log);
}

Collider* PhysicsSystem::FromBody(physics::BodyId id) const {
  // A stale id is refused first, because its index may now belong to a newer body.
  if (!world_->isValid(id) || id.index >= byBody_.size()) return nullptr;
  return byBody_[id.index];
}

void PhysicsSystem::Step(float dt) {
  world_->setGravity(P(WorldGravity()));
  // Push adds and removes no collider.
  moving_.clear();
  // Only dynamic bodies are collected for reading back; for static and kinematic ones the node
  // stays the source of the pose.
  for (Collider* c : colliders_) {
    Push(*c, false);
    if (world_->motionType(c->body_) == physics::MotionType::Dynamic) moving_.push_back(c);
  }

  // Checked after the pushes, so a collider moved since the last step counts as a change and ends
  // the hold. While holding, no poses are written and no events are delivered.
  if (owner_.time().holdStillPhysics && Holding()) return;
  world_->step(dt);

  // From here to the end of the step nothing is deleted (that waits for the
  // destroy flush), so plain pointers stay good.
  // Poses first, then events: handlers see where things are after the step.
  // Balls share a parent (and pins, bombs theirs): a parent's frame is worked
  // out once while it stays put.
  for (Framed& f : frames_) f.parent = nullptr;
  std::size_t nextFrame = 0;
  // Returns the cached frame of a parent that has not moved since it was stored. Otherwise it
  // fills the slots in turn, overwriting the oldest fill, so the reference is good only until the
  // next call.
  auto frameOf = [&](const Node* parent) -> const Node::Frame& {
    for (Framed& f : frames_)
      if (f.parent == parent && !parent->PoseChangedSince(f.at)) return f.frame;
    Framed& f = frames_[nextFrame++ % frames_.size()];
    f.frame = parent->WorldFrame();
    f.parent = parent;
    f.at = Node::PoseClock();
    return f.frame;
  };
  for (Collider* c : moving_) {
    auto pose = world_->getTransform(c->body_);
    Node* n = c->node();
    // A body at rest ends where it began, bit for bit: writing the same pose
    // again would only redo the same sums.
    if (c->pulled_ && std::memcmp(&pose, &c->pulledPose_, sizeof pose) == 0 && !n->PoseChangedSince(c->poseClock_))
      continue;
    // Remembers the body's exact pose for the comparison above. pushed_ is cleared so that the
    // next Push compares node and body once more before it may skip.
    c->pulledPose_ = pose;
    c->pulled_ = true;
    c->pushed_ = false;
    Pose read;
    if (Node* parent = n->parent()) {
      c->pose_ = n->SetWorldPose(E(pose.position), E(pose.rotation), frameOf(parent), &read);
    } else {
      c->pose_ = n->SetWorldPose(E(pose.position), E(pose.rotation), &read);
    }
    // Read after the write, so the next Push does not take this step's own change for a move made
    // by game code.
    c->poseClock_ = Node::PoseClock();
    c->syncedPosition_ = read.position;
    c->syncedRotation_ = read.rotation;
  }

  // A copy: handlers may add or remove bodies, and the world's list is only
  // replaced by the next step, but reading it must not depend on that.
  deliveredEvents_ = world_->events();
  for (const auto& ev : deliveredEvents_) {
    // Components have no exit calls here, so exits are dropped before the lookup.
    if (ev.type == physics::EventType::ContactExit || ev.type == physics::EventType::TriggerExit) continue;
    Collider* a = FromBody(ev.a);
    Collider* b = FromBody(ev.b);
    // A handler of an earlier event may have disabled either collider and so removed its body; the
    // event is then dropped for both sides.
    if (!a || !b) continue;
    Deliver(ev.type, *a, *b);
    Deliver(ev.type, *b, *a);
  }
}

// One side of an event: every enabled component of self's node, if that node
// is active, hears about other. The components are those the node had when
// delivery began (handlers may add more), less those that never listen.
void PhysicsSystem::Deliver(physics::EventType type, Collider& self, Collider& other) {
  // Tested on each delivery, since the first side's handler may have destroyed one of the two
  // before the second side hears.
  if (self.destroyPending() || other.destroyPending()) return;
  Node* node = self.node();
  // The listener list is rebuilt only when the node's component count differs from the one it was
  // built for.
  if (self.listenedCount_ != node->components().size()) {
    self.listeners_.clear();
    for (auto& comp : node->components())
      if (comp && comp->hearsPhysics()) self.listeners_.push_back(comp.get());
    self.listenedCount_ = node->components().size();
  }
  const std::size_t count = self.listeners_.size();
  // isActiveAndEnabled, walking up the tree again only after some active
  // flag or parent changed (a handler may change them).
  const Collision col{&other, other.node()};
  for (std::size_t i = 0; i < count; ++i) {
    Component* comp = self.listeners_[i];
    // Read fresh for each component, as an earlier handler in this loop may have switched it off.
    if (!comp->enabled()) continue;
    if (!self.activeKnown_ || self.activeAt_ != Node::ActiveClock()) {
      self.active_ = node->activeInHierarchy();
      self.activeAt_ = Node::ActiveClock();
      self.activeKnown_ = true;
    }
    if (!self.active_) continue;
    switch (type) {
      case physics::EventType::ContactEnter: comp->OnCollisionEnter(col); break;
      case physics::EventType::ContactStay: comp->OnCollisionStay(col); break;
      case physics::EventType::TriggerEnter: comp->OnTriggerEnter(other); break;
      default: break;
    }
  }
}

// Pushing first lets the query see nodes moved since the last step. Pick-only colliders have no
// body and are not found.
std::vector<Collider*> PhysicsSystem::OverlapSphere(const Vec3& center, float radius) {
  for (Collider* c : colliders_) Push(*c, false);
  std::vector<Collider*> out;
  for (auto id : world_->overlapSphere(P(center), radius))
    if (Collider* c = FromBody(id)) out.push_back(c);
  return out;
}

// The front-most pick-only box under (x, y), and where the ray enters it.
Collider* PhysicsSystem::PickOnlyAt(float x, float y, float* frontZ) const {
  Collider* best = nullptr;
  for (const auto& r : pickOnly_) {
    Collider* c = r.get();
    if (!c || !c->isActiveAndEnabled() || c->destroyPending()) continue;
    const auto* box = dynamic_cast<const BoxCollider*>(c);
    if (!box) continue;
    const Vec3 p = c->node()->position(), s = c->node()->lossyScale();
    // The absolute value keeps the half sizes positive under a mirrored scale: size 2 with scale
    // -3 gives 3. The node's rotation is not used, so the box is tested along the world axes.
    const Vec3 half{std::fabs(box->size.x * s.x) * 0.5f, std::fabs(box->size.y * s.y) * 0.5f,
                    std::fabs(box->size.z * s.z) * 0.5f};
    if (x < p.x - half.x || x > p.x + half.x || y < p.y - half.y || y > p.y + half.y) continue;
    // Smaller z is nearer the front: centre 5 with half depth 1 gives 4, which beats a box whose
    // front is at 4.5.
    const float z = p.z - half.z;
    if (!best || z < *frontZ) {
      best = c;
      *frontZ = z;
    }
  }
  return best;
}

// Weighs the first usable body hit against the front-most pick-only box, which wins a tie: with
// the box at 4, a hit at 4 yields the box and one at 3.5 the collider. With no usable hit the box
// is returned, or null if there is none.
Collider* PhysicsSystem::PickAt(float x, float y) {
  for (Collider* c : colliders_) Push(*c, false);
  float blockerZ = 0;
  Collider* blocker = PickOnlyAt(x, y, &blockerZ);
  for (const auto& hit : world_->pick(x, y)) {
    Collider* c = FromBody(hit.body);
    if (c && c->isActiveAndEnabled() && !c->destroyPending()) return blocker && blockerZ <= hit.z ? blocker : c;
  }
  return blocker;
}

// Both parts are needed: enough still steps in a row, and no change to the world since the last
// one.
bool PhysicsSystem::Holding() const {
  return world_->stillSteps() >= kHoldAfterSteps && !world_->changedSinceStep();
}

// Replaces any earlier system. The hooks capture nothing and ask Get() on every call, so they do
// nothing once the system is gone or belongs to another world.
PhysicsSystem& InstallPhysics(World& world) {
  delete g_system;
  g_system = new PhysicsSystem(world);
  world.SetPhysicsStep([](float dt) {
    if (auto* s = PhysicsSystem::Get()) s->Step(dt);
  });
  // Steps matter while a body can move; a world of sleeping bodies can rest.
  world.AddBusyCheck([] {
    auto* s = PhysicsSystem::Get();
    // While physics holds still, awake bodies do not keep the world busy, since Step would return
    // early anyway.
    return s && s->raw().awakeCount() > 0 && !(s->owner().time().holdStillPhysics && s->Holding());
  });
  world.input().AddPicker(10, [](Vec2 screen) -> Node* {
    auto* s = PhysicsSystem::Get();
    World* w = World::Current();
    auto* cam = w ? w->FindObjectOfType<Camera>() : nullptr;
    if (!s || !cam) return nullptr;
    // Picking works in world x and y, so the pointer goes through the camera first; without a
    // camera nothing is picked.
    Vec3 p = cam->ScreenToWorldPoint({screen.x, screen.y, 0});
    Collider* c = s->PickAt(p.x, p.y);
    return c ? c->node() : nullptr;
  });
  return *g_system;
}

void UninstallPhysics(World& world) {
  // Does nothing when the system belongs to another world, so closing an old world late cannot
  // remove its successor's physics.
  if (!g_system || &g_system->owner() != &world) return;
  delete g_system;
  g_system = nullptr;
}

}  // namespace engine
