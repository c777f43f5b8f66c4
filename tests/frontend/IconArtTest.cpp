#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "frontend/IconArt.h"

namespace {

struct Coverage {
  double opaque = 0;       // share of pixels with alpha > 0.5
  double centreOpaque = 0;  // the same inside the middle third
  double whiteness = 0;    // mean of min(r, g, b) over opaque pixels, 0..1
};

Coverage Measure(SDL_Surface* s) {
  Coverage c;
  int opaque = 0, centre = 0, centreOpaque = 0;
  double white = 0;
  SDL_LockSurface(s);
  for (int y = 0; y < s->h; ++y)
    for (int x = 0; x < s->w; ++x) {
      Uint32 px = *reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4);
      Uint8 r, g, b, a;
      SDL_GetRGBA(px, s->format, &r, &g, &b, &a);
      bool inCentre = x >= s->w / 3 && x < 2 * s->w / 3 && y >= s->h / 3 && y < 2 * s->h / 3;
      if (inCentre) ++centre;
      if (a > 127) {
        ++opaque;
        if (inCentre) ++centreOpaque;
        white += std::min({r, g, b}) / 255.0;
      }
    }
  SDL_UnlockSurface(s);
  c.opaque = static_cast<double>(opaque) / (s->w * s->h);
  c.centreOpaque = static_cast<double>(centreOpaque) / centre;
  c.whiteness = opaque ? white / opaque : 0;
  return c;
}

// The interface glyphs are painted white, so the image colour tints them; each
// draws a figure that fills part of its square, not all of it and not nothing.
TEST(IconArt, GlyphsAreWhiteFiguresOnClear) {
  for (const char* name : {"sound", "vibrate", "share", "mail", "lock", "video"}) {
    SCOPED_TRACE(name);
    SDL_Surface* s = frontend::art::PaintIcon(name, 96);
    ASSERT_NE(s, nullptr);
    Coverage c = Measure(s);
    SDL_FreeSurface(s);
    EXPECT_GT(c.opaque, 0.08);
    EXPECT_LT(c.opaque, 0.7);
    EXPECT_GT(c.whiteness, 0.95);
  }
}

TEST(IconArt, TheStarIsGoldAndSolidInTheMiddle) {
  SDL_Surface* s = frontend::art::PaintIcon("star", 96);
  ASSERT_NE(s, nullptr);
  Coverage c = Measure(s);
  SDL_FreeSurface(s);
  EXPECT_GT(c.centreOpaque, 0.9);
  EXPECT_LT(c.opaque, 0.6) << "points, not a disc";
  EXPECT_LT(c.whiteness, 0.6) << "coloured, not a glyph";
}

TEST(IconArt, EveryNamePaintsAndUnknownNamesDoNot) {
  for (const std::string& name : frontend::art::IconNames()) {
    SDL_Surface* s = frontend::art::PaintIcon(name, 32);
    EXPECT_NE(s, nullptr) << name;
    SDL_FreeSurface(s);
  }
  EXPECT_EQ(frontend::art::PaintIcon("no_such_icon", 32), nullptr);
  EXPECT_EQ(frontend::art::PaintIcon("coin", 0), nullptr);
}

}  // namespace
