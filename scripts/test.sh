#!/usr/bin/env bash
# Installs what is missing, builds Drovix with the sanitizers and warnings as
# errors, runs every test, then validates the shipped levels on an optimised build.
# Stages, what runs side by side and each stage's budget: docs/ci.md. A stage
# over its budget prints a warning; only a failed check fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="$(nproc)"
ci=build/ci
mkdir -p "$ci"
run_start=$(date +%s)

# Budgets in seconds, for two cores (the smallest CI machine).
declare -A budget=(
  [setup]=60 [web-prefix]=900 [dev]=720 [clang]=420 [fuzz]=150 [release]=180 [validate]=480
  [web]=780 [bench]=60 [total]=2400
)
stage_name=""
stage_start=0
stage_cpu=0
# CPU seconds of the finished child processes so far, into $cpu. `times` runs
# in this shell: in a $(...) subshell it would count that subshell's children
# only. Beside the wall time it shows when a busy machine, not the work, made a
# stage slow: on two idle cores wall is about CPU / 2.
cpu_now() {
  local f="$ci/times.$BASHPID"
  times >"$f"
  cpu=$(awk 'NR == 2 {
    t = 0
    for (i = 1; i <= 2; i++) { split($i, p, "m"); t += p[1] * 60 + p[2] }
    printf "%d\n", t }' "$f")
}
report() {  # report NAME SECONDS [CPU-SECONDS]
  local b="${budget[$1]}"
  echo "ci: stage $1 took $2 s${3:+ (CPU $3 s)}, budget $b s"
  if [ "$2" -gt "$b" ]; then
    echo "ci: WARNING: stage $1 is over its budget ($2 s > $b s on $jobs cores; docs/ci.md)"
  fi
}
begin() { stage_name="$1"; stage_start=$(date +%s); cpu_now; stage_cpu=$cpu; echo "ci: stage $1"; }
end() { cpu_now; report "$stage_name" $(( $(date +%s) - stage_start )) $(( cpu - stage_cpu )); }

# Background work gets a process group of its own, so a failed run stops it too.
background=()
stop_background() {
  for pid in "${background[@]}"; do kill -- -"$pid" 2>/dev/null || true; done
}
trap stop_background EXIT

begin setup
bash scripts/setup.sh
bash scripts/web-setup.sh >/dev/null
end

# The browser's dependency prefix is mostly single-threaded configure scripts:
# it builds beside the native compiles and is ready when the browser stage starts.
set -m
(
  start=$(date +%s)
  rc=0
  DROVIX_JOBS="$jobs" bash scripts/web-deps.sh >"$ci/web-prefix.out" 2>"$ci/web-prefix.log" || rc=$?
  cpu_now
  echo "$rc $(( $(date +%s) - start )) $cpu" >"$ci/web-prefix.done"
) &
prefix_pid=$!
set +m
background+=("$prefix_pid")

export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"

begin dev
# The benchmarks compile in the release build (gcc) and the clang build.
cmake --preset dev -DDROVIX_WERROR=ON -DDROVIX_BENCH=OFF >/dev/null
cmake --build --preset dev -j"$jobs"
# A short soak beside the tests (it fills the cores the suite's last long tests
# leave idle): the whole app for 200 levels in one process under the
# sanitizers, so leaks and growth over a long session show (bench/soak.sh runs 1000).
soak="$(mktemp -d)"
./build/dev/app/drovix autoplay --levels 200 --rss-every 100 --data-dir "$soak" --seed 5 >"$ci/soak.log" 2>&1 &
soak_pid=$!
# A virtual display lets the window tests run too.
tests_rc=0
xvfb-run -a -s "-screen 0 1024x1024x24" ctest --preset dev -j"$jobs" || tests_rc=$?
soak_rc=0
wait "$soak_pid" || soak_rc=$?
grep -E '^(rss|autoplay)' "$ci/soak.log" || true
rm -rf "$soak"
if [ "$soak_rc" -ne 0 ]; then
  tail -60 "$ci/soak.log"
  echo "ci: the soak FAILED"
fi
if [ "$tests_rc" -ne 0 ] || [ "$soak_rc" -ne 0 ]; then exit 1; fi
end

