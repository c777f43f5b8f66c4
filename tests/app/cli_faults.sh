#!/usr/bin/env bash
# Faults the drovix command must report instead of passing over: each case is
# an argument list, the exit code it must give, and a text its stderr must hold.
# Usage: cli_faults.sh DROVIX ASSETS
set -u
drovix="$1"
assets="$2"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

mkdir -p "$scratch/empty" "$scratch/one/Level_Data"
cp "$assets/Level_Data/GeneratedLevel_1.json" "$scratch/one/Level_Data/"
printf '{"a":' > "$scratch/broken.json"
printf '{"a":%s%s}' "$(head -c 100000 /dev/zero | tr '\0' '[')" "$(head -c 100000 /dev/zero | tr '\0' ']')" \
  > "$scratch/deep.json"

# exit code | stderr holds | arguments
cases=(
  "2|not a finite number|sim --level 1 --max-seconds nan"
  "2|not a finite number|sim --level 1 --gap nan"
  "2|not a finite number|sim --level 1 --gap -inf"
  "2|not a finite number|render --level 1 --at nan --out $scratch/a.png"
  "2|not a finite number|play --headless --seconds nan --data-dir $scratch/d1"
  "2|not a finite number|levels validate --time-limit nan"
  "1|cannot write /dev/full|render --level 1 --out /dev/full"
  "1|no level files|levels validate --assets $scratch/empty"
  "1|no asset folder|sim --level 1 --assets $scratch/none"
  "1|no asset folder|render --level 1 --assets $scratch/none --out $scratch/b.png"
  "1|no asset folder|play --headless --seconds 0.1 --assets $scratch/none --data-dir $scratch/d2"
  "1|cannot use the settings file|play --headless --seconds 0.1 --settings $scratch/missing.json --data-dir $scratch/d3"
  "1|cannot use the settings file|play --headless --seconds 0.1 --settings $scratch/broken.json --data-dir $scratch/d4"
  "1|nested deeper than|play --headless --seconds 0.1 --settings $scratch/deep.json --data-dir $scratch/d5"
  "2|unknown key|prefs get NoSuchKey --data-dir $scratch/d6"
)
# Not stderr: the failed level is named on stdout with its reason.
timed="levels validate --assets $scratch/one --jobs 1 --time-limit 0.001"

failures=0
for c in "${cases[@]}"; do
  IFS='|' read -r want text args <<<"$c"
  # shellcheck disable=SC2086
  err="$("$drovix" $args 2>&1 >/dev/null)"
  got=$?
  if [[ "$got" != "$want" || "$err" != *"$text"* ]]; then
    echo "FAIL: drovix $args: exit $got (want $want), stderr: ${err:0:300}"
    failures=$((failures + 1))
  fi
done

# shellcheck disable=SC2086
out="$("$drovix" $timed 2>/dev/null)"
if [[ $? != 1 || "$out" != *"took longer than 0.001 s"* || "$out" != *"0 passed, 1 failed"* ]]; then
  echo "FAIL: drovix $timed: $out"
  failures=$((failures + 1))
fi

# Reading commands create nothing.
"$drovix" prefs list --data-dir "$scratch/d7" >/dev/null 2>&1
"$drovix" prefs get MyCoin --data-dir "$scratch/d7" >/dev/null 2>&1
if [[ -e "$scratch/d7" ]]; then
  echo "FAIL: prefs list/get created $scratch/d7"
  failures=$((failures + 1))
fi
# ... and a write still works and reads back.
"$drovix" prefs set MyCoin 250 --data-dir "$scratch/d8" || { echo "FAIL: prefs set"; failures=$((failures + 1)); }
[[ "$("$drovix" prefs get MyCoin --data-dir "$scratch/d8")" == 250 ]] || { echo "FAIL: prefs get after set"; failures=$((failures + 1)); }

# A write the store refuses (here a trigger stands in for a full disk) is exit 1, not success.
"$drovix" prefs set MyCoin 1 --data-dir "$scratch/d9" >/dev/null 2>&1
sqlite3 "$scratch/d9/prefs.sqlite3" "CREATE TRIGGER no_insert BEFORE INSERT ON prefs BEGIN SELECT RAISE(ABORT, 'disk full'); END;
  CREATE TRIGGER no_update BEFORE UPDATE ON prefs BEGIN SELECT RAISE(ABORT, 'disk full'); END;"
err="$("$drovix" prefs set MyCoin 2 --data-dir "$scratch/d9" 2>&1 >/dev/null)"
if [[ $? != 1 || "$err" != *"was not saved"* ]]; then
  echo "FAIL: prefs set on a store that refuses writes: ${err:0:300}"
  failures=$((failures + 1))
fi

echo "$((${#cases[@]} + 5 - failures)) of $((${#cases[@]} + 5)) checks passed"
[[ $failures == 0 ]]
