// The level browsers: paging limits and wrap-around, slot and box picks, the press guard, the drawn
// buttons and label of the single browser, touch picks of the random browser, the fixed board, and
// the way home.
#include "engine/Store.h"
#include "engine/Ui.h"
#include "levelselect/LevelRandScript.h"
#include "levelselect/LevelScript.h"
#include "levelselect/LevelSelectScenes.h"
#include "levelselect/LevelSingleScript.h"
#include "levelselect/LevelView4FixScript.h"
#include "catalogue/TableName.h"
#include "menu/QuickShowProc.h"
#include "state/Game.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace mj;
using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class BrowserWorld : public ::testing::Test {
public:
    Game game;
    // Refers into game, so game must stay declared before it.
    engine::Engine& e = game.engine;

    void SetUp() override
    {
        // A fixed seed makes the random picks repeat from run to run.
        e.GetRandom().Seed(11);
        e.SetScreenSize(540, 960);
        RegisterLevelSelectScenes(game);
        // One plain object is enough here: the tests ask for no more than that the scene becomes
        // the active one.
        for (const char* name : {"Menu", "MainGame"})
            e.RegisterScene(name, [](engine::Engine& en) { en.CreateObject("StandIn"); });
    }
    void Load(const char* scene, int theme, int page = 0)
    {
        // Theme and page go into the state before the load, because the browser's scripts read
        // them as the scene starts.
        game.state.MenuScript.SelThemes = theme;
        game.state.MenuScript.SelPage = page;
        // A level other than 0, so that a test can see the browser clear it to 0 at creation.
        game.state.MenuScript.SelLevel = 5;
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_TRUE(e.LoadSceneNow(scene));
        Seconds(0.6f); // past the start-up guard and the first fill of the page
    }
    void Frame(const std::function<void(engine::Input&)>& feed = {})
    {
        e.GetInput().BeginFrame();
        // The feed must come after BeginFrame and before Step for the step to see it as this
        // frame's input.
        if (feed) feed(e.GetInput());
        e.Step(kFrame);
    }
    void Seconds(float s)
    {
        // The division is cut to a whole number of frames: 0.6 s gives 36 steps.
        for (int i = 0; i < static_cast<int>(s / kFrame); ++i) Frame();
    }
    void Press(Vec2 p)
    {
        // The move is fed before the button, so the press lands at p. The button stays down over
        // later frames until Release.
        Frame([p](engine::Input& in) {
            in.FeedPointerMove(p);
            in.FeedPointerButton(0, true);
        });
    }
    void Release()
    {
        Frame([](engine::Input& in) { in.FeedPointerButton(0, false); });
    }
    void Tap(Vec2 p)
    {
        Press(p);
        Release();
    }
    void Touch(Vec2 p)
    {
        // A touch lasts one frame in its Began phase; the empty list of the next frame takes it
        // away, so a following Touch counts as a new one.
        Frame([p](engine::Input& in) {
            engine::Touch t;
            t.position = p;
            t.phase = engine::TouchPhase::Began;
            in.SetTouches({t});
        });
        Frame([](engine::Input& in) { in.SetTouches({}); });
    }
    Vec2 OnScreen(const Vec3& world) const
    {
        // Goes through the main camera and drops the depth; the result is in the pixels that
        // pointer and touch input use.
        const Vec3 s = e.WorldToScreenPoint(*e.MainCamera(), world);
        return Vec2(s.x, s.y);
    }
    Vec2 OnScreen(const char* object) const { return OnScreen(e.Find(object)->Position()); }
    Vec2 SlotCentre(int n) const
    {
        // The viewport is x, y, width and height as fractions of the screen. With x 0.5 and width
        // 0.5 on the 540 pixel wide screen the centre is at (0.5 + 0.25) * 540 = 405.
        const engine::Vec4 v = e.Find("L" + std::to_string(n) + " Camera")->camera->viewport;
        return Vec2((v.x + v.z * 0.5f) * e.ScreenWidth(), (v.y + v.w * 0.5f) * e.ScreenHeight());
    }
    // The level each slot's preview shows (1-based, -1 for none).
    std::vector<int> SlotLevels(int slots) const
    {
        std::vector<int> out;
        for (int n = 1; n <= slots; ++n)
            out.push_back(e.Find("L" + std::to_string(n) + " Camera")->GetScript<QuickShowProc>()->Level1);
        return out;
    }
    template <class T>
    T& Script(const char* object) const
    {
        // The object must exist in the loaded scene and carry a T: neither pointer is checked.
        return *e.Find(object)->GetScript<T>();
    }
};

