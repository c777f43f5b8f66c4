/*
 * Draws small engine worlds through frontend::Renderer into software SDL surfaces or PNG files,
 * then compares pixels, pixel counts, draw statistics and log lines with what the scene should
 * give. In the fixture tests the order is fixed: fill the world, draw, flush, and only then read
 * the surface. Sample points are worked out by hand from two scales, 6 pixels to a world unit and
 * 10 canvas units to a pixel, so a change of surface size moves them. The tests at the end do
 * without the fixture and cover picture files and the colour of letterbox bars.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "TestScene.h"
#include "engine/TextAssets.h"
#include "frontend/Fonts.h"
#include "frontend/Letterbox.h"
#include "frontend/LetterboxFrame.h"
#include "frontend/Offscreen.h"
#include "frontend/Renderer.h"

using engine::Color;
using engine::ShapeKind;
using engine::ShapeStyle;

namespace {

constexpr Color kBackground{0.2f, 0.3f, 0.5f, 1};
// Full red and no blue set this apart from the background (red 51 of 255), so several tests look
// at the red channel alone.
constexpr Color kOrange{1, 0.5f, 0, 1};
constexpr Color kGreen{0, 0.8f, 0.2f, 1};
// Away from the corners the background carries a soft glow.
constexpr int kGlow = 36;

// Alpha is not compared. The default tolerance of 2 absorbs rounding to 8 bits; points well inside
// the background need kGlow instead, because the glow takes them off the flat colour.
void ExpectColor(SDL_Color got, Color want, int tolerance = 2) {
  EXPECT_NEAR(got.r, fetest::To8(want.r), tolerance);
  EXPECT_NEAR(got.g, fetest::To8(want.g), tolerance);
  EXPECT_NEAR(got.b, fetest::To8(want.b), tolerance);
}

// Draws into a software surface of 108 × 192 pixels; the camera sees 18 × 32
// world units, so one unit is 6 pixels and the world origin is pixel (54, 96).
class RenderTest : public ::testing::Test {
 protected:
  static constexpr int kW = 108, kH = 192;
  // A failed ASSERT only leaves SetUp: gtest then skips the test body but still runs TearDown,
  // which is why that checks sdl and surface for null.
  void SetUp() override {
    world.screen() = {kW, kH};
    surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_XRGB8888);
    ASSERT_NE(surface, nullptr);
    sdl = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(sdl, nullptr);
    renderer = std::make_unique<frontend::Renderer>(sdl);
    camera = fetest::AddCamera(world, kBackground);
  }
  void TearDown() override {
    // Reverse order of SetUp: the Renderer was built on sdl, and sdl draws into surface, so each
    // one goes before the thing it uses.
    renderer.reset();
    if (sdl) SDL_DestroyRenderer(sdl);
    if (surface) SDL_FreeSurface(surface);
  }
  void Render() {
    renderer->Draw(world);
    // SDL may queue draw commands. The tests read the surface's memory directly, so the queue has
    // to be carried out first.
    SDL_RenderFlush(sdl);
  }
  // Pixel from the top-left.
  SDL_Color At(int x, int y) { return fetest::PixelAt(surface, x, y); }
  // Pixel seeing the world point (x, y).
  SDL_Color AtWorld(float x, float y) { return At(static_cast<int>(54 + 6 * x), static_cast<int>(96 - 6 * y)); }
  // Counts pixels whose red and blue differences add up to more than 90. Glow of kGlow in both
  // channels gives 72 and is not counted, while kGreen differs by about 51 + 77 = 128 and is.
  // Green is ignored, and r is not clipped, so it must lie within the surface.
  int CountDifferentFromBackground(SDL_Rect r) {
    int n = 0;
    for (int y = r.y; y < r.y + r.h; ++y)
      for (int x = r.x; x < r.x + r.w; ++x) {
        SDL_Color c = At(x, y);
        if (std::abs(c.r - fetest::To8(kBackground.r)) + std::abs(c.b - fetest::To8(kBackground.b)) > 90) ++n;
      }
    return n;
  }

  engine::World world;
  SDL_Surface* surface = nullptr;
  SDL_Renderer* sdl = nullptr;
  std::unique_ptr<frontend::Renderer> renderer;
  engine::Camera* camera = nullptr;
};

TEST_F(RenderTest, BackgroundIsTheCameraColourAtTheCorners) {
  Render();
  for (auto [x, y] : {std::pair{0, 0}, std::pair{kW - 1, 0}, std::pair{0, kH - 1}, std::pair{kW - 1, kH - 1}}) ExpectColor(At(x, y), kBackground);
}

TEST_F(RenderTest, FlatDiscShowsItsColourAndNothingOutsideIt) {
  fetest::AddShape(world, ShapeKind::Disc, ShapeStyle::Plain, kOrange, {2, 3, 0}, {4, 4, 1});
  Render();
  ExpectColor(AtWorld(2, 3), kOrange);
  // The disc is 4 units across, so 1.6 from its centre is still inside the radius of 2 but close
  // enough to the rim to catch a disc drawn too small.
  ExpectColor(AtWorld(2 + 1.6f, 3), kOrange);
  ExpectColor(At(0, 0), kBackground);
  EXPECT_EQ(renderer->stats().shapes, 1);
}

TEST_F(RenderTest, NearerShapesDrawOverFartherOnesWhateverTheSceneOrder) {
  for (bool nearFirst : {false, true}) {
    // Each order gets a world of its own, drawn by the fixture's renderer onto the same surface;
    // the second picture has to cover the first completely.
    engine::World w;
    w.screen() = {kW, kH};
    fetest::AddCamera(w, kBackground);
    auto addFar = [&] { fetest::AddShape(w, ShapeKind::Disc, ShapeStyle::Plain, kOrange, {0, 0, 0}, {4, 4, 1}); };
    // Smaller z is nearer. The box reaches 1 unit from the centre and the disc 2, so x = 0 sees
    // both and must show the box, while x = 1.6 sees the disc alone.
    auto addNear = [&] { fetest::AddShape(w, ShapeKind::Box, ShapeStyle::Plain, kGreen, {0, 0, -1}, {2, 2, 1}); };
    if (nearFirst) {
      addNear();
      addFar();
    } else {
      addFar();
      addNear();
    }
    renderer->Draw(w);
    SDL_RenderFlush(sdl);
    ExpectColor(AtWorld(0, 0), kGreen);
    ExpectColor(AtWorld(1.6f, 0), kOrange);
  }
}

TEST_F(RenderTest, HiddenInactiveAndMarkerShapesAreNotDrawn) {
  auto* hidden = fetest::AddShape(world, ShapeKind::Box, ShapeStyle::Plain, kOrange, {-4, 0, 0}, {2, 2, 1});
  hidden->visible = false;
  auto* inactive = fetest::AddShape(world, ShapeKind::Box, ShapeStyle::Plain, kOrange, {0, 0, 0}, {2, 2, 1});
  inactive->node()->SetActive(false);
  fetest::AddShape(world, ShapeKind::Box, ShapeStyle::Marker, kOrange, {4, 0, 0}, {2, 2, 1});
  Render();
  // Both checks are needed: the count shows that the shapes were skipped, the pixels that nothing
  // reached the surface by another way.
  EXPECT_EQ(renderer->stats().shapes, 0);
  EXPECT_EQ(CountDifferentFromBackground({0, 0, kW, kH}), 0);
}

TEST_F(RenderTest, TurnedBoxFollowsItsRotation) {
  auto* box = fetest::AddShape(world, ShapeKind::Box, ShapeStyle::Plain, kGreen, {0, 0, 0}, {6, 6, 1});
  // Half a side is 3, so the turned corners lie on the axes at 3 × 1.414 = 4.24 and (0, 4) is just
  // inside. The point (2.8, 2.8) is inside the unturned square, but 2.8 + 2.8 = 5.6 is beyond 4.24
  // and so outside the diamond.
  box->node()->SetEulerAngles({0, 0, 45});
  Render();
  ExpectColor(AtWorld(0, 0), kGreen);
  ExpectColor(AtWorld(0, 4), kGreen);       // a corner of the diamond
  ExpectColor(AtWorld(2.8f, 2.8f), kBackground, kGlow);  // a corner of the unturned square
}

TEST_F(RenderTest, TurnedWallLiesAlongItsAngle) {
  auto* wall = fetest::AddShape(world, ShapeKind::Box, ShapeStyle::Wall, kOrange, {0, 0, 0}, {12, 1.2f, 1});
  // Positive angles turn anticlockwise on screen: the right end goes up, hence the sample at (d
  // cos 30°, d sin 30°). The point (4.5, 0) is then 4.5 × 0.5 = 2.25 from the wall's axis, well
  // past its half thickness of 0.6.
  wall->node()->SetEulerAngles({0, 0, 30});
  Render();
  // Along the turned axis, 4.5 units out on both sides: wall. Where the unturned end would be: background.
  for (float d : {4.5f, -4.5f}) EXPECT_GT(AtWorld(d * 0.866f, d * 0.5f).r, 200) << d;
  ExpectColor(AtWorld(4.5f, 0), kBackground, kGlow);
  ExpectColor(AtWorld(-4.5f, 0), kBackground, kGlow);
}

TEST_F(RenderTest, StyledShapesOfEveryKindDraw) {
  struct Case {
    ShapeKind kind;
    ShapeStyle style;
  };
  const Case cases[] = {{ShapeKind::Disc, ShapeStyle::Ball},   {ShapeKind::Disc, ShapeStyle::Bomb},   {ShapeKind::Box, ShapeStyle::Wall},
                        {ShapeKind::Box, ShapeStyle::Joint},   {ShapeKind::Box, ShapeStyle::Pin},     {ShapeKind::Disc, ShapeStyle::Handle},
                        {ShapeKind::Box, ShapeStyle::Basket},  {ShapeKind::Box, ShapeStyle::Spikes},  {ShapeKind::Box, ShapeStyle::Hand}};
  for (const Case& c : cases) {
    // A fresh world per case holds one shape, and stats() must report that one shape after each
    // Draw, not a running total.
    engine::World w;
    w.screen() = {kW, kH};
    fetest::AddCamera(w, kBackground);
    auto* s = fetest::AddShape(w, c.kind, c.style, kOrange, {0, 0, 0}, {5, 5, 1});
    s->node()->SetEulerAngles({0, 0, 30});  // the turned path too
    renderer->Draw(w);
    SDL_RenderFlush(sdl);
    EXPECT_EQ(renderer->stats().shapes, 1) << static_cast<int>(c.style);
    // The rectangle is the unturned 5 × 5 shape in pixels: 30 × 30 around (54, 96). Only 60 of its
    // 900 pixels have to differ, since the styles have their own shading and outlines and need not
    // fill it with the flat colour.
    EXPECT_GT(CountDifferentFromBackground({39, 81, 30, 30}), 60) << static_cast<int>(c.style);
  }
}

TEST_F(RenderTest, BasketPolygonIsFilled) {
  auto* s = fetest::AddShape(world, ShapeKind::Polygon, ShapeStyle::Basket, kOrange, {0, 0, 0}, {1, 1, 1});
  // A concave U in world units, as the scale is 1. Its floor spans y -3 to -2, which is pixel rows
  // 108 to 114; the floor check reads rows 109 to 112, clear of both edges.
  s->polygon = {{-4, 3}, {-3, 3}, {-3, -2}, {3, -2}, {3, 3}, {4, 3}, {4, -3}, {-4, -3}};
  Render();
  EXPECT_NE(CountDifferentFromBackground({54 - 24, 96 + 13, 48, 4}), 0);  // the floor
  ExpectColor(AtWorld(0, 1), kBackground, kGlow);                        // open inside
}

TEST_F(RenderTest, ParticlesDrawAsDots) {
  engine::Node* n = world.CreateNode("fx");
  auto* ps = n->AddComponent<engine::ParticleSystem>();
  ps->burstCount = 12;
  ps->colors = {kGreen};
  // There is no Tick before the drawing, so the burst of 12 must exist as soon as Play returns.
  ps->Play();
  Render();
  EXPECT_EQ(renderer->stats().particles, 12);
  EXPECT_GT(CountDifferentFromBackground({44, 86, 20, 20}), 0);
}

// Adds a canvas to the world of the base fixture. The canvas measures 1080 × 1920 units over 108 ×
// 192 pixels, so a widget of 400 units is 40 pixels wide, and a widget at {0, 0} is centred on
// pixel (54, 96).
class UiRenderTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    canvas = fetest::AddCanvas(world);
  }
  // Hangs a new widget under the default canvas. Call order matters: a later image is a later
  // sibling and is drawn on top of the earlier ones.
  engine::Image* AddImage(engine::Vec2 pos, engine::Vec2 size, Color color) {
    engine::Node* n = fetest::AddWidget(world, canvas, pos, size);
    auto* img = n->AddComponent<engine::Image>();
    img->color = color;
    return img;
  }
  engine::Node* canvas = nullptr;
};

TEST_F(UiRenderTest, ImagesDrawOverTheWorldAndLaterSiblingsOnTop) {
  fetest::AddShape(world, ShapeKind::Box, ShapeStyle::Plain, kGreen, {0, 0, 0}, {18, 32, 1});
  AddImage({0, 0}, {540, 960}, kOrange);       // canvas units: the middle quarter
  AddImage({0, 0}, {100, 100}, {0, 0, 1, 1});  // on top of it
  Render();
  ExpectColor(At(54, 96), {0, 0, 1, 1});
  // The orange image is 54 pixels wide and covers x 27 to 81, the blue one only 49 to 59, so x =
  // 34 shows orange alone.
  ExpectColor(At(54 - 20, 96), kOrange);
  ExpectColor(At(5, 5), kGreen);
}

TEST_F(UiRenderTest, CanvasesDrawInSortingOrderAndInactiveNodesAreSkipped) {
  engine::Node* top = fetest::AddCanvas(world, 5);
  // Made first, but its canvas sorts above the default one.
  auto* over = fetest::AddWidget(world, top, {0, 0}, {400, 400})->AddComponent<engine::Image>();
  over->color = kGreen;
  AddImage({0, 0}, {400, 400}, kOrange);
  // Centred on x = 84 and 20 pixels wide, this lies beside the orange image, which ends at 74.
  // Nothing else could hide it there, so full blue at that pixel would mean it was drawn.
  auto* hidden = AddImage({300, 0}, {200, 200}, {0, 0, 1, 1});
  hidden->node()->SetActive(false);
  Render();
  ExpectColor(At(54, 96), kGreen);
  EXPECT_NE(At(54 + 30, 96).b, 255);
}

TEST_F(UiRenderTest, PressedButtonsAreDarker) {
  auto* img = AddImage({0, 0}, {600, 300}, {0.8f, 0.8f, 0.8f, 1});
  auto* button = img->node()->AddComponent<engine::Button>();
  Render();
  SDL_Color up = At(54, 96);
  // The button has no colours of its own here; its state darkens the image on the same node. The
  // change shows in the very next Draw, without a Tick.
  button->pressed = true;
  Render();
  SDL_Color down = At(54, 96);
  EXPECT_EQ(up.r, fetest::To8(0.8f));
  EXPECT_LT(down.r, up.r - 20);
}

TEST_F(UiRenderTest, HorizontalFillCoversOnlyItsShare) {
  auto* img = AddImage({0, 0}, {800, 200}, kOrange);
  // The amount is set together with this flag, as in the radial test. fillMethod keeps its
  // default, which has to be the horizontal one for this test to hold.
  img->filled = true;
  img->fillAmount = 0.5f;
  Render();
  // The bar spans x 14..94 pixels; half of it is filled from the left.
  ExpectColor(At(30, 96), kOrange);
  EXPECT_NE(At(80, 96).r, 255);
}

TEST_F(UiRenderTest, RadialFillStartsAtTheTopClockwise) {
  auto* img = AddImage({0, 0}, {600, 600}, kOrange);
  img->filled = true;
  img->fillMethod = engine::FillMethod::Radial;
  // A quarter turn from twelve o'clock ends at three o'clock. The image reaches 30 pixels from its
  // centre, so the samples 12 pixels out lie inside it and differ only in their quarter.
  img->fillAmount = 0.25f;
  Render();
  ExpectColor(At(54 + 12, 96 - 12), kOrange);  // upper right quarter
  EXPECT_NE(At(54 - 12, 96 - 12).r, 255);      // upper left: not yet
  EXPECT_NE(At(54 + 12, 96 + 12).r, 255);      // lower right: not yet
}

TEST_F(UiRenderTest, RoundedCornersLeaveTheCornerPixelsClear) {
  auto* img = AddImage({0, 0}, {800, 400}, kOrange);
  img->cornerRadius = 100;  // 10 pixels
  Render();
  ExpectColor(At(54, 96), kOrange);
  // The arc's centre is (24, 86). The middle of this pixel is 9.5 × 1.414 = 13.4 away, beyond the
  // radius of 10, so the background shows.
  ExpectColor(At(14, 76), kBackground, kGlow);  // the rectangle's top-left pixel
  ExpectColor(At(24, 76), kOrange);             // along the top edge past the corner
}

TEST_F(UiRenderTest, SliderShowsBackAndFill) {
  engine::Node* n = fetest::AddWidget(world, canvas, {0, 0}, {800, 200});
  auto* slider = n->AddComponent<engine::Slider>();
  // The range is left at its default. The bar covers x 14 to 94, so the samples at 24 and 70 stand
  // at about 13% and 70% of it, and the fill has to end between them.
  slider->value = 25;
  slider->fillColor = kGreen;
  slider->backColor = {0, 0, 0, 1};
  Render();
  ExpectColor(At(24, 96), kGreen);
  ExpectColor(At(70, 96), {0, 0, 0, 1});
}

TEST_F(UiRenderTest, TextDrawsGlyphsInItsColour) {
  engine::Node* n = fetest::AddWidget(world, canvas, {0, 0}, {1000, 300});
  auto* text = n->AddComponent<engine::Text>();
  text->text = "HELLO";
  text->fontSize = 200;
  text->color = {1, 1, 0, 1};
  Render();
  // Without a usable font no glyph can appear; stopping here names that cause instead of a
  // puzzling pixel count.
  ASSERT_TRUE(frontend::Fonts::Shared().available());
  EXPECT_EQ(renderer->stats().texts, 1);
  int yellow = 0;
  for (int y = 80; y < 112; ++y)
    for (int x = 0; x < kW; ++x) {
      SDL_Color c = At(x, y);
      // Counts only pixels in nearly pure yellow. Blended glyph edges drop out, and the total does
      // not depend on where the font puts each stroke.
      if (c.r > 240 && c.g > 240 && c.b < 40) ++yellow;
    }
  EXPECT_GT(yellow, 30);
}

TEST_F(UiRenderTest, MissingTextureLogsOnceAndDrawsNothing) {
  fetest::LogCapture log;
  // Plain white, so that an untextured rectangle drawn in place of the missing sprite would show
  // up at the centre.
  auto* img = AddImage({0, 0}, {400, 400}, {1, 1, 1, 1});
  img->sprite = "icons/not_there_render_test";
  Render();
  // The second draw shows that the miss is remembered; trying and logging again would give two
  // lines.
  Render();
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_NE(log.lines[0].find("icons/not_there_render_test"), std::string::npos);
  ExpectColor(At(54, 96), kBackground, kGlow);
}

TEST_F(UiRenderTest, SpritesLoadFromTheAssetRootTinted) {
  std::string root = fetest::TempFile("assets");
  std::filesystem::create_directories(root + "/icons");
  SDL_Surface* png = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_FillRect(png, nullptr, SDL_MapRGBA(png->format, 255, 255, 255, 255));
  // Runs before the asset root is changed, so leaving the test here cannot leave a foreign root
  // behind for others.
  ASSERT_EQ(IMG_SavePNG(png, (root + "/icons/white.png").c_str()), 0);
  SDL_FreeSurface(png);
  std::string oldRoot = engine::AssetRoot();
  engine::SetAssetRoot(root);
  auto* img = AddImage({0, 0}, {400, 400}, kGreen);
  // The name has no extension; the file written above is icons/white.png. White multiplied by the
  // image colour gives exactly that colour, which shows the tint.
  img->sprite = "icons/white";
  Render();
  // The asset root is global. It goes back only after Render, because the sprite is looked up
  // while drawing.
  engine::SetAssetRoot(oldRoot);
  ExpectColor(At(54, 96), kGreen);
}

TEST_F(UiRenderTest, MissingFontLogsOnceAndTextIsSkipped) {
  fetest::LogCapture log;
  frontend::Fonts::Shared().SetFontFiles("/nonexistent/render_test_font.ttf", "/nonexistent/render_test_font_bold.ttf");
  engine::Node* n = fetest::AddWidget(world, canvas, {0, 0}, {1000, 300});
  auto* text = n->AddComponent<engine::Text>();
  text->text = "HELLO";
  Render();
  Render();
  // Fonts::Shared() outlives this test, so the missing paths are replaced before the ASSERT below,
  // which could leave early.
  frontend::Fonts::Shared().SetFontFiles("", "");
  EXPECT_EQ(renderer->stats().texts, 0);
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_NE(log.lines[0].find("render_test_font.ttf"), std::string::npos);
}

TEST(RenderWorldToPng, WritesAPictureOfTheRequestedSize) {
  engine::World world;
  fetest::AddCamera(world, kBackground);
  fetest::AddShape(world, ShapeKind::Disc, ShapeStyle::Plain, kOrange, {0, 0, 0}, {4, 4, 1});
  std::string path = fetest::TempFile("tiny.png");
  std::string error;
  ASSERT_TRUE(frontend::RenderWorldToPng(world, 90, 160, path, &error)) << error;
  EXPECT_EQ(world.screen().width, 90);
  EXPECT_EQ(world.screen().height, 160);
  SDL_Surface* img = IMG_Load(path.c_str());
  ASSERT_NE(img, nullptr) << IMG_GetError();
  EXPECT_EQ(img->w, 90);
  EXPECT_EQ(img->h, 160);
  ExpectColor(fetest::PixelAt(img, 0, 0), kBackground);
  ExpectColor(fetest::PixelAt(img, 89, 159), kBackground);
  // 90 pixels for 18 units make 5 pixels a unit, so the disc covers 10 pixels around the centre
  // (45, 80).
  ExpectColor(fetest::PixelAt(img, 45, 80), kOrange);
  SDL_FreeSurface(img);
}

TEST(RenderWorldToPng, OtherShapesShowTheGameLetterboxedInItsBackground) {
  engine::World world;
  fetest::AddCamera(world, kBackground);
  fetest::AddShape(world, ShapeKind::Disc, ShapeStyle::Plain, kOrange, {0, 0, 0}, {4, 4, 1});
  // At the edges of what the game shows: a cropped picture loses them.
  fetest::AddShape(world, ShapeKind::Box, ShapeStyle::Plain, kGreen, {-8.5f, 0, 0}, {1, 20, 1});
  fetest::AddShape(world, ShapeKind::Box, ShapeStyle::Plain, kGreen, {0, 15.5f, 0}, {10, 1, 1});
  // The caller frees the returned surface. The checks inside are EXPECTs because gtest's ASSERT
  // macros return without a value and cannot stand in a lambda that returns one; callers ASSERT on
  // the pointer instead.
  auto picture = [&](int w, int h) {
    std::string path = fetest::TempFile("shape" + std::to_string(w) + "x" + std::to_string(h) + ".png");
    std::string error;
    EXPECT_TRUE(frontend::RenderWorldToPng(world, w, h, path, &error)) << error;
    SDL_Surface* img = IMG_Load(path.c_str());
    EXPECT_NE(img, nullptr) << IMG_GetError();
    return img;
  };
  SDL_Surface* game = picture(90, 160);
  ASSERT_NE(game, nullptr);
  struct Shape {
    int w, h;
  };
  // All three sizes leave room for exactly 90 × 160, so the game area can be compared pixel by
  // pixel with the plain picture. They cover spare height, spare width and an odd remainder of 35
  // rows.
  for (Shape s : {Shape{90, 200}, Shape{130, 160}, Shape{90, 195}}) {
    SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
    SDL_Surface* img = picture(s.w, s.h);
    ASSERT_NE(img, nullptr);
    ASSERT_EQ(img->w, s.w);
    ASSERT_EQ(img->h, s.h);
    frontend::PixelRect area = frontend::FitArea(s.w, s.h);
    ASSERT_EQ(area.w, 90);
    ASSERT_EQ(area.h, 160);
    EXPECT_EQ(world.screen().width, 90);
    EXPECT_EQ(world.screen().height, 160);
    int differ = 0, bars = 0, badBars = 0;
    for (int y = 0; y < s.h; ++y)
      for (int x = 0; x < s.w; ++x) {
        SDL_Color c = fetest::PixelAt(img, x, y);
        bool inside = x >= area.x && x < area.x + area.w && y >= area.y && y < area.y + area.h;
        if (inside) {
          SDL_Color g = fetest::PixelAt(game, x - area.x, y - area.y);
          differ += std::abs(c.r - g.r) + std::abs(c.g - g.g) + std::abs(c.b - g.b) > 3 ? 1 : 0;
        } else {
          ++bars;
          badBars += std::abs(c.r - fetest::To8(kBackground.r)) + std::abs(c.g - fetest::To8(kBackground.g)) +
                             std::abs(c.b - fetest::To8(kBackground.b)) > 3 ? 1 : 0;
        }
      }
    EXPECT_EQ(differ, 0);
    // Guards the next check, which would pass emptily if no pixel fell outside the area.
    EXPECT_GT(bars, 0);
    EXPECT_EQ(badBars, 0);  // the bars are the background colour
    SDL_FreeSurface(img);
  }
  SDL_FreeSurface(game);
}

TEST(RenderWorldToPng, FailsWithAMessage) {
  engine::World world;
  std::string error;
  EXPECT_FALSE(frontend::RenderWorldToPng(world, 90, 160, "/nonexistent-dir/x/out.png", &error));
  EXPECT_NE(error.find("out.png"), std::string::npos);
  EXPECT_FALSE(frontend::RenderWorldToPng(world, 0, 160, fetest::TempFile("zero.png"), &error));
  EXPECT_FALSE(error.empty());
}

}  // namespace

namespace {

// The letterbox bars continue what the game area's edges show: the camera's
// background, a screen's full backdrop over it, a popup's dimming over that.
struct BarCase {
  const char* name;
  std::vector<std::pair<Color, float>> layers;  // full-canvas images (colour, corner radius), bottom first
  bool inset;                                   // the top layer stops short of the canvas edges
  Color expected;
};

class BarColourTest : public ::testing::TestWithParam<BarCase> {};

TEST_P(BarColourTest, BarsMatchTheAreaEdges) {
  const BarCase& c = GetParam();
  // A wide output: the 108 × 192 area in the middle, bars left and right.
  constexpr int kW = 300, kH = 192;
  engine::World world;
  fetest::AddCamera(world, kBackground);
  engine::Node* canvas = fetest::AddCanvas(world);
  for (std::size_t i = 0; i < c.layers.size(); ++i) {
    const bool last = i + 1 == c.layers.size();
    // The inset panel leaves 40 units free at the sides and 60 above and below, which is 4 and 6
    // pixels, so the layer beneath still shows along the edges.
    engine::Vec2 size = c.inset && last ? engine::Vec2{1000, 1800} : engine::Vec2{1080, 1920};
    auto* img = fetest::AddWidget(world, canvas, {0, 0}, size)->AddComponent<engine::Image>();
    img->color = c.layers[i].first;
    img->cornerRadius = c.layers[i].second;
  }
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_XRGB8888);
  ASSERT_NE(surface, nullptr);
  SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
  ASSERT_NE(sdl, nullptr);
  const frontend::PixelRect area = frontend::FitArea(kW, kH);
  {
    // The inner block ends the Renderer's life before SDL_DestroyRenderer takes away what it was
    // built on.
    frontend::Renderer renderer(sdl);
    frontend::DrawLetterboxed(renderer, world, area);
    SDL_RenderFlush(sdl);
  }
  // Samples both bars near the top, in the middle and near the bottom, so a bar that is right in
  // only some rows fails.
  for (int y : {2, kH / 2, kH - 3}) {
    ExpectColor(fetest::PixelAt(surface, 2, y), c.expected, 3);
    ExpectColor(fetest::PixelAt(surface, kW - 3, y), c.expected, 3);
  }
  // This holds for the rounded panel too: 120 units are 12 pixels, and the corner pixel's middle
  // is 10.5 × 1.414 = 14.8 from the arc's centre, so the backdrop shows there.
  if (!c.inset) {
    // The bar meets the area's own corner pixel without a seam.
    SDL_Color corner = fetest::PixelAt(surface, area.x + 1, 1), bar = fetest::PixelAt(surface, area.x - 2, 1);
    EXPECT_NEAR(corner.r, bar.r, 3);
    EXPECT_NEAR(corner.g, bar.g, 3);
    EXPECT_NEAR(corner.b, bar.b, 3);
  }
  SDL_DestroyRenderer(sdl);
  SDL_FreeSurface(surface);
}

constexpr Color kBackdrop{0.16f, 0.18f, 0.36f, 1};
// Black at alpha 0.55 leaves 0.45 of what lies beneath, hence the factor in the expected colours:
// the background's blue of 0.5 becomes 0.225.
constexpr Color kDim{0, 0, 0, 0.55f};

INSTANTIATE_TEST_SUITE_P(
    Layers, BarColourTest,
    ::testing::Values(BarCase{"cameraOnly", {}, false, kBackground},
                      BarCase{"screenBackdrop", {{kBackdrop, 0}}, false, kBackdrop},
                      BarCase{"dimmedByAPopup", {{kBackdrop, 0}, {kDim, 0}}, false,
                              {kBackdrop.r * 0.45f, kBackdrop.g * 0.45f, kBackdrop.b * 0.45f, 1}},
                      BarCase{"dimOverTheLevel", {{kDim, 0}}, false,
                              {kBackground.r * 0.45f, kBackground.g * 0.45f, kBackground.b * 0.45f, 1}},
                      BarCase{"roundedPanelIsNotAnEdge", {{kBackdrop, 0}, {kOrange, 120}}, false, kBackdrop},
                      BarCase{"insetPanelIsNotAnEdge", {{kBackdrop, 0}, {kOrange, 0}}, true, kBackdrop}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
