// The tutorial scenes. Both are play scenes (see playscreen/PlayScenes.h) that set
// MenuScript.DemoRunFlag as the menu does before it loads them, so the board builds the tutorial
// level however the scene was reached.
//
// "MainGame_Demo", the one the menu opens, carries the play controller PlayScript in its demo mode:
// a quick tap picks as it does in every level. The tutorial controller DemoScript waits 0.25 s after
// every press before it looks for the release, so an ordinary quick tap (about 0.1 s) never picks
// there; it lives on in the scene "MainGame_DemoScript", on the object "DemoScript".
#pragma once

#include "state/Game.h"

namespace mj {

inline constexpr const char* TutorialSceneName = "MainGame_Demo";
inline constexpr const char* DemoScriptSceneName = "MainGame_DemoScript";

void RegisterTutorialScenes(Game& game);

} // namespace mj
