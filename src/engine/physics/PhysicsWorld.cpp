#include "engine/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/physics/BulletShape.h"
#include "engine/physics/CallLog.h"
#include "engine/physics/ContactTracker.h"
#include "engine/physics/Geometry.h"

namespace engine::physics {
namespace {

using detail::ScaledShape;

constexpr float kMinMass = 1e-4f;
// Swept collision for fast spheres: sweep once a step moves the centre more
// than this share of the radius, with a core sphere of this share.
constexpr float kCcdThresholdShare = 0.9f;
constexpr float kCcdCoreShare = 0.6f;
// Slack around a changed body when waking its neighbours (more than Bullet's
// contact breaking threshold, 0.02).
constexpr float kWakeSlack = 0.05f;
// Up to this many wakeable bodies a wake-up walks them all rather than the tree.
constexpr std::size_t kWalkMovers = 32;
// Depth of the pointer ray's search box; far beyond any level.
constexpr float kPickDepth = 1e18f;
// A resting contact sits at zero separation give or take rounding, so a point
// this close counts as touching; Bullet keeps points up to 0.02 apart, which
// are near misses and do not count.
constexpr float kTouchTolerance = 1e-3f;

btVector3 toBt(const PVec3& v) { return {v.x, v.y, v.z}; }
PVec3 fromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btTransform toBt(const PTransform& t) {
  const PQuat q = detail::normalized(t.rotation);
  return btTransform(btQuaternion(q.x, q.y, q.z, q.w), toBt(t.position));
}
PTransform poseOf(const btCollisionObject& o) {
  const btTransform& t = o.getWorldTransform();
  const btQuaternion q = t.getRotation();
  return {fromBt(t.getOrigin()), {q.x(), q.y(), q.z(), q.w()}};
}

bool frozen(Freeze set, Freeze axis) { return hasFreeze(set, axis); }
btVector3 linearFactor(Freeze f) {
  return {frozen(f, Freeze::PositionX) ? 0.0f : 1.0f, frozen(f, Freeze::PositionY) ? 0.0f : 1.0f,
          frozen(f, Freeze::PositionZ) ? 0.0f : 1.0f};
}
btVector3 angularFactor(Freeze f) {
  return {frozen(f, Freeze::RotationX) ? 0.0f : 1.0f, frozen(f, Freeze::RotationY) ? 0.0f : 1.0f,
          frozen(f, Freeze::RotationZ) ? 0.0f : 1.0f};
}

// Two static bodies never move and never report, so they never pair; this also
// keeps a static trigger from testing the walls it overlaps every step.
struct PairFilter final : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
        !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
      return false;
    const auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
    const auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
    return !(a->isStaticObject() && b->isStaticObject());
  }
};

// Where each proxy's pairs sit in the pair cache's array, built by one walk
// of the array and kept while pairs are only added (the cache appends them);
// a removal moves pairs about, so the next question walks the array again.
// Re-posing every body when a level is fitted asks once per body with no
// removal between: one walk instead of one per body.
struct PairIndex final : btOverlappingPairCallback {
  btOverlappingPairCache* cache = nullptr;
  bool fresh = false;
  std::vector<std::vector<int>> byProxy;  // ascending indices, by proxy uid

  std::vector<int>& of(const btBroadphaseProxy* p) {
    const auto uid = static_cast<std::size_t>(p->getUid());
    if (byProxy.size() <= uid) byProxy.resize(uid + 1);
    return byProxy[uid];
  }
  /// Indices in the pair array of every pair naming `p`, ascending.
  const std::vector<int>& pairsOf(const btBroadphaseProxy* p) {
    if (!fresh) {
      for (auto& list : byProxy) list.clear();
      const btBroadphasePairArray& pairs = cache->getOverlappingPairArray();
      for (int i = 0; i < pairs.size(); ++i) {
        of(pairs[i].m_pProxy0).push_back(i);
        of(pairs[i].m_pProxy1).push_back(i);
      }
      fresh = true;
    }
    return of(p);
  }
  // Called once the new pair's slot is at the end of the array.
  btBroadphasePair* addOverlappingPair(btBroadphaseProxy* p0, btBroadphaseProxy* p1) override {
    if (fresh) {
      const int i = cache->getOverlappingPairArray().size() - 1;
      of(p0).push_back(i);
      of(p1).push_back(i);
    }
    return nullptr;
  }
  void* removeOverlappingPair(btBroadphaseProxy*, btBroadphaseProxy*, btDispatcher*) override {
    fresh = false;
    return nullptr;
  }
  void removeOverlappingPairsContainingProxy(btBroadphaseProxy*, btDispatcher*) override { fresh = false; }
};

struct ProxyCollector final : btBroadphaseAabbCallback {
  std::vector<btCollisionObject*> objects;
  bool process(const btBroadphaseProxy* proxy) override {
    objects.push_back(static_cast<btCollisionObject*>(proxy->m_clientObject));
    return true;
  }
};

