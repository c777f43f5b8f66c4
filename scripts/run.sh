#!/usr/bin/env bash
# Installs what is missing, builds Drovix and starts the game: in a window when
# a display is there, headless otherwise.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release -j"$(nproc)" --target drovix
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec ./build/release/app/drovix play "$@"
else
  echo "No display found: running headless for 10 seconds of game time."
  exec ./build/release/app/drovix play --headless --seconds 10 "$@"
fi