TEST_F(BrowserWorld, PagingWrapsLeftFromTheFirstPageAndStopsRightOnTheLast)
{
    Load("LevelBrowser", 1);
    auto& b = Script<LevelScript>("LevelScript");
    EXPECT_EQ(game.state.MenuScript.SelPageMax, 8); // 30 levels, 4 slots
    EXPECT_EQ(SlotLevels(4), (std::vector<int>{1, 2, 3, 4}));
    struct Step {
        const char* button;
        int page;
        std::vector<int> levels;
    };
    // Each step starts from the page the step before left. Left from page 0 wraps to 7, whose
    // first level is 7 * 4 + 1 = 29; levels 29 and 30 fill two slots and the other two show -1.
    // Right on page 7 changes nothing.
    const Step steps[] = {{"pblv_left(Clone)", 7, {29, 30, -1, -1}},
                          {"pblv_right(Clone)", 7, {29, 30, -1, -1}},
                          {"pblv_left(Clone)", 6, {25, 26, 27, 28}},
                          {"pblv_right(Clone)", 7, {29, 30, -1, -1}}};
    for (const Step& s : steps) {
        Tap(OnScreen(s.button));
        Frame();
        EXPECT_EQ(b.SelPage, s.page) << s.button;
        EXPECT_EQ(SlotLevels(4), s.levels) << s.button;
    }
    // The logged number is the page arrived at, here by the step from 7 to 6.
    EXPECT_TRUE(e.GetLog().Contains("sel Left6"));
    EXPECT_TRUE(e.GetLog().Contains("Checkray pblv_right(Clone)"));
}

TEST_F(BrowserWorld, AButtonPressBlocksPressesUntilReleased)
{
    Load("LevelBrowser", 1);
    auto& b = Script<LevelScript>("LevelScript");
    const Vec2 right = OnScreen("pblv_right(Clone)");
    Press(right);
    // The page turns in the frame of the press, without waiting for the release.
    EXPECT_EQ(b.SelPage, 1);
    // Released and pressed again within the same frame: still inside the guard.
    Frame([right](engine::Input& in) {
        in.FeedPointerButton(0, false);
        in.FeedPointerButton(0, true);
    });
    EXPECT_EQ(b.SelPage, 1);
    Release();
    Press(right); // the release let this one through at once
    EXPECT_EQ(b.SelPage, 2);
}

TEST_F(BrowserWorld, ASlotPicksTheLevelOfItsPlaceOnThePage)
{
    Load("LevelBrowser", 1, 2);
    EXPECT_EQ(game.state.MenuScript.SelLevel, 0); // cleared at creation
    Tap(SlotCentre(2));
    // The second slot has index 1, and two pages of four slots lie before it: index 9, which the
    // slot shows as level 10.
    EXPECT_EQ(game.state.MenuScript.SelLevel, 1 + 2 * 4);
    EXPECT_EQ(game.state.MenuScript.SelPage, 2);
    EXPECT_EQ(e.ActiveScene(), "MainGame");
    EXPECT_TRUE(e.GetLog().Contains("CheckObjRayed  "));
}

TEST_F(BrowserWorld, TheRandomButtonPlaysALevelOfTheTheme)
{
    Load("LevelBrowser", 2);
    // The button is placed by hand, and the tap aims at the same world point.
    e.GetResources().Instantiate("Level/pblv_random", Vec3(0.0f, -500.0f, -2.9f));
    Tap(OnScreen(Vec3(0.0f, -500.0f, -2.9f)));
    // SelLevel is already 0 after the load, so these bounds alone would hold without a pick; the
    // scene check below shows that the button acted.
    EXPECT_GE(game.state.MenuScript.SelLevel, 0);
    EXPECT_LT(game.state.MenuScript.SelLevel, 28);
    EXPECT_EQ(e.ActiveScene(), "MainGame");
}

