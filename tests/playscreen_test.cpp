// The play screen in the whole game, headless: a level won by the bot through the pick path, leaving
// and continuing, the area lock, the buttons' lock-outs, sound requests, tall screens, zoom limits and
// the drag guard of the pick.
#include "playscreen/Autoplay.h"
#include "playscreen/OpeningHold.h"
#include "playscreen/PlayScenes.h"
#include "tutorial/TutorialScenes.h"
#include "tests/support/PlayWorld.h"

#include "engine/ScriptedInput.h"
#include "engine/TapPoint.h"
#include "state/StateJson.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <cstring>
#include <limits>
#include <set>
#include <sstream>

using namespace mjtest;
using engine::GameObject;
using engine::Vec2;
using mj::PlayScript;

namespace {

// The bot's printed lines.
struct Captured {
    std::FILE* f = std::tmpfile();
    ~Captured() { std::fclose(f); }
    std::vector<std::string> Lines() const
    {
        std::rewind(f);
        std::vector<std::string> out;
        char buf[1024];
        while (std::fgets(buf, sizeof buf, f)) {
            std::string s(buf);
            if (!s.empty() && s.back() == '\n') s.pop_back();
            out.push_back(s);
        }
        return out;
    }
};

// Runs the bot until it finishes or `stop` says so; calls `each` after every frame.
void RunBot(PlayWorld& w, mj::Autoplay& bot, const std::function<bool()>& stop = {},
            const std::function<void()>& each = {})
{
    for (int i = 0; i < 20000 && !bot.Finished(); ++i) {
        if (stop && stop()) return;
        w.Frame([&] { bot.BeforeFrame(); });
        if (each) each();
    }
}

// Tiles of an area, by tile index, with their face from the board model.
std::map<int, int> TilesOf(mj::MakeCube& b)
{
    std::map<int, int> tiles;
    for (int r = 0; r < b.Model().RecordCount(); ++r) {
        GameObject* m = b.MastObject(r);
        if (!engine::Exists(m)) continue;
        for (GameObject* t : m->Children()) {
            const std::string& n = t->Name();
            if (n.size() < 3 || n[2] != ':') continue;
            int area, idx, face, x, y, z;
            if (std::sscanf(n.c_str(), "MJ:%d:%d:%d:%d:%d:%d", &area, &idx, &face, &x, &y, &z) == 6)
                tiles[idx] = b.Model().FaceAt(x, y, z);
        }
    }
    return tiles;
}

GameObject* FirstTileOfArea(mj::MakeCube& b, int area)
{
    GameObject* m = b.MastObject(area);
    if (!engine::Exists(m)) return nullptr;
    for (GameObject* t : m->Children())
        if (t->Name().rfind("MJ:", 0) == 0) return t;
    return nullptr;
}

// A free tile of the current area.
GameObject* FreeTileOfCurrentArea(mj::MakeCube& b)
{
    for (int i = 0; i < static_cast<int>(b.Model().AreaList().size()); ++i) {
        const mj::BoardTile& t = b.Model().Tile(b.Model().AreaList()[static_cast<size_t>(i)]);
        const int x = t.X, y = t.Y, z = t.Z;
        if (b.CheckOneCanbeSelect(x, y, z, 0) == 0) return b.TileObject(b.Model().TileAt(x, y, z));
    }
    return nullptr;
}

} // namespace

TEST(PlayLevel, BotWinsThroughThePickPathAndTheEndIsRecorded)
{
    PlayWorld w;
    Captured out;
    mj::Autoplay bot(w.game, 0, 0, out.f);
    std::string err;
    ASSERT_TRUE(bot.Begin(err)) << err;
    EXPECT_EQ(w.S().MenuScript.SelProgress, -1);

    std::vector<int> overTypes;
    int selects = 0;
    w.E().GetLog().Clear();
    RunBot(w, bot, {}, [&] {
        const int t = w.S().PlayScript.GameOverType;
        if (overTypes.empty() || overTypes.back() != t) overTypes.push_back(t);
    });
    ASSERT_TRUE(bot.Finished());
    ASSERT_TRUE(bot.Won()) << (out.Lines().empty() ? "" : out.Lines().back());
    EXPECT_EQ(bot.ExitCode(), 0);
    (void)selects;

    // One line per pair between the opening and the outcome.
    const auto lines = out.Lines();
    ASSERT_EQ(lines.size(), 12u);
    EXPECT_EQ(lines.front(), "playing level 1-1: 20 tiles");
    EXPECT_EQ(lines[1].rfind("pair 1: area ", 0), 0u) << lines[1];
    EXPECT_EQ(lines.back().rfind("won level 1-1 in ", 0), 0u) << lines.back();
    EXPECT_NE(lines.back().find(", 10 pairs, 0 hints, 0 reshuffles"), std::string::npos) << lines.back();

    const float t = w.S().PlayScript.CurrentRunTime;
    ASSERT_GE(t, 5.0f) << "the fixture level must take longer than the shortest stored time";
    EXPECT_EQ(overTypes, (std::vector<int>{0, 1, 2}));
    EXPECT_FLOAT_EQ(w.Store().GetFloat("RecordTime0_0"), t);
    EXPECT_EQ(w.Store().GetInt("RecordCount0_0"), 1);
    EXPECT_EQ(w.Store().GetInt("RecordAllCount"), 1);

    GameObject* dialog = w.E().Find("UiPanel/FinalPanel");
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->ActiveInHierarchy());
    GameObject* timeText = w.E().Find("UiPanel/FinalPanel/Canvas/TextFinal");
    ASSERT_TRUE(timeText && timeText->text);
    EXPECT_EQ(timeText->text->text, PlayScript::FormatMinSec(t));
    EXPECT_TRUE(w.S().StartScript.BannerViewReloadFlag);
    EXPECT_TRUE(engine::Exists(w.Play()->SeledExpFinal) ||
                !w.E().GetResources().HasTemplate("Particles/FinalParticles"));

    // Sounds: the start, one per pair (10 pairs), the final dialog, with their volumes.
    const auto& played = w.E().GetAudio().History();
    std::vector<std::pair<std::string, float>> got;
    for (const auto& p : played) got.emplace_back(p.clip, p.volume);
    ASSERT_GE(got.size(), 12u);
    EXPECT_EQ(got.front(), std::make_pair(w.ClipName("Audio/Start"), 1.1f));
    EXPECT_EQ(got.back(), std::make_pair(w.ClipName("Audio/Completed"), 0.1f));
    EXPECT_EQ(std::count(got.begin(), got.end(), std::make_pair(w.ClipName("Audio/Paired"), 0.5f)), 10);
    EXPECT_EQ(std::count(got.begin(), got.end(), std::make_pair(w.ClipName("Audio/Change"), 0.2f)), 1);

    // The final effect hangs under the main camera; play again builds the level anew.
    GameObject* fx = w.Play()->SeledExpFinal;
    if (w.E().GetResources().HasTemplate("Particles/FinalParticles")) {
        ASSERT_TRUE(engine::Exists(fx));
        EXPECT_EQ(fx->Parent(), w.E().Find(PlayScript::MainCameraPath));
        EXPECT_FLOAT_EQ(fx->LocalPosition().z, 50.0f);
    }
    const int loads = w.E().SceneLoadCount();
    w.Click("UiPanel/FinalPanel/Canvas/ButtonAgain"); // asks first: a new deal
    EXPECT_EQ(w.E().SceneLoadCount(), loads);
    w.Click("UiPanel/RestartPanel/Canvas/ButtonNewDeal");
    w.Frames(2);
    EXPECT_EQ(w.E().SceneLoadCount(), loads + 1);
    EXPECT_EQ(w.E().ActiveScene(), "MainGame_Paradise");
    EXPECT_TRUE(w.E().GetLog().Contains("Play Again"));
    ASSERT_TRUE(w.OpenPlay());
    EXPECT_EQ(w.S().MakeCube.CardAmount, 20);
    EXPECT_EQ(w.PanelText("TextBest"), PlayScript::FormatMinSec(t));
}

