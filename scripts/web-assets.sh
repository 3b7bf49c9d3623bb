#!/usr/bin/env bash
# Writes the web build's page and what it installs with into OUT_DIR:
#   index.html             the page (engine/web/shell/)
#   manifest.webmanifest   the web app's manifest: name, portrait, full screen, icons
#   sw.js                  the service worker, named after this build, that keeps the game for offline play
#   icons/icon-192.png, icons/icon-512.png   drawn by the game's art (build/webicons)
#   fonts/                 the game's font subset (scripts/game-font.py), which the web build packs into its data
# scripts/build-web.sh calls it before it links the game. The icons' tool comes from the native build in
# ${MJ_BUILD_DIR:-build} (configured here when it is not yet).
#   scripts/web-assets.sh OUT_DIR
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: scripts/web-assets.sh OUT_DIR" >&2; exit 2; }
out=$1
cd "$(dirname "$0")/.."
build=${MJ_BUILD_DIR:-build}
shell=engine/web/shell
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

# The page and the manifest as they are; the service worker named after the sources this build is made
# of, so that a change anywhere in them is a new cache and the same sources keep the old one.
install -m 644 "$shell/index.html" "$shell/manifest.webmanifest" "$out/"
build_id=$(find app art board catalogue engine levelselect menu playscreen startup state tutorial resources scripts \
             CMakeLists.txt -type f -print0 | LC_ALL=C sort -z | xargs -0 sha256sum | sha256sum | cut -c1-16)
sed "s/@BUILD@/$build_id/" "$shell/sw.js" >"$out/sw.js.tmp"
mv "$out/sw.js.tmp" "$out/sw.js"
echo "web-assets: $out (build $build_id)"
