// The main menu scene "Menu".
//
// Scene layout:
//   Player                         MenuScript and MenuShiftScript
//   MenuTarget                     the point the menu's 3D view looks at
//   MenuCamera                     the 3D view behind the UI (MenuAniProc); its sky follows the centred theme
//   FloatingTiles                  a few tiles drifting in the view's sky
//   Sun                            directional light
//   MenuGroup                      canvas root (1080 x 1920 reference)
//     Canvas/title                 title picture ("Menu/title_en", Chinese: "Menu/title_zh")
//     Canvas/ThemesPanel/Panel     the carousel's buttons "PbThemes0".."PbThemes7", then "CenterMark" last
//     Canvas/ThemesPanel/PbThemesLeft, PbThemesRight, ThemeName
//     Canvas/StyleGroup/PbStyleMahjong, PbStyleOracle, PbStyleGem, SelStyleFrame
//     Canvas/PbPlay, PbContinue, PbHelp
//     Canvas/HelpDim, HelpImage    the dim behind the help picture; the picture and its rule texts
//     Canvas/ProgressPanel/Panel   saved games: PbOrgLoc marks the first entry; PbReturn
//     Canvas/DemoPanel             tutorial prompt: EnImage, ZhImage, PbDemoYes, PbDemoNo
#pragma once

#include "state/Game.h"

namespace mj {

// Registers the menu's art and the scene "Menu".
void RegisterMenuScenes(Game& game);
// Asks the engine to make, while the current scene shows, what the menu's first frame draws: its
// pictures, the tile mesh, the renderer's shaders and font sizes (Engine::Prepare).
void PrepareMenu(engine::Engine& e);

} // namespace mj
