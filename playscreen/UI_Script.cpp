/*
 * Lays out the canvas once in Start and afterwards copies shared values into it in each GUI pass.
 * The objects are looked up by name and may be missing, so each use is guarded. The game side
 * writes just the shared strings and the progress value; it needs no pointer to the canvas.
 */
#include "playscreen/UI_Script.h"

#include <cmath>
#include <sstream>

namespace mj {

using engine::GameObject;
using engine::Vec3;

void UI_Script::Start()
{
    auto& ui = S().UI_Script;
    ui.UiTextLevelStr.clear();
    ui.UiTextTilesStr.clear();
    ui.UiTextTimeStr.clear();
    ui.UiTextBestStr.clear();

    const float w = static_cast<float>(GetEngine().ScreenWidth());
    const float h = static_cast<float>(GetEngine().ScreenHeight());
    // Only the width sets the scale: a screen 540 wide gives 0.5, so the bar becomes 450 wide and
    // starts at x 17.5.
    const float s = w / 1080.0f;
    ScaleRateX = s;

    auto find = [this](const char* name) { return GetEngine().Find(std::string("Canvas/") + name); };
    UiTitleImageObject = find("TitleImage");
    UiProgressBarBackObject = find("ProgressBarBack");
    UiProgressBarObject = find("ProgressBar");
    UiTextLevelObject = find("TextLevel");
    UiTextTilesObject = find("TextTiles");
    UiTextTimeObject = find("TextTime");
    UiTextBestObject = find("TextBest");

    if (GameObject* o = UiTitleImageObject) {
        o->SetLocalScale(Vec3(s, s, 1.0f));
        o->SetPosition(Vec3(std::floor(w / 2.0f), h - 72.5f * s, 0.0f));
    }
    if (GameObject* o = UiProgressBarBackObject) {
        o->SetLocalScale(Vec3(1.0f, s, 2.0f));
        o->SetPosition(Vec3(35.0f * s, h - 135.0f * s, 0.0f));
        if (o->rect) o->rect->size = engine::Vec2(900.0f * s, 22.0f * s);
    }
    {
        std::ostringstream line;
        line << "Screen = " << w << " " << h << " " << s << " " << 135.0f * s;
        Log(line.str());
    }
    if (GameObject* o = UiProgressBarObject) {
        o->SetLocalScale(Vec3(1.0f, s, 2.0f));
        o->SetPosition(Vec3(35.0f * s, h - 135.0f * s, 0.0f));
        if (o->rect) o->rect->size = engine::Vec2(900.0f * s, 20.0f * s);
    }
    GameObject* texts[4] = {UiTextLevelObject, UiTextTilesObject, UiTextTimeObject, UiTextBestObject};
    // Rounded down to a whole size: a 720-wide screen gives 44 * 0.667 = 29.3, so 29.
    const float fontSize = std::floor(44.0f * s);
    for (int i = 0; i < 4; ++i) {
        GameObject* o = texts[i];
        if (!o) continue;
        // The table counts y downwards from the top edge, while positions count upwards, hence the
        // subtraction. On 1080 by 1920 the level text lands at 167, 1860.
        o->SetPosition(Vec3(TextLocXY[2 * i] * s, h - TextLocXY[2 * i + 1] * s, 0.0f));
        if (o->text) o->text->fontSize = fontSize;
    }
}

void UI_Script::OnGui()
{
    if (!engine::Exists(UiTextLevelObject)) return;
    const auto& ui = S().UI_Script;
    auto show = [](GameObject* o, const std::string& s) {
        if (engine::Exists(o) && o->text) o->text->text = s;
    };
    show(UiTextLevelObject, ui.UiTextLevelStr);
    show(UiTextTilesObject, ui.UiTextTilesStr);
    show(UiTextTimeObject, ui.UiTextTimeStr);
    show(UiTextBestObject, ui.UiTextBestStr);
    // The x scale carries the progress, so 0.5 shows half of the width set in Start.
    if (engine::Exists(UiProgressBarObject)) UiProgressBarObject->SetLocalScale(Vec3(ui.ProgressBarVal, 1.0f, 1.0f));
}

void UI_Script::BottonProc1() { Log("B1 OK"); }

} // namespace mj
