#!/usr/bin/env bash
# The play screen from the command line: the bot wins the first level headless (exit 0, one line per
# pair, the outcome last, the record stored), a run cut short ends as lost with a non-zero exit, and
# offscreen screenshots of the play screen in English and in Chinese (kept in the build folder as
# playscreen_cli_*.png for a look).
set -u
build="$1"
bin="$build/mahjong3d"
fail=0
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

out=$("$bin" --headless --autoplay 1-1 --data-dir "$tmp/data" --seed 5 2>"$tmp/err")
rc=$?
last=$(printf '%s\n' "$out" | tail -n 1)
if [ $rc != 0 ]; then echo "FAIL: autoplay 1-1 exited $rc: $last $(cat "$tmp/err")"; fail=1; fi
if ! printf '%s' "$last" | grep -Eq '^won level 1-1 in [0-9]{2}:[0-9]{2} \([0-9.]+ s\), [0-9]+ pairs, [0-9]+ hints, [0-9]+ reshuffles$'; then
  echo "FAIL: last line of the autoplay: '$last'"; fail=1
fi
pairs=$(printf '%s' "$last" | sed -E 's/.*, ([0-9]+) pairs.*/\1/')
lines=$(printf '%s\n' "$out" | grep -c '^pair ')
if [ "$lines" != "$pairs" ]; then echo "FAIL: $lines pair lines for $pairs pairs"; fail=1; fi
if ! printf '%s\n' "$out" | head -n 1 | grep -Eq '^playing level 1-1: [0-9]+ tiles$'; then
  echo "FAIL: first line of the autoplay: '$(printf '%s\n' "$out" | head -n 1)'"; fail=1
fi
if command -v sqlite3 >/dev/null 2>&1; then
  count=$(sqlite3 "$tmp/data/prefs.sqlite3" "select value from prefs where key='RecordCount0_0'")
  [ "$count" = 1 ] || { echo "FAIL: RecordCount0_0 is '$count' after a won level"; fail=1; }
fi

# A run that ends before the level does is lost.
out=$("$bin" --headless --autoplay 1-1 --frames 300 --data-dir "$tmp/data2" 2>/dev/null)
rc=$?
if [ $rc = 0 ]; then echo "FAIL: a cut-short autoplay exited 0"; fail=1; fi
printf '%s\n' "$out" | tail -n 1 | grep -q '^lost level 1-1 ' || { echo "FAIL: a cut-short autoplay printed '$(printf '%s\n' "$out" | tail -n 1)'"; fail=1; }

# Screenshots, when the desktop platform is built (SDL_VIDEODRIVER=offscreen needs no display).
is_png() { [ -s "$1" ] && [ "$(head -c 8 "$1" | od -An -tx1 | tr -d ' \n')" = "89504e470d0a1a0a" ]; }
printf 'wait 6\nscreenshot %s\nquit\n' "$build/playscreen_cli_play_en.png" > "$tmp/shot.txt"
for lang in en zh; do
  shot="$build/playscreen_cli_$lang.png"
  rm -f "$shot"
  "$bin" --lang "$lang" --level 1-1 --frames 240 --screenshot "$shot" --data-dir "$tmp/data3" 2>"$tmp/err"
  if grep -q "no screenshot in a headless run\|no display found" "$tmp/err"; then
    echo "no desktop platform: screenshots skipped"
    break
  fi
  is_png "$shot" || { echo "FAIL: no screenshot for --lang $lang: $(cat "$tmp/err")"; fail=1; }
done
if is_png "$build/playscreen_cli_en.png" && is_png "$build/playscreen_cli_zh.png"; then
  cmp -s "$build/playscreen_cli_en.png" "$build/playscreen_cli_zh.png" && { echo "FAIL: the English and Chinese screens are the same"; fail=1; }
  "$bin" --lang en --level 1-1 --script "$tmp/shot.txt" --data-dir "$tmp/data4" 2>/dev/null
  is_png "$build/playscreen_cli_play_en.png" || { echo "FAIL: no screenshot from the script"; fail=1; }
fi

# Levels started from the command line and left with Exit keep each other's saved games: each new game
# goes to an empty slot, as from the menu, not over the last one.
printf 'wait 3.5\nclick UiPanel/MenuPanel/Canvas/ButtonExit\nwait 1\nquit\n' > "$tmp/exit.txt"
for level in 1-1 2-3; do
  "$bin" --headless --level $level --script "$tmp/exit.txt" --data-dir "$tmp/slots" >/dev/null 2>&1
done
if command -v sqlite3 >/dev/null 2>&1; then
  kept=$(sqlite3 "$tmp/slots/prefs.sqlite3" "select group_concat(value, ',') from (select value from prefs where key like 'RecordSelThemes_' order by value)")
  [ "$kept" = "0,1" ] || { echo "FAIL: two levels left with Exit kept the saved themes '$kept', not 0,1"; fail=1; }
fi

# The free-tile cue at rest: in the current area exactly the tiles that are not free are drawn dimmer
# (the dump's freeness is worked out from the tiles' places, apart from the board); with the setting
# off none is.
cue_check() { # dump, "on" or "off"
  python3 - "$1" "$2" <<'PY'
import json, sys
d = json.load(open(sys.argv[1]))
area = d["state"]["MakeCube"]["TouchLocShapeo"]
tiles = [t for t in d["state"]["tiles"] if t["area"] == area]
dim = [t for t in tiles if t["dim"]]
if sys.argv[2] == "off":
    sys.exit(0 if not any(t["dim"] for t in d["state"]["tiles"]) else "dimmed tiles with the cue off")
wrong = [t["name"] for t in tiles if t["dim"] == t["free"]]
if wrong or not dim or len(dim) == len(tiles):
    sys.exit(f"{len(dim)} of {len(tiles)} tiles dimmed; wrong: {wrong[:5]}")
PY
}
printf 'wait 6\ndump %s\nquit\n' "$tmp/cue.json" > "$tmp/cue.txt"
"$bin" --headless --level 1-1 --seed 7 --script "$tmp/cue.txt" --data-dir "$tmp/cue" >/dev/null 2>&1
msg=$(cue_check "$tmp/cue.json" on 2>&1) || { echo "FAIL: free-tile cue: $msg"; fail=1; }
if command -v sqlite3 >/dev/null 2>&1; then
  sqlite3 "$tmp/cue/prefs.sqlite3" "insert or replace into prefs values('FreeTileCue', 'int', 2)"
  "$bin" --headless --level 1-1 --seed 7 --script "$tmp/cue.txt" --data-dir "$tmp/cue" >/dev/null 2>&1
  msg=$(cue_check "$tmp/cue.json" off 2>&1) || { echo "FAIL: free-tile cue off: $msg"; fail=1; }
fi

[ $fail = 0 ] && echo "play screen OK"
exit $fail
