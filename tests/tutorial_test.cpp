// The tutorial controller DemoScript in its scene "MainGame_DemoScript", headless, on the game's own tutorial level,
// what it builds whatever the menu chose, its counts, that the board lowers only the play screen's
// counts, its messages, its silence, its ways out, a win by the board bot, its zoom, its picks with two
// fingers down and its camera.
#include "board/BoardBot.h"
#include "tests/support/PlayWorld.h"
#include "tutorial/DemoScript.h"
#include "tutorial/TutorialScenes.h"

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>

using namespace mjtest;
using engine::GameObject;
using engine::Vec2;
using mj::DemoScript;

namespace {

// The play-screen world with the game's own text resources and the tutorial scene.
class TutorialWorld : public PlayWorld {
public:
    explicit TutorialWorld(int width = 1080, int height = 1920, bool zh = false) : PlayWorld(width, height, zh)
    {
        E().GetResources().SetTextRoot(MJ_SOURCE_DIR "/resources");
    }

    DemoScript* Demo()
    {
        GameObject* o = E().Find("DemoScript");
        return engine::Exists(o) ? o->GetScript<DemoScript>() : nullptr;
    }
    // Loads the tutorial and runs until play has opened with the board built and idle.
    bool Open()
    {
        Load(mj::DemoScriptSceneName);
        return RunUntil([this] {
            DemoScript* d = Demo();
            mj::MakeCube* b = Board();
            return d && b && d->StartRunFlag && d->BusyTime <= 0.0f && b->Model().ReadyForPick();
        });
    }
    // A press held longer than the tutorial's pick wait of 0.25 s after a press.
    void HoldAt(Vec2 p)
    {
        auto& in = E().GetInput();
        Frame([&] { in.FeedPointerMove(p); });
        Frame([&] { in.FeedPointerButton(0, true); });
        Seconds(0.3f);
        Frame([&] { in.FeedPointerButton(0, false); });
        Frame();
    }
    // A free tile on the top layer facing the camera that the pick ray through its centre hits first.
    GameObject* FreeTileInView()
    {
        mj::MakeCube* b = Board();
        const engine::Vec3 top = E().MainCamera()->Position();
        for (int i = 0; i < static_cast<int>(b->Model().AreaList().size()); ++i) {
            const mj::BoardTile& t = b->Model().Tile(b->Model().AreaList()[static_cast<size_t>(i)]);
            const int x = t.X, y = t.Y, z = t.Z;
            GameObject* tile = b->TileObject(b->Model().AreaList()[i]);
            if (b->CheckOneCanbeSelect(x, y, z, 0) != 0 || !engine::Exists(tile) || tile->Position().y >= top.y)
                continue;
            engine::RaycastHit hit;
            const engine::Ray ray = E().ScreenPointToRay(*E().MainCamera(), ScreenOf(*tile));
            if (E().GetPhysics().Raycast(ray, 2000.0f, hit) && hit.object == tile) return tile;
        }
        return nullptr;
    }
    bool Shown(const std::string& path)
    {
        GameObject* o = E().Find(path);
        return engine::Exists(o) && o->ActiveInHierarchy();
    }
    std::string Group()
    {
        return std::string(DemoScript::PanelPrefix) + (S().StartScript.LangZhFlag ? "DemoZhGroup/" : "DemoEnGroup/");
    }
};

// Tiles of the tutorial level: one per "#" of its shape text.
int TutorialTiles(engine::Engine& e)
{
    const std::string shape = e.GetResources().LoadText("LevelTab/demo_mj_shape");
    return static_cast<int>(std::count(shape.begin(), shape.end(), '#'));
}

// Every key in a store file.
std::vector<std::string> StoredKeys(const std::filesystem::path& file)
{
    std::vector<std::string> keys;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* q = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT key FROM prefs ORDER BY key", -1, &q, nullptr) == SQLITE_OK) {
            while (sqlite3_step(q) == SQLITE_ROW)
                keys.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(q, 0)));
            sqlite3_finalize(q);
        }
    }
    sqlite3_close(db);
    return keys;
}

// A store on disk in a folder of its own, so that every key written can be listed.
std::filesystem::path UseStoreOnDisk(TutorialWorld& w, const std::string& name)
{
    const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / ("mj_tutorial_" + name);
    std::filesystem::remove_all(dir);
    w.E().SetStore(engine::Store::Open(dir, &w.E().GetLog()));
    return dir / "prefs.sqlite3";
}

} // namespace

