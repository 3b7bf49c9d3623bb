// The main menu headless: saved games and their order, the buttons and their guards, the back key, the
// ways out of the menu, the theme carousel, the decorative tile pile and the preview slot script.
#include "menu/MenuAniProc.h"
#include "menu/MenuScenes.h"
#include "menu/MenuScript.h"
#include "menu/MenuShiftScript.h"
#include "menu/QuickShowProc.h"

#include "engine/ScriptedInput.h"
#include "engine/Store.h"
#include "engine/headless/HeadlessPlatform.h"
#include "state/Game.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <variant>
#include <vector>

using engine::GameObject;
using engine::Vec3;
using mj::MenuScript;
using mj::MenuShiftScript;

namespace {

// Drives the real menu scene headless and checks what it shows, stores and loads. A MenuWorld owns
// one game: tests write records or settings first, call Open to load the menu and run one frame,
// then act through scripted clicks and keys or by calling the scripts' handlers directly. Results
// are read from scene objects, the shared state, the store and the log. Many presses start a
// lock-out, so the waits between steps decide whether the next one counts. The tile pile and the
// preview slot are tested on bare objects, without loading the menu.
constexpr float kDt = 1.0f / 60.0f;

// One saved game in brief. The cases fill it by position, so the order of the fields matters.
// Theme and level count from 0: theme 2, level 11 is shown as 3-12.
struct Stamp {
    int slot, year, month, day, hour, minute, second, theme, level;
};

// Records the ints of "SeledObject" that reach the menu's object.
class SeledProbe : public mj::GameScript {
public:
    // In order of arrival; a test clears it before each step it wants to look at alone.
    std::vector<int> Seen;
    void Awake() override
    {
        // The handler keeps a pointer to this script, so it is valid only as long as the script
        // lives.
        OnMessage("SeledObject", [this](int v) { Seen.push_back(v); });
    }
};

int LinesWith(const engine::Log& log, const std::string& fragment)
{
    int n = 0;
    // Adds one for each line that holds the fragment, however often it occurs in that line.
    for (const std::string& l : log.Lines()) n += l.find(fragment) != std::string::npos;
    return n;
}

std::string FileBytes(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    // The empty braces make the end iterator, so the whole file is read, zero bytes included.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFileBytes(const std::filesystem::path& p, const std::string& bytes)
{
    // The temporary stream is closed at the end of the statement, so the bytes are on disk when
    // the function returns.
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

// The menu scene in a game of its own, with empty stand-ins for the scenes it leaves to.
class MenuWorld {
public:
    MenuWorld()
    {
        mj::RegisterMenuScenes(game_);
        // Leaving the menu needs registered scenes to go to; their names are all the tests look
        // at.
        for (const char* name : {"LevelMap", "MainGame_Paradise", "MainGame_Demo"})
            e().RegisterScene(name, [](engine::Engine&) {});
    }
    engine::Engine& e() { return game_.engine; }
    mj::SharedState& s() { return game_.state; }
    engine::Store& store() { return e().GetStore(); }

    // Writes the keys of one slot, each with the slot number at its end. Nothing is checked here,
    // so a test can also store dates or levels the menu must refuse.
    void Save(const Stamp& p)
    {
        const std::string n = std::to_string(p.slot);
        store().SetInt("RecordDateYY" + n, p.year);
        store().SetInt("RecordDateMM" + n, p.month);
        store().SetInt("RecordDateDD" + n, p.day);
        store().SetInt("RecordTimeHH" + n, p.hour);
        store().SetInt("RecordTimeMM" + n, p.minute);
        store().SetInt("RecordTimeSS" + n, p.second);
        store().SetInt("RecordSelThemes" + n, p.theme);
        store().SetInt("RecordSelLevel" + n, p.level);
        // The rest of what the game saves with a slot: a play time and a board of a few tiles.
        store().SetFloat("RecordLastTime" + n, 42.5f);
        store().SetInt("RecordHintCount" + n, 3);
        store().SetInt("RecordReshuffleCount" + n, 2);
        // The board has 1570 places with one character each, '0' for no tile. Four tiles are set
        // because a board without any counts as unreadable.
        std::string exist(1570, '0');
        exist.replace(0, 4, "1177");
        store().SetString("RecordProgressVal" + n, exist);
    }
    // Loads the menu and runs its first frame (the scripts' start).
    void Open()
    {
        // A failed ASSERT leaves only this function, not the test that called it. Store entries,
        // the language flag and a replaced store must be in place before this call, since the menu
        // reads them while it starts.
        ASSERT_TRUE(e().LoadSceneNow("Menu"));
        Frames(1);
    }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i) engine::HeadlessFrame(e(), kDt);
    }
    // Rounds up and adds a frame, so at least the asked time passes: 0.4 s runs at least 25
    // frames, where 24 would only just reach it.
    void Wait(float seconds) { Frames(static_cast<int>(std::ceil(seconds / kDt)) + 1); }
    // Runs scripted input to its end, through the real pointer and key path.
    void Run(const std::string& text)
    {
        std::string error;
        // A text that does not parse fails the test here with the parser's message, before
        // anything is played.
        auto script = engine::ScriptedInput::Parse(text, "menu_test", error);
        ASSERT_TRUE(script) << error;
        std::vector<std::string> reports;
        script->report = [&](const std::string& m) { reports.push_back(m); };
        // The limit keeps a script that cannot finish from hanging the test, and the loop ends
        // early once the menu has asked to quit.
        for (int i = 0; i < 2000 && !script->Done() && !e().QuitRequested(); ++i)
            engine::HeadlessFrame(e(), kDt, &*script);
        std::string all;
        for (const auto& r : reports) all += r + "\n";
        // Anything the script reports fails the test; the reports are joined first so that the
        // failure prints all of them.
        EXPECT_EQ(all, "");
    }
    // Looked up again on each call, because a scene load replaces the objects. The Player object
    // must exist, as nothing is checked.
    MenuScript& Menu() { return *e().Find("Player")->GetScript<MenuScript>(); }
    MenuShiftScript& Shift() { return *e().Find("Player")->GetScript<MenuShiftScript>(); }
    GameObject* Find(const std::string& path) { return e().Find(path); }
    // False both for an object that is missing and for one that is hidden itself or through a
    // parent.
    bool Shown(const std::string& path)
    {
        GameObject* o = Find(path);
        return o && o->ActiveInHierarchy();
    }
    // The theme button standing in the centre slot.
    GameObject* CentreButton()
    {
        // The centre slot is at x = 0. During a slide no button need stand there, so wait for its
        // end before asking.
        for (GameObject* b : Shift().PbThemesObject)
            if (b && std::fabs(b->LocalPosition().x) < 1e-3f) return b;
        return nullptr;
    }

private:
    mj::Game game_;
};

constexpr const char* kPanel = "MenuGroup/Canvas/ProgressPanel/Panel/";

// Gives one line of scripted input with its line end, so that several can be strung together with
// waits between them.
std::string ClickLine(const std::string& path) { return "click MenuGroup/Canvas/" + path + "\n"; }

} // namespace

// ---- Saved games ----

