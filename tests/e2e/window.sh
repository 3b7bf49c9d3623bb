#!/usr/bin/env bash
# The game in a real window under a real X server (Xvfb), driven by real X input events:
#  1. a mouse click on a free tile of the current stack selects it (the selection mask shows at that tile);
#  2. a click on a second free tile of the same face removes the pair;
#  3. closing the window through the window manager protocol (WM_DELETE_WINDOW, what a close button
#     sends) while the level is in progress stores the level in its progress slot, two tiles short.
# Where the tiles are on screen comes from the game's own "dump" (state.tiles: where to click, free, in
# sight); when no free pair is in sight, a real click on Shuffle deals the faces again (up to three times).
# Skipped (exit 0 with a message) when xvfb-run, xdotool, sqlite3, jq or python3 is missing or when the
# desktop platform is not built.
set -u
build="$1"
bin="$build/mahjong3d"

for tool in xvfb-run xauth xdotool sqlite3 jq python3 timeout; do
  command -v "$tool" >/dev/null 2>&1 || { echo "window test skipped: $tool not installed (scripts/install-deps.sh)"; exit 0; }
done
[ -x "$bin" ] || { echo "FAIL: no $bin"; exit 1; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# ---- The part that runs inside the X session ----------------------------------------------------
if [ "${MJ_WINDOW_INNER:-}" != 1 ]; then
  # A build without the desktop platform runs headless and never opens a window.
  SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$bin" --level 1-1 --frames 1 --screenshot "$tmp/probe.png" \
    --data-dir "$tmp/probe" >/dev/null 2>"$tmp/probe.err"
  if grep -q "no screenshot in a headless run" "$tmp/probe.err"; then echo "window test skipped: no desktop platform"; exit 0; fi
  unset SDL_VIDEODRIVER
  export SDL_AUDIODRIVER=dummy MJ_WINDOW_INNER=1
  timeout -k 5 90 xvfb-run -a -s "-screen 0 1080x1920x24" bash "$0" "$@" >"$tmp/out" 2>&1
  rc=$?
  cat "$tmp/out"
  [ $rc = 124 ] && echo "FAIL: the X session timed out"
  exit $rc
fi

data="$tmp/data"
game_pid=""
cleanup() {
  if [ -n "$game_pid" ] && kill -0 "$game_pid" 2>/dev/null; then kill -9 "$game_pid" 2>/dev/null; fi
  rm -rf "$tmp"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; [ -s "$tmp/err" ] && sed 's/^/  game: /' "$tmp/err" | tail -n 20; exit 1; }

# Waits up to $2 seconds for the dump $1 to be complete JSON.
wait_dump() {
  local f="$1" end=$((SECONDS + $2))
  while [ $SECONDS -lt $end ]; do
    [ -s "$f" ] && jq -e . "$f" >/dev/null 2>&1 && return 0
    kill -0 "$game_pid" 2>/dev/null || [ -s "$f" ] || fail "the game ended before writing $(basename "$f")"
    sleep 0.1
  done
  fail "no $(basename "$f") after $2 s"
}

# Sends WM_DELETE_WINDOW to the window, as a window manager does for its close button.
wm_delete() {
  python3 - "$1" <<'EOF'
import ctypes, ctypes.util, sys
x = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11") or "libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XInternAtom.restype = ctypes.c_ulong
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
x.XFlush.argtypes = [ctypes.c_void_p]
x.XCloseDisplay.argtypes = [ctypes.c_void_p]

class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("l", ctypes.c_long * 5)]

class Event(ctypes.Union):
    _fields_ = [("xclient", ClientMessage), ("pad", ctypes.c_long * 24)]

d = x.XOpenDisplay(None)
if not d:
    sys.exit("cannot open the display")
ev = Event()
ev.xclient.type = 33  # ClientMessage
ev.xclient.window = int(sys.argv[1])
ev.xclient.message_type = x.XInternAtom(d, b"WM_PROTOCOLS", 0)
ev.xclient.format = 32
ev.xclient.l[0] = x.XInternAtom(d, b"WM_DELETE_WINDOW", 0)
ev.xclient.l[1] = 0  # CurrentTime
if not x.XSendEvent(d, int(sys.argv[1]), 0, 0, ctypes.byref(ev)):
    sys.exit("XSendEvent failed")
x.XFlush(d)
x.XCloseDisplay(d)
EOF
}

# The dump's live tiles of area $2 that are free and in sight, as "name x y face" lines, top layers first.
free_tiles() {
  jq -r --argjson area "$2" '.state.tiles | map(select(.area == $area and .free and .inSight))
        | sort_by(-(.name | split(":")[5] | tonumber)) | .[] | "\(.name) \(.x) \(.y) \(.face)"' "$1"
}

