#!/usr/bin/env bash
# Fails on an #include that does not point down the layers. Every folder has a rank; a file includes its
# own folder and folders of a lower rank only, so two folders of one rank never include each other and no
# cycle can pass:
#   0 engine                        the engine core; its platforms (engine/headless, engine/desktop,
#                                   engine/web) include the core and each other, nothing of the game
#   1 state                         shared game state
#   2 board/model                   the board's rules: only themselves and the standard library
#   3 catalogue  art                the level catalogue (reads the level format of the model), procedural content
#   4 board                         the board script and its scene
#   5 playscreen  menu              screens that include no other screen
#   6 tutorial  levelselect startup screens built on a lower screen (the play controller, the preview slot,
#                                   the menu's art made ahead at start-up)
#   7 app                           main(), the run loop, the registry of every scene
# tools, tests and bench sit on top and may include anything. No game code (ranks 1 to 6) and not the
# engine core includes a platform: only the platforms themselves, app, tools, tests and bench do.
set -euo pipefail
cd "$(dirname "$0")/.."

# "rank folder" of a path.
where() {
  case "$1" in
    engine/headless/* | engine/desktop/* | engine/web/*) echo "0 platform" ;;
    engine/*) echo "0 engine" ;;
    state/*) echo "1 state" ;;
    board/model/*) echo "2 board/model" ;;
    catalogue/*) echo "3 catalogue" ;;
    art/*) echo "3 art" ;;
    board/*) echo "4 board" ;;
    playscreen/*) echo "5 playscreen" ;;
    menu/*) echo "5 menu" ;;
    startup/*) echo "6 startup" ;;
    tutorial/*) echo "6 tutorial" ;;
    levelselect/*) echo "6 levelselect" ;;
    app/*) echo "7 app" ;;
    *) echo "9 top" ;;
  esac
}

bad=0
while IFS=: read -r file line text; do
  inc=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]+)".*/\1/' <<<"$text")
  [ -e "$inc" ] || continue # a header beside the file or a system one
  read -r fromRank fromDir <<<"$(where "$file")"
  read -r toRank toDir <<<"$(where "$inc")"
  why=""
  if [ "$toDir" = platform ] && [ "$fromDir" != platform ] && [ "$fromRank" -lt 7 ]; then
    why="only the platforms, app, tools, tests and bench include a platform"
  elif [ "$fromDir" = "$toDir" ] || { [ "$fromDir" = platform ] && [ "$toDir" = engine ]; }; then
    continue
  elif [ "$toRank" -gt "$fromRank" ]; then
    why="points up the layers ($fromDir is rank $fromRank, $toDir rank $toRank)"
  elif [ "$toRank" -eq "$fromRank" ] && [ "$fromRank" -lt 9 ]; then
    why="$fromDir and $toDir share rank $fromRank: siblings never include each other"
  elif [ "$fromDir" = board/model ]; then
    why="the board model includes only itself"
  fi
  if [ -n "$why" ]; then
    echo "check-layers: $file:$line includes \"$inc\": $why" >&2
    bad=1
  fi
done < <(git ls-files -co --exclude-standard '*.cpp' '*.h' | xargs grep -s -n -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' /dev/null)
exit $bad
