#!/usr/bin/env bash
# Each command maps only the libraries it uses: headless ones no window, audio
# or network library, pictures the front end without the mixer or libcurl. A
# module that is missing costs only what it brings: a picture fails with a
# reason, a window plays without sound.
# Usage: module_loading.sh DROVIX ASSETS
set -u
drovix="$1"
assets="$2"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
modules="$(dirname "$drovix")"

# The libraries the dynamic linker started for a run (dlopen'ed ones too).
loaded() {
  LD_DEBUG=libs "$@" 2>&1 >/dev/null | sed -n 's/.*calling init: //p' | xargs -r -n1 basename | sort -u
}

window='libSDL2-2|libSDL2_ttf|libSDL2_image|libX11|libwayland'
audio='libSDL2_mixer|libasound|libpulse|libvorbis|libFLAC|libmpg123|libfluidsynth'
network='libcurl|libssl|libgnutls|libnghttp2|libssh'
modules_re='drovix-frontend|drovix-audio|drovix-net'
# What only the mixer brings (Debian's libSDL2 itself links PulseAudio and,
# through it, libsndfile's decoders).
mixer='libSDL2_mixer|libfluidsynth|libmodplug|libopusfile|libvorbisfile|libjack'

# command | libraries it must not start
cases=(
  "--help|$window|$audio|$network|$modules_re"
  "prefs list --data-dir $scratch/d|$window|$audio|$network|$modules_re"
  "notifications --data-dir $scratch/d|$window|$audio|$network|$modules_re"
  "sim --level 1 --solution --seed 1|$window|$audio|$network|$modules_re"
  "levels validate --only b1 --jobs 1|$window|$audio|$network|$modules_re"
  "autoplay --levels 1 --seed 1 --data-dir $scratch/a|$window|$audio|$network|$modules_re"
  "play --headless --seconds 1 --seed 1 --data-dir $scratch/p|$window|$audio|$network|$modules_re"
  "render --level 1 --out $scratch/r.png|$mixer|$network|drovix-audio|drovix-net"
)
for c in "${cases[@]}"; do
  args="${c%%|*}"
  forbidden="${c#*|}"
  # shellcheck disable=SC2086
  got="$(loaded "$drovix" $args)"
  bad="$(grep -E "$forbidden" <<<"$got" | tr '\n' ' ')"
  [ -z "$bad" ] || fail "drovix $args started $bad"
done
# A picture does use the front end: the check above would pass on a run that drew nothing.
got="$(loaded "$drovix" render --level 1 --out "$scratch/r.png")"
grep -q '^drovix-frontend.so$' <<<"$got" || fail "render did not load the front end"
[ -s "$scratch/r.png" ] || fail "render wrote no picture"

# No modules at all: a picture fails and says why; headless work goes on.
mkdir -p "$scratch/none"
err="$(DROVIX_MODULE_DIR="$scratch/none" "$drovix" render --level 1 --out "$scratch/n.png" 2>&1 >/dev/null)"
code=$?
[ $code -eq 1 ] || fail "render without the front end exited $code, not 1"
grep -q "cannot load drovix-frontend.so" <<<"$err" || fail "render without the front end did not say why: $err"
DROVIX_MODULE_DIR="$scratch/none" "$drovix" sim --level 1 --solution --seed 1 > /dev/null 2>&1 \
  || fail "sim needs a module"

if [ -n "${DISPLAY:-}" ]; then
  # A window with every module: the mixer plays its sound.
  LD_DEBUG=libs "$drovix" play --seconds 1 --seed 1 --renderer software --data-dir "$scratch/s" \
    > /dev/null 2> "$scratch/window.err"
  code=$?
  [ $code -eq 0 ] || fail "play in a window exited $code"
  grep -q "calling init: .*drovix-audio.so" "$scratch/window.err" || fail "play in a window did not load the mixer module"
  grep -q "calling init: .*libSDL2_mixer" "$scratch/window.err" || fail "play in a window did not start SDL2_mixer"
  grep -E "AUDIO|running headless" "$scratch/window.err" && fail "play in a window lost its sound or its window"

  # The front end without the mixer: a window plays, silent, and says so.
  mkdir -p "$scratch/frontonly"
  ln -s "$(cd "$modules" && pwd)/drovix-frontend.so" "$scratch/frontonly/"
  err="$(DROVIX_MODULE_DIR="$scratch/frontonly" "$drovix" play --seconds 1 --seed 1 --renderer software \
          --data-dir "$scratch/w" 2>&1 >/dev/null)"
  code=$?
  [ $code -eq 0 ] || fail "play without the mixer exited $code: $err"
  grep -q "cannot load drovix-audio.so" <<<"$err" || fail "play without the mixer did not say so: $err"
  grep -q "playing without sound" <<<"$err" || fail "play without the mixer did not say it plays silent"
  grep -q "running headless" <<<"$err" && fail "play without the mixer gave up the window"
else
  echo "no display: the window case is skipped"
fi

echo "module loading: $failures failed"
[ $failures -eq 0 ]
