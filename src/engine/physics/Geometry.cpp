/*
 * Converts shape definitions plus a scale into spheres or lists of oriented boxes, and answers
 * geometric queries on the result. scaleShape runs first; the bounds, overlap and entry queries
 * then take its output, all but boundingRadius together with a world pose. Box queries handle each
 * part separately and combine the results, so a single box and a compound share one path. Nothing
 * is stored between calls.
 */
#include "engine/physics/Geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine::physics::detail {
namespace {

PVec3 add(const PVec3& a, const PVec3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
PVec3 sub(const PVec3& a, const PVec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
PVec3 mul(const PVec3& a, float s) { return {a.x * s, a.y * s, a.z * s}; }
PVec3 cross(const PVec3& a, const PVec3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float dot(const PVec3& a, const PVec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
float get(const PVec3& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }
// Equals the inverse only for unit quaternions, which the queries below rely on to go from world
// to box space.
PQuat conjugate(const PQuat& q) { return {-q.x, -q.y, -q.z, q.w}; }

PVec3 absScale(const PVec3& s) {
  return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
}

// World pose of one box part.
struct PartPose {
  PVec3 center;
  PQuat rotation;
};
// The part's offset is turned by the body's rotation before the position is added; the part's own
// rotation applies first, then the body's.
PartPose partPose(const BoxPart& part, const PTransform& pose) {
  return {add(pose.position, rotate(pose.rotation, part.offset)), multiply(pose.rotation, part.rotation)};
}

}  // namespace

// Expanded form of q * v * conjugate(q), using two cross products: v + w*t + u x t with t = 2(u x
// v). It keeps lengths only when q has unit length.
PVec3 rotate(const PQuat& q, const PVec3& v) {
  const PVec3 u{q.x, q.y, q.z};
  const PVec3 t = mul(cross(u, v), 2.0f);
  return add(add(v, mul(t, q.w)), cross(u, t));
}

// Hamilton product: rotating by the result applies b first, then a, so the order of arguments
// matters.
PQuat multiply(const PQuat& a, const PQuat& b) {
  return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
          a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
          a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w,
          a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

PQuat normalized(const PQuat& q) {
  const float len = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
  // Written as a negated comparison so that a NaN length also takes this branch; near-zero and
  // infinite lengths would make the division meaningless.
  if (!(len > 1e-6f) || !std::isfinite(len)) return {};
  return {q.x / len, q.y / len, q.z / len, q.w / len};
}

// Sizes use the absolute scale, so a negative scale never yields a negative extent, and kMinExtent
// is the floor that keeps flattened shapes from vanishing.
ScaledShape scaleShape(const ShapeDef& def, const PVec3& scale) {
  const PVec3 s = absScale(scale);
  ScaledShape out;
  out.type = def.type;
  switch (def.type) {
    case ShapeType::Sphere:
      // A sphere must stay round, so the largest axis wins: radius 0.5 with scale (1, -3, 2)
      // becomes 1.5.
      out.radius = std::max(kMinExtent, std::fabs(def.radius) * std::max({s.x, s.y, s.z}));
      break;
    case ShapeType::Box:
      out.boxes.push_back({{std::max(kMinExtent, std::fabs(def.halfExtents.x) * s.x),
                            std::max(kMinExtent, std::fabs(def.halfExtents.y) * s.y),
                            std::max(kMinExtent, std::fabs(def.halfExtents.z) * s.z)},
                           {},
                           {}});
      break;
    case ShapeType::Compound:
      for (const BoxChildDef& child : def.children) {
        const PQuat r = normalized(child.rotation);
        BoxPart part;
        part.rotation = r;
        // Offsets keep their sign (a mirrored compound stays mirrored).
        part.offset = {child.offset.x * scale.x, child.offset.y * scale.y, child.offset.z * scale.z};
        // Each child axis stretches by how much the scale lengthens it.
        const PVec3 axes[3] = {rotate(r, {1, 0, 0}), rotate(r, {0, 1, 0}), rotate(r, {0, 0, 1})};
        float half[3];
        for (int i = 0; i < 3; ++i) {
          // For a child turned 90 degrees about z under scale (2, 1, 1), its x axis lies along the
          // parent's y and keeps its length, while its y axis lies along x and doubles. The
          // child's rotation is left alone, so the result is still a box, without skew.
          const PVec3 a{axes[i].x * s.x, axes[i].y * s.y, axes[i].z * s.z};
          half[i] = std::max(kMinExtent, std::fabs(get(child.halfExtents, i)) * std::sqrt(dot(a, a)));
        }
        part.halfExtents = {half[0], half[1], half[2]};
        out.boxes.push_back(part);
      }
      // An empty compound still needs a body: a speck at the origin.
      if (out.boxes.empty()) out.boxes.push_back({{kMinExtent, kMinExtent, kMinExtent}, {}, {}});
      break;
  }
  return out;
}

// Radius around the body's origin, valid for any rotation of the body. For boxes it is an upper
// bound: an unrotated part with offset (3, 0, 0) and half extents (0, 3, 4) gives 3 + 5 = 8,
// though its farthest corner is only about 5.83 away.
float boundingRadius(const ScaledShape& shape) {
  if (shape.type == ShapeType::Sphere) return shape.radius;
  float r = 0;
  for (const BoxPart& b : shape.boxes)
    r = std::max(r, std::sqrt(dot(b.offset, b.offset)) + std::sqrt(dot(b.halfExtents, b.halfExtents)));
  return r;
}

Aabb worldAabb(const ScaledShape& shape, const PTransform& pose) {
  if (shape.type == ShapeType::Sphere) {
    const PVec3 e{shape.radius, shape.radius, shape.radius};
    return {sub(pose.position, e), add(pose.position, e)};
  }
  constexpr float inf = std::numeric_limits<float>::infinity();
  // Starts inverted so that the first part's bounds replace it entirely; without parts it would
  // stay inverted, hence the early return of a point.
  Aabb box{{inf, inf, inf}, {-inf, -inf, -inf}};
  if (shape.boxes.empty()) return {pose.position, pose.position};
  for (const BoxPart& part : shape.boxes) {
    const PartPose p = partPose(part, pose);
    // Extent along each world axis: sum of the box axes' projections.
    PVec3 e{};
    const PVec3 axes[3] = {rotate(p.rotation, {1, 0, 0}), rotate(p.rotation, {0, 1, 0}),
                           rotate(p.rotation, {0, 0, 1})};
    for (int i = 0; i < 3; ++i) {
      const float h = get(part.halfExtents, i);
      // A cube of half extent 1 turned 45 degrees about z reaches 0.707 + 0.707, about 1.414,
      // along world x and y.
      e = add(e, {std::fabs(axes[i].x) * h, std::fabs(axes[i].y) * h, std::fabs(axes[i].z) * h});
    }
    box.min = {std::min(box.min.x, p.center.x - e.x), std::min(box.min.y, p.center.y - e.y),
               std::min(box.min.z, p.center.z - e.z)};
    box.max = {std::max(box.max.x, p.center.x + e.x), std::max(box.max.y, p.center.y + e.y),
               std::max(box.max.z, p.center.z + e.z)};
  }
  return box;
}

bool overlapsSphere(const ScaledShape& shape, const PTransform& pose, const PVec3& center, float radius) {
  if (shape.type == ShapeType::Sphere) {
    const PVec3 d = sub(center, pose.position);
    const float reach = shape.radius + radius;
    // Comparing squares avoids a root, and exact touching counts as overlap.
    return dot(d, d) <= reach * reach;
  }
  for (const BoxPart& part : shape.boxes) {
    const PartPose p = partPose(part, pose);
    // Moving the centre into the box's own frame makes the box axis-aligned there, so a clamp per
    // axis is enough. A centre inside the box clamps to itself, giving distance zero and a hit.
    const PVec3 local = rotate(conjugate(p.rotation), sub(center, p.center));
    // Closest point of the box to the sphere centre, in box space.
    const PVec3 closest{std::clamp(local.x, -part.halfExtents.x, part.halfExtents.x),
                        std::clamp(local.y, -part.halfExtents.y, part.halfExtents.y),
                        std::clamp(local.z, -part.halfExtents.z, part.halfExtents.z)};
    const PVec3 d = sub(local, closest);
    if (dot(d, d) <= radius * radius) return true;
  }
  return false;
}

// Finds the smallest world z at which the line through (x, y) parallel to the z axis enters the
// shape, or nullopt when it misses. The line has no start, so the result may be negative.
std::optional<float> entryZ(const ScaledShape& shape, const PTransform& pose, float x, float y) {
  if (shape.type == ShapeType::Sphere) {
    const float dx = x - pose.position.x;
    const float dy = y - pose.position.y;
    const float d2 = dx * dx + dy * dy;
    const float r2 = shape.radius * shape.radius;
    if (d2 > r2) return std::nullopt;
    return pose.position.z - std::sqrt(r2 - d2);
  }
  std::optional<float> best;
  for (const BoxPart& part : shape.boxes) {
    const PartPose p = partPose(part, pose);
    const PQuat inv = conjugate(p.rotation);
    // The line is (x, y, 0) + t·(0, 0, 1); t is then the world z.
    const PVec3 origin = rotate(inv, sub({x, y, 0}, p.center));
    const PVec3 dir = rotate(inv, {0, 0, 1});
    // The interval starts unbounded and each slab narrows it. With unit rotations dir has length
    // 1, so at least one axis is not parallel and a hit ends with a finite tEnter.
    float tEnter = -std::numeric_limits<float>::infinity();
    float tLeave = std::numeric_limits<float>::infinity();
    bool hit = true;
    for (int i = 0; i < 3 && hit; ++i) {
      const float o = get(origin, i);
      const float d = get(dir, i);
      const float h = get(part.halfExtents, i);
      if (std::fabs(d) < 1e-7f) {
        hit = std::fabs(o) <= h;  // parallel to this slab: inside it or never
        continue;
      }
      // For an unrotated box at z 10 with half extent 1, o is -10 and d is 1, giving 9 and 11. A
      // negative d reverses the two, so they are swapped before narrowing.
      float t0 = (-h - o) / d;
      float t1 = (h - o) / d;
      if (t0 > t1) std::swap(t0, t1);
      tEnter = std::max(tEnter, t0);
      tLeave = std::min(tLeave, t1);
      // Once the latest entry passes the earliest exit the line misses this box, and the loop
      // stops.
      hit = tEnter <= tLeave;
    }
    if (hit && (!best || tEnter < *best)) best = tEnter;
  }
  return best;
}

}  // namespace engine::physics::detail
