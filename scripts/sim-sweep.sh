#!/usr/bin/env bash
# Plays every shipped level's solution headless and prints one `drovix sim`
# JSON line per level, basic 1..499 then challenge 0..129, in that order, so
# two builds can be compared with diff (the physics must not change a result).
# Usage: scripts/sim-sweep.sh [DROVIX_BINARY] [JOBS]
set -euo pipefail
cd "$(dirname "$0")/.."
bin="${1:-./build/release/app/drovix}"
jobs="${2:-4}"
basic=$(ls assets/Level_Data | grep -c '^GeneratedLevel_[0-9]*\.json$')
challenges=$(ls assets/BonusLevel_Data | grep -c '^GeneratedChallengeLevel_[0-9]*\.json$')
{
  for ((n = 1; n <= basic; ++n)); do echo "basic $n"; done
  for ((n = 0; n < challenges; ++n)); do echo "challenge $n"; done
} | xargs -P "$jobs" -L 1 sh -c 'printf "%s %06d\t%s\n" "$1" "$2" "$("$0" sim --level "$2" --mode "$1" --solution 2>/dev/null)"' "$bin" |
  sort | cut -f2
