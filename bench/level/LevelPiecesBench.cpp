// All-pairs piece comparison of the shipped set (basic and challenge files):
// describing every level, then finding the clone pairs at the distance
// validation reports and at a looser one, as the set report's families use.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/level/LevelParser.h"
#include "game/level/LevelPieces.h"

namespace {

namespace fs = std::filesystem;
namespace pc = game::pieces;

// The files are read and parsed on the first call only; later calls return the same vector, so its
// order holds for the whole run.
const std::vector<game::ReadData>& ShippedLevels() {
  static const std::vector<game::ReadData> levels = [] {
    std::vector<game::ReadData> out;
    // Directory order is unspecified, so a level's index can differ between machines. A missing
    // folder throws here.
    for (const char* folder : {"Level_Data", "BonusLevel_Data"})
      for (const auto& entry : fs::directory_iterator(fs::path(DROVIX_SOURCE_ASSETS) / folder)) {
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        const game::LevelParseResult parsed = game::ParseLevel(text.str(), entry.path().filename().string());
        // A file that does not parse is left out silently; the levels counter shows how many were
        // used.
        if (parsed.ok) out.push_back(parsed.data);
      }
    return out;
  }();
  return levels;
}

std::vector<pc::Shape> Shapes() {
  std::vector<pc::Shape> shapes;
  for (const auto& level : ShippedLevels()) shapes.push_back(pc::Describe(level));
  return shapes;
}

void BM_DescribeShippedSet(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(Shapes());
  state.counters["levels"] = static_cast<double>(ShippedLevels().size());
}
BENCHMARK(BM_DescribeShippedSet)->Unit(benchmark::kMillisecond);

void BM_FindClonesShippedSet(benchmark::State& state) {
  // Described before the loop, so only the pair search is timed.
  const std::vector<pc::Shape> shapes = Shapes();
  // Benchmark arguments are integers, so the tolerance is passed in tenths: 10 gives 1.0 and 20
  // gives 2.0.
  const float tolerance = static_cast<float>(state.range(0)) / 10;
  // Declared outside the loop so that the last report is still there for the counters.
  pc::Report r;
  for (auto _ : state) {
    r = pc::FindClones(shapes, tolerance, 8);
    benchmark::DoNotOptimize(r);
  }
  state.counters["levels"] = static_cast<double>(shapes.size());
  state.counters["clone_pairs"] = static_cast<double>(r.clones.size());
  state.counters["compared"] = static_cast<double>(r.compared);
}
BENCHMARK(BM_FindClonesShippedSet)->Arg(10)->Arg(20)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