TEST(PlayLevel, TutorialModeDialogsRecordAndExit)
{
    PlayWorld w;
    Captured out;
    mj::Autoplay bot(w.game, 0, 0, out.f);
    w.S().MenuScript.DemoRunFlag = true; // as the menu's tutorial button sets it before the scene loads
    w.Load();
    ASSERT_TRUE(w.OpenPlay());
    const std::string panel = PlayScript::PanelPrefix;
    auto shown = [&](const std::string& path) {
        GameObject* o = w.E().Find(path);
        return engine::Exists(o) && o->ActiveInHierarchy();
    };
    EXPECT_EQ(w.PanelText("TextLevel"), "Tutorial");
    EXPECT_FALSE(shown(panel + "DemoZhGroup"));
    w.Frames(10);
    EXPECT_TRUE(shown(panel + "DemoEnGroup/DemoHint"));
    EXPECT_TRUE(shown(panel + "DemoEnGroup/DemoMessage"));
    EXPECT_FALSE(shown(panel + "DemoEnGroup/DemoLock"));
    w.Seconds(6.5f);
    EXPECT_TRUE(shown(panel + "DemoEnGroup/DemoLock"));
    EXPECT_TRUE(shown(panel + "DemoEnGroup/DemoZoom"));
    EXPECT_FALSE(shown(panel + "DemoEnGroup/DemoHint"));
    // The level dialog's parts stay hidden for the whole tutorial.
    EXPECT_FALSE(shown("UiPanel/FinalPanel/Canvas/TextFinal"));

    RunBot(w, bot);
    ASSERT_TRUE(bot.Won());
    EXPECT_EQ(w.Store().GetInt("RecordAllCount"), 1);
    EXPECT_EQ(w.Store().GetFloat("RecordTime0_0"), 0.0f);
    EXPECT_TRUE(shown("UiPanel/FinalPanel/Canvas/DemoEnGroup"));
    EXPECT_FALSE(shown("UiPanel/FinalPanel/Canvas/DemoZhGroup"));
    w.Frames(1);
    for (const char* d : {"DemoHint", "DemoMessage", "DemoLock", "DemoZoom"})
        EXPECT_FALSE(shown(panel + "DemoEnGroup/" + d)) << d;
    w.Seconds(0.5f);
    w.Click("UiPanel/FinalPanel/Canvas/DemoEnGroup/ButtonExit");
    w.Frames(1);
    EXPECT_EQ(w.E().ActiveScene(), "Menu");
}

TEST(PlayLevel, ExitSavesTheSlotAndContinuingRebuildsIt)
{
    PlayWorld w;
    Captured out;
    mj::Autoplay bot(w.game, 0, 0, out.f);
    std::string err;
    ASSERT_TRUE(bot.Begin(err)) << err;
    RunBot(w, bot, [&] { return bot.Pairs() == 3; });
    ASSERT_EQ(bot.Pairs(), 3);
    ASSERT_TRUE(w.OpenPlay());
    w.Seconds(1.0f); // the removed pair's shrink ends

    // A hint through its button, then leave by the exit button.
    w.Click(std::string(PlayScript::PanelPrefix) + "ButtonHint");
    w.Frames(2);
    ASSERT_EQ(w.S().PlayScript.HintCount, 4);
    EXPECT_EQ(w.PanelText("ButtonHint/Text"), "4");
    const std::map<int, int> before = TilesOf(*w.Board());
    ASSERT_EQ(before.size(), 14u);
    w.Seconds(0.5f); // the hint button's lock-out
    w.Click(std::string(PlayScript::PanelPrefix) + "ButtonExit");
    const float savedTime = w.S().PlayScript.CurrentRunTime;
    ASSERT_TRUE(w.RunUntil([&] { return w.E().ActiveScene() == "Menu"; }, 120));
    EXPECT_GE(w.Store().GetInt("RecordLastCheck"), 90);
    EXPECT_NEAR(w.Store().GetFloat("RecordLastTime0"), savedTime, 0.1f);
    EXPECT_EQ(w.Store().GetInt("RecordHintCount0"), 4);

    // Continue as the menu does: the slot's level and the continue flag.
    w.S().MenuScript.SelProgress = 0;
    w.S().MenuScript.SelThemes = w.Store().GetInt("RecordSelThemes0");
    w.S().MenuScript.SelLevel = w.Store().GetInt("RecordSelLevel0");
    w.S().MenuScript.SelContinue = true;
    w.E().GetAudio().ClearHistory();
    w.Load();
    ASSERT_TRUE(w.OpenPlay());
    EXPECT_EQ(w.Play()->RunStep, mj::PlayStep::Playing);
    EXPECT_EQ(TilesOf(*w.Board()), before);
    EXPECT_EQ(w.S().MakeCube.CardAmount, 14);
    EXPECT_EQ(w.S().PlayScript.HintCount, 4);
    EXPECT_EQ(w.S().PlayScript.ReshuffleCount, 3);
    EXPECT_FALSE(w.S().MenuScript.SelContinue);
    // The clock goes on from the saved time.
    const float t0 = w.S().PlayScript.CurrentRunTime;
    EXPECT_GE(t0, w.Store().GetFloat("RecordLastTime0"));
    EXPECT_LT(t0, w.Store().GetFloat("RecordLastTime0") + 0.5f);
    w.Seconds(2.0f);
    EXPECT_NEAR(w.S().PlayScript.CurrentRunTime, t0 + 2.0f, 0.05f);
    // A continued game starts without the start sound.
    for (const auto& p : w.E().GetAudio().History()) EXPECT_NE(p.clip, w.ClipName("Audio/Start"));
}