struct Body {
  std::uint32_t generation = 1;
  bool alive = false;
  std::unique_ptr<btRigidBody> rigid;
  detail::BulletShape shape;
  ShapeDef shapeDef;
  PVec3 scale{1, 1, 1};
  ScaledShape geometry;
  MotionType motion = MotionType::Static;
  bool trigger = false;
  bool useGravity = true;
  bool continuous = true;
  float mass = 1;
  Freeze freeze = Freeze::None;
  std::uint64_t userData = 0;
  std::int32_t moverSlot = -1;  // index in Impl::movers while the body can be woken
  std::uint64_t glidedBefore = 0;  // kinematic: the step its last glide went into (0: none pending)
};

// Bullet's default pools hold 4,096 contact manifolds and as many collision
// algorithms (about 4 MB, every page written as the pools are built), sized
// for large scenes; a level has a few hundred pairs at most, and a world is
// made per level. Past the pools Bullet takes from the heap, so the limit
// costs only memory, never a contact.
btDefaultCollisionConstructionInfo PoolSizes() {
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = 512;
  info.m_defaultMaxCollisionAlgorithmPoolSize = 512;
  return info;
}

}  // namespace

struct PhysicsWorld::Impl {
  explicit Impl(const WorldDef& def);
  ~Impl();

  Body* find(BodyId id);
  BodyId idOf(const btCollisionObject& o) const;
  Aabb boundsOf(const Body& b) const { return detail::worldAabb(b.geometry, poseOf(*b.rigid)); }

  void applyMotion(Body& b);
  void insert(Body& b);
  void reinsert(Body& b);
  void refreshBroadphase(Body& b);
  void cleanPairsOf(btBroadphaseProxy* proxy);
  void wakeAround(const Aabb& box);
  void trackMover(std::uint32_t index);
  void untrackMover(std::uint32_t index);
  std::vector<btCollisionObject*> proxiesIn(const btVector3& min, const btVector3& max) const;
  float queryMargin() const;
  void collectEvents();
  void teleport(Body& b, const PTransform& pose);
  void record(WorldCall call) {
    if (log) log->push_back(std::move(call));
  }

  // Construction order matters: each one uses the ones above it.
  PairFilter filter;
  PairIndex pairIndex;
  btDefaultCollisionConfiguration config{PoolSizes()};
  btCollisionDispatcher dispatcher{&config};
  mutable btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

  std::vector<Body> bodies;
  std::vector<std::uint32_t> freeSlots;
  // Bodies a wake-up can reach (neither static nor kinematic). Walking these
  // instead of the broadphase keeps a wake-up from visiting every wall it
  // overlaps, which made building a level quadratic in its border points.
  std::vector<std::uint32_t> movers;
  // Kinematic bodies woken by a glide, until a step without one puts them back to sleep.
  std::vector<BodyId> gliders;
  std::uint64_t steps = 0;
  bool kinematicSleep = false;
  std::size_t liveCount = 0;
  detail::ContactTracker tracker;
  std::vector<detail::Touch> touchBuffer;  // kept from step to step
  std::vector<PhysicsEvent> events;
  PVec3 gravity;
  float lastDt = 0;
  // Calls that changed the world from outside a step, and their count as the
  // last step ended; the still watch (stillSteps) restarts on any of them.
  std::uint64_t writes = 0;
  std::uint64_t writesAtStep = 0;
  std::uint32_t stillSteps = 0;
  std::vector<std::pair<BodyId, PTransform>> stillFrom;  // dynamic poses as the still run began
  void watchStillness();
  // How far any body may have moved since the broadphase last saw it.
  mutable std::optional<float> margin;
  CallLog* log = nullptr;  // benchmarks only
};

PhysicsWorld::Impl::Impl(const WorldDef& def) : gravity(def.gravity) {
  broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
  pairIndex.cache = broadphase.getOverlappingPairCache();
  broadphase.getOverlappingPairCache()->setInternalGhostPairCallback(&pairIndex);
  world.setGravity(toBt(gravity));
  world.getSolverInfo().m_numIterations = std::max(1, def.solverIterations);
  // Every change to a body refreshes its bounds itself, so resting bodies
  // need no update each step.
  world.setForceUpdateAllAabbs(false);
}

PhysicsWorld::Impl::~Impl() {
  for (Body& b : bodies)
    if (b.alive) world.removeRigidBody(b.rigid.get());
}

Body* PhysicsWorld::Impl::find(BodyId id) {
  if (id.index >= bodies.size()) return nullptr;
  Body& b = bodies[id.index];
  return b.alive && b.generation == id.generation ? &b : nullptr;
}

BodyId PhysicsWorld::Impl::idOf(const btCollisionObject& o) const {
  const auto index = static_cast<std::uint32_t>(o.getUserIndex());
  return {index, bodies[index].generation};
}

