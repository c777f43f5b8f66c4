#include "frontend/Contrast.h"

#include <algorithm>
#include <cmath>

namespace frontend {

namespace {
float Linear(float v) {
  v = std::clamp(v, 0.0f, 1.0f);
  return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
}
// Stronger than the minimum: the outline is thin, so it must stand out well.
constexpr float kOutlineContrast = 4.5f;
}  // namespace

float RelativeLuminance(engine::Color c) { return 0.2126f * Linear(c.r) + 0.7152f * Linear(c.g) + 0.0722f * Linear(c.b); }

float ContrastRatio(engine::Color a, engine::Color b) {
  float la = RelativeLuminance(a), lb = RelativeLuminance(b);
  return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

engine::Color Over(engine::Color top, engine::Color below) {
  float a = std::clamp(top.a, 0.0f, 1.0f);
  return {top.r * a + below.r * (1 - a), top.g * a + below.g * (1 - a), top.b * a + below.b * (1 - a), 1};
}

engine::Color LegibleOutline(engine::Color text, engine::Color backdrop) {
  const engine::Color seen = Over(text, backdrop);
  // From the backdrop towards black (or white), the first shade the text stands out from.
  auto walk = [&](float towards, float* ratio) {
    engine::Color out = backdrop;
    for (int i = 1; i <= 20; ++i) {
      float t = 0.05f * static_cast<float>(i);
      out = {backdrop.r + (towards - backdrop.r) * t, backdrop.g + (towards - backdrop.g) * t,
             backdrop.b + (towards - backdrop.b) * t, 1};
      if (ContrastRatio(seen, out) >= kOutlineContrast) break;
    }
    *ratio = ContrastRatio(seen, out);
    return out;
  };
  // Light text takes a darker rim, dark text a lighter one; where that cannot
  // stand out (orange on a white panel), the other way round.
  const bool lightText = RelativeLuminance(seen) >= RelativeLuminance(backdrop);
  float first = 0, second = 0;
  engine::Color out = walk(lightText ? 0.0f : 1.0f, &first);
  if (first < kOutlineContrast) {
    engine::Color other = walk(lightText ? 1.0f : 0.0f, &second);
    if (second > first) out = other;
  }
  out.a = text.a;
  return out;
}

bool NeedsOutline(engine::Color text, engine::Color backdrop) {
  return ContrastRatio(Over(text, backdrop), backdrop) < kMinContrast;
}

}  // namespace frontend
