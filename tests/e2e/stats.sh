#!/usr/bin/env bash
# Statistics and settings through the real input path, each run a new process on one data folder:
# three levels won by the bot and a fourth left with Exit show on the Statistics panel as 3 of 4 games
# won, no wins in a row now and a best run of 3; closing the game in the middle of a level ends no run;
# a store of an older release reads 0 for every new count while its records still give the levels won
# and the fastest win; settings changed on the Settings panel are there after a restart, in the stored
# language, and --lang still wins for its run.
set -u
build=$1
bin="$build/mahjong3d"
fail=0
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# The text of a UI element in a dump, by path ("" when it is not there).
text_of() {
  python3 - "$1" "$2" <<'PY'
import json, sys
d = json.load(open(sys.argv[1]))
print(next((o.get("text", "") for o in d["objects"] if o["path"] == sys.argv[2]), ""))
PY
}
state_of() {
  python3 - "$1" "$2" "$3" <<'PY'
import json, sys
d = json.load(open(sys.argv[1]))
print(json.dumps(d["state"][sys.argv[2]][sys.argv[3]]))
PY
}
expect() { # dump, path, wanted text, what
  local got
  got=$(text_of "$1" "$2")
  [ "$got" = "$3" ] || { echo "FAIL: $4: $2 reads '$got', not '$3'"; fail=1; }
}
stats_dump() { # data dir, dump file, more options
  local dir=$1 out=$2
  shift 2
  printf 'wait 0.5\nclick MenuGroup/Canvas/PbStatistics\nwait 0.3\ndump %s\nquit\n' "$out" >"$tmp/open-stats.txt"
  "$bin" --headless --scene Menu --data-dir "$dir" --script "$tmp/open-stats.txt" "$@" >/dev/null 2>"$tmp/err" ||
    { echo "FAIL: the statistics run failed: $(cat "$tmp/err")"; fail=1; }
}
P=MenuGroup/Canvas/StatisticsPanel/Panel

# Three wins in a row, a level closed in its middle (quit ends the process), then one left with Exit.
for level in 1-1 1-2 1-3; do
  "$bin" --headless --autoplay $level --seed 5 --data-dir "$tmp/d" >/dev/null 2>&1 || { echo "FAIL: autoplay $level"; fail=1; }
done
stats_dump "$tmp/d" "$tmp/won.json"
expect "$tmp/won.json" "$P/Summary1/Value" "3 / 3" "three wins"
expect "$tmp/won.json" "$P/Summary4/Value" "3" "three wins in a row"
printf 'wait 6\nquit\n' >"$tmp/close.txt"
"$bin" --headless --level 2-1 --data-dir "$tmp/d" --script "$tmp/close.txt" >/dev/null 2>&1
stats_dump "$tmp/d" "$tmp/closed.json"
expect "$tmp/closed.json" "$P/Summary1/Value" "3 / 4" "a level closed in its middle"
expect "$tmp/closed.json" "$P/Summary4/Value" "3" "the run of wins after the game was closed in a level"
printf 'wait 6\nclick UiPanel/MenuPanel/Canvas/ButtonExit\nwait 1\nquit\n' >"$tmp/exit.txt"
"$bin" --headless --level 1-4 --data-dir "$tmp/d" --script "$tmp/exit.txt" >/dev/null 2>&1
stats_dump "$tmp/d" "$tmp/lost.json"
expect "$tmp/lost.json" "$P/Summary0/Value" "3 / 203" "levels won"
expect "$tmp/lost.json" "$P/Summary1/Value" "3 / 5" "games won of started"
expect "$tmp/lost.json" "$P/Summary4/Value" "0" "the run of wins after a level left"
expect "$tmp/lost.json" "$P/Summary5/Value" "3" "the best run"
expect "$tmp/lost.json" "$P/Theme0/Levels" "3 / 32" "theme 1's levels"
expect "$tmp/lost.json" "$P/Theme0/Games" "3 / 4" "theme 1's games"
expect "$tmp/lost.json" "$P/Theme0/Streak" "0 / 3" "theme 1's streak"
expect "$tmp/lost.json" "$P/Theme1/Games" "0 / 1" "theme 2's games"
expect "$tmp/lost.json" "$P/Theme1/Streak" "0 / 0" "theme 2's streak"
# Play time: the three wins, and the seconds of the two levels not won, all counted.
python3 - "$tmp/d/prefs.sqlite3" <<'PY' || fail=1
import sqlite3, sys
kv = dict(sqlite3.connect(sys.argv[1]).execute("select key, value from prefs"))
wins = sum(kv[f"RecordTime0_{l}"] for l in range(3))
if not (wins + 1.0 < kv["StatPlayTime0"] < wins + 10.0):
    sys.exit(f"FAIL: theme 1's play time {kv['StatPlayTime0']} for wins of {wins} s and a level left after seconds")
