// The start-up scene "StartUp" (the persistent start-up object and a splash) and the interim
// scene "Mid" that forwards to the play scene of the selected theme.
#pragma once

#include "state/Game.h"

namespace mj {

void RegisterStartupScenes(Game& game);

} // namespace mj
