#!/usr/bin/env bash
# Installs what the browser build needs, only when missing: emscripten, node
# and npm, Debian's chromium, the tools that unpack and prepare Debian source
# packages, fonttools (to cut the fonts down), and playwright-core (npm) for
# the browser tests. Prints the node_modules folder that holds playwright-core.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="${DROVIX_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/drovix-web}"

PACKAGES=(emscripten chromium dpkg-dev tcl fonts-dejavu-core fonttools cmake make pkg-config xz-utils)
missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then missing+=("$p"); fi
done
# node and npm may come from elsewhere than Debian (they often do); take Debian's only when absent.
command -v node >/dev/null || missing+=(nodejs)
command -v npm >/dev/null || missing+=(npm)

if [ ${#missing[@]} -gt 0 ]; then
  echo "web-setup: installing ${missing[*]}" >&2
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  $SUDO apt-get update >&2
  for attempt in 1 2 3 4 5; do
    if DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}" >&2; then break; fi
    [ "$attempt" -eq 5 ] && { echo "web-setup: apt-get install failed" >&2; exit 1; }
    echo "web-setup: apt is busy; trying again" >&2
    sleep 10
  done
fi

# playwright-core, at the version tests/web/package.json names, kept outside the clone.
key="$(sha256sum "$here/../tests/web/package.json" | cut -c1-12)"
modules="$root/npm-$key/node_modules"
if [ ! -f "$modules/playwright-core/package.json" ]; then
  echo "web-setup: installing playwright-core" >&2
  mkdir -p "$root/npm-$key"
  cp "$here/../tests/web/package.json" "$root/npm-$key/package.json"
  (cd "$root/npm-$key" && npm install --no-audit --no-fund --omit=dev >&2)
fi
echo "$modules"
