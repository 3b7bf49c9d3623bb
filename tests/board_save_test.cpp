// Saved progress: the exit path, pause and close saves, continuing a slot, freeing the slot of a won
// game, the tutorial, and the checks that keep a saved board winnable.
#include "tests/support/BoardWorld.h"

using namespace mjtest;

namespace {

// 12 x 6 x 2 = 144 tiles in one area.
const std::string kBlock144 = [] {
    // The parentheses matter: this makes six copies of the twelve-cell row. Two such layers give 6
    // * 12 * 2 = 144 tiles, and the closing "z" ends the shape list.
    const std::vector<std::string> rows(6, "############");
    return Layer(rows) + Layer(rows) + "z";
}();

// Starts a new game on level 3 of theme 0 with the full block. SelLevel is set as well as the
// argument of Start, because the save is expected to record the selected level. A failed ASSERT
// here only leaves this helper, so the calling test would still go on.
void Build144(BoardWorld& w)
{
    w.WriteLevel(0, 3, LevelText(0, {Area(0, 50, 0, 50), Deco(0)}), kBlock144);
    w.S().MenuScript.SelLevel = 3;
    w.Start(3);
    ASSERT_EQ(w.S().MakeCube.CardAmount, 144);
}

// Requests the exit and runs the one frame that serves it. The written flag has to be cleared
// first: with it set, the frame only resets RunStatus and neither saves nor leaves the scene, as
// ExitPathByState checks.
void Exit(BoardWorld& w)
{
    w.S().MakeCube.ProgressWritedFlag = false;
    w.S().MakeCube.RunStatus = 100;
    w.Frames(1);
}

} // namespace

TEST(BoardSave, ExitAfterTenPairsAndContinueRebuildsTheSameBoard)
{
    BoardWorld w;
    auto& menu = w.S().MenuScript;
    auto& play = w.S().PlayScript;
    // Picks the slot a new save goes to; its number is the suffix of the keys read below, such as
    // RecordHintCount2.
    menu.MinProgressIdx = 2;
    w.E().GetClock().SetFixed({2024, 5, 6, 7, 8, 9});
    Build144(w);
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(w.TakeRememberedPair()) << "pair " << i;
    // A removed tile stays in the existence string while it shrinks, so the test waits past that
    // half second. Without the wait, the last pair would still be counted and the save would hold
    // more than 144 - 20 = 124 tiles.
    w.Settle();
    w.Seconds(0.6f);
    const auto faces = w.AreaFaces(0);
    ASSERT_EQ(faces.size(), 124u);
    play.HintCount = 4;
    play.ReshuffleCount = 2;
    play.CurrentRunTime = 42.5f;

    Exit(w);
    EXPECT_EQ(w.E().ActiveScene(), "Menu");
    engine::Store& st = w.Store();
    EXPECT_EQ(st.GetInt("RecordLastCheck"), 92);
    const std::vector<std::pair<std::string, int>> ints = {
        {"RecordDateYY2", 2024}, {"RecordDateMM2", 5},    {"RecordDateDD2", 6},         {"RecordTimeHH2", 7},
        {"RecordTimeMM2", 8},    {"RecordTimeSS2", 9},    {"RecordSelThemes2", 0},      {"RecordSelLevel2", 3},
        {"RecordLastLevel2", 3}, {"RecordHintCount2", 4}, {"RecordReshuffleCount2", 2},
    };
    for (const auto& [key, v] : ints) EXPECT_EQ(st.GetInt(key), v) << key;
    EXPECT_FLOAT_EQ(st.GetFloat("RecordLastTime2"), 42.5f);
    // One character per tile index, '0' for a tile that is gone. The length stays 1570 however few
    // tiles the level has, so the non-zero characters are counted, not the length.
    const std::string saved = st.GetString("RecordProgressVal2");
    ASSERT_EQ(saved.size(), 1570u);
    EXPECT_EQ(CountNonZero(saved), 124);

    // Continue the slot as the play screen does.
    menu.SelProgress = 2;
    w.Reload();
    w.Continue(3, saved);
    EXPECT_EQ(w.S().MakeCube.CardAmount, 124);
    // The starting amount of a continued game is what the save still holds, not the 144 tiles of
    // the level.
    EXPECT_EQ(w.S().MakeCube.CardDefAmount, 124);
    EXPECT_EQ(w.AreaFaces(0), faces);
    // Tiles keep their original index after loading, although twenty earlier ones may be missing.
    // Searching backwards from position 0 makes rfind a plain "starts with" test, which leaves the
    // cell coordinates at the end of the name open.
    for (const auto& [idx, face] : faces)
        EXPECT_EQ(w.Board().TileObject(idx)->Name().rfind(
                      "MJ:0:" + std::to_string(idx) + ":" + std::to_string(face) + ":", 0),
                  0u);
}

