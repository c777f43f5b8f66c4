/*
 * Colour arithmetic, signed distances and a float pixel buffer from which shapes are baked. A
 * caller makes a Canvas, paints it with functions that turn a distance into coverage, and covered
 * pixels are composited by Blend; ToSurface then converts the result to 8 bits per channel. On a
 * turned canvas Paint asks Span which part of a row can meet the frame, so the two must use the
 * same rotation and centre.
 */
#include "frontend/PixelArt.h"

#include <algorithm>

#include <SDL.h>

namespace frontend::art {

Rgba Mix(Rgba a, Rgba b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Rgba Shade(Rgba c, float k) { return {Clamp01(c.r * k), Clamp01(c.g * k), Clamp01(c.b * k), c.a}; }

Rgba Lighten(Rgba c, float t) { return Mix(c, {1, 1, 1, c.a}, Clamp01(t)); }

float SdCircle(float px, float py, float cx, float cy, float r) { return std::hypot(px - cx, py - cy) - r; }

float SdRoundBox(float px, float py, float cx, float cy, float hx, float hy, float r) {
  // A radius beyond the smaller half extent is capped, so half extents 10 and 4 with r 99 give a
  // capsule with ends of radius 4.
  r = std::min({r, hx, hy});
  // Measured from the centre of the nearest corner circle. With hx 10, hy 4, r 2 and a point 13
  // right of the centre, qx is 5 and qy is -2, so the result is 5 + 0 - 2 = 3.
  float qx = std::abs(px - cx) - hx + r;
  float qy = std::abs(py - cy) - hy + r;
  float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
  return outside + std::min(std::max(qx, qy), 0.0f) - r;
}

float SdCapsule(float px, float py, float ax, float ay, float bx, float by, float r) {
  float pax = px - ax, pay = py - ay, bax = bx - ax, bay = by - ay;
  float len2 = bax * bax + bay * bay;
  // Position of the nearest point along the segment, 0 at a and 1 at b. A segment of no length
  // keeps 0 and becomes a circle about a.
  float h = len2 > 0 ? Clamp01((pax * bax + pay * bay) / len2) : 0;
  return std::hypot(pax - bax * h, pay - bay * h) - r;
}

float SdTriangle(float px, float py, float ax, float ay, float bx, float by, float cx, float cy) {
  // Distance to the nearest edge, negative inside.
  auto seg = [&](float x0, float y0, float x1, float y1) { return SdCapsule(px, py, x0, y0, x1, y1, 0); };
  float d = std::min({seg(ax, ay, bx, by), seg(bx, by, cx, cy), seg(cx, cy, ax, ay)});
  auto cross = [](float ux, float uy, float vx, float vy) { return ux * vy - uy * vx; };
  float c1 = cross(bx - ax, by - ay, px - ax, py - ay);
  float c2 = cross(cx - bx, cy - by, px - bx, py - by);
  float c3 = cross(ax - cx, ay - cy, px - cx, py - cy);
  bool inside = (c1 >= 0 && c2 >= 0 && c3 >= 0) || (c1 <= 0 && c2 <= 0 && c3 <= 0);
  return inside ? -d : d;
}

Canvas::Canvas(int frameW, int frameH, float turn) : Canvas(frameW, frameH) {
  if (std::abs(turn) < 1e-5f) return;
  turned_ = true;
  cos_ = std::cos(turn);
  sin_ = std::sin(turn);
  float fw = static_cast<float>(fw_), fh = static_cast<float>(fh_);
  // Bounding box of the turned frame. Taking off 1e-3 keeps rounding noise from adding a pixel: a
  // quarter turn of 100 × 40 gives 40 × 100, not 41 × 100.
  w_ = static_cast<int>(std::ceil(std::abs(fw * cos_) + std::abs(fh * sin_) - 1e-3f));
  h_ = static_cast<int>(std::ceil(std::abs(fw * sin_) + std::abs(fh * cos_) - 1e-3f));
  // Same parity as the frame keeps the centre on the same pixel grid.
  if ((w_ - fw_) % 2 != 0) ++w_;
  if ((h_ - fh_) % 2 != 0) ++h_;
  // The delegated constructor sized the buffer for the unturned frame, so it is made anew for the
  // final size.
  px_.assign(static_cast<std::size_t>(w_ * h_), Rgba{});
}

void Canvas::Span(int y, int& x0, int& x1) const {
  // Along the row the frame coordinates are linear in dx = px - w/2:
  // u = cos·dx + u0, v = -sin·dx + v0; keep dx where both lie in [-m, size + m].
  constexpr float m = 1.5f;
  const float dy = static_cast<float>(y) + 0.5f - static_cast<float>(h_) / 2;
  float lo = -1e30f, hi = 1e30f;
  auto clip = [&](float slope, float at0, float size) {
    // The coordinate is constant along this row: either it sets no limit, or lo > hi marks the row
    // empty.
    if (std::abs(slope) < 1e-6f) {
      if (at0 < -m || at0 > size + m) lo = 1, hi = 0;
      return;
    }
    float a = (-m - at0) / slope, b = (size + m - at0) / slope;
    if (a > b) std::swap(a, b);
    lo = std::max(lo, a);
    hi = std::min(hi, b);
  };
  clip(cos_, dy * sin_ + static_cast<float>(fw_) / 2, static_cast<float>(fw_));
  clip(-sin_, dy * cos_ + static_cast<float>(fh_) / 2, static_cast<float>(fh_));
  if (lo > hi) {
    x0 = x1 = 0;
    return;
  }
  const float half = static_cast<float>(w_) / 2;
  // Pixel x has its centre at dx = x + 0.5 - w/2, solved here for x. The end is exclusive, hence
  // the + 1: with w 20 and dx from -3.2 to 3.2 the span is [6, 14).
  x0 = std::clamp(static_cast<int>(std::floor(lo + half - 0.5f)), 0, w_);
  x1 = std::clamp(static_cast<int>(std::ceil(hi + half - 0.5f)) + 1, x0, w_);
}

void Canvas::Blend(int x, int y, Rgba c, float coverage) {
  if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
  Rgba& d = px_[static_cast<std::size_t>(y * w_ + x)];
  float sa = Clamp01(c.a * coverage);
  if (sa >= 1 || d.a <= 0) {  // nothing shows through (the common case when baking)
    d = {c.r, c.g, c.b, sa};
    return;
  }
  // Source-over for straight alpha: colours are weighted by their alpha and divided by the sum.
  // Half over half gives alpha 0.75, with the new colour counting two thirds.
  float oa = sa + d.a * (1 - sa);
  if (oa <= 0) return;
  float k = d.a * (1 - sa);
  d.r = (c.r * sa + d.r * k) / oa;
  d.g = (c.g * sa + d.g * k) / oa;
  d.b = (c.b * sa + d.b * k) / oa;
  d.a = oa;
}

SDL_Surface* Canvas::ToSurface() const {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w_, h_, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) return nullptr;
  auto to8 = [](float v) { return static_cast<Uint32>(Clamp01(v) * 255.0f + 0.5f); };
  for (int y = 0; y < h_; ++y) {
    // Rows are found by pitch, in bytes, since a surface may pad them beyond w_ * 4.
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch);
    for (int x = 0; x < w_; ++x) {
      const Rgba& p = px_[static_cast<std::size_t>(y * w_ + x)];
      row[x] = (to8(p.a) << 24) | (to8(p.r) << 16) | (to8(p.g) << 8) | to8(p.b);
    }
  }
  return s;
}

}  // namespace frontend::art
