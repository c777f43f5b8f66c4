#!/usr/bin/env bash
# Builds and runs the benchmarks on the optimised build and prints their
# figures (medians, and the ratios the programs compute). Figures only: no run
# passes or fails on time. --short: a quick pass for CI.
# Repetitions are interleaved, so ratios hold up on a busy machine; pin it too
# for steadier figures: taskset -c 2 scripts/bench.sh
set -euo pipefail
cd "$(dirname "$0")/.."
min_time=0.5
reps=5
if [[ "${1:-}" == "--short" ]]; then
  min_time=0.05
  reps=3
fi
benches=(physics/physics_step_bench game/level_play_bench engine/engine_bench level/level_bench frontend/frontend_bench)
cmake --preset release -DDROVIX_WERROR=ON -DDROVIX_TESTS=OFF -DDROVIX_BENCH=ON >/dev/null
cmake --build --preset release -j"${BENCH_JOBS:-4}" --target physics_bench "${benches[@]##*/}" >/dev/null
# Its own loop: A/B pairs until the spread is small (docs/physics.md, "What the layer costs").
echo "== physics_bench"
./build/release/bench/physics/physics_bench ${1:+"$1"}
for b in "${benches[@]}"; do
  echo "== ${b##*/}"
  ./build/release/bench/"$b" --benchmark_min_time="$min_time" --benchmark_repetitions="$reps" \
    --benchmark_report_aggregates_only=true --benchmark_enable_random_interleaving=true --benchmark_color=false
done
