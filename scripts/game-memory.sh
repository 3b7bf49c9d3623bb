#!/usr/bin/env bash
# The desktop game's own resident memory beside a bare SDL2 window with a GL 3.3 core context, on the
# offscreen driver: for each level given (default 1-1 8-18) the game runs `--level T-N` at SIZE
# (default 540x960) in a fresh data folder and its resident memory is read every second from SECONDS - 5
# to SECONDS (default 15) after launch; the lowest, the median and the highest of those readings are printed,
# and the ratio of the median to the bare window's. Build first (cmake --build build).
#   scripts/game-memory.sh [--size WxH] [--seconds N] [T-N ...]
set -euo pipefail
cd "$(dirname "$0")/.."
size=540x960
seconds=15
levels=()
while [ $# -gt 0 ]; do
  case "$1" in
    --size) size=$2; shift 2 ;;
    --seconds) seconds=$2; shift 2 ;;
    -h|--help) sed -n 2,7p "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) levels+=("$1"); shift ;;
  esac
done
[ ${#levels[@]} -gt 0 ] || levels=(1-1 8-18)
[ "$seconds" -ge 6 ] || { echo "game-memory: --seconds must be 6 or more" >&2; exit 2; }
game=build/mahjong3d
bench=build/bench/mj_render_bench
for f in "$game" "$bench"; do
  [ -x "$f" ] || { echo "game-memory: $f is not built (cmake --build build)" >&2; exit 1; }
done
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy

bare=$("$bench" --child-bare-window "${size%x*}" "${size#*x}" | awk '/^result/{print $2}')
[ -n "$bare" ] || { echo "game-memory: the bare window did not open" >&2; exit 1; }
printf "%-8s %-10s %8s %8s %8s %8s\n" level size "min MB" "median" "max MB" "x bare"
for level in "${levels[@]}"; do
  data=$(mktemp -d)
  "$game" --data-dir "$data" --size "$size" --level "$level" >/dev/null 2>&1 &
  pid=$!
  readings=()
  for ((s = 1; s <= seconds; ++s)); do
    sleep 1
    kb=$(awk '/^VmRSS/{print $2}' "/proc/$pid/status" 2>/dev/null || true)
    [ -n "$kb" ] || { echo "game-memory: the game stopped on level $level" >&2; rm -rf "$data"; exit 1; }
    [ "$s" -gt $((seconds - 5)) ] && readings+=("$kb")
  done
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  rm -rf "$data"
  printf '%s\n' "${readings[@]}" | sort -n | awk -v level="$level" -v size="$size" -v bare="$bare" '
    { v[NR] = $1 / 1024 }
    END { m = v[int((NR + 1) / 2)]; printf "%-8s %-10s %8.1f %8.1f %8.1f %7.2fx\n", level, size, v[1], m, v[NR], m / bare }'
done
printf "%-8s %-10s %8s %8.1f %8s %7.2fx\n" bare "$size" "" "$bare" "" 1
