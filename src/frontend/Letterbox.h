#pragma once
// The 9:16 game area inside a window of any size, and the coordinate chain
// window pixel → game-area pixel → canvas unit / world point. Pure functions,
// no SDL: the shell and the tests share them.
#include <optional>

#include "engine/Math.h"

namespace engine {
class Camera;
}

namespace frontend {

/// A rectangle in window pixels, origin top-left, y down.
struct PixelRect {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const PixelRect&) const = default;
};

/// Width over height of the game area.
constexpr float kAreaAspect = 9.0f / 16.0f;

/// The largest 9:16 rectangle centred in a window of windowW × windowH pixels
/// (bars left/right on wide windows, top/bottom on tall ones).
PixelRect FitArea(int windowW, int windowH);

/// Window pixel (top-left origin) → game-area pixel (bottom-left origin);
/// nullopt when the point lies in a bar. Area edges are inside.
std::optional<engine::Vec2> WindowToArea(const PixelRect& area, engine::Vec2 windowPixel);

/// Same, with points outside pulled onto the nearest area edge (a drag that
/// leaves the area keeps moving along its border).
engine::Vec2 WindowToAreaClamped(const PixelRect& area, engine::Vec2 windowPixel);

/// Game-area pixel → canvas units of the 1080 × 1920 reference canvas.
engine::Vec2 AreaToCanvas(engine::Vec2 areaPixel, int areaW, int areaH);

/// Canvas units → game-area pixel.
engine::Vec2 CanvasToArea(engine::Vec2 canvas, int areaW, int areaH);

/// Game-area pixel → world point on the camera's plane. The camera reads the
/// live world's screen size, which must be the area size.
engine::Vec3 AreaToWorld(const engine::Camera& camera, engine::Vec2 areaPixel);

}  // namespace frontend
