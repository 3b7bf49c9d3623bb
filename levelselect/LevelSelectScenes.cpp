/*
 * Builds the level map and the level browsers object by object and registers each builder under
 * its scene name. A builder makes the camera and light, then the canvas and the controller script,
 * and gives its buttons lambdas that call that script. The paged browsers share AddSlot, which
 * ties together a preview camera, a pile of tiles and a label. The pile polls the preview script
 * for its level and takes best times from records in the SharedState context, so that state has to
 * outlive the scene's objects. Theme and language are read while building.
 */
#include "levelselect/LevelSelectScenes.h"

#include "art/LevelMapArt.h"
#include "art/TileFaces.h"
#include "catalogue/TableName.h"
#include "engine/UiBuild.h"
#include "state/UiColours.h"
#include "levelselect/LavelTabFile.h"
#include "levelselect/LevelMapObjects.h"
#include "levelselect/LevelMapScript.h"
#include "levelselect/LevelRandScript.h"
#include "levelselect/LevelScript.h"
#include "levelselect/LevelSelectCommon.h"
#include "levelselect/LevelSingleScript.h"
#include "levelselect/LevelView4FixScript.h"
#include "menu/QuickShowProc.h"

#include <algorithm>
#include <cmath>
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

// Colours of the level screens (the shared ones are in state/UiColours.h).
const Vec4 kCaption{0.70f, 0.78f, 0.93f, 1.0f};
const Vec4 kClear{0.06f, 0.08f, 0.15f, 1.0f};

// Holds just a reference to the engine, and neither the objects it makes nor the button lambdas
// refer back to it. A builder can therefore keep it as a local that ends with the build.
class Ui {
public:
    explicit Ui(Engine& e) : e_(e) {}

    // Sizes and positions under this root are written in units of the 1080 x 1920 reference, not
    // in screen pixels; values measured in pixels have to be converted first, as AddSlot does.
    GameObject* Canvas(const std::string& name)
    {
        GameObject* root = e_.CreateObject(name);
        engine::RectTransform r;
        r.isCanvas = true;
        r.referenceSize = Vec2(1080.0f, 1920.0f);
        root->rect = r;
        return root;
    }
    GameObject* Layer(const std::string& name, GameObject* parent)
    {
        GameObject* o = Rect(name, parent, Vec2(0.5f), Vec2(0.0f), Vec2(1080.0f, 1920.0f));
        o->AddScript<engine::PinToScreen>();
        return o;
    }
    GameObject* Rect(const std::string& name, GameObject* parent, Vec2 anchor, Vec2 pos, Vec2 size)
    {
        return engine::UiNode(e_, parent, name, size, anchor, Vec3(pos, 0.0f));
    }
    // A button showing a picture, with its label in a child "Text" right of the picture's icon.
    GameObject* PictureButton(const std::string& name, GameObject* parent, Vec2 anchor, Vec2 pos, Vec2 size,
                              const std::string& sprite, const std::string& label, std::function<void()> f)
    {
        GameObject* b = Rect(name, parent, anchor, pos, size);
        engine::SetImage(b, Vec4(1.0f), 0.0f, sprite);
        engine::SetOnClick(b, std::move(f));
        // The label is narrowed and moved right to leave room for the icon. For a 400 x 140 button
        // it is 274 wide and centred 58.8 right of the middle, so it runs from -78.2 to 195.8 and
        // leaves about 122 units free on the left.
        GameObject* t = Rect("Text", b, Vec2(0.5f), Vec2(size.y * 0.42f, 4.0f), Vec2(size.x - size.y * 0.9f, size.y));
        engine::SetLabel(t, label, 50.0f, kValue, TextAlign::Center, true, Vec4(0.0f, 0.0f, 0.0f, 0.35f));
        return b;
    }
    // A plain rounded button with a centred label, as on the play screen.
    GameObject* TextButton(const std::string& name, GameObject* parent, Vec2 anchor, Vec2 pos, Vec2 size, Vec4 color,
                           const std::string& label, float fontSize, std::function<void()> f)
    {
        return engine::UiTextButton(e_, parent, name, size, anchor, Vec3(pos, 0.0f), {color, 26.0f, fontSize, kValue},
                                    label, std::move(f));
    }

private:
    Engine& e_;
};