if not (0.5 < kv.get("StatPlayTime1", 0) < 5.0):
    sys.exit(f"FAIL: theme 2's play time {kv.get('StatPlayTime1')} for a level closed after seconds of play")
PY

# An older release's store: records, no statistics.
"$bin" --headless --autoplay 1-1 --seed 5 --data-dir "$tmp/old" >/dev/null 2>&1
sqlite3 "$tmp/old/prefs.sqlite3" "delete from prefs where key like 'Stat%'; update prefs set value = 42.5 where key = 'RecordTime0_0'"
stats_dump "$tmp/old" "$tmp/old.json"
for cell in "Summary0/Value:1 / 203" "Summary1/Value:0 / 0" "Summary2/Value:00:00" "Summary3/Value:00:42" \
  "Summary4/Value:0" "Summary5/Value:0" "Theme0/Levels:1 / 32" "Theme0/Games:0 / 0" "Theme0/Fastest:00:42"; do
  expect "$tmp/old.json" "$P/${cell%%:*}" "${cell#*:}" "an older store"
done

# Settings: changed on the panel, kept for the next run.
S=MenuGroup/Canvas/SettingsPanel/Panel
cat >"$tmp/set.txt" <<EOT
wait 0.5
click MenuGroup/Canvas/PbSettings
wait 0.4
click $S/Volume/PbLess
wait 0.1
click $S/Volume/PbLess
wait 0.1
click $S/Cue/PbToggle
wait 0.1
click $S/DragSpeed/PbMore
wait 0.1
click $S/Language/PbChinese
wait 0.5
dump $tmp/set.json
quit
EOT
"$bin" --headless --scene Menu --lang en --data-dir "$tmp/s" --script "$tmp/set.txt" >/dev/null 2>&1
[ "$(state_of "$tmp/set.json" StartScript LangZhFlag)" = true ] || { echo "FAIL: choosing 中文 left the menu in English"; fail=1; }
expect "$tmp/set.json" "MenuGroup/Canvas/PbPlay/Label" "開始遊戲" "the menu built again in Chinese"
expect "$tmp/set.json" "$S/Title" "設定" "the settings panel open again in Chinese"
printf 'wait 0.5\nclick MenuGroup/Canvas/PbSettings\nwait 0.4\ndump %s\nquit\n' "$tmp/again.json" >"$tmp/again.txt"
"$bin" --headless --scene Menu --data-dir "$tmp/s" --script "$tmp/again.txt" >/dev/null 2>&1
for cell in "Volume/Value:80%" "DragSpeed/Value:110%" "Cue/PbToggle/Label:關" "Sound/PbToggle/Label:開" "Title:設定"; do
  expect "$tmp/again.json" "$S/${cell%%:*}" "${cell#*:}" "settings after a restart"
done
sed -i "s#$tmp/again.json#$tmp/en.json#" "$tmp/again.txt"
"$bin" --headless --scene Menu --lang en --data-dir "$tmp/s" --script "$tmp/again.txt" >/dev/null 2>&1
expect "$tmp/en.json" "$S/Title" "Settings" "--lang en over a stored Chinese"
# The level plays its sounds at the stored volume: the start sound is 1.1 at full volume.
printf 'wait 1\ndump %s\nquit\n' "$tmp/play.json" >"$tmp/play.txt"
"$bin" --headless --level 1-1 --data-dir "$tmp/s" --script "$tmp/play.txt" >/dev/null 2>&1
python3 - "$tmp/play.json" <<'PY' || fail=1
import json, sys
sounds = json.load(open(sys.argv[1]))["sounds"]
start = [s for s in sounds if "Start" in json.dumps(s)]
if not start or abs(start[0]["volume"] - 1.1 * 0.8) > 1e-4:
    sys.exit(f"FAIL: the start sound at 80% volume: {start or sounds}")
PY

[ $fail = 0 ] && echo "statistics and settings OK"
exit $fail
