#!/usr/bin/env bash
# Soak: one process plays 1000 levels; resident memory is sampled every 100
# levels and the growth from level 100 to the end is reported.
# Usage: bench/soak.sh [DROVIX] [LEVELS]
set -euo pipefail
drovix="${1:-build/release/app/drovix}"
levels="${2:-1000}"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
out="$("$drovix" autoplay --levels "$levels" --rss-every 100 --data-dir "$data" --seed 7)"
echo "$out" | grep '^rss'
echo "$out" | tail -1
first="$(echo "$out" | sed -n 's/^rss after 100 levels: \([0-9.]*\) MB/\1/p')"
last="$(echo "$out" | sed -n "s/^rss after $levels levels: \([0-9.]*\) MB/\1/p")"
if [[ -n "$first" && -n "$last" ]]; then
  awk -v a="$first" -v b="$last" -v n="$levels" 'BEGIN { printf "soak: resident memory grew %.1f MB from level 100 to %d (target <= 2 MB)\n", b - a, n }'
fi
