#pragma once
// A small CPU canvas for baking shaded shapes once into textures: straight
// alpha, float channels, signed-distance helpers for anti-aliased edges.
// Coordinates are texture pixels, origin top-left, y down.
#include <algorithm>
#include <cmath>
#include <vector>

struct SDL_Surface;

namespace frontend::art {

struct Rgba {
  float r = 0, g = 0, b = 0, a = 0;
};

inline float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
inline float Smooth(float e0, float e1, float x) {
  float t = Clamp01((x - e0) / (e1 - e0));
  return t * t * (3 - 2 * t);
}
/// Linear blend of two colours (alpha too).
Rgba Mix(Rgba a, Rgba b, float t);
/// Colour with its RGB multiplied by k (clamped), alpha kept.
Rgba Shade(Rgba c, float k);
/// Colour moved towards white by t.
Rgba Lighten(Rgba c, float t);
/// Colour with another alpha.
inline Rgba WithAlpha(Rgba c, float a) { return {c.r, c.g, c.b, a}; }

/// Coverage of a pixel centre at signed distance sd (pixels, negative inside).
inline float Cover(float sd) { return Clamp01(0.5f - sd); }

float SdCircle(float px, float py, float cx, float cy, float r);
/// Rounded box centred at (cx, cy) with half extents (hx, hy) and corner radius r.
float SdRoundBox(float px, float py, float cx, float cy, float hx, float hy, float r);
/// Segment (ax, ay)–(bx, by) thickened by r.
float SdCapsule(float px, float py, float ax, float ay, float bx, float by, float r);
/// Triangle a, b, c (any winding).
float SdTriangle(float px, float py, float ax, float ay, float bx, float by, float cx, float cy);

class Canvas {
 public:
  Canvas(int w, int h) : w_(std::max(1, w)), h_(std::max(1, h)), fw_(w_), fh_(h_), px_(static_cast<std::size_t>(w_ * h_)) {}
  /// A canvas for a frameW × frameH drawing turned clockwise by turn radians
  /// about its centre: painters draw in the unturned frame, pixels land turned.
  Canvas(int frameW, int frameH, float turn);
  int width() const { return w_; }
  int height() const { return h_; }
  /// The size of the frame painters draw in (the canvas size when unturned).
  int frameWidth() const { return fw_; }
  int frameHeight() const { return fh_; }
  /// Composites c over the pixel, scaled by coverage (0..1).
  void Blend(int x, int y, Rgba c, float coverage);
  Rgba At(int x, int y) const { return px_[static_cast<std::size_t>(y * w_ + x)]; }
  /// For every pixel centre, fn(x, y, out colour) returns a coverage; painted over.
  template <class Fn>
  void Paint(Fn&& fn) {
    for (int y = 0; y < h_; ++y) {
      int x0 = 0, x1 = w_;
      if (turned_) Span(y, x0, x1);
      for (int x = x0; x < x1; ++x) {
        Rgba c;
        float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
        if (turned_) {
          // Back into the unturned frame.
          float dx = px - static_cast<float>(w_) / 2, dy = py - static_cast<float>(h_) / 2;
          px = dx * cos_ + dy * sin_ + static_cast<float>(fw_) / 2;
          py = -dx * sin_ + dy * cos_ + static_cast<float>(fh_) / 2;
        }
        float cov = fn(px, py, c);
        if (cov > 0) Blend(x, y, c, cov);
      }
    }
  }
  /// A new ARGB8888 surface with the pixels; the caller frees it (nullptr on failure).
  SDL_Surface* ToSurface() const;

 private:
  int w_, h_;
  int fw_, fh_;
  bool turned_ = false;
  /// The pixels [x0, x1) of row y whose centres fall inside the unturned
  /// frame or within a pixel of it: painters draw inside the frame (the
  /// padding keeps every shape a pixel clear of its edge), so the turned
  /// canvas's corners outside it stay empty without asking them.
  void Span(int y, int& x0, int& x1) const;
  float cos_ = 1, sin_ = 0;
  std::vector<Rgba> px_;
};

}  // namespace frontend::art
