// The camera background with its soft glow.
#include "frontend/ArtPainters.h"

#include <SDL.h>

#include <cmath>

namespace frontend::art {

namespace {
// The camera colour brightened towards a point in the upper middle. The glow
// ends before the nearest corner, so the corners keep the exact colour.
struct Glow {
  Glow(Rgba color, int w, int h)
      : c(color), glow(Lighten(color, kBackgroundGlow)), fx(static_cast<float>(w) * 0.5f), fy(static_cast<float>(h) * 0.4f),
        reach(0.97f * std::hypot(fx, fy * kSquash)) {}
  Rgba At(float x, float y) const {
    float dx = x - fx, dy = (y - fy) * kSquash;
    float d = std::sqrt(dx * dx + dy * dy) / reach;
    if (d >= 1) return WithAlpha(c, 1);
    float k = 1 - Smooth(0.0f, 1.0f, d);
    return WithAlpha(Mix(c, glow, k * k), 1);
  }
  static constexpr float kSquash = 0.8f;  // wider than tall
  Rgba c, glow;
  float fx, fy, reach;
};
}  // namespace

Canvas Background(Rgba c, int w, int h) {
  Canvas cv(w, h);
  Glow g(c, w, h);
  cv.Paint([&](float x, float y, Rgba& out) {
    out = g.At(x, y);
    return 1.0f;
  });
  return cv;
}

SDL_Surface* BackgroundSurface(Rgba c, int w, int h) {
  // The glow is smooth: one sample per 2 × 2 block is plenty, and the surface
  // holds one pixel per block (a quarter of the memory and upload of the
  // screen-sized picture), drawn scaled 2 × without filtering.
  const int bw = (w + 1) / 2, bh = (h + 1) / 2;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, bw, bh, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) return nullptr;
  Glow g(c, w, h);
  auto pack = [](Rgba p) {
    auto to8 = [](float v) { return static_cast<Uint32>(Clamp01(v) * 255.0f + 0.5f); };
    return 0xFF000000u | (to8(p.r) << 16) | (to8(p.g) << 8) | to8(p.b);
  };
  const Uint32 flat = pack(WithAlpha(c, 1));
  for (int j = 0; j < bh; ++j) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + static_cast<std::ptrdiff_t>(j) * s->pitch);
    const int y = 2 * j;
    for (int i = 0; i < bw; ++i) {
      const int x = 2 * i;
      Uint32 v = pack(g.At(static_cast<float>(x) + 1, static_cast<float>(y) + 1));
      if ((x == 0 || x + 2 >= w) && (y == 0 || y + 2 >= h)) v = flat;  // exact corners
      row[i] = v;
    }
  }
  return s;
}

}  // namespace frontend::art
