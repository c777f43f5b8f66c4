// Colour symbols as a player sees them: a shipped level opened in the real game
// and drawn offscreen shows each coloured ball's symbol with the switch on and
// none with it off; and each symbol is a shape of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "TestScene.h"
#include "engine/Camera.h"
#include "frontend/MarkArt.h"
#include "frontend/Renderer.h"
#include "frontend/ShapeArt.h"
#include "game/flow/GameManager.h"
#include "game/flow/PrefManager.h"
#include "game/level/GridManager.h"
#include "game/play/BallColours.h"
#include "game/play/GemController.h"
#include "game/scene/Simulator.h"

namespace {

using frontend::art::kMarkInk;

bool NearInk(SDL_Color p) {
  auto d = [](Uint8 v, float want) { return std::abs(static_cast<int>(v) - static_cast<int>(want * 255.0f + 0.5f)); };
  return d(p.r, kMarkInk.r) + d(p.g, kMarkInk.g) + d(p.b, kMarkInk.b) < 60;
}

struct BallSeen {
  engine::ShapeMark mark;
  int inkPixels;
};

// Opens level 6 (three colours, no grey) with the switch as given, draws it at
// 540 × 960 and counts the symbol's ink inside each coloured ball.
std::vector<BallSeen> DrawLevelBalls(bool marksOn) {
  game::SimRequest req;
  req.level = 6;
  req.assetRoot = DROVIX_TEST_ASSETS;
  game::LevelSession session(req);
  game::PrefManager::SetIsColorMarksOn(marksOn);  // the session's own store
  EXPECT_TRUE(session.RunUntilPlayable(10));
  engine::World& world = session.world();
  world.RunFor(0.3f);
  world.screen() = {540, 960};

  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, SDL_PIXELFORMAT_XRGB8888);
  SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(s);
  std::vector<BallSeen> out;
  if (!sdl) {
    ADD_FAILURE() << SDL_GetError();
    return out;
  }
  {
    frontend::Renderer renderer(sdl);
    renderer.Draw(world);
    SDL_RenderFlush(sdl);
  }
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  auto at = [&](int x, int y) {
    const Uint8* p = static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch + x * 4;
    return SDL_Color{p[0], p[1], p[2], p[3]};
  };
  const engine::Camera* cam = game::GameManager::Inst()->mainCam.get();
  for (const auto& handle : game::GridManager::Inst()->allBalls) {
    game::GemController* gem = handle.get();
    if (!gem || !gem->IsEnable) continue;
    engine::Node* n = gem->node();
    engine::Vec3 c = cam->WorldToScreenPoint(n->position());
    engine::Vec3 edge = cam->WorldToScreenPoint(n->TransformPoint({0.5f, 0, 0}));
    float r = std::hypot(edge.x - c.x, edge.y - c.y);
    int ink = 0;
    // The middle of the ball, where the symbol sits (the rim and shading stay out).
    for (int y = static_cast<int>(960 - c.y - r * 0.5f); y <= static_cast<int>(960 - c.y + r * 0.5f); ++y)
      for (int x = static_cast<int>(c.x - r * 0.5f); x <= static_cast<int>(c.x + r * 0.5f); ++x)
        if (x >= 0 && y >= 0 && x < 540 && y < 960 && NearInk(at(x, y))) ++ink;
    out.push_back({gem->meshRenderer->mark, ink});
  }
  SDL_FreeSurface(rgba);
  SDL_DestroyRenderer(sdl);
  SDL_FreeSurface(s);
  return out;
}

TEST(ColorMarks, DrawnOnColouredBallsWhenOnAndAbsentWhenOff) {
  for (bool on : {false, true}) {
    SCOPED_TRACE(on ? "on" : "off");
    std::vector<BallSeen> balls = DrawLevelBalls(on);
    ASSERT_GE(balls.size(), 3u);
    for (const BallSeen& b : balls) {
      if (on) {
        EXPECT_NE(b.mark, engine::ShapeMark::None);
        EXPECT_GT(b.inkPixels, 6) << "symbol " << engine::ShapeMarkName(b.mark);
      } else {
        EXPECT_EQ(b.mark, engine::ShapeMark::None);
        EXPECT_EQ(b.inkPixels, 0);
      }
    }
  }
}

// The ink of a baked ball: which pixels of a 40-pixel ball the symbol covers.
std::vector<bool> InkMask(engine::ShapeMark mark) {
  frontend::art::Canvas cv =
      frontend::art::PaintShape(frontend::art::ArtKind::Gem, {0.95f, 0.30f, 0.35f, 1}, 40, 40, 0, static_cast<int>(mark));
  std::vector<bool> mask;
  for (int y = 0; y < cv.height(); ++y)
    for (int x = 0; x < cv.width(); ++x) {
      frontend::art::Rgba p = cv.At(x, y);
      mask.push_back(std::abs(p.r - kMarkInk.r) + std::abs(p.g - kMarkInk.g) + std::abs(p.b - kMarkInk.b) < 0.15f);
    }
  return mask;
}

TEST(ColorMarks, EverySymbolIsAShapeOfItsOwn) {
  using engine::ShapeMark;
  const std::vector<bool> none = InkMask(ShapeMark::None);
  EXPECT_EQ(std::count(none.begin(), none.end(), true), 0);
  const std::vector<ShapeMark> all{ShapeMark::Circle, ShapeMark::Triangle, ShapeMark::Square,
                                   ShapeMark::Star,   ShapeMark::Cross,    ShapeMark::Diamond};
  for (std::size_t i = 0; i < all.size(); ++i) {
    std::vector<bool> a = InkMask(all[i]);
    EXPECT_GT(std::count(a.begin(), a.end(), true), 60) << engine::ShapeMarkName(all[i]);
    for (std::size_t j = i + 1; j < all.size(); ++j) {
      std::vector<bool> b = InkMask(all[j]);
      int differ = 0, either = 0;
      for (std::size_t k = 0; k < a.size(); ++k) {
        differ += a[k] != b[k];
        either += a[k] || b[k];
      }
      // A fifth of the ink they cover between them is one's and not the other's.
      EXPECT_GT(differ * 5, either) << engine::ShapeMarkName(all[i]) << " vs " << engine::ShapeMarkName(all[j]);
    }
  }
}

TEST(ColorMarks, EveryBallColourHasItsOwnSymbol) {
  for (std::size_t i = 0; i < game::kBallColours.size(); ++i) {
    const auto& a = game::kBallColours[i];
    EXPECT_EQ(game::MarkOf(a.color), a.mark) << a.name;
    EXPECT_NE(a.mark, engine::ShapeMark::None) << a.name;
    for (std::size_t j = i + 1; j < game::kBallColours.size(); ++j) EXPECT_NE(a.mark, game::kBallColours[j].mark);
  }
  EXPECT_EQ(game::MarkOf({0.5f, 0.5f, 0.5f, 1}), engine::ShapeMark::None) << "a colour of no entry";
}

}  // namespace
