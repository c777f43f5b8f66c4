// The hint hand as a player sees it: the shipped levels opened in the real
// game, drawn by the real renderer, and the pixels where the hand stands
// compared with the same frame without it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "TestScene.h"
#include "engine/Camera.h"
#include "engine/TextAssets.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "frontend/Renderer.h"
#include "game/flow/GameManager.h"
#include "game/flow/GeneralDataManager.h"
#include "game/play/GamePlayScreen.h"
#include "game/play/TutorialController.h"
#include "game/scene/Simulator.h"

namespace {

constexpr int kW = 540, kH = 960;

// Opens a level without a window, draws it to a surface and measures how much of the picture the
// hint hand changes. The world belongs to the session, and the tests step its time themselves.
class HintHandRender : public ::testing::Test {
 protected:
  void SetUp() override {
    // Opening a level works with another asset root, so the current one is kept for TearDown to
    // restore.
    oldRoot_ = engine::AssetRoot();
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_XRGB8888);
    ASSERT_NE(surface_, nullptr);
    sdl_ = SDL_CreateSoftwareRenderer(surface_);
    ASSERT_NE(sdl_, nullptr);
    renderer_ = std::make_unique<frontend::Renderer>(sdl_);
  }
  // The renderer goes before the SDL renderer it draws with, and that one before its surface. The
  // checks cover a SetUp that stopped early.
  void TearDown() override {
    session_.reset();
    renderer_.reset();
    if (sdl_) SDL_DestroyRenderer(sdl_);
    if (surface_) SDL_FreeSurface(surface_);
    engine::SetAssetRoot(oldRoot_);
  }

  // Starts a new session and gives its world the size of the surface, so that camera positions
  // match pixels. The returned world lives only until the next Open or TearDown.
  engine::World& Open(int level) {
    game::SimRequest req;
    req.level = level;
    req.assetRoot = DROVIX_TEST_ASSETS;
    session_ = std::make_unique<game::LevelSession>(req);
    engine::World& w = session_->world();
    w.screen() = {kW, kH};
    return w;
  }

  // The pixel rectangle (top-left origin) of the glove's box.
  SDL_Rect HandBox(engine::World& w, game::TutorialController& hand) {
    // The picture of the glove may sit on a child node; without children the hand's own node
    // carries it.
    engine::Node* glove = hand.node()->children().empty() ? hand.node() : hand.node()->children().front();
    const engine::Camera* cam = game::GameManager::Inst()->mainCam.get();
    float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
    // Project all four corners of the unit square, because a turned glove can have any of them
    // outermost.
    for (float sx : {-0.5f, 0.5f})
      for (float sy : {-0.5f, 0.5f}) {
        engine::Vec3 p = cam->WorldToScreenPoint(glove->TransformPoint({sx, sy, 0}));
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        // Screen y counts up from the bottom, rows count down from the top: a y of 200 on the
        // 960-high screen is row 760.
        y0 = std::min(y0, static_cast<float>(w.screen().height) - p.y);
        y1 = std::max(y1, static_cast<float>(w.screen().height) - p.y);
      }
    return {static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0), static_cast<int>(y1 - y0)};
  }

  // Draws the world and returns the pixels inside the box, row by row, with the parts outside the
  // surface cut off. The same box gives the same order each time, so two results can be compared
  // index by index. The result is empty if the conversion fails or the box lies off the surface.
  std::vector<SDL_Color> Draw(engine::World& w, SDL_Rect r) {
    renderer_->Draw(w);
    SDL_RenderFlush(sdl_);
    std::vector<SDL_Color> px;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface_, SDL_PIXELFORMAT_RGBA32, 0);
    if (!rgba) return px;
    for (int y = std::max(0, r.y); y < std::min(kH, r.y + r.h); ++y)
      for (int x = std::max(0, r.x); x < std::min(kW, r.x + r.w); ++x) {
        // Rows are pitch bytes apart, which may be more than four times the width, so step by
        // pitch and not by kW.
        const Uint8* q = static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch + x * 4;
        px.push_back({q[0], q[1], q[2], q[3]});
      }
    SDL_FreeSurface(rgba);
    return px;
  }

  // Share of the glove's box that the hand changes (0..1).
  float HandCoverage(engine::World& w) {
    auto* hand = w.FindObjectOfType<game::TutorialController>();
    if (!hand) {
      ADD_FAILURE() << "no hint hand in the scene";
      return 0;
    }
    SDL_Rect box = HandBox(w, *hand);
    EXPECT_GT(box.w, 20);
    EXPECT_GT(box.h, 20);
    // No time passes between the two drawings, so animation cannot add to the difference; hiding
    // the hand is the only change.
    std::vector<SDL_Color> with = Draw(w, box);
    hand->node()->SetActive(false);
    std::vector<SDL_Color> without = Draw(w, box);
    hand->node()->SetActive(true);
    int changed = 0;
    // The three channel differences are added up and must exceed 60: a shift of 20 in each channel
    // does not count, 21 in each does.
    for (std::size_t i = 0; i < with.size(); ++i)
      if (std::abs(with[i].r - without[i].r) + std::abs(with[i].g - without[i].g) + std::abs(with[i].b - without[i].b) > 60) ++changed;
    // An empty picture counts as no coverage, which fails the tests' limit of a quarter instead of
    // dividing by zero.
    return with.empty() ? 0 : static_cast<float>(changed) / static_cast<float>(with.size());
  }

  std::unique_ptr<game::LevelSession> session_;
  std::string oldRoot_;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* sdl_ = nullptr;
  std::unique_ptr<frontend::Renderer> renderer_;
};

TEST_F(HintHandRender, TheFreeHandOfLevelOneIsDrawnOverItsPin) {
  engine::World& w = Open(1);
  ASSERT_TRUE(session_->RunUntilPlayable(10));
  w.RunFor(0.5f);
  EXPECT_GT(HandCoverage(w), 0.25f);
}

TEST_F(HintHandRender, APaidHintOnLevelThreeTakesTwoHundredCoinsAndShowsTheHand) {
  engine::World& w = Open(3);
  // The starting coins are set by hand, so the balance after the purchase is known: 300 - 200 =
  // 100.
  game::GeneralDataManager::SetMyCoin(300);
  ASSERT_TRUE(session_->RunUntilPlayable(10));
  w.RunFor(0.5f);
  ASSERT_EQ(w.FindObjectOfType<game::TutorialController>(), nullptr);  // nothing free past level 2
  auto* screen = game::GamePlayScreen::Inst();
  ASSERT_NE(screen, nullptr);
  ASSERT_TRUE(screen->hintBtn && screen->hintBtn->activeInHierarchy());
  // The player's press on the button, through the pointer path.
  engine::Vec2 at = engine::CanvasToScreen(screen->hintBtn->GetComponent<engine::RectTransform>()->CanvasRect().Center());
  // Press and release at the same point make one click; both wait in the input until the world
  // runs.
  w.input().Push(engine::PointerAction::Down, at);
  w.input().Push(engine::PointerAction::Up, at);
  w.RunFor(0.5f);
  // Exactly 100 also shows that the one click was charged only once.
  EXPECT_EQ(game::GeneralDataManager::MyCoin(), 100);
  EXPECT_GT(HandCoverage(w), 0.25f);
}

}  // namespace
