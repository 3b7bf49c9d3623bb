#include "playscreen/PlayScenes.h"

#include "art/Scenery.h"
#include "board/MakeCube.h"
#include "engine/UiBuild.h"
#include "state/UiColours.h"
#include "playscreen/CameraWallClip.h"
#include "playscreen/FinalProc.h"
#include "playscreen/OpeningHold.h"
#include "playscreen/OrbitCameraRig.h"
#include "playscreen/PlayBottonScript.h"
#include "playscreen/PlayPanels.h"
#include "playscreen/PlayScript.h"
#include "playscreen/SelfRotate.h"
#include "playscreen/TextProc.h"
#include "playscreen/ViewTurn.h"

#include <algorithm>
#include <functional>
#include <string>

namespace mj {

using engine::Engine;
using engine::GameObject;
using engine::TextAlign;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

namespace {

using namespace ui_colours;

// Colours of the heads-up display.
const Vec4 kCaption{0.70f, 0.78f, 0.93f, 1.0f};
const Vec4 kMessage{1.0f, 0.90f, 0.40f, 1.0f};
const Vec4 kShuffle{0.16f, 0.62f, 0.45f, 0.95f};
const Vec4 kLockOff{0.33f, 0.38f, 0.50f, 0.95f};
const Vec4 kLockOn{0.93f, 0.58f, 0.13f, 0.97f};
const Vec4 kSoundOn{0.45f, 0.36f, 0.78f, 0.95f};
const Vec4 kSoundOff{0.36f, 0.36f, 0.42f, 0.95f};
const Vec4 kAgain{0.22f, 0.55f, 0.62f, 0.95f};
const Vec4 kExit{0.80f, 0.27f, 0.27f, 0.95f};
const Vec4 kUndo{0.62f, 0.45f, 0.22f, 0.95f};
const Vec4 kNext{0.85f, 0.52f, 0.10f, 0.97f};
const Vec4 kPause{0.33f, 0.38f, 0.50f, 0.92f};
const Vec4 kBadge{0.97f, 0.47f, 0.12f, 1.0f};
const Vec4 kDialog{0.09f, 0.13f, 0.25f, 0.97f};
const Vec4 kTutor{0.05f, 0.26f, 0.30f, 0.92f};

// Reference layout (1080 units wide).
constexpr float kTopMargin = 20.0f;
constexpr float kTopHeight = 240.0f;
constexpr float kBarY = -830.0f; // bottom bar centre, from the screen centre (130 above the lower edge at 9:16)
constexpr float kButtonW = 162.0f;
constexpr float kButtonH = 150.0f;
constexpr float kButtonStep = 172.0f;
constexpr float kPauseW = 150.0f; // the pause button, at the right under the top panel
constexpr float kPauseH = 100.0f;

class UiBuilder {
public:
    UiBuilder(Engine& e, bool zh) : e_(e), zh_(zh) {}

    const char* Pick(const char* en, const char* zh) const { return zh_ ? zh : en; }