TEST_F(BrowserWorld, StartSetsTheRigTheAdFlagAndReadsCleanRecords)
{
    // The keys end in theme and zero-based level. The records must be stored before the load,
    // since the browser reads them when it starts; negative times and counts come out as 0.
    e.GetStore().SetFloat("RecordTime1_3", -2.0f);
    e.GetStore().SetInt("RecordCount1_3", -4);
    e.GetStore().SetInt("RecordCount1_4", 5);
    Load("LevelBrowser", 1);
    EXPECT_FLOAT_EQ(game.state.Rig.RotYVal, -10.0f);
    EXPECT_FLOAT_EQ(game.state.Rig.closestDistance1, 10.0f);
    EXPECT_FLOAT_EQ(game.state.Rig.RotXVal, 1.0f);
    EXPECT_TRUE(game.state.StartScript.InterstitialReloadFlag);
    EXPECT_EQ(game.state.LevelScript.RecordTime[3], 0.0f);
    EXPECT_EQ(game.state.LevelScript.RecordCount[3], 0);
    EXPECT_EQ(game.state.LevelScript.RecordCount[4], 5);
    EXPECT_EQ(game.state.LevelScript.RunStep, mj::BrowserStep::Idle);
    Load("LevelSingle", 1);
    EXPECT_FLOAT_EQ(game.state.Rig.RotXVal, -0.35f);
    // The state survives a scene change, so the values left by the earlier browsers are wiped;
    // otherwise the checks below would pass without LevelRandom setting anything.
    game.state.Rig = {};
    game.state.StartScript.InterstitialReloadFlag = false;
    Load("LevelRandom", 0);
    EXPECT_FLOAT_EQ(game.state.Rig.RotYVal, -10.0f);
    EXPECT_FLOAT_EQ(game.state.Rig.closestDistance1, 10.0f);
    EXPECT_FLOAT_EQ(game.state.Rig.RotXVal, 1.0f);
    EXPECT_TRUE(game.state.StartScript.InterstitialReloadFlag);
    EXPECT_EQ(game.state.MenuScript.SelLevel, 0); // cleared at creation
}

TEST_F(BrowserWorld, AThemeWithoutLevelsShowsOneEmptyPage)
{
    Load("LevelBrowser", 5);
    // The page count does not fall below 1, even with no levels to divide among the slots.
    EXPECT_EQ(game.state.MenuScript.SelPageMax, 1);
    EXPECT_EQ(SlotLevels(4), (std::vector<int>{-1, -1, -1, -1}));
}

TEST_F(BrowserWorld, EscapeAndHomeLoadTheMenuInEveryBrowser)
{
    for (const char* scene : {"LevelBrowser", "LevelSingle", "LevelRandom", "LevelView4Fix"}) {
        Load(scene, 0);
        Frame([](engine::Input& in) { in.FeedKey(engine::Key::Escape, true); });
        EXPECT_EQ(e.ActiveScene(), "Menu") << scene;
        // The key is let go so that Escape is a fresh press in the next browser.
        Frame([](engine::Input& in) { in.FeedKey(engine::Key::Escape, false); });
    }
    Load("LevelBrowser", 0);
    Tap(OnScreen("pblv_menu(Clone)"));
    Frame();
    EXPECT_EQ(e.ActiveScene(), "Menu");
}

// The single browser's drawn buttons, by their rectangle (from the top-left corner).
Vec2 Inside(const engine::Engine& e, const LevelSingleScript::DrawnButton& b)
{
    // The rectangle's y counts down from the top while the pointer's counts up from the bottom. On
    // a screen 960 high, a button at y 800 with height 100 has its centre at 960 - 850 = 110.
    return Vec2(b.rect.x + b.rect.z * 0.5f, static_cast<float>(e.ScreenHeight()) - (b.rect.y + b.rect.w * 0.5f));
}

