/*
 * Maps between screen pixels and world units for an orthographic view centred on the camera node,
 * reading the screen size and node position afresh on each call.
 */
#include "engine/Camera.h"

#include "engine/Node.h"
#include "engine/World.h"

namespace engine {

static Vec2 ScreenPixels() {
  World* w = World::Current();
  if (!w) return {1080, 1920};
  return {static_cast<float>(w->screen().width), static_cast<float>(w->screen().height)};
}

float Camera::HalfWidth() const {
  Vec2 s = ScreenPixels();
  // Half height times aspect ratio: at 1080 by 1920 with size 16 this is 16 * 0.5625 = 9. A zero
  // screen height is treated as a square view.
  return orthographicSize * (s.y > 0 ? s.x / s.y : 1);
}

Vec3 Camera::ScreenToWorldPoint(const Vec3& screen) const {
  Vec2 s = ScreenPixels();
  Vec3 c = node()->position();
  float x = c.x + (screen.x / s.x * 2 - 1) * HalfWidth();
  float y = c.y + (screen.y / s.y * 2 - 1) * orthographicSize;
  return {x, y, c.z + screen.z};
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
  Vec2 s = ScreenPixels();
  Vec3 c = node()->position();
  float hw = HalfWidth();
  float x = ((world.x - c.x) / hw + 1) * 0.5f * s.x;
  float y = ((world.y - c.y) / orthographicSize + 1) * 0.5f * s.y;
  return {x, y, world.z - c.z};
}

}  // namespace engine