// Mass, flags, axis factors, gravity and sweeping from the record.
void PhysicsWorld::Impl::applyMotion(Body& b) {
  btRigidBody& rb = *b.rigid;
  const bool dynamic = b.motion == MotionType::Dynamic;
  if (dynamic) {
    btVector3 inertia(0, 0, 0);
    rb.getCollisionShape()->calculateLocalInertia(b.mass, inertia);
    rb.setMassProps(b.mass, inertia);
  } else {
    rb.setMassProps(0, btVector3(0, 0, 0));
  }
  // After setMassProps, which sets the static flag from the mass. A kinematic
  // body must not keep it: Bullet would file it as static when it is added,
  // and the pair filter would treat it as fixed.
  int flags = rb.getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                                         btCollisionObject::CF_NO_CONTACT_RESPONSE);
  if (b.motion == MotionType::Static) flags |= btCollisionObject::CF_STATIC_OBJECT;
  if (b.motion == MotionType::Kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  if (b.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  rb.setCollisionFlags(flags);
  rb.updateInertiaTensor();
  rb.setLinearFactor(linearFactor(b.freeze));
  rb.setAngularFactor(angularFactor(b.freeze));

  // Without the flag the world overwrites a body's own gravity when it is added.
  if (dynamic && b.useGravity) {
    rb.setFlags(rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    rb.setGravity(toBt(gravity));
  } else {
    rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    rb.setGravity(btVector3(0, 0, 0));
  }

  // Triggers pass through everything, so there is nothing to sweep against.
  const bool sweep = dynamic && b.continuous && !b.trigger && b.geometry.type == ShapeType::Sphere;
  rb.setCcdMotionThreshold(sweep ? kCcdThresholdShare * b.geometry.radius : 0.0f);
  rb.setCcdSweptSphereRadius(sweep ? kCcdCoreShare * b.geometry.radius : 0.0f);
}

// Adds the body with the filter its role needs and the activation it keeps.
void PhysicsWorld::Impl::insert(Body& b) {
  btRigidBody& rb = *b.rigid;
  int group = 0;
  int mask = 0;
  if (b.trigger) {
    // A sensor sees every solid body, static ones included, and no other sensor.
    group = btBroadphaseProxy::SensorTrigger;
    mask = btBroadphaseProxy::AllFilter & ~btBroadphaseProxy::SensorTrigger;
  } else if (b.motion == MotionType::Dynamic) {
    group = btBroadphaseProxy::DefaultFilter;
    mask = btBroadphaseProxy::AllFilter;
  } else if (b.motion == MotionType::Kinematic) {
    group = btBroadphaseProxy::KinematicFilter;
    mask = btBroadphaseProxy::AllFilter & ~(btBroadphaseProxy::StaticFilter | btBroadphaseProxy::KinematicFilter);
  } else {
    group = btBroadphaseProxy::StaticFilter;
    mask = btBroadphaseProxy::AllFilter & ~btBroadphaseProxy::StaticFilter;
  }
  world.addRigidBody(&rb, group, mask);
  const auto index = static_cast<std::uint32_t>(rb.getUserIndex());
  if (rb.isStaticOrKinematicObject())
    untrackMover(index);
  else
    trackMover(index);
  // Triggers never sleep, or a sleeping trigger would miss sleeping bodies.
  // Kinematic bodies stay awake unless still kinematic bodies may sleep (see
  // setKinematicSleep): awake, Bullet wakes every body touching them each step.
  if (b.trigger || (b.motion == MotionType::Kinematic && !kinematicSleep)) {
    rb.forceActivationState(DISABLE_DEACTIVATION);
  } else if (b.motion != MotionType::Dynamic) {
    rb.forceActivationState(ISLAND_SLEEPING);
  } else {
    rb.forceActivationState(ACTIVE_TAG);
    rb.setDeactivationTime(0);
  }
}

// Role changes go through removal: Bullet fixes a body's filter and lists when
// it is added.
void PhysicsWorld::Impl::reinsert(Body& b) {
  world.removeRigidBody(b.rigid.get());
  applyMotion(b);
  insert(b);
  wakeAround(boundsOf(b));
}

// After a move or a new shape: new bounds now (for queries and pairing), and
// no contact points from the old placement, whose depths could launch a body.
void PhysicsWorld::Impl::refreshBroadphase(Body& b) {
  world.updateSingleAabb(b.rigid.get());
  cleanPairsOf(b.rigid->getBroadphaseHandle());
}

// What the pair cache's cleanProxyFromPairs does (drop the contact cache of
// every pair of the proxy, in the array's order, which decides the order of
// the manifolds), without walking every pair of the world each time.
void PhysicsWorld::Impl::cleanPairsOf(btBroadphaseProxy* proxy) {
  btOverlappingPairCache* cache = broadphase.getOverlappingPairCache();
  btBroadphasePairArray& pairs = cache->getOverlappingPairArray();
  // Cleaning removes no pair, so the indices hold throughout.
  for (int i : pairIndex.pairsOf(proxy)) cache->cleanOverlappingPair(pairs[i], &dispatcher);
}

// Wakes what the broadphase would report in box: the same test against the
// same (fattened) bounds it keeps, over the bodies that can be woken only.
// Few of those: walk them (a level of many walls and one ball). Many: ask the
// tree, which only visits what lies in the box (re-posing every body of a
// level of many balls walked all the balls for each body). Both wake the
// same bodies, and waking is the same in any order.
void PhysicsWorld::Impl::wakeAround(const Aabb& box) {
  const btVector3 slack(kWakeSlack, kWakeSlack, kWakeSlack);
  const btVector3 min = toBt(box.min) - slack, max = toBt(box.max) + slack;
  if (movers.size() > kWalkMovers) {
    for (btCollisionObject* o : proxiesIn(min, max))
      if (bodies[static_cast<std::size_t>(o->getUserIndex())].moverSlot >= 0) o->activate();
    return;
  }
  const btDbvtVolume bounds = btDbvtVolume::FromMM(min, max);
  for (std::uint32_t index : movers) {
    btRigidBody& rb = *bodies[index].rigid;
    const auto* proxy = static_cast<const btDbvtProxy*>(rb.getBroadphaseHandle());
    if (proxy != nullptr && proxy->leaf != nullptr && Intersect(proxy->leaf->volume, bounds)) rb.activate();
  }
}

void PhysicsWorld::Impl::trackMover(std::uint32_t index) {
  Body& b = bodies[index];
  if (b.moverSlot >= 0) return;
  b.moverSlot = static_cast<std::int32_t>(movers.size());
  movers.push_back(index);
}

void PhysicsWorld::Impl::untrackMover(std::uint32_t index) {
  Body& b = bodies[index];
  if (b.moverSlot < 0) return;
  const auto slot = static_cast<std::size_t>(b.moverSlot);
  movers[slot] = movers.back();
  bodies[movers[slot]].moverSlot = static_cast<std::int32_t>(slot);
  movers.pop_back();
  b.moverSlot = -1;
}

std::vector<btCollisionObject*> PhysicsWorld::Impl::proxiesIn(const btVector3& min, const btVector3& max) const {
  ProxyCollector collector;
  broadphase.aabbTest(min, max, collector);
  return std::move(collector.objects);
}

// The broadphase holds bounds from the start of the last step; bodies have
// moved since by at most their speed times the step.
float PhysicsWorld::Impl::queryMargin() const {
  if (!margin) {
    float m = 0;
    for (const Body& b : bodies) {
      if (!b.alive || b.motion != MotionType::Dynamic) continue;
      const float v = b.rigid->getLinearVelocity().length();
      const float w = b.rigid->getAngularVelocity().length();
      m = std::max(m, (v + w * detail::boundingRadius(b.geometry)) * lastDt);
    }
    margin = m;
  }
  return *margin;
}

void PhysicsWorld::Impl::collectEvents() {
  events.clear();
  std::vector<detail::Touch>& touching = touchBuffer;
  const int count = dispatcher.getNumManifolds();
  for (int i = 0; i < count; ++i) {
    btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    const btCollisionObject& o0 = *m->getBody0();
    const btCollisionObject& o1 = *m->getBody1();
    const bool sensor = !o0.hasContactResponse() || !o1.hasContactResponse();
    int deepest = -1;
    for (int p = 0; p < m->getNumContacts(); ++p) {
      const float d = m->getContactPoint(p).getDistance();
      if (d <= kTouchTolerance && (deepest < 0 || d < m->getContactPoint(deepest).getDistance())) deepest = p;
    }
    if (deepest >= 0) {
      const btManifoldPoint& pt = m->getContactPoint(deepest);
      detail::Touch t{.a = idOf(o0),
                      .b = idOf(o1),
                      .trigger = sensor,
                      .distance = pt.getDistance(),
                      .point = fromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f),
                      .normal = fromBt(pt.m_normalWorldOnB)};  // from body 1 towards body 0
      const bool swap = sensor ? o0.hasContactResponse() : t.b.index < t.a.index;
      if (swap) {
        std::swap(t.a, t.b);
        t.normal = {-t.normal.x, -t.normal.y, -t.normal.z};
      }
      touching.push_back(t);
    }
    // A sensor never pushes, so its old points would outlive the overlap.
    if (sensor) m->clearManifold();
  }
  tracker.update(touching, events);
}

// --- PhysicsWorld --------------------------------------------------------------

PhysicsWorld::PhysicsWorld(const WorldDef& def) : impl_(std::make_unique<Impl>(def)) {}
PhysicsWorld::~PhysicsWorld() = default;

BodyId PhysicsWorld::addBody(const BodyDef& def) {
  Impl& w = *impl_;
  ++impl_->writes;
  std::uint32_t index = 0;
  if (!w.freeSlots.empty()) {
    index = w.freeSlots.back();
    w.freeSlots.pop_back();
  } else {
    index = static_cast<std::uint32_t>(w.bodies.size());
    w.bodies.emplace_back();
  }
  Body& b = w.bodies[index];
  b.alive = true;
  b.shapeDef = def.shape;
  b.scale = def.scale;
  b.geometry = detail::scaleShape(def.shape, def.scale);
  b.shape = detail::BulletShape(b.geometry);
  b.motion = def.motion;
  b.trigger = def.isTrigger;
  b.useGravity = def.useGravity;
  b.continuous = def.continuous;
  b.mass = std::max(kMinMass, def.mass);
  b.freeze = def.freeze;
  b.userData = def.userData;
  b.glidedBefore = 0;

  btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, b.shape.get());
  info.m_startWorldTransform = toBt(PTransform{def.position, def.rotation});
  info.m_friction = def.friction;
  info.m_restitution = def.restitution;
  info.m_linearDamping = def.linearDamping;
  info.m_angularDamping = def.angularDamping;
  b.rigid = std::make_unique<btRigidBody>(info);
  b.rigid->setUserIndex(static_cast<int>(index));
  w.applyMotion(b);
  if (b.motion == MotionType::Dynamic) b.rigid->setLinearVelocity(toBt(def.linearVelocity) * b.rigid->getLinearFactor());
  w.insert(b);
  ++w.liveCount;
  w.margin.reset();
  if (w.log) w.record({.op = WorldCall::Op::AddBody, .id = {index, b.generation}, .def = std::make_shared<BodyDef>(def)});
  return {index, b.generation};
}

