// Saving and continuing from the play screen's side, in the whole game: nothing is saved before the
// level's board is built, a saved game that does not fit its level starts the level new in every
// respect, an exit whose save the store refuses keeps the player in the level and says why, and a won
// level leaves no saved game behind, also when the store refused its win for a while.
#include "board/BoardBot.h"
#include "menu/MenuScript.h"
#include "tests/support/PlayWorld.h"

#include <sqlite3.h>

#include <climits>
#include <cstdlib>
#include <filesystem>

using namespace mjtest;
using mj::PlayScript;

namespace {

namespace fs = std::filesystem;

int CountFaces(const std::string& s)
{
    int n = 0;
    for (char c : s) n += c != '0' && c != '\0';
    return n;
}

// Runs until the play screen has set ScriptPage (step 1000 done) but the board is not built yet.
bool RunToTheBuildGap(PlayWorld& w)
{
    return w.RunUntil([&] {
        return w.Play() && w.Play()->RunStep >= mj::PlayStep::NewGame && w.Board() &&
               w.Board()->Model().Stage() == mj::BuildStep::None;
    });
}

class ScratchDir {
public:
    ScratchDir()
    {
        std::string pattern = (fs::path(testing::TempDir()) / "play_save_test.XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
        path_ = pattern;
    }
    ~ScratchDir()
    {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& Path() const { return path_; }

private:
    fs::path path_;
};

// A second connection to the store's file, as another program would hold it.
struct RawDb {
    explicit RawDb(const fs::path& path) { EXPECT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK); }
    ~RawDb() { sqlite3_close(db); }
    RawDb(const RawDb&) = delete;
    RawDb& operator=(const RawDb&) = delete;
    void Exec(const std::string& sql)
    {
        char* err = nullptr;
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err), SQLITE_OK) << sql << ": " << (err ? err : "");
        sqlite3_free(err);
    }
    sqlite3* db = nullptr;
};

// Level 1-1 as a new game builds it, for a slot to continue.
std::string FixtureBoard()
{
    PlayWorld w;
    w.Load();
    EXPECT_TRUE(w.OpenPlay());
    return w.S().MakeCube.RemarkCubeExistVal;
}

void SaveSlot2(engine::Store& st, const std::string& board)
{
    st.SetInt("RecordLastCheck", 92);
    st.SetInt("RecordDateYY2", 2025);
    st.SetInt("RecordDateMM2", 3);
    st.SetInt("RecordDateDD2", 4);
    st.SetInt("RecordTimeHH2", 5);
    st.SetInt("RecordSelThemes2", 0);
    st.SetInt("RecordSelLevel2", 0);
    st.SetFloat("RecordLastTime2", 20.0f);
    st.SetInt("RecordHintCount2", 5);
    st.SetInt("RecordReshuffleCount2", 3);
    st.SetString("RecordProgressVal2", board);
}

// Back from the background a level waits behind its pause panel: Resume.
void ResumeFromPause(PlayWorld& w)
{
    engine::GameObject* panel = w.E().Find("UiPanel/PausePanel");
    ASSERT_TRUE(engine::Exists(panel) && panel->ActiveSelf());
    w.Click("UiPanel/PausePanel/Canvas/ButtonResume");
    ASSERT_FALSE(panel->ActiveSelf());
}

// Plays the level to its end past the 5 s a record needs, up to the final dialog.
void WinIt(PlayWorld& w)
{
    w.Seconds(6.0f);
    mj::BoardBot bot(w.game);
    const mj::BoardBotResult r = bot.Play(60 * 600);
    ASSERT_TRUE(r.Won) << r.Failure;
    ASSERT_TRUE(w.RunUntil([&] { return w.S().PlayScript.GameOverType == 2; }, 300));
}

int ListedGames(engine::Store& st)
{
    mj::MenuScript reader;
    int slot = 0;
    return reader.ReadProgress(st, slot);
}

constexpr const char* kFinalExit = "UiPanel/FinalPanel/Canvas/ButtonExit";
constexpr const char* kRecordNote = "UiPanel/FinalPanel/Canvas/TextRecordNote";

std::string TextOf(PlayWorld& w, const char* path)
{
    engine::GameObject* o = w.E().Find(path);
    return engine::Exists(o) && o->text ? o->text->text : std::string("<missing>");
}

int LogLinesWith(PlayWorld& w, const std::string& fragment)
{
    int n = 0;
    for (const std::string& l : w.E().GetLog().Lines()) n += l.find(fragment) != std::string::npos;
    return n;
}

} // namespace

