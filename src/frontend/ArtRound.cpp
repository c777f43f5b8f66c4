// Round looks: balls, bombs, handle knobs and grips, plain discs.
#include "frontend/ArtPainters.h"
#include "frontend/MarkArt.h"

#include <array>
#include <cmath>

namespace frontend::art {

// Works in coordinates scaled by the half sizes, so d is 1 on the outline of a ball or of a
// squashed one. The shading treats the outline as the edge of a half sphere facing the viewer; Gem
// builds on the result.
Canvas Ball(Rgba c, int w, int h, float gloss, float specular, float turn) {
  Canvas cv(w + 2 * kPad, h + 2 * kPad, turn);
  float cx = static_cast<float>(cv.frameWidth()) / 2, cy = static_cast<float>(cv.frameHeight()) / 2;
  float rx = static_cast<float>(w) / 2, ry = static_cast<float>(h) / 2;
  float rmin = std::min(rx, ry);
  cv.Paint([&](float x, float y, Rgba& out) {
    float u = (x - cx) / rx, v = (y - cy) / ry;
    float d = std::sqrt(u * u + v * v);
    // Turns the scaled distance back into pixels using the shorter half size. That is exact for a
    // circle; on a 40 × 20 ellipse a point 2 pixels past the long end gives 1, so the edge fades
    // more slowly there.
    float sd = (d - 1) * rmin;
    float cov = Cover(sd);
    if (cov <= 0) return 0.0f;
    // Edge pixels just outside the outline are still partly covered. Clamping gives them the rim's
    // normal, with z at 0.
    float dd = std::min(1.0f, d);
    // The 1e-4 floor avoids dividing by zero at the centre, where the normal comes out as (0, 0,
    // 1). v is negated because canvas y grows downwards and normals have y up.
    Sphere n{u / std::max(d, 1e-4f) * dd, -v / std::max(d, 1e-4f) * dd, std::sqrt(std::max(0.0f, 1 - dd * dd))};
    Rgba col = LitSphere(c, n, gloss, specular);
    col = Mix(col, Shade(c, 0.5f), 0.55f * Smooth(-1.6f, 0.0f, sd));
    out = WithAlpha(col, c.a);
    return cov;
  });
  return cv;
}

// The rim and mark are sized from the shorter side and painted over an unturned Ball, in that
// order.
Canvas Gem(Rgba c, int w, int h, engine::ShapeMark mark) {
  Canvas cv = Ball(c, w, h, 48, 0.85f, 0);
  float cx = static_cast<float>(cv.frameWidth()) / 2, cy = static_cast<float>(cv.frameHeight()) / 2;
  float r = static_cast<float>(std::min(w, h)) / 2;
  float inner = r - GemRimWidth(r);
  cv.Paint([&](float x, float y, Rgba& out) {
    // The larger of the two distances keeps what is inside the outer circle and outside the inner
    // one. With radii 20 and 17, a point 18 from the centre gives max(-2, -1) = -1, in the ring;
    // one at 10 gives max(-10, 7) = 7, out of it.
    float sd = std::max(SdCircle(x, y, cx, cy, r), -SdCircle(x, y, cx, cy, inner));
    out = kGemRim;
    return Cover(sd);
  });
  if (mark == engine::ShapeMark::None) return cv;
  float mr = inner * kMarkScale;
  cv.Paint([&](float x, float y, Rgba& out) {
    out = kMarkInk;
    return Cover(SdMark(mark, x, y, cx, cy, mr));
  });
  return cv;
}

// The body is a circle across the longer side, centred in a canvas enlarged to hold the fuse and
// spark, so the result is larger than w × h. Paint order matters: the cap has to cover the joint
// of fuse and body, and the spark the fuse's tip.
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
    // A quadratic Bézier curve from a to e, pulled towards b. The middle sample, t = 0.5, lies 0.2
    // r right of the centre and about 1.39 r above it.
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
    // The body is opaque whatever alpha c has, unlike Ball, which keeps it.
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
    // The fall-off is carried in the colour's alpha, with coverage left at 1. Halfway out, at 0.18
    // r, glow is 0.5 and the alpha 0.25 before rays and core are mixed in.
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


Canvas Knob(Rgba c, int w, int h, float turn) {
  float lo = static_cast<float>(std::min(w, h)), hi = static_cast<float>(std::max(w, h));
  // 100 × 70 becomes a grip, 100 × 80 a round knob. The threshold also keeps reach below positive,
  // as hi / 2 then exceeds 0.675 lo and 0.6 lo is taken off.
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
      // fmod keeps the sign of its argument, so the 1000 pitches shift positions left of or above
      // the centre into positive range. Grooves fall half a pitch either side of the centre: a 60
      // × 20 grip has pitch 8.4 and reach 18, giving grooves at ±4.2 and ±12.6.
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
    // A dark line fading over 1.2 pixels to either side covers the jump between the ring's shading
    // and the dish's.
    float ringLine = 1 - Smooth(0.0f, 1.2f, std::abs(d - kInner) * rmin);
    col = Mix(col, Shade(c, 0.55f), 0.55f * ringLine);
    col = Mix(col, Shade(c, 0.45f), 0.6f * Smooth(-1.4f, 0.0f, sd));
    out = WithAlpha(col, c.a);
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
    // The fade lies almost wholly inside the outline: coverage reaches 0 half a pixel outside and
    // 1 only soft pixels further in. With soft at 10, the outline itself gets 0.05. The floor of 1
    // on soft leaves a one-pixel smooth edge when softness is 0.
    float cov = Clamp01((0.5f - sd) / soft);
    out = {1, 1, 1, 1};
    return cov;
  });
  return cv;
}

// Has no padding, so the disc touches all four sides of a canvas exactly w pixels wide.
Canvas CircleExact(int w) {
  Canvas cv(w, w);
  float r = static_cast<float>(w) / 2;
  cv.Paint([&](float x, float y, Rgba& out) {
    out = {1, 1, 1, 1};
    return Cover(SdCircle(x, y, r, r, r));
  });
  return cv;
}

}  // namespace frontend::art
