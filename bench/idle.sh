#!/usr/bin/env bash
# The window at rest: CPU share of one core and frames drawn over a few
# seconds on each screen, software renderer under xvfb, medians of a few runs.
# Figures only: nothing passes or fails on time.
# Usage: bench/idle.sh [RUNS] [SECONDS]   (IDLE_WINDOW=path runs another build)
set -euo pipefail
cd "$(dirname "$0")/.."
runs="${1:-5}"
seconds="${2:-5}"
bin="${IDLE_WINDOW:-build/release/bench/frontend/idle_window}"
if [[ -z "${IDLE_WINDOW:-}" ]]; then
  cmake --preset release -DDROVIX_WERROR=ON -DDROVIX_TESTS=OFF -DDROVIX_BENCH=ON >/dev/null
  cmake --build --preset release -j"${BENCH_JOBS:-4}" --target idle_window >/dev/null
fi
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
for state in home level popup hint-level first-level; do
  cpu=() frames=() ticks=()
  for ((i = 0; i < runs; i++)); do
    line="$(xvfb-run -a -s "-screen 0 1280x720x24" "$bin" "$state" "$seconds" 2>/dev/null | grep " cpu ")"
    # "<state> cpu C % frames F ticks T seconds S"
    read -r _ _ c _ _ f _ t _ _ <<<"$line"
    cpu+=("$c") frames+=("$f") ticks+=("$t")
  done
  printf '%-12s cpu %5s %% of a core   frames drawn %5s   frames run %5s   (medians of %d runs of %s s)\n' "$state" \
    "$(printf '%s\n' "${cpu[@]}" | median)" "$(printf '%s\n' "${frames[@]}" | median)" \
    "$(printf '%s\n' "${ticks[@]}" | median)" "$runs" "$seconds"
done
