// The game's app icon, for the web app's manifest and a phone's home screen: two mahjong tiles, a green
// "發" tile standing behind a red "中" one, on a deep jade square. The square is filled to its edges and
// the tiles keep to the middle 70 %, so a phone may cut it to a circle or a rounded square (a "maskable"
// icon) without losing any of them.
#pragma once

#include "engine/Resources.h"

namespace mj::art {

// An opaque size x size picture (size from 16 up). Without the game's font the tiles are drawn blank.
engine::ImageData DrawAppIcon(int size);

} // namespace mj::art