    GameObject* Rect(const std::string& name, GameObject* parent, Vec2 anchor, Vec2 pos, Vec2 size)
    {
        return engine::UiNode(e_, parent, name, size, anchor, Vec3(pos, 0.0f));
    }
    GameObject* Full(const std::string& name, GameObject* parent, Vec2 size)
    {
        GameObject* o = Rect(name, parent, Vec2(0.5f), Vec2(0.0f), size);
        o->AddScript<engine::FillParentRect>();
        return o;
    }
    GameObject* Layer(const std::string& name, GameObject* parent, Vec2 size)
    {
        GameObject* o = Rect(name, parent, Vec2(0.5f), Vec2(0.0f), size);
        o->AddScript<engine::PinToScreen>();
        return o;
    }
    // A rounded button with a centred label.
    GameObject* Button(const std::string& name, GameObject* parent, Vec2 anchor, Vec2 pos, Vec2 size, Vec4 color,
                       const std::string& label, float fontSize, std::function<void()> f)
    {
        return engine::UiTextButton(e_, parent, name, size, anchor, Vec3(pos, 0.0f), {color, 30.0f, fontSize, kValue},
                                    label, std::move(f));
    }

private:
    Engine& e_;
    bool zh_;
};

// Top panel: level, tiles, time and best in two rows, with the pick limit at its lower edge.
void BuildTopPanel(UiBuilder& ui, GameObject* canvas)
{
    const Vec2 top(0.5f, 1.0f);
    GameObject* back = ui.Rect("TopBack", canvas, top, Vec2(0.0f, -kTopMargin - kTopHeight / 2),
                               Vec2(1040.0f, kTopHeight));
    engine::SetImage(back, kPanel, 36.0f);

    struct Cell {
        const char* caption;
        const char* value;
        const char* en;
        const char* zh;
        float x, y;
    };
    const float row1 = -kTopMargin - 62.0f, row2 = -kTopMargin - 178.0f;
    const Cell cells[] = {{"CaptionLevel", "TextLevel", "Level", "關卡", -260.0f, row1},
                          {"CaptionTiles", "TextTiles", "Tiles", "方塊", 260.0f, row1},
                          {"CaptionTime", "TextTime", "Time", "時間", -260.0f, row2},
                          {"CaptionBest", "TextBest", "Best", "最佳", 260.0f, row2}};
    for (const Cell& c : cells) {
        GameObject* cap = ui.Rect(c.caption, canvas, top, Vec2(c.x - 150.0f, c.y), Vec2(200.0f, 70.0f));
        engine::SetLabel(cap, ui.Pick(c.en, c.zh), 38.0f, kCaption, TextAlign::Left);
        GameObject* val = ui.Rect(c.value, canvas, top, Vec2(c.x + 70.0f, c.y), Vec2(340.0f, 90.0f));
        engine::SetLabel(val, "", 56.0f, kValue, TextAlign::Right, true);
    }
    // A thin divider between the two rows.
    GameObject* line = ui.Rect("TopDivider", canvas, top, Vec2(0.0f, -kTopMargin - kTopHeight / 2), Vec2(980.0f, 3.0f));
    engine::SetImage(line, Vec4(1.0f, 1.0f, 1.0f, 0.12f), 0.0f);
    GameObject* split = ui.Rect("TopDividerV", canvas, top, Vec2(0.0f, -kTopMargin - kTopHeight / 2),
                                Vec2(3.0f, 190.0f));
    engine::SetImage(split, Vec4(1.0f, 1.0f, 1.0f, 0.12f), 0.0f);
    ui.Rect("PanelLimit", canvas, top, Vec2(0.0f, -kTopMargin - kTopHeight - 4.0f), Vec2(1080.0f, 4.0f));
}

// A bottom-bar button whose count sits in a badge named "Text" at its upper right corner.
GameObject* CountButton(UiBuilder& ui, GameObject* canvas, const char* name, float x, Vec4 color, const char* label,
                        std::function<void()> f, Vec2 size = Vec2(kButtonW, kButtonH), float font = 40.0f)
{
    GameObject* b = ui.Button(name, canvas, Vec2(0.5f), Vec2(x, kBarY), size, color, label, font, std::move(f));
    GameObject* badge = ui.Rect("Text", b, Vec2(0.5f), Vec2(size.x / 2 - 30.0f, size.y / 2 - 22.0f),
                                Vec2(58.0f, 58.0f));
    engine::SetImage(badge, kBadge, 29.0f);
    engine::SetLabel(badge, "", 36.0f, kValue, TextAlign::Center, true);
    return b;
}

// The bottom bar: hint, reshuffle, lock, sound (when the controller has it), restart and exit, centred.
void BuildBottomBar(UiBuilder& ui, GameObject* canvas, const PlayControls& k)
{
    GameObject* back = ui.Rect("BottomBack", canvas, Vec2(0.5f), Vec2(0.0f, kBarY), Vec2(1060.0f, kButtonH + 36.0f));
    engine::SetImage(back, kPanel, 40.0f);
    // The bar itself is a button too, so a press between two buttons is a button press, not a miss.
    auto& barScript = back->AddScript<PlayBottonScript>();
    engine::SetOnClick(back, [&barScript] { barScript.BottonProc1(); });
    const int slots = 5 + (k.Sound ? 1 : 0) + (k.Undo ? 1 : 0);
    // Seven buttons share the bar's width a little narrower, with smaller captions.
    const bool narrow = slots >= 7;
    const float step = narrow ? 148.0f : kButtonStep;
    const float font = narrow ? 34.0f : 40.0f;
    int slot = 0;
    auto at = [&](int i) { return Vec2((i - (slots - 1) * 0.5f) * step, kBarY); };
    const Vec2 size(narrow ? 140.0f : kButtonW, kButtonH);
    CountButton(ui, canvas, "ButtonHint", at(slot++).x, kButtonBlue, ui.Pick("Hint", "提示"), k.Hint, size, font);
    CountButton(ui, canvas, "ButtonReshuffle", at(slot++).x, kShuffle, ui.Pick("Shuffle", "洗牌"), k.Reshuffle, size,
                font);
    if (k.Undo)
        ui.Button("ButtonUndo", canvas, Vec2(0.5f), at(slot++), size, kUndo, ui.Pick("Undo", "復原"), font, k.Undo);
    ui.Button("ButtonLock0", canvas, Vec2(0.5f), at(slot), size, kLockOff, ui.Pick("Lock", "鎖定"), font,
              [k] { k.Lock(0); });
    ui.Button("ButtonLock1", canvas, Vec2(0.5f), at(slot++), size, kLockOn, ui.Pick("Locked", "已鎖定"), font - 2.0f,
              [k] { k.Lock(1); });
    if (k.Sound) {
        ui.Button("ButtonSoundOn", canvas, Vec2(0.5f), at(slot), size, kSoundOn, ui.Pick("Sound", "音效"), font,
                  [k] { k.Sound(false); });
        ui.Button("ButtonSoundOff", canvas, Vec2(0.5f), at(slot++), size, kSoundOff, ui.Pick("Muted", "靜音"), font,
                  [k] { k.Sound(true); });
    }
    ui.Button("ButtonAgain", canvas, Vec2(0.5f), at(slot++), size, kAgain, ui.Pick("Restart", "重玩"), font - 2.0f,
              k.Again);
    ui.Button("ButtonExit", canvas, Vec2(0.5f), at(slot++), size, kExit, ui.Pick("Exit", "離開"), font, k.Exit);
}

struct DemoTexts {
    const char* message;
    const char* hint;
    const char* lock;
    const char* zoom;
};
const DemoTexts kDemoEn{
    "Tap two free tiles with the same face to remove them.\nA tile is free when it has an empty side along its row\n"
    "and an empty side along its column.",
    "Stuck? Hint shows a pair you can take.\nShuffle deals the faces of this stack again.",
    "Tap a tile of another stack to switch to it.\nLock keeps your taps in the current stack.",
    "Pinch or turn the mouse wheel to zoom.\nDrag to turn the view."};
const DemoTexts kDemoZh{"點選兩張圖案相同的可選方塊即可消除。\n方塊在橫排與直列方向各有一側空出時，\n才可以選取。",
                        "卡住了嗎？「提示」會標出一組可消除的方塊，\n「洗牌」會重新排列這一疊的圖案。",
                        "點選另一疊的方塊，就會切換到那一疊。\n「鎖定」後只能點選目前這一疊的方塊。",
                        "雙指開合或滾動滑鼠滾輪可以縮放，\n拖曳畫面可以旋轉視角。"};

// Tutorial dialogs of one language: self-contained boxes, hidden until the tutorial shows them.
// Taking turns in pairs, the message stands over the hint and the lock over the zoom, above the
// bottom bar. The tutorial's own controller keeps the message and the zoom up all the time while
// the hint and the lock take turns: the message goes under the top panel, the zoom above the bar and
// the hint and the lock, in one place, above the zoom.
void BuildDemoDialogs(UiBuilder& ui, GameObject* canvas, const char* group, const DemoTexts& t, Vec2 full,
                      bool tutorial)
{
    GameObject* g = ui.Layer(group, canvas, full);
    struct Box {
        const char* name;
        const char* text;
        Vec2 anchor;
        float y, h;
    };
    const Vec2 mid(0.5f), top(0.5f, 1.0f);
    const float barTop = kBarY + kButtonH / 2 + 18.0f; // the bar's upper edge
    const Box paired[] = {{"DemoMessage", t.message, mid, kBarY + 420.0f, 190.0f},
                          {"DemoHint", t.hint, mid, kBarY + 210.0f, 190.0f},
                          {"DemoLock", t.lock, mid, kBarY + 420.0f, 190.0f},
                          {"DemoZoom", t.zoom, mid, kBarY + 210.0f, 190.0f}};
    const Box apart[] = {{"DemoMessage", t.message, top, -kTopMargin - kTopHeight - 16.0f - 95.0f, 190.0f},
                         {"DemoHint", t.hint, mid, barTop + 16.0f + 140.0f + 16.0f + 70.0f, 140.0f},
                         {"DemoLock", t.lock, mid, barTop + 16.0f + 140.0f + 16.0f + 70.0f, 140.0f},
                         {"DemoZoom", t.zoom, mid, barTop + 16.0f + 70.0f, 140.0f}};
    for (const Box& b : tutorial ? apart : paired) {
        GameObject* o = ui.Rect(b.name, g, b.anchor, Vec2(0.0f, b.y), Vec2(1010.0f, b.h));
        engine::SetImage(o, kTutor, 30.0f);
        engine::SetLabel(o, b.text, 38.0f, kValue);
        o->SetActive(false);
    }
}

// The final panel: the level's dialog, or in the tutorial the two language groups of its final dialog
// (shown; the controller hides the other language's).
void BuildFinalPanel(UiBuilder& ui, GameObject* root, const PlayControls& k, Vec2 full, bool demo)
{
    GameObject* panel = ui.Full("FinalPanel", root, full);
    panel->AddScript<FinalProc>();
    panel->AddScript<TextProc>();
    GameObject* canvas = ui.Full("Canvas", panel, full);

    // Everything of the level dialog; hidden in the tutorial, whose final dialog is its own group.
    std::vector<GameObject*> levelDialog;
    GameObject* backdrop = ui.Rect("Backdrop", canvas, Vec2(0.5f), Vec2(0.0f), Vec2(4000.0f, 6000.0f));
    engine::SetImage(backdrop, Vec4(0.0f, 0.0f, 0.0f, 0.45f), 0.0f);
    engine::SetOnClick(backdrop, [] {}); // takes the clicks meant for the buttons below
    levelDialog.push_back(backdrop);
    // With Next the dialog is taller: Next on a row of its own, Play again and Menu under it.
    const bool next = static_cast<bool>(k.Next);
    const float up = next ? 100.0f : 0.0f;
    GameObject* back = ui.Rect("DialogBack", canvas, Vec2(0.5f), Vec2(0.0f, next ? 35.0f : 60.0f),
                               Vec2(880.0f, next ? 950.0f : 760.0f));
    engine::SetImage(back, kDialog, 48.0f);
    levelDialog.push_back(back);
    GameObject* title = ui.Rect("TextTitle", canvas, Vec2(0.5f), Vec2(0.0f, 330.0f + up), Vec2(820.0f, 110.0f));
    engine::SetLabel(title, ui.Pick("Level complete!", "恭喜過關！"), 76.0f, kGold, TextAlign::Center, true, kOutline);
    levelDialog.push_back(title);
    GameObject* cap = ui.Rect("TextTimeCaption", canvas, Vec2(0.5f), Vec2(0.0f, 190.0f + up), Vec2(600.0f, 70.0f));
    engine::SetLabel(cap, ui.Pick("Your time", "完成時間"), 44.0f, kCaption);
    levelDialog.push_back(cap);
    GameObject* time = ui.Rect("TextFinal", canvas, Vec2(0.5f), Vec2(0.0f, 60.0f + up), Vec2(700.0f, 160.0f));
    engine::SetLabel(time, "", 120.0f, kValue, TextAlign::Center, true, kOutline);
    levelDialog.push_back(time);
    const float buttons = next ? -330.0f : -170.0f;
    levelDialog.push_back(ui.Button("ButtonAgain", canvas, Vec2(0.5f), Vec2(-200.0f, buttons), Vec2(360.0f, 150.0f),
                                    kShuffle, ui.Pick("Play again", "再玩一次"), 48.0f, k.Again));
    levelDialog.push_back(ui.Button("ButtonExit", canvas, Vec2(0.5f), Vec2(200.0f, buttons), Vec2(360.0f, 150.0f),
                                    kButtonBlue, ui.Pick("Menu", "回選單"), 48.0f, k.Exit));
    // Empty unless the store refused the win: then one line says that the record was not saved.
    GameObject* note = ui.Rect("TextRecordNote", canvas, Vec2(0.5f), Vec2(0.0f, next ? -22.0f : -282.0f),
                               Vec2(820.0f, 56.0f));
    engine::SetLabel(note, "", 36.0f, Vec4(1.0f, 0.62f, 0.45f, 1.0f), TextAlign::Center, false);
    levelDialog.push_back(note);
    if (next) {
        // Shown by the controller when the win set the level's best time.
        GameObject* best = ui.Rect("TextNewBest", canvas, Vec2(0.5f), Vec2(0.0f, 45.0f), Vec2(700.0f, 70.0f));
        engine::SetLabel(best, ui.Pick("New best!", "新紀錄！"), 54.0f, kGold, TextAlign::Center, true, kOutline);
        best->SetActive(false);
        levelDialog.push_back(best);
        levelDialog.push_back(ui.Button("ButtonNext", canvas, Vec2(0.5f), Vec2(0.0f, -130.0f), Vec2(760.0f, 150.0f),
                                        kNext, ui.Pick("Next level", "下一關"), 52.0f, k.Next));
    }
    if (demo)
        for (GameObject* o : levelDialog) o->SetActive(false);

    struct DemoFinal {
        const char* group;
        const char* title;
        const char* body;
        const char* again;
        const char* menu;
    };
    const DemoFinal groups[] = {
        {"DemoZhGroup", "教學完成！", "你已經學會怎麼玩了。\n回到選單挑一關開始吧！", "再練一次", "回選單"},
        {"DemoEnGroup", "Tutorial complete!", "You know how to play now.\nPick a level from the menu!", "Again",
         "Menu"}};
    for (const DemoFinal& d : groups) {
        GameObject* g = ui.Full(d.group, canvas, full);
        GameObject* dim = ui.Rect("Backdrop", g, Vec2(0.5f), Vec2(0.0f), Vec2(4000.0f, 6000.0f));
        engine::SetImage(dim, Vec4(0.0f, 0.0f, 0.0f, 0.45f), 0.0f);
        engine::SetOnClick(dim, [] {});
        GameObject* box = ui.Rect("DialogBack", g, Vec2(0.5f), Vec2(0.0f, 60.0f), Vec2(880.0f, 640.0f));
        engine::SetImage(box, kDialog, 48.0f);
        GameObject* t = ui.Rect("TextTitle", g, Vec2(0.5f), Vec2(0.0f, 280.0f), Vec2(820.0f, 110.0f));
        engine::SetLabel(t, d.title, 72.0f, kGold, TextAlign::Center, true, kOutline);
        GameObject* body = ui.Rect("TextBody", g, Vec2(0.5f), Vec2(0.0f, 110.0f), Vec2(820.0f, 180.0f));
        engine::SetLabel(body, d.body, 44.0f, kValue);
        ui.Button("ButtonAgain", g, Vec2(0.5f), Vec2(-200.0f, -110.0f), Vec2(360.0f, 150.0f), kShuffle, d.again, 48.0f,
                  k.Again);
        ui.Button("ButtonExit", g, Vec2(0.5f), Vec2(200.0f, -110.0f), Vec2(360.0f, 150.0f), kButtonBlue, d.menu, 48.0f,
                  k.Exit);
        g->SetActive(demo);
    }
}

void BuildUi(Engine& e, const SharedState& s, const PlayControls& k, bool tutorial)
{
    const bool zh = s.StartScript.LangZhFlag;
    UiBuilder ui(e, zh);
    // The canvas size in reference units; the engine keeps the root's, the containers follow it.
    const float scale = std::min(e.ScreenWidth() / 1080.0f, e.ScreenHeight() / 1920.0f);
    const Vec2 full = Vec2(static_cast<float>(e.ScreenWidth()), static_cast<float>(e.ScreenHeight())) / scale;

    GameObject* root = e.CreateObject("UiPanel");
    engine::RectTransform r;
    r.isCanvas = true;
    r.referenceSize = Vec2(1080.0f, 1920.0f);
    r.size = full;
    root->rect = r;

    GameObject* menuPanel = ui.Full("MenuPanel", root, full);
    GameObject* canvas = ui.Layer("Canvas", menuPanel, full);
    BuildTopPanel(ui, canvas);
    BuildBottomBar(ui, canvas, k);
    BuildDemoDialogs(ui, canvas, "DemoZhGroup", kDemoZh, full, tutorial);
    BuildDemoDialogs(ui, canvas, "DemoEnGroup", kDemoEn, full, tutorial);
    // The message line, under the top panel (in the tutorial under its message dialog) and above
    // everything else of the panel.
    const float msgY = -kTopMargin - kTopHeight - (tutorial ? 16.0f + 190.0f + 110.0f : 140.0f);
    // With the pause button at the right under the top panel, the message keeps clear of it.
    const float msgW = k.Pause ? 2.0f * (540.0f - 20.0f - kPauseW - 16.0f) : 1040.0f;
    GameObject* msg = ui.Rect("TextMessage", canvas, Vec2(0.5f, 1.0f), Vec2(0.0f, msgY), Vec2(msgW, 240.0f));
    engine::SetLabel(msg, "", 50.0f, kMessage, TextAlign::Center, true, kOutline);

    if (k.Pause)
        ui.Button("ButtonPause", canvas, Vec2(0.5f, 1.0f),
                  Vec2(540.0f - 20.0f - kPauseW / 2, -kTopMargin - kTopHeight - 16.0f - kPauseH / 2),
                  Vec2(kPauseW, kPauseH), kPause, ui.Pick("Pause", "暫停"), 36.0f, k.Pause);

    BuildFinalPanel(ui, root, k, full, s.MenuScript.DemoRunFlag);
    if (k.Pause) BuildPausePanels(e, root, k, full, zh);
}

void BuildCameraRig(Engine& e, GameObject* target, int theme)
{
    GameObject* cameras = e.CreateObject("Cameras");
    GameObject* rigObj = e.CreateObject("CameraRig", cameras);
    GameObject* pivot = e.CreateObject("Pivot", rigObj);
    // The board puts the rig's target 0.5 x (16 - layers) cells below the current area's master, so
    // 7.5 cells above the target is the area's middle whatever its height: the camera turns about it.
    pivot->SetLocalPosition(Vec3(0.0f, 7.5f * MakeCube::MasterStepY, 0.0f));
    const float tilt = 28.0f;
    pivot->SetLocalEulerAngles(Vec3(tilt, 0.0f, 0.0f));
    GameObject* cam = e.CreateObject("MainCamera", pivot);
    cam->SetTag("MainCamera");
    cam->SetLocalPosition(Vec3(0.0f, 0.0f, -10.0f)); // the scene distance; the zoom keeps it further out
    engine::Camera c;
    c.fieldOfView = 24.0f;
    c.nearClip = 0.5f;
    c.farClip = 2000.0f;
    c.clearColor = Vec4(0.42f, 0.62f, 0.82f, 1.0f);
    if (theme >= 0) c.sky = "Sky/Theme" + std::to_string(theme + 1);
    cam->camera = c;

    // Scripts after the camera exists: both find it when they are added.
    auto& rig = rigObj->AddScript<OrbitCameraRig>();
    rig.m_Target = target;
    rig.m_UpdateType = OrbitCameraRig::UpdateType::LateUpdate;
    rig.m_MoveSpeed = 3.0f;
    rig.m_TurnSmoothing = 0.0f;
    rig.m_TiltMax = 75.0f;
    rig.m_TiltMin = 45.0f;
    rig.m_TiltAngle = tilt;
    // A themed scene stands on its ground: no drag or zoom takes the camera under it.
    if (theme >= 0) rig.m_GroundY = art::kGroundY;
    rigObj->AddScript<CameraWallClip>();
}

} // namespace

void BuildPlayScene(Engine& e, const PlaySceneSetup& setup)
{
    const SharedState& s = *e.Context<SharedState>();
    const int t = s.MenuScript.SelThemes;
    const int theme = t >= 0 && t < 8 ? t : -1; // art exists for the eight themes

    GameObject* scripts = e.CreateObject("Scripts");
    GameObject* target = e.CreateObject("MastTargetObj");
    e.CreateObject("DecoraGroup");
    scripts->AddScript<MakeCube>();

    GameObject* scenery = e.CreateObject("Scenery");
    if (theme >= 0) {
        if (GameObject* dress = e.GetResources().Instantiate("Scenery/Theme" + std::to_string(theme + 1)))
            dress->SetParent(scenery, true);
    }
    // A slowly spinning ornament, a giant tile floating behind the board: the spinner's backward axis
    // points up, so it turns about the vertical.
    GameObject* spinner = e.CreateObject("Ornament", scenery);
    spinner->SetPosition(Vec3(0.0f, 16.0f, 70.0f));
    spinner->SetEulerAngles(Vec3(90.0f, 0.0f, 0.0f));
    spinner->AddScript<SelfRotate>();
    if (GameObject* tile = e.GetResources().Instantiate("MjBox/Mjbox_cc")) {
        tile->SetParent(spinner, false);
        tile->SetLocalPosition(Vec3(0.0f));
        tile->SetLocalEulerAngles(Vec3(-90.0f, 0.0f, 0.0f));
        tile->SetLocalScale(tile->LocalScale() * 10.0f);
        // Scenery only: nothing to pick, nothing for the camera to bump into.
        std::function<void(GameObject*)> strip = [&strip](GameObject* o) {
            o->boxCollider.reset();
            for (GameObject* c : o->Children()) strip(c);
        };
        strip(tile);
    }

    BuildCameraRig(e, target, theme);
    // Nothing is shown until the board stands in the camera's view; after the rig, so that its check
    // sees the camera where the frame draws it.
    OpeningHold::Begin(e);
    e.Find("Cameras")->AddScript<OpeningHold>();

    GameObject* sun = e.CreateObject("Sun");
    engine::Light light;
    const art::SceneLight look = art::LightFor(theme >= 0 ? theme + 1 : 1);
    light.color = look.color;
    light.intensity = look.intensity;
    light.ambient = look.ambient;
    sun->SetEulerAngles(look.sunEuler);
    sun->light = light;

    GameObject* controller = e.CreateObject(setup.ControllerName);
    const PlayControls controls = setup.Install(*controller);

    BuildUi(e, s, controls, setup.Tutorial);
}

void RegisterPlayScenes(Game& game)
{
    PlaySceneSetup setup;
    setup.ControllerName = "PlayScript";
    setup.Install = [](GameObject& o) {
        auto& ps = o.AddScript<PlayScript>();
        ps._camPlayer = o.GetEngine().Find(PlayScript::MainCameraPath);
        o.AddScript<ViewTurn>();
        PlayControls k = ControlsOf(ps);
        k.Again = [&ps] { ps.OnButtonRestart(); };
        k.Pause = [&ps] { ps.OnButtonPause(); };
        k.Resume = [&ps] { ps.OnButtonResume(); };
        k.PauseRestart = [&ps] { ps.OnButtonRestart(); };
        k.PauseMenu = [&ps] { ps.OnButtonPauseMenu(); };
        k.SameTiles = [&ps] { ps.OnButtonSameTiles(); };
        k.NewDeal = [&ps] { ps.OnButtonNewDeal(); };
        k.Cancel = [&ps] { ps.OnButtonCancel(); };
        k.Next = [&ps] { ps.OnButtonNext(); };
        k.Undo = [&ps] { ps.OnButtonUndo(); };
        return k;
    };
    for (const char* name : PlaySceneNames)
        game.engine.RegisterScene(name, [setup](Engine& e) { BuildPlayScene(e, setup); });
}

} // namespace mj
