#include <SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "frontend/DrawKit.h"
#include "frontend/ShapeArt.h"

using frontend::art::ArtKind;
using frontend::art::Canvas;
using frontend::art::PaintShape;
using frontend::art::Rgba;

namespace {

float Luma(Rgba c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; }

constexpr Rgba kRed{0.9f, 0.2f, 0.2f, 1};

struct SizeCase {
  ArtKind kind;
  int w, h;
  int canvasW, canvasH;
};

class CanvasSizeTest : public ::testing::TestWithParam<SizeCase> {};

TEST_P(CanvasSizeTest, CanvasHoldsTheShapeAndItsPadding) {
  const SizeCase& c = GetParam();
  Canvas cv = PaintShape(c.kind, kRed, c.w, c.h);
  EXPECT_EQ(cv.width(), c.canvasW);
  EXPECT_EQ(cv.height(), c.canvasH);
}

INSTANTIATE_TEST_SUITE_P(Kinds, CanvasSizeTest,
                         ::testing::Values(SizeCase{ArtKind::Ball, 30, 30, 32, 32}, SizeCase{ArtKind::Slab, 200, 20, 202, 22},
                                           SizeCase{ArtKind::Bomb, 30, 30, 56, 56},  // 1.8 × for the fuse
                                           SizeCase{ArtKind::Circle, 24, 24, 24, 24}, SizeCase{ArtKind::Background, 54, 96, 54, 96},
                                           SizeCase{ArtKind::Rod, 0, -3, 3, 3}));

TEST(ShapeArt, BallIsOpaqueInsideClearOutsideAndLitFromTheUpperLeft) {
  Canvas cv = PaintShape(ArtKind::Ball, kRed, 40, 40);
  EXPECT_FLOAT_EQ(cv.At(20, 20).a, 1);
  EXPECT_FLOAT_EQ(cv.At(0, 0).a, 0);
  EXPECT_FLOAT_EQ(cv.At(41, 41).a, 0);
  // Upper-left quarter is brighter than the lower-right.
  EXPECT_GT(Luma(cv.At(13, 13)), Luma(cv.At(29, 29)) + 0.1f);
  // The ball keeps its hue: red dominates at the body's middle.
  Rgba mid = cv.At(21, 24);
  EXPECT_GT(mid.r, mid.g + 0.3f);
}

TEST(ShapeArt, RodHighlightRunsAlongItsLength) {
  Canvas h = PaintShape(ArtKind::Rod, kRed, 100, 16);
  // Horizontal: brighter towards the top than the bottom.
  EXPECT_GT(Luma(h.At(50, 5)), Luma(h.At(50, 13)));
  Canvas v = PaintShape(ArtKind::Rod, kRed, 16, 100);
  EXPECT_GT(Luma(v.At(5, 50)), Luma(v.At(13, 50)));
  // Round ends: the corners stay clear.
  EXPECT_LT(h.At(1, 1).a, 0.05f);
}

TEST(ShapeArt, BasketIsOpenAtTheTopAndClosedBelow) {
  Canvas cv = PaintShape(ArtKind::Basket, kRed, 120, 80);
  int cx = cv.width() / 2;
  EXPECT_LT(cv.At(cx, 2).a, 0.01f);          // nothing across the mouth
  EXPECT_GT(cv.At(cx, cv.height() - 4).a, 0.95f);  // the floor
  EXPECT_GT(cv.At(4, cv.height() / 2).a, 0.95f);    // a side wall
  float back = cv.At(cx, cv.height() / 2).a;  // the translucent back
  EXPECT_GT(back, 0.05f);
  EXPECT_LT(back, 0.8f);
}

TEST(ShapeArt, SpikesHaveTeethPointingUp) {
  Canvas cv = PaintShape(ArtKind::Spikes, kRed, 90, 40);  // three teeth 30 px wide
  EXPECT_GT(cv.At(16, 6).a, 0.5f);    // first apex
  EXPECT_LT(cv.At(31, 3).a, 0.05f);   // gap between the first two apexes
  EXPECT_GT(cv.At(31, 38).a, 0.95f);  // the base
}

TEST(ShapeArt, BackgroundKeepsTheExactColourAtTheCornersAndGlowsInside) {
  Rgba bg{0.2f, 0.3f, 0.5f, 1};
  Canvas cv = PaintShape(ArtKind::Background, bg, 54, 96);
  for (auto [x, y] : {std::pair{0, 0}, std::pair{53, 0}, std::pair{0, 95}, std::pair{53, 95}}) {
    Rgba c = cv.At(x, y);
    EXPECT_NEAR(c.r, bg.r, 0.004f);
    EXPECT_NEAR(c.g, bg.g, 0.004f);
    EXPECT_NEAR(c.b, bg.b, 0.004f);
  }
  EXPECT_GT(Luma(cv.At(27, 38)), Luma(bg) + 0.05f);
}

TEST(ShapeArt, HandFingertipIsAtTheTopCentre) {
  Canvas cv = PaintShape(ArtKind::Hand, {1, 1, 1, 1}, 100, 100);
  EXPECT_GT(cv.At(48, 8).a, 0.9f);   // the index finger's tip
  EXPECT_LT(cv.At(10, 10).a, 0.01f);
  EXPECT_LT(cv.At(90, 10).a, 0.01f);
}

TEST(ShapeArt, TurnedShapesBakeIntoTheirTurnedBounds) {
  Canvas flat = PaintShape(ArtKind::Rod, kRed, 100, 16);
  Canvas quarter = PaintShape(ArtKind::Rod, kRed, 100, 16, 90);
  EXPECT_EQ(quarter.width(), flat.height());
  EXPECT_EQ(quarter.height(), flat.width());
  EXPECT_GT(quarter.At(quarter.width() / 2, 10).a, 0.95f);  // the rod now runs down
  EXPECT_LT(quarter.At(quarter.width() / 2, 0).a, 0.05f);  // the padding stays clear
  Canvas slab = PaintShape(ArtKind::Slab, kRed, 100, 20, 30);
  // Bounds of a 102 × 22 frame turned 30°: about 100 × 70.
  EXPECT_NEAR(slab.width(), 102 * 0.866 + 22 * 0.5, 2);
  EXPECT_NEAR(slab.height(), 102 * 0.5 + 22 * 0.866, 2);
  EXPECT_GT(slab.At(slab.width() / 2, slab.height() / 2).a, 0.95f);
  // Clockwise: the right end goes down, the top-right corner stays empty.
  EXPECT_GT(slab.At(slab.width() - 12, slab.height() - 12).a, 0.5f);
  EXPECT_LT(slab.At(slab.width() - 4, 4).a, 0.05f);
}

TEST(ShapeArt, HalfTurnedSpikesPointDown) {
  Canvas up = PaintShape(ArtKind::Spikes, kRed, 90, 40);
  Canvas down = PaintShape(ArtKind::Spikes, kRed, 90, 40, 180);
  EXPECT_GT(up.At(16, 6).a, 0.5f);
  EXPECT_LT(up.At(31, 3).a, 0.05f);
  // The teeth's gaps are now at the bottom, the base at the top.
  EXPECT_LT(down.At(down.width() - 32, down.height() - 4).a, 0.05f);
  EXPECT_GT(down.At(down.width() - 32, 3).a, 0.95f);
}

double Area(const std::vector<SDL_FPoint>& p, const std::vector<int>& tris) {
  double a = 0;
  for (std::size_t i = 0; i + 2 < tris.size(); i += 3) {
    const SDL_FPoint &p0 = p[static_cast<std::size_t>(tris[i])], &p1 = p[static_cast<std::size_t>(tris[i + 1])],
                     &p2 = p[static_cast<std::size_t>(tris[i + 2])];
    a += std::abs((p1.x - p0.x) * (p2.y - p0.y) - (p2.x - p0.x) * (p1.y - p0.y)) / 2;
  }
  return a;
}

TEST(Triangulate, CoversAConcaveBasketOutlineExactly) {
  // A U: outer 10 × 6, walls 1 thick, open at the top (y down).
  std::vector<SDL_FPoint> u{{0, 0}, {1, 0}, {1, 5}, {9, 5}, {9, 0}, {10, 0}, {10, 6}, {0, 6}};
  for (bool reversed : {false, true}) {
    std::vector<SDL_FPoint> poly = u;
    if (reversed) std::reverse(poly.begin(), poly.end());
    std::vector<int> tris = frontend::Triangulate(poly);
    EXPECT_EQ(tris.size(), 3u * (poly.size() - 2));
    EXPECT_NEAR(Area(poly, tris), 10 * 6 - 8 * 5, 1e-4);
  }
}

TEST(Triangulate, TooFewPointsGiveNothing) {
  EXPECT_TRUE(frontend::Triangulate({{0, 0}, {1, 1}}).empty());
}

// A turned canvas asks its painter only about pixels near the unturned frame:
// every pixel whose centre lies in the frame is still painted, and the empty
// corners of a thin diagonal are not asked at all.
struct TurnCase {
  int w, h;
  float turn;  // radians
};

class TurnedSpan : public ::testing::TestWithParam<TurnCase> {};

TEST_P(TurnedSpan, PaintsTheWholeFrameAndSkipsTheCorners) {
  const TurnCase c = GetParam();
  Canvas cv(c.w, c.h, c.turn);
  long asked = 0;
  cv.Paint([&](float x, float y, Rgba& out) {
    ++asked;
    out = {1, 1, 1, 1};
    return x >= 0 && y >= 0 && x <= static_cast<float>(c.w) && y <= static_cast<float>(c.h) ? 1.0f : 0.0f;
  });
  const float cs = std::cos(c.turn), sn = std::sin(c.turn);
  int missed = 0;
  for (int y = 0; y < cv.height(); ++y)
    for (int x = 0; x < cv.width(); ++x) {
      float dx = static_cast<float>(x) + 0.5f - static_cast<float>(cv.width()) / 2;
      float dy = static_cast<float>(y) + 0.5f - static_cast<float>(cv.height()) / 2;
      float u = dx * cs + dy * sn + static_cast<float>(c.w) / 2, v = -dx * sn + dy * cs + static_cast<float>(c.h) / 2;
      bool inside = u >= 0.01f && v >= 0.01f && u <= static_cast<float>(c.w) - 0.01f && v <= static_cast<float>(c.h) - 0.01f;
      if (inside && cv.At(x, y).a < 1) ++missed;
    }
  EXPECT_EQ(missed, 0);
  const long all = static_cast<long>(cv.width()) * cv.height();
  if (std::abs(std::sin(2 * c.turn)) > 0.5f && std::min(c.w, c.h) * 4 < std::max(c.w, c.h)) {
    EXPECT_LT(asked, all / 2) << "the corners of a thin diagonal are left alone";
  }
}

INSTANTIATE_TEST_SUITE_P(Turns, TurnedSpan,
                         ::testing::Values(TurnCase{200, 12, 0.785f}, TurnCase{200, 12, -0.6f}, TurnCase{12, 200, 2.3f},
                                           TurnCase{90, 60, 1.3f}, TurnCase{40, 40, 3.1f}, TurnCase{150, 8, 1.5707964f},
                                           TurnCase{31, 7, 0.0005f}));

// The screen-sized background is baked one pixel per 2 x 2 block: a quarter
// of the memory for the biggest texture the game makes.
TEST(ShapeArt, TheBackgroundSurfaceHoldsOnePixelPerBlock) {
  for (auto [w, h, bw, bh] : {std::array<int, 4>{54, 96, 27, 48}, std::array<int, 4>{55, 97, 28, 49},
                              std::array<int, 4>{1170, 2532, 585, 1266}}) {
    SDL_Surface* s = frontend::art::BakeSurface(ArtKind::Background, kRed, w, h);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->w, bw) << w << "x" << h;
    EXPECT_EQ(s->h, bh) << w << "x" << h;
    SDL_FreeSurface(s);
  }
}

}  // namespace