// With no wait after the removal, both tiles are still shrinking and their characters are still
// set. The save therefore holds 144 tiles, and continuing brings the pair back.
TEST(BoardSave, ExitWithinHalfASecondOfARemovalKeepsThePair)
{
    BoardWorld w;
    Build144(w);
    ASSERT_TRUE(w.TakeRememberedPair());
    Exit(w);
    const std::string saved = w.Store().GetString("RecordProgressVal0");
    EXPECT_EQ(CountNonZero(saved), 144);
    w.Reload();
    w.Continue(3, saved);
    EXPECT_EQ(w.S().MakeCube.CardAmount, 144);
}

// The pause save of the board happens once per game, while the settings are written on each pause
// made from the play screen. The close save has no such limit.
TEST(BoardSave, OnlyTheFirstPauseSavesAndClosingSavesTheLatest)
{
    BoardWorld w;
    auto& menu = w.S().MenuScript;
    Build144(w);
    ASSERT_TRUE(w.TakeRememberedPair());
    w.Seconds(0.6f);

    // No play screen: nothing.
    menu.ScriptPage = 0;
    // This pause comes before the play screen is active and must not use up the single pause save,
    // which the next pause still needs.
    w.E().SetPaused(true);
    w.E().SetPaused(false);
    EXPECT_EQ(w.Store().GetInt("RecordLastCheck"), 0);

    menu.ScriptPage = 100;
    menu.SelSoundFlag = true;
    w.E().SetPaused(true);
    const std::string first = w.Store().GetString("RecordProgressVal0");
    EXPECT_EQ(CountNonZero(first), 142);
    EXPECT_EQ(w.Store().GetInt("SelSoundFlag"), 1);
    w.E().SetPaused(false);

    ASSERT_TRUE(w.TakeRememberedPair());
    w.Seconds(0.6f);
    menu.SelSoundFlag = false;
    // The second pause leaves the board text at 142 tiles although 140 remain, but it does store
    // the changed sound setting. Off is stored as 2 and on as 1, so 0 still means that nothing was
    // written.
    w.E().SetPaused(true);
    w.E().SetPaused(false);
    EXPECT_EQ(w.Store().GetString("RecordProgressVal0"), first);
    EXPECT_EQ(w.Store().GetInt("SelSoundFlag"), 2);

    // Closing the window saves the board as it stands.
    w.E().SendMessage("Scripts", "SaveOnAppClose");
    EXPECT_EQ(CountNonZero(w.Store().GetString("RecordProgressVal0")), 140);
}

// The slot of a won level is freed together with its win (the play screen records it). Here the store had
// refused the win, so it is still held: the exit from the final dialog writes it, and frees the slot with it.
TEST(BoardSave, WonContinuedGameFreesItsSlot)
{
    BoardWorld w;
    auto& menu = w.S().MenuScript;
    menu.ScriptPage = 100;
    menu.SelProgress = 1;
    menu.SelContinue = true;
    w.Store().SetInt("RecordDateYY1", 2024);
    w.WriteLevel(0, 0, LevelText(0, {Area(0, 50, 0, 50), Deco(0)}), "#.#/z");
    w.Continue(0, "11");
    ASSERT_EQ(w.S().MakeCube.CardAmount, 2);
    ASSERT_TRUE(w.TakeRememberedPair());
    w.Seconds(0.6f);
    ASSERT_TRUE(w.S().MakeCube.FinalFlag);

    // A pause after the win saves nothing; nor does closing the window.
    w.E().SetPaused(true);
    w.E().SetPaused(false);
    w.E().SendMessage("Scripts", "SaveOnAppClose");
    EXPECT_EQ(w.Store().GetInt("RecordLastCheck"), 0);

    w.S().PlayScript.UnsavedWins.push_back({0, 0, 30.0f, 1});
    w.S().PlayScript.GameOverType = 2;
    Exit(w);
    EXPECT_EQ(w.Store().GetInt("RecordDateYY1"), 0);
    EXPECT_EQ(w.Store().GetInt("RecordCount0_0"), 1);
    EXPECT_TRUE(w.S().PlayScript.UnsavedWins.empty());
    EXPECT_EQ(w.E().ActiveScene(), "Menu");
    EXPECT_FALSE(menu.SelContinue);
}

