// ParseLevel + ValidateLevel throughput on generated level texts of a typical
// size (5 KB) and a long level (200 KB), compact and indented.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>

#include "game/level/LevelParser.h"

namespace {

using namespace game;

// Deterministic values with full float precision, as a generator writes them.
class Values {
 public:
  float Next(float lo, float hi) {
    state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
    const double unit = static_cast<double>(state_ >> 11) / static_cast<double>(1ull << 53);
    return lo + static_cast<float>(unit) * (hi - lo);
  }

 private:
  std::uint64_t state_ = 0x9e3779b97f4a7c15ull;
};

// A level of `scale` units: each unit adds a border outline segment, a pin,
// a few coloured balls and a hint step, in the proportions of a shipped level.
ReadData MakeLevel(int scale) {
  Values v;
  ReadData d;
  for (int outline = 0; outline < 1 + scale / 4; ++outline) {
    point border{.Id = outline};
    for (int i = 0; i < 12; ++i) {
      const float a = static_cast<float>(i) * 0.5236f;
      border.Points.push_back({5 * std::cos(a) + v.Next(-0.1f, 0.1f), 9 * std::sin(a) - 20.0f * outline, 0});
    }
    d.Border.push_back(std::move(border));
  }
  for (int i = 0; i < scale; ++i) {
    const float y = 8 - 2.5f * static_cast<float>(i);
    d.Sticks.push_back({{{v.Next(-5, -3), y, 0}, {v.Next(3, 5), y + v.Next(-1, 1), 0}}, i});
    for (int b = 0; b < 3; ++b) {
      d.Balls.push_back({{v.Next(-4, 4), y + 1, 0}, 0.35f, {v.Next(0, 1), v.Next(0, 1), v.Next(0, 1), 1}, b != 2});
    }
    if (i % 2 == 0) d.TutorialData.push_back({{{v.Next(-4, 4), y, 0}}, i});
  }
  d.Finish = {{0, -9, 0}, {4, 1, 1}, {0, 1, 0, 1}};
  d.Basket = {v.Next(-2, 2), -8.5f};
  d.ChallengeOption = {1, 20};
  d.Bounds = {10, 18};
  return d;
}

std::string MakeText(std::size_t targetBytes, bool indented) {
  auto render = [indented](int scale) {
    std::string compact = FormatLevel(MakeLevel(scale));
    return indented ? nlohmann::json::parse(compact).dump(2) : compact;
  };
  // The largest level the load limits allow has 64 pins: stop there.
  int scale = 1;
  while (scale < static_cast<int>(LevelLimits::kPins) && render(scale).size() < targetBytes) ++scale;
  return render(scale);
}

// The benchmark body runs several times while timings settle; build each text once.
const std::string& Text(std::size_t targetBytes, bool indented) {
  static std::map<std::pair<std::size_t, bool>, std::string> cache;
  auto [it, added] = cache.try_emplace({targetBytes, indented});
  if (added) it->second = MakeText(targetBytes, indented);
  return it->second;
}

void BM_ParseAndValidate(benchmark::State& state) {
  const std::string& text = Text(static_cast<std::size_t>(state.range(0)) * 1024, state.range(1) != 0);
  for (auto _ : state) {
    LevelParseResult result = ParseLevel(text, "bench");
    std::string invalid = ValidateLevel(result.data);
    if (!result.ok || !invalid.empty()) state.SkipWithError("generated level did not load");
    benchmark::DoNotOptimize(result);
    benchmark::DoNotOptimize(invalid);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
  state.counters["bytes"] = static_cast<double>(text.size());
}

// Args: {KiB, indented}: a shipped-size level and the largest the load limits allow.
BENCHMARK(BM_ParseAndValidate)->ArgNames({"KiB", "indented"})->ArgsProduct({{5, 200}, {0, 1}});

}  // namespace
