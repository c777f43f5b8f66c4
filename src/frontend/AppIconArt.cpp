#include "frontend/AppIconArt.h"

#include <cmath>

#include "frontend/PixelArt.h"
#include "frontend/ShapeArt.h"

namespace frontend::art {

namespace {

// Composites a baked shape with its top-left corner at (x, y).
void Stamp(Canvas& onto, const Canvas& shape, int x, int y) {
  for (int sy = 0; sy < shape.height(); ++sy)
    for (int sx = 0; sx < shape.width(); ++sx) {
      int tx = x + sx, ty = y + sy;
      if (tx < 0 || ty < 0 || tx >= onto.width() || ty >= onto.height()) continue;
      Rgba c = shape.At(sx, sy);
      if (c.a > 0) onto.Blend(tx, ty, WithAlpha(c, 1), c.a);
    }
}

// A shape of w × h pixels centred at (cx, cy), in fractions of the size.
void Place(Canvas& onto, ArtKind kind, Rgba color, float cx, float cy, float w, float h) {
  const float s = static_cast<float>(onto.width());
  const int pw = std::max(2, static_cast<int>(std::lround(w * s))), ph = std::max(2, static_cast<int>(std::lround(h * s)));
  Canvas shape = PaintShape(kind, color, pw, ph);
  Stamp(onto, shape, static_cast<int>(std::lround(cx * s)) - shape.width() / 2,
        static_cast<int>(std::lround(cy * s)) - shape.height() / 2);
}

}  // namespace

SDL_Surface* PaintAppIcon(int size) {
  if (size < 16) return nullptr;
  Canvas cv(size, size);
  const float s = static_cast<float>(size);
  // Full bleed: the launch screen's night blue, lighter towards the top.
  const Rgba top{0.27f, 0.31f, 0.58f, 1}, bottom{0.16f, 0.19f, 0.36f, 1};
  cv.Paint([&](float, float y, Rgba& out) {
    out = Mix(top, bottom, Clamp01(y / s));
    return 1.0f;
  });
  // A soft glow behind the picture.
  cv.Paint([&](float x, float y, Rgba& out) {
    float d = std::hypot(x - s / 2, y - s * 0.48f) / (s * kAppIconSafeRadius);
    out = {1, 1, 1, 1};
    return 0.18f * Clamp01(1 - d);
  });
  // Within the safe circle: two balls resting on a pin, the basket below.
  Place(cv, ArtKind::Rod, {0.78f, 0.80f, 0.84f, 1}, 0.45f, 0.40f, 0.46f, 0.055f);
  Place(cv, ArtKind::Knob, {1.0f, 0.78f, 0.16f, 1}, 0.71f, 0.40f, 0.10f, 0.10f);
  Place(cv, ArtKind::Ball, {0.95f, 0.27f, 0.30f, 1}, 0.37f, 0.295f, 0.15f, 0.15f);
  Place(cv, ArtKind::Ball, {0.99f, 0.80f, 0.22f, 1}, 0.53f, 0.295f, 0.15f, 0.15f);
  Place(cv, ArtKind::Basket, {1.0f, 0.55f, 0.15f, 1}, 0.50f, 0.68f, 0.42f, 0.22f);
  Place(cv, ArtKind::Ball, {0.30f, 0.70f, 1.0f, 1}, 0.50f, 0.66f, 0.13f, 0.13f);
  return cv.ToSurface();
}

}  // namespace frontend::art
