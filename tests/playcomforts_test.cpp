// The play screen's win panel (Next, New best!), the board's own reshuffle said and heard, the view turn
// to the next area, and the layout of the pause panel, the restart question and the win panel. Pause,
// the restart question's choices and the hint's view turn run through scripted input in
// tests/e2e/playpause.sh.
#include "catalogue/TableName.h"
#include "engine/Ui.h"
#include "playscreen/Autoplay.h"
#include "playscreen/ViewTurn.h"

#include "support/PlayWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

using mj::PlayScript;
using mj::TableName;
using mjtest::PlayWorld;

namespace {

const std::string kFinal = "UiPanel/FinalPanel/Canvas/";

// Wins the fixture level through the pointer, as the bot taps.
void WinByBot(PlayWorld& w)
{
    std::FILE* sink = std::tmpfile();
    mj::Autoplay bot(w.game, 0, 0, sink);
    std::string err;
    ASSERT_TRUE(bot.Begin(err)) << err;
    for (int i = 0; i < 20000 && !bot.Finished(); ++i) w.Frame([&] { bot.BeforeFrame(); });
    std::fclose(sink);
    ASSERT_TRUE(bot.Won());
    ASSERT_TRUE(w.RunUntil([&] { return w.S().PlayScript.GameOverType == 2; }));
    w.Frames(2);
}

bool Up(PlayWorld& w, const std::string& path)
{
    engine::GameObject* o = w.E().Find(path);
    return engine::Exists(o) && o->ActiveInHierarchy();
}

} // namespace

TEST(NextLevel, TheThemesNextThenTheNextThemesFirst)
{
    const int last0 = TableName::LevelCount(0) - 1, last6 = TableName::LevelCount(6) - 1,
              last7 = TableName::LevelCount(7) - 1;
    struct Case {
        int t, n;
        bool has;
        int nt, nn;
    };
    const Case cases[] = {
        {0, 0, true, 0, 1},      {0, last0 - 1, true, 0, last0}, {0, last0, true, 1, 0},      {6, last6, true, 7, 0},
        {7, last7, false, 0, 0}, {0, -1, false, 0, 0},           {0, last0 + 1, false, 0, 0}, {8, 0, false, 0, 0}};
    for (const Case& c : cases) {
        int t = -9, n = -9;
        EXPECT_EQ(PlayScript::NextLevel(c.t, c.n, t, n), c.has) << c.t << "-" << c.n;
        if (c.has) { EXPECT_EQ(std::make_pair(t, n), std::make_pair(c.nt, c.nn)) << c.t << "-" << c.n; }
    }
}

// Next loads the next level (across themes after a theme's last) and makes it the current level of its
// theme's map, as a pick on its pin does; after the last level of the last theme there is no Next.
TEST(WinPanel, NextOpensTheFollowingLevelAndTheMapFollows)
{
    struct Case {
        int t, n;
        bool next;
        int nt, nn;
    };
    const Case cases[] = {{0, 0, true, 0, 1},
                          {0, TableName::LevelCount(0) - 1, true, 1, 0},
                          {7, TableName::LevelCount(7) - 1, false, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.t + 1) + "-" + std::to_string(c.n + 1));
        PlayWorld w(540, 960);
        w.E().GetResources().SetTextRoot(MJ_TEST_DIR "/../resources");
        w.S().MenuScript.SelThemes = c.t;
        w.S().MenuScript.SelLevel = c.n;
        w.Store().SetInt("SelThemes", c.t);
        w.Load();
        ASSERT_TRUE(w.OpenPlay());
        w.S().MakeCube.FinalFlag = true; // the last pair was taken
        ASSERT_TRUE(w.RunUntil([&] { return w.S().PlayScript.GameOverType == 2; }));
        w.Frames(2);
        ASSERT_TRUE(Up(w, kFinal + "ButtonAgain"));
        EXPECT_EQ(Up(w, kFinal + "ButtonNext"), c.next);
        if (!c.next) continue;
        const int loads = w.E().SceneLoadCount();
        w.Click(kFinal + "ButtonNext");
        w.Frames(2);
        EXPECT_EQ(w.E().SceneLoadCount(), loads + 1);
        EXPECT_EQ(w.E().ActiveScene(), "MainGame_Paradise");
        EXPECT_EQ(w.S().MenuScript.SelThemes, c.nt);
        EXPECT_EQ(w.S().MenuScript.SelLevel, c.nn);
        EXPECT_EQ(w.Store().GetInt("CurrentLevel" + std::to_string(c.nt)), c.nn) << "the map's current level";
        EXPECT_EQ(w.Store().GetInt("SelThemes"), c.nt) << "the menu's theme";
        ASSERT_TRUE(w.OpenPlay());
        EXPECT_EQ(w.PanelText("TextLevel"), std::to_string(c.nt + 1) + ":" + std::to_string(c.nn + 1));
        EXPECT_GT(w.S().MakeCube.CardAmount, 0);
    }
}