TEST(Tutorial, BuildsTheTutorialLevelWithCountsByTheMenusLevel)
{
    struct Case {
        int theme, level, reshuffles, hints;
    };
    for (const Case c : {Case{0, 0, 3, 5}, Case{7, 9, 3, 5}, Case{2, 10, 2, 4}, Case{5, 49, 2, 4}, Case{1, 50, 1, 3},
                         Case{3, 199, 1, 3}}) {
        SCOPED_TRACE(std::to_string(c.theme) + "-" + std::to_string(c.level));
        TutorialWorld w;
        w.S().MenuScript.SelThemes = c.theme;
        w.S().MenuScript.SelLevel = c.level;
        w.Load(mj::DemoScriptSceneName);
        EXPECT_TRUE(w.S().MenuScript.DemoRunFlag);
        // A first frame shorter than the start-up wait: the counts are still 0, and a count of 0 is
        // never written, so the buttons read "a".
        w.E().Step(0.01f);
        EXPECT_EQ(w.PanelText("ButtonHint/Text"), "a");
        EXPECT_EQ(w.PanelText("ButtonReshuffle/Text"), "a");
        ASSERT_TRUE(w.RunUntil([&] { return w.Board()->Model().Stage() >= mj::BuildStep::Playing; }));
        EXPECT_EQ(w.S().MakeCube.CardAmount, TutorialTiles(w.E()));
        EXPECT_EQ(w.S().DemoScript.ReshuffleCount, c.reshuffles);
        EXPECT_EQ(w.S().DemoScript.HintCount, c.hints);
        EXPECT_EQ(w.PanelText("ButtonHint/Text"), std::to_string(c.hints));
        EXPECT_EQ(w.PanelText("ButtonReshuffle/Text"), std::to_string(c.reshuffles));
        EXPECT_EQ(w.PanelText("TextLevel"), "Tutorial");
        EXPECT_EQ(w.PanelText("TextBest"), "");
        EXPECT_TRUE(w.E().GetLog().Contains("SelThemeS + " + std::to_string(c.theme)));
        EXPECT_NE(w.S().MenuScript.ScriptPage, 100);
        // A count that falls to 0 leaves the old number on its button.
        w.S().DemoScript.HintCount = 0;
        w.Frames(1);
        EXPECT_EQ(w.PanelText("ButtonHint/Text"), std::to_string(c.hints));
    }
}

TEST(Tutorial, HintAndReshuffleLowerOnlyThePlayScreensCountsAndNothingSounds)
{
    TutorialWorld w;
    ASSERT_TRUE(w.Open());
    auto& play = w.S().PlayScript;
    auto& demo = w.S().DemoScript;
    play.HintCount = 10;
    play.ReshuffleCount = 3;
    const std::string panel = DemoScript::PanelPrefix;

    // One hint more than the tutorial's count of 5: the board is asked every time, and the count on
    // the button does not fall.
    for (int i = 1; i <= 6; ++i) {
        SCOPED_TRACE(i);
        w.Click(panel + "ButtonHint");
        w.Frames(2);
        EXPECT_GT(w.Board()->Model().Timers().ShowHintTime, 10.0f);
        EXPECT_EQ(play.HintCount, 10 - i);
        EXPECT_EQ(demo.HintCount, 5);
        EXPECT_EQ(w.PanelText("ButtonHint/Text"), "5");
        w.Seconds(11.0f); // the board shows a hint for 10.5 s and takes no other meanwhile
    }

    w.Click(panel + "ButtonReshuffle");
    w.Frames(2);
    EXPECT_GT(w.Board()->Model().Timers().RepTime + w.Board()->Model().Timers().BusyTime, 0.0f);
    EXPECT_EQ(play.ReshuffleCount, 2);
    EXPECT_EQ(demo.ReshuffleCount, 3);
    EXPECT_EQ(w.PanelText("ButtonReshuffle/Text"), "3");

    // The board asked for sounds; the tutorial has none to play.
    EXPECT_NE(play.PlayAudioIndex, 0);
    w.Seconds(1.0f);
    EXPECT_TRUE(w.Played().empty());
    // Its pair count is the tutorial's own, which nothing feeds.
    EXPECT_GT(play.EnPairCount, 0);
    const std::string tiles = w.PanelText("TextTiles");
    EXPECT_EQ(tiles.substr(tiles.size() - 3), "(0)") << tiles;
}

