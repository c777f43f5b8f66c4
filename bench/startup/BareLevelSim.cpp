// The physics of `drovix sim --level N --solution` with nothing else: the
// level file's bodies built straight in Bullet (walls and their round joints,
// pins with their tap handles, balls, the basket with its two triggers, the
// catcher below) and stepped at the game's fixed step; a pulled pin loses its
// handle, becomes a dynamic trigger pushed along its length without gravity,
// and goes a second later, as the game's does. Compared as a whole process with the game's own run, it
// says what the game adds to a simulation (docs/startup.md).
// Usage: bare_level_sim LEVEL.json [STEPS] [PULL_STEP]
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

namespace {

// The game's pool sizes (src/engine/physics/PhysicsWorld.cpp).
btDefaultCollisionConstructionInfo PoolSizes() {
  // Everything but these two pools keeps Bullet's defaults. Pool sizes change memory use and
  // allocation cost, so they have to match the game's for the two runs to compare.
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = 512;
  info.m_defaultMaxCollisionAlgorithmPoolSize = 512;
  return info;
}

// Owns a Bullet world and all that it points to. Member order matters: the world takes the
// addresses of the four objects above it, and members are destroyed in reverse, so bodies go
// before the motion states and shapes they use. The world outlives the bodies, which is why the
// destructor first takes out those still in it.
struct World {
  btDefaultCollisionConfiguration config{PoolSizes()};
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btDefaultMotionState>> states;
  std::vector<std::unique_ptr<btRigidBody>> bodies;

  World() { world.setGravity({0, -40, 0}); }
  ~World() {
    for (auto& b : bodies)
      if (b->isInWorld()) world.removeRigidBody(b.get());
  }
  enum class Motion { Static, Kinematic, Dynamic };
  // Takes ownership of shape; the returned pointer is borrowed and stays valid for the life of
  // this World, since a growing vector moves the unique_ptrs and not the bodies. Dynamic bodies
  // get mass 1, the others 0, which Bullet treats as immovable.
  btRigidBody* Add(btCollisionShape* shape, const btTransform& at, Motion motion, bool trigger = false) {
    shapes.emplace_back(shape);
    states.push_back(std::make_unique<btDefaultMotionState>(at));
    const btScalar mass = motion == Motion::Dynamic ? 1 : 0;
    btVector3 inertia(0, 0, 0);
    if (mass > 0) shape->calculateLocalInertia(mass, inertia);
    bodies.push_back(std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(mass, states.back().get(), shape, inertia)));
    btRigidBody* body = bodies.back().get();
    // The flags are set before addRigidBody because Bullet chooses the collision filter there:
    // static and kinematic bodies get a group that is not tested against itself.
    if (motion == Motion::Kinematic) {
      body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
      body->setActivationState(DISABLE_DEACTIVATION);
    }
    if (trigger) body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    world.addRigidBody(body);
    return body;
  }
};

btVector3 P(const nlohmann::json& p) { return {p.value("x", 0.0f), p.value("y", 0.0f), 0}; }

