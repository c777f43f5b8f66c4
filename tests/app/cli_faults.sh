#!/usr/bin/env bash
# Faults the drovix command must report instead of passing over: each case is
# an argument list, the exit code it must give, and a text its stderr must hold.
# Usage: cli_faults.sh DROVIX ASSETS
set -u
drovix="$1"
assets="$2"
scratch="$(mktemp -d)"
trap 'umount "$scratch/ro" 2>/dev/null; rm -rf "$scratch"' EXIT

mkdir -p "$scratch/empty" "$scratch/one/Level_Data"
cp "$assets/Level_Data/GeneratedLevel_1.json" "$scratch/one/Level_Data/"
printf '{"a":' > "$scratch/broken.json"
printf '{"a":%s%s}' "$(head -c 100000 /dev/zero | tr '\0' '[')" "$(head -c 100000 /dev/zero | tr '\0' ']')" \
  > "$scratch/deep.json"
mkfifo "$scratch/pipe.json"
# A level that is a named pipe, and one far past the size of any level.
mkdir -p "$scratch/pipelevel/Level_Data" "$scratch/biglevel/Level_Data"
mkfifo "$scratch/pipelevel/Level_Data/GeneratedLevel_1.json"
head -c $((3 << 20)) /dev/zero | tr '\0' ' ' > "$scratch/biglevel/Level_Data/GeneratedLevel_1.json"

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
  "2|not a finite number|autoplay --levels 1 --gap nan --data-dir $scratch/d10"
  "2|not a seed|sim --level 1 --seed -1"
  "2|not a seed|sim --level 1 --seed 18446744073709551616"
  "2|not a seed|render --level 1 --seed -1 --out $scratch/c.png"
  "2|not a seed|play --headless --seconds 0.1 --seed 18446744073709551616 --data-dir $scratch/d11"
  "2|numbered from 1|sim --level 0"
  "2|takes 0 to 999999999|prefs set MyCoin 2147483600 --data-dir $scratch/d12"
  "2|takes 0 to 999999999|prefs set MyCoin -1 --data-dir $scratch/d12"
  "2|takes 1 to 366|prefs set RewardClaim 400 --data-dir $scratch/d12"
  "2|takes 0 to 1|prefs set IsSoundOn 2 --data-dir $scratch/d12"
  "1|/dev/zero: not a regular file|play --headless --seconds 0.1 --settings /dev/zero --data-dir $scratch/d13"
  "1|pipe.json: not a regular file|play --headless --seconds 0.1 --settings $scratch/pipe.json --data-dir $scratch/d14"
  "0|GeneratedLevel_1.json: not a regular file|sim --level 1 --max-seconds 0.1 --assets $scratch/pipelevel"
  "0|GeneratedLevel_1.json: larger than|sim --level 1 --max-seconds 0.1 --assets $scratch/biglevel"
)
# Not stderr: the failed level is named on stdout with its reason.
timed="levels validate --assets $scratch/one --jobs 1 --time-limit 0.001"

failures=0
for c in "${cases[@]}"; do
  IFS='|' read -r want text args <<<"$c"
  # shellcheck disable=SC2086
  # A time limit: a read that waits for a pipe's writer must fail here, not hang.
  err="$(timeout 60 "$drovix" $args 2>&1 >/dev/null)"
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
"$drovix" notifications --data-dir "$scratch/d7" >/dev/null 2>&1
if [[ -e "$scratch/d7" ]]; then
  echo "FAIL: prefs list/get or notifications created $scratch/d7"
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