TEST(Tutorial, MessagesAreTheNoPairAndTheLockedOnes)
{
    struct Case {
        bool zh;
        const char* noPair;
    };
    for (const Case c :
         {Case{false, "No available now.\nChoose other area."}, Case{true, "此區域無可選擇的牌\n請先選擇其它區域"}}) {
        TutorialWorld w(1080, 1920, c.zh);
        ASSERT_TRUE(w.Open());
        w.S().DemoScript.UnablePairFlag = true;
        w.Frames(1);
        EXPECT_FALSE(w.S().DemoScript.UnablePairFlag);
        EXPECT_EQ(w.PanelText("TextMessage"), c.noPair);
        EXPECT_EQ(DemoScript::MessageText(DemoScript::MessageNoPair, c.zh), c.noPair);
        // The board's requests to the play screen do not reach the tutorial, and index 5 shows nothing.
        w.Seconds(5.5f);
        ASSERT_EQ(w.PanelText("TextMessage"), "");
        w.S().PlayScript.UnablePairFlag = true;
        w.S().PlayScript.AreaClearFlag = true;
        w.Demo()->ShowMessageStart(DemoScript::MessageAreaClear, 1.0f, 5.0f);
        w.Frames(1);
        EXPECT_EQ(w.PanelText("TextMessage"), "");
        w.Demo()->ShowMessageStart(DemoScript::MessageLocked, 1.0f, 5.0f);
        EXPECT_EQ(w.PanelText("TextMessage"), mj::PlayScript::MessageText(mj::PlayScript::MessageLocked, c.zh));
    }
}

TEST(Tutorial, ExitLoadsTheMenuAtOnceAndSavesNothing)
{
    TutorialWorld w;
    const auto file = UseStoreOnDisk(w, "exit");
    ASSERT_TRUE(w.Open());
    w.Seconds(1.0f);
    w.E().GetLog().Clear();
    w.Click(std::string(DemoScript::PanelPrefix) + "ButtonExit");
    EXPECT_EQ(w.E().ActiveScene(), "Menu");
    EXPECT_TRUE(w.E().GetLog().Contains("OnButton Exit  ??"));
    EXPECT_EQ(w.S().MakeCube.RunStatus, 0); // nothing was handed to the board
    EXPECT_EQ(StoredKeys(file), std::vector<std::string>{});
}

TEST(Tutorial, PlayAgainLoadsMainGame)
{
    TutorialWorld w;
    w.S().MenuScript.SelLevel = 12;
    ASSERT_TRUE(w.Open());
    w.Seconds(1.0f);
    w.Click(std::string(DemoScript::PanelPrefix) + "ButtonAgain");
    EXPECT_EQ(w.E().ActiveScene(), "MainGame");
    EXPECT_TRUE(w.E().GetLog().Contains("Play Again"));
    EXPECT_EQ(w.S().MenuScript.SelLevel, 12);
}

TEST(Tutorial, TheBoardBotWinsItAndOnlyTheWinCountIsStored)
{
    for (const bool zh : {false, true}) {
        SCOPED_TRACE(zh ? "zh" : "en");
        TutorialWorld w(1080, 1920, zh);
        const auto file = UseStoreOnDisk(w, zh ? "win_zh" : "win_en");
        ASSERT_TRUE(w.Open());
        const std::string group = w.Group();
        // During play the message and zoom dialogs stay up; the hint and lock dialogs take turns.
        w.Frames(10);
        EXPECT_TRUE(w.Shown(group + "DemoMessage"));
        EXPECT_TRUE(w.Shown(group + "DemoZoom"));
        EXPECT_TRUE(w.Shown(group + "DemoHint"));
        EXPECT_FALSE(w.Shown(group + "DemoLock"));
        w.Seconds(5.0f);
        EXPECT_TRUE(w.Shown(group + "DemoLock"));
        EXPECT_FALSE(w.Shown(group + "DemoHint"));
        EXPECT_TRUE(w.Shown(group + "DemoMessage"));

        mj::BoardBot bot(w.game);
        const mj::BoardBotResult r = bot.Play(60 * 600);
        ASSERT_TRUE(r.Won) << r.Failure;
        EXPECT_EQ(r.Pairs * 2, TutorialTiles(w.E()));
        ASSERT_TRUE(w.RunUntil([&] { return w.S().DemoScript.GameOverType == 2; }, 120));
        EXPECT_EQ(w.Demo()->RunStep, mj::PlayStep::FinalDialog);
        EXPECT_EQ(w.Store().GetInt("RecordAllCount"), 1);
        EXPECT_EQ(StoredKeys(file), std::vector<std::string>{"RecordAllCount"});

        // The final panel with this language's group; no level dialog, no effect, no sound at all.
        const std::string final = "UiPanel/FinalPanel/Canvas/";
        EXPECT_TRUE(w.Shown("UiPanel/FinalPanel"));
        EXPECT_EQ(w.Shown(final + "DemoZhGroup"), zh);
        EXPECT_EQ(w.Shown(final + "DemoEnGroup"), !zh);
        EXPECT_FALSE(w.Shown(final + "TextFinal"));
        EXPECT_EQ(w.Demo()->SeledExpFinal, nullptr);
        EXPECT_TRUE(w.Played().empty());
        for (const char* d : {"DemoMessage", "DemoHint", "DemoLock", "DemoZoom"}) EXPECT_FALSE(w.Shown(group + d)) << d;
        EXPECT_EQ(w.PanelText("ButtonHint/Text"), "5");
    }
}