TEST(PlayLevel, LockRefusesOtherAreasUntilTheAreaIsClear)
{
    PlayWorld w;
    Captured out;
    mj::Autoplay bot(w.game, 0, 0, out.f);
    std::string err;
    ASSERT_TRUE(bot.Begin(err)) << err;
    ASSERT_TRUE(w.OpenPlay());
    const std::string panel = PlayScript::PanelPrefix;
    const int area = w.S().MakeCube.TouchLocShapeo;
    ASSERT_EQ(area, 0);

    w.Click(panel + "ButtonLock0");
    EXPECT_TRUE(w.S().PlayScript.LockStatusFlag);
    EXPECT_TRUE(w.E().Find(panel + "ButtonLock1")->ActiveSelf());
    EXPECT_FALSE(w.E().Find(panel + "ButtonLock0")->ActiveSelf());

    // A tile of the other area: refused with the locked message, the board never hears of it.
    GameObject* other = FirstTileOfArea(*w.Board(), 1);
    ASSERT_TRUE(other);
    w.Seconds(0.8f);
    w.TapAt(w.ScreenOf(*other));
    EXPECT_EQ(w.S().MakeCube.TouchLocShapeo, 0);
    EXPECT_EQ(w.PanelText("TextMessage"), PlayScript::MessageText(PlayScript::MessageLocked, false));
    EXPECT_EQ(w.PanelText("TextMessage"), "Locked!!\nUnlock it,\nand then you can choose other area.");

    // Clear area 0 with the lock on: the board releases the lock and says the area is clear.
    RunBot(w, bot, [&] { return w.S().MakeCube.CardSeledAmount == 0; });
    w.Frames(2);
    EXPECT_EQ(w.S().MakeCube.CardAmount, 8);
    EXPECT_FALSE(w.S().PlayScript.LockStatusFlag);
    EXPECT_TRUE(w.E().Find(panel + "ButtonLock0")->ActiveSelf());
    EXPECT_EQ(w.PanelText("TextMessage"), "All clear!\nPlease choose another area.");
    // With the current area empty the lock, hint and reshuffle buttons refuse.
    w.Play()->KeyBusyTime = 0.0f;
    w.Play()->OnButtonLock(0);
    EXPECT_FALSE(w.S().PlayScript.LockStatusFlag);
    w.Play()->OnButtonHint();
    EXPECT_EQ(w.Play()->SelMenuFunction, mj::MenuFunction::None);
}

TEST(PlayLevel, ButtonLockOutsAndSoundHeldBack)
{
    PlayWorld w(1080, 1920, true);
    w.Load();
    ASSERT_TRUE(w.OpenPlay());
    PlayScript& p = *w.Play();
    auto& ps = w.S().PlayScript;
    EXPECT_EQ(w.PanelText("ButtonHint/Text"), "5");
    EXPECT_EQ(w.PanelText("ButtonReshuffle/Text"), "3");
    EXPECT_EQ(w.PanelText("TextLevel"), "1:1");

    // Hint twice within 0.35 s gives one hint.
    p.KeyBusyTime = 0.0f;
    p.OnButtonHint();
    w.Frames(10);
    p.OnButtonHint();
    w.Frames(2);
    EXPECT_EQ(ps.HintCount, 4);
    // Reshuffle, again within 1.75 s (nothing), again after it (one more).
    w.Seconds(0.5f);
    p.OnButtonReshuffle();
    w.Frames(2);
    EXPECT_EQ(ps.ReshuffleCount, 2);
    w.Seconds(1.5f);
    p.OnButtonReshuffle();
    w.Frames(2);
    EXPECT_EQ(ps.ReshuffleCount, 2);
    w.Seconds(0.5f);
    p.OnButtonReshuffle();
    w.Frames(2);
    EXPECT_EQ(ps.ReshuffleCount, 1);
    EXPECT_EQ(w.PanelText("ButtonReshuffle/Text"), "1");
    // Lock, then unlock within 0.75 s: still locked; after it: unlocked.
    w.Seconds(2.0f);
    p.OnButtonLock(0);
    EXPECT_TRUE(ps.LockStatusFlag);
    w.Seconds(0.5f);
    p.OnButtonLock(1);
    EXPECT_TRUE(ps.LockStatusFlag);
    w.Seconds(0.3f);
    p.OnButtonLock(1);
    EXPECT_FALSE(ps.LockStatusFlag);

    // Sound off: a request stays pending until sound is on again; the locked message is in Chinese.
    w.Seconds(1.0f);
    w.Click(std::string(PlayScript::PanelPrefix) + "ButtonSoundOn");
    EXPECT_FALSE(w.S().MenuScript.SelSoundFlag);
    EXPECT_TRUE(w.E().Find(std::string(PlayScript::PanelPrefix) + "ButtonSoundOff")->ActiveSelf());
    w.E().GetAudio().ClearHistory();
    ps.PlayAudioIndex = mj::PlayScriptShared::AudioIdPaired;
    w.Seconds(1.0f);
    EXPECT_EQ(ps.PlayAudioIndex, mj::PlayScriptShared::AudioIdPaired);
    EXPECT_TRUE(w.E().GetAudio().History().empty());
    w.Click(std::string(PlayScript::PanelPrefix) + "ButtonSoundOff");
    EXPECT_TRUE(w.S().MenuScript.SelSoundFlag);
    EXPECT_EQ(ps.PlayAudioIndex, 0);
    ASSERT_EQ(w.Played().size(), 1u);
    EXPECT_EQ(w.Played()[0], w.ClipName("Audio/Paired"));
    EXPECT_NE(ps.SelSoundFlago, w.S().MenuScript.SelSoundFlag); // the next settings write stores it

    p.ShowMessageStart(PlayScript::MessageLocked, 1.0f, 5.0f);
    EXPECT_EQ(w.PanelText("TextMessage"), "已鎖定，如要選其它區請先解鎖");
    p.ShowMessageStart(7, 1.0f, 5.0f);
    EXPECT_EQ(w.PanelText("TextMessage"), "已鎖定，如要選其它區請先解鎖");
}

TEST(PlayScreen, TallScreensLowerThePanelAndThePickLimit)
{
    struct Case {
        int w, h;
        float panelDrop, limitDrop;
    };
    for (const Case c : {Case{1125, 2436, 87.0f, 87.0f}, Case{1080, 2340, 87.0f, 83.0f}, Case{1080, 1920, 0.0f, 0.0f},
                         Case{540, 960, 0.0f, 0.0f}}) {
        PlayWorld w(c.w, c.h);
        w.Load();
        const std::string panel = PlayScript::PanelPrefix;
        auto y = [&](const std::string& path) { return w.E().Find(path)->Position().y; };
        const float menuY = y("UiPanel/MenuPanel"), levelY = y(panel + "TextLevel"), limitY = y(panel + "PanelLimit");
        const float badgeY = y(panel + "ButtonHint/Text"), hintY = y(panel + "ButtonHint");
        w.Frames(1);
        const std::string what = std::to_string(c.w) + "x" + std::to_string(c.h);
        // The panel's elements lie on a screen-wide layer, so each shows its own move only; a "Text"
        // moves with its parent.
        EXPECT_FLOAT_EQ(y("UiPanel/MenuPanel"), menuY - c.panelDrop) << what;
        EXPECT_FLOAT_EQ(y(panel + "TextLevel"), levelY - c.panelDrop) << what;
        EXPECT_FLOAT_EQ(y(panel + "ButtonHint"), hintY - c.panelDrop) << what;
        EXPECT_FLOAT_EQ(y(panel + "ButtonHint/Text"), badgeY - c.panelDrop) << what;
        EXPECT_FLOAT_EQ(w.Play()->PanelLimitPos.y, limitY - c.limitDrop) << what;
        // Everything stays on the screen.
        for (const char* b : {"ButtonHint", "ButtonExit", "TextBest", "TopBack"}) {
            const engine::Vec4 r = engine::UiScreenRect(*w.E().Find(panel + b));
            EXPECT_GE(r.y, 0.0f) << what << " " << b;
            EXPECT_LE(r.y + r.w, static_cast<float>(c.h)) << what << " " << b;
        }
    }
}

