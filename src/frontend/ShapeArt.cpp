#include "frontend/ShapeArt.h"

#include <SDL.h>

#include <array>

namespace frontend::art {

namespace {

// Light from the upper left, in front of the scene (y up).
constexpr float kLx = -0.42f, kLy = 0.56f, kLz = 0.71f;

struct Sphere {
  float nx, ny, nz;  // unit normal, y up
};

// Shading of a lit sphere in colour c; gloss sets how tight the highlight is.
Rgba LitSphere(Rgba c, Sphere n, float gloss, float specStrength) {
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

Canvas Ball(Rgba c, int w, int h, float gloss, float spec, float turn) {
  Canvas cv(w + 2 * kPad, h + 2 * kPad, turn);
  float cx = static_cast<float>(cv.frameWidth()) / 2, cy = static_cast<float>(cv.frameHeight()) / 2;
  float rx = static_cast<float>(w) / 2, ry = static_cast<float>(h) / 2;
  float rmin = std::min(rx, ry);
  cv.Paint([&](float x, float y, Rgba& out) {
    float u = (x - cx) / rx, v = (y - cy) / ry;
    float d = std::sqrt(u * u + v * v);
    float sd = (d - 1) * rmin;
    float cov = Cover(sd);
    if (cov <= 0) return 0.0f;
    float dd = std::min(1.0f, d);
    Sphere n{u / std::max(d, 1e-4f) * dd, -v / std::max(d, 1e-4f) * dd, std::sqrt(std::max(0.0f, 1 - dd * dd))};
    Rgba col = LitSphere(c, n, gloss, spec);
    col = Mix(col, Shade(c, 0.5f), 0.55f * Smooth(-1.6f, 0.0f, sd));
    out = WithAlpha(col, c.a);
    return cov;
  });
  return cv;
}

Canvas Bomb(Rgba c, int w, int h, float turn) {
  int d = std::max(w, h);
  int size = static_cast<int>(std::lround(static_cast<float>(d) * kBombOverscale));
  Canvas cv(size + 2 * kPad, size + 2 * kPad, turn);
  float cx = static_cast<float>(cv.frameWidth()) / 2, cy = static_cast<float>(cv.frameHeight()) / 2;
  float r = static_cast<float>(d) / 2;
  // Fuse: a short curve from the cap up and to the right, sampled as capsules.
  std::array<std::pair<float, float>, 7> fuse{};
  for (std::size_t i = 0; i < fuse.size(); ++i) {
    float t = static_cast<float>(i) / static_cast<float>(fuse.size() - 1);
    float ax = cx + r * 0.05f, ay = cy - r * 1.02f;
    float bx = cx + r * 0.10f, by = cy - r * 1.55f;
    float ex = cx + r * 0.55f, ey = cy - r * 1.45f;
    float u = 1 - t;
    fuse[i] = {u * u * ax + 2 * u * t * bx + t * t * ex, u * u * ay + 2 * u * t * by + t * t * ey};
  }
  float fuseW = std::max(1.0f, r * 0.09f);
  auto fuseSd = [&](float x, float y) {
    float best = 1e9f;
    for (std::size_t i = 0; i + 1 < fuse.size(); ++i)
      best = std::min(best, SdCapsule(x, y, fuse[i].first, fuse[i].second, fuse[i + 1].first, fuse[i + 1].second, fuseW));
    return best;
  };
  cv.Paint([&](float x, float y, Rgba& out) {
    float sd = fuseSd(x, y);
    float cov = Cover(sd - 0.8f);
    if (cov <= 0) return 0.0f;
    Rgba rope{0.86f, 0.72f, 0.48f, 1};
    out = Mix(rope, Shade(rope, 0.45f), Smooth(-1.0f, 0.8f, sd));
    return cov;
  });
  cv.Paint([&](float x, float y, Rgba& out) {
    float u = (x - cx) / r, v = (y - cy) / r;
    float dist = std::sqrt(u * u + v * v);
    float sd = (dist - 1) * r;
    float cov = Cover(sd);
    if (cov <= 0) return 0.0f;
    float dd = std::min(1.0f, dist);
    float inv = 1 / std::max(dist, 1e-4f);
    Sphere n{u * inv * dd, -v * inv * dd, std::sqrt(std::max(0.0f, 1 - dd * dd))};
    Rgba col = LitSphere(c, n, 70, 0.9f);
    col = Mix(col, Shade(c, 0.35f), 0.6f * Smooth(-1.6f, 0.0f, sd));
    out = WithAlpha(col, 1);
    return cov;
  });
  // Metal cap where the fuse leaves the body.
  float capY = cy - r * 0.93f, capHx = r * 0.30f, capHy = r * 0.17f;
  cv.Paint([&](float x, float y, Rgba& out) {
    float sd = SdRoundBox(x, y, cx, capY, capHx, capHy, r * 0.07f);
    float cov = Cover(sd);
    if (cov <= 0) return 0.0f;
    float t = Clamp01((y - (capY - capHy)) / (2 * capHy));
    Rgba steel{0.70f, 0.73f, 0.78f, 1};
    Rgba col = Mix(Lighten(steel, 0.35f), Shade(steel, 0.6f), t);
    out = Mix(col, Shade(steel, 0.35f), 0.7f * Smooth(-1.2f, 0.0f, sd));
    return cov;
  });
  // Spark: orange glow, bright core, four short rays.
  float sx = fuse.back().first, sy = fuse.back().second;
  cv.Paint([&](float x, float y, Rgba& out) {
    float dist = std::hypot(x - sx, y - sy);
    float glow = Clamp01(1 - dist / (r * 0.36f));
    float ray = 1e9f;
    for (int k = 0; k < 4; ++k) {
      float a = 0.785398f + 1.570796f * static_cast<float>(k);
      ray = std::min(ray, SdCapsule(x, y, sx, sy, sx + std::cos(a) * r * 0.32f, sy + std::sin(a) * r * 0.32f, std::max(0.6f, r * 0.035f)));
    }
    float core = Cover(dist - r * 0.11f);
    Rgba col{1.0f, 0.55f, 0.1f, glow * glow};
    float cov = 1;
    if (ray < 0.5f) col = Mix(col, {1, 0.9f, 0.4f, 1}, Cover(ray));
    if (core > 0) col = Mix(col, {1, 0.97f, 0.75f, 1}, core);
    if (col.a <= 0.0f) return 0.0f;
    out = col;
    return cov;
  });
  return cv;
}

// Rounded slab with a bevel lit from the upper left; roundness is the corner
// radius over half the short side.
Canvas Slab(Rgba c, int w, int h, float roundness, float turn) {
  Canvas cv(w + 2 * kPad, h + 2 * kPad, turn);
  float cx = static_cast<float>(cv.frameWidth()) / 2, cy = static_cast<float>(cv.frameHeight()) / 2;
  float hx = static_cast<float>(w) / 2, hy = static_cast<float>(h) / 2;
  float r = std::min(hx, hy) * roundness;
  float bevel = std::clamp(std::min(hx, hy) * 0.4f, 1.0f, 5.0f);
  cv.Paint([&](float x, float y, Rgba& out) {
    float sd = SdRoundBox(x, y, cx, cy, hx, hy, r);
    float cov = Cover(sd);
    if (cov <= 0) return 0.0f;
    float t = Clamp01((y - (cy - hy)) / (2 * hy));
    Rgba col = Mix(Lighten(c, 0.10f), Shade(c, 0.88f), t);
    float edge = 1 - Clamp01(-sd / bevel);
    float f = 0.85f * (cy - y) / hy + 0.35f * (cx - x) / hx;
    if (f > 0)
      col = Lighten(col, edge * 0.38f * std::min(f, 1.0f));
    else
      col = Shade(col, 1 - edge * 0.30f * std::min(-f, 1.0f));
    col = Mix(col, Shade(c, 0.55f), 0.65f * Smooth(-1.3f, 0.0f, sd));
    out = WithAlpha(col, c.a);
    return cov;
  });
  return cv;
}

// Brushed metal across the rod's short axis: dark edges, a bright band near the top/left.
Rgba Metal(Rgba c, float t) {
  float k = 0.55f + 0.45f * std::sqrt(std::max(0.0f, 1 - t * t));
  Rgba col = Shade(c, k);
  col = Shade(col, 1 - 0.22f * std::exp(-((t - 0.55f) * (t - 0.55f)) / 0.03f));
  return Lighten(col, 0.75f * std::exp(-((t + 0.38f) * (t + 0.38f)) / 0.035f));
}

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
    float t = std::clamp(horizontal ? (y - cy) / r : (x - cx) / r, -1.0f, 1.0f);
    Rgba col = Metal(c, t);
    col = Mix(col, Shade(c, 0.4f), 0.6f * Smooth(-1.2f, 0.0f, sd));
    out = WithAlpha(col, c.a);
    return cov;
  });
  return cv;
}

