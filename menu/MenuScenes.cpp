#include "menu/MenuScenes.h"

#include "art/MenuArt.h"
#include "catalogue/ThemeNames.h"
#include "engine/Store.h"
#include "engine/UiBuild.h"
#include "state/UiColours.h"
#include "menu/MenuAniProc.h"
#include "menu/MenuScript.h"
#include "menu/MenuShiftScript.h"
#include "menu/MenuUi.h"
#include "menu/SettingsPanel.h"
#include "menu/StatisticsPanel.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace mj {

using engine::Engine;
using engine::GameObject;
using engine::TextAlign;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

namespace {

using namespace ui_colours;
using namespace menu_ui;

// Dresses the screen round the scripts: the name of the carousel's centred theme under it and that
// theme's sky in the 3D view, a dim behind the help picture while it is open, and the help button
// in the middle of its row while there is no saved game to continue.
class MenuDressing : public GameScript {
public:
    struct Parts {
        GameObject* themeName = nullptr;
        GameObject* camera = nullptr;
        GameObject* help = nullptr;
        GameObject* helpDim = nullptr;
        GameObject* continueButton = nullptr;
        GameObject* helpButton = nullptr;
    };
    MenuDressing(const Parts& parts, bool zh) : p_(parts), zh_(zh) {}
    void Start() override { Refresh(); }
    void Update() override { Refresh(); }

private:
    void Refresh()
    {
        if (engine::Exists(p_.helpDim)) p_.helpDim->SetActive(engine::Exists(p_.help) && p_.help->ActiveSelf());
        if (engine::Exists(p_.helpButton) && engine::Exists(p_.continueButton)) {
            const bool alone = !p_.continueButton->ActiveSelf();
            Vec3 at = p_.helpButton->LocalPosition();
            at.x = alone ? 0.0f : helpX_;
            if (!alone) helpX_ = at.x;
            p_.helpButton->SetLocalPosition(at);
        }
        const int theme = 7 - S().MenuShiftScript.PbThemesShiftIdx[3];
        if (theme == shown_ || theme < 0 || theme > 7) return;
        shown_ = theme;
        if (engine::Exists(p_.themeName) && p_.themeName->text) p_.themeName->text->text = ThemeNameOf(theme, zh_);
        const std::string sky = "Sky/Theme" + std::to_string(theme + 1);
        if (engine::Exists(p_.camera) && p_.camera->camera && Res().HasTexture(sky)) p_.camera->camera->sky = sky;
    }