void PhysicsWorld::removeBody(BodyId id) {
  Impl& w = *impl_;
  w.record({.op = WorldCall::Op::RemoveBody, .id = id});
  Body* b = w.find(id);
  if (!b) return;
  ++impl_->writes;
  w.world.removeRigidBody(b->rigid.get());
  w.untrackMover(id.index);
  w.tracker.forget(id);
  b->rigid.reset();
  b->shape = {};
  b->geometry = {};
  b->shapeDef = {};
  b->alive = false;
  if (++b->generation == 0) b->generation = 1;  // 0 is the null id
  w.freeSlots.push_back(id.index);
  --w.liveCount;
}

bool PhysicsWorld::isValid(BodyId id) const { return impl_->find(id) != nullptr; }
std::size_t PhysicsWorld::bodyCount() const { return impl_->liveCount; }

MotionType PhysicsWorld::motionType(BodyId id) const {
  const Body* b = impl_->find(id);
  return b ? b->motion : MotionType::Static;
}

PTransform PhysicsWorld::getTransform(BodyId id) const {
  const Body* b = impl_->find(id);
  return b ? poseOf(*b->rigid) : PTransform{};
}

void PhysicsWorld::setTransform(BodyId id, const PTransform& pose) {
  Impl& w = *impl_;
  w.record({.op = WorldCall::Op::SetTransform, .id = id, .pose = pose});
  if (Body* b = w.find(id)) {
    ++w.writes;
    w.teleport(*b, pose);
  }
}

