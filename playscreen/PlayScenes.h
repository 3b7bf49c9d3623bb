// The play scenes "MainGame_Paradise", "MainGame_Pavilion", "MainGame_Fram" and "MainGame": all built
// alike and dressed by the theme being played (MenuScript.SelThemes).
//
// Scene layout:
//   Scripts                      the board engine (MakeCube)
//   MastTargetObj                the point the camera rig follows (the board moves it to the current area)
//   DecoraGroup                  parent of the level's decorations
//   Scenery                      the theme's scenery ("Scenery/Theme" + (t + 1)) and a spinning ornament
//   Cameras/CameraRig/Pivot/MainCamera   the orbit camera rig; the camera shows the sky "Sky/Theme" + (t + 1)
//   Sun                          directional light
//   PlayScript                   the play controller
//   UiPanel                      canvas root (1080 x 1920 reference)
//     MenuPanel/Canvas/...       heads-up display: top panel, message line, bottom button bar, tutorial dialogs
//     FinalPanel/Canvas/...      the end-of-level dialog and the tutorial's final dialogs
#pragma once

#include "state/Game.h"

namespace mj {

void RegisterPlayScenes(Game& game);

// Names of the scenes registered above.
inline constexpr const char* PlaySceneNames[] = {"MainGame_Paradise", "MainGame_Pavilion", "MainGame_Fram",
                                                 "MainGame"};

} // namespace mj
