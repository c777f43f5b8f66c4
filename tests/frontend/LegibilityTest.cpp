// Contrast of what the game draws, from the colours the game and the renderer
// use: every label and number of the real screens and popups against what lies
// behind it (its images over each level background at its glow's brightest),
// every ball colour against every level background, and the outline the
// renderer really draws on a caption that needs one.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "TestScene.h"
#include "engine/TextAssets.h"
#include "frontend/Contrast.h"
#include "frontend/MarkArt.h"
#include "frontend/Renderer.h"
#include "frontend/ShapeArt.h"
#include "frontend/TtfTextMetrics.h"
#include "frontend/UiPass.h"
#include "game/flow/GameManager.h"
#include "game/play/BallColours.h"
#include "game/play/GamePlayScreen.h"
#include "game/scene/MainScene.h"
#include "game/scene/Simulator.h"
#include "game/scene/UiKit.h"

namespace {

using engine::Color;
using frontend::ContrastRatio;
using frontend::kMinContrast;

Color FromRgba(frontend::art::Rgba c) { return {c.r, c.g, c.b, c.a}; }
Color Lit(Color bg) {
  const float k = frontend::art::kBackgroundGlow;
  return {bg.r + (1 - bg.r) * k, bg.g + (1 - bg.g) * k, bg.b + (1 - bg.b) * k, 1};
}
std::string Show(Color c) {
  std::ostringstream o;
  o << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
  return o.str();
}

// The contrast a reader gets from text as the renderer draws it: the text's
// own against its backdrop, or, where the renderer outlines it, against the outline.
float ReadableContrast(Color text, Color backdrop) {
  const Color seen = frontend::Over(text, backdrop);
  if (!frontend::NeedsOutline(text, backdrop)) return ContrastRatio(seen, backdrop);
  return ContrastRatio(seen, frontend::LegibleOutline(text, backdrop));
}

void CollectTexts(engine::Node* n, std::vector<engine::Text*>& out) {
  if (!n->activeSelf()) return;
  if (auto* t = n->GetComponent<engine::Text>(); t && t->enabled() && !t->text.empty()) out.push_back(t);
  for (engine::Node* child : n->children()) CollectTexts(child, out);
}

std::string PathOf(const engine::Node* n) {
  std::string path;
  for (; n; n = n->parent()) path = "/" + n->name() + path;
  return path;
}

class Legibility : public ::testing::Test {
 protected:
  void SetUp() override { engine::SetTextMetrics(std::make_shared<frontend::TtfTextMetrics>()); }
  void TearDown() override {
    session_.reset();
    engine::SetTextMetrics(nullptr);
  }

  // Every label now shown, under every level background; failures name the label.
  void CheckShownTexts(const std::string& where) {
    std::vector<engine::Text*> texts;
    for (engine::Node* root : session_->world().roots()) CollectTexts(root, texts);
    auto* gm = game::GameManager::Inst();
    engine::Camera* cam = gm->mainCam.get();
    ASSERT_NE(cam, nullptr);
    const Color keep = cam->backgroundColor;
    for (engine::Text* t : texts) {
      // Muted on purpose (the version line, "Tap to play"): not labels or numbers.
      if (t->color.a < 0.9f) continue;
      ++checked_;
      for (const Color& bg : gm->bgColor) {
        cam->backgroundColor = bg;
        const Color backdrop = frontend::TextBackdrop(t->node(), frontend::SceneBehindUi(cam));
        if (frontend::NeedsOutline(t->color, backdrop)) ++outlined_;
        const float ratio = ReadableContrast(t->color, backdrop);
        EXPECT_GE(ratio, kMinContrast) << where << ": \"" << t->text << "\" at " << PathOf(t->node()) << ", colour "
                                       << Show(t->color) << " on " << Show(backdrop) << ", background " << Show(bg);
      }
    }
    cam->backgroundColor = keep;
  }