// Returns the stored number unchecked, so a caller that uses it as an index or in a resource name
// tests the range itself.
int ThemeOf(const Engine& e) { return e.Context<SharedState>()->MenuScript.SelThemes; }
bool ZhOf(const Engine& e) { return e.Context<SharedState>()->StartScript.LangZhFlag; }
const char* Pick(bool zh, const char* en, const char* cn) { return zh ? cn : en; }

GameObject* AddSun(Engine& e)
{
    GameObject* sun = e.CreateObject("Sun");
    sun->SetEulerAngles(Vec3(38.0f, -32.0f, 0.0f));
    engine::Light l;
    l.ambient = Vec3(0.6f, 0.6f, 0.64f);
    sun->light = l;
    return sun;
}

// ---- Level map ----

void BuildLevelMap(Engine& e, bool editor)
{
    const int theme = ThemeOf(e);
    const bool zh = ZhOf(e);

    // The path is the script's own constant, as is that of the pin group below, so the script and
    // the scene can't disagree about these names.
    GameObject* cam = e.CreateObject(LevelMapScript::MainCameraPath);
    cam->SetTag("MainCamera");
    cam->SetPosition(Vec3(art::kMapCentre, -21.0f));
    engine::Camera c;
    c.fieldOfView = 13.0f;
    c.nearClip = 1.0f;
    c.farClip = 100.0f;
    c.clearColor = kClear;
    cam->camera = c;
    AddSun(e);

    GameObject* back = e.CreateObject("BackGround");
    // A picture that can't be instantiated is left out and the others are still placed.
    for (int t = 0; t < 8; ++t)
        if (GameObject* pic = e.GetResources().Instantiate("BackGround/Themes" + std::to_string(t)))
            pic->SetParent(back, true);
    e.CreateObject(LevelMapScript::PinGroupPath);

    Ui ui(e);
    GameObject* root = ui.Canvas("MenuPanel");
    GameObject* canvas = ui.Layer("Canvas", root);
    const Vec2 top(0.5f, 1.0f);
    // The offset is the 20 unit gap to the screen's top plus half the panel's height of 210.
    // Change the height and the 105 has to follow.
    GameObject* topBack = ui.Rect("TopBack", canvas, top, Vec2(0.0f, -20.0f - 105.0f), Vec2(1040.0f, 210.0f));
    engine::SetImage(topBack, kPanel, 36.0f);
    // The texts start empty here. Title and theme cover x from -495 to 5 and the info text 10 to
    // 490, so the two columns stay apart inside the 1040 wide panel.
    GameObject* title = ui.Rect("LevelText", canvas, top, Vec2(-245.0f, -78.0f), Vec2(500.0f, 90.0f));
    engine::SetLabel(title, "", 64.0f, kGold, TextAlign::Left, true, kOutline);
    GameObject* themeText = ui.Rect("ThemeText", canvas, top, Vec2(-245.0f, -162.0f), Vec2(500.0f, 64.0f));
    engine::SetLabel(themeText, "", 42.0f, kCaption, TextAlign::Left);
    GameObject* info = ui.Rect("InfoText", canvas, top, Vec2(250.0f, -125.0f), Vec2(480.0f, 170.0f));
    engine::SetLabel(info, "", 40.0f, kValue, TextAlign::Right);

    GameObject* controller = e.CreateObject("LevelMapScript");
    // The button lambdas below capture this reference, which means the script object itself and
    // not a local of this function. They stay valid after the build for as long as the controller
    // exists, so the buttons must not outlive it.
    auto& map = controller->AddScript<LevelMapScript>();
    map.EDITOR_MODE = editor ? 1 : 0;
    map._camPlayer = cam;

    // Built in both modes; the editor flag reaches the script through EDITOR_MODE and changes
    // nothing else in this build.
    ui.PictureButton("SaveButton", canvas, top, Vec2(0.0f, -330.0f), Vec2(400.0f, 140.0f), "LevelTexture2D/level_save",
                     Pick(zh, "Save", "儲存"), [&map] { map.OnButtonSave(); });
    GameObject* bar = ui.Layer("BottomBar", root);
    const Vec2 bottom(0.5f, 0.0f);
    ui.PictureButton("HomeButton", bar, bottom, Vec2(-255.0f, 105.0f), Vec2(400.0f, 140.0f),
                     "LevelTexture2D/level_home", Pick(zh, "Menu", "選單"), [&map] { map.OnButtonHome(); });
    ui.PictureButton("RandomButton", bar, bottom, Vec2(255.0f, 105.0f), Vec2(400.0f, 140.0f),
                     "LevelTexture2D/level_random", Pick(zh, "Random", "隨機"), [&map] { map.OnButtonRandom(); });
    (void)theme;
}

