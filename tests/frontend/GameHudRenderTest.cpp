// The gameplay screen's HUD as a player sees it: shipped levels opened in the
// real game and drawn letterboxed at phone sizes. The HUD's pixels (the
// picture with it against the picture without it) stay out of the level's
// frame and off the screen's edges, and every button caption keeps clear of
// its button's edges.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "TestScene.h"
#include "engine/Camera.h"
#include "engine/TextAssets.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "frontend/LetterboxFrame.h"
#include "frontend/Renderer.h"
#include "frontend/TtfTextMetrics.h"
#include "game/flow/GameManager.h"
#include "game/level/GridManager.h"
#include "game/play/GamePlayScreen.h"
#include "game/scene/Simulator.h"

namespace {

using frontend::PixelRect;

struct Picture {
  int w = 0, h = 0;
  std::vector<SDL_Color> px;
  SDL_Color At(int x, int y) const { return px[static_cast<std::size_t>(y * w + x)]; }
};

bool Differs(SDL_Color a, SDL_Color b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 24; }

class GameHud : public ::testing::Test {
 protected:
  // Labels are laid out with the real font, as `drovix render` and the window do.
  void SetUp() override { engine::SetTextMetrics(std::make_shared<frontend::TtfTextMetrics>()); }
  void TearDown() override {
    session_.reset();
    engine::SetTextMetrics(nullptr);
  }

  engine::World& Open(int level, int mode) {
    game::SimRequest req;
    req.level = level;
    req.mode = mode;
    req.assetRoot = DROVIX_TEST_ASSETS;
    session_ = std::make_unique<game::LevelSession>(req);
    EXPECT_TRUE(session_->RunUntilPlayable(10));
    session_->world().RunFor(0.3f);
    return session_->world();
  }

  // The whole output of a window w × h, as it shows the world.
  static Picture Draw(engine::World& world, int w, int h) {
    Picture p{w, h, {}};
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_XRGB8888);
    SDL_Renderer* sdl = s ? SDL_CreateSoftwareRenderer(s) : nullptr;
    if (!sdl) {
      ADD_FAILURE() << SDL_GetError();
      if (s) SDL_FreeSurface(s);
      return p;
    }
    {
      frontend::Renderer renderer(sdl);
      frontend::DrawLetterboxed(renderer, world, frontend::FitArea(w, h));
      SDL_RenderFlush(sdl);
    }
    SDL_DestroyRenderer(sdl);
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    p.px.resize(static_cast<std::size_t>(w * h));
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const Uint8* q = static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch + x * 4;
        p.px[static_cast<std::size_t>(y * w + x)] = {q[0], q[1], q[2], q[3]};
      }
    SDL_FreeSurface(rgba);
    return p;
  }

  // Output pixels of a canvas rectangle (top-left origin).
  static SDL_FRect ToPixels(const engine::Rect& r, const PixelRect& area) {
    float k = static_cast<float>(area.w) / engine::kCanvasWidth;
    return {static_cast<float>(area.x) + r.x * k, static_cast<float>(area.y) + static_cast<float>(area.h) - (r.y + r.h) * k, r.w * k,
            r.h * k};
  }

  // The frame's box in output pixels: every border piece of the level.
  static SDL_FRect FrameBox(engine::World& world, const PixelRect& area) {
    const engine::Camera* cam = game::GameManager::Inst()->mainCam.get();
    float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
    for (engine::Node* piece : game::GridManager::Inst()->borderParent->children())
      for (float sx : {-0.5f, 0.5f})
        for (float sy : {-0.5f, 0.5f}) {
          engine::Vec3 p = cam->WorldToScreenPoint(piece->TransformPoint({sx, sy, 0}));
          float x = static_cast<float>(area.x) + p.x, y = static_cast<float>(area.y + world.screen().height) - p.y;
          x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
        }
    return {x0, y0, x1 - x0, y1 - y0};
  }

  std::unique_ptr<game::LevelSession> session_;
};

struct HudCase {
  const char* name;
  int level, mode, w, h;
};

class HudBand : public GameHud, public ::testing::WithParamInterface<HudCase> {};