TEST(BoardSave, ExitPathByState)
{
    struct Case {
        const char* what;
        int gameOver;
        bool alreadyWritten;
        std::string scene;
    };
    // Neither case may write a save. In the first the exit is carried out and clears SelContinue;
    // in the second the request is consumed but the scene and SelContinue stay as they were. That
    // is why the expected SelContinue below equals alreadyWritten.
    const std::vector<Case> cases = {
        {"won, final dialog not shown yet", 1, false, "LevelMap"},
        {"exit already served", 0, true, "MainGame_Paradise"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BoardWorld w;
        w.S().MenuScript.SelContinue = true;
        Build144(w);
        w.S().PlayScript.GameOverType = c.gameOver;
        w.S().MakeCube.ProgressWritedFlag = c.alreadyWritten;
        w.S().MakeCube.RunStatus = 100;
        w.Frames(1);
        EXPECT_EQ(w.S().MakeCube.RunStatus, 0);
        EXPECT_EQ(w.E().ActiveScene(), c.scene);
        EXPECT_EQ(w.Store().GetInt("RecordLastCheck"), 0);
        EXPECT_EQ(w.S().MenuScript.SelContinue, c.alreadyWritten);
    }
}

// Covers all three save triggers, pause, close and exit, with the play screen active and the sound
// on, which in a normal game would write both board and settings. The exit does not change the
// scene either.
TEST(BoardSave, TutorialWritesNothing)
{
    BoardWorld w;
    auto& menu = w.S().MenuScript;
    menu.DemoRunFlag = true;
    menu.ScriptPage = 100;
    menu.SelSoundFlag = true;
    w.WriteDemoLevel(LevelText(0, {Area(0, 50, 0, 50), Deco(0)}), "####-####/z");
    w.Start(17); // the tutorial ignores the level number
    ASSERT_EQ(w.S().MakeCube.CardAmount, 8);
    w.E().SetPaused(true);
    w.E().SendMessage("Scripts", "SaveOnAppClose");
    Exit(w);
    EXPECT_EQ(w.E().ActiveScene(), "MainGame_Paradise");
    for (const char* key : {"RecordLastCheck", "SelSoundFlag", "RecordDateYY0", "RecordDateYY4"})
        EXPECT_EQ(w.Store().GetInt(key), 0) << key;
    EXPECT_EQ(w.Store().GetString("RecordProgressVal0"), "");
    EXPECT_EQ(w.Store().GetString("RecordProgressVal4"), "");
}

// A tile destroyed at once because all removal slots are busy leaves the existence string at once.
TEST(BoardSave, TileDestroyedWithTheQueueFullIsNotSavedBack)
{
    // Fourteen free tiles: seven pairs can be taken one after another.
    BoardWorld w;
    w.WriteLevel(0, 0, LevelText(0, {Area(0, 50, 0, 50), Deco(0)}), "#.#.#.#.#.#.#-.............-#.#.#.#.#.#.#/z");
    w.Start(0);
    mj::MakeCube& b = w.Board();
    std::vector<int> removed;
    for (int pair = 0; pair < 6; ++pair) { // no frame in between: every removal is still shrinking
        ASSERT_GT(b.Model().CheckAllEnPair(), 0);
        const int second = b.Model().RememberedPair().Second, first = b.Model().RememberedPair().First;
        w.Pick(b.TileObject(second)->Name());
        w.Pick(b.TileObject(first)->Name());
        removed.push_back(second);
        removed.push_back(first);
    }
    ASSERT_EQ(w.S().MakeCube.CardAmount, 2);
    const std::string& exist = w.S().MakeCube.RemarkCubeExistVal;
    for (size_t i = 0; i < removed.size(); ++i) {
        const bool destroyedAtOnce = i >= 10;
        EXPECT_EQ(b.TileObject(removed[i]) == nullptr, destroyedAtOnce) << i;
        EXPECT_EQ(exist[static_cast<size_t>(removed[i])] == '0', destroyedAtOnce) << i;
    }
    Exit(w); // within the half second: the ten shrinking tiles are still saved, the two others not
    const std::string saved = w.Store().GetString("RecordProgressVal0");
    EXPECT_EQ(CountNonZero(saved), 12);
    w.Reload();
    w.Continue(0, saved);
    EXPECT_FALSE(w.E().GetLog().Contains("does not fit"));
    EXPECT_EQ(w.S().MakeCube.CardAmount, 12);
}

// The existence string follows a reshuffle, so the continued board is the one the player left.
TEST(BoardSave, ReshuffledFacesAreWhatTheSaveKeeps)
{
    BoardWorld w;
    Build144(w);
    w.E().SendMessage("Scripts", "SetReshuffle", 0);
    w.Seconds(0.6f);
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(w.TakeRememberedPair());
    w.Settle(); // a pending automatic reshuffle is part of the board the player leaves
    w.Seconds(0.6f);
    const auto faces = w.AreaFaces(0);
    // A face is stored as the character '0' plus its number, so faces above 9 run past the digits:
    // face 17 becomes 'A'.
    for (const auto& [idx, face] : faces)
        EXPECT_EQ(w.S().MakeCube.RemarkCubeExistVal[static_cast<size_t>(idx)], '0' + face);
    Exit(w);
    w.Reload();
    w.Continue(3, w.Store().GetString("RecordProgressVal0"));
    EXPECT_FALSE(w.E().GetLog().Contains("does not fit"));
    EXPECT_EQ(w.AreaFaces(0), faces);
}

// The level has two areas of four tiles, so characters 0 to 3 belong to area 0 and 4 to 7 to area
// 1. A rejected string leads to a fresh deal of all eight tiles and a log line, not to a partly
// loaded board.
TEST(BoardSave, SavedProgressThatDoesNotFitTheLevelStartsItNew)
{
    struct Case {
        const char* what;
        std::string saved; // over the first characters of the existence string
        bool fits;
        int tiles;
    };
    // Fills the eight tile characters up to the full length of 1570.
    const std::string rest(1562, '0');
    // Faces must be even within each area. "1212" has two of each and passes; "1222" in both areas
    // gives two 1s and six 2s overall, yet one 1 and three 2s per area, and is refused.
    const std::vector<Case> cases = {
        {"fits, two tiles gone",
         "1100"
         "2222" +
             rest,
         true, 6},
        {"fits, faces even per area",
         "1212"
         "2121" +
             rest,
         true, 8},
        {"a character that is no face",
         "11z1"
         "2222" +
             rest,
         false, 8},
        {"nothing ever read into the string", "", false, 8},
        {"a tile beyond the level's tiles",
         "1111"
         "2222"
         "33" +
             std::string(1560, '0'),
         false, 8},
        {"a face odd within an area, even overall",
         "1222"
         "1222" +
             rest,
         false, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BoardWorld w;
        w.WriteLevel(0, 0, LevelText(0, {Area(0, 50, 0, 50), Area(0, 70, 0, 50), Deco(0)}), "#.#.#.#/z");
        w.Continue(0, c.saved);
        EXPECT_EQ(w.E().GetLog().Contains("Saved progress does not fit level 0-0; starting it new"), !c.fits);
        EXPECT_EQ(w.S().MakeCube.CardAmount, c.tiles);
        EXPECT_EQ(w.S().MakeCube.CardDefAmount, c.tiles);
        const std::string& exist = w.S().MakeCube.RemarkCubeExistVal;
        EXPECT_EQ(CountNonZero(exist), c.tiles);
        if (c.fits) {
            EXPECT_EQ(exist.substr(0, 8), c.saved.substr(0, 8));
        } else {
            // The new deal must also clear what the rejected string had beyond the level's tiles,
            // such as the "33" at characters 8 and 9.
            EXPECT_EQ(exist.find_first_not_of('0', 8), std::string::npos);
        }
    }
}
