#!/usr/bin/env bash
# The worst frame at each level start in the game's window, software renderer
# under xvfb: the renderer as shipped, then with every texture made at once
# (as before textures were spread over the loading cover's frames).
# Figures only: nothing passes or fails on time.
# Usage: bench/level-starts.sh [STARTS]   (LEVEL_START_WINDOW=path runs another build)
set -euo pipefail
cd "$(dirname "$0")/.."
starts="${1:-12}"
bin="${LEVEL_START_WINDOW:-build/release/bench/frontend/level_start_window}"
if [[ -z "${LEVEL_START_WINDOW:-}" ]]; then
  cmake --preset release -DDROVIX_TESTS=OFF -DDROVIX_BENCH=ON >/dev/null
  cmake --build --preset release -j"${BENCH_JOBS:-4}" --target level_start_window >/dev/null
fi
echo "as shipped:"
xvfb-run -a -s "-screen 0 1280x1024x24" "$bin" "$starts" 2>/dev/null | tail -1
echo "every texture at once:"
xvfb-run -a -s "-screen 0 1280x1024x24" "$bin" "$starts" 100000 2>/dev/null | tail -1
