#!/usr/bin/env bash
# Installs what is missing, builds the browser version of Drovix
# (build/web/drovix.html) and serves it on 127.0.0.1 for you to open.
#   bash scripts/web.sh              build, then serve (the address is printed)
#   bash scripts/web.sh --no-serve   build only
#   DROVIX_WEB_PORT=8080 bash scripts/web.sh   a fixed port (default: any free one)
set -euo pipefail
cd "$(dirname "$0")/.."
serve=1
for arg in "$@"; do
  case "$arg" in
    --no-serve) serve=0 ;;
    *) echo "usage: bash scripts/web.sh [--no-serve]" >&2; exit 2 ;;
  esac
done
bash scripts/web-setup.sh >/dev/null
jobs="${DROVIX_JOBS:-$(( $(nproc) < 4 ? $(nproc) : 4 ))}"
export NODE_PATH=/usr/share/nodejs
cmake --preset web >/dev/null
cmake --build --preset web -j"$jobs" --target drovix_page_offline
echo "web: built build/web/drovix.html"
if [ "$serve" -eq 1 ]; then
  exec node tests/web/serve.js build/web "${DROVIX_WEB_PORT:-0}"
fi
