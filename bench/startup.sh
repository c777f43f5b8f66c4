#!/usr/bin/env bash
# Start-up of each drovix command as a whole process (median of RUNS, with min
# and max, wall and CPU seconds), sim against the bare-Bullet
# baseline, and a batch of runs against as many processes (docs/startup.md).
# Prints figures only; nothing passes or fails on time.
# Usage: bench/startup.sh [BUILD] [RUNS] [BATCH]
set -euo pipefail
build="${1:-build/release}"
runs="${2:-21}"
batch="${3:-200}"
drovix="$build/app/drovix"
bare="$build/bench/startup/bare_level_sim"
here="$(cd "$(dirname "$0")/.." && pwd)"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
export XDG_DATA_HOME="$scratch/xdg"
TIMEFORMAT='%3R %3U %3S'

# Prints "min median max" of wall and CPU seconds over $runs runs of the
# command (bash's own timer: milliseconds, the children's CPU time included).
figures() {
  local name="$1"
  shift
  : > "$scratch/t"
  for _ in $(seq "$runs"); do
    { time "$@" > /dev/null 2>&1 || true; } 2>> "$scratch/t"
  done
  local wall cpu
  wall="$(awk '{ print $1 }' "$scratch/t" | sort -n | awk '{ v[NR] = $1 } END { printf "%.3f %.3f %.3f", v[1], v[int((NR + 1) / 2)], v[NR] }')"
  cpu="$(awk '{ print $2 + $3 }' "$scratch/t" | sort -n | awk '{ v[NR] = $1 } END { printf "%.3f %.3f %.3f", v[1], v[int((NR + 1) / 2)], v[NR] }')"
  printf "%-30s wall %s  cpu %s  (min median max, s)\n" "$name" "$wall" "$cpu"
}

figures "--help" "$drovix" --help
figures "prefs list" "$drovix" prefs list
figures "notifications" "$drovix" notifications
figures "levels validate --only b1" "$drovix" levels validate --only b1 --jobs 1
figures "sim --level 1 --solution" "$drovix" sim --level 1 --solution --seed 1
figures "bare Bullet, the same level" "$bare" "$here/assets/Level_Data/GeneratedLevel_1.json" 216 60
figures "render --level 1" "$drovix" render --level 1 --out "$scratch/r.png"

for i in $(seq "$batch"); do echo "--level $(( (i - 1) % 499 + 1 )) --solution --seed $(( i % 7 ))"; done > "$scratch/lines"
start=$(date +%s.%N)
"$drovix" sim --batch "$scratch/lines" > "$scratch/batch" 2>/dev/null
mid=$(date +%s.%N)
while read -r line; do
  # shellcheck disable=SC2086
  "$drovix" sim $line 2>/dev/null
done < "$scratch/lines" > "$scratch/separate"
end=$(date +%s.%N)
same=$(cmp -s "$scratch/batch" "$scratch/separate" && echo "same output" || echo "OUTPUT DIFFERS")
awk -v a="$start" -v b="$mid" -v c="$end" -v n="$batch" -v same="$same" \
  'BEGIN { printf "sim --batch of %d runs: %.2f s; %d processes: %.2f s (%s)\n", n, b - a, n, c - b, same }'