// A won level's slot is freed in the same transaction as its win, however the level was started (a new
// game a pause saved, a continued game) and left (the final dialog's Menu, the window closed on it): the
// menu lists no game afterwards, so the same game cannot be won and counted again.
TEST(PlaySave, AWonLevelLeavesNoSavedGame)
{
    enum class Begin { NewSavedByAPause, Continued };
    enum class Leave { Menu, WindowClosed };
    struct Case {
        const char* what;
        Begin begin;
        Leave leave;
        int slot;
    };
    const Case cases[] = {
        {"new game saved by a pause, then Menu", Begin::NewSavedByAPause, Leave::Menu, 0},
        {"new game saved by a pause, window closed", Begin::NewSavedByAPause, Leave::WindowClosed, 0},
        {"continued game, then Menu", Begin::Continued, Leave::Menu, 2},
        {"continued game, window closed", Begin::Continued, Leave::WindowClosed, 2},
    };
    const std::string board = FixtureBoard();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayWorld w;
        const std::string year = "RecordDateYY" + std::to_string(c.slot);
        if (c.begin == Begin::Continued) {
            SaveSlot2(w.Store(), board);
            w.S().MenuScript.SelProgress = 2;
            w.S().MenuScript.SelContinue = true;
        }
        w.Load();
        ASSERT_TRUE(w.OpenPlay());
        if (c.begin == Begin::NewSavedByAPause) {
            w.E().SetPaused(true);
            w.E().SetPaused(false);
            ResumeFromPause(w);
        }
        ASSERT_EQ(ListedGames(w.Store()), 1);
        WinIt(w);
        EXPECT_EQ(w.Store().GetInt(year), 0) << "freed with the win";
        EXPECT_EQ(w.Store().GetInt("RecordCount0_0"), 1);
        if (c.leave == Leave::Menu) {
            w.Click(kFinalExit);
            ASSERT_TRUE(w.RunUntil([&] { return w.E().ActiveScene() == "Menu"; }, 120));
        } else {
            w.E().SendMessage("Scripts", "SaveOnAppClose");
        }
        EXPECT_EQ(w.Store().GetInt(year), 0);
        EXPECT_EQ(ListedGames(w.Store()), 0);
        EXPECT_EQ(w.Store().GetInt("RecordCount0_0"), 1);
        EXPECT_EQ(w.Store().GetInt("RecordAllCount"), 1);
    }
}

// A win the store refuses (a full disk): the final dialog says so in one line and the log (stderr) why;
// neither the counts nor the freed slot are written. The win is kept and goes in, with the slot, when the
// store works again: at the exit from the final dialog. The win's statistics go with it.
TEST(PlaySave, AWinTheStoreRefusesIsSaidAndWrittenLater)
{
    for (const bool zh : {false, true}) {
        SCOPED_TRACE(zh ? "zh" : "en");
        ScratchDir dir;
        PlayWorld w(1080, 1920, zh);
        w.E().SetStore(engine::Store::Open(dir.Path(), &w.E().GetLog()));
        w.Load();
        ASSERT_TRUE(w.OpenPlay());
        w.E().SetPaused(true); // saves the new game into slot 0
        w.E().SetPaused(false);
        ResumeFromPause(w);
        ASSERT_EQ(ListedGames(w.Store()), 1);
        RawDb raw(dir.Path() / "prefs.sqlite3");
        for (const char* when : {"INSERT", "UPDATE"})
            raw.Exec(std::string("CREATE TRIGGER refuse_") + when + " BEFORE " + when +
                     " ON prefs WHEN NEW.key LIKE 'RecordCount%' BEGIN SELECT RAISE(ABORT, 'disk full'); END");

        WinIt(w);
        EXPECT_EQ(TextOf(w, kRecordNote), PlayScript::RecordNotSavedText(zh));
        EXPECT_TRUE(w.E().Find(kRecordNote)->ActiveInHierarchy());
        EXPECT_EQ(LogLinesWith(w, "could not record the win of level 1-1: disk full"), 1);
        EXPECT_EQ(w.Store().GetInt("RecordCount0_0"), 0);
        EXPECT_EQ(w.Store().GetInt("RecordAllCount"), 0);
        EXPECT_NE(w.Store().GetInt("RecordDateYY0"), 0) << "neither the win nor the freed slot";
        EXPECT_EQ(w.S().PlayScript.UnsavedWins.size(), 1u);
        // The win's statistics wait with it; the start was counted before.
        EXPECT_EQ(w.Store().GetInt("StatStarted0"), 1);
        EXPECT_EQ(w.Store().GetInt("StatWon0"), 0);
        EXPECT_EQ(w.Store().GetInt("StatStreakAll"), 0);

        raw.Exec("DROP TRIGGER refuse_INSERT");
        raw.Exec("DROP TRIGGER refuse_UPDATE");
        w.Click(kFinalExit);
        ASSERT_TRUE(w.RunUntil([&] { return w.E().ActiveScene() == "Menu"; }, 120));
        EXPECT_EQ(w.Store().GetInt("RecordCount0_0"), 1);
        EXPECT_EQ(w.Store().GetInt("RecordAllCount"), 1);
        EXPECT_GE(w.Store().GetFloat("RecordTime0_0"), 5.0f);
        EXPECT_EQ(w.Store().GetInt("RecordDateYY0"), 0);
        EXPECT_TRUE(w.S().PlayScript.UnsavedWins.empty());
        // ... and go in with it; leaving the won level ends no run.
        EXPECT_EQ(w.Store().GetInt("StatWon0"), 1);
        EXPECT_EQ(w.Store().GetInt("StatStreak0"), 1);
        EXPECT_EQ(w.Store().GetInt("StatBestStreakAll"), 1);
        EXPECT_GE(w.Store().GetFloat("StatPlayTime0"), 5.0f);
    }
}