// ---- Level browsers ----

// A small pile of tiles under "MjMastObj<n>" that stands for the level its slot shows: rebuilt when
// the slot's quick preview records another level, hidden for an empty slot, turning with the orbit
// rig's yaw input. Its label over the slot names the level and its best time.
class SlotPile : public GameScript {
public:
    // Not owned. Update tests it for null but not for a destroyed object, so the slot's camera has
    // to live as long as its pile. Null counts as an empty slot.
    QuickShowProc* slot = nullptr;
    GameObject* label = nullptr;
    const LevelBrowserRecords* records = nullptr;
    bool zh = false;
    bool box = false; // adds the pickable box "Cube_Box(Clone)"

    // Polls the slot each frame and rebuilds on a change of level, so the tiles are not recreated
    // while the same level stays. The yaw is kept in angle_ and survives a rebuild; at an input of
    // 1 it grows by 30 degrees per second.
    void Update() override
    {
        const int level = slot ? slot->Level1 : -1;
        if (level != shown_) Rebuild(level);
        Object().SetLocalEulerAngles(Vec3(0.0f, angle_, 0.0f));
        angle_ += S().Rig.RotXVal * 30.0f * DeltaTime();
    }

private:
    void Rebuild(int level)
    {
        shown_ = level;
        // Walks a copy of the child list, because destroying children may change the list being
        // walked.
        for (GameObject* c : std::vector<GameObject*>(Object().Children())) GetEngine().Destroy(c);
        // Done before the early return below, so a slot that becomes empty loses its old text
        // along with its tiles.
        if (engine::Exists(label) && label->text) label->text->text = LabelText(level);
        if (level < 1) return;
        const auto& faces = art::FaceNames(art::FaceStyle::Mahjong);
        const std::string folder = art::FaceMaterialFolder(art::FaceStyle::Mahjong);
        engine::Resources& res = GetEngine().GetResources();
        // The remainder keeps the material number within 0 to 78: level 1 gives 7 and level 12
        // gives 84 % 79 = 5. Since 7 and 79 share no factor, 79 levels in a row get different
        // numbers.
        const auto body = res.LoadMaterial("Materials/Genel/mp_mat_" + std::to_string((level * 7) % 79));
        // The shape follows from the level alone and repeats every six levels. Level 5 has a base
        // of 4 and 4 layers, which makes 16 + 9 + 4 + 1 = 30 tiles; level 6 has a base of 3 and 2
        // layers, 13 tiles.
        const int base = 3 + level % 2, layers = 2 + level % 3;
        // Faces are dealt in order starting from the level number, so neighbouring levels begin
        // one face apart; the remainder below wraps the count at the end of the list.
        int k = level;
        for (int y = 0; y < layers; ++y) {
            // The lower bound matters for a base of 3 with 4 layers, as at level 2: the sides are
            // 3, 2, 1 and again 1, where the plain difference would reach 0 and drop the top tile.
            const int n = std::max(1, base - y);
            for (int i = 0; i < n; ++i)
                for (int j = 0; j < n; ++j) {
                    GameObject* t = GetEngine().CreateObject("PreviewTile", &Object());
                    // Subtracting half of n - 1 centres each layer on the pile's axis: three tiles
                    // sit at -0.81, 0 and 0.81, four at -1.215, -0.405, 0.405 and 1.215.
                    t->SetLocalPosition(Vec3((static_cast<float>(i) - (n - 1) * 0.5f) * 0.81f,
                                             static_cast<float>(y) * 0.81f,
                                             (static_cast<float>(j) - (n - 1) * 0.5f) * 0.81f));
                    t->SetLocalEulerAngles(Vec3(270.0f, 0.0f, 0.0f));
                    engine::MeshRenderer mr;
                    mr.mesh = "MjCube";
                    mr.materials = {
                        body,
                        res.LoadMaterial(folder + faces[static_cast<size_t>(k++ % static_cast<int>(faces.size()))])};
                    t->meshRenderer = mr;
                }
        }
        // LevelSingleScript::CheckCubeRay compares the hit object's name with this one, so both
        // strings must change together. As a child of the pile the box goes with the tiles on a
        // rebuild, and an empty slot has none.
        if (box) {
            GameObject* b = GetEngine().CreateObject("Cube_Box(Clone)", &Object());
            b->SetLocalPosition(Vec3(0.0f, 0.8f, 0.0f));
            engine::BoxCollider c;
            c.size = Vec3(3.6f, 2.8f, 3.6f);
            b->boxCollider = c;
        }
    }

