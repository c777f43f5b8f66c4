#!/usr/bin/env bash
# `drovix sim --batch` prints, for every line, what a separate `drovix sim`
# with the same arguments prints, whatever ran before it in the process; a bad
# line gets an error line of its own and the batch goes on.
# Usage: sim_batch.sh DROVIX ASSETS
set -u
drovix="$1"
assets="$2"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# A store whose counters differ from a fresh one's, and an asset folder of its own.
"$drovix" prefs set MyCoin 4321 --data-dir "$scratch/store" || fail "prefs set"
"$drovix" prefs set LevelMultiplayer 1 --data-dir "$scratch/store" || fail "prefs set"
mkdir -p "$scratch/assets/Level_Data"
cp "$assets/Level_Data/GeneratedLevel_7.json" "$scratch/assets/Level_Data/GeneratedLevel_1.json"

# Runs chosen so that each one follows a run that left something behind: a
# win, a loss, a run cut off mid-level, a challenge, another seed, a store.
runs=(
  "--level 1 --solution --seed 1"
  "--level 4 --pulls 2 --gap 0.4 --seed 2"
  "--level 5 --mode challenge --solution --seed 3"
  "--level 1 --solution --seed 1"
  "--level 9 --solution --max-seconds 1.5 --seed 4"
  "--level 9 --solution --seed 4"
  "--level 25 --pulls 1,2,3 --gap 0.3 --seed 1"
  "--level 25 --pulls 1,2,3 --gap 0.3 --seed 2"
  "--level 30 --sweep-run 5 --solution --seed 9"
  "--level 2 --solution --seed 5 --data-dir $scratch/store"
  "--level 2 --solution --seed 5"
  "--level 1 --solution --seed 6 --assets $scratch/assets"
  "--level 1 --solution --seed 6"
  "--level 3 --pulls 2,1 --ads none --seed 7"
  "--level 3 --pulls 2,1 --ads flaky --seed 7"
)

: > "$scratch/expected"
: > "$scratch/lines"
for run in "${runs[@]}"; do
  # shellcheck disable=SC2086
  "$drovix" sim $run >> "$scratch/expected" 2>/dev/null || fail "separate run: sim $run"
  echo "$run" >> "$scratch/lines"
done
[ "$(wc -l < "$scratch/expected")" -eq "${#runs[@]}" ] || fail "separate runs printed $(wc -l < "$scratch/expected") lines"

# The same runs as arguments, from a file and from standard input.
"$drovix" sim --batch "$scratch/lines" > "$scratch/got" 2>/dev/null
code=$?
[ $code -eq 0 ] || fail "batch of good lines exited $code"
cmp -s "$scratch/expected" "$scratch/got" || { fail "batch from a file differs:"; diff "$scratch/expected" "$scratch/got" | head -8; }
"$drovix" sim --batch - < "$scratch/lines" > "$scratch/got" 2>/dev/null
cmp -s "$scratch/expected" "$scratch/got" || fail "batch from standard input differs"

# The same runs as JSON objects.
: > "$scratch/json"
for run in "${runs[@]}"; do
  # shellcheck disable=SC2086
  set -- $run
  line="{"
  while [ $# -gt 0 ]; do
    key="${1#--}"
    case "$key" in
      solution) line+="\"solution\":true,"; shift ;;
      pulls) line+="\"pulls\":[$2],"; shift 2 ;;
      level|seed|gap|max-seconds|sweep-run) line+="\"$key\":$2,"; shift 2 ;;
      *) line+="\"$key\":\"$2\","; shift 2 ;;
    esac
  done
  echo "${line%,}}" >> "$scratch/json"
done
"$drovix" sim --batch "$scratch/json" > "$scratch/got" 2>/dev/null
cmp -s "$scratch/expected" "$scratch/got" || { fail "batch of JSON lines differs:"; diff "$scratch/expected" "$scratch/got" | head -8; }

# Bad lines in the middle: each gets its error line, the runs after them still match.
{
  sed -n 1,2p "$scratch/lines"
  echo "--level 1 --pulls one"
  echo '{"level":1,"solution":'
  echo "--level 1 --assets $scratch/none"
  sed -n '3,$p' "$scratch/lines"
} > "$scratch/bad"
"$drovix" sim --batch "$scratch/bad" > "$scratch/got" 2>/dev/null
code=$?
[ $code -eq 1 ] || fail "a batch with bad lines exited $code, not 1"
{
  sed -n 1,2p "$scratch/expected"
  echo '{"line":3,"error":"drovix sim: --pulls takes pin ids like 1,2,3","exit":2}'
  echo '{"line":4,"error":"the line is neither sim'"'"'s arguments nor a JSON object of them","exit":2}'
  echo "{\"line\":5,\"error\":\"drovix sim: no asset folder $scratch/none\",\"exit\":1}"
  sed -n '3,$p' "$scratch/expected"
} > "$scratch/want"
cmp -s "$scratch/want" "$scratch/got" || { fail "a batch with bad lines:"; diff "$scratch/want" "$scratch/got" | head -8; }

# The batch option itself: a source that cannot be read, options beside it.
"$drovix" sim --batch "$scratch/missing" > /dev/null 2>&1
code=$?
[ $code -eq 2 ] || fail "an unreadable batch exited $code, not 2"
"$drovix" sim --batch "$scratch/lines" --level 1 > /dev/null 2>&1
code=$?
[ $code -eq 2 ] || fail "--batch with --level exited $code, not 2"

echo "sim batch: $failures failed"
[ $failures -eq 0 ]
