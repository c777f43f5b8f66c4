// Slab looks: wall pieces, joints, metal pins, the basket and spikes.
#include "frontend/ArtPainters.h"

#include <cmath>

namespace frontend::art {

// Rounded slab with a bevel lit from the upper left; roundness is the corner
// radius over half the short side.
Canvas Slab(Rgba c, int w, int h, float roundness, float turn) {
  Canvas cv(w + 2 * kPad, h + 2 * kPad, turn);
  float cx = static_cast<float>(cv.frameWidth()) / 2, cy = static_cast<float>(cv.frameHeight()) / 2;
  float hx = static_cast<float>(w) / 2, hy = static_cast<float>(h) / 2;
  // A roundness of 1 turns the short ends into half circles; 0 leaves square corners.
  float r = std::min(hx, hy) * roundness;
  // The bevel takes 40% of half the short side within 1 to 5 pixels: a short side of 10 gives 2,
  // while 40 would give 8 and is held at 5.
  float bevel = std::clamp(std::min(hx, hy) * 0.4f, 1.0f, 5.0f);
  cv.Paint([&](float x, float y, Rgba& out) {
    float sd = SdRoundBox(x, y, cx, cy, hx, hy, r);
    float cov = Cover(sd);
    if (cov <= 0) return 0.0f;
    float t = Clamp01((y - (cy - hy)) / (2 * hy));
    Rgba col = Mix(Lighten(c, 0.10f), Shade(c, 0.88f), t);
    // Is 1 at the outline and falls to 0 one bevel width inside, so the flat middle keeps its
    // plain gradient.
    float edge = 1 - Clamp01(-sd / bevel);
    // Positive towards the upper left, with height weighing more than side. The top-left corner
    // gives 1.2, limited to 1 below; the top-right gives 0.5 and is still lit, only less.
    float f = 0.85f * (cy - y) / hy + 0.35f * (cx - x) / hx;
    if (f > 0)
      col = Lighten(col, edge * 0.38f * std::min(f, 1.0f));
    else
      col = Shade(col, 1 - edge * 0.30f * std::min(-f, 1.0f));
    // Darkens the outermost 1.3 pixels over both bevel tones as a contour.
    col = Mix(col, Shade(c, 0.55f), 0.65f * Smooth(-1.3f, 0.0f, sd));
    out = WithAlpha(col, c.a);
    return cov;
  });
  return cv;
}

namespace {
// Brushed metal across the rod's short axis: dark edges, a bright band near the top/left.
Rgba Metal(Rgba c, float t) {
  // t is 0 on the axis and -1 or 1 at the sides. The root follows a cylinder's profile, from full
  // brightness in the middle to 0.55 at the edges; the two bell curves then add a dark band at
  // 0.55 and a highlight at -0.38.
  float k = 0.55f + 0.45f * std::sqrt(std::max(0.0f, 1 - t * t));
  Rgba col = Shade(c, k);
  col = Shade(col, 1 - 0.22f * std::exp(-((t - 0.55f) * (t - 0.55f)) / 0.03f));
  return Lighten(col, 0.75f * std::exp(-((t + 0.38f) * (t + 0.38f)) / 0.035f));
}
}  // namespace

// Draws a capsule along the longer side, with equal sides counting as horizontal. The segment's
// ends sit one radius inside the bounds so the round caps don't lengthen it: 100 x 20 has radius
// 10 and a segment of 80.
Canvas Rod(Rgba c, int w, int h, float turn) {
  Canvas cv(w + 2 * kPad, h + 2 * kPad, turn);
  float cx = static_cast<float>(cv.frameWidth()) / 2, cy = static_cast<float>(cv.frameHeight()) / 2;
  float hx = static_cast<float>(w) / 2, hy = static_cast<float>(h) / 2;
  bool horizontal = w >= h;
  float r = horizontal ? hy : hx;
  float ax = horizontal ? cx - hx + r : cx, ay = horizontal ? cy : cy - hy + r;
  float bx = horizontal ? cx + hx - r : cx, by = horizontal ? cy : cy + hy - r;
  cv.Paint([&](float x, float y, Rgba& out) {
    float sd = SdCapsule(x, y, ax, ay, bx, by, r);
    float cov = Cover(sd);
    if (cov <= 0) return 0.0f;
    // Antialiased pixels can lie just beyond the radius, so t is held within the range Metal
    // expects.
    float t = std::clamp(horizontal ? (y - cy) / r : (x - cx) / r, -1.0f, 1.0f);
    Rgba col = Metal(c, t);
    col = Mix(col, Shade(c, 0.4f), 0.6f * Smooth(-1.2f, 0.0f, sd));
    out = WithAlpha(col, c.a);
    return cov;
  });
  return cv;
}


// Layers a translucent back panel, a U-shaped frame open at the top, and two rim knobs. The frame
// has to follow the panel because it covers the panel's hard side and bottom edges.
Canvas Basket(Rgba c, int w, int h, float turn) {
  Canvas cv(w + 2 * kPad, h + 2 * kPad, turn);
  float left = kPad, right = static_cast<float>(kPad + w), top = kPad, bottom = static_cast<float>(kPad + h);
  // Wall thickness comes from the tighter of the two proportions, so neither a wide nor a tall
  // basket gets clumsy walls: 400 x 200 offers 30 and 44 and takes 30.
  float t = std::clamp(std::min(static_cast<float>(w) * 0.075f, static_cast<float>(h) * 0.22f), 3.0f, 48.0f);
  float ht = t / 2;
  // The back of the basket: translucent, darker towards the bottom, with slats.
  float inL = left + t * 0.8f, inR = right - t * 0.8f, inT = top + t * 0.9f, inB = bottom - t * 0.5f;
  float slat = std::max(4.0f, t * 2.4f);
  cv.Paint([&](float x, float y, Rgba& out) {
    if (x < inL || x > inR || y < inT || y > inB) return 0.0f;
    float k = Clamp01((y - inT) / std::max(1.0f, inB - inT));
    // Distance to the nearest slat line. The half-slat shift puts the first line on the panel's
    // left edge, and x is never below inL here, so fmod gets no negative input.
    float ph = std::abs(std::fmod(x - inL + slat / 2, slat) - slat / 2);
    float line = 1 - Smooth(0.3f, 1.2f, ph);
    Rgba back = Mix(Shade(c, 0.62f), Shade(c, 0.42f), k);
    out = WithAlpha(Mix(back, Shade(c, 0.3f), 0.5f * line), 0.5f + 0.25f * k);
    return 1.0f;
  });
  auto frame = [&](float x, float y) {
    // Centre lines run half a thickness inside the bounds, so the strokes' outer edges meet them
    // exactly.
    float a = SdCapsule(x, y, left + ht, top + ht, left + ht, bottom - ht, ht);
    float b = SdCapsule(x, y, right - ht, top + ht, right - ht, bottom - ht, ht);
    float f = SdCapsule(x, y, left + ht, bottom - ht, right - ht, bottom - ht, ht);
    return std::min({a, b, f});
  };
  cv.Paint([&](float x, float y, Rgba& out) {
    float sd = frame(x, y);
    float cov = Cover(sd);
    if (cov <= 0) return 0.0f;
    float g = Clamp01((y - top) / (bottom - top));
    Rgba col = Mix(Lighten(c, 0.12f), Shade(c, 0.85f), g);
    float edge = 1 - Clamp01(-sd / std::max(1.0f, ht * 0.8f));
    // The last factor is 1 down to the bottom bar's upper edge, 0.5 at its middle and 0 at its
    // lower edge, so the underside gets no highlight.
    col = Lighten(col, 0.25f * edge * Clamp01(-(y - (bottom - ht)) / t + 0.5f));
    col = Mix(col, Shade(c, 0.5f), 0.65f * Smooth(-1.3f, 0.0f, sd));
    out = WithAlpha(col, c.a);
    return cov;
  });
  // Rim knobs on top of the posts.
  float knobR = std::min(ht * 1.3f, static_cast<float>(w) * 0.12f);
  for (float px : {left + ht, right - ht}) {
    // Places the knob's top level with the basket's top.
    float py = top + knobR;
    cv.Paint([&](float x, float y, Rgba& out) {
      float sd = SdCircle(x, y, px, py, knobR);
      float cov = Cover(sd);
      if (cov <= 0) return 0.0f;
      float u = (x - px) / knobR, v = (y - py) / knobR;
      float dd = std::min(1.0f, std::sqrt(u * u + v * v));
      Sphere n{u, -v, std::sqrt(std::max(0.0f, 1 - dd * dd))};
      Rgba col = LitSphere(Lighten(c, 0.1f), n, 30, 0.5f);
      out = WithAlpha(Mix(col, Shade(c, 0.5f), 0.6f * Smooth(-1.2f, 0.0f, sd)), c.a);
      return cov;
    });
  }
  return cv;
}

// Paints a row of triangles, then a base bar over their feet.
Canvas Spikes(Rgba c, int w, int h, float turn) {
  Canvas cv(w + 2 * kPad, h + 2 * kPad, turn);
  float left = kPad, top = kPad, bottom = static_cast<float>(kPad + h);
  float fw = static_cast<float>(w), fh = static_cast<float>(h);
  float baseH = std::max(3.0f, fh * 0.3f);
  float baseTop = bottom - baseH;
  // Aims for spikes about three quarters as wide as the height, then stretches them to fill the
  // width exactly: 200 x 40 gives 6.67, rounded to 7 spikes of about 28.6 each.
  int n = std::max(1, static_cast<int>(std::lround(fw / std::max(1.0f, fh * 0.75f))));
  float tw = fw / static_cast<float>(n);
  cv.Paint([&](float x, float y, Rgba& out) {
    // Clamping assigns pixels in the side padding to the end spikes.
    int i = std::clamp(static_cast<int>((x - left) / tw), 0, n - 1);
    float best = 1e9f, apexX = 0;
    // An edge pixel may be covered by the neighbouring spike, so the adjacent ones are tested too;
    // the nearest also supplies the apex that splits light from dark.
    for (int k = std::max(0, i - 1); k <= std::min(n - 1, i + 1); ++k) {
      float x0 = left + tw * static_cast<float>(k), x1 = x0 + tw, ax = x0 + tw / 2;
      // The feet reach one pixel below the bar's top, so no gap shows at the joint.
      float sd = SdTriangle(x, y, x0, baseTop + 1, x1, baseTop + 1, ax, top + 0.5f);
      if (sd < best) {
        best = sd;
        apexX = ax;
      }
    }
    float cov = Cover(best);
    if (cov <= 0) return 0.0f;
    float g = Clamp01((y - top) / std::max(1.0f, baseTop - top));
    // The left face is lit and the right one shaded, both darkening towards the base.
    Rgba col = x < apexX ? Lighten(c, 0.30f * (1 - g) + 0.05f) : Shade(c, 0.78f - 0.1f * g);
    col = Mix(col, Shade(c, 0.4f), 0.65f * Smooth(-1.2f, 0.0f, best));
    out = WithAlpha(col, c.a);
    return cov;
  });
  Rgba baseC = Shade(c, 0.62f);
  cv.Paint([&](float x, float y, Rgba& out) {
    float sd = SdRoundBox(x, y, left + fw / 2, baseTop + baseH / 2, fw / 2, baseH / 2, std::min(baseH * 0.35f, 3.0f));
    float cov = Cover(sd);
    if (cov <= 0) return 0.0f;
    float g = Clamp01((y - baseTop) / baseH);
    Rgba col = Mix(Lighten(baseC, 0.25f), Shade(baseC, 0.8f), g);
    out = WithAlpha(Mix(col, Shade(c, 0.35f), 0.7f * Smooth(-1.2f, 0.0f, sd)), c.a);
    return cov;
  });
  return cv;
}

}  // namespace frontend::art
