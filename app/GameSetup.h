// Everything the game registers with the engine before its first scene: art and scenes.
#pragma once

#include "state/Game.h"

#include <string>

namespace mj {

// Registers the art and every scene of the game.
void RegisterGame(Game& game);

// The scene the game opens first.
std::string FirstSceneName(const engine::Engine& engine);

} // namespace mj
