/*
 * Checks the arithmetic that takes a window pixel to a point in the game world, and the placing of
 * the window on a display. FitArea centres a 9:16 rectangle in the window; WindowToArea then moves
 * a window point into that rectangle and flips y, since window y runs down and area y runs up.
 * From there AreaToCanvas scales to the reference canvas, while AreaToWorld goes through the
 * camera. Most cases use hand-worked pixel values, so a change in rounding shows up as a failure.
 * The conversions need no renderer; those to world units need only a World with its screen size
 * set and a camera.
 */
#include <gtest/gtest.h>

#include "TestScene.h"
#include "frontend/Letterbox.h"
#include "frontend/WindowPlacement.h"

using frontend::PixelRect;
using engine::Vec2;

namespace {

struct FitCase {
  // Becomes the suffix of the test's name, so it must be unique in its suite and hold only
  // letters, digits and underscores.
  const char* name;
  int windowW, windowH;
  PixelRect expected;
};

class FitAreaTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(FitAreaTest, CentresTheLargestPortraitArea) {
  const FitCase& c = GetParam();
  PixelRect a = frontend::FitArea(c.windowW, c.windowH);
  EXPECT_EQ(a, c.expected);
  // Always inside the window and (to a pixel) 9:16.
  EXPECT_GE(a.x, 0);
  EXPECT_GE(a.y, 0);
  EXPECT_LE(a.x + a.w, c.windowW);
  EXPECT_LE(a.y + a.h, c.windowH);
  // One pixel of width changes the ratio by 1 / h, which is the slack whole-pixel rounding needs:
  // 608 / 1080 is 0.56296, not 0.5625.
  EXPECT_NEAR(static_cast<double>(a.w) / a.h, 9.0 / 16.0, 1.0 / a.h + 1e-9);
}

// The derived side rounds to the nearest pixel and the offset rounds down. For the square window,
// 1000 × 9 / 16 = 562.5 gives width 563, and (1000 - 563) / 2 = 218.5 gives x 218.
INSTANTIATE_TEST_SUITE_P(Windows, FitAreaTest,
                         ::testing::Values(FitCase{"exact", 540, 960, {0, 0, 540, 960}},
                                           FitCase{"exactHiDpi", 1080, 1920, {0, 0, 1080, 1920}},
                                           FitCase{"wide", 1920, 1080, {656, 0, 608, 1080}},
                                           FitCase{"square", 1000, 1000, {218, 0, 563, 1000}},
                                           FitCase{"tall", 540, 1200, {0, 120, 540, 960}},
                                           FitCase{"narrowTall", 300, 2000, {0, 733, 300, 533}}),
                         [](const auto& info) { return std::string(info.param.name); });

// One side of zero or less is enough for the default rectangle, even when the other side is valid.
TEST(FitArea, EmptyWindowGivesEmptyArea) {
  EXPECT_EQ(frontend::FitArea(0, 960), PixelRect{});
  EXPECT_EQ(frontend::FitArea(540, -1), PixelRect{});
}

struct PointCase {
  const char* name;
  // Window pixels with y down from the top; the expected area point has y up from the bottom.
  Vec2 window;
  bool inside;
  Vec2 area;  // when inside
};

class WindowToAreaTest : public ::testing::TestWithParam<PointCase> {};

// A wide window: 1920 × 1080 puts the area at x 656..1264, full height.
TEST_P(WindowToAreaTest, MapsIntoTheAreaWithOriginBottomLeft) {
  const PointCase& c = GetParam();
  PixelRect area = frontend::FitArea(1920, 1080);
  auto p = frontend::WindowToArea(area, c.window);
  // Stops the test on a mismatch, so p is read below only when it holds a value.
  ASSERT_EQ(p.has_value(), c.inside);
  if (c.inside) {
    EXPECT_FLOAT_EQ(p->x, c.area.x);
    EXPECT_FLOAT_EQ(p->y, c.area.y);
  }
}

// The area's edges count as inside, even x = 1264 and y = 1080, one past the last pixel. The
// centre works out as 960 - 656 = 304 and 1080 - 540 = 540.
INSTANTIATE_TEST_SUITE_P(Points, WindowToAreaTest,
                         ::testing::Values(PointCase{"bottomLeftCorner", {656, 1080}, true, {0, 0}},
                                           PointCase{"topRightCorner", {1264, 0}, true, {608, 1080}},
                                           PointCase{"topLeftCorner", {656, 0}, true, {0, 1080}},
                                           PointCase{"centre", {960, 540}, true, {304, 540}},
                                           PointCase{"leftBar", {100, 540}, false, {}},
                                           PointCase{"justLeftOfArea", {655.5f, 540}, false, {}},
                                           PointCase{"rightBar", {1500, 10}, false, {}},
                                           PointCase{"belowWindow", {900, 1081}, false, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WindowToArea, TallWindowBarsAreAboveAndBelow) {
  PixelRect area = frontend::FitArea(540, 1200);  // y 120..1080
  EXPECT_FALSE(frontend::WindowToArea(area, {270, 60}).has_value());
  EXPECT_FALSE(frontend::WindowToArea(area, {270, 1150}).has_value());
  auto bottom = frontend::WindowToArea(area, {0, 1080});
  ASSERT_TRUE(bottom);
  EXPECT_FLOAT_EQ(bottom->y, 0);
  auto top = frontend::WindowToArea(area, {540, 120});
  ASSERT_TRUE(top);
  EXPECT_FLOAT_EQ(top->x, 540);
  EXPECT_FLOAT_EQ(top->y, 960);
}

TEST(WindowToArea, ClampedVersionPinsOutsidePointsToTheEdge) {
  PixelRect area = frontend::FitArea(1920, 1080);
  Vec2 left = frontend::WindowToAreaClamped(area, {0, 540});
  EXPECT_FLOAT_EQ(left.x, 0);
  EXPECT_FLOAT_EQ(left.y, 540);
  // Each axis is pinned on its own: x 5000 stops at the width 608, and y -300, above the window,
  // becomes the top, 1080.
  Vec2 farCorner = frontend::WindowToAreaClamped(area, {5000, -300});
  EXPECT_FLOAT_EQ(farCorner.x, 608);
  EXPECT_FLOAT_EQ(farCorner.y, 1080);
  Vec2 inside = frontend::WindowToAreaClamped(area, {960, 540});
  EXPECT_FLOAT_EQ(inside.x, 304);
}

TEST(AreaToCanvas, CornersMapToTheReferenceCanvas) {
  Vec2 zero = frontend::AreaToCanvas({0, 0}, 540, 960);
  Vec2 top = frontend::AreaToCanvas({540, 960}, 540, 960);
  EXPECT_FLOAT_EQ(zero.x, 0);
  EXPECT_FLOAT_EQ(zero.y, 0);
  EXPECT_FLOAT_EQ(top.x, engine::kCanvasWidth);
  EXPECT_FLOAT_EQ(top.y, engine::kCanvasHeight);
  // There and back must return the starting point, so the two scalings have to stay inverses.
  Vec2 back = frontend::CanvasToArea(frontend::AreaToCanvas({123, 456}, 540, 960), 540, 960);
  EXPECT_NEAR(back.x, 123, 1e-3);
  EXPECT_NEAR(back.y, 456, 1e-3);
}

TEST(AreaToWorld, RoundTripsThroughTheCamera) {
  engine::World world;
  world.screen() = {540, 960};
  engine::Camera* cam = fetest::AddCamera(world, {0, 0, 0, 1});
  cam->node()->SetPosition({2, -3, -10});
  // The area's centre is the camera position; its top edge is orthographicSize above.
  engine::Vec3 centre = frontend::AreaToWorld(*cam, {270, 480});
  EXPECT_NEAR(centre.x, 2, 1e-4);
  EXPECT_NEAR(centre.y, -3, 1e-4);
  engine::Vec3 topRight = frontend::AreaToWorld(*cam, {540, 960});
  // Half the view is 16 units high, so half its width is 16 × 540 / 960 = 9.
  EXPECT_NEAR(topRight.x, 2 + 9, 1e-4);
  EXPECT_NEAR(topRight.y, -3 + 16, 1e-4);
  for (Vec2 p : {Vec2{0, 0}, Vec2{100, 700}, Vec2{539, 1}}) {
    engine::Vec3 w = frontend::AreaToWorld(*cam, p);
    engine::Vec3 s = cam->WorldToScreenPoint(w);
    EXPECT_NEAR(s.x, p.x, 1e-3);
    EXPECT_NEAR(s.y, p.y, 1e-3);
  }
}

TEST(Letterbox, WindowPixelToWorldAlongTheWholeChain) {
  engine::World world;
  PixelRect area = frontend::FitArea(1200, 960);  // bars left and right
  // The camera's screen is the area, 540 × 960, not the 1200-wide window; otherwise its aspect
  // would not match the area points passed to it.
  world.screen() = {area.w, area.h};
  engine::Camera* cam = fetest::AddCamera(world, {0, 0, 0, 1});
  // The window pixel at the area's bottom-left corner sees the camera's bottom-left.
  auto p = frontend::WindowToArea(area, {static_cast<float>(area.x), static_cast<float>(area.y + area.h)});
  ASSERT_TRUE(p);
  engine::Vec3 w = frontend::AreaToWorld(*cam, *p);
  EXPECT_NEAR(w.x, -cam->HalfWidth(), 1e-3);
  EXPECT_NEAR(w.y, -cam->orthographicSize, 1e-3);
}

}  // namespace

namespace {

struct PlaceCase {
  const char* name;
  int w, h;
  PixelRect usable;
  PixelRect expected;
};

class PlaceWindowTest : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(PlaceWindowTest, OpensInsideTheUsableAreaInTheAskedShape) {
  const PlaceCase& c = GetParam();
  PixelRect r = frontend::PlaceWindow(c.w, c.h, c.usable);
  EXPECT_EQ(r, c.expected);
  EXPECT_GE(r.x, c.usable.x);
  EXPECT_GE(r.y, c.usable.y);
  EXPECT_LE(r.x + r.w, c.usable.x + c.usable.w);
  EXPECT_LE(r.y + r.h, c.usable.y + c.usable.h);
  // Looser than the FitArea check because a landscape shape has a ratio above 1: at 1280 × 720,
  // one pixel of height shifts it by about 1.78 / h.
  EXPECT_NEAR(static_cast<double>(r.w) / r.h, static_cast<double>(c.w) / c.h, 2.0 / r.h);
}

// A window that fits keeps its size and is only centred, never enlarged. One that does not is
// scaled by the tighter side: 540 × 688 / 960 = 387. Offsets start from the usable area's own
// origin, as in 1920 + (1080 - 540) / 2 = 2190.
INSTANTIATE_TEST_SUITE_P(
    Displays, PlaceWindowTest,
    ::testing::Values(PlaceCase{"fits", 540, 960, {0, 0, 1920, 1080}, {690, 60, 540, 960}},
                      // 1280 × 720 with a 32-point top panel: scaled to the 688 left.
                      PlaceCase{"shortDisplay", 540, 960, {0, 32, 1280, 688}, {446, 32, 387, 688}},
                      PlaceCase{"narrowDisplay", 1280, 720, {0, 0, 800, 1280}, {0, 415, 800, 450}},
                      PlaceCase{"secondDisplay", 540, 960, {1920, 0, 1080, 1920}, {2190, 480, 540, 960}}),
    [](const auto& info) { return std::string(info.param.name); });

// An empty usable area counts as no limit, not as a size to shrink to, and the window goes to 0,
// 0.
TEST(PlaceWindow, WithoutAUsableAreaTheSizeStays) {
  EXPECT_EQ(frontend::PlaceWindow(540, 960, {}), (PixelRect{0, 0, 540, 960}));
}

}  // namespace
