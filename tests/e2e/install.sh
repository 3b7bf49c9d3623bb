#!/usr/bin/env bash
# The Linux install: `cmake --install` into a temporary prefix puts the game, its resources and font, a
# desktop entry (desktop-file-validate), AppStream metainfo (appstreamcli validate --no-net) and the icon at
# each hicolor size in place; the installed game plays a level headless. A copy of the install moved
# elsewhere reads its level texts and its font from its own share/mahjong3d (strace shows the files
# opened), not from the source or build tree. `cpack -G DEB` makes a .deb of the same files under /usr.
set -u
build=$(cd "$1" && pwd) src=$(cd "$2" && pwd)
fail=0
bad() { echo "FAIL: $*"; fail=1; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
id=$(sed -n 's/^set(MJ_APP_ID "\(.*\)")$/\1/p' "$src/packaging/Install.cmake")
prefix=$tmp/a/usr
cmake --install "$build" --prefix "$prefix" >"$tmp/install.log" 2>&1 || { cat "$tmp/install.log"; echo "FAIL: cmake --install"; exit 1; }
for f in bin/mahjong3d share/applications/$id.desktop share/metainfo/$id.metainfo.xml \
         share/mahjong3d/fonts/glyphs.txt share/mahjong3d/fonts/NotoSansCJKtc-Regular.otf \
         share/mahjong3d/fonts/NotoSansCJKtc-Bold.otf share/mahjong3d/resources/LevelTab/demo_mj_level.txt; do
  [ -f "$prefix/$f" ] || bad "the install has no $f"
done
levels=$(find "$prefix/share/mahjong3d/resources/LevelTab" -name '*_mj_level.txt' | wc -l)
[ "$levels" -eq 204 ] || bad "the install has $levels level texts, not 203 and the tutorial's"
for size in 48 64 128 256 512; do
  png=$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png
  got=$(/usr/bin/python3 -c 'import struct, sys; h = open(sys.argv[1], "rb").read(24); print("%dx%d" % struct.unpack(">II", h[16:24]) if h[:8] == b"\x89PNG\r\n\x1a\n" else "none")' "$png" 2>/dev/null)
  [ "$got" = "${size}x${size}" ] || bad "the ${size}x${size} icon is ${got:-missing}"
done
if command -v desktop-file-validate >/dev/null; then
  out=$(desktop-file-validate "$prefix/share/applications/$id.desktop" 2>&1) || bad "desktop-file-validate: $out"
  [ -z "$out" ] || bad "desktop-file-validate says: $out"
else
  bad "no desktop-file-validate (Debian package desktop-file-utils; scripts/install-deps.sh installs it)"
fi
if command -v appstreamcli >/dev/null; then
  out=$(appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml" 2>&1) || bad "appstreamcli validate: $out"
  grep -q "^Icon=$id$" "$prefix/share/applications/$id.desktop" || bad "the desktop entry does not name the icon $id"
  grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$prefix/share/metainfo/$id.metainfo.xml" ||
    bad "the metainfo does not launch $id.desktop"
else
  bad "no appstreamcli (Debian package appstream; scripts/install-deps.sh installs it)"
fi
out=$("$prefix/bin/mahjong3d" --headless --autoplay 1-1 --data-dir "$tmp/data" 2>&1)
printf '%s\n' "$out" | grep -q '^won level 1-1 ' || bad "the installed game did not win level 1-1 headless: $(printf '%s' "$out" | tail -3)"

# Moved elsewhere, the install still plays, from its own files.
mv "$tmp/a" "$tmp/b"
moved=$tmp/b/usr
if command -v strace >/dev/null && strace -f -qq -e trace=openat -o /dev/null true 2>/dev/null; then
  strace -f -qq -e trace=openat -o "$tmp/trace" "$moved/bin/mahjong3d" --level 1-1 --frames 30 --data-dir "$tmp/data" \
    --screenshot "$tmp/shot.png" >"$tmp/run.log" 2>&1 || bad "the moved install did not run a level offscreen: $(tail -3 "$tmp/run.log")"
  opened=$(grep -oE 'openat\([^"]*"[^"]+"' "$tmp/trace" | sed 's/.*"\(.*\)"/\1/' | grep -E '_mj_(level|shape)\.txt$|\.otf$' | sort -u)
  printf '%s\n' "$opened" | grep -q "^$moved/share/mahjong3d/resources/LevelTab/1-1/level/" || bad "the moved install did not read its own level text"
  printf '%s\n' "$opened" | grep -q "^$moved/share/mahjong3d/fonts/NotoSansCJKtc-" || bad "the moved install did not read its own font"
  elsewhere=$(printf '%s\n' "$opened" | grep -v "^$moved/" || true)
  [ -z "$elsewhere" ] || bad "the moved install read level texts or fonts from elsewhere: $elsewhere"
else
  echo "note: no usable strace here: where the moved install reads its files from is not checked"
fi
[ -f "$tmp/shot.png" ] || [ ! -f "$tmp/trace" ] || bad "the moved install wrote no screenshot"

# The Debian package.
if (cd "$tmp" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$tmp/pkg" >"$tmp/cpack.log" 2>&1); then
  deb=$(ls "$tmp"/pkg/*.deb 2>/dev/null | head -1)
  if [ -z "$deb" ]; then
    bad "cpack made no .deb"
  else
    contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
    for f in ./usr/bin/mahjong3d ./usr/share/applications/$id.desktop ./usr/share/metainfo/$id.metainfo.xml \
             ./usr/share/icons/hicolor/256x256/apps/$id.png ./usr/share/mahjong3d/fonts/glyphs.txt; do
      printf '%s\n' "$contents" | grep -qx "$f" || bad "the .deb has no $f"
    done
    dpkg-deb -f "$deb" Depends | grep -q 'libsdl2' || bad "the .deb does not depend on SDL2: $(dpkg-deb -f "$deb" Depends)"
  fi
else
  bad "cpack -G DEB failed: $(tail -5 "$tmp/cpack.log")"
fi
[ $fail = 0 ] && echo "install OK"
exit $fail
