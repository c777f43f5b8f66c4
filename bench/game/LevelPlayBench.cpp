// A level of 40 border points, 8 pins and 30 balls: file to playable, and one
// headless frame while the balls fall, against stepping the same bodies alone:
// through our physics layer (with its events), and with bare Bullet.
#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "BenchRatios.h"
#include "engine/Assets.h"
#include "engine/TextAssets.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/flow/GameManager.h"
#include "game/level/GridManager.h"
#include "game/play/StickController.h"
#include "game/scene/GameRuntime.h"
#include "platform/Log.h"
#include "platform/Services.h"

namespace {

namespace fs = std::filesystem;

// The stream keeps its default six significant digits, so rounding noise from the float steps in
// the callers does not reach the level text.
std::string P(float x, float y) {
  std::ostringstream s;
  s << "{\"x\":" << x << ",\"y\":" << y << ",\"z\":0}";
  return s.str();
}

// Frame, two funnels and a staircase: 40 border points; 8 pins; 30 balls.
std::string BusyLevel() {
  std::ostringstream j;
  j << "{\"Border\":[";
  j << "{\"Points\":[" << P(-7.5f, 10) << "," << P(-7.5f, -11) << "]},";
  j << "{\"Points\":[" << P(7.5f, 10) << "," << P(7.5f, -11) << "]},";
  j << "{\"Points\":[" << P(-7.5f, 3) << "," << P(-2, -1) << "]},";
  j << "{\"Points\":[" << P(7.5f, 3) << "," << P(2, -1) << "]}";
  // Sixteen dashes along y 9.5, each 0.4 long with a 0.4 gap: i = 0 runs from -6 to -5.6 and i =
  // 15 from 6 to 6.4. Their 32 points and the 8 of the four lines before make the 40.
  for (int i = 0; i < 16; ++i) j << ",{\"Points\":[" << P(-6.0f + 0.8f * static_cast<float>(i), 9.5f) << "," << P(-5.6f + 0.8f * static_cast<float>(i), 9.5f) << "]}";
  j << "],\"Sticks\":[";
  for (int i = 0; i < 8; ++i) {
    // Pins go down in steps of 0.9, from 7.0 for i = 0 to 0.7 for i = 7. The balls start at 7.6,
    // above the top pin, so pulling the pins is what releases them.
    float y = 7.0f - static_cast<float>(i) * 0.9f;
    j << (i ? "," : "") << "{\"Points\":[" << P(-6.5f, y) << "," << P(6.8f, y) << "],\"Id\":" << i + 1 << "}";
  }
  j << "],\"Balls\":[";
  for (int i = 0; i < 30; ++i) {
    float x = -4.5f + static_cast<float>(i % 10);
    float y = 7.6f;
    j << (i ? "," : "") << "{\"Position\":" << P(x, y) << ",\"Radius\":0.4,\"Color\":{\"r\":1,\"g\":0.3,\"b\":0.3,\"a\":1},\"Enabled\":true}";
  }
  j << "],\"Basket\":{\"x\":0,\"y\":-8.5},\"Finish\":{\"Position\":" << P(0, -8.5f) << "}}";
  return j.str();
}

// Process-wide state for every benchmark here: the level file on disk, the asset root, a silent
// log and an in-memory store.
struct Setup {
  Setup() {
    root = fs::temp_directory_path() / "drovix-bench-assets";
    fs::create_directories(root / "Level_Data");
    // The temporary stream closes at the end of this statement, so the file is complete before a
    // runtime reads it.
    std::ofstream(root / "Level_Data" / "GeneratedLevel_1.json") << BusyLevel();
    engine::SetAssetRoot(root.string());
    platform::SetLogSink([](platform::LogLevel, std::string_view, std::string_view) {});
    store = platform::MakeMemoryStore();
    platform::Services s = platform::Get();
    // The services get a raw pointer while Setup keeps ownership, so the store must live as long
    // as runtimes use it. The other services stay as they were.
    s.store = store.get();
    platform::Install(s);
  }
  fs::path root;
  std::unique_ptr<platform::KeyValueStore> store;
};

// Built on the first call and kept until exit; later calls cost nothing. Call it before creating a
// runtime, which needs the level file and the store.
Setup& Env() {
  static Setup setup;
  return setup;
}

// The launch screen, first tips and template latency are switched off so that waiting does not
// count as build time, and the fixed seed keeps runs comparable.
std::unique_ptr<game::GameRuntime> Playable() {
  game::RuntimeOptions o;
  o.openLaunchScreen = false;
  o.firstTips = false;
  o.templateLoadLatencyFrames = 0;
  o.seed = 1;
  return std::make_unique<game::GameRuntime>(o);
}

// Ticks until the level reports ready, with no frame limit, so a runtime must be alive and its
// level must be loadable.
void BuildUntilReady(game::GameRuntime& rt) {
  game::GameManager::Inst()->Show_Screen(game::Screens::GameScreen);
  while (!game::GridManager::Inst()->levelReady) rt.world().Tick(0.02f);
}

void BM_LevelBuild(benchmark::State& state) {
  Env();
  for (auto _ : state) {
    state.PauseTiming();
    auto rt = Playable();
    state.ResumeTiming();
    BuildUntilReady(*rt);
    state.PauseTiming();
    // Destroys the runtime while the clock is stopped; left to the end of the scope, its teardown
    // would be timed.
    rt.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_LevelBuild)->Unit(benchmark::kMillisecond);

// Pulls every pin and lets them slide away (they are gone after 1 s), then
// measures frames while the balls fall.
std::unique_ptr<game::GameRuntime> Falling() {
  auto rt = Playable();
  BuildUntilReady(*rt);
  for (auto* stick : rt->world().FindObjectsOfType<game::StickController>()) stick->Move_Stick_On_Drag();
  // 55 ticks of 0.02 s are 1.1 s, just past the second the pins need to disappear.
  for (int i = 0; i < 55; ++i) rt->world().Tick(0.02f);
  return rt;
}

enum class Stepped { Frame, PhysicsStep, BareBullet };

// The choice is made at compile time, so the timed loop holds no branch on it that could blur the
// comparison.
template <Stepped What>
void FallingFrames(benchmark::State& state) {
  Env();
  auto rt = Falling();
  // Belongs to the current runtime, so it has to be fetched again whenever the runtime is
  // replaced.
  auto* raw = &engine::PhysicsSystem::Get()->raw();
  int frames = 0;
  for (auto _ : state) {
    if constexpr (What == Stepped::Frame)
      rt->world().Tick(0.02f);
    else if constexpr (What == Stepped::PhysicsStep)
      raw->step(0.02f);
    else
      raw->bullet().stepSimulation(0.02f, 0, 0.02f);  // what PhysicsWorld::step calls
    // 50 frames of 0.02 s are one second of falling, after which a fresh level is set up off the
    // clock.
    if (++frames == 50) {  // keep measuring falling balls, not a settled pile
      state.PauseTiming();
      // The old runtime goes first: assigning directly would build the new one while the old still
      // held the shared singletons.
      rt.reset();
      rt = Falling();
      raw = &engine::PhysicsSystem::Get()->raw();
      frames = 0;
      state.ResumeTiming();
    }
  }
}
void BM_HeadlessFrame(benchmark::State& state) { FallingFrames<Stepped::Frame>(state); }
void BM_PhysicsStepOnly(benchmark::State& state) { FallingFrames<Stepped::PhysicsStep>(state); }
void BM_BareBulletStep(benchmark::State& state) { FallingFrames<Stepped::BareBullet>(state); }
BENCHMARK(BM_HeadlessFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PhysicsStepOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareBulletStep)->Unit(benchmark::kMicrosecond);

}  // namespace

// Each row holds a label and the two benchmarks to divide; these names must match the registered
// functions, so rename both together.
int main(int argc, char** argv) {
  return bench::RunWithRatios(argc, argv,
                              {{"headless frame / physics step", "BM_HeadlessFrame", "BM_PhysicsStepOnly"},
                               {"headless frame / bare Bullet step", "BM_HeadlessFrame", "BM_BareBulletStep"},
                               {"physics step / bare Bullet step", "BM_PhysicsStepOnly", "BM_BareBulletStep"}});
}