# Presses and releases the left button where the game's screen point ($1, $2; origin bottom left) is.
click_screen() {
  local sx="$1" sy="$2" wx wy
  wx=$(awk -v s="$sx" -v w="$WIDTH" -v g="$screen_w" 'BEGIN { printf "%d", s * w / g + 0.5 }')
  wy=$(awk -v s="$sy" -v h="$HEIGHT" -v g="$screen_h" 'BEGIN { printf "%d", (g - s) * h / g + 0.5 }')
  timeout 5 xdotool mousemove --window "$wid" "$wx" "$wy" || fail "xdotool mousemove"
  sleep 0.05
  timeout 5 xdotool mousedown 1 || fail "xdotool mousedown"
  sleep 0.12
  timeout 5 xdotool mouseup 1 || fail "xdotool mouseup"
}

# World position of the object at path $2 in the dump $1, and whether it is active.
object() { jq -r --arg p "$2" '.objects[] | select(.path == $p) | "\(.active) \(.position | map(tostring) | join(" "))"' "$1"; }

# The game dumps its state every half second of game time from the opening of play on; the shell acts
# in between and reads the dumps taken after its actions.
ndumps=60
{
  echo "wait 6"
  for i in $(seq 1 $ndumps); do echo "dump $tmp/d$i.json"; echo "wait 0.5"; done
  echo "wait 60"
} >"$tmp/script.txt"
last=0   # the newest dump read
# Waits for the next dump but one (the first one after an action may come before the game's frame has
# seen it) and sets $dump to it.
next_dump() {
  local want=$((last + 2)) i
  for i in $(seq $((last + 1)) $ndumps); do [ -s "$tmp/d$i.json" ] && want=$((i + 2)); done
  [ $want -le $ndumps ] || fail "out of dumps"
  wait_dump "$tmp/d$want.json" 10
  last=$want
  dump="$tmp/d$want.json"
}

"$bin" --data-dir "$data" --level 1-1 --lang en --size 540x960 --script "$tmp/script.txt" >"$tmp/out" 2>"$tmp/err" &
game_pid=$!

wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^mahjong3d' 2>/dev/null | head -n 1)
[ -n "$wid" ] || fail "no game window within 20 s"
eval "$(xdotool getwindowgeometry --shell "$wid")"   # WIDTH, HEIGHT of the window
[ "$WIDTH" -gt 0 ] && [ "$HEIGHT" -gt 0 ] || fail "window geometry ${WIDTH}x$HEIGHT"
grep -q "offscreen" "$tmp/err" && fail "the game rendered offscreen instead of in the window"

# ---- 1. a click selects a free tile -----------------------------------------------------------------
wait_dump "$tmp/d1.json" 30
last=1; dump="$tmp/d1.json"
[ "$(jq -r .scene "$dump")" = MainGame_Paradise ] || fail "scene is $(jq -r .scene "$dump"), not the play screen"
screen_w=$(jq .state.screenWidth "$dump"); screen_h=$(jq .state.screenHeight "$dump")
area=$(jq .state.MakeCube.TouchLocShape "$dump")
total=$(jq .state.MakeCube.CardDefAmount "$dump")
[ "$total" -ge 2 ] || fail "the level has $total tiles"
[ "$(jq .state.MakeCube.CardAmount "$dump")" = "$total" ] || fail "tiles gone before any click"
[ "$(jq .state.PlayScript.GameOverType "$dump")" = 0 ] || fail "the level is over already"
echo "window ${WIDTH}x$HEIGHT, game screen ${screen_w}x$screen_h, area $area, $total tiles"

# Two free tiles of one face that the camera shows; when there is none, the Shuffle button (clicked
# for real too) deals the faces of the stack again.
pair=""
for attempt in 1 2 3 4; do
  pair=$(free_tiles "$dump" "$area" | awk '{ n[$4]++; if (n[$4] <= 2) t[$4] = t[$4] " " $0; if (n[$4] == 2) { print substr(t[$4], 2); exit } }')
  [ -n "$pair" ] && break
  [ $attempt = 4 ] && break
  shuffles=$(jq .state.PlayScript.ReshuffleCount "$dump")
  [ "$shuffles" -ge 1 ] || break
  read -r bx by <<<"$(jq -r '.objects[] | select(.path == "UiPanel/MenuPanel/Canvas/ButtonReshuffle") | "\(.position[0]) \(.position[1])"' "$dump")"
  echo "no free pair in sight: clicking Shuffle at ($bx, $by)"
  click_screen "$bx" "$by"
  for wait in 1 2 3 4 5 6; do
    next_dump
    [ "$(jq .state.PlayScript.ReshuffleCount "$dump")" -lt "$shuffles" ] && break
  done
  [ "$(jq .state.PlayScript.ReshuffleCount "$dump")" -lt "$shuffles" ] || fail "the click on Shuffle did not reshuffle"
  next_dump; next_dump   # let the new faces settle