TEST(PlayScreen, TallScreenLoweringGoesDeeperPerLevel)
{
    // A bare panel: every active object goes 87 lower after its parent did; "Text" only moves with
    // its parent, and inactive objects stay.
    mj::Game game;
    game.engine.SetScreenSize(1125, 2436);
    game.engine.RegisterScene("Bare", [](engine::Engine& e) {
        GameObject* root = e.CreateObject("UiPanel");
        GameObject* menu = e.CreateObject("MenuPanel", root);
        GameObject* canvas = e.CreateObject("Canvas", menu);
        GameObject* a = e.CreateObject("A", canvas);
        e.CreateObject("Text", a);
        e.CreateObject("B", a);
        GameObject* off = e.CreateObject("Off", canvas);
        off->SetActive(false);
        e.CreateObject("PlayScript")->AddScript<PlayScript>();
    });
    ASSERT_TRUE(game.engine.LoadSceneNow("Bare"));
    engine::HeadlessFrame(game.engine, 1.0f / 60.0f);
    struct Case {
        const char* path;
        float y;
    };
    for (const Case c : {Case{"UiPanel/MenuPanel", -87}, Case{"UiPanel/MenuPanel/Canvas", -174},
                         Case{"UiPanel/MenuPanel/Canvas/A", -261}, Case{"UiPanel/MenuPanel/Canvas/A/Text", -261},
                         Case{"UiPanel/MenuPanel/Canvas/A/B", -348}, Case{"UiPanel/MenuPanel/Canvas/Off", -174}})
        EXPECT_FLOAT_EQ(game.engine.Find(c.path)->Position().y, c.y) << c.path;
    EXPECT_FLOAT_EQ(game.engine.Find("PlayScript")->GetScript<PlayScript>()->PanelLimitPos.y, 999999.0f - 87.0f);
}

TEST(PlayScreen, ZoomLimitsOfWheelKeysAndPinch)
{
    PlayWorld w;
    w.Load();
    ASSERT_TRUE(w.OpenPlay());
    float& d = w.S().Rig.closestDistance1;
    auto wheel = [&](float notches) { w.Frame([&] { w.E().GetInput().FeedWheel(notches); }); };
    struct Case {
        float from, notches, to;
    };
    for (const Case c : {Case{12.0f, 1, 12.0f}, Case{12.0f, -1, 12.6f}, Case{120.0f, -1, 120.0f},
                         Case{120.0f, 1, 114.0f}, Case{40.0f, 1, 38.0f}}) {
        d = c.from;
        wheel(c.notches);
        EXPECT_NEAR(d, c.to, 1e-3f) << c.from << " " << c.notches;
    }
    // Keys: a quarter second of 0.15 a frame, on to 8 and 300.
    auto key = [&](engine::Key k) {
        w.Frame([&] { w.E().GetInput().FeedKey(k, true); });
        w.Frame([&] { w.E().GetInput().FeedKey(k, false); });
        w.Seconds(0.5f);
    };
    d = 40.0f;
    key(engine::Key::PageDown);
    EXPECT_NEAR(d, 40.0f + 0.15f * 15, 0.16f);
    d = 8.3f;
    key(engine::Key::PageUp);
    EXPECT_LE(d, 8.0f);
    EXPECT_GT(d, 7.8f);
    d = 299.9f;
    key(engine::Key::PageDown);
    EXPECT_NEAR(d, 300.05f, 1e-3f);

    // Pinch: the first two-finger frame only takes the distance; each step zooms once.
    auto pinch = [&](float apart) {
        w.Frame([&] {
            engine::Touch a, b;
            a.fingerId = 0;
            b.fingerId = 1;
            a.position = Vec2(300.0f, 900.0f);
            b.position = Vec2(300.0f + apart, 900.0f);
            w.E().GetInput().SetTouches({a, b});
        });
    };
    d = 50.0f;
    pinch(200.0f);
    EXPECT_FLOAT_EQ(d, 50.0f);
    pinch(201.0f); // within 1.85 pixels: nothing yet
    EXPECT_FLOAT_EQ(d, 50.0f);
    pinch(202.0f); // 2 pixels since the reference: one step in
    EXPECT_FLOAT_EQ(d, 48.0f);
    pinch(150.0f);
    EXPECT_FLOAT_EQ(d, 48.0f * 1.04f);
    d = 12.0f;
    pinch(400.0f);
    EXPECT_FLOAT_EQ(d, 12.0f);
    w.Frame([&] { w.E().GetInput().SetTouches({}); });
    EXPECT_FALSE(w.Play()->ScrZoom);
}

TEST(PlayScreen, ReleaseAfterADragNeverPicksAndTheTapDoes)
{
    PlayWorld w;
    w.Load();
    ASSERT_TRUE(w.OpenPlay());
    mj::MakeCube& b = *w.Board();
    GameObject* tile = FreeTileOfCurrentArea(b);
    ASSERT_TRUE(tile);
    const Vec2 at = w.ScreenOf(*tile);
    auto& in = w.E().GetInput();
    w.Frame([&] { in.FeedPointerMove(at); });
    w.Frame([&] { in.FeedPointerButton(0, true); });
    w.Frames(8);
    const float yaw = w.E().Find("Cameras/CameraRig")->EulerAngles().y;
    for (int i = 0; i < 4; ++i) w.Frame([&] { in.FeedPointerMove(in.MousePosition() + Vec2(3.0f, 0.0f)); });
    EXPECT_TRUE(w.Play()->MoveingFlag);
    EXPECT_NE(w.E().Find("Cameras/CameraRig")->EulerAngles().y, yaw);
    for (int i = 0; i < 4; ++i) w.Frame([&] { in.FeedPointerMove(in.MousePosition() - Vec2(3.0f, 0.0f)); });
    w.Frame([&] { in.FeedPointerButton(0, false); });
    w.Frames(2);
    EXPECT_EQ(b.Model().SelectionCount(), 0);
    EXPECT_EQ(w.S().Rig.RotXVal, 0.0f);

    // The same tile tapped without moving is selected.
    w.Seconds(0.5f);
    w.TapAt(w.ScreenOf(*tile));
    EXPECT_EQ(b.Model().SelectionCount(), 1);
    EXPECT_EQ(b.SeledName0, tile->Name());
}

