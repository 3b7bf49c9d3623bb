/*
 * Fills the engine with art and scenes, then names the opening scene from those that are
 * registered.
 */
#include "app/GameSetup.h"

#include "art/ArtRegistry.h"
#include "levelselect/LevelSelectScenes.h"
#include "menu/MenuScenes.h"
#include "playscreen/PlayScenes.h"
#include "startup/StartupScenes.h"
#include "tutorial/TutorialScenes.h"

namespace mj {

void RegisterGame(Game& game)
{
    art::RegisterAll(game.engine.GetResources());
    RegisterStartupScenes(game);
    RegisterPlayScenes(game);
    RegisterTutorialScenes(game);
    RegisterMenuScenes(game);
    RegisterLevelSelectScenes(game);
    (void)game;
}

std::string FirstSceneName(const engine::Engine& engine)
{
    for (const char* name : {"StartUp", "Menu", "MainGame_Paradise"})
        if (engine.HasScene(name)) return name;
    const auto names = engine.SceneNames();
    // Without any of the three names, the first listed scene opens; an empty result makes RunGame
    // stop with code 2.
    return names.empty() ? std::string() : names.front();
}

} // namespace mj