// In the ~0.3 s between the play screen's start-up decision and "Start0" the shared counts and the
// existence string still hold the board played before: neither a pause nor an exit may save them.
TEST(PlaySave, NothingIsSavedBeforeTheLevelsBoardIsBuilt)
{
    enum class Leave { Pause, Exit };
    for (const Leave leave : {Leave::Pause, Leave::Exit}) {
        SCOPED_TRACE(leave == Leave::Pause ? "pause" : "exit");
        PlayWorld w;
        w.Load();
        ASSERT_TRUE(w.OpenPlay());
        ASSERT_EQ(w.S().MakeCube.CardAmount, 20);
        ASSERT_EQ(w.Store().GetInt("RecordLastCheck"), 0);

        // Play again: a new play scene, the old board's shared values still in place.
        w.Load();
        ASSERT_TRUE(RunToTheBuildGap(w));
        ASSERT_EQ(w.S().MenuScript.ScriptPage, 100);
        ASSERT_EQ(w.S().MakeCube.CardAmount, 20);
        if (leave == Leave::Pause) {
            w.E().SetPaused(true);
            w.E().SetPaused(false);
        } else {
            w.Play()->KeyBusyTime = 0.0f;
            w.Play()->OnButtonExit();
            w.Frames(2); // the controller hands over, the board acts on its next frame
        }
        EXPECT_EQ(w.Store().GetInt("RecordLastCheck"), 0);
        EXPECT_EQ(w.Store().GetString("RecordProgressVal0"), "");
        EXPECT_EQ(w.Store().GetInt("RecordDateYY0"), 0);
        if (leave == Leave::Exit) {
            // Nothing to save: the exit goes to the level map, as with no tiles left.
            EXPECT_EQ(w.E().ActiveScene(), "LevelMap");
            continue;
        }
        // Once the board is built, the first pause saves it.
        ASSERT_TRUE(w.OpenPlay());
        w.E().SetPaused(true);
        w.E().SetPaused(false);
        EXPECT_EQ(w.Store().GetInt("RecordLastCheck"), 90);
        EXPECT_EQ(CountFaces(w.Store().GetString("RecordProgressVal0")), 20);
    }
}