done
[ -n "$pair" ] || fail "no free pair in sight in area $area"
read -r nameA xA yA faceA nameB xB yB faceB <<<"$pair"
echo "pair of face $faceA: $nameA at ($xA, $yA), $nameB at ($xB, $yB)"
read -r _ tx ty tz <<<"$(object "$dump" "PMjMast:$area/$nameA")"
click_screen "$xA" "$yA"

ok=0
for wait in 1 2 3 4; do
  next_dump
  read -r active mx my mz <<<"$(object "$dump" MJMask0)"
  if [ "$active" = true ] &&
     awk -v a="$mx $my $mz" -v b="$tx $ty $tz" 'BEGIN { split(a, p); split(b, q); for (i = 1; i <= 3; ++i) if ((p[i] - q[i])^2 > 0.01) exit 1 }'; then
    ok=1; break
  fi
done
[ $ok = 1 ] || fail "no selection mask at $nameA ($tx, $ty, $tz) after clicking it: mask active=$active at ($mx, $my, $mz)"
[ "$(jq .state.MakeCube.CardAmount "$dump")" = "$total" ] || fail "tiles gone after a single click"
echo "click on $nameA: selection mask shown at the tile"

# ---- 2. a click on its partner removes the pair ----------------------------------------------------
click_screen "$xB" "$yB"
for wait in 1 2 3 4 5 6; do
  next_dump
  left=$(jq .state.MakeCube.CardAmount "$dump")
  [ "$left" = $((total - 2)) ] && break
done
[ "$left" = $((total - 2)) ] || fail "$left tiles left after clicking the pair $nameA, $nameB (the level has $total)"
for n in "$nameA" "$nameB"; do
  [ -z "$(object "$dump" "PMjMast:$area/$n")" ] || fail "tile $n is still on the board"
done
next_dump
exist=$(jq -r .state.MakeCube.RemarkCubeExistVal "$dump")
cdump="$dump"
echo "click on $nameB: pair removed, $left of $total tiles left"

# ---- 3. closing the window saves the level in progress ------------------------------------------
wm_delete "$wid" || fail "could not send WM_DELETE_WINDOW"
end=$((SECONDS + 15))
while kill -0 "$game_pid" 2>/dev/null && [ $SECONDS -lt $end ]; do sleep 0.1; done
kill -0 "$game_pid" 2>/dev/null && fail "the game did not end within 15 s of the window close"
wait "$game_pid"; rc=$?
game_pid=""
[ $rc = 0 ] || fail "the game exited $rc after the window close"

# The slot of a new level: the chosen one, else the lowest free one (4 when none is free).
sel=$(jq .state.MenuScript.SelProgress "$cdump"); min=$(jq .state.MenuScript.MinProgressIdx "$cdump")
if [ "$sel" != -1 ]; then slot=$sel; elif [ "$min" -lt 0 ]; then slot=4; else slot=$min; fi
db="$data/prefs.sqlite3"
[ -s "$db" ] || fail "no store at $db after the close"
q() { sqlite3 "$db" "select value from prefs where key='$1'"; }
saved=$(q "RecordProgressVal$slot")
[ -n "$saved" ] || fail "nothing stored in RecordProgressVal$slot"
tiles=$(printf '%s' "$saved" | tr -d '0' | tr -d '\n' | wc -c)
[ "$tiles" = $((total - 2)) ] || fail "slot $slot holds $tiles tiles, expected $((total - 2))"
[ "${saved:0:${#exist}}" = "$exist" ] || fail "slot $slot holds a board other than the one on screen"
[ "$(q RecordLastCheck)" = $((slot + 90)) ] || fail "RecordLastCheck is '$(q RecordLastCheck)', expected $((slot + 90))"
[ "$(q "RecordSelThemes$slot")" = 0 ] && [ "$(q "RecordSelLevel$slot")" = 0 ] ||
  fail "slot $slot names theme '$(q "RecordSelThemes$slot")' level '$(q "RecordSelLevel$slot")', expected 0 and 0"
[ "$(q "RecordDateYY$slot")" = "$(date +%Y)" ] || fail "RecordDateYY$slot is '$(q "RecordDateYY$slot")'"
echo "window close: level saved in slot $slot with $tiles of $total tiles"

echo "window OK"
exit 0
