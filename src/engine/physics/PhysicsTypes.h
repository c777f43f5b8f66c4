#pragma once
// Plain value types of the physics world. No Bullet types appear here: the
// bridge converts to and from the engine's own math.
#include <cstdint>
#include <vector>

namespace engine::physics {

/// The fixed step the game advances physics by, in seconds (see docs/physics.md).
inline constexpr float kFixedStep = 1.0f / 50.0f;

struct PVec3 {
  float x = 0, y = 0, z = 0;
  friend constexpr bool operator==(const PVec3&, const PVec3&) = default;
};

/// Unit quaternion; the default is the identity.
struct PQuat {
  float x = 0, y = 0, z = 0, w = 1;
  friend constexpr bool operator==(const PQuat&, const PQuat&) = default;
};

struct PTransform {
  PVec3 position{};
  PQuat rotation{};
};

struct Aabb {
  PVec3 min{};
  PVec3 max{};
};

/// Generational handle: once a body is removed its id never resolves again.
/// The default id (generation 0) is null.
struct BodyId {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;
  constexpr bool isNull() const { return generation == 0; }
  friend constexpr bool operator==(const BodyId&, const BodyId&) = default;
};

enum class MotionType : std::uint8_t {
  Static,     // never moves by itself; moving or reshaping it wakes what touches it
  Kinematic,  // moved by the caller, pushes dynamic bodies, never sleeps
  Dynamic,    // moved by gravity, forces and contacts
};

/// Axes a dynamic body may not move along or turn about (world axes).
enum class Freeze : std::uint8_t {
  None = 0,
  PositionX = 1 << 0,
  PositionY = 1 << 1,
  PositionZ = 1 << 2,
  RotationX = 1 << 3,
  RotationY = 1 << 4,
  RotationZ = 1 << 5,
  Position = PositionX | PositionY | PositionZ,
  Rotation = RotationX | RotationY | RotationZ,
  All = Position | Rotation,
};
constexpr Freeze operator|(Freeze a, Freeze b) {
  return static_cast<Freeze>(static_cast<std::uint8_t>(a) | static_cast<std::uint8_t>(b));
}
/// True when every axis of `flag` is frozen in `set`.
constexpr bool hasFreeze(Freeze set, Freeze flag) {
  return (static_cast<std::uint8_t>(set) & static_cast<std::uint8_t>(flag)) ==
         static_cast<std::uint8_t>(flag);
}

enum class ShapeType : std::uint8_t { Box, Sphere, Compound };

/// One box of a compound, placed in the body's unscaled local space.
struct BoxChildDef {
  PVec3 halfExtents{0.5f, 0.5f, 0.5f};
  PVec3 offset{};
  PQuat rotation{};
};

/// Unscaled shape; the body's scale is applied on top (and can change later).
struct ShapeDef {
  ShapeType type = ShapeType::Box;
  PVec3 halfExtents{0.5f, 0.5f, 0.5f};  // Box
  float radius = 0.5f;                   // Sphere
  std::vector<BoxChildDef> children{};   // Compound

  static ShapeDef box(PVec3 halfExtents) { return {.type = ShapeType::Box, .halfExtents = halfExtents}; }
  static ShapeDef sphere(float radius) { return {.type = ShapeType::Sphere, .radius = radius}; }
  static ShapeDef compound(std::vector<BoxChildDef> children) {
    return {.type = ShapeType::Compound, .children = std::move(children)};
  }
};

/// Everything a body starts with. Fill with designated initialisers:
/// `world.addBody({.motion = MotionType::Dynamic, .shape = ShapeDef::sphere(0.3f)})`.
struct BodyDef {
  MotionType motion = MotionType::Static;
  ShapeDef shape{};
  PVec3 position{};
  PQuat rotation{};
  PVec3 scale{1, 1, 1};          // per axis, applied to the shape in body space
  float mass = 1.0f;             // kg; dynamic bodies only
  bool useGravity = true;        // dynamic bodies only
  float friction = 0.5f;         // a pair uses the product of both values
  float restitution = 0.0f;      // a pair uses the product of both values
  float linearDamping = 0.0f;    // fraction of velocity lost per second
  float angularDamping = 0.05f;  // fraction of spin lost per second
  bool isTrigger = false;        // reports overlaps, never pushes
  bool continuous = true;        // swept collision for dynamic spheres
  Freeze freeze = Freeze::None;
  PVec3 linearVelocity{};        // units/s; dynamic bodies only
  std::uint64_t userData = 0;    // the caller's value, returned untouched
};

/// Parameters of a static or kinematic body turning dynamic.
struct DynamicDef {
  float mass = 1.0f;
  bool useGravity = true;
};

enum class EventType : std::uint8_t {
  ContactEnter,  // first step two solid bodies touch
  ContactStay,   // every later step they still touch (asleep or not)
  ContactExit,   // first step they no longer touch
  TriggerEnter,  // a body started to overlap a trigger
  TriggerExit,   // it stopped overlapping
};

/// One event of the last step. Contact pairs name the lower index as `a`;
/// trigger pairs name the trigger as `a`. Ids may be stale once the caller
/// has removed a body.
struct PhysicsEvent {
  EventType type = EventType::ContactEnter;
  BodyId a{};
  BodyId b{};
  PVec3 point{};   // deepest contact point, world units (zero on exits)
  PVec3 normal{};  // unit, pointing from b towards a (zero on exits)
};

/// One body under the pointer: `z` is where the ray along +z enters it.
struct PickHit {
  BodyId body{};
  float z = 0;
};

struct WorldDef {
  PVec3 gravity{0, -40, 0};   // units/s²
  int solverIterations = 10;
};

}  // namespace engine::physics