// A win that sets the level's best time says "New best!" and the HUD's Best shows it at once; a win
// slower than the best says nothing and the HUD keeps the best.
TEST(WinPanel, NewBestOnlyWhenTheWinSetsTheBestTime)
{
    struct Case {
        const char* what;
        float stored; // 0: none
        bool newBest;
    };
    const Case cases[] = {
        {"first win", 0.0f, true}, {"faster than the best", 3000.0f, true}, {"slower than the best", 6.0f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayWorld w(540, 960);
        if (c.stored > 0.0f) w.Store().SetFloat("RecordTime0_0", c.stored);
        w.Load();
        ASSERT_NO_FATAL_FAILURE(WinByBot(w));
        const float t = w.S().PlayScript.CurrentRunTime;
        ASSERT_GE(t, 6.5f) << "the fixture level must take longer than the slower case's best";
        EXPECT_EQ(Up(w, kFinal + "TextNewBest"), c.newBest);
        EXPECT_EQ(w.PanelText("TextBest"), PlayScript::FormatMinSec(c.newBest ? t : c.stored));
        EXPECT_FLOAT_EQ(w.Store().GetFloat("RecordTime0_0"), c.newBest ? t : c.stored);
    }
}

// When the current area has no pair left the board reshuffles it on its own: the message says so and the
// reshuffle sound plays. The player's own Shuffle plays the sound too, but says nothing.
TEST(PlayMessages, TheBoardsOwnReshuffleIsSaidAndHeardThePlayersIsNotSaid)
{
    for (const bool own : {true, false}) {
        SCOPED_TRACE(own ? "the board's own" : "the player's");
        PlayWorld w;
        w.Load();
        ASSERT_TRUE(w.OpenPlay());
        mj::BoardModel& m = w.Board()->Model();
        // A reshuffle of the first area at the start may have its message up still: let it go.
        ASSERT_TRUE(w.RunUntil([&] { return w.PanelText("TextMessage").empty(); }, 400));
        const size_t before = w.Played().size();
        if (own) {
            // What the pair search leaves when it finds no pair (the model's own test builds that board):
            // the reshuffle due a second later, nothing to pick meanwhile.
            mj::BoardTimers t = m.Timers();
            t.RepTime = 1.0f;
            t.BusyTime = 1.5f;
            m.OverrideTimers(t);
        } else {
            w.Click(std::string(PlayScript::PanelPrefix) + "ButtonReshuffle");
        }
        w.Frames(12);
        ASSERT_TRUE(w.RunUntil([&] { return m.ReadyForPick(); }, 300));
        w.Frames(2);
        const std::vector<std::string> played = w.Played();
        const long reshuffles = std::count(played.begin() + static_cast<long>(before), played.end(),
                                           w.ClipName("Audio/Reshuffle"));
        EXPECT_EQ(reshuffles, 1);
        EXPECT_EQ(w.PanelText("TextMessage"),
                  own ? PlayScript::MessageText(PlayScript::MessageSelfReshuffle, false) : std::string());
    }
}

// Tiles of areas other than `area` whose centres project onto the playing field of the screen.
int OtherAreaTilesInView(PlayWorld& w, int area)
{
    const engine::Vec4 bar = engine::UiScreenRect(*w.E().Find(std::string(PlayScript::PanelPrefix) + "BottomBack"));
    const engine::Vec4 top = engine::UiScreenRect(*w.E().Find(std::string(PlayScript::PanelPrefix) + "TopBack"));
    int n = 0;
    w.E().ForEachActiveObject([&](engine::GameObject& o) {
        int a = -1;
        if (std::sscanf(o.Name().c_str(), "MJ:%d:", &a) != 1 || a == area) return;
        const engine::Vec3 p = w.E().WorldToScreenPoint(*w.E().MainCamera(), o.Position());
        if (p.z > 0 && p.x > 0 && p.x < static_cast<float>(w.E().ScreenWidth()) && p.y > bar.y + bar.w && p.y < top.y)
            ++n;
    });
    return n;
}

// The current area emptied with no tile of another area in view: the camera turns (and zooms out if it
// must) until the nearest remaining area is in view.
TEST(ViewTurn, AClearedAreaTurnsTheViewToTheNearestAreaLeft)
{
    PlayWorld w;
    std::FILE* sink = std::tmpfile();
    mj::Autoplay bot(w.game, 0, 0, sink);
    std::string err;
    ASSERT_TRUE(bot.Begin(err)) << err;
    ASSERT_TRUE(w.RunUntil([&] {
        w.Frame([&] { bot.BeforeFrame(); });
        return w.Play()->StartRunFlag;
    }));
    // Close in on the first area, so that the others are out of view.
    w.S().Rig.closestDistance1 = 12.0f;
    const int area = w.S().MakeCube.TouchLocShape;
    ASSERT_TRUE(w.RunUntil(
        [&] {
            w.Frame([&] { bot.BeforeFrame(); });
            return w.S().MakeCube.CardSeledAmount == 0;
        },
        6000));
    std::fclose(sink);
    ASSERT_GT(w.S().MakeCube.CardAmount, 0);
    ASSERT_EQ(OtherAreaTilesInView(w, area), 0) << "another area was in view: the turn goes untested";
    w.Seconds(mj::ViewTurn::AreaCheckDelay + 1.2f);
    EXPECT_GT(OtherAreaTilesInView(w, area), 0);
}

// Menu on the pause panel saves the level as Exit does; the game continued from that save has no known
// first deal, so its restart question offers New deal and Cancel only.
TEST(RestartQuestion, PauseMenuSavesAndAContinuedGameHasNoSameTiles)
{
    PlayWorld w;
    w.Load();
    ASSERT_TRUE(w.OpenPlay());
    EXPECT_FALSE(w.S().PlayScript.RunDeal.empty());
    w.Click(std::string(PlayScript::PanelPrefix) + "ButtonPause");
    w.Click("UiPanel/PausePanel/Canvas/ButtonMenu");
    ASSERT_TRUE(w.RunUntil([&] { return w.E().ActiveScene() == "Menu"; }, 120));
    EXPECT_EQ(w.E().GetTime().timeScale, 1.0f) << "the game's time runs again once the level is left";
    ASSERT_GE(w.Store().GetInt("RecordLastCheck"), 90);
    EXPECT_EQ(w.Store().GetString("RecordProgressVal0").size(), w.S().MakeCube.RemarkCubeExistVal.size());

    w.S().MenuScript.SelProgress = 0;
    w.S().MenuScript.SelContinue = true;
    w.Load();
    ASSERT_TRUE(w.OpenPlay());
    EXPECT_TRUE(w.S().PlayScript.RunDeal.empty());
    w.Click(std::string(PlayScript::PanelPrefix) + "ButtonAgain");
    ASSERT_TRUE(Up(w, "UiPanel/RestartPanel"));
    engine::GameObject* same = w.E().Find("UiPanel/RestartPanel/Canvas/ButtonSameTiles");
    EXPECT_FALSE(same->button->interactable);
    const int loads = w.E().SceneLoadCount();
    w.Click("UiPanel/RestartPanel/Canvas/ButtonSameTiles");
    w.Frames(2);
    EXPECT_EQ(w.E().SceneLoadCount(), loads);
    EXPECT_TRUE(Up(w, "UiPanel/RestartPanel"));
    w.Click("UiPanel/RestartPanel/Canvas/ButtonNewDeal");
    w.Frames(2);
    EXPECT_EQ(w.E().SceneLoadCount(), loads + 1);
    ASSERT_TRUE(w.OpenPlay());
    EXPECT_FALSE(w.S().PlayScript.RunDeal.empty());
    EXPECT_EQ(w.E().GetTime().timeScale, 1.0f);
}