TEST(Tutorial, ZoomsFurtherAndFasterThanThePlayScreen)
{
    TutorialWorld w;
    ASSERT_TRUE(w.Open());
    float& d = w.S().Rig.closestDistance1;
    auto& in = w.E().GetInput();

    // The wheel works between 8 and 500.
    struct Wheel {
        float from, notches, to;
    };
    for (const Wheel c :
         {Wheel{10.0f, 1, 9.5f}, Wheel{8.0f, 1, 8.0f}, Wheel{200.0f, -1, 210.0f}, Wheel{500.0f, -1, 500.0f}}) {
        d = c.from;
        w.Frame([&] { in.FeedWheel(c.notches); });
        EXPECT_NEAR(d, c.to, 1e-3f) << c.from << " " << c.notches;
    }
    // The keyboard zoom steps 0.35 a frame.
    d = 40.0f;
    w.Frame([&] { in.FeedKey(engine::Key::PageDown, true); });
    const float afterPress = d;
    w.Frame([&] { in.FeedKey(engine::Key::PageDown, false); });
    EXPECT_NEAR(d - afterPress, 0.35f, 1e-4f);
    w.Seconds(0.5f);

    // The pinch follows the spread linearly: 10 pixels apart bring the camera 0.35 closer.
    auto pinch = [&](float apart) {
        w.Frame([&] {
            engine::Touch a, b;
            a.fingerId = 0;
            b.fingerId = 1;
            a.position = Vec2(300.0f, 900.0f);
            b.position = Vec2(300.0f + apart, 900.0f);
            in.SetTouches({a, b});
        });
    };
    d = 50.0f;
    pinch(200.0f);
    pinch(201.0f);
    EXPECT_FLOAT_EQ(d, 50.0f);
    pinch(210.0f);
    EXPECT_NEAR(d, 50.0f - 0.35f, 1e-4f);
    pinch(170.0f);
    EXPECT_NEAR(d, 50.0f - 0.35f + 1.4f, 1e-4f);
    w.Frame([&] { in.SetTouches({}); });
}