TEST_F(BrowserWorld, TheSingleBrowserPagesWithDrawnButtonsAndLabelsTheBestTime)
{
    e.GetStore().SetFloat("RecordTime2_1", 65.2f);
    e.GetStore().SetFloat("RecordTime2_2", 4.9f);
    Load("LevelSingle", 2);
    auto& b = Script<LevelSingleScript>("LevelSingleScript");
    // One level to a page, so the theme's 28 levels make 28 pages.
    EXPECT_EQ(game.state.MenuScript.SelPageMax, 28);
    EXPECT_EQ(b.LevelLabel(), "Level:1");
    Tap(Inside(e, b.LeftButton));
    EXPECT_EQ(b.SelPage, 27); // wraps to the last page
    EXPECT_TRUE(e.GetLog().Contains("GUI Left"));
    // A drawn button's guard runs on time and is not ended by the release, unlike the guard of
    // LevelBrowser's buttons; 0.2 s is enough for it to run out.
    Seconds(0.2f);
    Tap(Inside(e, b.RightButton));
    EXPECT_EQ(b.SelPage, 27); // no wrap to the right
    // The label is worked out from SelPage when asked, so setting the field is enough. Page 1 has
    // the stored 65.2 s, shown as 01:05.
    b.SelPage = 1;
    EXPECT_EQ(b.LevelLabel(), "Level:2 (01:05)");
    b.SelPage = 2;
    EXPECT_EQ(b.LevelLabel(), "Level:3"); // times under 5 s are not shown
    Tap(Inside(e, b.HomeButton));         // refused: the page button's guard still runs
    // The step is still the one the right button set, although that tap turned no page.
    EXPECT_EQ(game.state.LevelSingleScript.RunStep, mj::BrowserStep::PageRightDone);
    Seconds(0.2f);
    Tap(Inside(e, b.HomeButton));
    Frame();
    EXPECT_EQ(e.ActiveScene(), "Menu");
}

TEST_F(BrowserWorld, TheSingleBrowsersPreviewBoxPlaysThePagesLevel)
{
    Load("LevelSingle", 1, 6);
    Tap(SlotCentre(1));
    EXPECT_TRUE(e.GetLog().Contains("Checkray Cube_Box(Clone)"));
    // With one level to a page, the page number is the level index.
    EXPECT_EQ(game.state.MenuScript.SelLevel, 6);
    EXPECT_TRUE(game.state.StartScript.BannerViewCloseFlag);
    EXPECT_EQ(e.ActiveScene(), "MainGame");
}

TEST_F(BrowserWorld, TheRandomBrowserWrapsBothWaysAndIgnoresSlotsPastTheLastLevel)
{
    Load("LevelRandom", 0);
    auto& r = Script<LevelRandScript>("LevelRandScript");
    // 50 levels in pages of nine slots: five full pages and one of five levels.
    EXPECT_EQ(game.state.MenuScript.SelPageMaxC, 6);
    EXPECT_EQ(SlotLevels(9), std::vector<int>(9, -1)); // "CreateLevelRandom" has no receiver
    // The buttons are fixed points on one plane, held as constants, so the touch place comes from
    // these and not from scene objects.
    const Vec2 left = OnScreen(Vec3(LevelRandScript::LeftPos, LevelRandScript::ButtonPlaneZ));
    const Vec2 right = OnScreen(Vec3(LevelRandScript::RightPos, LevelRandScript::ButtonPlaneZ));
    Touch(left);
    EXPECT_EQ(r.SelPage, 5);
    // This browser keeps its page and level in fields of its own, SelPageC and SelLevelC.
    EXPECT_EQ(game.state.MenuScript.SelPageC, 5);
    Touch(right);
    EXPECT_EQ(r.SelPage, 0);
    Touch(left);
    // Page 5 holds levels 45 to 49: slot 6 would be level 50.
    Touch(OnScreen(Vec3(LevelRandScript::SlotCentre[5], LevelRandScript::ButtonPlaneZ)));
    // Slot index 5 on page 5 is 5 * 9 + 5 = 50, one past the last index, so the touch is ignored
    // and the scene stays.
    EXPECT_EQ(e.ActiveScene(), "LevelRandom");
    Touch(OnScreen(Vec3(LevelRandScript::SlotCentre[4], LevelRandScript::ButtonPlaneZ)));
    EXPECT_EQ(game.state.MenuScript.SelLevelC, 49);
    EXPECT_TRUE(game.state.StartScript.InterstitialShowFlag);
    EXPECT_EQ(e.ActiveScene(), "MainGame");
}

TEST_F(BrowserWorld, TheRandomBrowserTestsEveryNewTouchAtTheFirstTouchsPlace)
{
    Load("LevelRandom", 0);
    auto& r = Script<LevelRandScript>("LevelRandScript");
    const Vec2 left = OnScreen(Vec3(LevelRandScript::LeftPos, LevelRandScript::ButtonPlaneZ));
    const Vec2 slot = OnScreen(Vec3(LevelRandScript::SlotCentre[0], LevelRandScript::ButtonPlaneZ));
    // Two touches begin on the left button and a slot: the left button acts twice, the slot not at all.
    Frame([&](engine::Input& in) {
        engine::Touch a, b;
        a.position = left;
        b.position = slot;
        // Both touches must begin in the same frame, as each new touch triggers one test of the
        // place.
        a.phase = b.phase = engine::TouchPhase::Began;
        in.SetTouches({a, b});
    });
    // Two steps left from page 0: first the wrap to 5, then 4.
    EXPECT_EQ(r.SelPage, 4);
    EXPECT_EQ(e.ActiveScene(), "LevelRandom");
}