void PhysicsWorld::Impl::teleport(Body& b, const PTransform& pose) {
  btRigidBody& rb = *b.rigid;
  const Aabb before = boundsOf(b);
  const btTransform t = toBt(pose);
  rb.setWorldTransform(t);
  rb.setInterpolationWorldTransform(t);  // no velocity from the jump
  rb.updateInertiaTensor();
  if (b.motion == MotionType::Dynamic) rb.activate(true);
  refreshBroadphase(b);
  // A trigger pushes nothing, so moving it (every step, when it follows a
  // moving basket) must not keep its neighbours awake.
  if (b.trigger) return;
  wakeAround(before);
  wakeAround(boundsOf(b));
}

void PhysicsWorld::moveKinematic(BodyId id, const PTransform& pose) {
  Impl& w = *impl_;
  w.record({.op = WorldCall::Op::MoveKinematic, .id = id, .pose = pose});
  Body* b = w.find(id);
  if (!b) return;
  ++impl_->writes;
  if (b->motion != MotionType::Kinematic) {
    w.teleport(*b, pose);
    return;
  }
  // The step derives the velocity from the pose it saw last to this one,
  // and only for an awake body; awake, it wakes what it touches.
  b->rigid->setWorldTransform(toBt(pose));
  b->rigid->activate(true);
  if (!w.kinematicSleep || b->trigger) {
    w.world.updateSingleAabb(b->rigid.get());
    return;
  }
  if (b->glidedBefore == 0) w.gliders.push_back(id);
  b->glidedBefore = w.steps + 1;
  w.world.updateSingleAabb(b->rigid.get());
}