    Parts p_;
    bool zh_;
    int shown_ = -1;
    float helpX_ = 250.0f;
};

// A tile floating in the 3D view: it turns slowly about its own axis and bobs up and down.
class FloatingTile : public GameScript {
public:
    FloatingTile(Vec3 axis, float speed, float phase) : axis_(axis), speed_(speed), phase_(phase) {}
    void Start() override { home_ = Object().Position(); }
    void Update() override
    {
        GameObject& o = Object();
        t_ += DeltaTime();
        o.SetRotation(engine::AngleAxis(speed_ * DeltaTime(), axis_) * o.Rotation());
        o.SetPosition(home_ + Vec3(0.0f, 0.12f * std::sin(0.8f * t_ + phase_), 0.0f));
    }

private:
    Vec3 axis_;
    float speed_;
    float phase_;
    float t_ = 0.0f;
    Vec3 home_{0.0f};
};

// The 3D view behind the UI: its camera swings round a target under a themed sky.
GameObject* BuildView(Engine& e, int theme)
{
    GameObject* target = e.CreateObject("MenuTarget");
    target->SetPosition(Vec3(0.0f, 0.0f, 0.0f));

    GameObject* cam = e.CreateObject("MenuCamera");
    cam->SetTag("MainCamera");
    engine::Camera c;
    c.fieldOfView = 50.0f;
    c.nearClip = 0.1f;
    c.farClip = 500.0f;
    c.clearColor = Vec4(0.42f, 0.62f, 0.82f, 1.0f);
    c.sky = "Sky/Theme" + std::to_string(theme + 1);
    cam->camera = c;
    cam->AddScript<MenuAniProc>(target);

    // Tiles floating far off in the sky, on a ring round the axis the camera swings about: as the view
    // swings they drift slowly across the screen.
    const Vec3 forward = glm::normalize(Vec3(0.0f, 1.0f, 1.0f)), up = glm::normalize(Vec3(0.0f, 1.0f, -1.0f));
    const Vec3 right(1.0f, 0.0f, 0.0f), eye(0.0f, -3.5f, -3.5f);
    GameObject* group = e.CreateObject("FloatingTiles");
    for (int k = 0; k < 14; ++k) {
        const float swing = -75.0f + 9.5f * static_cast<float>(k);              // degrees about +z
        const float elevation = 24.0f * std::sin(2.4f * static_cast<float>(k)); // above or below the view's centre
        const float distance = 13.0f + 5.0f * std::fabs(std::sin(1.7f * static_cast<float>(k)));
        const float el = elevation * engine::kDeg2Rad;
        const Vec3 dir = forward * std::cos(el) + up * std::sin(el) + right * (0.06f * static_cast<float>(k % 3 - 1));
        const engine::Quat turn = engine::AngleAxis(swing, Vec3(0.0f, 0.0f, 1.0f));
        const Vec3 at = turn * (eye + distance * glm::normalize(dir));
        const int face = (k * 11 + 5) % static_cast<int>(MenuAniProc::TabDefName.size());
        GameObject* tile = e.GetResources().Instantiate(
            std::string("MjBox/") + MenuAniProc::TabDefName[static_cast<size_t>(face)], at);
        if (!tile) continue;
        tile->SetParent(group, true);
        tile->SetLocalScale(tile->LocalScale() * 1.8f);
        // Facing the camera, each a little tilted.
        const float tilt = 16.0f * std::sin(3.1f * static_cast<float>(k));
        tile->SetRotation(turn * engine::AngleAxis(tilt, forward) * engine::LookRotation(forward, up));
        const Vec3 axis = turn * glm::normalize(up + 0.4f * right * static_cast<float>(k % 3 - 1));
        tile->AddScript<FloatingTile>(axis, 10.0f + 4.0f * static_cast<float>(k % 4), 0.9f * static_cast<float>(k));
    }

    GameObject* sun = e.CreateObject("Sun");
    // Lit from over the viewer's shoulder, so the faces turned to the camera are bright.
    sun->SetRotation(engine::LookRotation(glm::normalize(Vec3(-0.35f, 0.8f, 0.6f))));
    sun->light = engine::Light{};
    return cam;
}

void BuildCarousel(UiBuilder& ui, GameObject* canvas, MenuShiftScript* shift, GameObject*& nameLabel)
{
    GameObject* themes = ui.Rect("ThemesPanel", canvas, Vec2(0.0f, 250.0f), Vec2(1080.0f, 560.0f));
    // The buttons are laid out in the panel's units; the panel's scale sets their size on the canvas
    // (three cards in view: the centred one and a neighbour on each side).
    GameObject* panel = ui.Rect("Panel", themes, Vec2(0.0f), Vec2(2200.0f, 720.0f));
    panel->SetLocalScale(Vec3(1.3f, 1.3f, 1.0f));
    // The carousel inserts its buttons before the panel's last child, so this ring stays on top.
    GameObject* mark = ui.Rect("CenterMark", panel, Vec2(0.0f),
                               Vec2(art::kThemeCardW + 40.0f, art::kThemeCardH + 40.0f) * MenuShiftScript::ButtonScale);
    engine::SetImage(mark, kWhite, 0.0f, "Menu/Themes/frame");

    const float rowY = -320.0f;
    GameObject* left = ui.Rect("PbThemesLeft", themes, Vec2(-410.0f, rowY), Vec2(136.0f, 136.0f));
    engine::SetImage(left, kWhite, 0.0f, "Menu/arrow_left");
    engine::SetOnClick(left, [shift] { shift->OnButtonThemesLeft(); });
    GameObject* right = ui.Rect("PbThemesRight", themes, Vec2(410.0f, rowY), Vec2(136.0f, 136.0f));
    engine::SetImage(right, kWhite, 0.0f, "Menu/arrow_right");
    engine::SetOnClick(right, [shift] { shift->OnButtonThemesRight(); });
    nameLabel = ui.Rect("ThemeName", themes, Vec2(0.0f, rowY), Vec2(640.0f, 110.0f));
    engine::SetImage(nameLabel, kPanel, 55.0f);
    engine::SetLabel(nameLabel, "", 54.0f, kWhite, TextAlign::Center, true, kOutline);
}

void BuildStyleGroup(UiBuilder& ui, GameObject* canvas, MenuScript* menu)
{
    GameObject* group = ui.Rect("StyleGroup", canvas, Vec2(0.0f, -310.0f), Vec2(1000.0f, 300.0f));
    GameObject* caption = ui.Rect("Caption", group, Vec2(0.0f, 124.0f), Vec2(340.0f, 64.0f));
    engine::SetImage(caption, kPanel, 32.0f);
    engine::SetLabel(caption, ui.Pick("Tile style", "牌面風格"), 44.0f, kCaption, TextAlign::Center, true, kOutline);
    struct Style {
        const char* name;
        const char* sprite;
        const char* en;
        const char* zh;
        float x;
        int number;
    };
    const Style styles[] = {{"PbStyleMahjong", "Menu/Style/mahjong", "Mahjong", "麻將", -320.0f, 0},
                            {"PbStyleOracle", "Menu/Style/oracle", "Oracle", "甲骨文", 0.0f, 1},
                            {"PbStyleGem", "Menu/Style/gem", "Gem", "寶石", 320.0f, 2}};
    for (const Style& s : styles) {
        GameObject* b = ui.Rect(s.name, group, Vec2(s.x, -20.0f), Vec2(300.0f, 200.0f));
        engine::SetImage(b, kPanel, 34.0f);
        const int number = s.number;
        engine::SetOnClick(b, [menu, number] { menu->OnButtonStyle(number); });
        engine::SetImage(ui.Rect("Icon", b, Vec2(0.0f, 24.0f), Vec2(124.0f, 124.0f)), kWhite, 0.0f, s.sprite);
        engine::SetLabel(ui.Rect("Label", b, Vec2(0.0f, -64.0f), Vec2(290.0f, 56.0f)), ui.Pick(s.en, s.zh), 40.0f,
                         kWhite, TextAlign::Center, true, kOutline);
    }
    GameObject* frame = ui.Rect("SelStyleFrame", group, Vec2(-320.0f, -20.0f), Vec2(330.0f, 230.0f));
    engine::SetImage(frame, kWhite, 0.0f, "Menu/Style/frame");
}

struct HelpRow {
    const char* headEn;
    const char* bodyEn;
    const char* headZh;
    const char* bodyZh;
};
const HelpRow kHelpRowsText[art::kHelpRows] = {
    {"Free tiles", "A tile is free when, in its layer, a side along the rows and a side along the columns are open.",
     "可選方塊", "方塊在同一層中，左右至少一側、前後至少一側沒有方塊時，才能選取。"},
    {"Pairs",
     "Tap two free tiles with the same face to remove them. A tile beside its selected twin can be taken with it.",
     "配對消除", "點選兩張圖案相同的可選方塊即可消除；緊貼在已選同圖方塊旁的方塊也能一起消除。"},
    {"Areas", "A level has several stacks. Only the current one shows its faces; tap another stack to play there.",
     "區域", "每關有數堆方塊，只有目前這一堆會顯示圖案；點選其他堆即可切換。"},
    {"Lock", "Lock keeps your taps in the current area, so a slip never switches stacks.", "鎖定",
     "鎖定後只能點選目前區域的方塊，不會誤觸切換到其他區域。"},
    {"Hint", "Shows a pair you can remove. Every level gives you 5 hints.", "提示",
     "顯示一組可以消除的方塊，每關有 5 次提示。"},
    {"Reshuffle", "Deals the faces of this area again, 3 times a level. With no pair left it reshuffles by itself.",
     "洗牌", "重新排列這一區的圖案，每關 3 次；沒有可消除的配對時會自動洗牌。"},
    {"Camera", "Drag to turn the view. Pinch, the mouse wheel or Page\u00a0Up / Page\u00a0Down zoom in and out.",
     "視角", "拖曳畫面旋轉視角；雙指縮放、滑鼠滾輪或 Page\u00a0Up / Page\u00a0Down 可拉近拉遠。"}};

GameObject* BuildHelp(UiBuilder& ui, GameObject* canvas, bool zh, Vec2 full)
{
    // The dim behind the picture; shown with it.
    GameObject* dim = ui.Full("HelpDim", canvas, full);
    engine::SetImage(dim, Vec4(0.0f, 0.0f, 0.0f, 0.5f), 0.0f);
    dim->SetActive(false);
    const Vec2 size(art::kMenuHelpW, art::kMenuHelpH);
    GameObject* help = ui.Rect("HelpImage", canvas, Vec2(0.0f, 20.0f), size);
    engine::SetImage(help, kWhite, 56.0f, "Menu/help_en");
    // Takes the press that closes the picture, so nothing under it is pressed too.
    GameObject* absorb = ui.Blocker(help, 0.0f);
    absorb->SetName("Absorb");
    const float top = size.y * 0.5f;
    const float textW = art::kMenuHelpW - art::kHelpTextLeft - 50.0f;
    const float textX = art::kHelpTextLeft + textW * 0.5f - size.x * 0.5f;
    for (int i = 0; i < art::kHelpRows; ++i) {
        const HelpRow& r = kHelpRowsText[i];
        const float y = top - art::HelpRowCentre(i);
        engine::SetLabel(ui.Rect("Head" + std::to_string(i), help, Vec2(textX, y + 44.0f), Vec2(textW, 56.0f)),
                         zh ? r.headZh : r.headEn, 44.0f, kGold, TextAlign::Left, true, kOutline);
        engine::SetLabel(ui.Rect("Body" + std::to_string(i), help, Vec2(textX, y - 26.0f), Vec2(textW, 96.0f)),
                         zh ? r.bodyZh : r.bodyEn, 35.0f, kWhite, TextAlign::Left, false);
    }
    engine::SetLabel(ui.Rect("Footer", help, Vec2(0.0f, -top + 110.0f), Vec2(900.0f, 60.0f)),
                     ui.Pick("Tap anywhere to close", "點一下任意處關閉"), 38.0f, kCaption, TextAlign::Center, false);
    return dim;
}

void BuildProgressPanel(UiBuilder& ui, GameObject* canvas, MenuScript* menu, Vec2 full)
{
    GameObject* layer = ui.Full("ProgressPanel", canvas, full);
    ui.Blocker(layer, 0.55f);
    GameObject* panel = ui.Rect("Panel", layer, Vec2(0.0f, 40.0f), Vec2(960.0f, 880.0f));
    engine::SetImage(panel, kDialog, 48.0f);
    engine::SetLabel(ui.Rect("Title", panel, Vec2(0.0f, 350.0f), Vec2(880.0f, 100.0f)),
                     ui.Pick("Saved games", "繼續遊戲"), 66.0f, kGold, TextAlign::Center, true, kOutline);
    ui.Rect("PbOrgLoc", panel, Vec2(0.0f, 226.0f), Vec2(10.0f, 10.0f));
    ui.Button("PbReturn", panel, Vec2(0.5f), Vec2(0.0f, -352.0f), Vec2(420.0f, 120.0f), kNo, ui.Pick("Back", "返回"),
              48.0f, [menu] { menu->OnButtonReturn(); });
}

void BuildDemoPanel(UiBuilder& ui, GameObject* canvas, MenuScript* menu, Vec2 full)
{
    GameObject* layer = ui.Full("DemoPanel", canvas, full);
    ui.Blocker(layer, 0.55f);
    struct Prompt {
        const char* name;
        const char* title;
        const char* body;
    };
    const Prompt prompts[] = {
        {"EnImage", "Welcome!", "New here? Play a short guided level first and learn how the tiles are taken."},
        {"ZhImage", "歡迎！", "第一次玩嗎？\n先玩一場簡短的教學關卡，\n學會怎麼消除方塊吧！"}};
    for (const Prompt& p : prompts) {
        GameObject* box = ui.Rect(p.name, layer, Vec2(0.0f, 60.0f), Vec2(920.0f, 620.0f));
        engine::SetImage(box, kDialog, 48.0f);
        engine::SetLabel(ui.Rect("Title", box, Vec2(0.0f, 200.0f), Vec2(840.0f, 110.0f)), p.title, 76.0f, kGold,
                         TextAlign::Center, true, kOutline);
        engine::SetLabel(ui.Rect("Body", box, Vec2(0.0f, 40.0f), Vec2(800.0f, 190.0f)), p.body, 46.0f, kWhite);
    }
    ui.Button("PbDemoYes", layer, Vec2(0.5f), Vec2(-215.0f, -130.0f), Vec2(390.0f, 140.0f), kYes,
              ui.Pick("Tutorial", "開始教學"), 50.0f, [menu] { menu->OnButtonDemoYes(); });
    ui.Button("PbDemoNo", layer, Vec2(0.5f), Vec2(215.0f, -130.0f), Vec2(390.0f, 140.0f), kNo, ui.Pick("Skip", "略過"),
              50.0f, [menu] { menu->OnButtonDemoNo(); });
}

// Keeps the composition clear of the bottom banner (`banner` canvas units high): lifts it as far as
// the top edge allows, then shrinks it round its own centre for what is still missing. The button
// shadows hang 9 units below their buttons.
void FitAboveBanner(const std::vector<GameObject*>& parts, Vec2 full, float banner)
{
    constexpr float kMargin = 12.0f, kShadow = 9.0f;
    float lo = 1e9f, hi = -1e9f;
    for (GameObject* o : parts) {
        if (!o || !o->rect) continue;
        const Vec3 p = o->LocalPosition();
        const float h = o->rect->size.y * std::fabs(o->LocalScale().y) * 0.5f;
        lo = std::min(lo, p.y - h - kShadow);
        hi = std::max(hi, p.y + h);
    }
    const float floor = -full.y * 0.5f + banner + kMargin, ceiling = full.y * 0.5f - kMargin;
    if (lo >= floor || lo > hi) return;
    const float k = std::min(1.0f, (ceiling - floor) / (hi - lo));
    const float shift = k < 1.0f ? floor - lo * k : std::min(floor - lo, ceiling - hi);
    for (GameObject* o : parts) {
        if (!o) continue;
        Vec3 p = o->LocalPosition();
        p.x *= k;
        p.y = p.y * k + shift;
        o->SetLocalPosition(p);
        o->SetLocalScale(o->LocalScale() * Vec3(k, k, 1.0f));
    }
}

void BuildMenuScene(Engine& e)
{
    const SharedState& s = *e.Context<SharedState>();
    const bool zh = s.StartScript.LangZhFlag;

    // The controller first: it reads the stored theme at creation, which dresses the view below.
    GameObject* player = e.CreateObject("Player");
    auto& menu = player->AddScript<MenuScript>();
    auto& shift = player->AddScript<MenuShiftScript>();
    const int t = s.MenuScript.SelThemes;
    GameObject* cam = BuildView(e, t <= -4 ? 4 : ((t % 8) + 8) % 8);

    UiBuilder ui(e, zh);
    const float scale = std::min(e.ScreenWidth() / 1080.0f, e.ScreenHeight() / 1920.0f);
    const Vec2 full = Vec2(static_cast<float>(e.ScreenWidth()), static_cast<float>(e.ScreenHeight())) / scale;
    GameObject* root = e.CreateObject("MenuGroup");
    engine::RectTransform r;
    r.isCanvas = true;
    r.referenceSize = Vec2(1080.0f, 1920.0f);
    r.size = full;
    root->rect = r;
    GameObject* canvas = ui.Full("Canvas", root, full);

    // One composition round the screen's centre: taller or wider screens get more sky round it.
    GameObject* title = ui.Rect("title", canvas, Vec2(0.5f), Vec2(0.0f, 710.0f),
                                Vec2(art::kMenuTitleW, art::kMenuTitleH));
    engine::SetImage(title, kWhite, 0.0f, "Menu/title_en");
    // A store that cannot keep what the player does (a file it could not use, a failing write) says so,
    // small, on a dark strip along the top edge, above the title.
    float noticeY = 926.0f;
    if (!e.GetStore().KeepsProgress()) {
        GameObject* notice = ui.Rect("StoreNotice", canvas, Vec2(0.5f), Vec2(0.0f, noticeY), Vec2(820.0f, 60.0f));
        engine::SetImage(notice, Vec4(0.05f, 0.08f, 0.16f, 0.72f), 30.0f);
        engine::SetLabel(ui.Rect("Text", notice, Vec2(0.0f), Vec2(800.0f, 56.0f)),
                         ui.Pick("Saving is off: progress will not be kept", "無法存檔：本次進度不會保留"), 34.0f,
                         kWhite, TextAlign::Center, false);
        noticeY -= 100.0f;
    }
    // A store file that could not be read was renamed aside at start: the first menu of the run says so and
    // under which name, since the saved games and records it held are no longer shown.
    if (!e.GetStore().SetAsidePath().empty() && !s.MenuScript.SetAsideNoticeShown) {
        e.Context<SharedState>()->MenuScript.SetAsideNoticeShown = true;
        const std::string name = e.GetStore().SetAsidePath().filename().string();
        GameObject* notice = ui.Rect("SetAsideNotice", canvas, Vec2(0.5f), Vec2(0.0f, noticeY - 20.0f),
                                     Vec2(980.0f, 100.0f));
        engine::SetImage(notice, Vec4(0.05f, 0.08f, 0.16f, 0.72f), 30.0f);
        engine::SetLabel(
            ui.Rect("Text", notice, Vec2(0.0f), Vec2(960.0f, 96.0f)),
            ui.Pick("The saved data could not be read; it was kept aside as\n", "無法讀取存檔資料，已另存為\n") + name,
            32.0f, kWhite, TextAlign::Center, false);
    }

    GameObject* themeName = nullptr;
    BuildCarousel(ui, canvas, &shift, themeName);
    BuildStyleGroup(ui, canvas, &menu);

    const Vec2 centre(0.5f);
    ui.Button("PbPlay", canvas, centre, Vec2(0.0f, -560.0f), Vec2(780.0f, 176.0f), kPlay, ui.Pick("PLAY", "開始遊戲"),
              76.0f, [&menu] { menu.OnButtonPlay(0); });
    GameObject* cont = ui.Button("PbContinue", canvas, centre, Vec2(-145.0f, -755.0f), Vec2(490.0f, 140.0f), kContinue,
                                 ui.Pick("Continue", "繼續遊戲"), 54.0f, [&menu] { menu.OnButtonContinue(); });
    GameObject* help = ui.Button("PbHelp", canvas, centre, Vec2(250.0f, -755.0f), Vec2(280.0f, 140.0f), kHelp,
                                 ui.Pick("Help", "說明"), 54.0f, [&menu] { menu.OnButtonHelp(); });
    GameObject* stats = ui.Button("PbStatistics", canvas, centre, Vec2(-200.0f, -912.0f), Vec2(380.0f, 120.0f),
                                  kStatistics, ui.Pick("Statistics", "統計"), 48.0f,
                                  [&menu] { menu.OnButtonStatistics(); });
    GameObject* settings = ui.Button("PbSettings", canvas, centre, Vec2(200.0f, -912.0f), Vec2(380.0f, 120.0f),
                                     kSettings, ui.Pick("Settings", "設定"), 48.0f,
                                     [&menu] { menu.OnButtonSettings(); });

    FitAboveBanner({title, canvas->FindChild("ThemesPanel"), canvas->FindChild("StyleGroup"),
                    canvas->FindChild("PbPlay"), cont, help, stats, settings},
                   full, static_cast<float>(s.StartScript.BannerHeight) / scale);

    // Overlays, last so they lie on top.
    MenuDressing::Parts parts;
    parts.helpDim = BuildHelp(ui, canvas, zh, full);
    parts.help = canvas->FindChild("HelpImage");
    BuildProgressPanel(ui, canvas, &menu, full);
    BuildDemoPanel(ui, canvas, &menu, full);
    BuildStatisticsPanel(ui, canvas, &menu, full);
    BuildSettingsPanel(ui, canvas, &menu, full);

    parts.themeName = themeName;
    parts.camera = cam;
    parts.continueButton = cont;
    parts.helpButton = help;
    player->AddScript<MenuDressing>(parts, zh);
}

} // namespace

