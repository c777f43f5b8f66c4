#pragma once
// Orthographic camera looking along +z. Screen pixels have their origin at the
// bottom-left of the 9:16 game area.
#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

class Camera final : public Component {
 public:
  float orthographicSize = 16;  // half the visible height, world units
  Color backgroundColor{0.2f, 0.3f, 0.5f, 1};

  /// Screen pixels (x, y) at depth z → world point (x, y from the view; z = camera z + depth).
  Vec3 ScreenToWorldPoint(const Vec3& screen) const;
  /// World point → screen pixels (z: distance in front of the camera).
  Vec3 WorldToScreenPoint(const Vec3& world) const;
  /// Half the visible width in world units.
  float HalfWidth() const;
  std::string_view TypeName() const override { return "Camera"; }
};

}  // namespace engine
