#!/usr/bin/env bash
# Builds the WebAssembly dependency prefix from Debian source packages and
# prints its path. The prefix is cached outside the clone, keyed by the package
# versions, the compiler and this script, and rebuilt only when missing. Builds
# on one machine take turns (flock), and each builds in a folder of its own
# that is renamed under the key once complete: a prefix in use is never removed.
# Nothing is downloaded from anywhere but the Debian archive the machine's apt
# sources already name; the system's apt sources are left as they are.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
export NODE_PATH=/usr/share/nodejs
jobs="${DROVIX_JOBS:-$(( $(nproc) < 4 ? $(nproc) : 4 ))}"
root="${DROVIX_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/drovix-web}"

# Source package <- the binary package whose candidate version names it.
SOURCES=(
  "libsdl2:libsdl2-dev"
  "bullet:libbullet-dev"
  "freetype:libfreetype-dev"
  "libsdl2-ttf:libsdl2-ttf-dev"
  "libsdl2-mixer:libsdl2-mixer-dev"
  "libsdl2-image:libsdl2-image-dev"
  "sqlite3:libsqlite3-dev"
  "googletest:googletest"
  "nlohmann-json3:nlohmann-json3-dev"
  "cli11:libcli11-dev"
)

log() { echo "web-deps: $*" >&2; }

key_text() {
  local binaries=()
  for entry in "${SOURCES[@]}"; do binaries+=("${entry##*:}"); done
  # One apt-cache call: the versions name the sources the prefix is built from.
  apt-cache policy "${binaries[@]}" | awk '/^[^ ].*:$/ {name = $1} /Candidate:/ {print name " " $2}'
  printf '%s\n' "${SOURCES[@]}"
  # sed reads to the end: head would leave emcc writing to a closed pipe (EPIPE, and
  # the key step fails under pipefail when emcc is slower than head).
  emcc --version | sed -n 1p
  sha256sum "$here/web-deps.sh" | cut -d' ' -f1
}
key="$(key_text | sha256sum | cut -c1-16)"
final="$root/$key"
if [ -f "$final/complete" ]; then
  echo "$final/prefix"
  exit 0
fi

# One build at a time per cache folder (builds share the apt lists too): a
# second caller waits for the first and then finds the prefix made.
mkdir -p "$root"
exec 9>"$root/.lock"
if ! flock -n 9; then
  log "another build of the prefix is running; waiting for it"
  flock 9
fi
if [ -f "$final/complete" ]; then
  echo "$final/prefix"
  exit 0
fi
# Holding the lock, no other build is at work: folders left by builds that
# were killed are ours to remove.
for stale in "$root"/.building-*; do
  [ -d "$stale" ] && rm -rf "$stale"
done

# Built in a folder of its own and renamed into place once complete, so the
# key's folder only ever holds a whole prefix.
tmp="$(mktemp -d "$root/.building-$key.XXXXXX")"
trap 'rm -rf "$tmp"' EXIT
log "building the prefix in $tmp (cold; this takes a few minutes)"
start=$(date +%s)
work="$tmp/build"
prefix="$tmp/prefix"
mkdir -p "$work" "$prefix"

