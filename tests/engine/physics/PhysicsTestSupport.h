#pragma once
// Small builders shared by the physics tests: walls, balls, stepping and an
// event log that counts what the world reported.
#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "engine/physics/PhysicsWorld.h"

namespace physics_test {

using namespace engine::physics;

/// Balls live in the x-y plane and roll about z, as in the game.
inline constexpr Freeze kPlanar = Freeze::PositionZ | Freeze::RotationX | Freeze::RotationY;

inline BodyDef wallDef(PVec3 center, PVec3 half) {
  return {.shape = ShapeDef::box(half), .position = center};
}

inline BodyDef ballDef(PVec3 center, float radius = 0.25f) {
  return {.motion = MotionType::Dynamic, .shape = ShapeDef::sphere(radius), .position = center, .freeze = kPlanar};
}

/// A U of three boxes: floor centred on `center`, inner width 2·halfWidth.
inline BodyDef basketDef(PVec3 center, float halfWidth = 1.0f, float wallHeight = 1.0f) {
  const float t = 0.1f;  // half thickness of every side
  return {.shape = ShapeDef::compound({
              {.halfExtents = {halfWidth + 2 * t, t, 0.5f}, .offset = {0, 0, 0}},
              {.halfExtents = {t, wallHeight, 0.5f}, .offset = {-halfWidth - t, wallHeight, 0}},
              {.halfExtents = {t, wallHeight, 0.5f}, .offset = {halfWidth + t, wallHeight, 0}},
          }),
          .position = center};
}

/// A case table row naming one motion type.
struct MotionCase {
  const char* name;
  MotionType motion;
};
inline void PrintTo(const MotionCase& c, std::ostream* os) { *os << c.name; }
inline const MotionCase kStatic{"Static", MotionType::Static};
inline const MotionCase kKinematic{"Kinematic", MotionType::Kinematic};

/// Test names from a case table's `name` column.
inline constexpr auto kCaseName = [](const auto& info) { return std::string(info.param.name); };

inline void run(PhysicsWorld& world, int steps) {
  for (int i = 0; i < steps; ++i) world.step(kFixedStep);
}

/// Everything the world reported, step by step.
struct EventLog {
  std::vector<PhysicsEvent> all;
  std::vector<int> stepOf;  // step number of each entry
  int steps = 0;

  void stepAndRecord(PhysicsWorld& world, int count = 1) {
    for (int i = 0; i < count; ++i) {
      world.step(kFixedStep);
      ++steps;
      for (const PhysicsEvent& e : world.events()) {
        all.push_back(e);
        stepOf.push_back(steps);
      }
    }
  }

  /// Events of this type naming the pair {x, y} in either order.
  int count(EventType type, BodyId x, BodyId y) const {
    return static_cast<int>(std::count_if(all.begin(), all.end(), [&](const PhysicsEvent& e) {
      return e.type == type && ((e.a == x && e.b == y) || (e.a == y && e.b == x));
    }));
  }
  int count(EventType type) const {
    return static_cast<int>(std::count_if(all.begin(), all.end(), [&](const PhysicsEvent& e) { return e.type == type; }));
  }
  /// Step of the first event of this type for the pair, or -1.
  int firstStep(EventType type, BodyId x, BodyId y) const {
    for (std::size_t i = 0; i < all.size(); ++i) {
      const PhysicsEvent& e = all[i];
      if (e.type == type && ((e.a == x && e.b == y) || (e.a == y && e.b == x))) return stepOf[i];
    }
    return -1;
  }
};

}  // namespace physics_test