// Places a box whose long side is its local x axis so that it runs from a to b. For a (0, 0) and b
// (0, 4) the origin is (0, 2) and the turn a quarter circle, so a half length of 2 reaches both
// ends.
btTransform Segment(const btVector3& a, const btVector3& b) {
  btTransform t;
  t.setIdentity();
  t.setOrigin((a + b) * 0.5f);
  t.setRotation(btQuaternion(btVector3(0, 0, 1), std::atan2(b.y() - a.y(), b.x() - a.x())));
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: bare_level_sim LEVEL.json [STEPS] [PULL_STEP]\n");
    return 2;
  }
  std::ifstream file(argv[1]);
  // With exceptions off, bad JSON gives a discarded value. A file that cannot be opened reads as
  // empty input and ends the same way.
  const nlohmann::json level = nlohmann::json::parse(file, nullptr, false);
  if (level.is_discarded()) {
    std::fprintf(stderr, "bare_level_sim: %s is not a level\n", argv[1]);
    return 1;
  }
  // The default is 216 steps of 1/50 s, or 4.32 s. atoi turns text that is not a number into 0,
  // which here means no steps at all.
  const int steps = argc > 2 ? std::atoi(argv[2]) : 216;
  // A pull step that is negative or not below steps is never reached, so the pins stay in place
  // for the whole run.
  const int pullStep = argc > 3 ? std::atoi(argv[3]) : 60;
  World w;
  using Motion = World::Motion;
  btTransform at;
  for (const auto& border : level.value("Border", nlohmann::json::array())) {
    const auto& points = border["Points"];
    // Each point gets a sphere and each pair of neighbours a box: three points make three spheres
    // and two boxes. The radius equals the box's half thickness, so the joints are flush with the
    // walls.
    for (std::size_t i = 0; i < points.size(); ++i) {
      at.setIdentity();
      at.setOrigin(P(points[i]));
      // The game's wall pieces are unit shapes scaled by 1.2.
      w.Add(new btSphereShape(0.6f), at, Motion::Static);
      if (i + 1 < points.size()) {
        const btVector3 a = P(points[i]), b = P(points[i + 1]);
        w.Add(new btBoxShape({a.distance(b) * 0.5f, 0.6f, 0.6f}), Segment(a, b), Motion::Static);
      }
    }
  }
  // push is a velocity: 450 per unit of length, acting for 1/50 s on mass 1, gives 9 units/s per
  // unit. A pin 2 long leaves at 18 units/s, from its first point towards its second.
  struct Pin { btRigidBody* body; btRigidBody* handle; btVector3 push; };
  std::vector<Pin> pins;
  for (const auto& stick : level.value("Sticks", nlohmann::json::array())) {
    const btVector3 a = P(stick["Points"][0]), b = P(stick["Points"][1]);
    btRigidBody* body = w.Add(new btBoxShape({a.distance(b) * 0.5f, 0.425f, 0.425f}), Segment(a, b), Motion::Kinematic);
    at.setIdentity();
    at.setOrigin(b);
    btRigidBody* handle = w.Add(new btBoxShape({1.04f, 1.04f, 0.65f}), at, Motion::Kinematic, true);
    // The game's push: (b - a) * 450 as a force for one step on a unit mass.
    pins.push_back({body, handle, (b - a) * 450.0f / 50.0f});
  }
  for (const auto& ball : level.value("Balls", nlohmann::json::array())) {
    at.setIdentity();
    at.setOrigin(P(ball["Position"]));
    // A ball without a radius gets 0.5 * 0.9 = 0.45.
    btRigidBody* body = w.Add(new btSphereShape(ball.value("Radius", 0.5f) * 0.9f), at, Motion::Dynamic);
    body->setFriction(0.4f);
    // The two factors keep the ball in the z = 0 plane and let it spin about z only.
    body->setLinearFactor({1, 1, 0});
    body->setAngularFactor({0, 0, 1});
    // Bullet sweeps a 0.27 sphere along the path once a ball moves more than 0.45 in a step, which
    // is 22.5 units/s at this step. Both values are fixed and do not follow the ball's radius.
    body->setCcdMotionThreshold(0.45f);
    body->setCcdSweptSphereRadius(0.27f);
  }
  const btVector3 basket{level["Basket"].value("x", 0.0f), level["Basket"].value("y", 0.0f), 0};
  // A floor and two side walls, open at the top. The inner faces are at 1.54 - 0.21 = 1.33 either
  // side of the centre, the half width of both triggers below.
  auto* u = new btCompoundShape();
  for (const auto& [half, offset] : {std::pair{btVector3(1.75f, 0.18f, 1.75f), btVector3(0, -1.32f, 0)},
                                     std::pair{btVector3(0.21f, 1.5f, 1.75f), btVector3(-1.54f, 0, 0)},
                                     std::pair{btVector3(0.21f, 1.5f, 1.75f), btVector3(1.54f, 0, 0)}}) {
    btTransform local;
    local.setIdentity();
    local.setOrigin(offset);
    // A compound shape does not own its children, so they are kept in shapes; the compound itself
    // is handed to Add.
    w.shapes.emplace_back(new btBoxShape(half));
    u->addChildShape(local, w.shapes.back().get());
  }
  at.setIdentity();
  at.setOrigin(basket);
  w.Add(u, at, Motion::Kinematic);
  at.setOrigin(basket + btVector3(0, 1.26f, 0));
  w.Add(new btBoxShape({1.33f, 0.18f, 1.75f}), at, Motion::Kinematic, true);
  at.setOrigin(basket + btVector3(0, -0.15f, 0));
  w.Add(new btBoxShape({1.33f, 1.05f, 1.75f}), at, Motion::Kinematic, true);
  at.setOrigin({0, -40, 0});
  w.Add(new btBoxShape({60, 2, 2}), at, Motion::Static, true);

  constexpr btScalar kStep = 1.0f / 50;
  for (int step = 0; step < steps; ++step) {
    if (step == pullStep)
      for (const Pin& pin : pins) {
        // The pin is taken out and added again because the filter group is chosen on adding;
        // changing the flags in place would leave it in the group for immovable bodies.
        w.world.removeRigidBody(pin.handle);
        w.world.removeRigidBody(pin.body);
        btVector3 inertia;
        pin.body->getCollisionShape()->calculateLocalInertia(1, inertia);
        // A non-zero mass also clears Bullet's static flag, so the flags are read for the next
        // change after this call.
        pin.body->setMassProps(1, inertia);
        pin.body->setCollisionFlags((pin.body->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT) |
                                    btCollisionObject::CF_NO_CONTACT_RESPONSE);
        pin.body->setActivationState(ACTIVE_TAG);
        w.world.addRigidBody(pin.body);
        // Has to follow addRigidBody, which gives a dynamic body the world's gravity.
        pin.body->setGravity({0, 0, 0});
        pin.body->setLinearFactor({1, 1, 0});
        pin.body->setLinearVelocity(pin.push);
      }
    // 50 steps are one second: pins pulled at step 60 go at step 110. They leave only the world;
    // bodies still owns them.
    if (step == pullStep + 50)
      for (const Pin& pin : pins) w.world.removeRigidBody(pin.body);
    // Zero substeps makes Bullet advance by exactly the time given, in one step, with no leftover
    // time or interpolation.
    w.world.stepSimulation(kStep, 0, kStep);
  }
  int below = 0;
  // Only height is compared, with the top of the basket's side walls: for a basket at y = -8, a
  // dynamic body counts when its centre is below -6.5, whether in the basket or beside it.
  for (auto& b : w.bodies)
    if (!b->isStaticOrKinematicObject() && b->getWorldTransform().getOrigin().y() < basket.y() + 1.5f) ++below;
  std::printf("{\"steps\":%d,\"balls_low\":%d}\n", steps, below);
  return 0;
}
