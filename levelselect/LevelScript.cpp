/*
 * Adds pointer input to the shared page browser: OnGui tries the world-space buttons by raycast
 * and then the slots by screen rectangle, while Update in the base class carries out the step they
 * set.
 */
#include "levelselect/LevelScript.h"

namespace mj {

const int* LevelScript::MaxLevels(int& count) const
{
    const auto& levels = S().LevelScript.MaxLevel;
    count = static_cast<int>(levels.size());
    return levels.data();
}

engine::GuiStyle LevelScript::MakeFont() const
{
    engine::GuiStyle s;
    s.color = engine::Vec4(1.0f, 0.0f, 0.0f, 1.0f);
    // Scales with the screen width: 32 at 720 pixels, 48 at 1080.
    s.fontSize = static_cast<float>(GetEngine().ScreenWidth()) * 32.0f / 720.0f;
    return s;
}

void LevelScript::OnGui()
{
    if (BusyTime > 0.0f) return;
    // Buttons go first: a hit starts the 0.2 s block that CheckSlots also obeys, so one press
    // cannot both page and start a level.
    CheckButtons();
    CheckSlots();
    // A release lets the next press through at once (after this pass, so that a press and release
    // in one frame act only once).
    if (GetEngine().GetInput().GetMouseButtonUp(0)) CheckRayTime = -0.01f;
}

void LevelScript::CheckButtons()
{
    engine::Engine& e = GetEngine();
    const engine::Input& in = e.GetInput();
    if (CheckRayTime > 0.0f || !in.GetMouseButtonDown(0) || !engine::Exists(_camPlayer) || !_camPlayer->camera) return;
    engine::RaycastHit hit;
    if (!e.GetPhysics().Raycast(e.ScreenPointToRay(*_camPlayer, in.MousePosition()), _fDistance, hit) || !hit.object)
        return;
    const std::string name = hit.object->Name();
    Log("Checkray " + name);
    if (name == LeftButtonName) {
        PageLeft();
        Log("sel Left" + std::to_string(SelPage));
    } else if (name == RightButtonName) {
        PageRight();
    } else if (name == RandomButtonName) {
        S().MenuScript.SelLevel = e.GetRandom().Range(0, MaxLevelOf(SelThemes));
        LoadPlay();
    } else if (name == MenuButtonName) {
        Shared().RunStep = BrowserStep::Home;
    }
    // Reached after a hit on any object, not only a button.
    CheckRayTime = 0.2f;
}

} // namespace mj