// Quick taps pick: a press and release that arrive between two frames, and a release that lands on
// the frame right after its press (a slow frame rate), while the pick wait the press set still runs.
TEST(PlayScreen, QuickTapsPick)
{
    struct Case {
        const char* what;
        int holdFrames; // frames between the press and the release; 0: both in one frame
        float frameTime;
    };
    const Case cases[] = {
        {"press and release in one frame", 0, 1.0f / 60.0f},
        {"released on the next frame", 1, 1.0f / 60.0f},
        {"released on the next frame at 30 fps", 1, 1.0f / 30.0f},
        {"held two frames", 2, 1.0f / 60.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayWorld w;
        w.Load();
        ASSERT_TRUE(w.OpenPlay());
        mj::MakeCube& b = *w.Board();
        GameObject* tile = FreeTileOfCurrentArea(b);
        ASSERT_TRUE(tile);
        auto& in = w.E().GetInput();
        const auto frame = [&](const std::function<void()>& feed) {
            in.BeginFrame();
            if (feed) feed();
            w.E().Step(c.frameTime);
        };
        frame([&] { in.FeedPointerMove(w.ScreenOf(*tile)); });
        frame([&] {
            in.FeedPointerButton(0, true);
            if (c.holdFrames == 0) in.FeedPointerButton(0, false);
        });
        for (int i = 1; i < c.holdFrames; ++i) frame({});
        if (c.holdFrames > 0) frame([&] { in.FeedPointerButton(0, false); });
        for (int i = 0; i < 3; ++i) frame({});
        EXPECT_EQ(b.Model().SelectionCount(), 1);
        EXPECT_EQ(b.SeledName0, tile->Name());
        EXPECT_FALSE(w.Play()->MouseDownFlag) << "the release was seen";
    }
}

namespace {
// The tiles of a dump with a firm tap point: name and point.
std::vector<std::pair<std::string, Vec2>> FirmTapPoints(const std::string& dump)
{
    std::vector<std::pair<std::string, Vec2>> out;
    const auto field = [&](size_t from, const char* key) {
        const size_t at = dump.find(key, from);
        return at == std::string::npos ? std::string::npos : at + std::strlen(key);
    };
    for (size_t at = field(0, "\"name\": \"MJ:"); at != std::string::npos; at = field(at, "\"name\": \"MJ:")) {
        const size_t end = dump.find('}', at);
        const std::string tile = dump.substr(at - 3, end - at + 3);
        if (tile.find("\"inSight\": true, \"firm\": true") == std::string::npos) continue;
        const std::string name = tile.substr(0, tile.find('"'));
        const float x = std::stof(tile.substr(tile.find("\"x\": ") + 5));
        const float y = std::stof(tile.substr(tile.find("\"y\": ") + 5));
        out.emplace_back(name, Vec2(x, y));
    }
    return out;
}
} // namespace

// The dump tells tests where to tap each tile. A browser hands a touch on in whole CSS pixels, cut
// towards the top left, so a "firm" point must still pick its tile when cut so, at a device pixel ratio
// of 1 and of 2, in levels 1-1 and 1-10 from several views.
TEST(PlayScreen, TheDumpsFirmTapPointsPickTheirTilesInWholeCssPixels)
{
    for (const float dpr : {1.0f, 2.0f}) {
        PlayWorld w(dpr > 1.0f ? 720 : 540, dpr > 1.0f ? 1280 : 960); // a 540 x 960 and a 360 x 640 page
        w.E().GetResources().SetTextRoot(MJ_TEST_DIR "/../resources");
        const float height = static_cast<float>(w.E().ScreenHeight());
        for (const int level : {0, 9}) {
            SCOPED_TRACE("level 1-" + std::to_string(level + 1) + " at a pixel ratio of " + std::to_string(dpr));
            w.S().MenuScript.SelLevel = level;
            w.Load();
            ASSERT_TRUE(w.OpenPlay());
            int firm = 0;
            for (int view = 0; view < 4; ++view) {
                w.Seconds(0.7f);
                for (const auto& [name, p] : FirmTapPoints(mj::StateToJson(w.game))) {
                    ++firm;
                    const Vec2 touch(std::floor(p.x / dpr) * dpr, height - std::floor((height - p.y) / dpr) * dpr);
                    engine::RaycastHit hit;
                    const bool hits = w.E().GetPhysics().Raycast(w.E().ScreenPointToRay(*w.Play()->_camPlayer, touch),
                                                                 2000.0f, hit);
                    EXPECT_TRUE(hits && hit.object->Name() == name)
                        << name << " at " << p.x << ", " << p.y << " (view " << view << ")";
                }
                w.S().Rig.RotXVal = 3.0f; // turn the camera a little for the next view
                w.Frames(5);
                w.S().Rig.RotXVal = 0.0f;
            }
            EXPECT_GE(firm, 20) << "too few tiles with a firm point to tap";
        }
    }
}

// The whole way from a board without a pair to the player's message: twenty reshuffles of an area whose
// faces are all different find no pair, the board raises its flag, and the play screen says so.
TEST(PlayScreen, TwentyReshufflesWithoutAPairSayNoneIsAvailable)
{
    PlayWorld w;
    w.Load();
    ASSERT_TRUE(w.OpenPlay());
    mj::BoardModel& m = w.Board()->Model();
    int face = 1;
    for (const int idx : m.AreaList()) {
        const mj::BoardTile& t = m.Tile(idx);
        m.OverrideFace(t.X, t.Y, t.Z, face++);
    }
    ASSERT_GT(face, 2);
    ASSERT_LT(face, 128);
    ASSERT_EQ(m.CheckAllEnPair(), 0);
    auto& ps = w.S().PlayScript;
    const std::string noPair = "No available now.\nChoose other area.";
    ASSERT_NE(w.PanelText("TextMessage"), noPair);
    w.E().SendMessage("Scripts", "SetReshuffle", 0);
    bool said = false;
    for (int f = 0; f < 120 && !said; ++f) {
        w.Frames(1);
        said = w.PanelText("TextMessage") == noPair;
    }
    EXPECT_TRUE(said);
    EXPECT_FALSE(ps.UnablePairFlag) << "the play screen took the flag down";
    EXPECT_EQ(ps.EnPairCount, 0);
    EXPECT_EQ(m.PairCount(), 0);
}

TEST(PlayScreen, MessageLineFlagsTimeoutAndThePickCut)
{
    PlayWorld w;
    w.Load();
    ASSERT_TRUE(w.OpenPlay());
    PlayScript& p = *w.Play();
    auto& ps = w.S().PlayScript;
    const auto& board = w.S().MakeCube;
    EXPECT_EQ(w.PanelText("TextTiles"), std::to_string(board.CardSeledAmount) + "/" + std::to_string(board.CardAmount) +
                                            "(" + std::to_string(ps.EnPairCount) + ")");

    // The board's requests: no pair, then both in one frame (the area-cleared one wins).
    ps.UnablePairFlag = true;
    w.Frames(1);
    EXPECT_FALSE(ps.UnablePairFlag);
    EXPECT_EQ(w.PanelText("TextMessage"), "No available now.\nChoose other area.");
    ps.UnablePairFlag = true;
    ps.AreaClearFlag = true;
    w.Frames(1);
    EXPECT_FALSE(ps.UnablePairFlag);
    EXPECT_FALSE(ps.AreaClearFlag);
    EXPECT_EQ(w.PanelText("TextMessage"), "All clear!\nPlease choose another area.");
    EXPECT_FLOAT_EQ(w.E().Find(std::string(PlayScript::PanelPrefix) + "TextMessage")->LocalScale().x, 0.9f);
    // Five seconds on display, then emptied.
    w.Seconds(4.9f);
    EXPECT_NE(w.PanelText("TextMessage"), "");
    w.Seconds(0.2f);
    EXPECT_EQ(w.PanelText("TextMessage"), "");

    // With the lock on, a tile of the current area still goes to the board, and the pick cuts the
    // message that has seconds left.
    p.KeyBusyTime = 0.0f;
    p.OnButtonLock(0);
    ASSERT_TRUE(ps.LockStatusFlag);
    GameObject* tile = FreeTileOfCurrentArea(*w.Board());
    ASSERT_TRUE(tile);
    p.ShowMessageStart(PlayScript::MessageNoPair, 1.0f, 5.0f);
    w.Seconds(0.8f);
    w.TapAt(w.ScreenOf(*tile));
    EXPECT_EQ(w.Board()->Model().SelectionCount(), 1);
    EXPECT_EQ(w.Board()->SeledName0, tile->Name());
    EXPECT_EQ(w.PanelText("TextMessage"), "");
}

// The stored drag speed is where play starts and where Home returns to; the keys still change it.
TEST(PlayScreen, TheStoredDragSpeedSetsTheSpeedFactorAndHomeReturnsToIt)
{
    PlayWorld w;
    w.E().GetStore().SetInt("DragSpeed", 150);
    w.Load();
    ASSERT_TRUE(w.OpenPlay());
    PlayScript& p = *w.Play();
    EXPECT_NEAR(p.MouseMoveScale, 1.5f, 1e-5f);
    for (engine::Key key : {engine::Key::UpArrow, engine::Key::Home}) {
        w.Frame([&] { w.E().GetInput().FeedKey(key, true); });
        w.Frame([&] { w.E().GetInput().FeedKey(key, false); });
        EXPECT_NEAR(p.MouseMoveScale, key == engine::Key::Home ? 1.5f : 1.6f, 1e-5f) << static_cast<int>(key);
    }
}

TEST(PlayScreen, SpeedFactorKeysAndTileNames)
{
    PlayWorld w;
    w.Load();
    ASSERT_TRUE(w.OpenPlay());
    PlayScript& p = *w.Play();
    struct Case {
        float from;
        engine::Key key;
        float to;
    };
    for (const Case c : {Case{2.0f, engine::Key::UpArrow, 2.1f}, Case{2.05f, engine::Key::UpArrow, 2.05f},
                         Case{0.15f, engine::Key::DownArrow, 0.05f}, Case{0.1f, engine::Key::DownArrow, 0.1f},
                         Case{0.3f, engine::Key::Home, 1.0f}}) {
        p.MouseMoveScale = c.from;
        w.Frame([&] { w.E().GetInput().FeedKey(c.key, true); });
        w.Frame([&] { w.E().GetInput().FeedKey(c.key, false); });
        EXPECT_NEAR(p.MouseMoveScale, c.to, 1e-5f) << c.from << " " << static_cast<int>(c.key);
    }

    struct Name {
        const char* name;
        int area;
    };
    for (const Name n : {Name{"MJ:3:17:5:1:2:3", 3}, Name{"MJ:12:0:9:10:0:4:extra", 12}, Name{"MJ:3:17:5:1:2", -1},
                         Name{"MastDeco", -1}})
        EXPECT_EQ(PlayScript::GetShapeId(n.name), n.area) << n.name;
}

// A button press leaves the pick's release unseen (the handler's lock-out), so the controller still
// thinks the pointer is held; moving the mouse with no button down must not turn the view.
TEST(PlayScreen, MovingTheMouseAfterAButtonPressDoesNotTurnTheView)
{
    PlayWorld w;
    w.Load();
    ASSERT_TRUE(w.OpenPlay());
    w.Click("UiPanel/MenuPanel/Canvas/ButtonHint");
    ASSERT_TRUE(w.Play()->MouseDownFlag); // the release went unseen
    auto& in = w.E().GetInput();
    w.Seconds(0.5f);
    const float yaw = w.E().Find("Cameras/CameraRig")->EulerAngles().y;
    for (int i = 0; i < 20; ++i) w.Frame([&] { in.FeedPointerMove(in.MousePosition() + Vec2(4.0f, 0.0f)); });
    EXPECT_EQ(w.S().Rig.RotXVal, 0.0f);
    EXPECT_NEAR(w.E().Find("Cameras/CameraRig")->EulerAngles().y, yaw, 1e-3f);
}

TEST(PlayScreen, ScriptedInputClicksTapsAndDumps)
{
    PlayWorld w;
    w.Load();
    ASSERT_TRUE(w.OpenPlay());
    // The second area lies past the screen's right edge at rest: turn the view until a tile of it shows.
    GameObject* tile = nullptr;
    for (int i = 0; i < 60 && !tile; ++i) {
        w.S().Rig.RotXVal = -3.0f;
        w.Frames(3);
        w.S().Rig.RotXVal = 0.0f;
        w.Seconds(0.3f);
        for (GameObject* t : w.Board()->MastObject(1)->Children())
            if (t->Name().rfind("MJ:", 0) == 0 && engine::BestTapPoint(w.E(), *w.Play()->_camPlayer, *t, true)) {
                tile = t;
                break;
            }
    }
    ASSERT_TRUE(tile);
    const std::string dump = ::testing::TempDir() + "/mj_play_dump.json";
    const std::string text = "click UiPanel/MenuPanel/Canvas/ButtonSoundOn\nwait 0.5\ntap " + tile->Name() +
                             "\nwait 0.3\ndump " + dump + "\n";
    std::string err;
    auto script = engine::ScriptedInput::Parse(text, "play.txt", err);
    ASSERT_TRUE(script) << err;
    script->stateJson = [&] { return mj::StateToJson(w.S()); };
    std::vector<std::string> reports;
    script->report = [&](const std::string& m) { reports.push_back(m); };
    for (int i = 0; i < 300 && !script->Done(); ++i) w.Frame([&] { script->Tick(w.E(), 1.0f / 60.0f); });
    EXPECT_TRUE(script->Done());
    EXPECT_TRUE(reports.empty()) << reports.front();
    EXPECT_FALSE(w.S().MenuScript.SelSoundFlag);
    EXPECT_EQ(w.S().MakeCube.TouchLocShapeo, 1); // the tap switched the area
    std::ifstream in(dump);
    std::stringstream json;
    json << in.rdbuf();
    EXPECT_NE(json.str().find("\"SelSoundFlag\": false"), std::string::npos);
    EXPECT_NE(json.str().find("\"TouchLocShapeo\": 1"), std::string::npos);
    EXPECT_NE(json.str().find("UiPanel/MenuPanel/Canvas/TextTiles"), std::string::npos);
}

namespace {
// Records the tile names that picks send to the board.
class PickProbe : public mj::GameScript {
public:
    std::vector<std::string> Seen;
    void Awake() override
    {
        OnMessage("SeledObject", [this](const std::string& name) { Seen.push_back(name); });
    }
};
} // namespace

// A scripted tap of a tile on the resting board of level 1-1 picks that tile, never the neighbour in
// front of its centre; a tile with nothing of it in view is reported and nothing is picked.
TEST(PlayScreen, ScriptedTapsPickTheTileNamedOrSayItIsHidden)
{
    PlayWorld w(540, 960);
    w.E().GetResources().SetTextRoot(MJ_TEST_DIR "/../resources");
    w.Load();
    ASSERT_TRUE(w.OpenPlay());
    w.Seconds(0.7f);
    PickProbe& probe = w.E().Find("Scripts")->AddScript<PickProbe>();
    std::vector<std::string> names;
    w.E().ForEachObject([&](GameObject& g) {
        if (g.ActiveInHierarchy() && g.Name().rfind("MJ:0:", 0) == 0) names.push_back(g.Name());
    });
    ASSERT_GE(names.size(), 20u);
    int picked = 0, hidden = 0;
    for (const std::string& name : names) {
        if (!w.E().Find(name)) continue; // removed by an earlier pair
        std::string err;
        auto script = engine::ScriptedInput::Parse("tap " + name + "\nwait 0.6\n", "tap.txt", err);
        ASSERT_TRUE(script) << err;
        std::vector<std::string> reports;
        script->report = [&](const std::string& m) { reports.push_back(m); };
        probe.Seen.clear();
        for (int i = 0; i < 100 && !script->Done(); ++i) w.Frame([&] { script->Tick(w.E(), 1.0f / 60.0f); });
        if (!reports.empty()) {
            ++hidden;
            EXPECT_NE(reports.front().find("no point in view"), std::string::npos) << reports.front();
            EXPECT_TRUE(probe.Seen.empty()) << name << " picked " << probe.Seen.front();
            continue;
        }
        ++picked;
        ASSERT_EQ(probe.Seen.size(), 1u) << name;
        EXPECT_EQ(probe.Seen.front(), name);
    }
    EXPECT_GE(picked, 12) << hidden << " hidden of " << names.size();
    EXPECT_GE(hidden, 1) << "level 1-1 at rest hides tiles behind others";
}

// A level whose texts are missing builds no tiles: it is refused with one line, back where it was
// chosen (the map; the menu for the tutorial), with no clock running, and a saved game of it stays.
TEST(PlayScreen, ALevelThatBuildsNoTilesIsRefused)
{
    struct Case {
        const char* what;
        const char* scene;
        bool demo, saved;
        const char* back;
        const char* line;
    } cases[] = {
        {"new game", "MainGame_Paradise", false, false, "LevelMap", "level 1-1 cannot be played"},
        {"saved game", "MainGame_Paradise", false, true, "LevelMap", "level 1-1 cannot be played"},
        {"tutorial", "MainGame_Demo", true, false, "Menu", "the tutorial cannot be played"},
    };
    const std::string empty = ::testing::TempDir() + "/mj_no_levels";
    std::filesystem::create_directories(empty);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayWorld w;
        w.E().GetResources().SetTextRoot(empty);
        w.S().MenuScript.DemoRunFlag = c.demo;
        std::string exist(1570, '0');
        exist.replace(0, 4, "1177");
        if (c.saved) {
            w.Store().SetInt("RecordLastCheck", 90);
            w.Store().SetInt("RecordSelThemes0", 0);
            w.Store().SetInt("RecordSelLevel0", 0);
            w.Store().SetString("RecordProgressVal0", exist);
            w.S().MenuScript.SelProgress = 0;
            w.S().MenuScript.SelContinue = true;
        }
        w.Load(c.scene);
        ASSERT_TRUE(w.RunUntil([&] { return w.E().ActiveScene() == c.back; }, 300));
        EXPECT_TRUE(w.E().GetLog().Contains(std::string(c.line) + ": its level files build no tiles"));
        EXPECT_EQ(w.S().PlayScript.CurrentRunTime, 0.0f);
        if (c.saved) { EXPECT_EQ(w.Store().GetString("RecordProgressVal0"), exist); }
    }
}

