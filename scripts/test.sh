#!/usr/bin/env bash
# Installs what is missing, builds Drovix with the sanitizers and warnings as
# errors, runs every test, then validates the shipped levels on an optimised build.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
jobs="$(nproc)"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
cmake --preset dev -DDROVIX_WERROR=ON >/dev/null
cmake --build --preset dev -j"$jobs"
# A virtual display lets the window tests run too.
xvfb-run -a -s "-screen 0 1024x1024x24" ctest --preset dev -j"$jobs"
cmake --preset release -DDROVIX_WERROR=ON -DDROVIX_TESTS=OFF >/dev/null
cmake --build --preset release -j"$jobs" --target drovix
./build/release/app/drovix levels validate --jobs "$jobs"
# Benchmark figures in a short run (printed only: nothing passes or fails on time).
BENCH_JOBS="$jobs" bash scripts/bench.sh --short
