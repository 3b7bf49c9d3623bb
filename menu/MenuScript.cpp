/*
 * Runs the main menu as a small state machine. MainPage in the shared state names the open page,
 * handlers such as OnButtonPlay act only on the page they belong to, and two countdown timers
 * swallow input that comes too soon. Awake loads the stored style and theme into the shared state,
 * Start reads the saved games into parallel arrays, sorts them and builds the list entries, and
 * Update counts the timers down before it polls the back key. Choices stay in the shared state
 * until WriteSetting puts them in the store, so that call comes before each LoadScene here.
 */
#include "menu/MenuScript.h"

#include "board/SavedGame.h"
#include "engine/Store.h"

#include <cstdlib>

namespace mj {

using engine::GameObject;

namespace {

void Show(GameObject* o, bool on)
{
    // Callers pass the results of Find unchecked, so this one test covers objects the scene does
    // not have.
    if (engine::Exists(o)) o->SetActive(on);
}

// A number written with at least `digits` digits, the sign in front ("-05").
std::string Padded(int value, int digits)
{
    // Widening before abs keeps the most negative int from overflowing. The digit count leaves out
    // the sign, and a longer number is never cut: 12345 with 4 digits stays "12345".
    std::string s = std::to_string(std::abs(static_cast<long long>(value)));
    if (static_cast<int>(s.size()) < digits) s.insert(0, static_cast<size_t>(digits) - s.size(), '0');
    return value < 0 ? "-" + s : s;
}

void SetChildText(GameObject* parent, const char* child, const std::string& text)
{
    // A missing child, or one without a text part, is skipped; the parent itself must not be null.
    if (GameObject* t = parent->FindChild(child); t && t->text) t->text->text = text;
}

} // namespace

void MenuScript::Awake()
{
    OnMessage("SeledObject", [this](int v) { SeledObject(v); });
    LangZhFlag = S().StartScript.LangZhFlag;
    // Every visit of the menu asks for the banner and a fresh interstitial.
    S().StartScript.BannerViewReloadFlag = true;
    S().StartScript.InterstitialReloadFlag = true;
    ReadSetting();
    BackKeyWaitRelease = GetEngine().GetInput().GetKey(engine::Key::Escape);
}

// Loads the player's last choices into the shared state and remembers them in SelStyleo and
// SelThemeso, against which WriteSetting later looks for changes.
void MenuScript::ReadSetting()
{
    MenuScriptShared& m = S().MenuScript;
    const int style = Store().GetInt("SelStyle");
    Log("ReadSetting " + std::to_string(style));
    // Only styles 0 to 2 exist, so a stored 7 or -1 becomes 0. The theme below is taken as it is,
    // because the carousel reduces it modulo 8 itself.
    m.SelStyle = style < 0 || style > 2 ? 0 : style;
    SelStyleo = m.SelStyle;
    m.SelThemes = Store().GetInt("SelThemes");
    SelThemeso = m.SelThemes;
}

// Writes only what differs from the value last read or written, then moves the remembered copy
// along, so a second call without a new choice leaves the store alone.
void MenuScript::WriteSetting()
{
    const MenuScriptShared& m = S().MenuScript;
    if (m.SelStyle != SelStyleo) {
        Store().SetInt("SelStyle", m.SelStyle);
        SelStyleo = m.SelStyle;
    }
    if (m.SelThemes != SelThemeso) {
        Store().SetInt("SelThemes", m.SelThemes);
        SelThemeso = m.SelThemes;
    }
}

// The order matters: InitMenuObject finds the continue button that is hidden below, and
// CheckProgressStatus fills the arrays from which InitProgressMenuObject builds the list.
void MenuScript::Start()
{
    MenuScriptShared& m = S().MenuScript;
    m.ScriptPage = 0;
    WriteUnsavedWin(Store(), S()); // a win the store refused in play: the store may work again
    ChangeSprite();
    InitMenuObject();
    m.MinProgressIdx = 0;
    CheckIsFirst();
    RecordLastCheck = CheckProgressStatus();
    // With no readable saved game the list would be empty, so the button that opens it goes away.
    if (RecordLastCheck <= 0) Show(DialogMenuObjectContinue, false);
    InitProgressMenuObject();
    m.SelPage = 0;
    m.DemoRunFlag = false;
    // Must be set before the settings panel is reopened below, since OpenOverlay refuses to act on
    // any page but the main one.
    m.MainPage = PageMain;
    RunStep = 0;
    m.SelLevel = 0;
    // Built again in a new language from the settings panel: the panel comes back open.
    if (S().SettingsPanel.ReopenAtStart) {
        // Cleared before use, so that the next ordinary visit starts with the panel closed.
        S().SettingsPanel.ReopenAtStart = false;
        OpenOverlay(PageSettings);
    }
}

void MenuScript::ChangeSprite()
{
    // The scene comes with the English pictures, so only Chinese needs a change.
    if (!LangZhFlag) return;
    engine::Engine& e = GetEngine();
    if (GameObject* title = e.Find(TitlePath); title && title->image) title->image->sprite = "Menu/title_zh";
    if (GameObject* help = e.Find(HelpPath); help && help->image) help->image->sprite = "Menu/help_zh";
}

void MenuScript::InitMenuObject()
{
    engine::Engine& e = GetEngine();
    DemoDialogObject = e.Find(DemoPanelPath);
    // Hides the prompt picture of the language not in use; the other one then appears with the
    // panel when OnButtonPlay shows it.
    Show(e.Find(LangZhFlag ? DemoEnPath : DemoZhPath), false);
    Show(DemoDialogObject, false);

    DialogMenuObjectContinue = e.Find(ContinuePath);
    HelpDialogObject = e.Find(HelpPath);
    Show(HelpDialogObject, false);
    const std::string group = StyleGroupPath;
    PbObjStyleMahjong = e.Find(group + "PbStyleMahjong");
    PbObjStyleOracle = e.Find(group + "PbStyleOracle");
    PbObjStyleGem = e.Find(group + "PbStyleGem");
    SelObjStyleFrame = e.Find(group + "SelStyleFrame");
    SetStyleStatus();

    ProgressDialogObject = e.Find(ProgressPanelPath);
    Show(ProgressDialogObject, false);
}

// Moves the one selection frame onto the button of the current style. A style other than 1 or 2
// puts it on the mahjong button.
void MenuScript::SetStyleStatus()
{
    const int style = S().MenuScript.SelStyle;
    GameObject* button = style == 2 ? PbObjStyleGem : style == 1 ? PbObjStyleOracle : PbObjStyleMahjong;
    if (engine::Exists(SelObjStyleFrame) && engine::Exists(button)) SelObjStyleFrame->SetPosition(button->Position());
}

// A count of zero or less makes OnButtonPlay offer the tutorial before the first game.
void MenuScript::CheckIsFirst() { RecordAllCount = Store().GetInt("RecordAllCount"); }

// Tells whether the game at position a is strictly newer than the one at b. The first field that
// differs decides, from year down to second, so 2024-01-05 beats 2023-12-31 on the year alone.
// Equal stamps give false both ways, which the sort relies on to come to rest.
bool MenuScript::CheckDataMore(int a, int b) const
{
    const std::array<int, 10>* parts[] = {&ProgressDateYY, &ProgressDateMM, &ProgressDateDD,
                                          &ProgressTimeHH, &ProgressTimeMM, &ProgressTimeSS};
    for (const auto* p : parts) {
        const int x = (*p)[static_cast<size_t>(a)], y = (*p)[static_cast<size_t>(b)];
        if (x != y) return x > y;
    }
    return false;
}

void MenuScript::SwapProgress(int a, int b)
{
    // All the columns must move together, or a position would mix the date of one game with the
    // slot or level of another. The two text arrays are left out because they are made after the
    // sort.
    std::array<int, 10>* all[] = {&ProgressIdx,    &ProgressDateYY,       &ProgressDateMM,
                                  &ProgressDateDD, &ProgressTimeHH,       &ProgressTimeMM,
                                  &ProgressTimeSS, &ProgressRegSelThemes, &ProgressRegSelLevel};
    for (auto* arr : all) std::swap((*arr)[static_cast<size_t>(a)], (*arr)[static_cast<size_t>(b)]);
}

// Returns the number of readable games and, through the reference, sets MinProgressIdx to the slot
// for the next new game.
int MenuScript::CheckProgressStatus()
{
    return ReadProgress(Store(), S().MenuScript.MinProgressIdx, &GetEngine().GetLog());
}

int MenuScript::NewGameSlot(engine::Store& store)
{
    // A bare instance serves as scratch space for the arrays; its Awake and Start never run, and
    // ReadProgress uses only its own members and the given store.
    MenuScript reader;
    int slot = 4;
    reader.ReadProgress(store, slot);
    return slot;
}

int MenuScript::ReadProgress(engine::Store& store, int& newGameSlot, engine::Log* log)
{
    // Empty slots need their number too, because it travels with them through the sort and may end
    // up as the slot for a new game.
    for (int i = 0; i < PbProgressMax; ++i) ProgressIdx[static_cast<size_t>(i)] = i;

    int valid = 0;
    for (int i = 0; i < PbProgressMax; ++i) {
        const size_t k = static_cast<size_t>(i);
        const SavedGame g = ReadSlot(store, i);
        ProgressDateYY[k] = g.Year;
        ProgressDateMM[k] = g.Month;
        ProgressDateDD[k] = g.Day;
        ProgressTimeHH[k] = g.Hour;
        ProgressTimeMM[k] = g.Minute;
        ProgressTimeSS[k] = g.Second;
        // A slot that holds no game the game could have saved (a damaged or hand-edited store) is shown
        // as empty; one that was written and no longer reads says why, once per reading of the slots.
        if (SlotIsFree(g)) continue;
        if (const std::string why = SlotProblem(g); !why.empty()) {
            // Clearing the year is enough: it is compared first, so the slot sorts behind the real
            // games, and InitProgressMenuObject makes no entry for it.
            ProgressDateYY[k] = 0;
            if (log != nullptr)
                log->Write("Saved game " + std::to_string(i + 1) + " (slot " + std::to_string(i) +
                           ") cannot be read: " + why + "; it is shown as empty");
            continue;
        }
        ProgressRegSelThemes[k] = g.Theme;
        ProgressRegSelLevel[k] = g.Level;
        ProgressIdx[k] = i;
        ++valid;
    }

    // Newest first; a swap only on a strictly newer stamp, so equal stamps keep their slot order and
    // empty slots (year 0) sink to the end.
    for (int pass = 0; pass < 20; ++pass) {
        // A pass without a swap means the order is final. Five positions need at most four
        // swapping passes and one to confirm, so the limit of 20 is never what ends the loop. With
        // slots 0, 2 and 4 from 2023, 2024 and 2022 and slots 1 and 3 empty, ProgressIdx ends as
        // 2, 0, 4, 1, 3.
        bool swapped = false;
        for (int j = 0; j < PbProgressMax - 1; ++j) {
            if (CheckDataMore(j + 1, j)) {
                SwapProgress(j, j + 1);
                swapped = true;
            }
        }
        if (!swapped) break;
    }

    for (int p = 0; p < PbProgressMax; ++p) {
        const size_t k = static_cast<size_t>(p);
        // Themes and levels count from 0 in the store and from 1 on screen, so theme 2, level 0
        // reads "Level: 3-1". Adding 1LL keeps the sum from overflowing an int.
        ProgressStr0[k] = "Level: " + std::to_string(ProgressRegSelThemes[k] + 1LL) + "-" +
                          std::to_string(ProgressRegSelLevel[k] + 1LL);
        // Month comes first, as in "03-07-2024  09:05:00".
        ProgressStr1[k] = Padded(ProgressDateMM[k], 2) + "-" + Padded(ProgressDateDD[k], 2) + "-" +
                          Padded(ProgressDateYY[k], 4) + "  " + Padded(ProgressTimeHH[k], 2) + ":" +
                          Padded(ProgressTimeMM[k], 2) + ":" + Padded(ProgressTimeSS[k], 2);
    }

    // The last position holds an empty slot if there is one, slot 3 in the example above; with
    // five readable games it holds the oldest, whose slot the new game then takes.
    newGameSlot = ProgressIdx[static_cast<size_t>(PbProgressMax - 1)];
    if (newGameSlot < 0) newGameSlot = 4;
    return valid;
}

void MenuScript::InitProgressMenuObject()
{
    engine::Engine& e = GetEngine();
    GameObject* list = e.Find(ProgressListPath);
    if (!list) return;
    const GameObject* marker = e.Find(ProgressOrgLocPath);
    // The marker's height is where the first entry goes; the others hang below it.
    const float y0 = marker ? marker->LocalPosition().y : 0.0f;

    for (int p = 0; p < PbProgressMax; ++p) {
        const size_t k = static_cast<size_t>(p);
        // Years up to 2019 count as no game. The list is sorted newest first, so the skipped
        // positions are all at the end and leave no gap.
        if (ProgressDateYY[k] <= 2019) continue;
        GameObject* entry = Res().Instantiate(ProgressTemplate);
        if (!entry) continue;
        // The name carries the sorted position, not the slot, and TaskProgressOnClick reads it
        // back from the last character.
        entry->SetName("PbProgress" + std::to_string(p));
        entry->SetParent(list, false);
        // Entries are 107 units apart, so position 2 lies 214 below the marker.
        entry->SetLocalPosition(engine::Vec3(0.0f, y0 - 107.0f * static_cast<float>(p), 0.0f));
        entry->SetLocalScale(engine::Vec3(1.0f));
        if (!entry->button) entry->button.emplace();
        entry->button->onClick.push_back([this, entry] { TaskProgressOnClick(entry->Name()); });
        SetChildText(entry, "NoText", "#" + std::to_string(p + 1));
        SetChildText(entry, "LevelText", ProgressStr0[k]);
        SetChildText(entry, "AmountText", "");
        SetChildText(entry, "DateText", ProgressStr1[k]);
        PbProgressObject[k] = entry;
    }
}

void MenuScript::Update()
{
    const float dt = DeltaTime();
    // Each timer stops once it falls below zero, and the checks elsewhere ask for more than zero,
    // so a finished timer blocks nothing.
    if (CheckRayTime >= 0.0f) CheckRayTime -= dt;
    if (KeyBusyTime >= 0.0f) KeyBusyTime -= dt;
    Checkray();
}

void MenuScript::Checkray()
{
    const engine::Input& in = GetEngine().GetInput();
    // The back press that brought the player here is still held for a few frames: without this it
    // would quit the app on arrival.
    if (BackKeyWaitRelease && !in.GetKey(engine::Key::Escape)) BackKeyWaitRelease = false;
    // GetKey reports a held key in every frame, so after a page closes this pause keeps the same
    // press from acting again.
    if (CheckRayTime > 0.0f) return;
    MenuScriptShared& m = S().MenuScript;
    if (in.GetKey(engine::Key::Escape) && !BackKeyWaitRelease) {
        if (m.MainPage == PageHelp) {
            Show(HelpDialogObject, false);
            m.MainPage = PageMain;
            CheckRayTime = 0.5f;
        } else if (m.MainPage == PageStatistics || m.MainPage == PageSettings) {
            CloseOverlay();
            CheckRayTime = 0.5f;
        } else if (m.MainPage == PageProgress || m.MainPage == PageDemo) {
            // The back key closes the saved-games panel and the tutorial prompt alike; quitting
            // from a question the player has not answered would lose the menu for a stray press.
            m.MainPage = PageMain;
            // Only one of the two can be open, and hiding the other changes nothing.
            Show(ProgressDialogObject, false);
            Show(DemoDialogObject, false);
            KeyBusyTime = 0.3f;
            // The key is still held in the next frames; without this pause the main page would
            // take it as a second back press and quit.
            CheckRayTime = 0.5f;
        } else {
            GetEngine().Quit();
        }
    } else if (in.GetMouseButtonDown(0) && m.MainPage == PageHelp) {
        Show(HelpDialogObject, false);
        m.MainPage = PageMain;
        CheckRayTime = 0.5f;
    }
}

void MenuScript::OnButtonPlay(int /*unused*/)
{
    if (KeyBusyTime > 0.0f) return;
    MenuScriptShared& m = S().MenuScript;
    if (m.MainPage != PageMain) return;
    // A first-time player gets the tutorial prompt, and OnButtonDemoYes or OnButtonDemoNo goes on
    // from there; others go straight to the level map.
    if (RecordAllCount <= 0) {
        Show(DemoDialogObject, true);
        m.MainPage = PageDemo;
        KeyBusyTime = 0.3f;
    } else {
        // -1 stands for no saved game chosen; TaskProgressOnClick puts a slot number here instead.
        m.SelProgress = -1;
        GotoLevel();
        // Set after the call, because GotoLevel does nothing while KeyBusyTime is above zero.
        KeyBusyTime = 1.2f;
    }
}

void MenuScript::OnButtonContinue()
{
    if (KeyBusyTime > 0.0f) return;
    MenuScriptShared& m = S().MenuScript;
    if (m.MainPage != PageMain) return;
    m.MainPage = PageProgress;
    Show(ProgressDialogObject, true);
    KeyBusyTime = 0.5f;
}

void MenuScript::OnButtonHelp()
{
    if (KeyBusyTime > 0.0f) return;
    MenuScriptShared& m = S().MenuScript;
    if (m.MainPage != PageMain) return;
    m.MainPage = PageHelp;
    Show(HelpDialogObject, true);
    KeyBusyTime = 1.2f;
}

void MenuScript::OnButtonStyle(int style)
{
    if (KeyBusyTime > 0.0f) return;
    MenuScriptShared& m = S().MenuScript;
    if (m.MainPage != PageMain) return;
    // Kept in the shared state only; the store gets it when WriteSetting next runs on the way to
    // another scene.
    m.SelStyle = style;
    SetStyleStatus();
    KeyBusyTime = 0.3f;
}

void MenuScript::OnButtonDemoYes()
{
    if (KeyBusyTime > 0.0f) return;
    MenuScriptShared& m = S().MenuScript;
    if (m.MainPage != PageDemo) return;
    m.MainPage = PageMain;
    Show(DemoDialogObject, false);
    m.DemoRunFlag = true;
    // The next visit of the menu reads the store again in Awake, so a style not written here would
    // be lost.
    WriteSetting();
    GetEngine().LoadScene("MainGame_Demo");
    KeyBusyTime = 0.3f;
}

void MenuScript::OnButtonDemoNo()
{
    if (KeyBusyTime > 0.0f) return;
    MenuScriptShared& m = S().MenuScript;
    if (m.MainPage != PageDemo) return;
    m.MainPage = PageMain;
    Show(DemoDialogObject, false);
    m.SelProgress = -1;
    GotoLevel();
    KeyBusyTime = 0.3f;
}

void MenuScript::OnButtonReturn()
{
    if (KeyBusyTime > 0.0f) return;
    MenuScriptShared& m = S().MenuScript;
    if (m.MainPage != PageProgress) return;
    m.MainPage = PageMain;
    Show(ProgressDialogObject, false);
    KeyBusyTime = 0.3f;
}

// Gives null for pages that have no overlay, so calling it with the main page finds nothing to
// show or hide.
GameObject* MenuScript::OverlayOf(int page) const
{
    const char* path = page == PageStatistics ? StatisticsPath : page == PageSettings ? SettingsPath : nullptr;
    return path ? GetEngine().Find(path) : nullptr;
}

void MenuScript::OpenOverlay(int page)
{
    if (KeyBusyTime > 0.0f) return;
    MenuScriptShared& m = S().MenuScript;
    if (m.MainPage != PageMain) return;
    m.MainPage = page;
    Show(OverlayOf(page), true);
    KeyBusyTime = 0.3f;
}

void MenuScript::CloseOverlay()
{
    MenuScriptShared& m = S().MenuScript;
    // The panel is found through MainPage, so it must be hidden before the page is set back to
    // main.
    Show(OverlayOf(m.MainPage), false);
    m.MainPage = PageMain;
    KeyBusyTime = 0.3f;
}

void MenuScript::OnButtonStatistics() { OpenOverlay(PageStatistics); }

void MenuScript::OnButtonSettings() { OpenOverlay(PageSettings); }

// Does nothing on other pages. The back key reaches CloseOverlay directly from Checkray, without
// the KeyBusyTime test made here.
void MenuScript::OnButtonCloseOverlay()
{
    if (KeyBusyTime > 0.0f) return;
    const int page = S().MenuScript.MainPage;
    if (page == PageStatistics || page == PageSettings) CloseOverlay();
}

void MenuScript::ReloadKeepingChoices()
{
    SharedState& s = S();
    // The style is already in the shared state, but the theme exists only as the carousel's turn
    // and must be read out before it is written. The new menu then takes both from the store.
    s.MenuScript.SelThemes = 7 - s.MenuShiftScript.PbThemesShiftIdx[3];
    WriteSetting();
    GetEngine().LoadScene("Menu");
}

void MenuScript::TaskProgressOnClick(const std::string& selectedName)
{
    if (KeyBusyTime > 0.0f) return;
    // Accepts "PbProgress0" to "PbProgress4": ten letters and one digit within the five positions.
    if (selectedName.size() != 11 || selectedName[0] != 'P') return;
    const char last = selectedName.back();
    if (last < '0' || last > '4') return;
    const size_t k = static_cast<size_t>(last - '0');
    MenuScriptShared& m = S().MenuScript;
    // Turns the position in the sorted list into the store's slot; with the order 2, 0, 4, 1, 3
    // the entry "PbProgress1" opens slot 0.
    m.SelProgress = ProgressIdx[k];
    // The saved game's theme replaces the chosen one, and GotoContinue stores it, so the carousel
    // is centred on it at the next visit.
    m.SelThemes = ProgressRegSelThemes[k];
    m.SelLevel = ProgressRegSelLevel[k];
    GotoContinue(0);
    // Again after the call, since GotoContinue also refuses while KeyBusyTime runs.
    KeyBusyTime = 2.0f;
}

// Leaves for the level map with the centred theme. Callers set SelProgress first.
void MenuScript::GotoLevel()
{
    if (KeyBusyTime > 0.0f) return;
    KeyBusyTime = 0.5f;
    SharedState& s = S();
    s.StartScript.InterstitialShowFlag = true;
    // The theme in the carousel's centre: button 3 stands in slot 7 - c when button c is centred.
    s.MenuScript.SelThemes = 7 - s.MenuShiftScript.PbThemesShiftIdx[3];
    WriteSetting();
    s.MenuScript.SelPage = 0;
    s.MenuScript.SelContinue = false;
    GetEngine().LoadScene("LevelMap");
}

void MenuScript::GotoContinue(int /*unused*/)
{
    if (KeyBusyTime > 0.0f) return;
    KeyBusyTime = 0.5f;
    SharedState& s = S();
    s.StartScript.InterstitialShowFlag = true;
    // Marks the start as a resumed game, where GotoLevel clears the flag. The carousel is not read
    // here, as that would overwrite the theme of the saved game.
    s.MenuScript.SelContinue = true;
    WriteSetting();
    GetEngine().LoadScene("MainGame_Paradise");
}

void MenuScript::SeledObject(int /*value*/) {}

} // namespace mj