void PrepareMenu(Engine& e)
{
    using Kind = Engine::PrepareKind;
    const SharedState& s = *e.Context<SharedState>();
    // The theme the menu's controller reads from the store when it starts, whose sky the view shows.
    const int t = e.GetStore().GetInt("SelThemes");
    const int theme = t <= -4 ? 4 : ((t % 8) + 8) % 8;
    e.Prepare(Kind::Renderer);
    e.Prepare(Kind::Mesh, "MjCube");
    for (const char* name : {"Tex/TileBody", "Atlas/Mahjong"}) e.Prepare(Kind::Texture, name);
    e.Prepare(Kind::Texture, "Sky/Theme" + std::to_string(theme + 1));
    e.Prepare(Kind::Texture, s.StartScript.LangZhFlag ? "Menu/title_zh" : "Menu/title_en");
    for (int i = 1; i <= 8; ++i) e.Prepare(Kind::Texture, "Menu/Themes/pb_rides_0" + std::to_string(i));
    for (const char* name : {"Menu/Themes/frame", "Menu/arrow_left", "Menu/arrow_right", "Menu/Style/mahjong",
                             "Menu/Style/oracle", "Menu/Style/gem", "Menu/Style/frame"})
        e.Prepare(Kind::Texture, name);
}

void RegisterMenuScenes(Game& game)
{
    art::RegisterMenuArt(game.engine.GetResources());
    game.engine.RegisterScene("Menu", BuildMenuScene);
}

} // namespace mj
