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
# A short soak: the whole app for 200 levels in one process under the
# sanitizers, so leaks and growth over a long session show (bench/soak.sh runs 1000).
soak="$(mktemp -d)"
./build/dev/app/drovix autoplay --levels 200 --rss-every 100 --data-dir "$soak" --seed 5 | grep -E '^(rss|autoplay)'
rm -rf "$soak"
# The same tests built by clang, so code that only one compiler reads right is caught.
cmake --preset clang -DDROVIX_WERROR=ON >/dev/null
cmake --build --preset clang -j"$jobs"
# The thirty-level autoplay matrix (every advert mode, five seeds) ran above; once is enough.
xvfb-run -a -s "-screen 0 1024x1024x24" ctest --preset clang -j"$jobs" -LE autoplay-matrix
cmake --preset release -DDROVIX_WERROR=ON -DDROVIX_TESTS=OFF >/dev/null
cmake --build --preset release -j"$jobs" --target drovix
# Every shipped level wins every run of the hint sweep, no two basic levels look
# alike and no basket cell holds more than a quarter of them.
./build/release/app/drovix levels validate --jobs "$jobs" --max-lookalike 0 --max-basket-share 0.25

# Fuzzing: each libFuzzer target runs 60 s from its seed corpus; a crash, leak
# or failed check stops the run (see docs/fuzzing.md to run them longer).
cmake --preset fuzz -DDROVIX_WERROR=ON >/dev/null
cmake --build --preset fuzz -j"$jobs" --target fuzz_level fuzz_settings fuzz_store fuzz_feed
fuzz_total=0
for target in level settings store feed; do
  found="$(mktemp -d)"
  log="build/fuzz/fuzz_$target.log"
  if ! ./build/fuzz/tests/fuzz/fuzz_"$target" -max_total_time=60 -print_final_stats=1 \
      -artifact_prefix=build/fuzz/ "$found" "tests/fuzz/corpus/$target" 2>"$log"; then
    tail -60 "$log"
    exit 1
  fi
  rm -rf "$found"
  execs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")"
  echo "fuzz_$target: $execs executions in 60 s"
  fuzz_total=$((fuzz_total + execs))
done
echo "fuzzing: $fuzz_total executions in all"

# The browser build: the wasm test suites under node, the level check on the
# wasm build (its physics differs in the last bits) and the headless-chromium
# run (see scripts/web-test.sh). The dependency prefix is cached.
DROVIX_JOBS="$jobs" DROVIX_NATIVE=build/release/app/drovix bash scripts/web-test.sh

# Benchmark figures in a short run (printed only: nothing passes or fails on time).
BENCH_JOBS="$jobs" bash scripts/bench.sh --short
