/*
 * Builds two modal dialogs out of three small helpers, which place a node, a screen-filling layer
 * and a captioned button. BuildUi calls BuildPausePanels after the final panel, and only when the
 * controller supplies a Pause handler. Each button gets its handler from PlayControls, and
 * captions are picked once, at build time. No pointers are handed back, so object names and
 * nesting are what later lookups have to go by.
 */
#include "playscreen/PlayPanels.h"

#include "engine/UiBuild.h"
#include "state/UiColours.h"

namespace mj {

using engine::GameObject;
using engine::TextAlign;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;
using namespace ui_colours;

namespace {

// The looks of the play screen's dialogs (see PlayScenes.cpp).
const Vec4 kDialog{0.09f, 0.13f, 0.25f, 0.97f};
const Vec4 kCover{0.05f, 0.07f, 0.13f, 1.0f};
const Vec4 kCaption{0.70f, 0.78f, 0.93f, 1.0f};
const Vec4 kGo{0.16f, 0.62f, 0.45f, 0.95f};
const Vec4 kAgain{0.22f, 0.55f, 0.62f, 0.95f};
const Vec4 kQuiet{0.33f, 0.38f, 0.50f, 0.95f};

GameObject* Node(engine::Engine& e, GameObject* parent, const char* name, Vec2 pos, Vec2 size)
{
    // Anchored at the parent's centre, so positions are offsets from there, with positive y
    // upwards.
    return engine::UiNode(e, parent, name, size, Vec2(0.5f), Vec3(pos, 0.0f));
}

GameObject* Layer(engine::Engine& e, GameObject* parent, const char* name, Vec2 full)
{
    GameObject* o = Node(e, parent, name, Vec2(0.0f), full);
    // `full` is only the size at build time; this script keeps the layer matched to its parent
    // afterwards.
    o->AddScript<engine::FillParentRect>();
    return o;
}

GameObject* Button(engine::Engine& e, GameObject* parent, const char* name, float y, Vec2 size, Vec4 color,
                   const char* label, const std::function<void()>& f)
{
    return engine::UiTextButton(e, parent, name, size, Vec2(0.5f), Vec3(0.0f, y, 0.0f), {color, 30.0f, 50.0f, kValue},
                                label, f);
}

} // namespace

void BuildPausePanels(engine::Engine& e, GameObject* root, const PlayControls& k, Vec2 full, bool zh)
{
    auto pick = [zh](const char* en, const char* cn) { return zh ? cn : en; };
    const Vec2 wide(640.0f, 150.0f);

    GameObject* pause = Layer(e, root, "PausePanel", full);
    GameObject* pc = Layer(e, pause, "Canvas", full);
    // Far larger than the 1080 x 1920 reference so that wide windows are covered too: 1920 x 1080
    // pixels gives a scale of 0.5625 and a canvas about 3413 units wide, still under 4000.
    GameObject* cover = Node(e, pc, "Cover", Vec2(0.0f), Vec2(4000.0f, 6000.0f));
    engine::SetImage(cover, kCover, 0.0f);
    engine::SetOnClick(cover, [] {}); // nothing below is reached while paused
    engine::SetImage(Node(e, pc, "DialogBack", Vec2(0.0f, 20.0f), Vec2(880.0f, 960.0f)), kDialog, 48.0f);
    engine::SetLabel(Node(e, pc, "TextTitle", Vec2(0.0f, 400.0f), Vec2(820.0f, 110.0f)), pick("Paused", "暫停"), 80.0f,
                     kGold, TextAlign::Center, true, kOutline);
    engine::SetLabel(Node(e, pc, "TextInfo", Vec2(0.0f, 255.0f), Vec2(820.0f, 150.0f)), "", 46.0f, kCaption);
    // Rows are 150 high and 190 apart, which leaves gaps of 40; the last ends at -395, inside the
    // dialog's lower edge at -460.
    Button(e, pc, "ButtonResume", 60.0f, wide, kGo, pick("Resume", "繼續"), k.Resume);
    Button(e, pc, "ButtonRestart", -130.0f, wide, kAgain, pick("Restart", "重玩"), k.PauseRestart);
    Button(e, pc, "ButtonMenu", -320.0f, wide, kButtonBlue, pick("Menu", "回選單"), k.PauseMenu);
    pause->SetActive(false);

    // Created after the pause panel under the same root, so the question lies over it when Restart
    // is pressed during a pause.
    GameObject* ask = Layer(e, root, "RestartPanel", full);
    GameObject* rc = Layer(e, ask, "Canvas", full);
    GameObject* dim = Node(e, rc, "Backdrop", Vec2(0.0f), Vec2(4000.0f, 6000.0f));
    engine::SetImage(dim, Vec4(0.0f, 0.0f, 0.0f, 0.55f), 0.0f);
    engine::SetOnClick(dim, [] {});
    engine::SetImage(Node(e, rc, "DialogBack", Vec2(0.0f, 0.0f), Vec2(880.0f, 760.0f)), kDialog, 48.0f);
    engine::SetLabel(Node(e, rc, "TextTitle", Vec2(0.0f, 265.0f), Vec2(820.0f, 130.0f)),
                     pick("Restart this level?", "重新開始這一關？"), 62.0f, kGold, TextAlign::Center, true, kOutline);
    Button(e, rc, "ButtonSameTiles", 85.0f, wide, kGo, pick("Same tiles", "同一副牌"), k.SameTiles);
    Button(e, rc, "ButtonNewDeal", -95.0f, wide, kButtonBlue, pick("New deal", "重新發牌"), k.NewDeal);
    // Only 120 high, so it spans -325 to -205: 35 below New deal and 55 above the dialog's edge at
    // -380.
    Button(e, rc, "ButtonCancel", -265.0f, Vec2(640.0f, 120.0f), kQuiet, pick("Cancel", "取消"), k.Cancel);
    ask->SetActive(false);
}

} // namespace mj
