#!/usr/bin/env bash
# The physics frame against bare Bullet in instructions (callgrind), a figure
# that does not move with the machine's load: one A run and one B run per
# scene, each collected alone. Usage: scripts/bench-callgrind.sh [SCENE...]
set -euo pipefail
cd "$(dirname "$0")/.."
bin=${BENCH_BIN:-./build/release/bench/physics/physics_bench}
[[ -x "$bin" ]] || { echo "build physics_bench first (scripts/bench.sh)"; exit 1; }
scenes=("$@")
((${#scenes[@]})) || scenes=("level 1" "level 100" "level 252" "level 400" "level 499" "30 balls" "60 balls" "120 balls" "250 balls")
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
printf '%-10s %14s %14s %7s  %s\n' scene "A instr" "B instr" "A/B" "replay"
for s in "${scenes[@]}"; do
  rm -f "$out"/cg.*
  line=$(valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file="$out/cg" "$bin" --callgrind --scene "$s" 2>/dev/null)
  a=$(awk '/^totals:/ {print $2}' "$out/cg.1")
  b=$(awk '/^totals:/ {print $2}' "$out/cg.2")
  printf '%-10s %14s %14s %7.3f  %s\n' "$s" "$a" "$b" "$(echo "$a / $b" | bc -l)" "${line#*frames }"
done