// A saved game whose string cannot be continued on its level is no saved game: the clock starts at 0,
// the hints and reshuffles are the level's own, and the start sound plays, as for any new game.
TEST(PlaySave, ASavedGameThatDoesNotFitItsLevelStartsNewEverywhere)
{
    struct Case {
        const char* what;
        std::string saved;
    };
    const std::vector<Case> cases = {
        {"a character that is no face", "z" + std::string(1569, '0')},
        {"a tile beyond the level's 20 tiles", std::string(100, '0') + "11" + std::string(1468, '0')},
        {"an odd count of one face", "1" + std::string(1569, '0')},
        // Too long to be copied: the existence string stays as it was, which no level was built from.
        {"a text longer than the existence string", std::string(1571, '1')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayWorld w;
        engine::Store& st = w.Store();
        st.SetInt("RecordLastCheck", 92);
        st.SetInt("RecordDateYY2", 2025);
        st.SetInt("RecordSelThemes2", 0);
        st.SetInt("RecordSelLevel2", 0);
        st.SetFloat("RecordLastTime2", 500.0f);
        st.SetInt("RecordHintCount2", 1);
        st.SetInt("RecordReshuffleCount2", 0);
        st.SetString("RecordProgressVal2", c.saved);
        auto& menu = w.S().MenuScript;
        menu.SelProgress = 2;
        menu.SelContinue = true;
        w.Load();
        ASSERT_TRUE(w.OpenPlay());
        EXPECT_TRUE(w.E().GetLog().Contains("Saved progress does not fit level 0-0"));
        EXPECT_FALSE(menu.SelContinue);
        EXPECT_EQ(w.S().MakeCube.CardAmount, 20);
        EXPECT_EQ(w.S().PlayScript.HintCount, 5);
        EXPECT_EQ(w.S().PlayScript.ReshuffleCount, 3);
        EXPECT_EQ(w.PanelText("ButtonHint/Text"), "5");
        EXPECT_LT(w.S().PlayScript.CurrentRunTime, 1.0f);
        EXPECT_EQ(w.Play()->RecordLastTime, 0.0f);
        const auto played = w.Played();
        EXPECT_NE(std::find(played.begin(), played.end(), w.ClipName("Audio/Start")), played.end());
    }
}

// A continued game takes its allowances within what a level grants, and a play time no clock reaches
// reads 0 (a damaged or hand-edited store).
TEST(PlaySave, ContinuedCountsAndTimeOutsideTheirRangeAreClamped)
{
    std::string board; // level 1-1 as built, saved as it is
    {
        PlayWorld w;
        w.Load();
        ASSERT_TRUE(w.OpenPlay());
        board = w.S().MakeCube.RemarkCubeExistVal;
    }
    struct Case {
        int hints, reshuffles;
        float time;
        int wantHints, wantReshuffles;
        float wantTime;
    } cases[] = {
        {-5, INT_MAX, 3.4e38f, 0, 3, 0.0f},
        {INT_MAX, -5, -2.0f, 5, 0, 0.0f},
        {2, 1, 90.5f, 2, 1, 90.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.hints) + " " + std::to_string(c.reshuffles) + " " + std::to_string(c.time));
        PlayWorld w;
        engine::Store& st = w.Store();
        st.SetInt("RecordLastCheck", 92);
        st.SetInt("RecordDateYY2", 2025);
        st.SetInt("RecordSelThemes2", 0);
        st.SetInt("RecordSelLevel2", 0);
        st.SetFloat("RecordLastTime2", c.time);
        st.SetInt("RecordHintCount2", c.hints);
        st.SetInt("RecordReshuffleCount2", c.reshuffles);
        st.SetString("RecordProgressVal2", board);
        auto& menu = w.S().MenuScript;
        menu.SelProgress = 2;
        menu.SelContinue = true;
        w.Load();
        ASSERT_TRUE(w.OpenPlay());
        EXPECT_FALSE(w.E().GetLog().Contains("does not fit"));
        EXPECT_EQ(w.S().PlayScript.HintCount, c.wantHints);
        EXPECT_EQ(w.S().PlayScript.ReshuffleCount, c.wantReshuffles);
        EXPECT_EQ(w.Play()->RecordLastTime, c.wantTime);
        EXPECT_LT(w.S().PlayScript.CurrentRunTime, c.wantTime + 5.0f);
    }
}