PVec3 PhysicsWorld::getLinearVelocity(BodyId id) const {
  const Body* b = impl_->find(id);
  return b ? fromBt(b->rigid->getLinearVelocity()) : PVec3{};
}

void PhysicsWorld::setLinearVelocity(BodyId id, PVec3 velocity) {
  impl_->record({.op = WorldCall::Op::SetLinearVelocity, .id = id, .vec = velocity});
  Body* b = impl_->find(id);
  if (!b || b->motion != MotionType::Dynamic) return;
  ++impl_->writes;
  b->rigid->setLinearVelocity(toBt(velocity) * b->rigid->getLinearFactor());
  b->rigid->activate(true);
}

PVec3 PhysicsWorld::getAngularVelocity(BodyId id) const {
  const Body* b = impl_->find(id);
  return b ? fromBt(b->rigid->getAngularVelocity()) : PVec3{};
}

void PhysicsWorld::setAngularVelocity(BodyId id, PVec3 velocity) {
  impl_->record({.op = WorldCall::Op::SetAngularVelocity, .id = id, .vec = velocity});
  Body* b = impl_->find(id);
  if (!b || b->motion != MotionType::Dynamic) return;
  ++impl_->writes;
  b->rigid->setAngularVelocity(toBt(velocity) * b->rigid->getAngularFactor());
  b->rigid->activate(true);
}

void PhysicsWorld::applyForce(BodyId id, PVec3 force) {
  impl_->record({.op = WorldCall::Op::ApplyForce, .id = id, .vec = force});
  Body* b = impl_->find(id);
  if (!b || b->motion != MotionType::Dynamic) return;
  ++impl_->writes;
  // Bullet clears forces after every step, so this acts for exactly one.
  b->rigid->applyCentralForce(toBt(force));
  b->rigid->activate(true);
}

void PhysicsWorld::applyImpulse(BodyId id, PVec3 impulse) {
  impl_->record({.op = WorldCall::Op::ApplyImpulse, .id = id, .vec = impulse});
  Body* b = impl_->find(id);
  if (!b || b->motion != MotionType::Dynamic) return;
  ++impl_->writes;
  b->rigid->applyCentralImpulse(toBt(impulse));
  b->rigid->activate(true);
}

float PhysicsWorld::mass(BodyId id) const {
  const Body* b = impl_->find(id);
  return b && b->motion == MotionType::Dynamic ? b->mass : 0.0f;
}

void PhysicsWorld::setMass(BodyId id, float mass) {
  impl_->record({.op = WorldCall::Op::SetMass, .id = id, .value = mass});
  Body* b = impl_->find(id);
  if (!b || b->motion != MotionType::Dynamic) return;
  ++impl_->writes;
  b->mass = std::max(kMinMass, mass);
  impl_->applyMotion(*b);
}

bool PhysicsWorld::useGravity(BodyId id) const {
  const Body* b = impl_->find(id);
  return b && b->useGravity;
}

void PhysicsWorld::setUseGravity(BodyId id, bool useGravity) {
  impl_->record({.op = WorldCall::Op::SetUseGravity, .id = id, .flag = useGravity});
  Body* b = impl_->find(id);
  if (!b) return;
  ++impl_->writes;
  b->useGravity = useGravity;
  impl_->applyMotion(*b);
  if (b->motion == MotionType::Dynamic) b->rigid->activate(true);
}

void PhysicsWorld::makeDynamic(BodyId id, const DynamicDef& def) {
  impl_->record({.op = WorldCall::Op::MakeDynamic, .id = id, .value = def.mass, .flag = def.useGravity});
  Impl& w = *impl_;
  Body* b = w.find(id);
  if (!b) return;
  ++impl_->writes;
  b->mass = std::max(kMinMass, def.mass);
  b->useGravity = def.useGravity;
  if (b->motion == MotionType::Dynamic) {
    w.applyMotion(*b);
    b->rigid->activate(true);
    return;
  }
  b->motion = MotionType::Dynamic;
  btRigidBody& rb = *b->rigid;
  // Starts at rest where it stands, whatever its last kinematic move was.
  rb.setLinearVelocity(btVector3(0, 0, 0));
  rb.setAngularVelocity(btVector3(0, 0, 0));
  rb.setInterpolationWorldTransform(rb.getWorldTransform());
  rb.clearForces();
  w.reinsert(*b);
}

bool PhysicsWorld::isTrigger(BodyId id) const {
  const Body* b = impl_->find(id);
  return b && b->trigger;
}

void PhysicsWorld::setTrigger(BodyId id, bool isTrigger) {
  impl_->record({.op = WorldCall::Op::SetTrigger, .id = id, .flag = isTrigger});
  Body* b = impl_->find(id);
  if (!b || b->trigger == isTrigger) return;
  ++impl_->writes;
  b->trigger = isTrigger;
  impl_->reinsert(*b);
}

