#!/usr/bin/env bash
# The play screen's pause, restart question and hint view through scripted input, headless, checked in
# the game's dumps: the pause (button, Escape, P, the app's return from the background) stops the clock
# and puts up the cover; Restart's Cancel goes back to play, Same tiles deals the run again tile for
# tile, New deal deals anew; after a hint both hinted tiles are in sight, also when the camera was
# turned away from them first.
set -u
build="$1"
bin="$build/mahjong3d"
fail=0
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
command -v jq >/dev/null || { echo "jq missing: skipped"; exit 0; }
bad() { echo "FAIL: $*"; fail=1; }
run() { "$bin" --headless --level "$1" --seed "$2" --script "$3" --data-dir "$tmp/data-$RANDOM" >"$tmp/out" 2>&1 || bad "run of $3 exited $?: $(tail -3 "$tmp/out")"; }
active() { jq -r --arg p "$2" '.objects[] | select(.path == $p) | .active' "$1"; }
st() { jq -r ".state.$2" "$1"; }
bar=UiPanel/MenuPanel/Canvas

# Pause: the button, the back key to resume, P twice, then the app in the background and back.
cat > "$tmp/pause.txt" <<END
wait 4
dump $tmp/p1.json
click $bar/ButtonPause
dump $tmp/p2.json
wait 2
dump $tmp/p3.json
key Escape
wait 1
dump $tmp/p4.json
key P
dump $tmp/p5.json
key P
wait 0.5
pause
wait 1
resume
wait 1
dump $tmp/p6.json
click UiPanel/PausePanel/Canvas/ButtonResume
wait 1
dump $tmp/p7.json
quit
END
run 1-1 3 "$tmp/pause.txt"
want() { [ "$(active "$1" UiPanel/PausePanel)" = "$2" ] || bad "pause panel active=$(active "$1" UiPanel/PausePanel) in $(basename "$1"), want $2"; }
want "$tmp/p1.json" false; want "$tmp/p2.json" true; want "$tmp/p3.json" true; want "$tmp/p4.json" false
want "$tmp/p5.json" true; want "$tmp/p6.json" true; want "$tmp/p7.json" false
[ "$(active "$tmp/p3.json" UiPanel/PausePanel/Canvas/Cover)" = true ] || bad "no cover over the board while paused"
# The clock and the engine's time stand still behind the panel, and run again after it.
same=$(jq -n --slurpfile a "$tmp/p2.json" --slurpfile b "$tmp/p3.json" \
  '$a[0].state.PlayScript.CurrentRunTime == $b[0].state.PlayScript.CurrentRunTime and $a[0].time == $b[0].time')
[ "$same" = true ] || bad "the clock ran while paused: $(st "$tmp/p2.json" PlayScript.CurrentRunTime) -> $(st "$tmp/p3.json" PlayScript.CurrentRunTime)"
ran=$(jq -n --slurpfile a "$tmp/p3.json" --slurpfile b "$tmp/p4.json" \
  '($b[0].state.PlayScript.CurrentRunTime - $a[0].state.PlayScript.CurrentRunTime) | . > 0.9 and . < 1.1')
[ "$ran" = true ] || bad "the clock did not run a second after Escape resumed"
back=$(jq -n --slurpfile a "$tmp/p6.json" --slurpfile b "$tmp/p7.json" \
  '($b[0].state.PlayScript.CurrentRunTime - $a[0].state.PlayScript.CurrentRunTime) | . > 0.9 and . < 1.1')
[ "$back" = true ] || bad "the clock did not run again after Resume"

# Restart: Cancel, then Same tiles, then New deal.
cat > "$tmp/restart.txt" <<END
wait 4
dump $tmp/r1.json
click $bar/ButtonAgain
dump $tmp/r2.json
click UiPanel/RestartPanel/Canvas/ButtonCancel
wait 1
dump $tmp/r3.json
click $bar/ButtonAgain
click UiPanel/RestartPanel/Canvas/ButtonSameTiles
wait 4
dump $tmp/r4.json
click $bar/ButtonAgain
click UiPanel/RestartPanel/Canvas/ButtonNewDeal
wait 4
dump $tmp/r5.json
quit
END
run 2-3 11 "$tmp/restart.txt"
exist() { st "$1" MakeCube.RemarkCubeExistVal; }
[ "$(active "$tmp/r2.json" UiPanel/RestartPanel)" = true ] || bad "Restart asked nothing"
[ "$(active "$tmp/r2.json" UiPanel/PausePanel/Canvas/Cover)" = true ] || bad "the board shows behind the restart question"
[ "$(active "$tmp/r3.json" UiPanel/RestartPanel)" = false ] || bad "Cancel left the question up"
[ "$(active "$tmp/r3.json" UiPanel/PausePanel)" = false ] || bad "Cancel left the cover up"
[ "$(jq '[.log[] | select(. == "Deal" or . == "Deal again")] | length' "$tmp/r3.json")" = 1 ] || bad "Cancel dealt again"
[ "$(exist "$tmp/r3.json")" = "$(exist "$tmp/r1.json")" ] || bad "Cancel changed the tiles"
[ -n "$(exist "$tmp/r1.json")" ] || bad "no existence string in the dump"
[ "$(exist "$tmp/r4.json")" = "$(exist "$tmp/r1.json")" ] || bad "Same tiles dealt other tiles"
[ "$(st "$tmp/r4.json" PlayScript.RunDeal)" = "$(st "$tmp/r1.json" PlayScript.RunDeal)" ] || bad "Same tiles dealt from another state of the stream"
[ "$(exist "$tmp/r5.json")" != "$(exist "$tmp/r1.json")" ] || bad "New deal dealt the same tiles"
[ "$(st "$tmp/r5.json" PlayScript.CurrentRunTime | cut -d. -f1)" -lt 2 ] || bad "New deal kept the clock"

# Hint view: turned by a drag first, the camera turns until both hinted tiles are in sight. At least one
# of the turns must have hidden a hinted tile, or the test shows nothing.
hidden=0
for d in 0 240 480; do
  cat > "$tmp/hint.txt" <<END
wait 4
drag $d 0
wait 1
dump $tmp/h1.json
click $bar/ButtonHint
wait 1.2
dump $tmp/h2.json
quit
END
  run 6-5 5 "$tmp/hint.txt"
  h0=$(st "$tmp/h2.json" PlayScript.HintPair0); h1=$(st "$tmp/h2.json" PlayScript.HintPair1)
  [ "$h0" -ge 0 ] && [ "$h1" -ge 0 ] || { bad "no hint after a drag of $d"; continue; }
  # In sight: a tap point of the tile whose ray meets it first, on the screen.
  seen() { jq -r --argjson a "$2" --argjson b "$3" '.state.screenWidth as $w | .state.screenHeight as $h
    | [.state.tiles[] | select((.name | split(":")[2] | tonumber) as $i | $i == $a or $i == $b)
       | .inSight and .x >= 0 and .x <= $w and .y >= 0 and .y <= $h] | (length == 2 and all)' "$1"; }
  [ "$(seen "$tmp/h1.json" "$h0" "$h1")" = true ] || hidden=$((hidden + 1))
  [ "$(seen "$tmp/h2.json" "$h0" "$h1")" = true ] || bad "after a drag of $d the hinted tiles $h0 and $h1 are not both in sight"
done
[ $hidden -gt 0 ] || bad "no drag hid a hinted tile: the view turn went untested"

[ $fail = 0 ] && echo "pause, restart and hint view OK ($hidden of 3 hints turned the view)"
exit $fail
