/*
 * Turns a ScaledShape into the matching Bullet collision shape and keeps it alive: a sphere, a
 * single box, or a compound of boxes placed by offset and rotation.
 */
#include "engine/physics/BulletShape.h"

#include <btBulletCollisionCommon.h>

#include <vector>

namespace engine::physics::detail {

// Holds the child boxes beside the compound that points at them, so they move and go away
// together.
struct BulletShape::Parts {
  std::unique_ptr<btCollisionShape> root;
  std::vector<std::unique_ptr<btBoxShape>> children;  // a compound does not own its children
};

// Defined here because unique_ptr needs the complete Parts type to delete it.
BulletShape::BulletShape() = default;
BulletShape::~BulletShape() = default;
BulletShape::BulletShape(BulletShape&&) noexcept = default;
BulletShape& BulletShape::operator=(BulletShape&&) noexcept = default;

BulletShape::BulletShape(const ScaledShape& shape) : parts_(std::make_unique<Parts>()) {
  switch (shape.type) {
    case ShapeType::Sphere:
      parts_->root = std::make_unique<btSphereShape>(shape.radius);
      break;
    case ShapeType::Box: {
      // front() needs at least one box; scaleShape pushes exactly one for this type.
      const PVec3 h = shape.boxes.front().halfExtents;
      // The half extents include Bullet's margin, so contacts match the box exactly.
      parts_->root = std::make_unique<btBoxShape>(btVector3(h.x, h.y, h.z));
      break;
    }
    case ShapeType::Compound: {
      // A tree only pays for itself with many children.
      const bool tree = shape.boxes.size() > 8;
      auto compound = std::make_unique<btCompoundShape>(tree, static_cast<int>(shape.boxes.size()));
      for (const BoxPart& part : shape.boxes) {
        auto box = std::make_unique<btBoxShape>(btVector3(part.halfExtents.x, part.halfExtents.y, part.halfExtents.z));
        const btTransform local(btQuaternion(part.rotation.x, part.rotation.y, part.rotation.z, part.rotation.w),
                                btVector3(part.offset.x, part.offset.y, part.offset.z));
        // The compound keeps this raw pointer; moving the unique_ptr into children below leaves
        // the box at the same address.
        compound->addChildShape(local, box.get());
        parts_->children.push_back(std::move(box));
      }
      parts_->root = std::move(compound);
      break;
    }
  }
}

// A moved-from object has lost its parts_, so it gives null as well.
btCollisionShape* BulletShape::get() const { return parts_ ? parts_->root.get() : nullptr; }

}  // namespace engine::physics::detail
