#pragma once
// Internal: a body's shape with its scale applied, and the exact tests the
// queries run on it. Kept free of Bullet so it can be tested on its own.
#include <optional>
#include <vector>

#include "engine/physics/PhysicsTypes.h"

namespace engine::physics::detail {

/// One box in body space, scale already applied.
struct BoxPart {
  PVec3 halfExtents{};
  PVec3 offset{};
  PQuat rotation{};
};

/// A sphere at the body origin, or boxes (one for a box, one per child for a compound).
struct ScaledShape {
  ShapeType type = ShapeType::Box;
  float radius = 0;
  std::vector<BoxPart> boxes{};
};

/// Smallest size a scaled dimension may take, so degenerate scales stay valid.
inline constexpr float kMinExtent = 1e-4f;

PVec3 rotate(const PQuat& q, const PVec3& v);
PQuat multiply(const PQuat& a, const PQuat& b);
/// Unit quaternion; a zero or non-finite input becomes the identity.
PQuat normalized(const PQuat& q);

/// Applies a per-axis body-space scale to an unscaled shape. A sphere takes the
/// largest axis; a rotated compound child keeps its box, sized along its own axes.
ScaledShape scaleShape(const ShapeDef& def, const PVec3& scale);
/// Distance from the body origin to the farthest point of the shape.
float boundingRadius(const ScaledShape& shape);
/// Tight world bounds of the shape at `pose`.
Aabb worldAabb(const ScaledShape& shape, const PTransform& pose);
/// True when the shape at `pose` and the sphere overlap or touch.
bool overlapsSphere(const ScaledShape& shape, const PTransform& pose, const PVec3& center, float radius);
/// Where the line {(x, y, z)} enters the shape going towards +z, or nothing.
std::optional<float> entryZ(const ScaledShape& shape, const PTransform& pose, float x, float y);

}  // namespace engine::physics::detail