TEST(MenuSavedGames, ValidSlotsAreListedNewestFirstWithTheirTexts)
{
    // Expected listing for a set of saved slots: which slot stands at each place, and where the
    // next new game will be saved.
    struct Case {
        const char* what;
        std::vector<Stamp> saved;
        std::vector<int> order; // slot of each listed entry, newest first
        int minIdx;             // the slot a new game goes to; -1: any empty slot
    };
    const Case cases[] = {
        {"no valid slot", {}, {}, -1},
        {"years outside 2020..2299 do not count",
         {{0, 2019, 12, 31, 23, 59, 59, 1, 1},
          {1, 2300, 1, 1, 0, 0, 0, 1, 1},
          {2, 2020, 1, 1, 0, 0, 0, 2, 3},
          {3, 2299, 12, 31, 0, 0, 0, 4, 5}},
         {3, 2},
         -1},
        {"same second keeps slot order",
         {{0, 2024, 5, 3, 13, 0, 0, 0, 0}, {1, 2025, 2, 2, 8, 30, 15, 1, 1}, {3, 2025, 2, 2, 8, 30, 15, 2, 2}},
         {1, 3, 0},
         -1},
        {"three at the same second",
         {{0, 2025, 2, 2, 8, 30, 15, 0, 0},
          {1, 2021, 1, 1, 0, 0, 0, 1, 1},
          {2, 2025, 2, 2, 8, 30, 15, 2, 2},
          {4, 2025, 2, 2, 8, 30, 15, 4, 4}},
         {0, 2, 4, 1},
         3},
        {"five valid: the oldest is overwritten next",
         {{0, 2024, 1, 1, 0, 0, 0, 0, 0},
          {1, 2024, 1, 1, 0, 0, 1, 0, 0},
          {2, 2023, 12, 31, 23, 59, 59, 0, 0},
          {3, 2024, 2, 1, 0, 0, 0, 0, 0},
          {4, 2024, 1, 2, 0, 0, 0, 0, 0}},
         {3, 4, 1, 0, 2},
         2},
        {"reverse order needs several passes",
         {{0, 2021, 1, 1, 0, 0, 0, 0, 0},
          {1, 2022, 1, 1, 0, 0, 0, 0, 0},
          {2, 2023, 1, 1, 0, 0, 0, 0, 0},
          {3, 2024, 1, 1, 0, 0, 0, 0, 0},
          {4, 2025, 1, 1, 0, 0, 0, 0, 0}},
         {4, 3, 2, 1, 0},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new world for each case, so that slots of one case do not show up in the next.
        MenuWorld w;
        for (const Stamp& p : c.saved) w.Save(p);
        w.Open();
        MenuScript& m = w.Menu();
        EXPECT_EQ(m.RecordLastCheck, static_cast<int>(c.order.size()));
        // The Continue button is there only when at least one slot can be continued.
        EXPECT_EQ(w.Shown("MenuGroup/Canvas/PbContinue"), !c.order.empty());
        const int minIdx = w.s().MenuScript.MinProgressIdx;
        if (c.minIdx >= 0) {
            EXPECT_EQ(minIdx, c.minIdx);
        } else {
            // Without a fixed answer any slot from 0 to 4 will do, as long as it holds no valid
            // game. A slot with a year outside 2020 to 2299 counts as empty and may be chosen.
            EXPECT_GE(minIdx, 0);
            EXPECT_LE(minIdx, 4);
            for (const Stamp& p : c.saved) {
                if (p.year >= 2020 && p.year <= 2299) { EXPECT_NE(minIdx, p.slot); }
            }
        }
        for (int p = 0; p < MenuScript::PbProgressMax; ++p) {
            const bool listed = p < static_cast<int>(c.order.size());
            GameObject* entry = w.Find(std::string(kPanel) + "PbProgress" + std::to_string(p));
            // Entries exist only for listed places; an unused place has no object at all, not a
            // hidden one.
            EXPECT_EQ(entry != nullptr, listed) << "place " << p;
            if (listed) {
                EXPECT_EQ(m.ProgressIdx[static_cast<size_t>(p)], c.order[static_cast<size_t>(p)]) << "place " << p;
            }
        }
        // Only the entries; the panel's own parts stay as they were.
        int entries = 0;
        for (GameObject* child : w.Find(kPanel)->Children()) entries += child->Name().rfind("PbProgress", 0) == 0;
        EXPECT_EQ(entries, static_cast<int>(c.order.size()));
    }
}

// A slot that the game could not have written (a damaged or hand-edited store) is shown as empty.
TEST(MenuSavedGames, SlotsTheGameCouldNotHaveWrittenAreShownAsEmpty)
{
    const std::string noTile(1570, '0');
    std::string badFace(1570, '0');
    // A face is the character's code less that of '0': 'h' is 104 - 48 = 56, one past the last
    // face, and 'g' is 103 - 48 = 55, just allowed.
    badFace[7] = 'h'; // face 56
    std::string fine(1570, '0');
    fine.replace(0, 2, "gg"); // face 55, the last
    // One value written over a sound slot 1, and whether the slot is still listed. The variant's
    // type chooses the setter, since the store has one for each kind of value.
    struct Case {
        const char* what;
        const char* key; // of slot 1
        std::variant<int, float, std::string> value;
        bool listed;
    };
    // Slot 1 is in theme 2, which has 28 levels: 27 is the last and 32 is past it. The two counts
    // at the end are different in kind: a bad one is kept and does not cost the player the slot.
    const Case cases[] = {
        {"theme 99", "RecordSelThemes", 99, false},
        {"theme -1", "RecordSelThemes", -1, false},
        {"level -7", "RecordSelLevel", -7, false},
        {"level past the theme's last", "RecordSelLevel", 32, false},
        {"level 2147483647", "RecordSelLevel", 2147483647, false},
        {"no tile left", "RecordProgressVal", noTile, false},
        {"a character that is no face", "RecordProgressVal", badFace, false},
        {"a string too short", "RecordProgressVal", std::string("1177"), false},
        {"a string too long", "RecordProgressVal", std::string(1571, '1'), false},
        {"time 3.4e38", "RecordLastTime", 3.4e38f, false},
        {"negative time", "RecordLastTime", -1.0f, false},
        {"month 13", "RecordDateMM", 13, false},
        {"hour 24", "RecordTimeHH", 24, false},
        {"minute -55", "RecordTimeMM", -55, false},
        {"the last face", "RecordProgressVal", fine, true},
        {"the last level of the theme", "RecordSelLevel", 27, true},
        {"hint count out of range (clamped at play)", "RecordHintCount", -5, true},
        {"reshuffle count out of range (clamped at play)", "RecordReshuffleCount", INT_MAX, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MenuWorld w;
        w.Save({0, 2024, 5, 3, 13, 0, 0, 0, 4});
        // Slot 1 is the newer game, so it comes first when it can be read; otherwise slot 0 moves
        // up to the first place.
        w.Save({1, 2025, 5, 3, 13, 0, 0, 2, 11});
        const std::string key = std::string(c.key) + "1";
        if (const int* i = std::get_if<int>(&c.value)) w.store().SetInt(key, *i);
        else if (const float* f = std::get_if<float>(&c.value)) w.store().SetFloat(key, *f);
        else w.store().SetString(key, std::get<std::string>(c.value));
        w.Open();
        MenuScript& m = w.Menu();
        EXPECT_EQ(m.RecordLastCheck, c.listed ? 2 : 1);
        // This is the entry at the second place, not slot 1: it exists exactly when both games are
        // listed.
        EXPECT_EQ(w.Find(std::string(kPanel) + "PbProgress1") != nullptr, c.listed);
        EXPECT_EQ(m.ProgressIdx[0], c.listed ? 1 : 0);
        // A slot that was written and no longer reads says so in one line, naming the slot.
        EXPECT_EQ(LinesWith(w.e().GetLog(), "Saved game 2 (slot 1) cannot be read: "), c.listed ? 0 : 1);
        // With slot 1 refused, the first text must be that of slot 0, theme 0 and level 4. The
        // next new game may take the broken slot but must not overwrite the sound one.
        if (!c.listed) {
            EXPECT_EQ(m.ProgressStr0[0], "Level: 1-5");
            EXPECT_NE(w.s().MenuScript.MinProgressIdx, 0) << "the next new game goes to an empty slot";
        }
    }
}

// A store that will not keep progress (a folder it cannot use) puts a notice on the menu, in the
// session's language; a sound store shows none.
TEST(MenuSavedGames, ANoticeSaysWhenProgressWillNotBeKept)
{
    // A plain file stands where a folder is needed, so "/data" below it cannot be created. This
    // works for any user, unlike a folder without write permission.
    const std::string blocker = testing::TempDir() + "/menu_test_blocker";
    std::ofstream(blocker) << "a file where the data folder should be";
    for (const bool zh : {false, true}) {
        for (const bool usable : {true, false}) {
            SCOPED_TRACE(std::string(zh ? "zh" : "en") + (usable ? " usable" : " unusable"));
            MenuWorld w;
            w.s().StartScript.LangZhFlag = zh;
            // Without this line the game keeps the store it came with, which is the usable case.
            if (!usable) w.e().SetStore(engine::Store::Open(blocker + "/data", nullptr));
            w.Open();
            GameObject* text = w.Find("MenuGroup/Canvas/StoreNotice/Text");
            // The notice is built only when it is needed, so for a sound store the object must be
            // absent.
            EXPECT_EQ(text != nullptr, !usable);
            if (text) {
                EXPECT_TRUE(text->ActiveInHierarchy());
                EXPECT_EQ(text->text->text,
                          zh ? "無法存檔：本次進度不會保留" : "Saving is off: progress will not be kept");
            }
        }
    }
    std::remove(blocker.c_str());
}

// Damage inside a page that the store's quick check passes: slot 1's board now holds bytes that are no
// faces. The slot is shown as empty and the log says which slot and why, in one line; slot 0 stays.
TEST(MenuSavedGames, DamageTheQuickCheckMissesIsOneLineNamingTheSlot)
{
    const std::filesystem::path dir = testing::TempDir() + "/menu_test_damage";
    std::filesystem::remove_all(dir);
    std::string board1(1570, '0');
    // A run of characters that makes this board easy to find in the raw file and different from
    // the one of slot 0.
    board1.replace(0, 8, "55443322");
    {
        // The world ends with this block and closes its store, so the file is complete before its
        // bytes are read and changed.
        MenuWorld w;
        w.e().SetStore(engine::Store::Open(dir, nullptr));
        w.Save({0, 2024, 5, 3, 13, 0, 0, 0, 4});
        w.Save({1, 2025, 5, 3, 13, 0, 0, 2, 11});
        w.store().SetString("RecordProgressVal1", board1);
    }
    std::string bytes = FileBytes(dir / "prefs.sqlite3");
    const size_t at = bytes.find(board1);
    // Stops here if the board is not in the file as plain text, since the damage below would then
    // have no place to go.
    ASSERT_NE(at, std::string::npos);
    // Three bytes replace three, so nothing in the file moves and its structure stays whole; only
    // the text is wrong. The first bad one is at index 2 of the board, the tile the log line
    // names.
    bytes.replace(at + 2, 3, "\x9c\x01\xfe");
    WriteFileBytes(dir / "prefs.sqlite3", bytes);

    MenuWorld w;
    // This time the store is given the log, as the test counts the lines written there.
    w.e().SetStore(engine::Store::Open(dir, &w.e().GetLog()));
    ASSERT_EQ(w.store().GetHealth(), engine::Store::Health::Sound) << "the quick check passed";
    w.Open();
    EXPECT_EQ(w.Menu().RecordLastCheck, 1);
    // Counted twice: first to show there is one complaint in all, then to show it is the right
    // one.
    EXPECT_EQ(LinesWith(w.e().GetLog(), "cannot be read"), 1);
    EXPECT_EQ(LinesWith(w.e().GetLog(), "Saved game 2 (slot 1) cannot be read: its board holds a character that is "
                                        "no face at tile 2"),
              1);
    std::filesystem::remove_all(dir);
}

// A store file that could not be read was set aside at start: the first menu of the run says so, with the
// name it was kept under, in the session's language; a later menu of the same run says nothing.
TEST(MenuSavedGames, AStoreSetAsideIsSaidOnceWithItsName)
{
    for (const bool zh : {false, true}) {
        SCOPED_TRACE(zh ? "zh" : "en");
        const std::filesystem::path dir = testing::TempDir() + "/menu_test_setaside";
        // Files left by an earlier run, or by the other language's pass, would change the name or
        // the outcome.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        WriteFileBytes(dir / "prefs.sqlite3", "not a database at all, only words");
        MenuWorld w;
        w.s().StartScript.LangZhFlag = zh;
        w.e().SetStore(engine::Store::Open(dir, nullptr));
        // The name is asked from the store because its end differs from run to run; only the
        // beginning is fixed.
        const std::string name = w.store().SetAsidePath().filename().string();
        ASSERT_EQ(name.rfind("prefs.sqlite3.bad-", 0), 0u) << name;
        // The unreadable file is moved as it was, byte for byte, so nothing in it is lost.
        EXPECT_EQ(FileBytes(dir / name), "not a database at all, only words");
        w.Open();
        GameObject* text = w.Find("MenuGroup/Canvas/SetAsideNotice/Text");
        ASSERT_NE(text, nullptr);
        EXPECT_TRUE(text->ActiveInHierarchy());
        EXPECT_EQ(text->text->text, std::string(zh ? "無法讀取存檔資料，已另存為\n"
                                                   : "The saved data could not be read; it was kept aside as\n") +
                                        name);
        EXPECT_EQ(w.Find("MenuGroup/Canvas/StoreNotice"), nullptr) << "the fresh store keeps progress";
        // The same game loads the menu again, which stands for coming back to it later in the run.
        w.Open();
        EXPECT_EQ(w.Find("MenuGroup/Canvas/SetAsideNotice"), nullptr) << "said once a run";
        std::filesystem::remove_all(dir);
    }
}

TEST(MenuSavedGames, EntryTextsAndPlacesFollowTheSortedSlots)
{
    MenuWorld w;
    // The older game is saved in the lower slot, so a list in slot order would give the wrong
    // texts.
    w.Save({2, 2024, 5, 3, 13, 7, 9, 2, 11});
    w.Save({4, 2025, 11, 30, 9, 5, 0, 7, 0});
    w.Open();
    MenuScript& m = w.Menu();
    // Place 0 belongs to slot 4, the newer one, with theme 7 and level 0 shown as 8-1. The date is
    // written month, day, year, and all parts but the year have two digits.
    EXPECT_EQ(m.ProgressStr0[0], "Level: 8-1");
    EXPECT_EQ(m.ProgressStr1[0], "11-30-2025  09:05:00");
    EXPECT_EQ(m.ProgressStr0[1], "Level: 3-12");
    EXPECT_EQ(m.ProgressStr1[1], "05-03-2024  13:07:09");
    const float y0 = w.Find(std::string(kPanel) + "PbOrgLoc")->LocalPosition().y;
    for (int p = 0; p < 2; ++p) {
        GameObject* entry = w.Find(std::string(kPanel) + "PbProgress" + std::to_string(p));
        ASSERT_NE(entry, nullptr);
        // Entries hang below the hidden template's place, 107 units apart: place 0 at its height,
        // place 1 one step down.
        EXPECT_FLOAT_EQ(entry->LocalPosition().y, y0 - 107.0f * static_cast<float>(p));
        EXPECT_EQ(entry->FindChild("NoText")->text->text, "#" + std::to_string(p + 1));
        EXPECT_EQ(entry->FindChild("LevelText")->text->text, m.ProgressStr0[static_cast<size_t>(p)]);
        EXPECT_EQ(entry->FindChild("AmountText")->text->text, "");
        EXPECT_EQ(entry->FindChild("DateText")->text->text, m.ProgressStr1[static_cast<size_t>(p)]);
    }
}

TEST(MenuSavedGames, PickingAnEntryContinuesItsSlotThemeAndLevel)
{
    MenuWorld w;
    w.store().SetInt("SelThemes", 1);
    w.Save({0, 2024, 5, 3, 13, 0, 0, 2, 11});
    w.Save({3, 2025, 1, 1, 0, 0, 0, 6, 12});
    w.Open();
    // Slot 3 is newer and stands at place 0, so the entry PbProgress1 is slot 0. Reading the
    // entry's number as a slot would continue the wrong game.
    w.Run(ClickLine("PbContinue") + "wait 0.6\n" + ClickLine("ProgressPanel/Panel/PbProgress1"));
    EXPECT_EQ(w.e().ActiveScene(), "MainGame_Paradise");
    const mj::MenuScriptShared& m = w.s().MenuScript;
    EXPECT_EQ(m.SelProgress, 0);
    EXPECT_EQ(m.SelThemes, 2);
    EXPECT_EQ(m.SelLevel, 11);
    EXPECT_TRUE(m.SelContinue);
    EXPECT_TRUE(w.s().StartScript.InterstitialShowFlag);
    EXPECT_EQ(w.store().GetInt("SelThemes"), 2); // the continued theme becomes the stored choice
}

TEST(MenuSavedGames, EntryNamesOtherThanPbProgressDigitAreIgnored)
{
    MenuWorld w;
    w.Save({0, 2024, 5, 3, 13, 0, 0, 2, 11});
    w.Open();
    // A number past the last place, a wrong first letter, two digits, a name one letter short and
    // a letter for the digit.
    for (const char* name : {"PbProgress5", "XbProgress0", "PbProgress10", "PbProgres0", "PbProgressX"}) {
        w.Menu().TaskProgressOnClick(name);
        EXPECT_EQ(w.e().PendingScene(), "") << name;
    }
    // The control: on the same menu a proper name is accepted, so the refusals above came from the
    // names and not from a lock-out.
    w.Menu().TaskProgressOnClick("PbProgress0");
    EXPECT_EQ(w.e().PendingScene(), "MainGame_Paradise");
}

// ---- Buttons, overlays and the back key ----

TEST(MenuButtons, RefusedWhileAnOverlayIsOpen)
{
    // One page that can lie over the menu: its number and the call that opens it.
    struct Case {
        const char* what;
        int page;
        std::function<void(MenuScript&)> open;
    };
    const Case cases[] = {{"saved games", MenuScript::PageProgress, [](MenuScript& m) { m.OnButtonContinue(); }},
                          {"tutorial prompt", MenuScript::PageDemo, [](MenuScript& m) { m.OnButtonPlay(0); }},
                          {"help", MenuScript::PageHelp, [](MenuScript& m) { m.OnButtonHelp(); }},
                          {"statistics", MenuScript::PageStatistics, [](MenuScript& m) { m.OnButtonStatistics(); }},
                          {"settings", MenuScript::PageSettings, [](MenuScript& m) { m.OnButtonSettings(); }}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MenuWorld w;
        // Gives the Continue button something to open; with no saved game there would be no list.
        w.Save({0, 2024, 5, 3, 13, 0, 0, 2, 11});
        w.Open();
        MenuScript& m = w.Menu();
        c.open(m);
        ASSERT_EQ(w.s().MenuScript.MainPage, c.page);
        // Without the wait the lock-out alone would refuse the calls below, and the check of the
        // open page would go untested.
        w.Wait(1.3f); // past every lock-out
        m.OnButtonPlay(0);
        m.OnButtonHelp();
        m.OnButtonContinue();
        m.OnButtonStatistics();
        m.OnButtonSettings();
        m.OnButtonStyle(2);
        w.Shift().OnButtonThemesRight();
        w.Shift().OnButtonThemesLeft();
        // One look at the end is enough: had any call been accepted, it would have changed the
        // page, the style, the slide's direction or the pending scene.
        EXPECT_EQ(w.s().MenuScript.MainPage, c.page);
        EXPECT_EQ(w.s().MenuScript.SelStyle, 0);
        EXPECT_EQ(w.Shift().ThemesShiftArrow, 0);
        EXPECT_EQ(w.e().PendingScene(), "");
    }
}

TEST(MenuButtons, NothingHappensWhileTheLockOutRuns)
{
    MenuWorld w;
    w.Open();
    MenuScript& m = w.Menu();
    m.OnButtonHelp();
    m.Checkray(); // nothing held: help stays
    // Closes help while the lock-out of the first press still runs: the back key is not held up by
    // it, the buttons are.
    w.Run("key Escape\n");
    ASSERT_EQ(w.s().MenuScript.MainPage, MenuScript::PageMain);
    m.OnButtonHelp(); // within 1.2 s of the first press
    EXPECT_EQ(w.s().MenuScript.MainPage, MenuScript::PageMain);
    m.OnButtonStyle(1);
    EXPECT_EQ(w.s().MenuScript.SelStyle, 0);
    // The same call now opens help, so it was the lock-out that refused it before.
    w.Wait(1.2f);
    m.OnButtonHelp();
    EXPECT_EQ(w.s().MenuScript.MainPage, MenuScript::PageHelp);
}

TEST(MenuButtons, SecondPlayWithinTheLockOutIsIgnored)
{
    MenuWorld w;
    // With a finished game on record Play goes straight to the map; without one it would offer the
    // tutorial.
    w.store().SetInt("RecordAllCount", 3);
    w.Open();
    MenuScript& m = w.Menu();
    m.OnButtonPlay(0);
    EXPECT_EQ(w.e().PendingScene(), "LevelMap");
    EXPECT_FLOAT_EQ(m.KeyBusyTime, 1.2f);
    // The first press set this flag. It is cleared by hand, so a second press that got through
    // would show by setting it again.
    w.s().StartScript.InterstitialShowFlag = false;
    m.OnButtonPlay(0);
    EXPECT_FALSE(w.s().StartScript.InterstitialShowFlag);
}

TEST(MenuBackKey, QuitsFromTheMainPageAndClosesHelpPanelAndTutorialPrompt)
{
    struct Case {
        const char* what;
        std::string open;    // scripted input that opens the page
        const char* overlay; // what the back key closes, or nullptr when it quits
    };
    const Case cases[] = {{"main page", "", nullptr},
                          {"tutorial prompt", ClickLine("PbPlay"), "MenuGroup/Canvas/DemoPanel"},
                          {"help", ClickLine("PbHelp"), "MenuGroup/Canvas/HelpImage"},
                          {"saved games", ClickLine("PbContinue"), "MenuGroup/Canvas/ProgressPanel"},
                          {"statistics", ClickLine("PbStatistics"), "MenuGroup/Canvas/StatisticsPanel"},
                          {"settings", ClickLine("PbSettings"), "MenuGroup/Canvas/SettingsPanel"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MenuWorld w;
        // The saved game makes the Continue button appear. No finished game is recorded, so Play
        // opens the tutorial prompt rather than leaving the menu.
        w.Save({0, 2024, 5, 3, 13, 0, 0, 2, 11});
        w.Open();
        if (!c.open.empty()) w.Run(c.open);
        if (c.overlay) { ASSERT_TRUE(w.Shown(c.overlay)); }
        w.Run("key Escape\nwait 0.1\n");
        // Back quits only from the main page; with something open it closes that and the menu
        // stays.
        EXPECT_EQ(w.e().QuitRequested(), c.overlay == nullptr);
        if (c.overlay) {
            EXPECT_FALSE(w.Shown(c.overlay));
            EXPECT_EQ(w.s().MenuScript.MainPage, MenuScript::PageMain);
        }
    }
}

// The statistics and the settings open from their buttons and close with their own Back button, after
// which the main page's buttons work again.
TEST(MenuPanels, StatisticsAndSettingsOpenFromTheMenuAndCloseWithBack)
{
    // The two lists are read in pairs by index: a panel and the button that opens it.
    const char* panels[] = {"StatisticsPanel", "SettingsPanel"};
    const char* buttons[] = {"PbStatistics", "PbSettings"};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(panels[i]);
        MenuWorld w;
        w.Open();
        const std::string panel = std::string("MenuGroup/Canvas/") + panels[i];
        EXPECT_FALSE(w.Shown(panel));
        w.Run(ClickLine(buttons[i]) + "wait 0.4\n");
        EXPECT_TRUE(w.Shown(panel));
        w.Run(ClickLine(std::string(panels[i]) + "/Panel/PbReturn") + "wait 0.4\n");
        EXPECT_FALSE(w.Shown(panel));
        EXPECT_EQ(w.s().MenuScript.MainPage, MenuScript::PageMain);
        // Help opens only from the main page and outside the lock-out, so this shows that closing
        // the panel really gave the buttons back.
        w.Run(ClickLine("PbHelp"));
        EXPECT_EQ(w.s().MenuScript.MainPage, MenuScript::PageHelp);
    }
}

// A language chosen on the settings panel shows at once: the menu is built again in it, with the panel
// open, the theme in the carousel's centre and the style kept; choosing it again changes nothing.
TEST(MenuPanels, ALanguageChosenInTheSettingsRebuildsTheMenuInIt)
{
    MenuWorld w;
    w.Open();
    const std::string lang = "SettingsPanel/Panel/Language/";
    // Style and theme are changed first, without being written by leaving the menu, so the test
    // sees whether the rebuild carries them over.
    w.Run(ClickLine("StyleGroup/PbStyleGem") + "wait 0.4\n" + ClickLine("ThemesPanel/PbThemesRight") + "wait 1\n" +
          ClickLine("PbSettings") + "wait 0.4\n" + ClickLine(lang + "PbChinese") + "wait 0.2\n");
    EXPECT_TRUE(w.s().StartScript.LangZhFlag);
    // The stored choice is a number of its own, 2 for Chinese and 0 for the system's language,
    // while LangZhFlag holds what is really shown.
    EXPECT_EQ(w.store().GetInt("SelLanguage"), 2);
    EXPECT_EQ(w.Find("MenuGroup/Canvas/PbPlay/Label")->text->text, "開始遊戲");
    EXPECT_TRUE(w.Shown("MenuGroup/Canvas/SettingsPanel"));
    EXPECT_EQ(w.s().MenuScript.MainPage, MenuScript::PageSettings);
    EXPECT_EQ(w.Shift().CenteredTheme(), 1);
    EXPECT_EQ(w.s().MenuScript.SelStyle, 2);
    // Counts scene loads from here on. Of the two clicks below, Chinese is already chosen and must
    // load nothing and English loads once, hence one more.
    const int loads = w.e().SceneLoadCount();
    w.Run(ClickLine(lang + "PbChinese") + "wait 0.2\n" + ClickLine(lang + "PbEnglish") + "wait 0.2\n");
    EXPECT_EQ(w.e().SceneLoadCount(), loads + 1);
    EXPECT_FALSE(w.s().StartScript.LangZhFlag);
    EXPECT_EQ(w.Find("MenuGroup/Canvas/PbPlay/Label")->text->text, "PLAY");
    // The system's language: English here.
    w.Run(ClickLine(lang + "PbSystem") + "wait 0.2\n");
    EXPECT_EQ(w.store().GetInt("SelLanguage"), 0);
    EXPECT_FALSE(w.s().StartScript.LangZhFlag);
}

// A back press released before the next frame (a quick press, a slow frame) is still a back press:
// the menu asks whether the key is held, and the release shows only on the frame after the press.
TEST(MenuBackKey, APressReleasedWithinOneFrameStillCounts)
{
    MenuWorld w;
    w.Open();
    // Opens help and waits, so that the back press below has something to close.
    w.Run(ClickLine("PbHelp") + "wait 0.6\n");
    ASSERT_TRUE(w.Shown("MenuGroup/Canvas/HelpImage"));
    engine::Input& in = w.e().GetInput();
    in.BeginFrame();
    // Press and release both come before the frame's Step, so by the time the menu looks, the key
    // is physically up.
    in.FeedKey(engine::Key::Escape, true);
    in.FeedKey(engine::Key::Escape, false);
    w.e().Step(kDt);
    // A second frame without new input: were the key still taken as pressed, it would now act on
    // the main page and quit.
    in.BeginFrame();
    w.e().Step(kDt);
    EXPECT_FALSE(w.Shown("MenuGroup/Canvas/HelpImage"));
    EXPECT_EQ(w.s().MenuScript.MainPage, MenuScript::PageMain);
    EXPECT_FALSE(w.e().QuitRequested());
}

TEST(MenuBackKey, AHeldKeyClosesThePanelWithoutQuittingNextFrame)
{
    MenuWorld w;
    w.Save({0, 2024, 5, 3, 13, 0, 0, 2, 11});
    w.Open();
    w.Menu().OnButtonContinue();
    w.e().GetInput().FeedKey(engine::Key::Escape, true);
    // The first of these frames closes the list. The other nine meet the main page with the key
    // still down, where a fresh press would quit, so one press may act only once.
    for (int i = 0; i < 10; ++i) w.e().Step(kDt); // held for ten frames
    EXPECT_FALSE(w.Shown("MenuGroup/Canvas/ProgressPanel"));
    EXPECT_FALSE(w.e().QuitRequested());
}

TEST(MenuBackKey, TheBackPressThatOpenedTheMenuDoesNotQuitIt)
{
    MenuWorld w;
    engine::Input& in = w.e().GetInput();
    // Each frame begins as a platform begins it, so that the press, the release and the new press
    // fall in frames of their own.
    const auto frame = [&] {
        w.e().Step(kDt);
        in.BeginFrame();
    };
    in.FeedKey(engine::Key::Escape, true); // still held from the level map's back press
    // The scene loads with the key already down, so the menu never sees it go down and must wait
    // for a release first.
    ASSERT_TRUE(w.e().LoadSceneNow("Menu"));
    for (int i = 0; i < 10; ++i) frame();
    EXPECT_FALSE(w.e().QuitRequested());
    EXPECT_EQ(w.s().MenuScript.MainPage, MenuScript::PageMain);
    // Only after this release does the next press count as new; without it the menu would still
    // ignore the key.
    in.FeedKey(engine::Key::Escape, false);
    frame();
    in.FeedKey(engine::Key::Escape, true); // a new press does quit
    frame();
    EXPECT_TRUE(w.e().QuitRequested());
}

TEST(MenuHelp, APointerPressClosesHelpAndPressesNothingBelow)
{
    MenuWorld w;
    // With a finished game on record, a press that reached Play would leave for the map, which
    // makes a leak easy to see.
    w.store().SetInt("RecordAllCount", 1);
    w.Open();
    // The wait goes past the lock-out of the help button, so only the open help page can keep the
    // click from Play.
    w.Run(ClickLine("PbHelp") + "wait 1.3\n" + ClickLine("PbPlay"));
    EXPECT_FALSE(w.Shown("MenuGroup/Canvas/HelpImage"));
    EXPECT_EQ(w.s().MenuScript.MainPage, MenuScript::PageMain);
    EXPECT_EQ(w.e().ActiveScene(), "Menu"); // the press went to the help picture, not to play
    EXPECT_FALSE(w.e().QuitRequested());
}

// ---- Leaving the menu ----

TEST(MenuPlay, WithoutARecordOffersTheTutorial)
{
    MenuWorld w;
    w.Open();
    EXPECT_FALSE(w.Shown("MenuGroup/Canvas/DemoPanel"));
    w.Run(ClickLine("PbPlay"));
    // The prompt's picture follows the session's language, so just one of the two may be visible.
    EXPECT_TRUE(w.Shown("MenuGroup/Canvas/DemoPanel/EnImage"));
    EXPECT_FALSE(w.Shown("MenuGroup/Canvas/DemoPanel/ZhImage"));
    EXPECT_EQ(w.s().MenuScript.MainPage, MenuScript::PageDemo);
    EXPECT_EQ(w.e().ActiveScene(), "Menu");
}

TEST(MenuPlay, TutorialPromptYesAndNo)
{
    // A button of the prompt, the scene it leads to and whether the tutorial is to run there.
    struct Case {
        const char* button;
        const char* scene;
        bool demo;
    };
    for (const Case& c : {Case{"PbDemoYes", "MainGame_Demo", true}, Case{"PbDemoNo", "LevelMap", false}}) {
        SCOPED_TRACE(c.button);
        MenuWorld w;
        w.Open();
        // A changed style is written only on leaving, so finding it in the store shows that both
        // answers take the common way out.
        w.Menu().OnButtonStyle(1);
        w.Run("wait 0.4\n" + ClickLine("PbPlay") + "wait 0.4\n" + ClickLine(std::string("DemoPanel/") + c.button));
        EXPECT_EQ(w.e().ActiveScene(), c.scene);
        EXPECT_EQ(w.s().MenuScript.DemoRunFlag, c.demo);
        EXPECT_EQ(w.store().GetInt("SelStyle"), 1); // written on the way out
        // -1 stands for no saved slot, that is, a new game.
        if (!c.demo) { EXPECT_EQ(w.s().MenuScript.SelProgress, -1); }
    }
}

TEST(MenuPlay, WithARecordGoesToTheMapWithTheCentredTheme)
{
    MenuWorld w;
    w.store().SetInt("RecordAllCount", 1);
    w.store().SetInt("SelThemes", 5);
    w.Open();
    // The right arrow moves the centre from the stored theme 5 to 6, and the wait lets the slide
    // end. Play must take the theme in the centre, not the one that was stored.
    w.Run(ClickLine("ThemesPanel/PbThemesRight") + "wait 0.5\n" + ClickLine("PbPlay"));
    EXPECT_EQ(w.e().ActiveScene(), "LevelMap");
    const mj::MenuScriptShared& m = w.s().MenuScript;
    EXPECT_EQ(m.SelThemes, 6);
    // Together these say a new game: no slot and nothing to continue. A leftover from an earlier
    // choice would resume the wrong board.
    EXPECT_EQ(m.SelProgress, -1);
    EXPECT_FALSE(m.SelContinue);
    EXPECT_EQ(m.SelPage, 0);
    EXPECT_TRUE(w.s().StartScript.InterstitialShowFlag);
    EXPECT_EQ(w.store().GetInt("SelThemes"), 6);
}

TEST(MenuSettings, StyleIsStoredOnlyWhenLeavingAndBadValuesReadAsMahjong)
{
    MenuWorld w;
    // 7 is no known style. It is logged and shown as 0, but stays in the store until the menu is
    // left.
    w.store().SetInt("SelStyle", 7);
    w.store().SetInt("RecordAllCount", 1);
    w.Open();
    EXPECT_EQ(w.s().MenuScript.SelStyle, 0);
    EXPECT_TRUE(w.e().GetLog().Contains("ReadSetting 7"));
    EXPECT_TRUE(w.s().StartScript.BannerViewReloadFlag);
    EXPECT_TRUE(w.s().StartScript.InterstitialReloadFlag);
    GameObject* frame = w.Find("MenuGroup/Canvas/StyleGroup/SelStyleFrame");
    // Distance from the selection frame to a style button, in world units; near 0 means the frame
    // marks that button.
    auto at = [&](const char* button) {
        return glm::length(frame->Position() -
                           w.Find(std::string("MenuGroup/Canvas/StyleGroup/") + button)->Position());
    };
    EXPECT_LT(at("PbStyleMahjong"), 1e-3f);

    w.Run(ClickLine("StyleGroup/PbStyleGem"));
    EXPECT_EQ(w.s().MenuScript.SelStyle, 2);
    EXPECT_LT(at("PbStyleGem"), 1e-3f);
    EXPECT_EQ(w.store().GetInt("SelStyle"), 7); // not yet
    // The style button started a lock-out that would refuse Play, and nothing would be written.
    w.Wait(0.4f);
    w.Menu().OnButtonPlay(0);
    EXPECT_EQ(w.store().GetInt("SelStyle"), 2);
}

// ---- Theme carousel ----

TEST(MenuCarousel, StoredThemeChoosesTheCentredButton)
{
    struct Case {
        int stored, centred;
    };
    // The stored number is wrapped into 0 to 7 for negative values too: -1 gives 7, and -100 gives
    // 4, as -100 + 13 x 8 = 4. 8 starts again at 0 and INT_MAX, a multiple of 8 plus 7, gives 7.
    const Case cases[] = {{0, 0}, {3, 3}, {7, 7}, {-1, 7}, {-3, 5}, {-4, 4}, {-100, 4}, {8, 0}, {13, 5}, {INT_MAX, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE("stored " + std::to_string(c.stored));
        MenuWorld w;
        w.store().SetInt("SelThemes", c.stored);
        w.Open();
        EXPECT_EQ(w.Shift().CenteredTheme(), c.centred);
        GameObject* centre = w.CentreButton();
        ASSERT_NE(centre, nullptr);
        EXPECT_EQ(centre->Name(), "PbThemes" + std::to_string(c.centred));
        // Pictures and labels count from 1, the button names from 0.
        EXPECT_EQ(centre->image->sprite, "Menu/Themes/pb_rides_0" + std::to_string(c.centred + 1));
        EXPECT_EQ(centre->FindChild("Text")->text->text, "Theme " + std::to_string(c.centred + 1));
    }
}

TEST(MenuCarousel, ButtonsAreSlotsInARowWithTheMarkLast)
{
    MenuWorld w;
    w.store().SetInt("SelThemes", 4);
    w.Open();
    GameObject* panel = w.Find(MenuShiftScript::PanelPath);
    // Eight buttons and the mark. Their order matters, as later children are drawn over earlier
    // ones and the mark has to stay on top.
    ASSERT_EQ(panel->ChildCount(), 9);
    for (int b = 0; b < 8; ++b) {
        EXPECT_EQ(panel->Child(b)->Name(), "PbThemes" + std::to_string(b));
        // Slots are 275 apart with the fifth in the centre: with theme 4 chosen, button 0 stands
        // at -1100, button 4 at 0 and button 7 at 825.
        EXPECT_FLOAT_EQ(panel->Child(b)->LocalPosition().x, static_cast<float>(b - 4) * 275.0f);
        EXPECT_EQ(panel->Child(b)->LocalScale(), Vec3(0.5f));
    }
    EXPECT_EQ(panel->Child(8)->Name(), "CenterMark");
}

TEST(MenuCarousel, PressesTurnTheRowAndWrapRound)
{
    MenuWorld w;
    w.store().SetInt("SelThemes", 7);
    w.Open();
    MenuShiftScript& sh = w.Shift();
    auto press = [&](bool right) {
        right ? sh.OnButtonThemesRight() : sh.OnButtonThemesLeft();
        // Waits for the slide to end; a press during it is ignored and the counts below would be
        // wrong.
        w.Wait(0.4f);
    };
    press(true);
    EXPECT_EQ(sh.CenteredTheme(), 0); // 7 -> 0
    press(false);
    EXPECT_EQ(sh.CenteredTheme(), 7);
    press(false);
    EXPECT_EQ(sh.CenteredTheme(), 6);
    for (int i = 0; i < 8; ++i) press(true);
    EXPECT_EQ(sh.CenteredTheme(), 6); // a full turn
    EXPECT_EQ(w.CentreButton()->Name(), "PbThemes6");

    // A second world starts at the other end, to wrap from 0 down to 7.
    MenuWorld v;
    v.store().SetInt("SelThemes", 0);
    v.Open();
    v.Shift().OnButtonThemesLeft();
    // No frame has run since the press: the centred theme changes at once, and only the buttons
    // take time to follow.
    EXPECT_EQ(v.Shift().CenteredTheme(), 7); // 0 -> 7
}

TEST(MenuCarousel, SlideMovesTheButtonsAndIgnoresPressesUntilItEnds)
{
    MenuWorld w;
    w.store().SetInt("SelThemes", 2);
    w.Open();
    MenuShiftScript& sh = w.Shift();
    // Places before the slide, to tell afterwards which buttons moved and which way.
    std::vector<float> before;
    for (GameObject* b : sh.PbThemesObject) before.push_back(b->LocalPosition().x);
    sh.OnButtonThemesRight();
    EXPECT_EQ(sh.CenteredTheme(), 3);
    sh.OnButtonThemesRight(); // during the slide
    sh.OnButtonThemesLeft();
    EXPECT_EQ(sh.CenteredTheme(), 3);
    w.Frames(3);
    // For each button the slot it is heading for; PbThemesOrgPos turns a slot into a place.
    const auto& idx = w.s().MenuShiftScript.PbThemesShiftIdx;
    for (int b = 0; b < 8; ++b) {
        const float x = sh.PbThemesObject[static_cast<size_t>(b)]->LocalPosition().x;
        const float target = sh.PbThemesOrgPos[static_cast<size_t>(idx[static_cast<size_t>(b)])].x;
        // On a right press seven buttons go one slot left. The eighth leaves the left end for the
        // right end, so its target lies to the right; it stays put for now instead of sweeping
        // across the row.
        if (target < before[static_cast<size_t>(b)]) { // moving one slot left
            EXPECT_LT(x, before[static_cast<size_t>(b)]) << b;
            EXPECT_GE(x, target) << b;
        } else { // the one that wraps round waits
            EXPECT_FLOAT_EQ(x, before[static_cast<size_t>(b)]) << b;
        }
    }
    w.Wait(0.35f);
    for (int b = 0; b < 8; ++b)
        EXPECT_FLOAT_EQ(sh.PbThemesObject[static_cast<size_t>(b)]->LocalPosition().x,
                        sh.PbThemesOrgPos[static_cast<size_t>(idx[static_cast<size_t>(b)])].x);
    EXPECT_EQ(w.CentreButton()->Name(), "PbThemes3");
    sh.OnButtonThemesLeft();
    EXPECT_EQ(sh.CenteredTheme(), 2);
}

TEST(MenuCarousel, AThemeButtonSendsItsNumberToThePlayer)
{
    MenuWorld w;
    w.Open();
    auto& probe = w.Find("Player")->AddScript<SeledProbe>();
    struct Case {
        const char* name;
        int sent; // -2: nothing sent
    };
    // Only the start of the name is checked before sending: the rest is read as a number, and -1
    // is sent where there is none, even for "PbTheme". A name with another first letter sends
    // nothing.
    const Case cases[] = {{"PbThemes3", 3}, {"PbThemes12", 12}, {"PbThemesXY", -1}, {"PbTheme", -1}, {"QbThemes3", -2}};
    for (const Case& c : cases) {
        probe.Seen.clear();
        // Each accepted click starts a lock-out, so it is cleared to let every name be tried.
        w.Shift().KeyBusyTime = 0.0f;
        w.Shift().TaskOnClick(c.name);
        if (c.sent == -2) {
            EXPECT_TRUE(probe.Seen.empty()) << c.name;
        } else {
            EXPECT_EQ(probe.Seen, std::vector<int>{c.sent}) << c.name;
        }
    }
    // Through the pointer: the centred button, then a second click inside the lock-out.
    probe.Seen.clear();
    w.Run("wait 0.3\nclick " + w.CentreButton()->Path() + "\n");
    EXPECT_EQ(probe.Seen, std::vector<int>{w.Shift().CenteredTheme()});
    // Falls inside the lock-out of the click above, so the count must stay at one.
    w.Shift().TaskOnClick("PbThemes1");
    EXPECT_EQ(probe.Seen.size(), 1u);
}

// ---- Decorative tile pile ----

class PileWorld : public ::testing::Test {
protected:
    void SetUp() override
    {
        mj::RegisterMenuScenes(game_);
        target_ = game_.engine.CreateObject("Target");
        // Not at the origin, so that a place computed without the target's position shows up as
        // wrong.
        target_->SetPosition(Vec3(1.0f, 2.0f, 3.0f));
        cam_ = game_.engine.CreateObject("MenuCamera");
        proc_ = &cam_->AddScript<mj::MenuAniProc>(target_);
    }
    // The camera's angle round the target's vertical z axis, 0 when it stands straight towards -y
    // and positive towards +x.
    float SwingDegrees() const
    {
        const Vec3 d = cam_->Position() - target_->Position();
        return std::atan2(d.x, -d.y) * engine::kRad2Deg;
    }

    mj::Game game_;
    GameObject* target_ = nullptr;
    GameObject* cam_ = nullptr;
    mj::MenuAniProc* proc_ = nullptr;
};

TEST_F(PileWorld, BuiltInTextBuildsNoTileAndTheCameraSwings)
{
    const size_t objects = game_.engine.LiveObjectCount();
    // The camera is placed as soon as the script is added, before any frame: 3.5 towards -y and
    // 3.5 along -z from the target at (1, 2, 3).
    EXPECT_EQ(cam_->Position(), Vec3(1.0f, -1.5f, -0.5f));
    engine::HeadlessFrame(game_.engine, kDt);
    EXPECT_EQ(proc_->DefMaxZ, 0);
    EXPECT_EQ(proc_->CreatedAmount, 0);
    EXPECT_EQ(game_.engine.LiveObjectCount(), objects);
    // The swing starts at -45 degrees and turns 7 degrees a second, so one frame later it is at
    // about -44.88.
    EXPECT_NEAR(SwingDegrees(), -45.0f + 7.0f * kDt, 0.05f);
    const float distance = glm::length(cam_->Position() - target_->Position());
    // 600 frames are 10 s, or 70 degrees: from -45 to 25, where the swing turns round. The next
    // 600 bring it back.
    for (int i = 0; i < 600; ++i) engine::HeadlessFrame(game_.engine, kDt);
    EXPECT_NEAR(SwingDegrees(), 25.0f, 0.5f);
    for (int i = 0; i < 600; ++i) engine::HeadlessFrame(game_.engine, kDt);
    EXPECT_NEAR(SwingDegrees(), -45.0f, 0.5f);
    EXPECT_NEAR(glm::length(cam_->Position() - target_->Position()), distance, 1e-3f);
    // Still looking at the target.
    EXPECT_NEAR(glm::dot(cam_->Forward(), glm::normalize(target_->Position() - cam_->Position())), 1.0f, 1e-4f);
}

TEST_F(PileWorld, EightCharacterTextBuildsFourTilesInTwoRowsAndColumns)
{
    // '#' is a tile, '-' ends a row, '+' ends a layer and 'z' ends the text: two rows of two tiles
    // in one layer. DefMaxX is 3 here, one more than the marks in a row.
    proc_->ParseGrid("##-##-+z");
    EXPECT_EQ(proc_->DefMaxZ, 1);
    EXPECT_EQ(proc_->DefMaxX, 3);
    EXPECT_EQ(proc_->DefMaxY, 4);
    EXPECT_EQ(proc_->CardDefAmount, 4);
    // Builds from what ParseGrid has just counted, so the two are called in this order.
    proc_->CreateCube();
    ASSERT_EQ(proc_->CreatedAmount, 4);
    // The distance from tile to tile along each axis; expected places are given in these units so
    // that they do not depend on the model's size.
    const float sx = proc_->MasterStepX, sy = proc_->MasterStepY, sz = proc_->MasterStepZ;
    // Built from k = 2 (the text's second row) up to k = 3 (its first row, highest); columns left to right.
    const Vec3 expected[] = {{-0.5f * sx, -0.3f * sy, sz},
                             {0.5f * sx, -0.3f * sy, sz},
                             {-0.5f * sx, 0.7f * sy, sz},
                             {0.5f * sx, 0.7f * sy, sz}};
    for (int i = 0; i < 4; ++i) {
        GameObject* t = proc_->childCubeObj[static_cast<size_t>(i)];
        ASSERT_NE(t, nullptr);
        const Vec3 d = t->Position() - proc_->TarPos;
        EXPECT_NEAR(d.x, expected[i].x, 1e-5f) << i;
        EXPECT_NEAR(d.y, expected[i].y, 1e-5f) << i;
        EXPECT_NEAR(d.z, expected[i].z, 1e-5f) << i;
        EXPECT_EQ(t->Name().rfind("Mjbox_", 0), 0u) << t->Name();
        // The tiles stand on their own in the scene, so their positions are world positions and
        // moving the camera does not carry them along.
        EXPECT_EQ(t->Parent(), nullptr);
    }
}

TEST_F(PileWorld, OtherTextsEvenWidthsOffsetsAndMissingEnd)
{
    // A text, the layers and tiles it must give, and where the first tile lies along x.
    struct Case {
        std::string text;
        int maxZ, tiles;
        float firstX; // in pitches, from the target
    };
    // A row of n marks is centred, so the first one lies at -(n - 1) / 2: -1 for three marks and
    // -19.5 for forty. In the forty case only 29 tiles are built, yet the full width still sets
    // the centre.
    const Case cases[] = {{"#@#-+z", 1, 3, -1.0f}, // DefMaxX 4 (even): columns at -1, -0.5 (@ shifted), 1
                          {"#-+#-+z", 2, 2, 0.0f}, // two layers
                          {std::string(1000, '#') + "z", 0, 0, 0.0f},     // no end within 999 characters
                          {"##-##", 0, 0, 0.0f},                          // ends before the end mark
                          {std::string(40, '#') + "-+z", 1, 29, -19.5f}}; // marks past the grid are dropped
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 20));
        // The same script is used for all texts, so this also shows that a new parse clears the
        // counts of the one before.
        proc_->ParseGrid(c.text);
        proc_->CreateCube();
        EXPECT_EQ(proc_->DefMaxZ, c.maxZ);
        EXPECT_EQ(proc_->CreatedAmount, c.tiles);
        // With no tile built, the first entry says nothing about this text, so it is not looked
        // at.
        if (c.tiles > 0) {
            EXPECT_NEAR((proc_->childCubeObj[0]->Position() - proc_->TarPos).x / proc_->MasterStepX, c.firstX, 1e-4f);
        }
    }
    proc_->ParseGrid("#@#-+z");
    proc_->CreateCube();
    // '@' shifts its tile half a pitch to the right, from 0 to -0.5 + 0 would be wrong only if the
    // columns were centred evenly, so the expected place is checked directly.
    EXPECT_NEAR((proc_->childCubeObj[1]->Position() - proc_->TarPos).x / proc_->MasterStepX, -0.5f, 1e-4f);
    EXPECT_NEAR((proc_->childCubeObj[2]->Position() - proc_->TarPos).x / proc_->MasterStepX, 1.0f, 1e-4f);
}