  std::unique_ptr<game::LevelSession> session_;
  int checked_ = 0, outlined_ = 0;
};

// The HUD, a tip card, every popup and the home screen.
TEST_F(Legibility, EveryLabelAndNumberStandsOutFromWhatLiesBehindIt) {
  game::SimRequest req;
  req.level = 4;  // grey balls: its tip card shows
  req.assetRoot = DROVIX_TEST_ASSETS;
  req.firstTips = true;
  session_ = std::make_unique<game::LevelSession>(req);
  ASSERT_TRUE(session_->RunUntilPlayable(10));
  engine::World& world = session_->world();
  world.RunFor(0.5f);
  CheckShownTexts("gameplay screen");

  auto* gm = game::GameManager::Inst();
  for (int i = 1; i < game::kPopupCount; ++i) {
    const auto popup = static_cast<game::Popups>(i);
    game::GamePlayScreen::IsLevelComplete = popup != game::Popups::LevelFailed;
    gm->Show_Popup(popup, true);
    world.RunFor(2.5f);
    CheckShownTexts(std::string(game::PopupName(popup)));
  }
  if (engine::Node* parent = gm->popUpParent.get())
    for (engine::Node* open : parent->children()) gm->HidePopUp(open);
  gm->Show_Screen(game::Screens::HomeScreen);
  world.RunFor(0.5f);
  CheckShownTexts("home screen");

  EXPECT_GT(checked_, 60) << "the walk saw the screens' labels";
  EXPECT_GT(outlined_, 0) << "white captions on the yellow, orange and green buttons need their outline";
}

// The button fills of the palette under the white caption MakeButton gives them.
TEST(ButtonCaptions, WhiteOnEveryButtonFillIsReadable) {
  namespace pal = game::ui::palette;
  struct Fill {
    const char* name;
    Color color;
  };
  for (const Fill& f : {Fill{"accent", pal::kAccent}, Fill{"green", pal::kGreen}, Fill{"blue", pal::kBlue},
                        Fill{"red", pal::kRed}, Fill{"gold", pal::kGold}}) {
    SCOPED_TRACE(f.name);
    EXPECT_GE(ReadableContrast(pal::kWhite, f.color), kMinContrast);
  }
}

TEST(BallContrast, EveryBallStandsOutFromEveryBackgroundByItsColourOrItsRim) {
  std::vector<game::BallColour> balls(game::kBallColours.begin(), game::kBallColours.end());
  balls.push_back({"grey", game::kGreyBall, engine::ShapeMark::None});
  const Color rim = FromRgba(frontend::art::kGemRim);
  for (const Color& flat : game::scene::BackgroundColors())
    for (const Color& bg : {flat, Lit(flat)})
      for (const game::BallColour& b : balls) {
        const float own = ContrastRatio(b.color, bg), byRim = ContrastRatio(rim, bg);
        EXPECT_TRUE(own >= kMinContrast || byRim >= kMinContrast)
            << b.name << " on " << Show(bg) << ": " << own << " by colour, " << byRim << " by rim";
      }
}

TEST(BallContrast, EverySymbolStandsOutFromItsBall) {
  const Color ink = FromRgba(frontend::art::kMarkInk);
  for (const game::BallColour& b : game::kBallColours) EXPECT_GE(ContrastRatio(ink, b.color), kMinContrast) << b.name;
}

// The renderer draws the outline it promises: dark pixels of the darkened fill
// round a white caption on a yellow button, none on a blue one (white reads there).
TEST(ButtonCaptions, TheRendererOutlinesOnlyCaptionsThatNeedIt) {
  namespace pal = game::ui::palette;
  engine::SetTextMetrics(std::make_shared<frontend::TtfTextMetrics>());
  struct Case {
    const char* name;
    Color fill;
    bool outlined;
  };
  for (const Case& c : {Case{"gold", pal::kGold, true}, Case{"blue", pal::kBlue, false}}) {
    SCOPED_TRACE(c.name);
    engine::World world;
    world.screen() = {540, 960};
    fetest::AddCamera(world, {0.2f, 0.42f, 0.70f, 1});
    engine::Node* canvas = fetest::AddCanvas(world);
    game::ui::MakeButton(canvas, "Btn", "SHOP", c.fill, {0.5f, 0.5f}, {0, 0}, {400, 160}, nullptr, 80);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, SDL_PIXELFORMAT_XRGB8888);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(s);
    ASSERT_NE(sdl, nullptr);
    int dark = 0;
    {
      frontend::Renderer renderer(sdl);
      renderer.Draw(world);
      SDL_RenderFlush(sdl);
      EXPECT_EQ(renderer.stats().outlines, c.outlined ? 1 : 0);
    }
    // The button spans 200 × 80 pixels round the centre (270, 480).
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    ASSERT_NE(rgba, nullptr);
    for (int y = 445; y < 515; ++y)
      for (int x = 180; x < 360; ++x) {
        const Uint8* p = static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch + x * 4;
        Color px{p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1};
        if (frontend::RelativeLuminance(px) < frontend::RelativeLuminance(c.fill) &&
            ContrastRatio(px, {1, 1, 1, 1}) >= kMinContrast && ContrastRatio(px, c.fill) >= 1.5f)
          ++dark;
      }
    SDL_FreeSurface(rgba);
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(s);
    if (c.outlined)
      EXPECT_GT(dark, 150) << "outline pixels round the caption";
    else
      EXPECT_EQ(dark, 0);
  }
  engine::SetTextMetrics(nullptr);
}

}  // namespace
