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

# The browser build: the wasm test suites under node (the level check on wasm and
# the headless-chromium run are switched on with DROVIX_WEB_VALIDATE=1 and
# DROVIX_WEB_E2E=1; see scripts/web-test.sh). The dependency prefix is cached.
DROVIX_JOBS="$jobs" bash scripts/web-test.sh