// ---- Preview slot ----

TEST(QuickShowProc, SlotFromTheNameAndItsTwoMessages)
{
    mj::Game game;
    engine::Engine& e = game.engine;
    game.state.MenuScript.SelThemes = 5;
    // The digit in this name must match the one in "L3 Camera": the script takes its slot number
    // from its own object's name and looks up the object that goes with it.
    GameObject* mast = e.CreateObject("MjMastObj3");
    GameObject* target = e.CreateObject("L3 Target");
    target->SetPosition(Vec3(4.0f, 0.0f, 2.0f));
    GameObject* cam = e.CreateObject("L3 Camera");
    auto& q = cam->AddScript<mj::QuickShowProc>();
    // Set before the first frame, because the script places the camera from the target when it
    // starts.
    q.target = target;
    engine::HeadlessFrame(e, kDt);
    EXPECT_EQ(q.Sid, 3);
    EXPECT_EQ(q.MjMastObj, mast);
    EXPECT_EQ(q.SelThemes, 5);
    EXPECT_TRUE(e.GetLog().Contains("name L3 Camera 3"));
    // The target at (4, 0, 2) plus the offset (0, 7.5, -10).
    EXPECT_EQ(cam->Position(), Vec3(4.0f, 7.5f, -8.0f));

    // Tried with a negative number first: Level1 reads -1 after it, and 1 after level 0.
    e.SendMessage(cam, "CreateLevel", -1);
    EXPECT_EQ(q.Level1, -1);
    e.SendMessage(cam, "CreateLevel", 0);
    EXPECT_EQ(q.Level1, 1);
    EXPECT_TRUE(e.GetLog().Contains("CreateLevel 0"));
    // Counted before the message, to show that RemoveCube creates and destroys nothing here.
    const size_t objects = e.LiveObjectCount();
    e.SendMessage(cam, "RemoveCube", 2);
    EXPECT_EQ(e.LiveObjectCount(), objects);
    // A message without a receiver is no error and leaves the script's state as it was.
    e.SendMessage(cam, "CreateLevelRandom", 4); // nobody answers it
    EXPECT_EQ(q.Level1, 1);
}
