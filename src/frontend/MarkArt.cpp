/*
 * Gives the signed distance from a point to a colour symbol centred at (cx, cy) and scaled by r:
 * negative inside, positive outside. SdMark only measures; painters turn the distance into
 * coverage, and the huge value for None covers nothing.
 */
#include "frontend/MarkArt.h"

#include <algorithm>
#include <cmath>

namespace frontend::art {

namespace {
float SdStar(float x, float y, float cx, float cy, float r) {
  // Five points, one straight up (y down), each a triangle from the centre's pentagon.
  float best = 1e9f;
  const float outer = r, inner = r * 0.42f;
  for (int i = 0; i < 5; ++i) {
    float a = -1.5707963f + static_cast<float>(i) * 1.2566371f;
    float b = a + 0.6283185f, b2 = a - 0.6283185f;
    best = std::min(best, SdTriangle(x, y, cx + std::cos(a) * outer, cy + std::sin(a) * outer, cx + std::cos(b) * inner,
                                     cy + std::sin(b) * inner, cx + std::cos(b2) * inner, cy + std::sin(b2) * inner));
  }
  // The disc closes the pentagon between the tips: for r = 10 its radius is 3.99, past the
  // pentagon's sides at about 3.4.
  return std::min(best, SdCircle(x, y, cx, cy, inner * 0.95f));
}
}  // namespace

float SdMark(engine::ShapeMark mark, float x, float y, float cx, float cy, float r) {
  using engine::ShapeMark;
  switch (mark) {
    case ShapeMark::None: return 1e9f;
    // A ring: a filled disc would read much like the diamond at ball size.
    case ShapeMark::Circle: return std::abs(SdCircle(x, y, cx, cy, r * 0.6f)) - r * 0.22f;
    case ShapeMark::Square: return SdRoundBox(x, y, cx, cy, r * 0.6f, r * 0.6f, r * 0.1f);
    // The sum of the offsets grows by the square root of 2 per pixel across an edge; 0.7071 scales
    // it back to pixels, like the other shapes.
    case ShapeMark::Diamond: return (std::abs(x - cx) + std::abs(y - cy) - r * 0.92f) * 0.70710678f;
    case ShapeMark::Triangle:
      return SdTriangle(x, y, cx, cy - r * 0.9f, cx + r * 0.85f, cy + r * 0.62f, cx - r * 0.85f, cy + r * 0.62f);
    case ShapeMark::Cross:
      return std::min(SdRoundBox(x, y, cx, cy, r * 0.88f, r * 0.26f, r * 0.06f),
                      SdRoundBox(x, y, cx, cy, r * 0.26f, r * 0.88f, r * 0.06f));
    case ShapeMark::Star: return SdStar(x, y, cx, cy + r * 0.06f, r);
  }
  return 1e9f;
}

}  // namespace frontend::art