Canvas Knob(Rgba c, int w, int h, float turn) {
  float lo = static_cast<float>(std::min(w, h)), hi = static_cast<float>(std::max(w, h));
  if (hi > lo * 1.35f) {
    // An elongated handle: a capsule grip with ridges across it.
    Canvas cv = Rod(c, w, h, turn);
    float cx = static_cast<float>(cv.frameWidth()) / 2, cy = static_cast<float>(cv.frameHeight()) / 2;
    bool horizontal = w >= h;
    float r = lo / 2;
    float pitch = std::max(3.0f, lo * 0.42f);
    float reach = hi / 2 - r * 1.2f;
    cv.Paint([&](float x, float y, Rgba& out) {
      float along = horizontal ? x - cx : y - cy;
      float across = horizontal ? y - cy : x - cx;
      if (std::abs(along) > reach || std::abs(across) > r * 0.78f) return 0.0f;
      float ph = std::abs(std::fmod(along + 1000 * pitch, pitch) - pitch / 2) / (pitch / 2);  // 0 in a groove
      float groove = 1 - Smooth(0.0f, 0.35f, ph);
      if (groove <= 0) return 0.0f;
      out = {0, 0, 0, 0.28f};
      return groove;
    });
    return cv;
  }
  Canvas cv(w + 2 * kPad, h + 2 * kPad, turn);
  float cx = static_cast<float>(cv.frameWidth()) / 2, cy = static_cast<float>(cv.frameHeight()) / 2;
  float rx = static_cast<float>(w) / 2, ry = static_cast<float>(h) / 2;
  float rmin = std::min(rx, ry);
  constexpr float kInner = 0.6f;
  cv.Paint([&](float x, float y, Rgba& out) {
    float u = (x - cx) / rx, v = (y - cy) / ry;
    float d = std::sqrt(u * u + v * v);
    float sd = (d - 1) * rmin;
    float cov = Cover(sd);
    if (cov <= 0) return 0.0f;
    Rgba col;
    if (d > kInner) {
      // Raised ring.
      float dd = std::min(1.0f, d);
      float inv = 1 / std::max(d, 1e-4f);
      Sphere n{u * inv * dd, -v * inv * dd, std::sqrt(std::max(0.0f, 1 - dd * dd))};
      col = LitSphere(c, n, 40, 0.6f);
    } else {
      // Dished centre: lit from below, so it reads as a hollow.
      float k = 0.86f + 0.22f * v / kInner;
      col = Shade(Lighten(c, 0.08f), k);
    }
    float ringLine = 1 - Smooth(0.0f, 1.2f, std::abs(d - kInner) * rmin);
    col = Mix(col, Shade(c, 0.55f), 0.55f * ringLine);
    col = Mix(col, Shade(c, 0.45f), 0.6f * Smooth(-1.4f, 0.0f, sd));
    out = WithAlpha(col, c.a);
    return cov;
  });
  return cv;
}

