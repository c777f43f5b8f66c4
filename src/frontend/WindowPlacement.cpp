#include "frontend/WindowPlacement.h"

#include <algorithm>
#include <cmath>

namespace frontend {

PixelRect PlaceWindow(int w, int h, const PixelRect& usable) {
  w = std::max(1, w);
  h = std::max(1, h);
  if (usable.w <= 0 || usable.h <= 0) return {0, 0, w, h};
  // One factor for both sides: a portrait window stays the game's shape.
  const double k = std::min({1.0, static_cast<double>(usable.w) / w, static_cast<double>(usable.h) / h});
  const int fw = std::clamp(static_cast<int>(std::floor(w * k)), 1, usable.w);
  const int fh = std::clamp(static_cast<int>(std::floor(h * k)), 1, usable.h);
  return {usable.x + (usable.w - fw) / 2, usable.y + (usable.h - fh) / 2, fw, fh};
}

}  // namespace frontend
