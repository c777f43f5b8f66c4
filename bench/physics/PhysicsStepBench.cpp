// Cost of one physics step in a level-sized scene: 40 static boxes, 8 pins and
// a rain of balls. Each iteration plays the first two seconds after release
// in a fresh world; the per-step figure is the average over those steps.
// What our layer adds over Bullet is measured by physics_bench, which can
// tell its own noise from the difference.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/physics/PhysicsWorld.h"

namespace {

using namespace engine::physics;

constexpr int kStepsPerRun = 100;  // two seconds at the fixed step
constexpr float kBallRadius = 0.2f;

std::unique_ptr<PhysicsWorld> buildLevel(int balls) {
  auto world = std::make_unique<PhysicsWorld>();
  // 40 static boxes: floor, two side walls and 37 tilted shelves.
  world->addBody({.shape = ShapeDef::box({11, 0.2f, 0.5f}), .position = {0, -12, 0}});
  world->addBody({.shape = ShapeDef::box({0.2f, 14, 0.5f}), .position = {-11, 0, 0}});
  world->addBody({.shape = ShapeDef::box({0.2f, 14, 0.5f}), .position = {11, 0, 0}});
  for (int i = 0; i < 37; ++i) {
    const float x = -9.0f + 3.0f * static_cast<float>(i % 7);
    const float y = -10.0f + 2.0f * static_cast<float>(i / 7);
    const float tilt = (i % 2 ? 0.08f : -0.08f);
    world->addBody({.shape = ShapeDef::box({0.8f, 0.1f, 0.5f}), .position = {x, y, 0}, .rotation = {0, 0, tilt, 1}});
  }
  for (int i = 0; i < 8; ++i) {
    world->addBody({.motion = MotionType::Kinematic,
                    .shape = ShapeDef::box({2, 0.1f, 0.5f}),
                    .position = {-8.0f + 5.0f * static_cast<float>(i % 4), 2.0f + 1.5f * static_cast<float>(i / 4), 0}});
  }
  // Balls in a grid above everything, 44 to a row.
  for (int i = 0; i < balls; ++i) {
    const float x = -10.3f + 0.47f * static_cast<float>(i % 44);
    const float y = 5.0f + 0.47f * static_cast<float>(i / 44);
    world->addBody({.motion = MotionType::Dynamic,
                    .shape = ShapeDef::sphere(kBallRadius),
                    .position = {x, y, 0},
                    .freeze = Freeze::PositionZ | Freeze::RotationX | Freeze::RotationY});
  }
  return world;
}

void BM_StepFallingBalls(benchmark::State& state) {
  const int balls = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    auto world = buildLevel(balls);
    state.ResumeTiming();
    for (int i = 0; i < kStepsPerRun; ++i) world->step(kFixedStep);
    state.PauseTiming();
    world.reset();
    state.ResumeTiming();
  }
  // Seconds per step, and how many times faster than real time at the fixed step.
  state.counters["step"] = benchmark::Counter(kStepsPerRun, benchmark::Counter::kIsIterationInvariantRate |
                                                                benchmark::Counter::kInvert);
  state.counters["realtime_x"] =
      benchmark::Counter(kStepsPerRun * kFixedStep, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_StepFallingBalls)->Arg(0)->Arg(30)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_OverlapSphere(benchmark::State& state) {
  auto world = buildLevel(300);
  for (int i = 0; i < kStepsPerRun; ++i) world->step(kFixedStep);
  for (auto _ : state) benchmark::DoNotOptimize(world->overlapSphere({0, -8, 0}, 1.5f));
}
BENCHMARK(BM_OverlapSphere)->Unit(benchmark::kMicrosecond);

}  // namespace