// The store refuses the slot (a full disk, a read-only file): the exit stays in the level and says so on
// the message line; the next pause saves the game, and a later exit leaves with it saved.
TEST(PlaySave, AnExitWhoseSaveFailsStaysInTheLevelAndSaysSo)
{
    for (const bool zh : {false, true}) {
        SCOPED_TRACE(zh ? "zh" : "en");
        ScratchDir dir;
        PlayWorld w(1080, 1920, zh);
        w.E().SetStore(engine::Store::Open(dir.Path(), &w.E().GetLog()));
        w.Load();
        ASSERT_TRUE(w.OpenPlay());
        RawDb raw(dir.Path() / "prefs.sqlite3");
        for (const char* when : {"INSERT", "UPDATE"})
            raw.Exec(std::string("CREATE TRIGGER refuse_") + when + " BEFORE " + when +
                     " ON prefs WHEN NEW.key LIKE 'RecordProgressVal%' BEGIN SELECT RAISE(ABORT, 'disk full'); END");

        w.Click(std::string(PlayScript::PanelPrefix) + "ButtonExit");
        w.Seconds(0.5f);
        EXPECT_EQ(w.E().ActiveScene(), "MainGame_Paradise");
        EXPECT_FALSE(w.S().MakeCube.ProgressWritedFlag);
        EXPECT_EQ(w.Store().GetInt("RecordLastCheck"), 0);
        EXPECT_EQ(w.PanelText("TextMessage"), PlayScript::MessageText(PlayScript::MessageSaveFailed, zh));
        EXPECT_FALSE(w.PanelText("TextMessage").empty());
        EXPECT_TRUE(w.E().GetLog().Contains("WriteProgress failed for slot 0"));
        EXPECT_EQ(LogLinesWith(w, "could not save the game in slot 0: disk full"), 1);
        // Play goes on.
        EXPECT_TRUE(w.Play()->StartRunFlag);
        EXPECT_EQ(w.S().PlayScript.GameOverType, 0);

        // Space again: the next pause saves.
        raw.Exec("DROP TRIGGER refuse_INSERT");
        raw.Exec("DROP TRIGGER refuse_UPDATE");
        w.E().SetPaused(true);
        w.E().SetPaused(false);
        EXPECT_EQ(w.Store().GetInt("RecordLastCheck"), 90);
        EXPECT_EQ(CountFaces(w.Store().GetString("RecordProgressVal0")), 20);

        w.Seconds(2.0f); // the exit button's lock-out
        w.Click(std::string(PlayScript::PanelPrefix) + "ButtonExit");
        ASSERT_TRUE(w.RunUntil([&] { return w.E().ActiveScene() == "Menu"; }, 120));
        EXPECT_TRUE(w.S().MakeCube.ProgressWritedFlag);
    }
}

// Another program holds the store: the exit waits for it in short steps over many frames, so the screen
// keeps drawing, then says that the saved games are in use (not that the disk is full), with one line in
// the log (stderr); once the other program lets go, the exit saves and leaves.
TEST(PlaySave, AnExitWhileAnotherProgramHoldsTheStoreSaysSo)
{
    // The wait lasts the store's 5 s: one language runs it, the other's text is checked beside it.
    EXPECT_NE(PlayScript::MessageText(PlayScript::MessageSaveBusy, true), "");
    EXPECT_NE(PlayScript::MessageText(PlayScript::MessageSaveBusy, true),
              PlayScript::MessageText(PlayScript::MessageSaveFailed, true));
    for (const bool zh : {false}) {
        ScratchDir dir;
        PlayWorld w(1080, 1920, zh);
        w.E().SetStore(engine::Store::Open(dir.Path(), &w.E().GetLog()));
        w.Load();
        ASSERT_TRUE(w.OpenPlay());
        RawDb raw(dir.Path() / "prefs.sqlite3");
        raw.Exec("BEGIN IMMEDIATE");

        w.Click(std::string(PlayScript::PanelPrefix) + "ButtonExit");
        int frames = 0;
        ASSERT_TRUE(w.RunUntil(
            [&] {
                ++frames;
                return !w.PanelText("TextMessage").empty();
            },
            2000));
        EXPECT_GT(frames, 20) << "the wait is spread over frames";
        EXPECT_EQ(w.PanelText("TextMessage"), PlayScript::MessageText(PlayScript::MessageSaveBusy, zh));
        EXPECT_NE(w.PanelText("TextMessage"), PlayScript::MessageText(PlayScript::MessageSaveFailed, zh));
        EXPECT_EQ(LogLinesWith(w, "could not save the game in slot 0"), 1);
        EXPECT_EQ(LogLinesWith(w, "another program holds the saved games"), 1);
        EXPECT_EQ(LogLinesWith(w, "database is locked"), 1) << "the tries of the wait are not logged one by one";
        EXPECT_EQ(LogLinesWith(w, "WriteProgress failed"), 0);
        EXPECT_EQ(w.E().ActiveScene(), "MainGame_Paradise");
        EXPECT_EQ(w.S().MakeCube.RunStatus, 0) << "the exit has given up";

        raw.Exec("COMMIT");
        w.Seconds(2.0f); // the exit button's lock-out
        w.Click(std::string(PlayScript::PanelPrefix) + "ButtonExit");
        ASSERT_TRUE(w.RunUntil([&] { return w.E().ActiveScene() == "Menu"; }, 120));
        EXPECT_EQ(CountFaces(w.Store().GetString("RecordProgressVal0")), 20);
    }
}
