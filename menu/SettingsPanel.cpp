/*
 * Lays out the settings rows and keeps their controls in step with the store. Each button handler
 * writes its setting to the store first and then calls Refresh, which reads the values back, so
 * the controls show what was stored and not what was asked for. Refresh finds the controls by the
 * object names BuildSettingsPanel gives them, so a rename has to be made in both. A language
 * change goes further: when it alters the language shown, the handler sets shared flags and has
 * the menu reload.
 */
#include "menu/SettingsPanel.h"

#include "menu/MenuScript.h"

namespace mj {

using namespace menu_ui;

namespace {

const Vec4 kOn = kYes;
const Vec4 kOff = kNo;
const Vec4 kChosen{0.95f, 0.56f, 0.13f, 1.0f};

constexpr float kRowTop = 380.0f, kRowStep = 160.0f;

// Rows count from 0 at the top: row 0 lies at 380 and row 4 at 380 - 4 * 160 = -260. A row is 140
// high, which leaves a gap of 20 between neighbours.
float RowY(int row) { return kRowTop - kRowStep * static_cast<float>(row); }

// The colour belongs to the "Face" child, since the root of a UiBuilder button only holds the
// click area. A missing button, face or image is passed over.
void SetFace(GameObject* button, Vec4 color)
{
    if (!button) return;
    if (GameObject* face = button->FindChild("Face"); face && face->image) face->image->color = color;
}

void SetText(GameObject* o, const std::string& text)
{
    if (o && o->text) o->text->text = text;
}

} // namespace

// The value and toggle labels are built empty, so this first Refresh gives them their text.
void SettingsPanel::Start() { Refresh(); }

// `path` is relative to the panel's layer, which carries this script.
void SettingsPanel::SetToggle(const char* path, bool on)
{
    GameObject* button = Object().FindChild(path);
    SetFace(button, on ? kOn : kOff);
    // The word follows the language the menu is showing, not the stored choice, so it matches the
    // labels around it.
    if (button)
        SetText(button->FindChild("Label"), S().StartScript.LangZhFlag ? (on ? "開" : "關") : (on ? "On" : "Off"));
}

void SettingsPanel::Refresh()
{
    engine::Store& store = Store();
    SetToggle("Panel/Sound/PbToggle", settings::SoundOn(store));
    SetToggle("Panel/Cue/PbToggle", settings::FreeTileCue(store));
    SetText(Object().FindChild("Panel/Volume/Value"), std::to_string(settings::SoundVolume(store)) + "%");
    SetText(Object().FindChild("Panel/DragSpeed/Value"), std::to_string(settings::DragSpeed(store)) + "%");
    const settings::Language chosen = settings::LanguageChoice(store);
    // The order has to follow the numeric values of settings::Language, because the index is
    // compared with the stored choice below.
    const char* names[] = {"PbSystem", "PbEnglish", "PbChinese"};
    for (int i = 0; i < 3; ++i)
        SetFace(Object().FindChild(std::string("Panel/Language/") + names[i]),
                static_cast<int>(chosen) == i ? kChosen : kOff);
}

void SettingsPanel::OnButtonSound()
{
    const bool on = !settings::SoundOn(Store());
    settings::SetSoundOn(Store(), on);
    // The shared flag repeats the stored setting and has to change together with it.
    S().MenuScript.SelSoundFlag = on;
    Refresh();
}

// `steps` is -1 from the "PbLess" button and 1 from "PbMore".
void SettingsPanel::OnButtonVolume(int steps)
{
    engine::Store& store = Store();
    settings::SetSoundVolume(store, settings::Stepped(settings::SoundVolume(store), steps, settings::VolumeStep,
                                                      settings::VolumeMin, settings::VolumeMax));
    Refresh();
    // A sample at the new volume, when sound is on.
    if (!settings::SoundOn(store)) return;
    // The new volume is already stored here, so SoundGain gives the sample the level just chosen.
    // A clip that fails to load leaves the button silent.
    if (auto clip = Res().LoadSound("Audio/Paired"))
        GetEngine().GetAudio().PlayOneShot(clip, 0.5f * settings::SoundGain(store), GetEngine().GetTime().frameCount);
}

void SettingsPanel::OnButtonCue()
{
    settings::SetFreeTileCue(Store(), !settings::FreeTileCue(Store()));
    Refresh();
}

void SettingsPanel::OnButtonLanguage(settings::Language choice)
{
    settings::SetLanguageChoice(Store(), choice);
    SharedState& s = S();
    // The choice and the language shown are different things: "System" may resolve to either
    // language.
    const bool zh = settings::ShowsChinese(GetEngine().SystemLanguage(), choice);
    Refresh();
    // Refresh has already marked the chosen button, so nothing is left to do when the texts stay
    // the same. Going from "System" to "English" on an English system ends here without a reload.
    if (zh == s.StartScript.LangZhFlag || !menu_) return;
    // Both shared values are set before the reload, so that the menu built by it can find them.
    s.StartScript.LangZhFlag = zh;
    s.SettingsPanel.ReopenAtStart = true;
    menu_->ReloadKeepingChoices();
}

void SettingsPanel::OnButtonDragSpeed(int steps)
{
    engine::Store& store = Store();
    settings::SetDragSpeed(store, settings::Stepped(settings::DragSpeed(store), steps, settings::DragSpeedStep,
                                                    settings::DragSpeedMin, settings::DragSpeedMax));
    Refresh();
}

void BuildSettingsPanel(UiBuilder& ui, GameObject* canvas, MenuScript* menu, Vec2 full)
{
    GameObject* layer = ui.Full("SettingsPanel", canvas, full);
    ui.Blocker(layer, 0.55f);
    auto& script = layer->AddScript<SettingsPanel>(menu);
    // The button callbacks keep this pointer. Their buttons are descendants of the layer that
    // holds the script.
    SettingsPanel* p = &script;
    GameObject* panel = ui.Rect("Panel", layer, Vec2(0.0f, 40.0f), Vec2(960.0f, 1240.0f));
    engine::SetImage(panel, kDialog, 48.0f);
    engine::SetLabel(ui.Rect("Title", panel, Vec2(0.0f, 530.0f), Vec2(880.0f, 100.0f)), ui.Pick("Settings", "設定"),
                     66.0f, kGold, TextAlign::Center, true, kOutline);

    // A row: its name (and a line saying what it does) on the left, its control on the right.
    auto row = [&](const char* name, int index, const char* en, const char* zh, const char* noteEn,
                   const char* noteZh) {
        GameObject* r = ui.Rect(name, panel, Vec2(0.0f, RowY(index)), Vec2(900.0f, 140.0f));
        engine::SetImage(r, kPanel, 30.0f);
        // A null `noteEn` means a row without a note, whose name is then centred in height instead
        // of raised by 20.
        const bool note = noteEn != nullptr;
        // Name and note share a left edge at -430: -230 - 400 / 2 for the name and -190 - 480 / 2
        // for the note.
        engine::SetLabel(ui.Rect("Name", r, Vec2(-230.0f, note ? 20.0f : 0.0f), Vec2(400.0f, 60.0f)), ui.Pick(en, zh),
                         42.0f, kWhite, TextAlign::Left, true, kOutline);
        if (note)
            engine::SetLabel(ui.Rect("Note", r, Vec2(-190.0f, -32.0f), Vec2(480.0f, 40.0f)), ui.Pick(noteEn, noteZh),
                             30.0f, kCaption, TextAlign::Left, false);
        return r;
    };
    auto toggle = [&](GameObject* r, std::function<void()> f) {
        // The colour and the empty label are placeholders until SetToggle fills them from the
        // store.
        ui.Button("PbToggle", r, Vec2(0.5f), Vec2(290.0f, 0.0f), Vec2(220.0f, 100.0f), kOn, "", 42.0f, std::move(f));
    };
    auto stepper = [&](GameObject* r, const std::function<void(int)>& f) {
        // The callbacks copy `f`, because the reference ends with this call while the buttons live
        // on. From left to right the three parts span 80 to 180, 190 to 340 and 345 to 445, inside
        // the row's half width of 450.
        ui.Button("PbLess", r, Vec2(0.5f), Vec2(130.0f, 0.0f), Vec2(100.0f, 100.0f), kContinue, "−", 56.0f,
                  [f] { f(-1); });
        engine::SetLabel(ui.Rect("Value", r, Vec2(265.0f, 0.0f), Vec2(150.0f, 70.0f)), "", 44.0f, kWhite,
                         TextAlign::Center, true, kOutline);
        ui.Button("PbMore", r, Vec2(0.5f), Vec2(395.0f, 0.0f), Vec2(100.0f, 100.0f), kContinue, "+", 56.0f,
                  [f] { f(1); });
    };

    toggle(row("Sound", 0, "Sound effects", "音效", nullptr, nullptr), [p] { p->OnButtonSound(); });
    stepper(row("Volume", 1, "Volume", "音量", nullptr, nullptr), [p](int s) { p->OnButtonVolume(s); });
    toggle(row("Cue", 2, "Free-tile cue", "可選方塊提示", "Dims the tiles you cannot pick", "不能選的方塊顯示較暗"),
           [p] { p->OnButtonCue(); });
    GameObject* lang = row("Language", 3, "Language", "語言", nullptr, nullptr);
    struct Choice {
        const char* name;
        const char* en;
        const char* zh;
        float x;
        settings::Language value;
    };
    // Buttons 150 wide at a step of 160 leave gaps of 10, and the last one ends at 375 + 75 = 450,
    // the row's right edge. The names are those Refresh looks up.
    const Choice choices[] = {{"PbSystem", "System", "系統", 55.0f, settings::Language::System},
                              {"PbEnglish", "English", "English", 215.0f, settings::Language::English},
                              {"PbChinese", "中文", "中文", 375.0f, settings::Language::Chinese}};
    for (const Choice& c : choices) {
        // The callback takes its own copy of the value, since `choices` is gone once the panel is
        // built.
        const settings::Language v = c.value;
        ui.Button(c.name, lang, Vec2(0.5f), Vec2(c.x, 0.0f), Vec2(150.0f, 96.0f), kOff, ui.Pick(c.en, c.zh), 36.0f,
                  [p, v] { p->OnButtonLanguage(v); });
    }
    stepper(row("DragSpeed", 4, "Drag speed", "拖曳速度", "How fast a drag turns the view", "拖曳時視角轉動的速度"),
            [p](int s) { p->OnButtonDragSpeed(s); });

    ui.Button("PbReturn", panel, Vec2(0.5f), Vec2(0.0f, -470.0f), Vec2(420.0f, 120.0f), kNo, ui.Pick("Back", "返回"),
              48.0f, [menu] { menu->OnButtonCloseOverlay(); });
    layer->SetActive(false);
}

} // namespace mj