build_prefix() {
  # A private apt configuration: deb-src entries for the archives the system's
  # own sources name, with their own lists and cache.
  apt_dir="$root/apt"
  mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/parts"
  {
    shopt -s nullglob
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
      [ -f "$f" ] && sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$f"
    done
    for f in /etc/apt/sources.list.d/*.sources; do
      awk '
        function flush() {
          if (types ~ /(^| )deb( |$)/ && enabled != "no")
            for (i = 1; i <= nu; i++) for (j = 1; j <= ns; j++)
              printf "deb-src %s%s %s %s\n", (signed != "" ? "[signed-by=" signed "] " : ""), u[i], s[j], comps
          types = ""; comps = ""; signed = ""; enabled = ""; nu = 0; ns = 0
        }
        /^[[:space:]]*#/ { next }
        /^[[:space:]]*$/ { flush(); next }
        { k = tolower($1); sub(/:$/, "", k); $1 = ""; sub(/^ /, "") }
        k == "types" { types = $0 } k == "components" { comps = $0 }
        k == "signed-by" { signed = $0 } k == "enabled" { enabled = tolower($0) }
        k == "uris" { nu = split($0, u, " ") } k == "suites" { ns = split($0, s, " ") }
        END { flush() }' "$f"
    done
  } | sort -u >"$apt_dir/sources.list"
  if ! grep -q . "$apt_dir/sources.list"; then
    log "no Debian archive found in the apt sources"; exit 1
  fi
  APT=(apt-get -q -o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=$apt_dir/parts"
       -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache" -o "Debug::NoLocking=1")
  if [ "$(id -u)" -eq 0 ]; then APT+=(-o "APT::Sandbox::User=root"); fi
  "${APT[@]}" update >"$work/apt-update.log" 2>&1 || { cat "$work/apt-update.log" >&2; exit 1; }

  fetch() {  # fetch SOURCE: unpacks the source package, prints its folder
    local pkg="$1" dir="$work/src/$1"
    mkdir -p "$dir"
    (cd "$dir" && "${APT[@]}" source "$pkg" >"$work/source-$pkg.log" 2>&1) ||
      { cat "$work/source-$pkg.log" >&2; exit 1; }
    find "$dir" -mindepth 1 -maxdepth 1 -type d | head -1
  }

  cmake_build() {  # cmake_build NAME SRC [cmake args...]
    local name="$1" src="$2"; shift 2
    local t0=$(date +%s)
    emcmake cmake -S "$src" -B "$work/b-$name" -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
      -DBUILD_SHARED_LIBS=OFF "$@" >"$work/$name.log" 2>&1 || { tail -40 "$work/$name.log" >&2; exit 1; }
    cmake --build "$work/b-$name" -j"$jobs" >>"$work/$name.log" 2>&1 || { tail -40 "$work/$name.log" >&2; exit 1; }
    cmake --install "$work/b-$name" >>"$work/$name.log" 2>&1 || { tail -40 "$work/$name.log" >&2; exit 1; }
    log "$name built in $(( $(date +%s) - t0 )) s"
  }

  src="$(fetch libsdl2)"
  cmake_build sdl2 "$src" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_TESTS=OFF

  src="$(fetch bullet)"
  # Only the three libraries the game links; the rest of the tree is demos and tools.
  cmake_build bullet "$src" -DBUILD_BULLET2_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF \
    -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF \
    -DBUILD_BULLET3=OFF -DINSTALL_LIBS=ON -DUSE_GLUT=OFF -DUSE_GRAPHICAL_BENCHMARK=OFF

  src="$(fetch freetype)"
  cmake_build freetype "$src" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON

  src="$(fetch libsdl2-ttf)"
  cmake_build sdl2_ttf "$src" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF

  src="$(fetch libsdl2-mixer)"
  # WAV only: the game's clips are WAV.
  cmake_build sdl2_mixer "$src" -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_CMD=OFF \
    -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF \
    -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_WAVE=ON

  src="$(fetch libsdl2-image)"
  # stb_image decodes PNG and JPEG and the built-in writer saves PNG: no zlib or libpng.
  cmake_build sdl2_image "$src" -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_DEPS_SHARED=OFF \
    -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF \
    -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_JPG=ON

  src="$(fetch sqlite3)"
  # The amalgamation is generated natively (tclsh), then compiled to wasm.
  t0=$(date +%s)
  mkdir -p "$work/b-sqlite"
  (cd "$work/b-sqlite" && "$src/configure" --disable-tcl >"$work/sqlite.log" 2>&1 &&
    make -j"$jobs" sqlite3.c >>"$work/sqlite.log" 2>&1) || { tail -40 "$work/sqlite.log" >&2; exit 1; }
  emcc -O2 -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -c "$work/b-sqlite/sqlite3.c" -o "$work/b-sqlite/sqlite3.o"
  emar rcs "$prefix/lib/libsqlite3.a" "$work/b-sqlite/sqlite3.o"
  cp "$work/b-sqlite/sqlite3.h" "$work/b-sqlite/sqlite3ext.h" "$prefix/include/"
  log "sqlite built in $(( $(date +%s) - t0 )) s"

  src="$(fetch googletest)"
  # The suites link it: built with the same native wasm exceptions as our code
  # (cmake/Web.cmake), since the two exception schemes cannot be linked together.
  cmake_build googletest "$src" -Dgtest_disable_pthreads=ON -DBUILD_GMOCK=ON -DCMAKE_CXX_FLAGS=-fwasm-exceptions

  src="$(fetch nlohmann-json3)"
  cmake_build json "$src" -DJSON_BuildTests=OFF

  src="$(fetch cli11)"
  cmake_build cli11 "$src" -DCLI11_BUILD_TESTS=OFF -DCLI11_BUILD_EXAMPLES=OFF -DCLI11_BUILD_DOCS=OFF

}

if [ -n "${DROVIX_WEB_DEPS_BUILD:-}" ]; then
  # Tests of the locking stand in a quick build step: it gets PREFIX and WORK.
  PREFIX="$prefix" WORK="$work" bash -c "$DROVIX_WEB_DEPS_BUILD"
else
  build_prefix
fi

key_text >"$tmp/versions.txt"
rm -rf "$work"
# pkg-config files and config scripts name the folder they were installed to.
from="$(printf '%s' "$tmp" | sed 's/[][\\.*^$|/]/\\&/g')"
to="$(printf '%s' "$final" | sed 's/[\\&|/]/\\&/g')"
{ grep -rlIZF -- "$tmp" "$prefix" || true; } | xargs -0 -r sed -i "s/$from/$to/g"
touch "$tmp/complete"
if [ -e "$final" ]; then
  # An unfinished folder under the key (an older form of this script built in
  # place); the lock is held, so nothing builds in it.
  mv "$final" "$tmp.old"
  rm -rf "$tmp.old"
fi
mv "$tmp" "$final"
trap - EXIT
log "prefix ready in $(( $(date +%s) - start )) s"
echo "$final/prefix"