    // Levels count from 1 and records from 0, so level 7 reads RecordTime[6]. Levels past
    // RecordMax, and times of 0, give the name without a time.
    std::string LabelText(int level) const
    {
        if (level < 1) return "";
        std::string s = (zh ? "第 " + std::to_string(level) + " 關" : "Level " + std::to_string(level));
        if (records && level - 1 < LevelBrowserRecords::RecordMax &&
            records->RecordTime[static_cast<size_t>(level - 1)] > 0.0f)
            s += "  " + levelselect::MinSec(records->RecordTime[static_cast<size_t>(level - 1)]);
        return s;
    }

    // Differs from the -1 that stands for a missing slot, so the first Update sees a change and
    // sets the label even then.
    int shown_ = -2;
    float angle_ = 20.0f;
};

GameObject* BrowserCamera(Engine& e, Vec3 at, float fov)
{
    GameObject* cam = e.CreateObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->SetPosition(at);
    engine::Camera c;
    c.fieldOfView = fov;
    c.nearClip = 0.5f;
    c.farClip = 200.0f;
    c.clearColor = kClear;
    const int t = ThemeOf(e);
    // Themes count from 0 and the sky names from 1, so theme 0 takes "Sky/Theme1". Outside 0 to 7
    // no sky is set and the clear colour is what the camera has.
    if (t >= 0 && t < 8) c.sky = "Sky/Theme" + std::to_string(t + 1);
    cam->camera = c;
    return cam;
}

// Slot n (from 1): its camera with the given viewport, its pile and its label.
GameObject* AddSlot(Engine& e, Ui& ui, GameObject* labels, int n, Vec4 viewport, const LevelBrowserRecords* records,
                    bool box)
{
    GameObject* target = e.CreateObject("MjMastObj" + std::to_string(n));
    // Piles stand 40 units apart along x, so that a slot's narrow camera doesn't catch its
    // neighbour's pile.
    target->SetPosition(Vec3(static_cast<float>(n) * 40.0f, 0.0f, 0.0f));

    GameObject* cam = e.CreateObject("L" + std::to_string(n) + " Camera");
    engine::Camera c;
    c.fieldOfView = 24.0f;
    c.viewport = viewport;
    c.depth = 1;
    c.clearColor = Vec4(0.10f, 0.14f, 0.26f, 1.0f);
    cam->camera = c;
    // Looking a little above the target, so that the pile sits under the slot's label.
    cam->SetEulerAngles(Vec3(std::atan2(7.5f, 10.0f) * engine::kRad2Deg - 5.0f, 0.0f, 0.0f));
    // The offset repeats the 7.5 and 10 of the pitch above: atan2 gives 36.87 degrees down to the
    // target, less 5 makes 31.87. Change one line without the other and the pile drifts out of the
    // picture.
    cam->SetPosition(target->Position() + Vec3(0.0f, 7.5f, -10.0f));
    auto& quick = cam->AddScript<QuickShowProc>();
    quick.target = target;

    auto& pile = target->AddScript<SlotPile>();
    pile.slot = &quick;
    pile.records = records;
    pile.zh = ZhOf(e);
    pile.box = box;
    // The label sits along the slot's upper edge; screen placement in pixels over the canvas scale.
    const float sw = static_cast<float>(e.ScreenWidth()), sh = static_cast<float>(e.ScreenHeight());
    // The canvas scale is the smaller of the two ratios, and dividing pixels by it gives canvas
    // units. On a 1080 x 1920 screen the first slot of the four-slot browser has its centre at x =
    // (0.27 - 0.5) * 1080 = -248.4 and its top edge at y = 0.2 * 1920 = 384. The label's middle
    // lies at 350, so with its height of 60 it ends 4 units below that edge.
    const float scale = std::min(sw / 1080.0f, sh / 1920.0f);
    const Vec2 centre((viewport.x + viewport.z * 0.5f - 0.5f) * sw / scale,
                      (viewport.y + viewport.w - 0.5f) * sh / scale - 34.0f);
    GameObject* label = ui.Rect("Slot" + std::to_string(n), labels, Vec2(0.5f), centre,
                                Vec2(viewport.z * sw / scale, 60.0f));
    engine::SetLabel(label, "", 40.0f, kGold, TextAlign::Center, true, kOutline);
    pile.label = label;
    return cam;
}

