// The play screen's pause panel and its restart question, under the canvas root "UiPanel", both hidden
// until the play controller shows them:
//   PausePanel/Canvas/   Cover (opaque, the whole screen: a pause shows nothing of the board), DialogBack,
//                        TextTitle, TextInfo (level and time), ButtonResume, ButtonRestart, ButtonMenu
//   RestartPanel/Canvas/ Backdrop (dims and takes the clicks), DialogBack, TextTitle, ButtonSameTiles,
//                        ButtonNewDeal, ButtonCancel
// They come after the final panel, so they lie over it (the restart question also serves Play again).
#pragma once

#include "engine/Engine.h"
#include "playscreen/PlayScenes.h"

namespace mj {

void BuildPausePanels(engine::Engine& e, engine::GameObject* root, const PlayControls& k, engine::Vec2 full, bool zh);

// Colour of a button that cannot be taken now.
inline const engine::Vec4 kButtonGreyed{0.30f, 0.32f, 0.38f, 0.55f};

} // namespace mj