TEST(PlayRecords, BestTimesCountsAndSavedProgress)
{
    PlayWorld w;
    w.Load();
    w.Frames(1);
    PlayScript& p = *w.Play();
    engine::Store& st = w.Store();
    struct Case {
        float val;
        float best;
        int count, all;
    };
    for (const Case c : {Case{4.9f, 0.0f, 0, 0}, Case{65.2f, 65.2f, 1, 1}, Case{70.0f, 65.2f, 2, 2},
                         Case{65.2f, 65.2f, 3, 3}, Case{5.0f, 5.0f, 4, 4}}) {
        p.WriteRecord(0, 4, c.val);
        EXPECT_FLOAT_EQ(st.GetFloat("RecordTime0_4"), c.best) << c.val;
        EXPECT_EQ(st.GetInt("RecordCount0_4"), c.count) << c.val;
        EXPECT_EQ(st.GetInt("RecordAllCount"), c.all) << c.val;
    }
    st.SetFloat("RecordTime1_0", 90.0f);
    p.WriteRecord(1, 0, 90.0f);
    EXPECT_FLOAT_EQ(st.GetFloat("RecordTime1_0"), 90.0f);
    p.WriteRecord(1, 0, 89.9f);
    EXPECT_FLOAT_EQ(st.GetFloat("RecordTime1_0"), 89.9f);
    st.SetInt("RecordAllCount", 999999);
    st.SetInt("RecordCount1_0", 999998);
    p.WriteRecord(1, 0, 100.0f);
    EXPECT_EQ(st.GetInt("RecordAllCount"), 999999);
    EXPECT_EQ(st.GetInt("RecordCount1_0"), 999999);
    p.WriteDemoRecord();
    EXPECT_EQ(st.GetInt("RecordAllCount"), 999999);

    st.SetInt("SelSoundFlag", 2);
    p.ReadSetting();
    EXPECT_FALSE(w.S().MenuScript.SelSoundFlag);
    EXPECT_FALSE(w.S().PlayScript.SelSoundFlago);
    EXPECT_TRUE(w.E().GetLog().Contains("ReadSetting 2"));
    st.SetInt("SelSoundFlag", 1);
    p.ReadSetting();
    EXPECT_TRUE(w.S().MenuScript.SelSoundFlag);

    p.ReadRecord(1, 0);
    EXPECT_EQ(p.RecordTimeFormatted, "01:29");
    EXPECT_EQ(PlayScript::FormatMinSec(6000.0f), "100:00");
    EXPECT_EQ(PlayScript::FormatMinSec(59.999f), "00:59");
    // Times from a damaged store: no overflow into a negative text.
    EXPECT_EQ(PlayScript::FormatMinSec(3.4e38f), "99999:59");
    EXPECT_EQ(PlayScript::FormatMinSec(std::numeric_limits<float>::infinity()), "99999:59");
    EXPECT_EQ(PlayScript::FormatMinSec(std::numeric_limits<float>::quiet_NaN()), "00:00");
    EXPECT_EQ(PlayScript::FormatMinSec(-5.0f), "00:00");
    p.ShowUI_OneTime();
    EXPECT_EQ(w.PanelText("TextBest"), "01:29");
    p.RecordTime = 4.0f;
    p.ShowUI_OneTime();
    EXPECT_EQ(w.PanelText("TextBest"), "");

    // Saved progress: nothing before a first save; a negative time reads 0; an over-long string is not
    // copied; a short one only over the first characters.
    auto& exist = w.S().MakeCube.RemarkCubeExistVal;
    exist.assign(1570, '0');
    w.S().MenuScript.SelProgress = 3;
    EXPECT_FALSE(p.ReadProgress());
    st.SetInt("RecordLastCheck", 93);
    st.SetFloat("RecordLastTime3", -4.0f);
    st.SetInt("RecordHintCount3", 2);
    st.SetInt("RecordReshuffleCount3", 1);
    st.SetString("RecordProgressVal3", std::string(1571, '5'));
    EXPECT_TRUE(p.ReadProgress());
    EXPECT_EQ(p.RecordLastTime, 0.0f);
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        st.SetFloat("RecordLastTime3", bad);
        EXPECT_TRUE(p.ReadProgress());
        EXPECT_EQ(p.RecordLastTime, 0.0f) << bad;
    }
    EXPECT_EQ(w.S().PlayScript.HintCount, 2);
    EXPECT_EQ(w.S().PlayScript.ReshuffleCount, 1);
    EXPECT_EQ(exist, std::string(1570, '0'));
    st.SetString("RecordProgressVal3", "123");
    EXPECT_TRUE(p.ReadProgress());
    EXPECT_EQ(exist.substr(0, 4), "1230");
    EXPECT_EQ(exist.size(), 1570u);
    w.S().MenuScript.DemoRunFlag = true;
    EXPECT_FALSE(p.ReadProgress());
    p.ShowUI_OneTime();
    EXPECT_EQ(w.PanelText("TextLevel"), "Tutorial");
    p.LangZhFlag = true;
    p.ShowUI_OneTime();
    EXPECT_EQ(w.PanelText("TextLevel"), "教學");
}

