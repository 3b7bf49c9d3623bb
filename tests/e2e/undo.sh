#!/usr/bin/env bash
# Undo and redo through the real input path (--script), headless on level 1-1 with a fixed seed: a pair
# taken by two taps and undone (the Undo button, then Ctrl+Z for the reshuffle) brings back exactly the
# tiles and faces of before; redo (Ctrl+Y, Ctrl+Shift+Z) takes the step again; Backspace while the pair
# still shrinks changes nothing. The dumps are compared as the board's tiles (name and face) and the
# existence string.
set -u
build="$1"
bin="$build/mahjong3d"
fail=0
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
run() { "$bin" --headless --level 1-1 --seed 7 --script "$1" --data-dir "$tmp/data-$2" >"$tmp/out-$2" 2>&1; }

# First run: the board at rest, to choose a free pair of the current area.
printf 'wait 6\ndump %s\n' "$tmp/rest.json" >"$tmp/rest.txt"
run "$tmp/rest.txt" rest
pair=$(python3 - "$tmp/rest.json" <<'PY'
import json, sys
d = json.load(open(sys.argv[1]))
area = d["state"]["MakeCube"]["TouchLocShapeo"]
seen = {}
for t in d["state"]["tiles"]:
    if t["area"] == area and t["free"] and t["inSight"]:
        if t["face"] in seen:
            print(seen[t["face"]], t["name"]); break
        seen[t["face"]] = t["name"]
PY
)
set -- $pair
if [ $# != 2 ]; then echo "FAIL: no free pair in sight on level 1-1: '$pair'"; exit 1; fi

# Second run, the same deal: the pair, a Backspace while it shrinks, Undo, redo, a reshuffle, undo, redo.
d="$tmp/d"
cat >"$tmp/play.txt" <<EOF
wait 6
dump $d-0.json
tap $1
wait 0.4
tap $2
wait 0.05
key Backspace
wait 0.05
dump $d-1.json
wait 1.5
dump $d-2.json
click UiPanel/MenuPanel/Canvas/ButtonUndo
wait 1
dump $d-3.json
key Ctrl+Y
wait 1.5
dump $d-4.json
click UiPanel/MenuPanel/Canvas/ButtonReshuffle
wait 3
dump $d-5.json
key Ctrl+Z
wait 1
dump $d-6.json
key Ctrl+Shift+Z
wait 1
dump $d-7.json
EOF
run "$tmp/play.txt" play || { echo "FAIL: the scripted run failed: $(tail -3 "$tmp/out-play")"; fail=1; }
msg=$(python3 - "$d" "$1" "$2" <<'PY'
import json, sys
base, a, b = sys.argv[1:4]
dumps = [json.load(open(f"{base}-{i}.json")) for i in range(8)]
def board(d):
    return sorted((t["name"], t["face"]) for t in d["state"]["tiles"]), d["state"]["MakeCube"]["RemarkCubeExistVal"]
def names(d):
    return {t["name"] for t in d["state"]["tiles"]}
errors = []
def expect(ok, what):
    if not ok: errors.append(what)
b0, b1, b2, b3, b4, b5, b6, b7 = (board(x) for x in dumps)
mc = [x["state"]["MakeCube"] for x in dumps]
expect(a not in names(dumps[2]) and b not in names(dumps[2]), "the two taps took the pair")
expect(a not in names(dumps[1]) and mc[1]["UndoSteps"] == 1 and mc[1]["RedoSteps"] == 0,
       "Backspace while the pair shrinks undoes nothing")
expect(b3 == b0, "Undo brings back the pair's tiles with their faces, exactly as before")
expect(mc[3]["CardAmount"] == mc[0]["CardAmount"] and mc[3]["RedoSteps"] == 1, "Undo restores the counts")
expect(b4 == b2 and mc[4]["UndoSteps"] == 1 and mc[4]["RedoSteps"] == 0, "Ctrl+Y takes the pair again")
expect(b5[0] != b4[0] and names(dumps[5]) == names(dumps[4]), "the reshuffle changed faces, not tiles")
expect(b6 == b4, "Ctrl+Z brings back the faces before the reshuffle")
expect(b7 == b5, "Ctrl+Shift+Z deals the reshuffle's faces again")
expect(dumps[6]["state"]["PlayScript"]["ReshuffleCount"] == dumps[5]["state"]["PlayScript"]["ReshuffleCount"],
       "a reshuffle spent stays spent")
expect(dumps[3]["time"] > dumps[2]["time"], "the clock keeps running")
print("; ".join(errors))
sys.exit(1 if errors else 0)
PY
) || { echo "FAIL: undo: $msg"; fail=1; }

[ $fail = 0 ] && echo "undo OK"
exit $fail