GameObject* LabelLayer(Engine& e, Ui& ui)
{
    GameObject* root = ui.Canvas("SlotPanel");
    (void)e;
    return ui.Layer("Canvas", root);
}

void BuildLevelBrowser(Engine& e)
{
    const SharedState& s = *e.Context<SharedState>();
    // The page lies around y = -500, far below the piles at y = 0, and the camera stands 20 units
    // in front of the button plane.
    GameObject* cam = BrowserCamera(e, Vec3(0.0f, -500.0f, LevelPageBrowser::ButtonPlaneZ - 20.0f), 30.0f);
    AddSun(e);
    Ui ui(e);
    GameObject* labels = LabelLayer(e, ui);
    for (int n = 1; n <= 4; ++n) {
        // Slots fill two columns row by row from the top: slot 3 is column 0, row 1, at x 0.06 and
        // y 0.285. The steps of 0.46 and 0.215 exceed the slot's size of 0.42 by 0.2, which leaves
        // gaps of 0.04 and 0.015.
        const int col = (n - 1) % 2, row = (n - 1) / 2;
        AddSlot(e, ui, labels, n,
                Vec4(0.06f + 0.46f * static_cast<float>(col), 0.5f - 0.215f * static_cast<float>(row), 0.42f, 0.2f),
                &s.LevelScript, false);
    }
    GameObject* o = e.CreateObject("LevelScript");
    auto& b = o->AddScript<LevelScript>();
    // Must agree with the four slots made by the loop above.
    b.LCamPosMax = 4;
    b._camPlayer = cam;
    o->AddScript<LavelTabFile>();
}

void BuildLevelSingle(Engine& e)
{
    const SharedState& s = *e.Context<SharedState>();
    GameObject* cam = BrowserCamera(e, Vec3(0.0f, -500.0f, LevelPageBrowser::ButtonPlaneZ - 20.0f), 30.0f);
    AddSun(e);
    Ui ui(e);
    GameObject* labels = LabelLayer(e, ui);
    // The pile gets its box here because this browser starts a level by a ray against it. The
    // returned slot camera, not the main one, is handed to the script for that ray.
    GameObject* slot = AddSlot(e, ui, labels, 1, Vec4(0.08f, 0.36f, 0.84f, 0.46f), &s.LevelSingleScript, true);
    GameObject* o = e.CreateObject("LevelSingleScript");
    auto& b = o->AddScript<LevelSingleScript>();
    b._camPlayer = cam;
    b._CamObjPlayer = slot;
}