TEST(Tutorial, FieldOfViewAndTheErrorLineFollowTheScreen)
{
    struct Case {
        int w, h;
        float fov;
    };
    for (const Case c : {Case{1080, 1440, 11.5f}, Case{740, 1000, 13.0f}, Case{600, 1000, 13.0f},
                         Case{540, 1080, 14.0f}, Case{1080, 1920, 13.0f}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        TutorialWorld w(c.w, c.h);
        w.Load(mj::DemoScriptSceneName);
        w.Frames(1);
        GameObject* cam = w.E().Find(DemoScript::MainCameraPath);
        ASSERT_TRUE(cam && cam->camera);
        EXPECT_FLOAT_EQ(cam->camera->fieldOfView, c.fov);
        EXPECT_FLOAT_EQ(DemoScript::FieldOfViewFor(static_cast<float>(c.w) / static_cast<float>(c.h)), c.fov);

        // The error line: a quarter of the width in, 100 down, red at 0.85, 120 points on a 1080 width.
        w.S().DemoScript.ErrorMessage = "\nbad level";
        w.Frames(1);
        const auto& labels = w.E().GetGui().Labels();
        const auto it = std::find_if(labels.begin(), labels.end(),
                                     [](const engine::GuiLabel& g) { return g.text == "\nbad level"; });
        ASSERT_NE(it, labels.end());
        const engine::GuiLabel& l = *it;
        EXPECT_EQ(l.rect, engine::Vec4(c.w * 0.25f, 100.0f, 200.0f, 100.0f));
        EXPECT_EQ(l.style.color, engine::Vec4(1.0f, 0.0f, 0.0f, 0.85f));
        EXPECT_FLOAT_EQ(l.style.fontSize, std::floor(c.w / 1080.0f * 120.0f));
    }
}

TEST(Tutorial, ClearingALockedStackReleasesTheLock)
{
    // Locked on a stack that has just been emptied, the player could neither unlock (the lock button
    // refuses on an empty stack) nor switch to another stack: the tutorial takes the board's release.
    TutorialWorld w;
    ASSERT_TRUE(w.Open());
    const std::string panel = DemoScript::PanelPrefix;
    w.Demo()->KeyBusyTime = 0.0f;
    w.Demo()->OnButtonLock(0);
    ASSERT_TRUE(w.S().DemoScript.LockStatusFlag);
    const int first = w.S().MakeCube.TouchLocShapeo;

    mj::BoardBot bot(w.game);
    for (int i = 0; i < 60 * 300 && w.S().MakeCube.CardSeledAmount != 0 && !bot.Finished(); ++i) bot.Tick();
    ASSERT_EQ(w.S().MakeCube.CardSeledAmount, 0);
    w.Frames(2);
    EXPECT_FALSE(w.S().DemoScript.LockStatusFlag);
    EXPECT_TRUE(w.Shown(panel + "ButtonLock0"));
    EXPECT_FALSE(w.Shown(panel + "ButtonLock1"));
    EXPECT_EQ(w.S().PlayScript.ReqSetLockStatus, 0);

    // A tap on a tile of another stack now switches to it; the camera backs out to see one.
    w.S().Rig.closestDistance1 = 450.0f;
    w.Seconds(1.5f);
    mj::MakeCube& b = *w.Board();
    GameObject* other = nullptr;
    for (int area = 0; area < b.Model().RecordCount() && !other; ++area) {
        GameObject* m = area == first ? nullptr : b.MastObject(area);
        if (!engine::Exists(m)) continue;
        for (GameObject* t : m->Children()) {
            const engine::Vec3 p = w.E().WorldToScreenPoint(*w.E().MainCamera(), t->Position());
            if (t->Name().rfind("MJ:", 0) == 0 && p.z > 0.0f && p.x > 50.0f && p.x < 1030.0f && p.y > 500.0f &&
                p.y < 1400.0f) {
                other = t;
                break;
            }
        }
    }
    ASSERT_TRUE(other);
    w.HoldAt(w.ScreenOf(*other));
    EXPECT_NE(w.S().MakeCube.TouchLocShapeo, first);
}

// The scene the menu opens carries the play controller in demo mode, where an ordinary quick tap
// (held 0.12 s, shorter than DemoScript's 0.25 s pick wait) selects a tile.
TEST(Tutorial, TheMenusTutorialSceneTakesQuickTaps)
{
    TutorialWorld w(540, 960);
    w.S().MenuScript.SelThemes = 5;
    w.S().MenuScript.SelLevel = 12;
    w.Load(mj::TutorialSceneName);
    ASSERT_TRUE(w.OpenPlay());
    EXPECT_TRUE(w.S().MenuScript.DemoRunFlag);
    EXPECT_EQ(w.Demo(), nullptr);
    mj::MakeCube* b = w.Board();
    EXPECT_EQ(w.S().MakeCube.CardAmount, 52); // the tutorial level, not level 13 of theme 6

    GameObject* freeTile = w.FreeTileInView();
    ASSERT_NE(freeTile, nullptr);
    w.TapAt(w.ScreenOf(*freeTile));
    EXPECT_EQ(b->Model().SelectionCount(), 1);
    EXPECT_EQ(b->SeledName0, freeTile->Name());
}

// The tutorial controller does not stop picks while two fingers are down; the play controller does.
TEST(Tutorial, TwoFingersDownStillLetThePointerPick)
{
    for (const bool tutorialController : {true, false}) {
        SCOPED_TRACE(tutorialController ? "DemoScript" : "PlayScript");
        TutorialWorld w;
        if (tutorialController) {
            ASSERT_TRUE(w.Open());
        } else {
            w.Load(mj::TutorialSceneName);
            ASSERT_TRUE(w.OpenPlay());
        }
        GameObject* freeTile = w.FreeTileInView();
        ASSERT_NE(freeTile, nullptr);
        engine::Touch a, b;
        a.fingerId = 0;
        b.fingerId = 1;
        a.position = Vec2(100.0f, 1700.0f);
        b.position = Vec2(300.0f, 1700.0f);
        w.E().GetInput().SetTouches({a, b});
        w.HoldAt(w.ScreenOf(*freeTile));
        EXPECT_EQ(w.Board()->Model().SelectionCount(), tutorialController ? 1 : 0);
        w.E().GetInput().SetTouches({});
    }
}
