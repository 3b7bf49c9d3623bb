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
//   PlayScript                   the play controller (or the controller that the builder is given)
//   UiPanel                      canvas root (1080 x 1920 reference)
//     MenuPanel/Canvas/...       heads-up display: top panel, message line, bottom button bar, tutorial dialogs
//     FinalPanel/Canvas/...      the end-of-level dialog and the tutorial's final dialogs
#pragma once

#include "state/Game.h"

#include <functional>
#include <string>

namespace mj {

void RegisterPlayScenes(Game& game);

// Names of the scenes registered above.
inline constexpr const char* PlaySceneNames[] = {"MainGame_Paradise", "MainGame_Pavilion", "MainGame_Fram", "MainGame"};

// How the buttons of a play scene reach its controller.
struct PlayControls {
    std::function<void()> Hint, Reshuffle, Again, Exit;
    std::function<void(int)> Lock;
    std::function<void(bool)> Sound; // none: the scene has no sound button
    // The pause panel, the restart question and the win panel's Next; none: the scene has no such panels.
    std::function<void()> Pause, Resume, PauseRestart, PauseMenu, SameTiles, NewDeal, Cancel, Next;
    // Undo on the bottom bar; none: the scene has no history.
    std::function<void()> Undo;
};

// The buttons of a controller that has the play screen's handlers.
template <class Controller>
PlayControls ControlsOf(Controller& c)
{
    PlayControls k;
    k.Hint = [&c] { c.OnButtonHint(); };
    k.Reshuffle = [&c] { c.OnButtonReshuffle(); };
    k.Again = [&c] { c.OnButtonAgain(); };
    k.Exit = [&c] { c.OnButtonExit(); };
    k.Lock = [&c](int res) { c.OnButtonLock(res); };
    if constexpr (requires(Controller & x) { x.OnButtonSound(true); }) k.Sound = [&c](bool on) { c.OnButtonSound(on); };
    return k;
}

// What a scene built by BuildPlayScene carries besides the board, the scenery, the camera rig and the
// display.
struct PlaySceneSetup {
    // The scene object of the controller.
    std::string ControllerName;
    // Adds the controller to its object (after the camera rig, before the display) and gives its buttons.
    std::function<PlayControls(engine::GameObject& controller)> Install;
    // The tutorial's own controller: its message and zoom dialogs stay up together.
    bool Tutorial = false;
};

// Builds a play scene around the controller that `setup` installs. With MenuScript.DemoRunFlag set
// the final panel carries the tutorial's final dialogs instead of the level's.
void BuildPlayScene(engine::Engine& e, const PlaySceneSetup& setup);

} // namespace mj
