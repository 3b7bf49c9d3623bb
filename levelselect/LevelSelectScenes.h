// The level selection scenes.
//
// "LevelMap" (and "LevelMapEditor", the same map in editor mode, opened only with --scene):
//   Main Camera                  the map camera, looking along +z at the map's plane
//   Sun                          light for the pins
//   BackGround/Themes<t>         the eight theme pictures (Picture, Back Camera); all but the theme hidden
//   PushPinGroup                 parent of the pins "PushPin<i>"
//   MenuPanel                    canvas root (1080 x 1920 reference)
//     Canvas/                    TopBack, LevelText, ThemeText, InfoText, SaveButton (editor only)
//     BottomBar/                 HomeButton, RandomButton
//   LevelMapScript               the controller
//
// Level browsers (no scene change of the game loads them; --scene does): "LevelBrowser" (LevelScript,
// four slots), "LevelSingle" (LevelSingleScript), "LevelRandom" (LevelRandScript, nine slots) and
// "LevelView4Fix" (LevelView4FixScript). Their slots are the cameras "L<n> Camera" with the quick
// preview script, each looking at "MjMastObj<n>", which holds a small turning pile of tiles.
#pragma once

#include "state/Game.h"

namespace mj {

void RegisterLevelSelectScenes(Game& game);

inline constexpr const char* LevelSelectSceneNames[] = {"LevelMap",    "LevelMapEditor", "LevelBrowser",
                                                        "LevelSingle", "LevelRandom",    "LevelView4Fix"};

} // namespace mj
