#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>

#include "frontend/AppIconArt.h"

namespace {

struct Rgba8 {
  Uint8 r, g, b, a;
};

Rgba8 At(SDL_Surface* s, int x, int y) {
  Uint32 px = *reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4);
  Rgba8 c{};
  SDL_GetRGBA(px, s->format, &c.r, &c.g, &c.b, &c.a);
  return c;
}

// An installed icon may be cut to any shape down to the central circle: the
// backdrop fills every pixel, and the picture (its warm balls, knob and
// basket) stays inside that circle.
class AppIconSizes : public ::testing::TestWithParam<int> {};

TEST_P(AppIconSizes, FullBleedWithThePictureInsideTheSafeCircle) {
  const int size = GetParam();
  SDL_Surface* s = frontend::art::PaintAppIcon(size);
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(s->w, size);
  ASSERT_EQ(s->h, size);
  SDL_LockSurface(s);
  int warmInside = 0, transparent = 0, warmOutside = 0;
  const float c = static_cast<float>(size) / 2, safe = frontend::art::kAppIconSafeRadius * static_cast<float>(size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      Rgba8 p = At(s, x, y);
      if (p.a != 255) ++transparent;
      bool warm = p.r > p.b + 30;
      float d = std::hypot(static_cast<float>(x) + 0.5f - c, static_cast<float>(y) + 0.5f - c);
      if (warm && d > safe) ++warmOutside;
      if (warm && d <= safe) ++warmInside;
    }
  SDL_UnlockSurface(s);
  SDL_FreeSurface(s);
  EXPECT_EQ(transparent, 0);
  EXPECT_EQ(warmOutside, 0);
  EXPECT_GT(warmInside, size * size / 50) << "the picture is drawn";
}

INSTANTIATE_TEST_SUITE_P(Sizes, AppIconSizes, ::testing::Values(48, 192, 512));

TEST(AppIcon, TooSmallIsRefused) { EXPECT_EQ(frontend::art::PaintAppIcon(8), nullptr); }

}  // namespace
