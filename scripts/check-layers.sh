#!/usr/bin/env bash
# Fails on an #include that points up the layers. Each layer includes only itself and the layers below:
#   engine  <-  state  <-  board, catalogue, art  <-  playscreen, menu, levelselect, startup, tutorial  <-  app
# (tools, tests and bench sit on top and may include anything). The board's rules, board/model/, include
# nothing of the game or the engine: only themselves and the standard library. The engine's core includes
# none of its platforms (engine/headless, engine/desktop, engine/web).
set -euo pipefail
cd "$(dirname "$0")/.."

rank() {
  case "$1" in
    engine/*) echo 0 ;;
    state/*) echo 1 ;;
    board/* | catalogue/* | art/*) echo 2 ;;
    playscreen/* | menu/* | levelselect/* | startup/* | tutorial/*) echo 3 ;;
    app/*) echo 4 ;;
    *) echo 9 ;;
  esac
}

bad=0
while IFS=: read -r file line text; do
  inc=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]+)".*/\1/' <<<"$text")
  [ -e "$inc" ] || continue # a header beside the file or a system one
  from=$(rank "$file") to=$(rank "$inc") why=""
  if [ "$to" -gt "$from" ]; then
    why="points up the layers"
  elif [[ $file == board/model/* && $inc != board/model/* ]]; then
    why="the board model includes only itself"
  elif [[ $file == engine/* && $file != engine/*/* && $inc == engine/*/* ]]; then
    why="the engine core includes no platform"
  fi
  if [ -n "$why" ]; then
    echo "check-layers: $file:$line includes \"$inc\": $why" >&2
    bad=1
  fi
done < <(git ls-files -co --exclude-standard '*.cpp' '*.h' | xargs grep -s -n -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' /dev/null)
exit $bad
