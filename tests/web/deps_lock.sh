#!/usr/bin/env bash
# scripts/web-deps.sh with a stand-in build step, in a scratch cache: builds at
# once take turns and make the prefix once, it appears under its key only when
# complete (its pkg-config files naming where it ended up), and what a failed
# or killed build leaves is cleared.
set -u
script="$1"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
export DROVIX_WEB_CACHE="$scratch/cache"
# key_text asks the compiler for its version; none is needed here.
mkdir -p "$scratch/bin"
printf '#!/bin/sh\necho "emcc (stand-in) 0.0"\n' >"$scratch/bin/emcc"
chmod +x "$scratch/bin/emcc"
export PATH="$scratch/bin:$PATH"
export BUILDS="$scratch/builds"
# Slow enough for the second caller to arrive while the first builds.
export DROVIX_WEB_DEPS_BUILD='echo . >>"$BUILDS"; sleep 1; mkdir -p "$PREFIX/lib/pkgconfig";
  echo "prefix=$PREFIX" >"$PREFIX/lib/pkgconfig/sdl2.pc"'

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

bash "$script" >"$scratch/out1" 2>"$scratch/err1" &
first=$!
sleep 0.3
bash "$script" >"$scratch/out2" 2>"$scratch/err2" &
second=$!
wait $first || fail "first build: $(cat "$scratch/err1")"
wait $second || fail "second build: $(cat "$scratch/err2")"
prefix="$(cat "$scratch/out1")"
if [[ "$prefix" != "$DROVIX_WEB_CACHE"/*/prefix ]]; then
  # Nothing below can be checked (or safely removed) without the path.
  echo "FAIL: the first build printed '$prefix'"
  exit 1
fi
[[ "$(cat "$scratch/out2")" == "$prefix" ]] || fail "the two callers were given '$prefix' and '$(cat "$scratch/out2")'"
[[ "$(wc -l <"$BUILDS" 2>/dev/null)" == 1 ]] || fail "the prefix was built $(wc -l <"$BUILDS") times"
[[ -f "$(dirname "$prefix")/complete" ]] || fail "no complete marker"
grep -qx "prefix=$prefix" "$prefix/lib/pkgconfig/sdl2.pc" ||
  fail "sdl2.pc names $(cat "$prefix/lib/pkgconfig/sdl2.pc"), not $prefix"
ls -d "$DROVIX_WEB_CACHE"/.building-* >/dev/null 2>&1 && fail "a build folder was left behind"

# A failed build leaves nothing under the key, and the next build starts clean.
rm -rf "$(dirname "$prefix")"
DROVIX_WEB_DEPS_BUILD='mkdir -p "$PREFIX/lib"; exit 3' bash "$script" >/dev/null 2>&1 && fail "a failed build succeeded"
[[ -e "$(dirname "$prefix")" ]] && fail "a failed build left $(dirname "$prefix")"
ls -d "$DROVIX_WEB_CACHE"/.building-* >/dev/null 2>&1 && fail "a failed build left its folder"

# A killed build's folder, and an unfinished folder under the key, are replaced.
mkdir -p "$DROVIX_WEB_CACHE/.building-killed" "$(dirname "$prefix")/prefix/half"
[[ "$(bash "$script" 2>/dev/null)" == "$prefix" ]] || fail "rebuild after a killed build"
[[ -e "$DROVIX_WEB_CACHE/.building-killed" ]] && fail "a killed build's folder was kept"
[[ -e "$prefix/half" ]] && fail "the unfinished prefix was kept"
[[ -f "$(dirname "$prefix")/complete" ]] || fail "no complete marker after the rebuild"

echo "web-deps locking: $failures failures"
[[ $failures == 0 ]]
