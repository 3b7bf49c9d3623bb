/*
 * Adds to the shared paged browser what the one-level view needs: its layout, its drawn buttons
 * and label, and its own way to pick a level. StartMore fixes the button rectangles once, and the
 * GUI pass then draws from them and tests presses against the same rectangles. A press is offered
 * to the buttons first, then to the preview's box, and last to the slot, so it has one effect at
 * most.
 */
#include "levelselect/LevelSingleScript.h"

#include "board/model/BoardModel.h"
#include "levelselect/LevelSelectCommon.h"

namespace mj {

using engine::Vec4;

const int* LevelSingleScript::MaxLevels(int& count) const
{
    const auto& levels = S().LevelSingleScript.MaxLevel;
    count = static_cast<int>(levels.size());
    return levels.data();
}

engine::GuiStyle LevelSingleScript::MakeFont() const
{
    // The size follows the screen width: 30 at 720 pixels wide, 45 at 1080.
    engine::GuiStyle s;
    s.color = Vec4(0.5f, 1.0f, 1.0f, 0.65f);
    s.fontSize = static_cast<float>(GetEngine().ScreenWidth()) * 30.0f / 720.0f;
    return s;
}

void LevelSingleScript::StartMore()
{
    const float w = static_cast<float>(GetEngine().ScreenWidth()), h = static_cast<float>(GetEngine().ScreenHeight());
    const float r = h > 0.0f ? w / h : 1.0f;
    ScaleRateX = w / 1920.0f;
    ScaleRateY = h / 1080.0f;
    // Screens up to 1.44 times as wide as high get a slightly larger home button: at 1080 x 1920
    // it is 1080 / 17, about 63 pixels, square.
    const float home = r <= 1.44f ? w / 17.0f : w / 18.0f;
    HomeButton = {Vec4(0.2f * home, ScaleRateY * (r <= 1.44f ? 110.0f : 120.0f), home, home),
                  "LevelTexture2D/level_home", "▲"};
    const float ph = w / 12.0f, pw = ph * 315.0f / 256.0f;
    LeftButton = {Vec4(0.15f * w, 0.7f * h, pw, ph), "LevelTexture2D/level_left", "◀"};
    // Subtracting the width puts the right edge at 0.85 w, mirroring the left button's start at
    // 0.15 w.
    RightButton = {Vec4(0.85f * w - pw, 0.7f * h, pw, ph), "LevelTexture2D/level_right", "▶"};
}

void LevelSingleScript::UpdateMore()
{
    if (KeyBusyTime > 0.0f) KeyBusyTime -= DeltaTime();
}

// Pages count from 0 but show from 1: page 0 with a record of 65.2 s reads "Level:1 (01:05)". The
// range test keeps a page without a record entry from reading past the array.
std::string LevelSingleScript::LevelLabel() const
{
    std::string s = "Level:" + std::to_string(SelPage + 1);
    const auto& times = S().LevelSingleScript.RecordTime;
    if (SelPage >= 0 && SelPage < static_cast<int>(times.size()) && CountsAsRecord(times[static_cast<size_t>(SelPage)]))
        s += " (" + levelselect::MinSec(times[static_cast<size_t>(SelPage)]) + ")";
    return s;
}

bool LevelSingleScript::Pressed(const DrawnButton& b) const
{
    const engine::Input& in = GetEngine().GetInput();
    if (!in.GetMouseButtonDown(0)) return false;
    const float x = in.MousePosition().x;
    // The pointer's y grows upwards while the rectangles count downwards, so it is flipped first.
    const float y = static_cast<float>(GetEngine().ScreenHeight()) - in.MousePosition().y; // from the top
    return x >= b.rect.x && x <= b.rect.x + b.rect.z && y >= b.rect.y && y <= b.rect.y + b.rect.w;
}

void LevelSingleScript::OnGui()
{
    engine::Gui& gui = GetEngine().GetGui();
    engine::GuiStyle buttonStyle;
    buttonStyle.background = Vec4(0.05f, 0.07f, 0.13f, 0.80f);
    for (const DrawnButton* b : {&HomeButton, &LeftButton, &RightButton}) {
        buttonStyle.fontSize = b->rect.w * 0.6f;
        gui.Label(b->rect, b->sign, buttonStyle);
    }
    const float w = static_cast<float>(GetEngine().ScreenWidth()), h = static_cast<float>(GetEngine().ScreenHeight());
    gui.Label(Vec4(0.5f * w - 100.0f, LeftButton.rect.y + 0.02f * h, 200.0f, 10.0f), LevelLabel(), smallFont);

    // This lock holds back only the buttons; BusyTime below holds back only the picks.
    if (KeyBusyTime <= 0.0f) {
        if (Pressed(HomeButton)) {
            KeyBusyTime = 0.2f;
            Log("GUI Zoom In");
            Shared().RunStep = BrowserStep::Home;
            return;
        }
        if (Pressed(LeftButton)) {
            KeyBusyTime = 0.1f;
            Log("GUI Left");
            PageLeft();
            return;
        }
        if (Pressed(RightButton)) {
            KeyBusyTime = 0.1f;
            Log("GUI Right");
            PageRight();
            return;
        }
    }
    if (BusyTime > 0.0f) return;
    if (!CheckCubeRay()) CheckSlots();
    // Releasing ends the 0.2 s pick lock early, so a quick second press counts.
    if (GetEngine().GetInput().GetMouseButtonUp(0)) CheckRayTime = -0.01f;
}

bool LevelSingleScript::CheckCubeRay()
{
    engine::Engine& e = GetEngine();
    const engine::Input& in = e.GetInput();
    if (CheckRayTime > 0.0f || !in.GetMouseButtonDown(0) || !engine::Exists(_CamObjPlayer) || !_CamObjPlayer->camera)
        return false;
    engine::RaycastHit hit;
    if (!e.GetPhysics().Raycast(e.ScreenPointToRay(*_CamObjPlayer, in.MousePosition()), _fDistance, hit) || !hit.object)
        return false;
    Log("Checkray " + hit.object->Name());
    if (hit.object->Name() != "Cube_Box(Clone)") return false;
    CheckRayTime = 0.2f;
    // Level numbers start at 0: with one slot a page, page 4 plays level 4, labelled "Level:5".
    S().MenuScript.SelLevel = SelPage * LCamPosMax;
    S().StartScript.BannerViewCloseFlag = true;
    LoadPlay();
    return true;
}

} // namespace mj