Freeze PhysicsWorld::freeze(BodyId id) const {
  const Body* b = impl_->find(id);
  return b ? b->freeze : Freeze::None;
}

void PhysicsWorld::setFreeze(BodyId id, Freeze freeze) {
  impl_->record({.op = WorldCall::Op::SetFreeze, .id = id, .freeze = freeze});
  Body* b = impl_->find(id);
  if (!b) return;
  ++impl_->writes;
  b->freeze = freeze;
  btRigidBody& rb = *b->rigid;
  rb.setLinearFactor(linearFactor(freeze));
  rb.setAngularFactor(angularFactor(freeze));
  if (b->motion != MotionType::Dynamic) return;
  rb.setLinearVelocity(rb.getLinearVelocity() * rb.getLinearFactor());
  rb.setAngularVelocity(rb.getAngularVelocity() * rb.getAngularFactor());
  rb.activate(true);
}

PVec3 PhysicsWorld::scale(BodyId id) const {
  const Body* b = impl_->find(id);
  return b ? b->scale : PVec3{};
}

void PhysicsWorld::setScale(BodyId id, PVec3 scale) {
  impl_->record({.op = WorldCall::Op::SetScale, .id = id, .vec = scale});
  Impl& w = *impl_;
  Body* b = w.find(id);
  if (!b) return;
  ++impl_->writes;
  const Aabb before = w.boundsOf(*b);
  b->scale = scale;
  b->geometry = detail::scaleShape(b->shapeDef, scale);
  // The old shape lives until the pairs that used it are cleaned.
  detail::BulletShape old = std::move(b->shape);
  b->shape = detail::BulletShape(b->geometry);
  b->rigid->setCollisionShape(b->shape.get());
  w.applyMotion(*b);  // inertia and sweep radius follow the size
  w.refreshBroadphase(*b);
  if (b->motion == MotionType::Dynamic) b->rigid->activate(true);
  if (b->trigger) return;
  w.wakeAround(before);
  w.wakeAround(w.boundsOf(*b));
}

std::uint64_t PhysicsWorld::userData(BodyId id) const {
  const Body* b = impl_->find(id);
  return b ? b->userData : 0;
}

void PhysicsWorld::setUserData(BodyId id, std::uint64_t value) {
  if (Body* b = impl_->find(id)) b->userData = value;
}

bool PhysicsWorld::isAwake(BodyId id) const {
  const Body* b = impl_->find(id);
  return b && b->rigid->isActive();
}

void PhysicsWorld::setKinematicSleep(bool allowed) {
  impl_->record({.op = WorldCall::Op::SetKinematicSleep, .flag = allowed});
  Impl& w = *impl_;
  if (allowed == w.kinematicSleep) return;
  ++impl_->writes;
  w.kinematicSleep = allowed;
  for (std::uint32_t i = 0; i < w.bodies.size(); ++i) {
    Body& b = w.bodies[i];
    if (!b.alive || b.motion != MotionType::Kinematic || b.trigger) continue;
    if (allowed) {
      // Awake for one more step: it sleeps after it unless it glides.
      b.rigid->forceActivationState(ACTIVE_TAG);
      if (b.glidedBefore == 0) w.gliders.push_back({i, b.generation});
      b.glidedBefore = std::max<std::uint64_t>(w.steps, 1);
    } else {
      b.rigid->forceActivationState(DISABLE_DEACTIVATION);
      b.glidedBefore = 0;
    }
  }
  if (!allowed) w.gliders.clear();
}

std::size_t PhysicsWorld::awakeCount() const {
  std::size_t n = 0;
  for (const Body& b : impl_->bodies)
    if (b.alive && (b.motion == MotionType::Dynamic || (b.motion == MotionType::Kinematic && !b.trigger)) &&
        b.rigid->isActive())
      ++n;
  return n;
}

void PhysicsWorld::wakeTouching(BodyId id) {
  impl_->record({.op = WorldCall::Op::WakeTouching, .id = id});
  if (const Body* b = impl_->find(id)) {
    ++impl_->writes;
    impl_->wakeAround(impl_->boundsOf(*b));
  }
}

PVec3 PhysicsWorld::gravity() const { return impl_->gravity; }

void PhysicsWorld::setGravity(PVec3 gravity) {
  impl_->record({.op = WorldCall::Op::SetGravity, .vec = gravity});
  Impl& w = *impl_;
  // Callers may set it every step; only a change may wake anything.
  if (gravity == w.gravity) return;
  ++impl_->writes;
  w.gravity = gravity;
  w.world.setGravity(toBt(gravity));
  // The world only updates awake bodies; sleeping ones would keep the old pull.
  for (Body& b : w.bodies) {
    if (!b.alive || b.motion != MotionType::Dynamic || !b.useGravity) continue;
    b.rigid->setGravity(toBt(gravity));
    b.rigid->activate(true);
  }
}