void BuildLevelRandom(Engine& e)
{
    const SharedState& s = *e.Context<SharedState>();
    GameObject* cam = BrowserCamera(e, Vec3(0.0f, 0.0f, LevelRandScript::ButtonPlaneZ - 20.0f), 30.0f);
    AddSun(e);
    Ui ui(e);
    GameObject* labels = LabelLayer(e, ui);
    // Each slot's viewport is its world box seen through the main camera.
    for (int n = 1; n <= LevelRandScript::SlotCount; ++n) {
        const Vec2 centre = LevelRandScript::SlotCentre[static_cast<size_t>(n - 1)];
        // The camera must already be placed, as the projection uses it. It is not turned, so a box
        // on a plane of constant z appears upright and two opposite corners describe it. Corners
        // at x 108 and 432 on a 1080 wide screen give a viewport x of 0.1 and a width of 0.3.
        const Vec3 lo = e.WorldToScreenPoint(*cam,
                                             Vec3(centre - LevelRandScript::SlotHalf, LevelRandScript::ButtonPlaneZ));
        const Vec3 hi = e.WorldToScreenPoint(*cam,
                                             Vec3(centre + LevelRandScript::SlotHalf, LevelRandScript::ButtonPlaneZ));
        const float sw = static_cast<float>(e.ScreenWidth()), sh = static_cast<float>(e.ScreenHeight());
        const Vec4 viewport(lo.x / sw, lo.y / sh, (hi.x - lo.x) / sw, (hi.y - lo.y) / sh);
        AddSlot(e, ui, labels, n, viewport, &s.LevelRandScript, false);
    }
    GameObject* o = e.CreateObject("LevelRandScript");
    o->AddScript<LevelRandScript>()._camPlayer = cam;
}

void BuildLevelView4Fix(Engine& e)
{
    const bool zh = ZhOf(e);
    const int theme = ThemeOf(e);
    // Looks straight ahead at the area where the script puts the title: 20.2 units in front and
    // 4.6 above the line of view.
    BrowserCamera(e, Vec3(0.0f, -499.4f, -22.9f), 30.0f);
    AddSun(e);
    GameObject* o = e.CreateObject("LevelView4FixScript");
    auto& v = o->AddScript<LevelView4FixScript>();

    Ui ui(e);
    GameObject* root = ui.Canvas("UiPanel");
    GameObject* canvas = ui.Layer("Canvas", root);
    ui.TextButton("HomeButton", canvas, Vec2(0.0f, 1.0f), Vec2(130.0f, -300.0f), Vec2(200.0f, 110.0f), kButtonBlue,
                  Pick(zh, "Menu", "選單"), 44.0f, [&v] { v.OnButtomHome(); });
    const auto& max = e.Context<SharedState>()->LevelView4FixScript.MaxLevel;
    // One button per level of the theme: the screen's MaxLevel table (20, 30, 40, 40) only bounds it, so
    // no button opens a level that does not exist (the third theme has 28).
    const int count = theme >= 0 && theme < static_cast<int>(max.size())
                          ? std::min(max[static_cast<size_t>(theme)], TableName::LevelCount(theme))
                          : 0;
    const int columns = 5;
    const float step = 190.0f;
    for (int i = 0; i < count; ++i) {
        const int col = i % columns, row = i / columns;
        // Names and captions count from 1 while SelectItem gets the index from 0. For i = 7 the
        // button is "Level8" in column 2, row 1, at x 0 and y -590. The lambda copies i because
        // the loop variable is gone by the time of a click.
        ui.TextButton("Level" + std::to_string(i + 1), canvas, Vec2(0.5f, 1.0f),
                      Vec2((static_cast<float>(col) - 2.0f) * step, -440.0f - static_cast<float>(row) * 150.0f),
                      Vec2(170.0f, 130.0f), Vec4(0.16f, 0.62f, 0.45f, 0.95f), std::to_string(i + 1), 52.0f,
                      [&v, i] { v.SelectItem(i); });
    }
}

} // namespace

// The six names here must match LevelSelectSceneNames in the header. The two map scenes share one
// builder, and their lambdas supply the editor flag, since a scene builder receives just the
// engine.
void RegisterLevelSelectScenes(Game& game)
{
    RegisterLevelMapObjects(game.engine.GetResources());
    Engine& e = game.engine;
    e.RegisterScene("LevelMap", [](Engine& en) { BuildLevelMap(en, false); });
    e.RegisterScene("LevelMapEditor", [](Engine& en) { BuildLevelMap(en, true); });
    e.RegisterScene("LevelBrowser", BuildLevelBrowser);
    e.RegisterScene("LevelSingle", BuildLevelSingle);
    e.RegisterScene("LevelRandom", BuildLevelRandom);
    e.RegisterScene("LevelView4Fix", BuildLevelView4Fix);
}

} // namespace mj
