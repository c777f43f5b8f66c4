// Software-rendered frames of a busy level at 540 × 960: the cost of the
// renderer itself, without a window or GPU. Target: median <= 6 ms warm.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/Camera.h"
#include "engine/Visual.h"
#include "engine/World.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "frontend/Renderer.h"
#include "frontend/TtfTextMetrics.h"

namespace {

using engine::Color;
using engine::ShapeKind;
using engine::ShapeStyle;
using engine::Vec3;

// Builds one node with its renderer. The turn is about the z axis, in degrees; the component is
// returned so that callers can reach its node.
engine::ShapeRenderer* Shape(engine::World& w, ShapeKind kind, ShapeStyle style, Color c, Vec3 pos, Vec3 scale, float degrees = 0) {
  engine::Node* n = w.CreateNode("shape");
  n->SetPosition(pos);
  n->SetLocalScale(scale);
  if (degrees != 0) n->SetEulerAngles({0, 0, degrees});
  auto* s = n->AddComponent<engine::ShapeRenderer>();
  s->kind = kind;
  s->style = style;
  s->color = c;
  return s;
}

engine::Node* Widget(engine::World& w, engine::Node* parent, engine::Vec2 aMin, engine::Vec2 aMax, engine::Vec2 pos, engine::Vec2 size) {
  engine::Node* n = w.CreateNode("ui", parent);
  n->AddComponent<engine::RectTransform>()->Set(aMin, aMax, pos, size);
  return n;
}

// Passes {0.5, 0.5} for both aMin and aMax, so callers choose just the position and box.
engine::Text* Label(engine::World& w, engine::Node* parent, const char* text, int size, engine::Vec2 pos, engine::Vec2 box) {
  auto* t = Widget(w, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, box)->AddComponent<engine::Text>();
  t->text = text;
  t->fontSize = size;
  t->bold = true;
  return t;
}

// 80 balls, 40 wall pieces (some turned), 8 pins with handles, a basket, and a HUD.
struct BusyScene {
  engine::World world;
  // Plain pointers to nodes created in world, kept for Move; this struct never deletes them.
  std::vector<engine::Node*> balls;

  BusyScene() {
    // Matches the 540 x 960 surface in SoftwareTarget; change the two together.
    world.screen() = {540, 960};
    engine::Node* camNode = world.CreateNode("Main Camera");
    camNode->SetPosition({0, 0, -10});
    auto* cam = camNode->AddComponent<engine::Camera>();
    cam->backgroundColor = {0.16f, 0.22f, 0.38f, 1};
    Color wall{0.93f, 0.82f, 0.66f, 1};
    int walls = 0;
    for (float x : {-8.6f, 8.6f}) {
      Shape(world, ShapeKind::Box, ShapeStyle::Wall, wall, {x, 0, 0}, {0.6f, 26, 1});
      ++walls;
    }
    // The two side walls are already counted, so i runs from 0 to 37. Ten rows step down from y =
    // 11, and each ten pieces start a new column at x = -4.5, 4.5, -3 and 6. Piece 25 lands in row
    // 5 at (-3, -1), turned by 25 degrees.
    for (int i = 0; walls < 40; ++i, ++walls) {
      float y = 11.0f - static_cast<float>(i % 10) * 2.4f;
      float x = (i / 10 % 2 == 0 ? -4.5f : 4.5f) + static_cast<float>(i / 20) * 1.5f;
      float angle = (i % 4 == 1) ? 25.0f : (i % 4 == 3 ? -25.0f : 0.0f);
      Shape(world, ShapeKind::Box, ShapeStyle::Wall, wall, {x, y, 0}, {3.2f, 0.5f, 1}, angle);
    }
    // Pins alternate sides, starting on the left, from y = 9 down to -9.2. Each handle sits at z =
    // -1, nearer than its pin to the camera at z = -10.
    for (int i = 0; i < 8; ++i) {
      float y = 9.0f - static_cast<float>(i) * 2.6f;
      float side = i % 2 == 0 ? -1.0f : 1.0f;
      Shape(world, ShapeKind::Box, ShapeStyle::Pin, {0.8f, 0.82f, 0.87f, 1}, {side * 1.5f, y, 0}, {7, 0.32f, 1});
      Shape(world, ShapeKind::Disc, ShapeStyle::Handle, {0.98f, 0.76f, 0.28f, 1}, {side * 5.2f, y, -1}, {1.2f, 1.2f, 1});
    }
    const Color colors[] = {{0.95f, 0.3f, 0.35f, 1}, {0.3f, 0.75f, 0.95f, 1}, {0.98f, 0.8f, 0.25f, 1}, {0.5f, 0.5f, 0.52f, 1}};
    // Fourteen balls to a row give five full rows and one of ten. Ball 30 is in column 2 of row 2,
    // at x = -4.6, y = 6.3, with colour 2.
    for (int i = 0; i < 80; ++i) {
      float x = -6.5f + static_cast<float>(i % 14) * 0.95f;
      float y = 12.5f - static_cast<float>(i / 14) * 3.1f;
      balls.push_back(Shape(world, ShapeKind::Disc, ShapeStyle::Ball, colors[i % 4], {x, y, 0}, {0.9f, 0.9f, 1})->node());
    }
    Shape(world, ShapeKind::Box, ShapeStyle::Basket, {0.93f, 0.56f, 0.26f, 1}, {0, -13.5f, 0}, {6, 3, 1});

    engine::SetTextMetrics(std::make_shared<frontend::TtfTextMetrics>());
    engine::Node* canvas = world.CreateNode("Canvas");
    canvas->AddComponent<engine::Canvas>();
    canvas->AddComponent<engine::RectTransform>()->Stretch();
    auto* bar = Widget(world, canvas, {0, 1}, {1, 1}, {0, -90}, {-40, 150})->AddComponent<engine::Image>();
    bar->color = {0, 0, 0, 0.35f};
    bar->cornerRadius = 40;
    Label(world, bar->node(), "LEVEL 37", 64, {0, 0}, {500, 100});
    auto* coins = Label(world, bar->node(), "1250", 48, {380, 0}, {200, 80});
    coins->alignment = engine::TextAlign::Right;
    // The sign of x picks the caption: RETRY at -300, HINT at 300.
    for (float x : {-300.0f, 300.0f}) {
      auto* b = Widget(world, canvas, {0.5f, 0}, {0.5f, 0}, {x, 120}, {320, 130});
      auto* img = b->AddComponent<engine::Image>();
      img->color = {0.3f, 0.8f, 0.4f, 1};
      img->cornerRadius = 50;
      b->AddComponent<engine::Button>();
      Label(world, b, x < 0 ? "RETRY" : "HINT", 54, {0, 0}, {300, 100});
    }
  }

