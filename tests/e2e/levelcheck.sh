#!/usr/bin/env bash
# Every level of the catalogue and the tutorial, built headless and played to the end by the board bot.
# $1: build folder, $2: source folder.
set -u
build="$1"
source="$2"
if [ ! -x "$build/levelcheck" ]; then
    echo "levelcheck.sh: $build/levelcheck is missing" >&2
    exit 1
fi
"$build/levelcheck" --all --resources "$source/resources"
status=$?
if [ "$status" -ne 0 ]; then
    echo "levelcheck.sh: levelcheck failed with status $status" >&2
    exit 1
fi
