// The main menu's art, painted at first use and registered under the paths the menu loads:
//
//   textures  "Menu/title_en", "Menu/title_zh"        the title (English; Chinese with the English below)
//             "Menu/help_en", "Menu/help_zh"          the help picture: heading and one icon per rule; the
//                                                     rule texts are UI texts laid over it (HelpRowCentre)
//             "Menu/Themes/pb_rides_01".."_08"        a picture per theme (1 spring garden, 2 lakeside
//                                                     pavilion, 3 farm fields, 4 autumn forest, 5 desert
//                                                     oasis, 6 snowy mountains, 7 tropical beach, 8 night temple)
//             "Menu/Themes/frame"                     the ring that marks the carousel's centre
//             "Menu/Style/mahjong", "Menu/Style/oracle", "Menu/Style/gem", "Menu/Style/frame"
//                                                     a tile of each style and the ring of the chosen one
//             "Menu/arrow_left", "Menu/arrow_right"   the carousel buttons
//   templates "Menu/Themes/PbThemes"                  a picture button with a child text "Text"
//             "Menu/Progress/PbProgressObject"        a saved-game entry: a button with the child texts
//                                                     "NoText", "LevelText", "AmountText", "DateText"
//             "MjBox/Mjbox_w1".."MjBox/Mjbox_bb"      the 34 small tiles of the menu's tile pile (mesh
//                                                     "MjCube", body "Materials/Genel/mjpng_xx", face
//                                                     "Materials/Mahjong/mjpng_*")
#pragma once

#include "engine/Math.h"
#include "engine/Resources.h"

#include <string>

namespace mj::art {

// Design sizes (the UI element sizes the pictures are drawn for, in canvas reference units).
inline constexpr float kMenuTitleW = 1000.0f, kMenuTitleH = 380.0f;
inline constexpr float kMenuHelpW = 1000.0f, kMenuHelpH = 1560.0f;
inline constexpr float kThemeCardW = 520.0f, kThemeCardH = 720.0f;
inline constexpr int kHelpRows = 7;

// Centre of help row i (0..6) from the picture's top edge, in design units.
inline constexpr float HelpRowCentre(int i) { return 262.0f + 168.0f * static_cast<float>(i); }
// Where the rule texts start (design units from the picture's left edge).
inline constexpr float kHelpTextLeft = 215.0f;

engine::ImageData DrawMenuTitle(bool zh);
engine::ImageData DrawMenuHelp(bool zh);
engine::ImageData DrawThemePicture(int theme); // 1..8

void RegisterMenuArt(engine::Resources& res);

} // namespace mj::art