TEST_F(BrowserWorld, TheRandomBrowsersRandomAndHomeButtons)
{
    Load("LevelRandom", 0);
    Touch(OnScreen(Vec3(LevelRandScript::RandomPos, LevelRandScript::ButtonPlaneZ)));
    EXPECT_GE(game.state.MenuScript.SelLevelC, 0);
    EXPECT_LT(game.state.MenuScript.SelLevelC, 50);
    EXPECT_EQ(e.ActiveScene(), "MainGame");
    Load("LevelRandom", 0);
    Touch(OnScreen(Vec3(LevelRandScript::HomePos, LevelRandScript::ButtonPlaneZ)));
    Frame();
    EXPECT_EQ(e.ActiveScene(), "Menu");
}

TEST_F(BrowserWorld, TheFixedBoardPicksOnceAndLoadsThePlaySceneNextFrame)
{
    Load("LevelView4Fix", 0, 3);
    EXPECT_TRUE(e.GetLog().Contains("Clicked! 20 0"));
    // The titles count from 1, so theme 0 has lv_1.
    EXPECT_NE(e.Find("lv_1(Clone)"), nullptr);
    auto& v = Script<LevelView4FixScript>("LevelView4FixScript");
    // Both calls fall within one frame; the first makes the board busy, and the scene changes in
    // the next frame.
    v.SelectItem(7);
    v.SelectItem(3); // refused while busy
    EXPECT_EQ(game.state.MenuScript.SelLevel, 7);
    EXPECT_EQ(game.state.MenuScript.SelPage, 3);
    EXPECT_TRUE(e.GetLog().Contains("SelectItem 7"));
    Frame();
    EXPECT_EQ(e.ActiveScene(), "MainGame");

    Load("LevelView4Fix", 5); // titles exist for the first four themes only
    for (int t = 1; t <= 4; ++t) EXPECT_EQ(e.Find("lv_" + std::to_string(t) + "(Clone)"), nullptr) << t;
    // Sets off the button's action directly, with no pointer input.
    engine::UiClick(*e.Find("UiPanel/Canvas/HomeButton"));
    Frame();
    EXPECT_EQ(e.ActiveScene(), "Menu");
}

// The fixed board offers the theme's levels only: its MaxLevel entry bounds the count, the catalogue
// gives it (the third theme, of 28 levels, shows 28 buttons, not 40).
TEST_F(BrowserWorld, TheFixedBoardShowsOneButtonPerLevelOfTheTheme)
{
    const int expected[] = {20, 30, 28, 29};
    for (int theme = 0; theme < 4; ++theme) {
        Load("LevelView4Fix", theme);
        int buttons = 0;
        for (GameObject* c : e.Find("UiPanel/Canvas")->Children())
            if (c->Name().rfind("Level", 0) == 0) ++buttons;
        EXPECT_EQ(buttons, expected[theme]) << theme;
        // A button past the catalogue's count would offer a level that the theme does not have.
        EXPECT_LE(buttons, TableName::LevelCount(theme)) << theme;
    }
}

// No touch screen: a mouse press stands for the touch, so the random browser works with a mouse too,
// and a touch that the platform also reports as a press picks once.
TEST_F(BrowserWorld, TheRandomBrowserTakesAMousePressAsATouch)
{
    Load("LevelRandom", 0);
    const Vec2 slot = SlotCentre(2);
    Frame([slot](engine::Input& in) {
        in.FeedPointerMove(slot);
        in.FeedPointerButton(0, true);
    });
    // The pick is made in the frame of the press: slot 2 of page 0 is level index 1.
    EXPECT_EQ(game.state.MenuScript.SelLevelC, 1);
    Frame([](engine::Input& in) { in.FeedPointerButton(0, false); });
    EXPECT_EQ(e.ActiveScene(), "MainGame");
}

} // namespace