checks=$((${#cases[@]} + 5))

# A gap in the basic levels is named and fails the check.
mkdir -p "$scratch/gap/Level_Data"
for n in 1 2 4; do cp "$assets/Level_Data/GeneratedLevel_1.json" "$scratch/gap/Level_Data/GeneratedLevel_$n.json"; done
out="$("$drovix" levels validate --assets "$scratch/gap" --jobs 1 --only b1 2>/dev/null)"
status=$?
checks=$((checks + 1))
if [[ $status != 1 || "$out" != *"1 basic level is missing: 3"* || "$out" != *"1 passed, 1 failed"* ]]; then
  echo "FAIL: levels validate with files 1, 2, 4: $out"
  failures=$((failures + 1))
fi

# A store that refuses writes makes autoplay fail, even with its levels won.
err="$("$drovix" autoplay --levels 1 --offline --seed 3 --data-dir "$scratch/d9" 2>&1 >/dev/null)"
status=$?
checks=$((checks + 1))
if [[ $status != 1 || "$err" != *"progress was not saved"* ]]; then
  echo "FAIL: autoplay on a store that refuses writes: ${err:0:300}"
  failures=$((failures + 1))
fi

# Pictures and simulations read the player's store and change nothing in it:
# not the level counters, not the reminders, not the cached feed.
p="$scratch/player"
"$drovix" prefs set LevelNumber 300 --data-dir "$p" && "$drovix" prefs set BonusLevel 7 --data-dir "$p"
"$drovix" play --headless --seconds 2 --offline --seed 1 --data-dir "$p" >/dev/null 2>&1
dump() { sqlite3 "$p/prefs.sqlite3" "select key, quote(value) from prefs order by key"; }
before="$(dump)"
[[ "$before" == *Notifications* ]] || echo "note: no reminders in the player's store to compare"
for args in "render --level 20" "render --level 3 --mode challenge" "render --screen MoreGames" "render --screen home" \
            "sim --level 20 --solution --max-seconds 20" "sim --level 2 --mode challenge --max-seconds 1"; do
  # shellcheck disable=SC2086
  "$drovix" $args --data-dir "$p" $([[ $args == render* ]] && echo --out "$scratch/p.png") >/dev/null 2>&1
  checks=$((checks + 1))
  if [[ "$(dump)" != "$before" ]]; then
    echo "FAIL: drovix $args --data-dir changed the store: $(diff <(echo "$before") <(dump) | head -5)"
    failures=$((failures + 1))
    before="$(dump)"
  fi
done
# ... so renders on one folder at once draw the levels they were asked for.
"$drovix" render --level 20 --data-dir "$p" --out "$scratch/l20.png" >/dev/null 2>&1
"$drovix" render --level 30 --data-dir "$p" --out "$scratch/l30.png" >/dev/null 2>&1
for i in 1 2 3; do
  "$drovix" render --level 20 --data-dir "$p" --out "$scratch/l20-$i.png" >/dev/null 2>&1 &
  "$drovix" render --level 30 --data-dir "$p" --out "$scratch/l30-$i.png" >/dev/null 2>&1 &
done
wait
checks=$((checks + 1))
for i in 1 2 3; do
  if ! cmp -s "$scratch/l20.png" "$scratch/l20-$i.png" || ! cmp -s "$scratch/l30.png" "$scratch/l30-$i.png"; then
    echo "FAIL: parallel renders on one folder drew other pictures (run $i)"
    failures=$((failures + 1))
    break
  fi
done

# A picture that cannot be written whole (here a file size limit stands in for
# a full disk) fails and leaves the old picture as it was, with no temporary file.
cp "$scratch/l20.png" "$scratch/old.png"
err="$( (trap '' XFSZ; ulimit -f 8; "$drovix" render --level 30 --out "$scratch/old.png") 2>&1 >/dev/null)"
status=$?
checks=$((checks + 1))
if [[ $status != 1 || "$err" != *"cannot write"* ]] || ! cmp -s "$scratch/l20.png" "$scratch/old.png" ||
   compgen -G "$scratch/old.png.tmp-*" >/dev/null; then
  echo "FAIL: render --out past the file size limit: exit $status, ${err:0:200}; old picture kept: $(cmp -s "$scratch/l20.png" "$scratch/old.png" && echo yes || echo no)"
  failures=$((failures + 1))
fi

# A store on a read-only medium can be read; a change fails with exit 1.
mkdir -p "$scratch/ro"
if mount -t tmpfs -o size=1m tmpfs "$scratch/ro" 2>/dev/null; then
  "$drovix" prefs set MyCoin 250 --data-dir "$scratch/ro/d" >/dev/null 2>&1
  mount -o remount,ro "$scratch/ro"
  checks=$((checks + 1))
  got="$("$drovix" prefs get MyCoin --data-dir "$scratch/ro/d" 2>/dev/null)"
  listed="$("$drovix" prefs list --data-dir "$scratch/ro/d" 2>/dev/null)"
  err="$("$drovix" prefs set MyCoin 3 --data-dir "$scratch/ro/d" 2>&1 >/dev/null)"
  status=$?
  if [[ "$got" != 250 || "$listed" != *"MyCoin = 250"* || $status != 1 || "$err" != *"was not saved"* ]]; then
    echo "FAIL: a store on a read-only medium: get '$got', set exit $status: ${err:0:300}"
    failures=$((failures + 1))
  fi
  umount "$scratch/ro"
else
  echo "note: no read-only medium could be mounted here; that check was left out"
fi

echo "$((checks - failures)) of $checks checks passed"
[[ $failures == 0 ]]
