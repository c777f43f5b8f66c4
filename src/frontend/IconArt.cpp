/*
 * Paints the interface icons from signed distance functions, which are negative inside a shape.
 * PaintIcon looks a name up in the Painters table, runs that painter on a fresh square canvas and
 * returns the result as a surface. Painters receive the side length s and express positions and
 * radii as fractions of it, so one painter serves every size. Layers go on back to front, which
 * makes the order of Fill calls part of each picture. Shapes are combined through their distances:
 * min joins two, max keeps their overlap, and max with a negated distance cuts one out of the
 * other.
 */
#include "frontend/IconArt.h"

#include <cmath>
#include <functional>
#include <map>

#include "frontend/MarkArt.h"
#include "frontend/PixelArt.h"

namespace frontend::art {

namespace {

using Painter = std::function<void(Canvas&, float s)>;

// Fills the shape sd(x, y) < 0 with colour fn(x, y).
template <class Sd, class Col>
void Fill(Canvas& cv, Sd&& sd, Col&& col) {
  // The callback returns the pixel's coverage and writes its colour to out; col runs only where
  // something is covered.
  cv.Paint([&](float x, float y, Rgba& out) {
    float cov = Cover(sd(x, y));
    if (cov > 0) out = col(x, y);
    return cov;
  });
}
template <class Sd>
void FillFlat(Canvas& cv, Sd&& sd, Rgba c) {
  Fill(cv, sd, [c](float, float) { return c; });
}

constexpr Rgba kInk{0.22f, 0.13f, 0.08f, 1};
constexpr Rgba kGold{1.0f, 0.78f, 0.16f, 1};
constexpr Rgba kFace{1.0f, 0.82f, 0.22f, 1};

void Coin(Canvas& cv, float s) {
  float c = s / 2;
  // The dark disc shows only as a rim. The lighter face is smaller and shifted up and left, so the
  // rim is thicker on the shadow side: at s = 100 it is 3.5 pixels wide on the left and 6.5 on the
  // right.
  FillFlat(cv, [&](float x, float y) { return SdCircle(x, y, c, c, s * 0.47f); }, Shade(kGold, 0.72f));
  Fill(cv, [&](float x, float y) { return SdCircle(x, y, c - s * 0.015f, c - s * 0.02f, s * 0.42f); },
       [&](float x, float y) {
         // Light comes from the top left: 0.5 at the centre, and at s = 100 the point (30, 30)
         // gets 0.5 + 40 / 100 * 0.8 = 0.82.
         float light = Clamp01(0.5f + ((c - x) + (c - y)) / s * 0.8f);
         return Mix(kGold, Lighten(kGold, 0.45f), light);
       });
  // Embossed ring and a star in the middle.
  cv.Paint([&](float x, float y, Rgba& out) {
    // Taking abs of a circle's distance turns the disc into a line along its edge; subtracting
    // 0.018 s gives that line its half width.
    float d = std::abs(SdCircle(x, y, c, c, s * 0.33f)) - s * 0.018f;
    out = Shade(kGold, 0.8f);
    return Cover(d);
  });
  // Five tip triangles, 72 degrees apart, starting at -90 degrees, which is straight up with y
  // down. Each base corner lies 36 degrees to either side of its tip. The triangles leave the
  // pentagon between them open, so a disc slightly larger than the corner radius (0.095 against
  // 0.09) fills it.
  auto star = [&](float x, float y) {
    float best = 1e9f;
    for (int i = 0; i < 5; ++i) {
      float a = -1.5707963f + static_cast<float>(i) * 1.2566371f;
      float b = a + 0.6283185f, b2 = a - 0.6283185f;
      float tx = c + std::cos(a) * s * 0.22f, ty = c + std::sin(a) * s * 0.22f;
      float lx = c + std::cos(b) * s * 0.09f, ly = c + std::sin(b) * s * 0.09f;
      float rx = c + std::cos(b2) * s * 0.09f, ry = c + std::sin(b2) * s * 0.09f;
      best = std::min(best, SdTriangle(x, y, tx, ty, lx, ly, rx, ry));
    }
    return std::min(best, SdCircle(x, y, c, c, s * 0.095f));
  };
  FillFlat(cv, star, Shade(kGold, 0.82f));
  FillFlat(cv, [&](float x, float y) { return SdCapsule(x, y, c - s * 0.25f, c - s * 0.12f, c - s * 0.12f, c - s * 0.27f, s * 0.03f); },
           {1, 1, 1, 0.75f});
}

void GiftBox(Canvas& cv, float s) {
  Rgba box{0.92f, 0.27f, 0.36f, 1}, ribbon{1.0f, 0.82f, 0.25f, 1};
  float c = s / 2;
  // The lid is wider than the body and overlaps it: at s = 100 the body runs from y = 39 to 93 and
  // the lid from 27.5 to 44.5, so no gap opens between them.
  auto body = [&](float x, float y) { return SdRoundBox(x, y, c, s * 0.66f, s * 0.36f, s * 0.27f, s * 0.04f); };
  auto lid = [&](float x, float y) { return SdRoundBox(x, y, c, s * 0.36f, s * 0.42f, s * 0.085f, s * 0.04f); };
  auto shaded = [&](Rgba base) {
    // The returned lambda outlives this call, so it must copy base; a reference would dangle.
    return [base, c, s](float x, float) { return Mix(Shade(base, 0.8f), Lighten(base, 0.12f), Clamp01(0.5f + (c - x) / s)); };
  };
  // Bow: two loops and a knot.
  FillFlat(cv, [&](float x, float y) { return SdCapsule(x, y, c, s * 0.26f, c - s * 0.17f, s * 0.12f, s * 0.075f); }, Shade(ribbon, 0.85f));
  FillFlat(cv, [&](float x, float y) { return SdCapsule(x, y, c, s * 0.26f, c + s * 0.17f, s * 0.12f, s * 0.075f); }, Shade(ribbon, 0.85f));
  Fill(cv, body, shaded(box));
  Fill(cv, lid, shaded(Lighten(box, 0.08f)));
  // The max clips an endless vertical stripe to the body, so the ribbon follows its rounded
  // outline. The lid's stripe is a little wider and lighter, which sets it in front.
  FillFlat(cv, [&](float x, float y) { return std::max(body(x, y), std::abs(x - c) - s * 0.06f); }, ribbon);
  FillFlat(cv, [&](float x, float y) { return std::max(lid(x, y), std::abs(x - c) - s * 0.07f); }, Lighten(ribbon, 0.1f));
  // The knot comes last because the lid has already covered the lower part of the bow's loops.
  FillFlat(cv, [&](float x, float y) { return SdCircle(x, y, c, s * 0.26f, s * 0.06f); }, ribbon);
}

// A face: mood > 0 smiles, < 0 frowns; extra adds a tear, a wink or an open grin.
enum class Extra { None, Tear, Wink, Grin, Worried };
// Only the sign of mood counts, and 0 draws a frown. With Extra::Grin the mouth ignores mood
// altogether.
void Face(Canvas& cv, float s, float mood, Extra extra) {
  float c = s / 2;
  Fill(cv, [&](float x, float y) { return SdCircle(x, y, c, c, s * 0.46f); },
       [&](float x, float y) {
         float light = Clamp01(0.55f + ((c - x) * 0.6f + (c - y)) / s);
         return Mix(Shade(kFace, 0.78f), Lighten(kFace, 0.25f), light);
       });
  float ey = s * 0.40f, ex = s * 0.15f;
  for (int side = -1; side <= 1; side += 2) {
    float cx = c + static_cast<float>(side) * ex;
    // Only the eye on the picture's right winks; continue skips the open eye that would otherwise
    // be painted over the line.
    if (extra == Extra::Wink && side > 0) {
      FillFlat(cv, [&](float x, float y) { return SdCapsule(x, y, cx - s * 0.06f, ey, cx + s * 0.06f, ey, s * 0.022f); }, kInk);
      continue;
    }
    // The corner radius equals the half width, which rounds the box into an upright pill.
    FillFlat(cv, [&](float x, float y) { return SdRoundBox(x, y, cx, ey, s * 0.045f, s * 0.07f, s * 0.045f); }, kInk);
    if (extra == Extra::Worried) {
      float tilt = static_cast<float>(side) * s * 0.035f;
      FillFlat(cv, [&](float x, float y) {
        return SdCapsule(x, y, cx - s * 0.07f, ey - s * 0.12f + tilt, cx + s * 0.07f, ey - s * 0.12f - tilt, s * 0.02f);
      }, kInk);
    }
  }
  float r = s * 0.2f;
  if (extra == Extra::Grin) {
    // An open mouth: the lower half of a disc.
    FillFlat(cv, [&](float x, float y) { return std::max(SdCircle(x, y, c, s * 0.58f, r), s * 0.58f - y); }, {0.55f, 0.12f, 0.12f, 1});
  } else {
    // An arc: the lower part of a ring for a smile, the upper part for a frown.
    float cy = mood > 0 ? s * 0.52f : s * 0.82f;
    FillFlat(cv, [&](float x, float y) {
      float ring = std::abs(SdCircle(x, y, c, cy, r)) - s * 0.028f;
      // Negative on the part to keep: below cy + 0.07 s for a smile, above cy - 0.07 s for a
      // frown. The max then cuts off the rest of the ring.
      float side = mood > 0 ? (cy + r * 0.35f) - y : y - (cy - r * 0.35f);
      return std::max(ring, side);
    }, kInk);
  }
  if (extra == Extra::Tear)
    FillFlat(cv, [&](float x, float y) {
      // A disc with a triangle on top makes the drop, its tip just under the left eye.
      return std::min(SdCircle(x, y, c - ex, ey + s * 0.17f, s * 0.045f),
                      SdTriangle(x, y, c - ex, ey + s * 0.06f, c - ex - s * 0.042f, ey + s * 0.16f, c - ex + s * 0.042f, ey + s * 0.16f));
    }, {0.35f, 0.7f, 1, 1});
}

// Interface glyphs: painted white so the image's colour tints them.
constexpr Rgba kGlyph{1, 1, 1, 1};

void Sound(Canvas& cv, float s) {
  auto body = [&](float x, float y) {
    float box = SdRoundBox(x, y, s * 0.25f, s * 0.5f, s * 0.1f, s * 0.13f, s * 0.03f);
    // The cone is a four-cornered shape split along its diagonal into two triangles; both must
    // share the corners (0.28, 0.37) and (0.52, 0.84) or a gap appears.
    float cone = std::min(SdTriangle(x, y, s * 0.28f, s * 0.37f, s * 0.52f, s * 0.16f, s * 0.52f, s * 0.84f),
                          SdTriangle(x, y, s * 0.28f, s * 0.37f, s * 0.52f, s * 0.84f, s * 0.28f, s * 0.63f));
    return std::min(box, cone);
  };
  FillFlat(cv, body, kGlyph);
  // Two sound waves: arcs of rings, kept to a wedge opening to the right.
  for (float r : {0.17f, 0.3f}) {
    FillFlat(cv, [&](float x, float y) {
      float ring = std::abs(SdCircle(x, y, s * 0.55f, s * 0.5f, s * r)) - s * 0.04f;
      // Negative where the point lies further right of the ring's centre than 0.85 times its
      // height off the middle line. At s = 100, (75, 70) gives 17 - 20 = -3 and is kept, while
      // (55, 20) gives 25.5 and is cut.
      float wedge = (std::abs(y - s * 0.5f) * 0.85f - (x - s * 0.55f));
      return std::max(ring, wedge);
    }, kGlyph);
  }
}

void Vibrate(Canvas& cv, float s) {
  float c = s / 2;
  // A phone: an outlined body with a button, and buzz lines on both sides.
  FillFlat(cv, [&](float x, float y) {
    float outer = SdRoundBox(x, y, c, c, s * 0.17f, s * 0.3f, s * 0.06f);
    // The cut-out sits slightly above the middle, leaving a frame 0.06 s thick at the top and 0.1
    // s at the bottom.
    float inner = SdRoundBox(x, y, c, c - s * 0.02f, s * 0.11f, s * 0.22f, s * 0.02f);
    return std::max(outer, -inner);
  }, kGlyph);
  FillFlat(cv, [&](float x, float y) { return SdCircle(x, y, c, c + s * 0.245f, s * 0.025f); }, kGlyph);
  for (int side = -1; side <= 1; side += 2) {
    float k = static_cast<float>(side);
    FillFlat(cv, [&](float x, float y) {
      return SdCapsule(x, y, c + k * s * 0.27f, c - s * 0.13f, c + k * s * 0.27f, c + s * 0.13f, s * 0.03f);
    }, kGlyph);
    FillFlat(cv, [&](float x, float y) {
      return SdCapsule(x, y, c + k * s * 0.37f, c - s * 0.07f, c + k * s * 0.37f, c + s * 0.07f, s * 0.03f);
    }, kGlyph);
  }
}

// A five-pointed star as tip triangles around a pentagon.
float SdStar(float x, float y, float cx, float cy, float outer, float inner) {
  float best = 1e9f;
  for (int i = 0; i < 5; ++i) {
    float a = -1.5707963f + static_cast<float>(i) * 1.2566371f;
    float b = a + 0.6283185f, b2 = a - 0.6283185f;
    float tx = cx + std::cos(a) * outer, ty = cy + std::sin(a) * outer;
    float lx = cx + std::cos(b) * inner, ly = cy + std::sin(b) * inner;
    float rx = cx + std::cos(b2) * inner, ry = cy + std::sin(b2) * inner;
    best = std::min(best, SdTriangle(x, y, tx, ty, lx, ly, rx, ry));
    // A second triangle from the centre to the same base fills this tip's share of the pentagon.
    best = std::min(best, SdTriangle(x, y, cx, cy, lx, ly, rx, ry));
  }
  return best;
}

void Star(Canvas& cv, float s) {
  float c = s / 2;
  // A star with one point up reaches further above its centre than below, so it is lowered to look
  // centred: at s = 100 the outer star spans about y = 5 to 92.
  float cy = c + s * 0.03f;
  FillFlat(cv, [&](float x, float y) { return SdStar(x, y, c, cy, s * 0.48f, s * 0.21f); }, Shade(kGold, 0.72f));
  Fill(cv, [&](float x, float y) { return SdStar(x, y, c, cy, s * 0.4f, s * 0.17f); },
       [&](float x, float y) { return Mix(kGold, Lighten(kGold, 0.5f), Clamp01(0.5f + ((c - x) + (cy - y)) / s)); });
  FillFlat(cv, [&](float x, float y) { return SdCapsule(x, y, c - s * 0.1f, c - s * 0.12f, c - s * 0.03f, c - s * 0.22f, s * 0.025f); },
           {1, 1, 1, 0.7f});
}

void ShareGlyph(Canvas& cv, float s) {
  // Fractions of s. The middle entry is the hub, and the loop below links it to the other two.
  const float nodes[3][2] = {{0.7f, 0.24f}, {0.3f, 0.5f}, {0.7f, 0.76f}};
  for (int i : {0, 2})
    FillFlat(cv, [&](float x, float y) {
      return SdCapsule(x, y, s * nodes[1][0], s * nodes[1][1], s * nodes[i][0], s * nodes[i][1], s * 0.04f);
    }, kGlyph);
  for (const auto& n : nodes)
    FillFlat(cv, [&](float x, float y) { return SdCircle(x, y, s * n[0], s * n[1], s * 0.12f); }, kGlyph);
}

void Mail(Canvas& cv, float s) {
  float c = s / 2;
  // An envelope outline with its flap folded down to the middle.
  FillFlat(cv, [&](float x, float y) {
    float outer = SdRoundBox(x, y, c, c, s * 0.4f, s * 0.28f, s * 0.05f);
    // Both half sizes are 0.07 s smaller than the outer ones, so the outline is equally thick on
    // all sides.
    float inner = SdRoundBox(x, y, c, c, s * 0.33f, s * 0.21f, s * 0.015f);
    return std::max(outer, -inner);
  }, kGlyph);
  FillFlat(cv, [&](float x, float y) {
    return std::min(SdCapsule(x, y, s * 0.16f, s * 0.28f, c, s * 0.55f, s * 0.035f),
                    SdCapsule(x, y, s * 0.84f, s * 0.28f, c, s * 0.55f, s * 0.035f));
  }, kGlyph);
}

void Lock(Canvas& cv, float s) {
  float c = s / 2;
  // The shackle: the upper half of a ring, with short legs into the body.
  FillFlat(cv, [&](float x, float y) {
    // The ring's radius and half thickness match the legs' offset and half width, so arch and legs
    // meet without a step. The legs end at 0.51 s, inside the body that starts at 0.45 s.
    float ring = std::abs(SdCircle(x, y, c, s * 0.38f, s * 0.17f)) - s * 0.055f;
    float arch = std::max(ring, y - s * 0.38f);
    float legs = std::min(SdRoundBox(x, y, c - s * 0.17f, s * 0.44f, s * 0.055f, s * 0.07f, 0),
                          SdRoundBox(x, y, c + s * 0.17f, s * 0.44f, s * 0.055f, s * 0.07f, 0));
    return std::min(arch, legs);
  }, kGlyph);
  FillFlat(cv, [&](float x, float y) {
    float body = SdRoundBox(x, y, c, s * 0.67f, s * 0.3f, s * 0.22f, s * 0.06f);
    // The keyhole is a disc joined to a widening triangle, then cut out of the body.
    float hole = std::min(SdCircle(x, y, c, s * 0.63f, s * 0.065f),
                          SdTriangle(x, y, c, s * 0.63f, c - s * 0.05f, s * 0.78f, c + s * 0.05f, s * 0.78f));
    return std::max(body, -hole);
  }, kGlyph);
}

void Video(Canvas& cv, float s) {
  float c = s / 2;
  // A screen with a play mark cut out of it.
  FillFlat(cv, [&](float x, float y) {
    float screen = SdRoundBox(x, y, c, c, s * 0.42f, s * 0.3f, s * 0.09f);
    float play = SdTriangle(x, y, c - s * 0.1f, c - s * 0.15f, c - s * 0.1f, c + s * 0.15f, c + s * 0.17f, c);
    // The mark has to be a hole: painted in the same white as the screen it would not show.
    return std::max(screen, -play);
  }, kGlyph);
}

// A colour symbol alone, white so that the image's colour tints it.
void MarkIcon(Canvas& cv, float s, engine::ShapeMark mark) {
  FillFlat(cv, [&](float x, float y) { return SdMark(mark, x, y, s / 2, s / 2, s * 0.46f); }, {1, 1, 1, 1});
}

// The settings row of the colour symbols: three of them in a row.
void Marks(Canvas& cv, float s) {
  using engine::ShapeMark;
  const ShapeMark row[3] = {ShapeMark::Triangle, ShapeMark::Circle, ShapeMark::Square};
  for (int i = 0; i < 3; ++i) {
    // Centres at 0.19, 0.5 and 0.81 of s. At s = 100 they are 31 pixels apart, and the widest
    // symbol reaches 13.6 to each side, so they stay separate.
    float cx = s * (0.19f + 0.31f * static_cast<float>(i));
    FillFlat(cv, [&](float x, float y) { return SdMark(row[i], x, y, cx, s / 2, s * 0.16f); }, kGlyph);
  }
}

const std::map<std::string, Painter, std::less<>>& Painters() {
  // Built on the first call. std::less<> lets find take a string_view without building a
  // std::string, and the map's order makes IconNames sorted.
  static const std::map<std::string, Painter, std::less<>> painters = {
      {"coin", Coin},
      {"giftbox", GiftBox},
      {"emoji_happy_1", [](Canvas& cv, float s) { Face(cv, s, 1, Extra::None); }},
      {"emoji_happy_2", [](Canvas& cv, float s) { Face(cv, s, 1, Extra::Grin); }},
      {"emoji_happy_3", [](Canvas& cv, float s) { Face(cv, s, 1, Extra::Wink); }},
      {"emoji_sad_1", [](Canvas& cv, float s) { Face(cv, s, -1, Extra::None); }},
      {"emoji_sad_2", [](Canvas& cv, float s) { Face(cv, s, -1, Extra::Tear); }},
      {"emoji_sad_3", [](Canvas& cv, float s) { Face(cv, s, -1, Extra::Worried); }},
      {"sound", Sound},
      {"vibrate", Vibrate},
      {"star", Star},
      {"share", ShareGlyph},
      {"mail", Mail},
      {"lock", Lock},
      {"video", Video},
      {"marks", Marks},
      {"mark-circle", [](Canvas& cv, float s) { MarkIcon(cv, s, engine::ShapeMark::Circle); }},
      {"mark-triangle", [](Canvas& cv, float s) { MarkIcon(cv, s, engine::ShapeMark::Triangle); }},
      {"mark-square", [](Canvas& cv, float s) { MarkIcon(cv, s, engine::ShapeMark::Square); }},
      {"mark-star", [](Canvas& cv, float s) { MarkIcon(cv, s, engine::ShapeMark::Star); }},
      {"mark-cross", [](Canvas& cv, float s) { MarkIcon(cv, s, engine::ShapeMark::Cross); }},
      {"mark-diamond", [](Canvas& cv, float s) { MarkIcon(cv, s, engine::ShapeMark::Diamond); }},
  };
  return painters;
}

}  // namespace

SDL_Surface* PaintIcon(std::string_view name, int size) {
  auto it = Painters().find(name);
  // Names are looked up without kIconPrefix, since the table's keys do not carry it.
  if (it == Painters().end() || size <= 0) return nullptr;
  Canvas cv(size, size);
  it->second(cv, static_cast<float>(size));
  return cv.ToSurface();
}

std::vector<std::string> IconNames() {
  std::vector<std::string> out;
  for (const auto& [name, painter] : Painters()) out.push_back(name);
  return out;
}

}  // namespace frontend::art
