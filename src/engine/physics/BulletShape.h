#pragma once
// Internal: owns the Bullet collision shape built from a body's scaled shape.
// Every body owns its shapes, so rescaling one never changes another.
#include <memory>

#include "engine/physics/Geometry.h"

class btCollisionShape;

namespace engine::physics::detail {

class BulletShape {
 public:
  BulletShape();
  explicit BulletShape(const ScaledShape& shape);
  ~BulletShape();
  BulletShape(BulletShape&&) noexcept;
  BulletShape& operator=(BulletShape&&) noexcept;

  /// The root shape (a compound for compounds); null when empty.
  btCollisionShape* get() const;

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

}  // namespace engine::physics::detail