TEST(PlayLevel, StartFlyOutAndTheWinCheckWaitForPlay)
{
    PlayWorld w;
    w.Load();
    int framesToBuild = 0;
    ASSERT_TRUE(w.RunUntil([&] {
        ++framesToBuild;
        return w.Board()->Model().Stage() != mj::BuildStep::None;
    }));
    // Start0 goes out after 0.015 s and 0.3 s, together with the start sound.
    EXPECT_GE((framesToBuild - 1) / 60.0f, 0.315f);
    EXPECT_EQ(w.S().MenuScript.ScriptPage, 100);
    EXPECT_FLOAT_EQ(w.S().Rig.closestDistance1, 17.0f);
    EXPECT_EQ(w.S().PlayScript.PlayAudioIndex, mj::PlayScriptShared::AudioIdStart);
    w.Frames(1); // the request plays on the next frame
    ASSERT_EQ(w.Played().size(), 1u);
    EXPECT_EQ(w.Played().front(), w.ClipName("Audio/Start"));

    ASSERT_TRUE(w.RunUntil([&] { return w.Play()->RunStep == mj::PlayStep::FlyOutTurn; }));
    const float d0 = w.S().Rig.closestDistance1;
    EXPECT_FLOAT_EQ(w.S().Rig.RotXVal, 4.0f);
    w.Frames(10);
    EXPECT_NEAR(w.S().Rig.closestDistance1, d0 + 3.0f, 1e-3f);
    // A win reported during the fly-out waits until play has opened, then ends the level once.
    w.S().MakeCube.FinalFlag = true;
    ASSERT_TRUE(w.RunUntil([&] { return w.Play()->StartRunFlag; }));
    EXPECT_EQ(w.S().PlayScript.GameOverType, 0);
    // Two seconds at 0.3 a frame, or past 84 at fewer frames a second.
    EXPECT_NEAR(w.S().Rig.closestDistance1, 45.0f + 0.3f * 121, 0.31f);
    EXPECT_FLOAT_EQ(w.S().Rig.RotXVal, 0.0f);
    w.Frames(1);
    EXPECT_EQ(w.S().PlayScript.GameOverType, 1);
    EXPECT_EQ(w.Play()->RunStep, mj::PlayStep::Won);
    w.Seconds(1.0f);
    EXPECT_EQ(w.S().PlayScript.GameOverType, 2);
    EXPECT_EQ(w.Play()->RunStep, mj::PlayStep::FinalDialog);
    // Under 5 seconds of play: no record at all.
    EXPECT_EQ(w.Store().GetInt("RecordAllCount"), 0);
    // Play still turns the camera behind the dialog, but hint and lock refuse.
    w.Play()->KeyBusyTime = 0.0f;
    w.Play()->OnButtonLock(0);
    EXPECT_FALSE(w.S().PlayScript.LockStatusFlag);

    // The clock stands still after 6000 seconds of play.
    w.S().PlayScript.GameOverType = 0;
    w.Play()->StartRunTime = w.E().GetTime().time - 6000.5f;
    const float before = w.S().PlayScript.CurrentRunTime;
    w.Seconds(0.5f);
    EXPECT_FLOAT_EQ(w.S().PlayScript.CurrentRunTime, before);
}

