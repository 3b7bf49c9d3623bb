// The level map: the pin text format, the built-in pin tables, the pins' looks from the stored records,
// the drop, picking a pin, the random level, the way home, the editor's pin file and the screen shapes.
#include "engine/Store.h"
#include "engine/Ui.h"
#include "art/LevelMapArt.h"
#include "levelselect/LevelMapScript.h"
#include "levelselect/LevelMapTable.h"
#include "levelselect/LevelSelectCommon.h"
#include "levelselect/LevelSelectScenes.h"
#include "state/Game.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <unistd.h>

using namespace mj;
using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

namespace {

// Checks the level map at three depths: its static text helpers and built-in pin tables, the scene
// run headless with fed pointer and key events, and the editor variant that reads and writes a pin
// file. MapWorld owns one Game per test; Load sets the theme and the screen size, loads the scene
// and runs a frame, after which the tests read pins, store and shared state. Input reaches the
// scripts through Frame and Tap, and a pin must have finished its drop before a tap can aim at it.
// EditorWorld adds a scratch working directory around the same fixture.
constexpr float kFrame = 1.0f / 60.0f;

// ---- Text format ----

TEST(LevelMapFormat, FieldsReadFourDigitsAndShortFieldsReadZero)
{
    // The first four characters are taken and anything after them is ignored, so "12345" reads
    // 1234; fewer than four read 0. Characters are not checked to be digits: ':' follows '9' in
    // ASCII and counts as 10, which makes ":000" 10 x 1000 = 10000.
    const std::pair<const char*, int> cases[] = {{"0295", 295}, {"0000", 0}, {"9999", 9999}, {"12345", 1234},
                                                 {"029", 0},    {"", 0},     {"7", 0},       {":000", 10000}};
    for (const auto& [field, value] : cases) {
        EXPECT_EQ(LevelMapScript::String4ToInt(field), value) << field;
        // Coordinates are stored in hundredths, so the same field "0295" is 295 as a mark and 2.95
        // as a place.
        EXPECT_FLOAT_EQ(LevelMapScript::String4ToFloat(field), static_cast<float>(value) * 0.01f) << field;
    }
}

TEST(LevelMapFormat, RowsAreWrittenWithFourDigitsAndTheSmallRoundingGuard)
{
    // Four digits is the least width, not a limit: larger numbers keep all their digits and a
    // minus sign stands outside the padding. The comma belongs to the result, so a row is this
    // text followed directly by the one of Float4ToString.
    EXPECT_EQ(LevelMapScript::Int4ToString(2), "0002,");
    EXPECT_EQ(LevelMapScript::Int4ToString(12345), "12345,");
    EXPECT_EQ(LevelMapScript::Int4ToString(-5), "-0005,");
    // 2.95f x 100 is 294.99997: without the +0.001 guard it would be written as 0294.
    EXPECT_EQ(LevelMapScript::Float4ToString(Vec3(2.95f, 6.15f, 0.0f)), "0295,0615,0000");
    // These two fit a guard added before the scaling, with the rest cut off: 3.999 + 0.001 = 4.000
    // gives 0400, while 0.004 + 0.001 = 0.005 becomes 0.5 hundredths and is written 0000.
    EXPECT_EQ(LevelMapScript::Float4ToString(Vec3(3.999f, 0.004f, 1.0f)), "0400,0000,0100");
    // Every built-in row survives reading and writing unchanged.
    for (int t = 0; t < 8; ++t)
        for (std::string_view row : LevelMapTable::Table(t)) {
            // A row has fixed columns: the mark at 0, x at 5, y at 10 and z at 15, four characters
            // each with a comma between, 19 in all.
            const Vec3 p(LevelMapScript::String4ToFloat(row.substr(5, 4)),
                         LevelMapScript::String4ToFloat(row.substr(10, 4)), 0.0f);
            EXPECT_EQ(LevelMapScript::Int4ToString(LevelMapScript::String4ToInt(row.substr(0, 4))) +
                          LevelMapScript::Float4ToString(p),
                      row);
        }
}

// Best times as the map shows them; a time from a damaged store never overflows into a negative text.
TEST(LevelMapFormat, BestTimesShowAsMinutesAndSeconds)
{
    // Seconds are cut, not rounded (5999.9 stays 99:59), and minutes may grow past two digits up
    // to a cap of 99999:59. NaN and negative times fall to zero.
    const std::pair<float, const char*> cases[] = {
        {65.2f, "01:05"},       {5999.9f, "99:59"}, {6000.0f, "100:00"}, {3.4e38f, "99999:59"},
        {INFINITY, "99999:59"}, {NAN, "00:00"},     {-3.0f, "00:00"},    {0.0f, "00:00"},
    };
    for (const auto& [seconds, text] : cases) EXPECT_EQ(mj::levelselect::MinSec(seconds), text) << seconds;
}

TEST(LevelMapTable, RowCountsFirstRowsMarksAndRanges)
{
    // What one theme's table must hold: its row count, which is also the number of pins and levels
    // of that theme, and its first two rows in full.
    struct Case {
        std::span<const std::string_view> table;
        size_t rows;
        const char* first;
        const char* second;
    };
    const Case cases[] = {{LevelMapTable::TabDef0, 32, "0000,0295,0615,0000", "0002,0284,0594,0000"},
                          {LevelMapTable::TabDef1, 33, "0000,0298,0629,0000", "0002,0325,0608,0000"},
                          {LevelMapTable::TabDef2, 28, "0000,0345,0585,0000", "0002,0378,0580,0000"},
                          {LevelMapTable::TabDef3, 29, "0000,0341,0616,0000", "0002,0341,0583,0000"},
                          {LevelMapTable::TabDef4, 23, "0000,0358,0580,0000", "0002,0379,0558,0000"},
                          {LevelMapTable::TabDef5, 20, "0000,0300,0580,0000", "0002,0329,0580,0000"},
                          {LevelMapTable::TabDef6, 19, "0000,0301,0571,0000", "0002,0310,0620,0000"},
                          {LevelMapTable::TabDef7, 19, "0000,0292,0577,0000", "0002,0319,0619,0000"}};
    for (int t = 0; t < 8; ++t) {
        const Case& c = cases[t];
        ASSERT_EQ(c.table.size(), c.rows) << t;
        // Comparing the data pointers shows that Table(t) hands out the very array named TabDef0
        // to TabDef7, so a swapped entry fails even where two tables have equal row counts, as 6
        // and 7 do.
        EXPECT_EQ(LevelMapTable::Table(t).data(), c.table.data()) << t;
        EXPECT_EQ(c.table[0], c.first) << t;
        EXPECT_EQ(c.table[1], c.second) << t;
        for (size_t i = 0; i < c.rows; ++i) {
            const std::string_view row = c.table[i];
            ASSERT_EQ(row.size(), 19u) << t << ":" << i;
            EXPECT_TRUE(row.ends_with(",0000")) << row;
            // The mark is 2 on the second row and 0 on the others, in all eight tables.
            EXPECT_EQ(LevelMapScript::String4ToInt(row.substr(0, 4)), i == 1 ? 2 : 0) << row;
            const float x = LevelMapScript::String4ToFloat(row.substr(5, 4)),
                        y = LevelMapScript::String4ToFloat(row.substr(10, 4));
            // The bounds are the smallest and largest coordinates allowed over all themes. The
            // small margin absorbs the float error of a value such as 197 x 0.01.
            EXPECT_TRUE(x >= 1.97f - 1e-4f && x <= 3.94f + 1e-4f) << row;
            EXPECT_TRUE(y >= 3.31f - 1e-4f && y <= 6.39f + 1e-4f) << row;
        }
    }
    // A theme number outside 0 to 7 falls back to table 0 instead of indexing past the end.
    for (int theme : {-1, 0, 8, 100})
        EXPECT_EQ(LevelMapTable::Table(theme).data(), LevelMapTable::TabDef0.data()) << theme;
}

// ---- The map scene, headless ----

// The map and its neighbours: the real "LevelMap" and stand-ins for the scenes it loads.
class MapWorld : public ::testing::Test {
public:
    // Holds the engine, the store and the shared state. GoogleTest builds a new fixture for each
    // test, so records written in one test do not reach the next.
    Game game;
    // Bound to a member of game, so it must stay declared after it.
    engine::Engine& e = game.engine;

