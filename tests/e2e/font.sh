#!/usr/bin/env bash
# The game's font subset: it holds every character of today's texts, the check catches a glyph list or a
# subset that fell behind the texts, and the game refuses to open a window without its font.
set -u
build=$1 src=$2
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen} SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
py=/usr/bin/python3
fail=0
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

$py "$src/scripts/game-font.py" check "$build/fonts" || { echo "FAIL: the build's font does not match the texts"; fail=1; }

# A glyph list that lacks a character of the texts.
cp -r "$build/fonts" "$tmp/stale-list"
$py - "$tmp/stale-list/glyphs.txt" <<'PY'
import sys
p = sys.argv[1]
s = open(p, encoding="utf-8").read()
open(p, "w", encoding="utf-8").write(s.replace("萬", ""))
PY
if $py "$src/scripts/game-font.py" check "$tmp/stale-list" 2>"$tmp/err"; then
  echo "FAIL: a glyph list without 萬 passed the check"; fail=1
elif ! grep -q "lacks: 萬" "$tmp/err"; then
  echo "FAIL: the check did not name the missing character: $(cat "$tmp/err")"; fail=1
fi

# A subset that lacks a character (made from the texts minus 鎖).
cp -r "$build/fonts" "$tmp/stale-font"
$py - "$tmp/stale-font" <<'PY'
import os, sys
from fontTools import subset
d = sys.argv[1]
text = open(os.path.join(d, "glyphs.txt"), encoding="utf-8").read().replace("鎖", "")
o = subset.Options()
o.font_number = 3
f = subset.load_font("/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc", o)
s = subset.Subsetter(o)
s.populate(text=text)
s.subset(f)
subset.save_font(f, os.path.join(d, "NotoSansCJKtc-Bold.otf"), o)
PY
if $py "$src/scripts/game-font.py" check "$tmp/stale-font" 2>"$tmp/err"; then
  echo "FAIL: a bold face without 鎖 passed the check"; fail=1
elif ! grep -q "NotoSansCJKtc-Bold.otf lacks 1 characters.*鎖" "$tmp/err"; then
  echo "FAIL: the check did not name the face and the character: $(cat "$tmp/err")"; fail=1
fi

# Without its font the game says what to install, in one line, and opens no window.
out=$(MJ_FONTS="$tmp/none" "$build/mahjong3d" --data-dir "$tmp/data" --frames 2 2>&1); rc=$?
if [ $rc = 0 ] || [ "$(printf '%s\n' "$out" | grep -c .)" != 1 ] || ! grep -q "fonts-noto-cjk" <<<"$out"; then
  echo "FAIL: without a font the game exited $rc with: $out"; fail=1
fi
[ $fail = 0 ] && echo "font OK"
exit $fail
