// A level at the size limits (1024 border points, 64 pins, 256 balls, 64
// bombs): file to playable, then ten frames. Balls and border points alone are
// swept too (build only, with a fitted curve), so a cost that grows faster
// than the level shows up here.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/TextAssets.h"
#include "game/flow/GameManager.h"
#include "game/level/GridManager.h"
#include "game/level/LevelParser.h"
#include "game/scene/GameRuntime.h"
#include "platform/Log.h"
#include "platform/Services.h"

namespace {

namespace fs = std::filesystem;
using game::LevelLimits;

std::string P(float x, float y) {
  std::ostringstream s;
  s << "{\"x\":" << x << ",\"y\":" << y << ",\"z\":0}";
  return s.str();
}

// A frame of `borderPoints` points in short steps around a 30 x 40 box, with
// rows of pins, balls and bombs inside it.
std::string LevelText(std::size_t borderPoints, std::size_t pins, std::size_t balls, std::size_t bombs) {
  std::ostringstream j;
  j << "{\"Border\":[{\"Points\":[";
  for (std::size_t i = 0; i < borderPoints; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(borderPoints);  // once round the box
    const float u = t * 140.0f;  // perimeter
    float x, y;
    if (u < 30) x = -15 + u, y = 20;
    else if (u < 70) x = 15, y = 20 - (u - 30);
    else if (u < 100) x = 15 - (u - 70), y = -20;
    else x = -15, y = -20 + (u - 100);
    j << (i ? "," : "") << P(x, y);
  }
  j << "]}],\"Sticks\":[";
  for (std::size_t i = 0; i < pins; ++i) {
    const float y = 14.0f - 0.4f * static_cast<float>(i);
    j << (i ? "," : "") << "{\"Points\":[" << P(-13, y) << "," << P(13, y) << "],\"Id\":" << i + 1 << "}";
  }
  j << "],\"Balls\":[";
  for (std::size_t i = 0; i < balls; ++i) {
    const float x = -13.0f + 1.0f * static_cast<float>(i % 27), y = 19.0f - 0.8f * static_cast<float>(i / 27);
    j << (i ? "," : "") << "{\"Position\":" << P(x, y) << ",\"Radius\":0.35,\"Enabled\":true}";
  }
  j << "],\"Bombs\":[";
  for (std::size_t i = 0; i < bombs; ++i)
    j << (i ? "," : "") << "{\"Position\":" << P(-13.0f + 0.4f * static_cast<float>(i), -10) << ",\"Radius\":0.3}";
  j << "],\"TutorialData\":[{\"Points\":[" << P(0, 0) << "," << P(1, 0) << "],\"Id\":1}],";
  j << "\"Basket\":{\"x\":0,\"y\":-17},\"Finish\":{\"Position\":" << P(0, -17) << "}}";
  return j.str();
}

struct Quiet {
  Quiet() {
    platform::SetLogSink([](platform::LogLevel, std::string_view, std::string_view) {});
    store = platform::MakeMemoryStore();
    platform::Services s = platform::Get();
    s.store = store.get();
    platform::Install(s);
  }
  std::unique_ptr<platform::KeyValueStore> store;
};

void UseLevel(const std::string& text) {
  static Quiet quiet;
  const fs::path root = fs::temp_directory_path() / "drovix-bench-limits";
  fs::create_directories(root / "Level_Data");
  std::ofstream(root / "Level_Data" / "GeneratedLevel_1.json") << text;
  engine::SetAssetRoot(root.string());
}

std::unique_ptr<game::GameRuntime> Runtime() {
  game::RuntimeOptions o;
  o.openLaunchScreen = false;
  o.templateLoadLatencyFrames = 0;
  o.seed = 1;
  return std::make_unique<game::GameRuntime>(o);
}

// Builds the level and runs ten frames after it is playable.
void LoadAndPlay(benchmark::State& state, const std::string& text) {
  UseLevel(text);
  for (auto _ : state) {
    state.PauseTiming();
    auto rt = Runtime();
    state.ResumeTiming();
    game::GameManager::Inst()->Show_Screen(game::Screens::GameScreen);
    int frames = 0;
    while (!game::GridManager::Inst()->levelReady && frames++ < 500) rt->world().Tick(0.02f);
    if (!game::GridManager::Inst()->levelReady) state.SkipWithError("the level did not build");
    for (int i = 0; i < 10; ++i) rt->world().Tick(0.02f);
    state.PauseTiming();
    rt.reset();
    state.ResumeTiming();
  }
}

// File to playable only: how building grows with the pieces of a level.
void Build(benchmark::State& state, const std::string& text) {
  UseLevel(text);
  for (auto _ : state) {
    state.PauseTiming();
    auto rt = Runtime();
    state.ResumeTiming();
    game::GameManager::Inst()->Show_Screen(game::Screens::GameScreen);
    int frames = 0;
    while (!game::GridManager::Inst()->levelReady && frames++ < 500) rt->world().Tick(0.02f);
    if (!game::GridManager::Inst()->levelReady) state.SkipWithError("the level did not build");
    state.PauseTiming();
    rt.reset();
    state.ResumeTiming();
  }
  state.SetComplexityN(state.range(0));
}

// A shipped-sized frame (40 points) and 8 pins, with more and more balls.
void BM_BuildWithBalls(benchmark::State& state) { Build(state, LevelText(40, 8, static_cast<std::size_t>(state.range(0)), 0)); }
BENCHMARK(BM_BuildWithBalls)->Arg(30)->Arg(60)->Arg(120)->Arg(LevelLimits::kBalls)->Complexity()->Unit(benchmark::kMillisecond);

// One ball, with more and more border points.
void BM_BuildWithBorderPoints(benchmark::State& state) {
  Build(state, LevelText(static_cast<std::size_t>(state.range(0)), 1, 1, 0));
}
BENCHMARK(BM_BuildWithBorderPoints)->RangeMultiplier(2)->Range(64, LevelLimits::kBorderPoints)->Complexity()->Unit(benchmark::kMillisecond);

void BM_LevelAtTheLimits(benchmark::State& state) {
  LoadAndPlay(state,
              LevelText(LevelLimits::kBorderPoints, LevelLimits::kPins, LevelLimits::kBalls, LevelLimits::kBombs));
}
BENCHMARK(BM_LevelAtTheLimits)->Unit(benchmark::kMillisecond);

// One frame of the level at the limits once it is playable (balls falling onto
// pins and bombs).
void BM_FrameAtTheLimits(benchmark::State& state) {
  UseLevel(LevelText(LevelLimits::kBorderPoints, LevelLimits::kPins, LevelLimits::kBalls, LevelLimits::kBombs));
  auto rt = Runtime();
  game::GameManager::Inst()->Show_Screen(game::Screens::GameScreen);
  for (int frames = 0; !game::GridManager::Inst()->levelReady && frames < 500; ++frames) rt->world().Tick(0.02f);
  if (!game::GridManager::Inst()->levelReady) state.SkipWithError("the level did not build");
  for (auto _ : state) rt->world().Tick(0.02f);
}
BENCHMARK(BM_FrameAtTheLimits)->Unit(benchmark::kMillisecond);

void BM_BorderPoints(benchmark::State& state) {
  LoadAndPlay(state, LevelText(static_cast<std::size_t>(state.range(0)), 1, 1, 0));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_BorderPoints)->RangeMultiplier(4)->Range(64, 1024)->Complexity()->Unit(benchmark::kMillisecond);

// The worst a file can do now: just under the text limit, packed with balls,
// parsed and refused (the load falls back).
void BM_RefuseAFullSizeLevelOfBalls(benchmark::State& state) {
  std::string text = R"({"Border":[{"Points":[{"x":-1},{"x":1}]}],"Balls":[{})";
  while (text.size() + 3 + 2 < LevelLimits::kTextBytes) text += ",{}";
  text += "]}";
  for (auto _ : state) {
    const game::LevelParseResult parsed = game::ParseLevel(text, "bench");
    if (!parsed.ok || game::ValidateLevel(parsed.data).empty()) state.SkipWithError("the level was not refused");
  }
  state.counters["balls"] = static_cast<double>((text.size() - 50) / 3);
}
BENCHMARK(BM_RefuseAFullSizeLevelOfBalls)->Unit(benchmark::kMillisecond);

}  // namespace