TEST(PlayOpening, FramesAreHeldUntilTheCurrentAreaStandsInView)
{
    // Every scene that plays a level: the four play scenes and the two tutorial scenes.
    std::vector<std::string> scenes(std::begin(mj::PlaySceneNames), std::end(mj::PlaySceneNames));
    scenes.push_back(mj::TutorialSceneName);
    scenes.push_back(mj::DemoScriptSceneName);
    for (const std::string& scene : scenes) {
        SCOPED_TRACE(scene);
        PlayWorld w(540, 960);
        w.Load(scene);
        auto view = [&] { return w.E().Find("Cameras")->GetScript<mj::OpeningHold>()->CurrentAreaInView(); };
        EXPECT_TRUE(w.E().PresentHeld());
        int held = 0;
        while (w.E().PresentHeld() && held < 600) {
            // Until the board's first area is current there is nothing to show, and nothing is shown.
            if (w.Board()->Model().Stage() < mj::BuildStep::Playing) { EXPECT_EQ(view().tiles, 0); }
            w.Frame();
            ++held;
        }
        ASSERT_FALSE(w.E().PresentHeld());
        // The build starts after 0.3 s and the first area is current 0.25 s later: all that is held
        // back, and the view is released well before the cap.
        EXPECT_GE(held, static_cast<int>(0.55f * 60.0f));
        EXPECT_LT(held, static_cast<int>(mj::OpeningHold::MaxHoldSeconds * 60.0f) - 1);
        EXPECT_GE(static_cast<int>(w.Board()->Model().Stage()), 1004);
        const mj::OpeningHold::View v = view();
        EXPECT_EQ(v.tiles, 12); // area 0 of the fixture level (also the tutorial's level here)
        EXPECT_GE(2 * v.inside, v.tiles);
        // The camera's rules are the controller's: the release changes none of them.
        EXPECT_FLOAT_EQ(w.S().Rig.closestDistance1, 17.0f);
    }
}

// A level that builds nothing is refused as soon as the board has tried (back to the map), so the
// screen is not held for the opening's cap on an empty board.
TEST(PlayOpening, ALevelThatNeverBuildsIsLeftBeforeTheCap)
{
    PlayWorld w(540, 960);
    w.S().MenuScript.SelLevel = 150; // no such level in the fixture: nothing is built
    w.Load();
    int held = 0;
    while (w.E().PresentHeld() && held < 600) {
        w.Frame();
        ++held;
    }
    EXPECT_FALSE(w.E().PresentHeld());
    EXPECT_LT(held, mj::OpeningHold::MaxHoldSeconds * 60.0f / 2.0f);
    EXPECT_EQ(w.E().ActiveScene(), "LevelMap");
}
