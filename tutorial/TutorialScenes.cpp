/*
 * Registers two tutorial scenes through one template, which differ in controller type, object name
 * and layout flag. Loading either one sets the demo flag and then builds the play scene from the
 * stored setup.
 */
#include "tutorial/TutorialScenes.h"

#include "playscreen/PlayScenes.h"
#include "playscreen/PlayScript.h"
#include "tutorial/DemoScript.h"

namespace mj {

namespace {

template <class Controller>
void RegisterTutorialScene(Game& game, const char* sceneName, const char* objectName, bool tutorialLayout)
{
    PlaySceneSetup setup;
    setup.ControllerName = objectName;
    setup.Tutorial = tutorialLayout;
    setup.Install = [](engine::GameObject& o) {
        auto& c = o.AddScript<Controller>();
        c._camPlayer = o.GetEngine().Find(Controller::MainCameraPath);
        return ControlsOf(c);
    };
    // Captures the setup by value, because the builder is kept after this function and its local
    // have gone.
    game.engine.RegisterScene(sceneName, [setup](engine::Engine& e) {
        e.Context<SharedState>()->MenuScript.DemoRunFlag = true;
        BuildPlayScene(e, setup);
    });
}

} // namespace

void RegisterTutorialScenes(Game& game)
{
    RegisterTutorialScene<PlayScript>(game, TutorialSceneName, "PlayScript", false);
    RegisterTutorialScene<DemoScript>(game, DemoScriptSceneName, "DemoScript", true);
}

} // namespace mj
