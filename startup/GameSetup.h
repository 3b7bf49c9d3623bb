// Everything the game registers with the engine before its first scene: art, scenes, the state dump.
#pragma once

#include "state/Game.h"

#include <string>

namespace mj {

// Registers the art and every scene of the game.
void RegisterGame(Game& game);

// The scene the game opens first.
std::string FirstSceneName(const engine::Engine& engine);

// JSON of the shared state (for "dump").
std::string StateToJson(const SharedState& s);
// The same with the live tiles ("tiles": name, area, face, screen x/y, free, in sight) and the screen size.
std::string StateToJson(Game& game);

} // namespace mj
