// The running game: the engine and the shared state it carries as its context.
#pragma once

#include "engine/Engine.h"
#include "state/SharedState.h"

namespace mj {

struct Game {
    engine::Engine engine;
    SharedState state;
    Game() { engine.SetContext(&state); }
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;
};

} // namespace mj
