#pragma once
// Painters of the baked looks, one per look, and the lighting they share.
// Internal to the front end: ShapeArt.h is the way in.
#include <algorithm>
#include <cmath>

#include "engine/Visual.h"
#include "frontend/ShapeArt.h"

struct SDL_Surface;

namespace frontend::art {

/// Light from the upper left, in front of the scene (y up).
inline constexpr float kLx = -0.42f, kLy = 0.56f, kLz = 0.71f;

struct Sphere {
  float nx, ny, nz;  // unit normal, y up
};

/// Shading of a lit sphere in colour c; gloss sets how tight the highlight is.
inline Rgba LitSphere(Rgba c, Sphere n, float gloss, float specStrength) {
  float diff = std::max(0.0f, n.nx * kLx + n.ny * kLy + n.nz * kLz);
  Rgba col = Shade(c, 0.40f + 0.72f * diff);
  // Light bouncing back from below keeps the dark side from going flat.
  float bounce = Smooth(0.2f, 1.0f, -n.ny) * (1 - n.nz);
  col = Mix(col, Lighten(c, 0.2f), 0.3f * bounce);
  float hx = kLx, hy = kLy, hz = kLz + 1;
  float hl = std::sqrt(hx * hx + hy * hy + hz * hz);
  float nh = std::max(0.0f, (n.nx * hx + n.ny * hy + n.nz * hz) / hl);
  col = Lighten(col, 0.16f * std::pow(nh, 6.0f));
  col = Lighten(col, specStrength * std::pow(nh, gloss));
  return col;
}

// turn: clockwise radians on screen (see Canvas). Sizes in pixels without the padding.
Canvas Ball(Rgba c, int w, int h, float gloss, float specular, float turn);
/// A play ball: the glossy ball inside a light rim, with the symbol upright over it.
Canvas Gem(Rgba c, int w, int h, engine::ShapeMark mark);
Canvas Bomb(Rgba c, int w, int h, float turn);
Canvas Slab(Rgba c, int w, int h, float roundness, float turn);
Canvas Rod(Rgba c, int w, int h, float turn);
Canvas Knob(Rgba c, int w, int h, float turn);
Canvas Basket(Rgba c, int w, int h, float turn);
Canvas Spikes(Rgba c, int w, int h, float turn);
Canvas Hand(Rgba c, int w, int h, float turn);
Canvas Ellipse(int w, int h, float softness, float turn);
Canvas CircleExact(int w);
Canvas Background(Rgba c, int w, int h);
SDL_Surface* BackgroundSurface(Rgba c, int w, int h);

}  // namespace frontend::art