TEST_P(HudBand, KeepsOffTheFrameAndTheScreenEdges) {
  const HudCase& c = GetParam();
  engine::World& world = Open(c.level, c.mode);
  PixelRect area = frontend::FitArea(c.w, c.h);
  Picture with = Draw(world, c.w, c.h);
  SDL_FRect frame = FrameBox(world, area);
  ASSERT_GT(frame.w, area.w * 0.5f);  // the frame was found (a tower frame is 11 of 15 units wide)
  engine::Node* hud = game::GamePlayScreen::Inst()->node();
  hud->SetActive(false);
  Picture without = Draw(world, c.w, c.h);
  hud->SetActive(true);

  const float margin = 10.0f * static_cast<float>(area.w) / 540.0f;  // 10 pixels of a 540-wide phone
  int hudPixels = 0, onFrame = 0, atEdge = 0;
  for (int y = 0; y < c.h; ++y)
    for (int x = 0; x < c.w; ++x) {
      if (!Differs(with.At(x, y), without.At(x, y))) continue;
      ++hudPixels;
      float fx = static_cast<float>(x), fy = static_cast<float>(y);
      if (fx >= frame.x && fx <= frame.x + frame.w && fy >= frame.y && fy <= frame.y + frame.h) ++onFrame;
      if (fx < static_cast<float>(area.x) + margin || fx > static_cast<float>(area.x + area.w) - margin ||
          fy < static_cast<float>(area.y) + margin || fy > static_cast<float>(area.y + area.h) - margin)
        ++atEdge;
    }
  EXPECT_GT(hudPixels, area.w * area.h / 50);  // the HUD is drawn at all
  EXPECT_EQ(onFrame, 0) << "HUD pixels over the level's frame";
  EXPECT_EQ(atEdge, 0) << "HUD pixels within " << margin << " px of the screen's edge";
}

INSTANTIATE_TEST_SUITE_P(Levels, HudBand,
                         ::testing::Values(HudCase{"Level3Phone", 3, 0, 540, 960}, HudCase{"Level3Tall", 3, 0, 1080, 2400},
                                           HudCase{"ChallengePhone", 5, 1, 540, 960}, HudCase{"ChallengeTall", 5, 1, 1080, 2400}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameHud, TheProgressTextStandsOnScreenUnderTheFrame) {
  engine::World& world = Open(1, 0);
  ASSERT_TRUE(session_->TapPin(1));
  auto* text = game::GamePlayScreen::Inst()->levelProgressText.get();
  ASSERT_NE(text, nullptr);
  for (int i = 0; i < 200 && text->text.empty(); ++i) world.RunFor(0.02f);
  ASSERT_FALSE(text->text.empty()) << "no ball counted";
  constexpr int kW = 540, kH = 960;
  PixelRect area = frontend::FitArea(kW, kH);
  Picture with = Draw(world, kW, kH);
  SDL_FRect frame = FrameBox(world, area);
  text->node()->SetActive(false);
  Picture without = Draw(world, kW, kH);
  text->node()->SetActive(true);
  int drawn = 0, misplaced = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      if (Differs(with.At(x, y), without.At(x, y))) {
        ++drawn;
        if (static_cast<float>(y) < frame.y + frame.h || y > kH - 10) ++misplaced;
      }
  EXPECT_GT(drawn, 150);
  EXPECT_EQ(misplaced, 0) << "progress text over the frame or at the screen's bottom edge";
}

TEST_F(GameHud, ButtonCaptionsKeepClearOfTheButtonEdges) {
  engine::World& world = Open(3, 0);
  constexpr int kW = 540, kH = 960;
  PixelRect area = frontend::FitArea(kW, kH);
  Picture with = Draw(world, kW, kH);
  int checked = 0;
  for (auto* button : world.FindObjectsOfType<engine::Button>()) {
    engine::Node* n = button->node();
    if (!n->activeInHierarchy()) continue;
    engine::Node* caption = nullptr;
    for (engine::Node* child : n->children())
      if (child->name() == "Caption") caption = child;
    if (!caption) continue;
    SCOPED_TRACE(n->name());
    SDL_FRect r = ToPixels(n->GetComponent<engine::RectTransform>()->CanvasRect(), area);
    caption->SetActive(false);
    Picture without = Draw(world, kW, kH);
    caption->SetActive(true);
    // Where the caption's glyphs are, inside the button.
    float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
    for (int y = std::max(0, static_cast<int>(r.y)); y < std::min(kH, static_cast<int>(r.y + r.h) + 1); ++y)
      for (int x = std::max(0, static_cast<int>(r.x)); x < std::min(kW, static_cast<int>(r.x + r.w) + 1); ++x)
        if (Differs(with.At(x, y), without.At(x, y))) {
          x0 = std::min(x0, static_cast<float>(x)), x1 = std::max(x1, static_cast<float>(x));
          y0 = std::min(y0, static_cast<float>(y)), y1 = std::max(y1, static_cast<float>(y));
        }
    ASSERT_LT(x0, x1) << "no caption drawn";
    // At least a sixth of the button's height clear at the sides, a tenth above and below.
    EXPECT_GE(x0 - r.x, r.h / 6) << "left";
    EXPECT_GE(r.x + r.w - x1, r.h / 6) << "right";
    EXPECT_GE(y0 - r.y, r.h / 10) << "top";
    EXPECT_GE(r.y + r.h - y1, r.h / 10) << "bottom";
    ++checked;
  }
  EXPECT_GE(checked, 4);  // home, retry, add coins, hint
}

}  // namespace