void PhysicsWorld::step(float dt) {
  Impl& w = *impl_;
  w.record({.op = WorldCall::Op::Step, .value = dt});
  if (!(dt > 0) || !std::isfinite(dt)) return;
  // No sub-steps: a force applied once acts for exactly this step.
  w.world.stepSimulation(dt, 0, dt);
  ++w.steps;
  // A kinematic body that did not glide into this step stood still in it (its
  // velocity came out zero): it sleeps now rather than after the deactivation
  // time, in which it would have kept everything on it awake.
  std::erase_if(w.gliders, [&w](BodyId id) {
    Body* b = w.find(id);
    if (!b || b->motion != MotionType::Kinematic || b->trigger) {
      if (b) b->glidedBefore = 0;
      return true;
    }
    if (b->glidedBefore >= w.steps) return false;
    b->rigid->forceActivationState(ISLAND_SLEEPING);
    b->glidedBefore = 0;
    return true;
  });
  w.lastDt = dt;
  w.margin.reset();
  w.collectEvents();
  w.watchStillness();
}

void PhysicsWorld::Impl::watchStillness() {
  bool still = writes == writesAtStep && stillSteps > 0;
  for (std::size_t i = 0; still && i < stillFrom.size(); ++i) {
    const Body* b = find(stillFrom[i].first);
    if (!b || b->motion != MotionType::Dynamic) {
      still = false;
      break;
    }
    const PTransform now = poseOf(*b->rigid);
    const PTransform& from = stillFrom[i].second;
    const float dx = now.position.x - from.position.x, dy = now.position.y - from.position.y,
                dz = now.position.z - from.position.z;
    // |dot| of unit quaternions is cos(half the angle between them).
    const float dot = std::fabs(now.rotation.x * from.rotation.x + now.rotation.y * from.rotation.y +
                                now.rotation.z * from.rotation.z + now.rotation.w * from.rotation.w);
    // A ball's turn about its centre changes none of the world's geometry.
    const bool round = b->geometry.type == ShapeType::Sphere;
    still = dx * dx + dy * dy + dz * dz <= kStillDrift * kStillDrift && (round || dot >= std::cos(kStillTurn / 2));
  }
  writesAtStep = writes;
  if (still) {
    ++stillSteps;
    return;
  }
  // This step starts a new run: poses are measured from here.
  stillSteps = 1;
  stillFrom.clear();
  for (std::uint32_t i = 0; i < bodies.size(); ++i) {
    const Body& b = bodies[i];
    if (b.alive && b.motion == MotionType::Dynamic) stillFrom.push_back({BodyId{i, b.generation}, poseOf(*b.rigid)});
  }
}

const std::vector<PhysicsEvent>& PhysicsWorld::events() const { return impl_->events; }

std::uint32_t PhysicsWorld::stillSteps() const { return impl_->stillSteps; }
bool PhysicsWorld::changedSinceStep() const { return impl_->writes != impl_->writesAtStep; }

btDiscreteDynamicsWorld& PhysicsWorld::bullet() { return impl_->world; }

void PhysicsWorld::setCallLog(CallLog* log) { impl_->log = log; }

std::vector<BodyId> PhysicsWorld::overlapSphere(PVec3 center, float radius) const {
  const Impl& w = *impl_;
  std::vector<BodyId> out;
  if (!(radius >= 0)) return out;
  const float reach = radius + w.queryMargin();
  const btVector3 c = toBt(center);
  const btVector3 r(reach, reach, reach);
  for (const btCollisionObject* o : w.proxiesIn(c - r, c + r)) {
    const Body& b = w.bodies[static_cast<std::size_t>(o->getUserIndex())];
    if (detail::overlapsSphere(b.geometry, poseOf(*o), center, radius)) out.push_back(w.idOf(*o));
  }
  std::sort(out.begin(), out.end(), [](BodyId x, BodyId y) { return x.index < y.index; });
  return out;
}

Aabb PhysicsWorld::aabb(BodyId id) const {
  const Body* b = impl_->find(id);
  return b ? impl_->boundsOf(*b) : Aabb{};
}

std::vector<PickHit> PhysicsWorld::pick(float x, float y) const {
  const Impl& w = *impl_;
  std::vector<PickHit> out;
  const float m = w.queryMargin();
  for (const btCollisionObject* o : w.proxiesIn({x - m, y - m, -kPickDepth}, {x + m, y + m, kPickDepth})) {
    const Body& b = w.bodies[static_cast<std::size_t>(o->getUserIndex())];
    if (const auto z = detail::entryZ(b.geometry, poseOf(*o), x, y)) out.push_back({w.idOf(*o), *z});
  }
  std::sort(out.begin(), out.end(), [](const PickHit& p, const PickHit& q) {
    return p.z != q.z ? p.z < q.z : p.body.index < q.body.index;
  });
  return out;
}

}  // namespace engine::physics
