/*
 * Picks the opening scene: StartUp, Menu or MainGame_Paradise in that order, else the engine's
 * first, else an empty name.
 */
#include "startup/GameSetup.h"

namespace mj {

void RegisterGame(Game& game)
{
    (void)game;
}

std::string FirstSceneName(const engine::Engine& engine)
{
    for (const char* name : {"StartUp", "Menu", "MainGame_Paradise"})
        if (engine.HasScene(name)) return name;
    const auto names = engine.SceneNames();
    return names.empty() ? std::string() : names.front();
}

} // namespace mj
