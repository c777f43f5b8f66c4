// The hint hand: a cartoon glove pointing up, fingertip at the top centre.
#include "frontend/ArtPainters.h"

#include <cmath>

namespace frontend::art {

// Builds the hand from signed distances, negative inside a shape, and paints three layers back to
// front: ink silhouette, glove, sleeve. The drawing keeps its proportions in a centred square of
// the shorter side: 200 x 100 gives s = 100, inset 50 from the left of the unpadded area.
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
  // The minimum of the distances joins the parts into one shape without inner edges.
  auto skin = [&](float x, float y) { return std::min({finger(x, y), palm(x, y), curled(x, y), thumb(x, y)}); };
  float ow = std::max(1.2f, s * 0.035f);
  Rgba ink{0.16f, 0.13f, 0.15f, 1};
  Rgba glove = c;
  Rgba sleeve{0.26f, 0.52f, 0.96f, 1};
  cv.Paint([&](float x, float y, Rgba& out) {
    float sd = std::min(skin(x, y), cuff(x, y));
    // Subtracting ow grows the silhouette by that many pixels (3.5 at s = 100). The later layers
    // cover its inside, leaving only the rim as an outline.
    float cov = Cover(sd - ow);
    if (cov <= 0) return 0.0f;
    out = ink;
    return cov;
  });
  cv.Paint([&](float x, float y, Rgba& out) {
    float sd = skin(x, y);
    float cov = Cover(sd);
    if (cov <= 0) return 0.0f;
    // Runs from 0.95 at the square's left edge to 0.05 at its right.
    float light = Clamp01(0.5f + (ox + P(0.5f) - x) / s * 0.9f);
    Rgba col = Mix(Shade(glove, 0.84f), glove, light);
    // Creases between the curled fingers and round the thumb.
    float crease = std::min(std::abs(curled(x, y)), std::abs(thumb(x, y)));
    // The absolute distance is zero on a finger's outline, so ink gathers along it. The last
    // factor limits creases to the palm and index finger, where the shapes overlap.
    col = Mix(col, ink, 0.85f * (1 - Smooth(ow * 0.2f, ow * 0.6f, crease)) * (palm(x, y) < 0 || finger(x, y) < 0 ? 1.0f : 0.0f));
    out = WithAlpha(col, 1);
    return cov;
  });
  cv.Paint([&](float x, float y, Rgba& out) {
    float sd = cuff(x, y);
    float cov = Cover(sd);
    if (cov <= 0) return 0.0f;
    // Spans the cuff exactly, from 0.84 to 0.98 of the square.
    float g = Clamp01((y - (oy + P(0.84f))) / P(0.14f));
    out = Mix(Lighten(sleeve, 0.2f), Shade(sleeve, 0.8f), g);
    return cov;
  });
  return cv;
}

}  // namespace frontend::art
