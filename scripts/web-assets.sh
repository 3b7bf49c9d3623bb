#!/usr/bin/env bash
# Writes the web build's page and what it installs with into OUT_DIR, in three steps:
#
#   scripts/web-assets.sh OUT_DIR             before the game is linked:
#     manifest.webmanifest   the web app's manifest: name, portrait, full screen, icons
#     icons/icon-192.png, icons/icon-512.png   drawn by the game's art (build/webicons)
#     fonts/                 the game's font subset (scripts/game-font.py), which the web build packs into its data
#   scripts/web-assets.sh --worker OUT_DIR    once game.js, game.wasm and game.data are there:
#     index.html             the page (engine/web/shell/), told the size of each file its loading line counts
#     sw.js                  the service worker, with the list of the files it keeps and a hash of each one's
#                            bytes; the build's name is a hash of that list, so any change to a served file
#                            (a library, the compiler, the font, the game) is a new build, and a file whose
#                            hash did not change is taken from the old build's cache instead of the network
#   scripts/web-assets.sh --compress OUT_DIR  FILE.gz (gzip -9) and FILE.br (Brotli, best) beside each served
#                            file that compresses, made again only when the file is newer than them
#
# scripts/build-web.sh runs all three. The icons' tool comes from the native build in ${MJ_BUILD_DIR:-build}
# (configured here when it is not yet).
set -euo pipefail
mode=assets
case "${1:-}" in
  --worker) mode=worker; shift ;;
  --compress) mode=compress; shift ;;
esac
[ $# -eq 1 ] || { echo "usage: scripts/web-assets.sh [--worker|--compress] OUT_DIR" >&2; exit 2; }
out=$1
cd "$(dirname "$0")/.."
shell=engine/web/shell

# What the service worker keeps: everything the page loads (the page itself first).
served=(index.html game.js game.wasm game.data manifest.webmanifest icons/icon-192.png icons/icon-512.png)
# Of those, the files worth compressing (the PNG icons are compressed already), and the worker itself.
compressed=(index.html game.js game.wasm game.data manifest.webmanifest sw.js)

hash16() { sha256sum "$1" | cut -c1-16; }

if [ $mode = worker ]; then
  for f in game.js game.wasm game.data manifest.webmanifest; do
    [ -f "$out/$f" ] || { echo "web-assets: no $out/$f (link the game first)" >&2; exit 1; }
  done
  # The page counts the bytes of the three files it waits for against their sizes here: a compressed
  # download's own length is not the size of what it unpacks to.
  sizes="\"game.js\": $(stat -c %s "$out/game.js"), \"game.wasm\": $(stat -c %s "$out/game.wasm"), \"game.data\": $(stat -c %s "$out/game.data")"
  sed "s|/\*@SIZES@\*/|$sizes|" "$shell/index.html" >"$out/index.html.tmp"
  mv "$out/index.html.tmp" "$out/index.html"
  list=""
  for f in "${served[@]}"; do
    [ -f "$out/$f" ] || { echo "web-assets: no $out/$f" >&2; exit 1; }
    list+="  \"$f\": \"$(hash16 "$out/$f")\","$'\n'
  done
  build_id=$(printf '%s' "$list" | sha256sum | cut -c1-16)
  # The list goes in at the line that holds the marker; the name where @BUILD@ stands.
  awk -v list="$list" '/\/\*@FILES@\*\// { printf "%s", list; next } { print }' "$shell/sw.js" |
    sed "s/@BUILD@/$build_id/" >"$out/sw.js.tmp"
  mv "$out/sw.js.tmp" "$out/sw.js"
  echo "web-assets: $out/sw.js (build $build_id)"
  exit 0
fi

if [ $mode = compress ]; then
  command -v brotli >/dev/null || { echo "web-assets: no brotli (Debian package brotli)" >&2; exit 1; }
  for f in "${compressed[@]}"; do
    src=$out/$f
    [ -f "$src" ] || continue
    if [ ! -f "$src.gz" ] || [ "$src" -nt "$src.gz" ]; then
      gzip -9 -n -c "$src" >"$src.gz.tmp" && mv "$src.gz.tmp" "$src.gz"
    fi
    if [ ! -f "$src.br" ] || [ "$src" -nt "$src.br" ]; then
      brotli -q 11 -f -o "$src.br.tmp" "$src" && mv "$src.br.tmp" "$src.br"
    fi
    # Same time as the file: a server takes a copy only when it is not older than the file itself.
    touch -r "$src" "$src.gz" "$src.br"
  done
  echo "web-assets: compressed copies in $out"
  exit 0
fi

build=${MJ_BUILD_DIR:-build}
mkdir -p "$out/icons" "$out/fonts"

# The icons, drawn by the game's art.
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
if ! log=$(cmake --build "$build" -j"${MJ_JOBS:-8}" --target webicons 2>&1); then
  printf '%s\n' "$log" >&2
  echo "web-assets: the icons' tool did not build" >&2
  exit 1
fi
"$build/webicons" "$out/icons"

# The font subset (rewritten only when the game's texts changed).
/usr/bin/python3 scripts/game-font.py build "$out/fonts" >/dev/null

# The manifest as it is (written only when it changed, so that its compressed copies stay current).
cmp -s "$shell/manifest.webmanifest" "$out/manifest.webmanifest" || install -m 644 "$shell/manifest.webmanifest" "$out/"
echo "web-assets: $out"
