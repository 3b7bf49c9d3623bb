#!/usr/bin/env bash
# Builds the web version into build-web/dist/ (index.html, game.js, game.wasm, game.data, ...).
#
# Installs what it needs (Debian's emscripten and the tools below), fetches the Debian source
# packages of SDL2, Dear ImGui and SQLite with `apt-get source` through a private sources list (the
# system's apt setup is left as it is) and compiles them with the game, all inside build-web/.
# Nothing of those sources is committed. A second run reuses the fetched sources and the objects.
#   scripts/build-web.sh            build
#   scripts/build-web.sh --sizes    build, then print the download sizes (raw, gzip and Brotli)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
out=$root/build-web
dist=$out/dist
jobs=${MJ_JOBS:-8}

# ---- tools ----
packages=(emscripten node-acorn dpkg-dev tcl python3-fonttools fonts-noto-cjk cmake make gzip brotli)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "build-web: installing ${missing[*]}" >&2
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || { echo "build-web: need root or sudo to install ${missing[*]}" >&2; exit 1; }
    sudo="sudo"
  fi
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi
# emcc's optimiser needs Debian's acorn module.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

# ---- the libraries' Debian sources ----
src=$out/src
mkdir -p "$src" "$out/apt/lists/partial" "$out/apt/cache/archives/partial"
# package, version prefix, folder the source unpacks into
sources=("libsdl2 2.26.5 libsdl2-2.26.5+dfsg" "imgui 1.86 imgui-1.86+ds" "sqlite3 3.40.1 sqlite3-3.40.1")
need_fetch=0
for s in "${sources[@]}"; do
  read -r _ _ dir <<<"$s"
  [ -f "$src/$dir/.unpacked" ] || need_fetch=1
done
if [ $need_fetch -eq 1 ]; then
  codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")
  echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian $codename main" \
    >"$out/apt/sources.list"
  apt_opts=(-o "Dir::Etc::sourcelist=$out/apt/sources.list" -o "Dir::Etc::sourceparts=-"
            -o "Dir::State::Lists=$out/apt/lists" -o "Dir::Cache=$out/apt/cache"
            -o "APT::Sandbox::User=root")
  echo "build-web: fetching the Debian sources of SDL2, Dear ImGui and SQLite" >&2
  apt-get "${apt_opts[@]}" -qq update
  for s in "${sources[@]}"; do
    read -r pkg version dir <<<"$s"
    [ -f "$src/$dir/.unpacked" ] && continue
    (cd "$src" && apt-get "${apt_opts[@]}" -qq source --download-only "$pkg" >/dev/null)
    dsc=$(ls "$src"/"${pkg}"_"${version}"*.dsc 2>/dev/null | head -1)
    [ -n "$dsc" ] || { echo "build-web: the archive has no $pkg $version source" >&2; exit 1; }
    rm -rf "${src:?}/$dir"
    (cd "$src" && dpkg-source --no-check -x "$dsc" "$dir" >/dev/null)
    touch "$src/$dir/.unpacked"
  done
fi

# SQLite's amalgamation (sqlite3.c) comes from its own build, made with tclsh.
sqlite=$out/sqlite
if [ ! -f "$sqlite/sqlite3.c" ]; then
  echo "build-web: making the SQLite amalgamation" >&2
  rm -rf "$sqlite" && mkdir -p "$sqlite"
  (cd "$sqlite" && "$src/sqlite3-3.40.1/configure" --disable-tcl >configure.log 2>&1 && make sqlite3.c >make.log 2>&1)
fi

# ---- the page and its assets ----
# The manifest, the icons, and the font subset that goes into the data (the page and the service worker
# follow the link: they name the files' sizes and hashes).
mkdir -p "$dist"
scripts/web-assets.sh "$dist" >/dev/null
[ -d "$dist/fonts" ] || { echo "build-web: no fonts in $dist/fonts" >&2; exit 1; }

# ---- the game ----
cmake_dir=$out/cmake
if [ ! -f "$cmake_dir/CMakeCache.txt" ]; then
  emcmake cmake -S "$root" -B "$cmake_dir" -DCMAKE_BUILD_TYPE=Release \
    -DMJ_WEB_SDL2_DIR="$src/libsdl2-2.26.5+dfsg" -DMJ_WEB_IMGUI_DIR="$src/imgui-1.86+ds" \
    -DMJ_WEB_SQLITE_DIR="$sqlite" -DMJ_WEB_FONTS_DIR="$dist/fonts" -DMJ_WEB_OUT_DIR="$dist" >"$out/configure.log" 2>&1 ||
    { cat "$out/configure.log" >&2; exit 1; }
fi
echo "build-web: building the game for the web (log: $cmake_dir/build.log)" >&2
if ! cmake --build "$cmake_dir" -j"$jobs" >"$cmake_dir/build.log" 2>&1; then
  grep -E "error|Error" "$cmake_dir/build.log" | head -20 >&2
  echo "build-web: the build failed (log: $cmake_dir/build.log)" >&2
  exit 1
fi
scripts/web-assets.sh --worker "$dist" >/dev/null
echo "build-web: compressing the served files (gzip -9, Brotli)" >&2
scripts/web-assets.sh --compress "$dist" >/dev/null
echo "build-web: the site is in $dist" >&2

if [ "${1:-}" = "--sizes" ]; then
  total_raw=0 total_gz=0 total_br=0
  for f in game.wasm game.js game.data; do
    raw=$(stat -c %s "$dist/$f") gz=$(stat -c %s "$dist/$f.gz") br=$(stat -c %s "$dist/$f.br")
    total_raw=$((total_raw + raw)) total_gz=$((total_gz + gz)) total_br=$((total_br + br))
    printf '%-10s %10d bytes raw %10d bytes gzip %10d bytes Brotli\n' "$f" "$raw" "$gz" "$br"
  done
  printf '%-10s %10d bytes raw %10d bytes gzip %10d bytes Brotli\n' "in all" "$total_raw" "$total_gz" "$total_br"
fi