# The same tests built by clang, so code that only one compiler reads right is
# caught; the same build holds the libFuzzer targets (the clang preset).
begin clang
cmake --preset clang -DDROVIX_WERROR=ON >/dev/null
cmake --build --preset clang -j"$jobs"
# The thirty-level autoplay matrix (every advert mode, five seeds) ran above; once is enough.
xvfb-run -a -s "-screen 0 1024x1024x24" ctest --preset clang -j"$jobs" -LE autoplay-matrix
end

# Fuzzing: each libFuzzer target runs 60 s from its seed corpus, one per core;
# a crash, leak or failed check stops the run (see docs/fuzzing.md to run them longer).
begin fuzz
fuzz_one() {  # fuzz_one TARGET: 60 s of fuzzing, its log in build/clang
  local found rc=0
  found="$(mktemp -d)"
  ./build/clang/tests/fuzz/fuzz_"$1" -max_total_time=60 -print_final_stats=1 \
    -artifact_prefix=build/clang/ "$found" "tests/fuzz/corpus/$1" 2>"build/clang/fuzz_$1.log" || rc=$?
  rm -rf "$found"
  return "$rc"
}
targets=(level settings store feed)
fuzz_total=0
fuzz_failed=0
for ((i = 0; i < ${#targets[@]}; i += jobs)); do
  batch=("${targets[@]:i:jobs}")
  pids=()
  for target in "${batch[@]}"; do
    fuzz_one "$target" &
    pids+=($!)
  done
  for k in "${!batch[@]}"; do
    target="${batch[$k]}"
    if ! wait "${pids[$k]}"; then
      tail -60 "build/clang/fuzz_$target.log"
      echo "ci: fuzz_$target FAILED"
      fuzz_failed=1
      continue
    fi
    execs="$(sed -n 's/^stat::number_of_executed_units: *//p' "build/clang/fuzz_$target.log")"
    cov="$(grep -o 'cov: [0-9]* ft: [0-9]*' "build/clang/fuzz_$target.log" | tail -1)"
    echo "fuzz_$target: $execs executions in 60 s, $cov"
    fuzz_total=$((fuzz_total + execs))
  done
done
[ "$fuzz_failed" -eq 0 ]
echo "fuzzing: $fuzz_total executions in all"
end

begin release
cmake --preset release -DDROVIX_WERROR=ON -DDROVIX_TESTS=OFF >/dev/null
cmake --build --preset release -j"$jobs" --target drovix
end

# Every shipped level wins every run of the hint sweep, no two basic levels look
# alike and no basket cell holds more than a quarter of them. It runs beside the
# browser build, whose links and wasm-opt passes leave cores idle.
set -m
(
  start=$(date +%s)
  rc=0
  ./build/release/app/drovix levels validate --jobs "$jobs" --max-lookalike 0 --max-basket-share 0.25 \
    >"$ci/validate.log" 2>&1 || rc=$?
  cpu_now
  echo "$rc $(( $(date +%s) - start )) $cpu" >"$ci/validate.done"
) &
validate_pid=$!
set +m
background+=("$validate_pid")

wait "$prefix_pid" || true
read -r prefix_rc prefix_secs prefix_cpu <"$ci/web-prefix.done"
if [ "$prefix_rc" -ne 0 ]; then
  cat "$ci/web-prefix.log"
  echo "ci: the browser's dependency prefix FAILED (scripts/web-deps.sh)"
  exit 1
fi
report web-prefix "$prefix_secs" "$prefix_cpu"

# The browser build: the wasm test suites under node, the level check on the
# wasm build (its physics differs in the last bits) and the headless-chromium
# run (see scripts/web-test.sh).
begin web
DROVIX_JOBS="$jobs" DROVIX_NATIVE=build/release/app/drovix bash scripts/web-test.sh
end

wait "$validate_pid" || true
read -r validate_rc validate_secs validate_cpu <"$ci/validate.done"
# The progress bar redraws one line; keep the verdicts.
tr '\r' '\n' <"$ci/validate.log" | sed 's/\x1b\[K//g' | grep -v -e '^\[' -e '^$' || true
if [ "$validate_rc" -ne 0 ]; then
  echo "ci: levels validate FAILED on the native build ($ci/validate.log)"
  exit 1
fi
report validate "$validate_secs" "$validate_cpu"

# Benchmark figures in a short run (printed only: nothing passes or fails on time).
begin bench
BENCH_JOBS="$jobs" bash scripts/bench.sh --short
end

cpu_now
report total $(( $(date +%s) - run_start )) "$cpu"
