#!/usr/bin/env bash
# The browser build's checks: builds the web preset, runs the engine,
# platform, level, flow, audio and play suites as WebAssembly under node, the
# end-to-end run, the touch run (tests/web/touch.js), the installed-app run
# (tests/web/app.js), the level-start figures and the 100-level memory run
# (tests/web/heap.js) in headless chromium,
# and (when switched on) `drovix levels validate` under node. Screenshots and figures go to build/web/e2e/.
#   DROVIX_WEB_VALIDATE=0  leave out validating the shipped levels on the wasm build
#   DROVIX_WEB_E2E=0       leave out the browser end-to-end tests (the walk and the touch run)
#   DROVIX_NATIVE=PATH     a native drovix whose replays the wasm build must match
set -euo pipefail
cd "$(dirname "$0")/.."
modules="$(bash scripts/web-setup.sh)"
jobs="${DROVIX_JOBS:-$(( $(nproc) < 4 ? $(nproc) : 4 ))}"
export NODE_PATH=/usr/share/nodejs
t0=$(date +%s)
phase() { echo "web-test: $1 ($(( $(date +%s) - t0 )) s so far)"; }

cmake --preset web >/dev/null
phase "configured (dependency prefix ready)"
suites=(platform_tests engine_tests physics_tests level_tests flow_tests audio_tests play_tests)
cmake --build --preset web -j"$jobs" --target drovix_web_checks
phase "built"

failed=0
for suite in "${suites[@]}"; do
  program="$(find build/web/tests -name "$suite.js" | head -1)"
  if ! scripts/web-node.sh "$program" --gtest_brief=1; then
    echo "web-test: $suite FAILED under node"
    failed=1
  fi
done
phase "wasm suites run"

if [ "${DROVIX_WEB_VALIDATE:-1}" = 1 ]; then
  # No fork() in wasm: the set is cut into shards, one node process each, run
  # side by side. The progress bar redraws one line; keep only the verdicts.
  shards="$jobs"
  pids=()
  vfailed=0
  for k in $(seq 1 "$shards"); do
    scripts/web-node.sh build/web/app/drovix.js levels validate --jobs 1 --shard "$k/$shards" \
      >"build/web/validate-$k.log" 2>&1 &
    pids+=($!)
  done
  for k in $(seq 1 "$shards"); do
    if ! wait "${pids[$((k - 1))]}"; then vfailed=1; fi
    tr '\r' '\n' <"build/web/validate-$k.log" | sed 's/\x1b\[K//g' | grep -v -e '^\[' -e '^$' |
      grep -v -e '^look-alikes' -e '^basket cells' || true
  done
  if [ "$vfailed" = 1 ]; then
    echo "web-test: levels validate FAILED on the wasm build (build/web/validate-*.log)"
    failed=1
  fi
  phase "levels validated on wasm ($shards shards)"
fi

if [ -n "${DROVIX_NATIVE:-}" ]; then
  # The two builds must play alike to the bit: the same replays, line for line.
  differ=0
  for run in "basic 3 0" "basic 54 8" "basic 187 3" "basic 383 8" "basic 441 19" "challenge 28 5" "challenge 89 17"; do
    set -- $run
    args=(sim --mode "$1" --level "$2" --solution --sweep-run "$3")
    native="$("$DROVIX_NATIVE" "${args[@]}" 2>/dev/null)"
    wasm="$(scripts/web-node.sh build/web/app/drovix.js "${args[@]}" 2>/dev/null)"
    if [ "$native" != "$wasm" ]; then
      echo "web-test: ${args[*]} differs: native $native, wasm $wasm"
      differ=1
    fi
  done
  [ "$differ" = 0 ] || failed=1
  phase "native and wasm replays compared"
fi

# The page's server: encodings, validators, types (no browser).
if ! node tests/web/serve-test.js; then
  echo "web-test: the page server's checks FAILED"
  failed=1
fi

if [ "${DROVIX_WEB_E2E:-1}" = 1 ]; then
  if ! NODE_PATH="$modules" node tests/web/e2e.js build/web build/web/e2e; then
    echo "web-test: the browser end-to-end run FAILED (screenshots in build/web/e2e)"
    failed=1
  fi
  phase "browser end-to-end run"
  # Every button tapped at its centre on a phone page and a landscape page.
  if ! NODE_PATH="$modules" node tests/web/touch.js build/web build/web/e2e; then
    echo "web-test: the browser touch run FAILED (screenshots in build/web/e2e)"
    failed=1
  fi
  phase "browser touch run"
  # Installable, offline after the first visit, replaced by a new build.
  if ! NODE_PATH="$modules" node tests/web/app.js build/web build/web/e2e; then
    echo "web-test: the installed-app run FAILED (screenshots in build/web/e2e/app-*.png)"
    failed=1
  fi
  phase "installed-app run"
  # Figures, not checks: the worst frame at each level start on a phone page.
  if ! NODE_PATH="$modules" node tests/web/level-starts.js build/web build/web/e2e 12; then
    echo "web-test: the level-start figures could not be taken"
    failed=1
  fi
  phase "level-start frames"
  # 100 levels autoplayed: the page's memory must stay flat past the first ones.
  if ! NODE_PATH="$modules" node tests/web/heap.js build/web build/web/e2e 100; then
    echo "web-test: the page's memory grew over 100 levels (build/web/e2e/heap.json)"
    failed=1
  fi
  phase "100-level memory run"
fi
exit "$failed"