    void SetUp() override
    {
        // A fixed seed makes the random drop heights, the drop speeds and the random level repeat
        // from run to run.
        e.GetRandom().Seed(7);
        RegisterLevelSelectScenes(game);
        // Leaving the map needs a registered scene to go to. One empty object is enough, since the
        // tests only ask for the name of the active scene.
        for (const char* name : {"Menu", "MainGame_Paradise"})
            e.RegisterScene(name, [](engine::Engine& en) { en.CreateObject("StandIn"); });
    }

    // Theme and screen size are set before the scene loads because the map is built from them. The
    // frame afterwards lets the scripts start. The returned reference belongs to the scene just
    // loaded, so take a new one after another Load. The map script must exist, as the result is
    // dereferenced unchecked.
    LevelMapScript& Load(int theme, const char* scene = "LevelMap", int w = 540, int h = 960)
    {
        game.state.MenuScript.SelThemes = theme;
        e.SetScreenSize(w, h);
        EXPECT_TRUE(e.LoadSceneNow(scene));
        Frame();
        return *Map();
    }
    LevelMapScript* Map() const
    {
        GameObject* o = e.Find("LevelMapScript");
        return o ? o->GetScript<LevelMapScript>() : nullptr;
    }
    // BeginFrame comes first so that events fed by the callback count as this frame's events when
    // Step runs the scripts. Feeding before it would put them in the frame that is ending.
    void Frame(const std::function<void(engine::Input&)>& feed = {})
    {
        e.GetInput().BeginFrame();
        if (feed) feed(e.GetInput());
        e.Step(kFrame);
    }
    void Seconds(float s)
    {
        // The frame count is cut to a whole number, so 2 seconds are about 120 frames and a time
        // shorter than one frame runs none. Tests leave some slack for this.
        for (int i = 0; i < static_cast<int>(s / kFrame); ++i) Frame();
    }
    // Press and release the pointer at a screen point, a frame each.
    void Tap(Vec2 p)
    {
        // The move comes before the press, so the press is already at the target point.
        Frame([p](engine::Input& in) {
            in.FeedPointerMove(p);
            in.FeedPointerButton(0, true);
        });
        Frame([](engine::Input& in) { in.FeedPointerButton(0, false); });
    }
    // Projects the pin's PushPin0 child, not the pin's own origin, because a tap has to land on
    // the head. The answer holds for the current frame only; while a pin still drops, it goes
    // stale at once.
    Vec2 PinHeadOnScreen(int i) const
    {
        GameObject* head = e.Find("PushPinGroup/PushPin" + std::to_string(i) + "/PushPin0");
        const Vec3 s = e.WorldToScreenPoint(*e.Find("Main Camera"), head->Position());
        return Vec2(s.x, s.y);
    }
    std::vector<GameObject*> Pins() const
    {
        std::vector<GameObject*> out;
        // Destroyed objects are skipped because a child marked as destroyed can still be in the
        // list.
        for (GameObject* c : e.Find("PushPinGroup")->Children())
            if (!c->IsDestroyed()) out.push_back(c);
        return out;
    }
    // "0" not yet played, "1" current, "2" played: the one look child left active.
    std::string Look(int i) const
    {
        // Collecting digits instead of returning the first match also catches mistakes: no active
        // look gives "" and two give a text such as "12", neither of which equals an expected
        // look.
        std::string s;
        for (int k = 0; k < 3; ++k)
            if (e.Find("PushPinGroup/PushPin" + std::to_string(i) + "/PushPin" + std::to_string(k))->ActiveSelf())
                s += std::to_string(k);
        return s;
    }
};

// Theme 3 gets one record of each kind: level 1 played once, level 2 over the limit, level 3
// negative, level 4 both played and current. The looks are then read back for pins 0 to 5.
TEST_F(MapWorld, PinLooksFollowTheStoredRecordsAndTheCurrentLevelWins)
{
    engine::Store& st = e.GetStore();
    st.SetInt("CurrentLevel3", 4);
    st.SetInt("RecordCount3_1", 1);
    st.SetInt("RecordCount3_2", 1000);
    st.SetInt("RecordCount3_3", -5);
    st.SetInt("RecordCount3_4", 7);
    st.SetFloat("RecordTime3_1", -3.0f);
    st.SetFloat("RecordTime3_4", 65.2f);
    st.SetInt("LastSelLevel3", 6);
    st.SetInt("RunMaxLevel", 11);
    LevelMapScript& map = Load(3);

    EXPECT_EQ(map.PushPingMax, 29);
    EXPECT_EQ(Pins().size(), 29u);
    // A positive count shows as played, so 1 and 1000 give "2", while -5 and a missing record give
    // "0". Pin 4 has count 7 but is the current level, and that look wins.
    const char* looks[] = {"0", "2", "2", "0", "1", "0"};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(Look(i), looks[i]) << "pin " << i;
    // Counts are capped at 999 from above; a negative count is kept as it is, but a negative time
    // reads as 0.
    EXPECT_EQ(game.state.LevelMapScript.RecordCount[2], 999);
    EXPECT_EQ(game.state.LevelMapScript.RecordCount[3], -5);
    EXPECT_EQ(game.state.LevelMapScript.RecordTime[1], 0.0f);
    EXPECT_EQ(game.state.LevelMapScript.RecordCount.size(), 501u);
    EXPECT_EQ(game.state.MenuScript.LastSelLevel[3], 6);
    EXPECT_EQ(game.state.MenuScript.RunMaxLevel, 11);
    // Levels and themes count from 0 inside and from 1 on screen: pin 11 is labelled 12 and theme
    // 3 is called Theme 4.
    EXPECT_EQ(e.Find("PushPinGroup/PushPin11/NameText")->text->text, "12");
    EXPECT_EQ(e.Find("PushPinGroup/PushPin11/ValText")->text->text, "");
    EXPECT_EQ(e.Find("MenuPanel/Canvas/LevelText")->text->text, "Theme 4");
    // The panel shows the time of level 4, the current one: 65.2 s is 1 minute and 5 whole
    // seconds.
    EXPECT_NE(e.Find("MenuPanel/Canvas/InfoText")->text->text.find("Best 01:05"), std::string::npos);
    EXPECT_FALSE(e.Find("MenuPanel/Canvas/SaveButton")->ActiveSelf());
    EXPECT_TRUE(game.state.StartScript.BannerViewCloseFlag);
    EXPECT_TRUE(game.state.StartScript.InterstitialShowFlag);
    for (int t = 0; t < 8; ++t) EXPECT_EQ(e.Find("BackGround/Themes" + std::to_string(t))->ActiveSelf(), t == 3) << t;
}

TEST_F(MapWorld, OnAFirstVisitTheFirstPinIsCurrent)
{
    Load(5);
    EXPECT_EQ(Look(0), "1");
    for (int i = 1; i < 20; ++i) EXPECT_EQ(Look(i), "0") << i;
}

TEST_F(MapWorld, PinsDropOntoTheirPlacesWithinTheDropTime)
{
    LevelMapScript& map = Load(0);
    for (int i = 0; i < map.PushPingMax; ++i) {
        const size_t k = static_cast<size_t>(i);
        const GameObject* pin = map.PushPingObject[k];
        // After one frame the pins must still be high above their places, otherwise the drop would
        // not be seen.
        EXPECT_GT(pin->LocalPosition().y, map.PushPingPos[k].y + 6.0f) << i; // 7 to 11 above, less one frame
        EXPECT_GE(map.PushPinMoveSpeed[k], 0.75f);
        EXPECT_LE(map.PushPinMoveSpeed[k], 1.25f);
        // Pins higher on the map are drawn smaller, as if farther away, with y held between 3 and
        // 6. For y = 6.15 the clamp gives 6 and the scale is (1 - 6/17) x 1.3 x 0.175 = 0.147; at
        // y = 3 it is 0.187.
        const float c = std::clamp(map.PushPingPos[k].y, 3.0f, 6.0f);
        EXPECT_NEAR(pin->LocalScale().x, (1.0f - c / 17.0f) * 1.3f * 0.175f, 1e-6f);
    }
    Seconds(1.6f);
    // The comparison is exact: a pin must end on its stored place itself, since that place is what
    // the tables and the editor work with.
    for (int i = 0; i < map.PushPingMax; ++i)
        EXPECT_EQ(map.PushPingObject[static_cast<size_t>(i)]->LocalPosition(), map.PushPingPos[static_cast<size_t>(i)])
            << i;
    EXPECT_EQ(map.PushPingPos[0], Vec3(2.95f, 6.15f, 0.0f));
}

TEST_F(MapWorld, TappingAPinPlaysItsLevelAndMakesItCurrent)
{
    Load(2);
    // The head's screen point is final only after the drop, so the wait comes before the
    // projection.
    Seconds(2.0f);
    Tap(PinHeadOnScreen(12));
    EXPECT_EQ(game.state.MenuScript.SelLevel, 12);
    EXPECT_EQ(e.GetStore().GetInt("CurrentLevel2"), 12);
    EXPECT_EQ(e.ActiveScene(), "MainGame_Paradise");
}

TEST_F(MapWorld, TapsOnObjectsThatAreNotPinsDoNothing)
{
    // Each name breaks the pin pattern in its own way: another word, too many digits, a wrong
    // first letter, letters where the number belongs.
    for (const char* name : {"Paddle", "PushPin1234", "QushPin12", "PushPinAB"}) {
        Load(2);
        Seconds(2.0f);
        // A box in front of the map where nothing else is.
        GameObject* o = e.CreateObject(name);
        o->SetPosition(Vec3(1.72f, 4.0f, -1.0f));
        // Picking works by casting a ray against colliders, so without this box the tap would hit
        // nothing and the test would pass for the wrong reason.
        o->boxCollider.emplace();
        o->boxCollider->size = Vec3(0.3f);
        const Vec3 s = e.WorldToScreenPoint(*e.Find("Main Camera"), o->Position());
        Tap(Vec2(s.x, s.y));
        EXPECT_EQ(e.ActiveScene(), "LevelMap") << name;
        EXPECT_EQ(e.GetStore().GetInt("CurrentLevel2"), 0) << name;
    }
}

TEST_F(MapWorld, RandomLevelIsUniformAmongTheThemesPins)
{
    LevelMapScript& map = Load(6);
    ASSERT_EQ(map.PushPingMax, 19);
    std::map<int, int> hits;
    const int draws = 19 * 1000;
    for (int i = 0; i < draws; ++i) {
        // A draw starts the button's lock-out, which would refuse the next call. No frame runs
        // inside the loop, so the map stays loaded although the draws ask for a level.
        map.KeyBusyTime = 0.0f;
        map.OnButtonRandom();
        ++hits[game.state.MenuScript.SelLevel];
        ASSERT_EQ(map.SelLevel, game.state.MenuScript.SelLevel);
        ASSERT_EQ(e.GetStore().GetInt("CurrentLevel6"), map.SelLevel);
    }
    // 19 distinct levels with lowest 0 and highest 18 can only be 0 to 18 without a gap.
    ASSERT_EQ(hits.size(), 19u);
    EXPECT_EQ(hits.begin()->first, 0);
    EXPECT_EQ(hits.rbegin()->first, 18);
    for (const auto& [level, n] : hits) EXPECT_NEAR(n, 1000, 200) << level; // about 6 standard deviations
}

TEST_F(MapWorld, TheRandomButtonPlaysAndThenRefusesWhileBusy)
{
    LevelMapScript& map = Load(1);
    GameObject* button = e.Find("MenuPanel/BottomBar/RandomButton");
    engine::UiClick(*button);
    const int first = game.state.MenuScript.SelLevel;
    EXPECT_FLOAT_EQ(map.KeyBusyTime, 1.2f);
    // A value no draw can give: if the second click were accepted, it would be overwritten.
    game.state.MenuScript.SelLevel = -7;
    engine::UiClick(*button);
    EXPECT_EQ(game.state.MenuScript.SelLevel, -7);
    EXPECT_EQ(e.GetStore().GetInt("CurrentLevel1"), first);
    Frame();
    EXPECT_EQ(e.ActiveScene(), "MainGame_Paradise");
}

TEST_F(MapWorld, HomeButtonAndBackKeyLoadTheMenu)
{
    // The key case feeds no release, so keep it last; a case after it would start with Escape
    // still held.
    const std::function<void(MapWorld&)> ways[] = {
        [](MapWorld& w) {
            engine::UiClick(*w.e.Find("MenuPanel/BottomBar/HomeButton"));
            w.Frame();
        },
        [](MapWorld& w) { w.Frame([](engine::Input& in) { in.FeedKey(engine::Key::Escape, true); }); },
    };
    for (const auto& way : ways) {
        Load(0);
        way(*this);
        Frame();
        EXPECT_EQ(e.ActiveScene(), "Menu");
    }
}

TEST_F(MapWorld, ThemesOutsideOneToSevenShowTheFirstTable)
{
    for (int theme : {-1, 8, 12}) {
        LevelMapScript& map = Load(theme);
        EXPECT_EQ(map.PushPingMax, 32) << theme;
        EXPECT_EQ(map.PushPingPos[0], Vec3(2.95f, 6.15f, 0.0f)) << theme;
    }
}

TEST_F(MapWorld, ScreenShapeChoosesTheFieldsOfViewAndTallScreensLowerThePanel)
{
    struct Case {
        int w, h;
        float fov, backFov;
        bool lowered;
    };
    // Height over width is 2, 1.78 and 1 here. A taller screen gets a wider view, and the
    // background camera stays 6 degrees wider than the main one.
    const Case cases[] = {
        {540, 1080, 15.0f, 21.0f, true}, {540, 960, 13.0f, 19.0f, false}, {1000, 1000, 11.5f, 17.5f, false}};
    for (const Case& c : cases) {
        Load(4, "LevelMap", c.w, c.h);
        EXPECT_FLOAT_EQ(e.Find("Main Camera")->camera->fieldOfView, c.fov) << c.h;
        EXPECT_FLOAT_EQ(e.Find("BackGround/Themes4/Back Camera")->camera->fieldOfView, c.backFov) << c.h;
        // Elements of the panel move down by d on screen; the buttons' labels ride along; the bottom
        // bar stays.
        const float d = static_cast<float>(c.h * 87 / 2436);
        // The panel's layout is 1080 x 1920, so a distance in pixels is divided by this scale to
        // get layout units. For 540 x 1080, d is 38 and the scale 0.5, which lowers the text by
        // 76, from -78 to -154.
        const float scale = std::min(c.w / 1080.0f, c.h / 1920.0f);
        EXPECT_NEAR(e.Find("MenuPanel/Canvas/LevelText")->LocalPosition().y, -78.0f - (c.lowered ? d / scale : 0.0f),
                    1e-3f);
        // The hidden save button is lowered too.
        EXPECT_NEAR(e.Find("MenuPanel/Canvas/SaveButton")->LocalPosition().y, -330.0f - (c.lowered ? d / scale : 0.0f),
                    1e-3f);
        EXPECT_NEAR(e.Find("MenuPanel/Canvas/SaveButton/Text")->LocalPosition().y, 4.0f, 1e-3f);
        EXPECT_NEAR(e.Find("MenuPanel/BottomBar/HomeButton")->LocalPosition().y, 105.0f, 1e-3f);
    }
}

// A press on a panel button belongs to the button: a pin standing under it is not picked.
TEST_F(MapWorld, APressOnAPanelButtonNeverPicksAPinUnderIt)
{
    LevelMapScript& map = Load(1);
    Seconds(2.0f);
    GameObject* home = e.Find("MenuPanel/BottomBar/HomeButton");
    const engine::Vec4 r = engine::UiScreenRect(*home);
    // The rectangle holds a corner in x and y and the size in z and w.
    const Vec2 at(r.x + r.z * 0.5f, r.y + r.w * 0.5f);
    // Move pin 0 so that its head stands right under the button's centre.
    GameObject* pin = map.PushPingObject[0];
    const Vec3 headWorld = e.Find("PushPinGroup/PushPin0/PushPin0")->Position();
    const engine::Ray ray = e.ScreenPointToRay(*e.Find("Main Camera"), at);
    // Follows the ray through the button's centre to the depth of the pin's head: the factor is
    // the distance left in z divided by the ray's z per unit. Moving the pin by the difference
    // then carries the head there.
    const Vec3 onPlane = ray.origin + ray.direction * ((headWorld.z - ray.origin.z) / ray.direction.z);
    pin->SetPosition(pin->Position() + (onPlane - headWorld));
    engine::RaycastHit hit;
    // Proves the setup: a ray at this point does reach the pin, so if no level starts, that is the
    // button's doing.
    ASSERT_TRUE(e.GetPhysics().Raycast(e.ScreenPointToRay(*e.Find("Main Camera"), at), 2000.0f, hit));
    ASSERT_EQ(hit.object, pin);
    Tap(at);
    Frame();
    EXPECT_EQ(e.ActiveScene(), "Menu"); // the button's own action, home, and no level
}

// A pin shows its number and its look, never a time: the best time is the panel's, for the current
// level.
TEST_F(MapWorld, PlayedPinsShowTheirLookAndNumberAndThePanelTheCurrentBestTime)
{
    engine::Store& st = e.GetStore();
    st.SetInt("CurrentLevel2", 0);
    st.SetInt("RecordCount2_0", 2);
    st.SetFloat("RecordTime2_0", 75.0f);
    st.SetInt("RecordCount2_3", 1);
    st.SetFloat("RecordTime2_3", 42.0f);
    Load(2);
    EXPECT_EQ(Look(3), "2");
    for (int i : {0, 3}) {
        EXPECT_EQ(e.Find("PushPinGroup/PushPin" + std::to_string(i) + "/NameText")->text->text, std::to_string(i + 1));
        EXPECT_EQ(e.Find("PushPinGroup/PushPin" + std::to_string(i) + "/ValText")->text->text, "") << i;
    }
    const std::string info = e.Find("MenuPanel/Canvas/InfoText")->text->text;
    // The panel names the current level, 0, shown as 1, with its 75 s as 01:15. "Cleared 2 / 28"
    // counts levels with a record, not wins, which would be 2 + 1 = 3.
    EXPECT_NE(info.find("Level 1  Best 01:15"), std::string::npos) << info;
    EXPECT_EQ(info.find("00:42"), std::string::npos) << info;
    EXPECT_NE(info.find("Cleared 2 / 28"), std::string::npos) << info;
}

// ---- Editor mode ----

// Runs a test in a scratch working directory, where the map editor keeps its pin file.
class EditorWorld : public MapWorld {
protected:
    std::filesystem::path old, dir;
    // The base set-up runs first, then the working directory changes, because the pin file is
    // opened by a relative name. The process id keeps test processes that run side by side apart.
    void SetUp() override
    {
        MapWorld::SetUp();
        old = std::filesystem::current_path();
        dir = std::filesystem::temp_directory_path() / ("mj_levelmap_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        std::filesystem::current_path(dir);
        std::filesystem::remove(LevelMapScript::MapFileName);
    }
    void TearDown() override
    {
        // Leave the directory before deleting it: removing the current directory fails on some
        // systems and leaves later tests without a valid one.
        std::filesystem::current_path(old);
        std::filesystem::remove_all(dir);
    }
    static std::string ReadFile()
    {
        // Binary mode keeps the line ends as written, so the tests compare exact bytes. A missing
        // file reads as an empty text.
        std::ifstream in(LevelMapScript::MapFileName, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
};

TEST_F(EditorWorld, PinsComeFromTheFileShowTheirMarksAndAreSavedWhereTheyStand)
{
    // Covers what a hand-edited file may hold: quotes or plus signs round a row, Windows line
    // ends, blank lines, spaces, a row too short to count, and a last row without a line end.
    // Three rows remain. The temporary stream closes at the end of the statement, so the file is
    // complete before Load reads it.
    std::ofstream(LevelMapScript::MapFileName, std::ios::binary)
        << "\"0003,0250,0400,0077\"\r\n\r\n  +0001,0300,0500,0000+ \n0,1\n'0007,0222,0333,0000'";
    LevelMapScript& map = Load(3, "LevelMapEditor");
    ASSERT_EQ(map.PushPingMax, 3);
    EXPECT_EQ(map.PushPingPos[0], Vec3(2.5f, 4.0f, 0.0f)); // z read and replaced by 0
    const char* marks[] = {"3", "1", "7"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(e.Find("PushPinGroup/PushPin" + std::to_string(i) + "/ValText")->text->text, marks[i]);
        EXPECT_EQ(Look(i), "0") << i; // no current or played looks in the editor
    }
    EXPECT_TRUE(e.Find("MenuPanel/Canvas/SaveButton")->ActiveSelf());

    Seconds(2.0f);
    map.PushPingObject[1]->SetLocalPosition(Vec3(3.1f, 4.4f, 0.0f)); // moved by hand
    engine::UiClick(*e.Find("MenuPanel/Canvas/SaveButton"));
    // Saving writes the plain form: no quotes, single line feeds, z as 0000 even where 0077 was
    // read, and the marks unchanged.
    EXPECT_EQ(ReadFile(), "0003,0250,0400,0000\n0001,0310,0440,0000\n0007,0222,0333,0000\n");
}

TEST_F(EditorWorld, DraggingAPinMovesItAndTheSaveWritesItsNewPlace)
{
    std::ofstream(LevelMapScript::MapFileName, std::ios::binary)
        << "0000,0250,0400,0000\n0002,0300,0500,0000\n0000,0350,0450,0000\n";
    LevelMapScript& map = Load(3, "LevelMapEditor");
    ASSERT_EQ(map.PushPingMax, 3);
    Seconds(2.0f);
    const Vec3 before = map.PushPingObject[1]->LocalPosition();
    const Vec2 from = PinHeadOnScreen(1), by(60.0f, -45.0f);
    Frame([from](engine::Input& in) {
        in.FeedPointerMove(from);
        in.FeedPointerButton(0, true);
    });
    // The pointer travels in six steps of 10 and -7.5 pixels, one a frame, as a real drag would.
    for (int i = 1; i <= 6; ++i)
        Frame([&](engine::Input& in) { in.FeedPointerMove(from + by * (static_cast<float>(i) / 6.0f)); });
    Frame([](engine::Input& in) { in.FeedPointerButton(0, false); });
    Frame([&](engine::Input& in) { in.FeedPointerMove(from + by * 3.0f); }); // released: the pin stays
    EXPECT_EQ(e.ActiveScene(), "LevelMapEditor"); // the press placed a pin, it started no level
    const Vec2 to = PinHeadOnScreen(1);
    EXPECT_NEAR(to.x, from.x + by.x, 1.0f);
    EXPECT_NEAR(to.y, from.y + by.y, 1.0f);
    const Vec3 after = map.PushPingObject[1]->LocalPosition();
    EXPECT_NE(after, before);
    EXPECT_FLOAT_EQ(after.z, 0.0f);
    // The other pins stay where they were.
    EXPECT_EQ(map.PushPingObject[0]->LocalPosition(), Vec3(2.5f, 4.0f, 0.0f));
    engine::UiClick(*e.Find("MenuPanel/Canvas/SaveButton"));
    // The dropped place is known only from the pin itself, so the expected row is built with the
    // format helpers; the two fixed rows show that the neighbours were not rewritten.
    const std::string expected = "0000,0250,0400,0000\n" + LevelMapScript::Int4ToString(2) +
                                 LevelMapScript::Float4ToString(after) + "\n0000,0350,0450,0000\n";
    EXPECT_EQ(ReadFile(), expected);
    EXPECT_NE(ReadFile().find("\n0002,"), std::string::npos);
    EXPECT_EQ(ReadFile().find("0002,0300,0500"), std::string::npos);
}

// A pin dragged past an edge of the map stops at that edge, and the saved file puts it back there on
// the next load: a place off the map's left or bottom edge would be written negative ("-0463") and read
// back as another place.
TEST_F(EditorWorld, APinDraggedPastAnEdgeStaysOnTheMapAndReloadsWhereItWasSaved)
{
    // The limits are the map's centre plus or minus half its size.
    const engine::Vec2 half = mj::art::MapWorldSize() * 0.5f;
    const struct {
        const char* edge;
        Vec2 by;     // pixels
        int axis;    // the coordinate that meets the edge
        float limit; // where it stops
    } cases[] = {{"left", {-900.0f, 0.0f}, 0, mj::art::kMapCentre.x - half.x},
                 {"right", {900.0f, 0.0f}, 0, mj::art::kMapCentre.x + half.x},
                 {"bottom", {0.0f, -1500.0f}, 1, mj::art::kMapCentre.y - half.y},
                 {"top", {0.0f, 1500.0f}, 1, mj::art::kMapCentre.y + half.y}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.edge);
        // The save of the previous case changed this file, so each case writes it afresh.
        std::ofstream(LevelMapScript::MapFileName, std::ios::binary | std::ios::trunc)
            << "0000,0250,0400,0000\n0002,0300,0500,0000\n";
        LevelMapScript& map = Load(3, "LevelMapEditor");
        ASSERT_EQ(map.PushPingMax, 2);
        Seconds(2.0f);
        const Vec2 from = PinHeadOnScreen(1);
        Frame([from](engine::Input& in) {
            in.FeedPointerMove(from);
            in.FeedPointerButton(0, true);
        });
        for (int i = 1; i <= 30; ++i)
            Frame([&](engine::Input& in) { in.FeedPointerMove(from + c.by * (static_cast<float>(i) / 30.0f)); });
        Frame([](engine::Input& in) { in.FeedPointerButton(0, false); });
        const Vec3 dropped = map.PushPingObject[1]->LocalPosition();
        EXPECT_NEAR(dropped[c.axis], c.limit, 1e-4f);
        engine::UiClick(*e.Find("MenuPanel/Canvas/SaveButton"));
        const std::string file = ReadFile();
        EXPECT_EQ(file.find('-'), std::string::npos) << file;
        LevelMapScript& again = Load(3, "LevelMapEditor");
        ASSERT_EQ(again.PushPingMax, 2);
        // The file keeps hundredths and cuts the rest, so a place may come back up to 0.01 lower;
        // 0.011 leaves room for float error.
        EXPECT_NEAR(again.PushPingPos[1].x, dropped.x, 0.011f) << file;
        EXPECT_NEAR(again.PushPingPos[1].y, dropped.y, 0.011f) << file;
    }
}

TEST_F(EditorWorld, AMissingOrEmptyFileGivesNoPins)
{
    // SetUp removed the file, so this load finds none; the next one finds only blank rows and an
    // empty pair of quotes.
    EXPECT_EQ(Load(0, "LevelMapEditor").PushPingMax, 0);
    std::ofstream(LevelMapScript::MapFileName) << "\n  \n\"\"\n";
    EXPECT_EQ(Load(0, "LevelMapEditor").PushPingMax, 0);
    EXPECT_TRUE(Pins().empty());
}

TEST_F(EditorWorld, AFileWithMoreRowsThanPinPlacesKeepsTheFirst201)
{
    {
        // The block closes the stream, so all 250 rows are on disk before Load reads them.
        std::ofstream out(LevelMapScript::MapFileName);
        for (int i = 0; i < 250; ++i) out << "0000,0300,0400,0000\n";
    }
    EXPECT_EQ(Load(0, "LevelMapEditor").PushPingMax, LevelMapScript::PushPingObjMax);
    EXPECT_EQ(Pins().size(), static_cast<size_t>(LevelMapScript::PushPingObjMax));
}

} // namespace