Canvas Basket(Rgba c, int w, int h, float turn) {
  Canvas cv(w + 2 * kPad, h + 2 * kPad, turn);
  float left = kPad, right = static_cast<float>(kPad + w), top = kPad, bottom = static_cast<float>(kPad + h);
  float t = std::clamp(std::min(static_cast<float>(w) * 0.075f, static_cast<float>(h) * 0.22f), 3.0f, 48.0f);
  float ht = t / 2;
  // The back of the basket: translucent, darker towards the bottom, with slats.
  float inL = left + t * 0.8f, inR = right - t * 0.8f, inT = top + t * 0.9f, inB = bottom - t * 0.5f;
  float slat = std::max(4.0f, t * 2.4f);
  cv.Paint([&](float x, float y, Rgba& out) {
    if (x < inL || x > inR || y < inT || y > inB) return 0.0f;
    float k = Clamp01((y - inT) / std::max(1.0f, inB - inT));
    float ph = std::abs(std::fmod(x - inL + slat / 2, slat) - slat / 2);
    float line = 1 - Smooth(0.3f, 1.2f, ph);
    Rgba back = Mix(Shade(c, 0.62f), Shade(c, 0.42f), k);
    out = WithAlpha(Mix(back, Shade(c, 0.3f), 0.5f * line), 0.5f + 0.25f * k);
    return 1.0f;
  });
  auto frame = [&](float x, float y) {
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
    col = Lighten(col, 0.25f * edge * Clamp01(-(y - (bottom - ht)) / t + 0.5f));
    col = Mix(col, Shade(c, 0.5f), 0.65f * Smooth(-1.3f, 0.0f, sd));
    out = WithAlpha(col, c.a);
    return cov;
  });
  // Rim knobs on top of the posts.
  float knobR = std::min(ht * 1.3f, static_cast<float>(w) * 0.12f);
  for (float px : {left + ht, right - ht}) {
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

Canvas Spikes(Rgba c, int w, int h, float turn) {
  Canvas cv(w + 2 * kPad, h + 2 * kPad, turn);
  float left = kPad, top = kPad, bottom = static_cast<float>(kPad + h);
  float fw = static_cast<float>(w), fh = static_cast<float>(h);
  float baseH = std::max(3.0f, fh * 0.3f);
  float baseTop = bottom - baseH;
  int n = std::max(1, static_cast<int>(std::lround(fw / std::max(1.0f, fh * 0.75f))));
  float tw = fw / static_cast<float>(n);
  cv.Paint([&](float x, float y, Rgba& out) {
    int i = std::clamp(static_cast<int>((x - left) / tw), 0, n - 1);
    float best = 1e9f, apexX = 0;
    for (int k = std::max(0, i - 1); k <= std::min(n - 1, i + 1); ++k) {
      float x0 = left + tw * static_cast<float>(k), x1 = x0 + tw, ax = x0 + tw / 2;
      float sd = SdTriangle(x, y, x0, baseTop + 1, x1, baseTop + 1, ax, top + 0.5f);
      if (sd < best) {
        best = sd;
        apexX = ax;
      }
    }
    float cov = Cover(best);
    if (cov <= 0) return 0.0f;
    float g = Clamp01((y - top) / std::max(1.0f, baseTop - top));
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

Canvas Hand(Rgba c, int w, int h, float turn) {
  Canvas cv(w + 2 * kPad, h + 2 * kPad, turn);
  float s = static_cast<float>(std::min(w, h));
  float ox = kPad + (static_cast<float>(w) - s) / 2, oy = kPad + (static_cast<float>(h) - s) / 2;
  auto P = [&](float u) { return u * s; };
  // Shapes in unit coordinates of the square (y down): the index finger points up.
  auto finger = [&](float x, float y) { return SdCapsule(x, y, ox + P(0.47f), oy + P(0.10f), ox + P(0.47f), oy + P(0.55f), P(0.085f)); };
  auto palm = [&](float x, float y) { return SdRoundBox(x, y, ox + P(0.54f), oy + P(0.67f), P(0.19f), P(0.16f), P(0.11f)); };
  auto curled = [&](float x, float y) {
    float a = SdCapsule(x, y, ox + P(0.60f), oy + P(0.50f), ox + P(0.70f), oy + P(0.51f), P(0.066f));
    float b = SdCapsule(x, y, ox + P(0.62f), oy + P(0.62f), ox + P(0.73f), oy + P(0.63f), P(0.066f));
    float d = SdCapsule(x, y, ox + P(0.61f), oy + P(0.74f), ox + P(0.70f), oy + P(0.75f), P(0.062f));
    return std::min({a, b, d});
  };
  auto thumb = [&](float x, float y) { return SdCapsule(x, y, ox + P(0.40f), oy + P(0.74f), ox + P(0.27f), oy + P(0.56f), P(0.072f)); };
  auto cuff = [&](float x, float y) { return SdRoundBox(x, y, ox + P(0.55f), oy + P(0.91f), P(0.21f), P(0.07f), P(0.035f)); };
  auto skin = [&](float x, float y) { return std::min({finger(x, y), palm(x, y), curled(x, y), thumb(x, y)}); };
  float ow = std::max(1.2f, s * 0.035f);
  Rgba ink{0.16f, 0.13f, 0.15f, 1};
  Rgba glove = c;
  Rgba sleeve{0.26f, 0.52f, 0.96f, 1};
  cv.Paint([&](float x, float y, Rgba& out) {
    float sd = std::min(skin(x, y), cuff(x, y));
    float cov = Cover(sd - ow);
    if (cov <= 0) return 0.0f;
    out = ink;
    return cov;
  });
  cv.Paint([&](float x, float y, Rgba& out) {
    float sd = skin(x, y);
    float cov = Cover(sd);
    if (cov <= 0) return 0.0f;
    float light = Clamp01(0.5f + (ox + P(0.5f) - x) / s * 0.9f);
    Rgba col = Mix(Shade(glove, 0.84f), glove, light);
    // Creases between the curled fingers and round the thumb.
    float crease = std::min(std::abs(curled(x, y)), std::abs(thumb(x, y)));
    col = Mix(col, ink, 0.8f * (1 - Smooth(0.0f, ow * 0.7f, crease)) * (palm(x, y) < 0 || finger(x, y) < 0 ? 1.0f : 0.0f));
    out = WithAlpha(col, 1);
    return cov;
  });
  cv.Paint([&](float x, float y, Rgba& out) {
    float sd = cuff(x, y);
    float cov = Cover(sd);
    if (cov <= 0) return 0.0f;
    float g = Clamp01((y - (oy + P(0.84f))) / P(0.14f));
    out = Mix(Lighten(sleeve, 0.2f), Shade(sleeve, 0.8f), g);
    return cov;
  });
  return cv;
}

Canvas Ellipse(int w, int h, float softness, float turn) {
  Canvas cv(w + 2 * kPad, h + 2 * kPad, turn);
  float cx = static_cast<float>(cv.frameWidth()) / 2, cy = static_cast<float>(cv.frameHeight()) / 2;
  float rx = static_cast<float>(w) / 2, ry = static_cast<float>(h) / 2;
  float rmin = std::min(rx, ry);
  float soft = std::max(1.0f, rmin * softness);
  cv.Paint([&](float x, float y, Rgba& out) {
    float u = (x - cx) / rx, v = (y - cy) / ry;
    float sd = (std::sqrt(u * u + v * v) - 1) * rmin;
    float cov = Clamp01((0.5f - sd) / soft);
    out = {1, 1, 1, 1};
    return cov;
  });
  return cv;
}

Canvas CircleExact(int w) {
  Canvas cv(w, w);
  float r = static_cast<float>(w) / 2;
  cv.Paint([&](float x, float y, Rgba& out) {
    out = {1, 1, 1, 1};
    return Cover(SdCircle(x, y, r, r, r));
  });
  return cv;
}

// The camera colour brightened towards a point in the upper middle. The glow
// ends before the nearest corner, so the corners keep the exact colour.
struct Glow {
  Glow(Rgba color, int w, int h)
      : c(color), glow(Lighten(color, 0.16f)), fx(static_cast<float>(w) * 0.5f), fy(static_cast<float>(h) * 0.4f),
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
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) return nullptr;
  Glow g(c, w, h);
  auto pack = [](Rgba p) {
    auto to8 = [](float v) { return static_cast<Uint32>(Clamp01(v) * 255.0f + 0.5f); };
    return 0xFF000000u | (to8(p.r) << 16) | (to8(p.g) << 8) | to8(p.b);
  };
  const Uint32 flat = pack(WithAlpha(c, 1));
  // The glow is smooth: one sample per 2 × 2 block is plenty.
  for (int y = 0; y < h; y += 2) {
    auto* row0 = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch);
    auto* row1 = y + 1 < h ? reinterpret_cast<Uint32*>(reinterpret_cast<Uint8*>(row0) + s->pitch) : nullptr;
    for (int x = 0; x < w; x += 2) {
      Uint32 v = pack(g.At(static_cast<float>(x) + 1, static_cast<float>(y) + 1));
      if ((x == 0 || x + 2 >= w) && (y == 0 || y + 2 >= h)) v = flat;  // exact corners
      row0[x] = v;
      if (x + 1 < w) row0[x + 1] = v;
      if (row1) {
        row1[x] = v;
        if (x + 1 < w) row1[x + 1] = v;
      }
    }
  }
  return s;
}

}  // namespace

bool QuarterTurnSymmetric(ArtKind kind) {
  switch (kind) {
    case ArtKind::FlatDisc:
    case ArtKind::Ball:
    case ArtKind::Slab:
    case ArtKind::Pill:
    case ArtKind::Rod:
    case ArtKind::Knob:
    case ArtKind::Dot:
      return true;
    default:
      return false;
  }
}

bool Padded(ArtKind kind) { return kind != ArtKind::Circle && kind != ArtKind::Background; }

Canvas PaintShape(ArtKind kind, Rgba color, int w, int h, float turnDegrees) {
  w = std::max(1, w);
  h = std::max(1, h);
  float turn = turnDegrees * 0.017453292f;
  switch (kind) {
    case ArtKind::FlatDisc: return Ellipse(w, h, 0, turn);
    case ArtKind::Ball: return Ball(color, w, h, 48, 0.85f, turn);
    case ArtKind::Bomb: return Bomb(color, w, h, turn);
    case ArtKind::Slab: return Slab(color, w, h, 0.55f, turn);
    case ArtKind::Pill: return Slab(color, w, h, 1.0f, turn);
    case ArtKind::Rod: return Rod(color, w, h, turn);
    case ArtKind::Knob: return Knob(color, w, h, turn);
    case ArtKind::Basket: return Basket(color, w, h, turn);
    case ArtKind::Spikes: return Spikes(color, w, h, turn);
    case ArtKind::Hand: return Hand(color, w, h, turn);
    case ArtKind::Dot: return Ellipse(w, h, 0.45f, turn);
    case ArtKind::Circle: return CircleExact(w);
    case ArtKind::Background: return Background(color, w, h);
  }
  return Canvas(w, h);
}

}  // namespace frontend::art

namespace frontend::art {

SDL_Surface* BakeSurface(ArtKind kind, Rgba color, int w, int h, float turnDegrees) {
  if (kind == ArtKind::Background) return BackgroundSurface(color, std::max(1, w), std::max(1, h));
  return PaintShape(kind, color, w, h, turnDegrees).ToSurface();
}

}  // namespace frontend::art