  // Shifts each ball by at most 0.02, with the index as phase so that neighbours move differently.
  // With frame rising by one per call the sine steps largely cancel, so a ball stays within about
  // 0.05 of its start however long the benchmark runs.
  void Move(int frame) {
    for (std::size_t i = 0; i < balls.size(); ++i) {
      Vec3 p = balls[i]->position();
      p.y -= 0.02f * std::sin(static_cast<float>(frame + static_cast<int>(i)));
      balls[i]->SetPosition(p);
    }
  }
};

// Members initialise in declaration order, so the surface must stay above the renderer that draws
// into it. The destructor goes the other way round, releasing the renderer first.
struct SoftwareTarget {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, SDL_PIXELFORMAT_XRGB8888);
  SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
  ~SoftwareTarget() {
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
  }
};

void BM_BusyFrameWarm(benchmark::State& state) {
  BusyScene scene;
  SoftwareTarget target;
  // Lives across all iterations, so what the first draw baked can be reused. Declared after
  // target, it is destroyed before the SDL renderer it was given.
  frontend::Renderer renderer(target.sdl);
  renderer.Draw(scene.world);  // bake the shapes and texts once
  // Finishes the queued work of the warm-up frame, so that it does not spill into the first timed
  // one.
  SDL_RenderFlush(target.sdl);
  int frame = 0;
  for (auto _ : state) {
    scene.Move(++frame);
    renderer.Draw(scene.world);
    // SDL may batch draw commands; the flush makes the rasterising happen inside the timed loop.
    SDL_RenderFlush(target.sdl);
  }
  state.counters["shapes"] = renderer.stats().shapes;
  state.counters["widgets"] = renderer.stats().widgets;
}
// Reports statistics over nine repetitions, among them the median the target refers to, instead of
// each single run.
BENCHMARK(BM_BusyFrameWarm)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

// The first frame: every shape and string baked from nothing.
void BM_BusyFrameCold(benchmark::State& state) {
  BusyScene scene;
  SoftwareTarget target;
  for (auto _ : state) {
    // A new renderer for each iteration keeps nothing from the last one; its construction and
    // destruction are timed too. The scene and the target are built once, outside the loop.
    frontend::Renderer renderer(target.sdl);
    renderer.Draw(scene.world);
    SDL_RenderFlush(target.sdl);
  }
}
BENCHMARK(BM_BusyFrameCold)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
