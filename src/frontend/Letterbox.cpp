/*
 * Fits the game area into the window and converts points along the chain from window to area to
 * canvas or world. Window points have y down and area points y up, so both window conversions flip
 * y against the area height. The later steps keep y up and only scale or ask the camera.
 */
#include "frontend/Letterbox.h"

#include <algorithm>
#include <cmath>

#include "engine/Camera.h"
#include "engine/ui/RectTransform.h"

namespace frontend {

PixelRect FitArea(int windowW, int windowH) {
  if (windowW <= 0 || windowH <= 0) return {};
  int w = windowW;
  int h = static_cast<int>(std::lround(static_cast<double>(w) / kAreaAspect));
  // Full width is tried first and height limits only when that is too tall. A 1920 x 1080 window
  // would need 3413 rows, so h becomes 1080, w rounds from 607.5 to 608 and x is 656.
  if (h > windowH) {
    h = windowH;
    w = std::min(windowW, static_cast<int>(std::lround(static_cast<double>(h) * kAreaAspect)));
  }
  return {(windowW - w) / 2, (windowH - h) / 2, w, h};
}

std::optional<engine::Vec2> WindowToArea(const PixelRect& area, engine::Vec2 p) {
  float x = p.x - static_cast<float>(area.x);
  float yDown = p.y - static_cast<float>(area.y);
  if (x < 0 || yDown < 0 || x > static_cast<float>(area.w) || yDown > static_cast<float>(area.h)) return std::nullopt;
  return engine::Vec2{x, static_cast<float>(area.h) - yDown};
}

engine::Vec2 WindowToAreaClamped(const PixelRect& area, engine::Vec2 p) {
  float x = std::clamp(p.x - static_cast<float>(area.x), 0.0f, static_cast<float>(area.w));
  float yDown = std::clamp(p.y - static_cast<float>(area.y), 0.0f, static_cast<float>(area.h));
  return {x, static_cast<float>(area.h) - yDown};
}

engine::Vec2 AreaToCanvas(engine::Vec2 p, int areaW, int areaH) {
  if (areaW <= 0 || areaH <= 0) return {};
  return {p.x * engine::kCanvasWidth / static_cast<float>(areaW), p.y * engine::kCanvasHeight / static_cast<float>(areaH)};
}

engine::Vec2 CanvasToArea(engine::Vec2 c, int areaW, int areaH) {
  return {c.x * static_cast<float>(areaW) / engine::kCanvasWidth, c.y * static_cast<float>(areaH) / engine::kCanvasHeight};
}

engine::Vec3 AreaToWorld(const engine::Camera& camera, engine::Vec2 p) {
  return camera.ScreenToWorldPoint({p.x, p.y, 0});
}

}  // namespace frontend
