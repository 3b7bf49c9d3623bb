// What the screens share: no presented frame shows a screen as built before its scripts have set it
// up (hidden panels, the other language's texts), and a theme is called by one name on the menu's
// carousel, on the level map and on the browsers' titles, in both languages, and numbered as a theme.
#include "engine/headless/HeadlessPlatform.h"
#include "engine/Ui.h"
#include "engine/Store.h"
#include "levelselect/LevelSelectScenes.h"
#include "menu/MenuScenes.h"
#include "app/GameSetup.h"
#include "state/Game.h"

#include "support/PlayWorld.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr float kDt = 1.0f / 60.0f;

std::string TextAt(engine::Engine& e, const std::string& path)
{
    engine::GameObject* o = e.Find(path);
    return o && o->text ? o->text->text : "<missing " + path + ">";
}

// Every frame the platform would present from start-up to a settled menu, on a first run in each
// language: no overlay of the menu shows, and of the tutorial prompt's two texts only the session's
// language is up.
TEST(FirstFrames, NoPresentedMenuFrameShowsAHiddenPanelOrTheOtherLanguage)
{
    for (bool zh : {false, true}) {
        mj::Game game;
        engine::Engine& e = game.engine;
        mj::RegisterGame(game);
        e.SetSystemLanguage(zh ? "ChineseTraditional" : "English"); // as --lang sets it
        ASSERT_TRUE(e.LoadSceneNow("StartUp"));
        int menuFrames = 0;
        for (int i = 0; i < 200; ++i) {
            engine::HeadlessFrame(e, kDt);
            if (e.PresentHeld() || e.ActiveScene() != "Menu") continue;
            ++menuFrames;
            const std::string at = std::string(zh ? "zh" : "en") + ", menu frame " + std::to_string(menuFrames);
            for (const char* overlay :
                 {"HelpImage", "HelpDim", "ProgressPanel", "DemoPanel", "StatisticsPanel", "SettingsPanel"}) {
                engine::GameObject* o = e.Find(std::string("MenuGroup/Canvas/") + overlay);
                ASSERT_NE(o, nullptr) << overlay;
                EXPECT_FALSE(o->ActiveInHierarchy()) << overlay << " shows, " << at;
            }
            EXPECT_EQ(e.Find("MenuGroup/Canvas/DemoPanel/EnImage")->ActiveSelf(), !zh) << at;
            EXPECT_EQ(e.Find("MenuGroup/Canvas/DemoPanel/ZhImage")->ActiveSelf(), zh) << at;
            if (::testing::Test::HasFailure()) return;
        }
        EXPECT_GT(menuFrames, 30) << "the menu never showed";
    }
}

// The banner of a 540 x 960 screen (the ads SDK's anchored size there: 540 / 8 = 67 pixels).
constexpr int kBanner540 = 67;

// Lowest screen pixel (origin at the bottom) of an element and everything under it.
float Bottom(const engine::GameObject& o)
{
    float y = o.rect ? engine::UiScreenRect(o).y : 1e9f;
    for (const engine::GameObject* c : o.Children())
        if (c->ActiveSelf()) y = std::min(y, Bottom(*c));
    return y;
}

TEST(BannerSpace, TheMenuKeepsItsButtonsAboveTheBanner)
{
    for (bool zh : {false, true}) {
        for (bool saved : {false, true}) {
            mj::Game game;
            engine::Engine& e = game.engine;
            e.SetScreenSize(540, 960);
            mj::RegisterMenuScenes(game);
            game.state.StartScript.LangZhFlag = zh;
            game.state.StartScript.BannerHeight = kBanner540;
            if (saved) { // a saved game shows Continue beside Help
                e.GetStore().SetInt("RecordDateYY0", 2026);
                e.GetStore().SetInt("RecordDateMM0", 1);
                e.GetStore().SetInt("RecordDateDD0", 1);
                // The rest of a slot as the game writes it: the menu lists no slot it could not have written.
                e.GetStore().SetFloat("RecordLastTime0", 30.0f);
                e.GetStore().SetString("RecordProgressVal0", "11" + std::string(1568, '0'));
            }
            ASSERT_TRUE(e.LoadSceneNow("Menu"));
            for (int i = 0; i < 3; ++i) engine::HeadlessFrame(e, kDt);
            ASSERT_EQ(e.Find("MenuGroup/Canvas/PbContinue")->ActiveSelf(), saved);
            for (const char* part : {"PbPlay", "PbContinue", "PbHelp", "PbStatistics", "PbSettings", "StyleGroup",
                                     "ThemesPanel", "title"}) {
                engine::GameObject* o = e.Find(std::string("MenuGroup/Canvas/") + part);
                ASSERT_NE(o, nullptr) << part;
                if (!o->ActiveSelf()) continue;
                EXPECT_GE(Bottom(*o), static_cast<float>(kBanner540)) << part << (zh ? " zh" : " en");
                EXPECT_LE(engine::UiScreenRect(*o).y + engine::UiScreenRect(*o).w, 960.0f) << part;
            }
        }
    }
}

bool Overlap(const engine::Vec4& a, const engine::Vec4& b)
{
    constexpr float kTouch = 0.5f; // rects that only touch do not overlap
    return a.x + kTouch < b.x + b.z && b.x + kTouch < a.x + a.z && a.y + kTouch < b.y + b.w && b.y + kTouch < a.y + a.w;
}

// Under `o`: no two shown siblings overlap (the parts of one button do by design, and are skipped), and
// every shown element lies on the screen and above the banner.
void ExpectLaidOut(const engine::GameObject& o, int w, int h, float banner, const std::string& at)
{
    std::vector<const engine::GameObject*> kids;
    for (const engine::GameObject* c : o.Children())
        if (c->ActiveSelf() && c->rect) kids.push_back(c);
    for (size_t i = 0; i < kids.size(); ++i) {
        const engine::Vec4 r = engine::UiScreenRect(*kids[i]);
        const std::string name = at + "/" + kids[i]->Name();
        EXPECT_GE(r.x, -0.5f) << name;
        EXPECT_LE(r.x + r.z, static_cast<float>(w) + 0.5f) << name;
        EXPECT_GE(r.y, banner - 0.5f) << name;
        EXPECT_LE(r.y + r.w, static_cast<float>(h) + 0.5f) << name;
        for (size_t j = i + 1; j < kids.size(); ++j)
            EXPECT_FALSE(Overlap(r, engine::UiScreenRect(*kids[j]))) << name << " and " << kids[j]->Name();
        if (!kids[i]->button) ExpectLaidOut(*kids[i], w, h, banner, name);
    }
}

// The main page, the statistics and the settings at a small and a tall phone's size, in both languages,
// with the banner up: nothing overlaps, nothing leaves the screen or lies under the banner.
TEST(BannerSpace, TheMenuAndItsPanelsAreLaidOutClearOfEachOtherAndTheBanner)
{
    struct Size {
        int w, h;
    };
    for (const Size size : {Size{540, 960}, Size{1170, 2532}}) {
        for (bool zh : {false, true}) {
            mj::Game game;
            engine::Engine& e = game.engine;
            e.SetScreenSize(size.w, size.h);
            mj::RegisterMenuScenes(game);
            game.state.StartScript.LangZhFlag = zh;
            const int banner = size.w / 8; // the anchored banner's height at this width
            game.state.StartScript.BannerHeight = banner;
            e.GetStore().SetFloat("RecordTime3_4", 75.0f); // a fastest win, so the table has a time in it
            e.GetStore().SetInt("StatStarted3", 12);
            ASSERT_TRUE(e.LoadSceneNow("Menu"));
            for (int i = 0; i < 3; ++i) engine::HeadlessFrame(e, kDt);
            const std::string at = std::to_string(size.w) + "x" + std::to_string(size.h) + (zh ? " zh" : " en");
            // The main page: its composition's parts clear of each other.
            std::vector<engine::GameObject*> parts;
            for (const char* part : {"title", "ThemesPanel", "StyleGroup", "PbPlay", "PbContinue", "PbHelp",
                                     "PbStatistics", "PbSettings"}) {
                engine::GameObject* o = e.Find(std::string("MenuGroup/Canvas/") + part);
                ASSERT_NE(o, nullptr) << part;
                if (o->ActiveSelf()) parts.push_back(o);
            }
            // (The title picture's clear foot reaches a few units into the carousel's box: the one pair left out.)
            ASSERT_EQ(parts[1]->Name(), "ThemesPanel");
            for (size_t i = 0; i < parts.size(); ++i)
                for (size_t j = i + 1; j < parts.size(); ++j)
                    if (i != 0 || j != 1) {
                        EXPECT_FALSE(Overlap(engine::UiScreenRect(*parts[i]), engine::UiScreenRect(*parts[j])))
                            << parts[i]->Name() << " and " << parts[j]->Name() << ", " << at;
                    }
            for (const char* panel : {"StatisticsPanel", "SettingsPanel"}) {
                engine::GameObject* layer = e.Find(std::string("MenuGroup/Canvas/") + panel);
                ASSERT_NE(layer, nullptr) << panel;
                layer->SetActive(true);
                engine::HeadlessFrame(e, kDt);
                engine::GameObject* box = layer->FindChild("Panel");
                ASSERT_NE(box, nullptr);
                ExpectLaidOut(*layer->FindChild("Panel"), size.w, size.h, static_cast<float>(banner), at + " " + panel);
                // The panel itself on the screen, above the banner.
                const engine::Vec4 r = engine::UiScreenRect(*box);
                EXPECT_GE(r.y, static_cast<float>(banner)) << at << " " << panel;
                EXPECT_LE(r.y + r.w, static_cast<float>(size.h)) << at << " " << panel;
                layer->SetActive(false);
            }
        }
    }
}

TEST(BannerSpace, TheFinalPanelLiftsTheBottomBarAboveTheBanner)
{
    mjtest::PlayWorld w(540, 960);
    w.S().StartScript.BannerHeight = kBanner540;
    w.Load();
    ASSERT_TRUE(w.OpenPlay());
    engine::GameObject* bar = w.E().Find("UiPanel/MenuPanel/Canvas/BottomBack");
    ASSERT_NE(bar, nullptr);
    EXPECT_LT(Bottom(*bar), static_cast<float>(kBanner540)); // during play the bar keeps its place
    w.S().MakeCube.FinalFlag = true;
    ASSERT_TRUE(w.RunUntil([&] { return w.S().PlayScript.GameOverType == 2; }));
    for (const char* name :
         {"BottomBack", "ButtonHint", "ButtonReshuffle", "ButtonLock0", "ButtonAgain", "ButtonExit"}) {
        engine::GameObject* o = w.E().Find(std::string("UiPanel/MenuPanel/Canvas/") + name);
        ASSERT_NE(o, nullptr) << name;
        EXPECT_GE(Bottom(*o), static_cast<float>(kBanner540)) << name;
    }
}

TEST(ThemeNames, EveryScreenCallsAThemeByTheSameName)
{
    for (bool zh : {false, true}) {
        for (int theme = 0; theme < 8; ++theme) {
            mj::Game game;
            engine::Engine& e = game.engine;
            mj::RegisterMenuScenes(game);
            mj::RegisterLevelSelectScenes(game);
            game.state.StartScript.LangZhFlag = zh;
            e.GetStore().SetInt("SelThemes", theme);

            ASSERT_TRUE(e.LoadSceneNow("Menu"));
            for (int i = 0; i < 3; ++i) engine::HeadlessFrame(e, kDt);
            const std::string menu = TextAt(e, "MenuGroup/Canvas/ThemesPanel/ThemeName");
            // The theme's number: on its card in the carousel and in the map's header.
            const std::string number = (zh ? "主題 " : "Theme ") + std::to_string(theme + 1);
            EXPECT_EQ(TextAt(e, "MenuGroup/Canvas/ThemesPanel/Panel/PbThemes" + std::to_string(theme) + "/Text"),
                      number);

            game.state.MenuScript.SelThemes = theme;
            ASSERT_TRUE(e.LoadSceneNow("LevelMap"));
            engine::HeadlessFrame(e, kDt);
            const std::string map = TextAt(e, "MenuPanel/Canvas/ThemeText");
            EXPECT_EQ(TextAt(e, "MenuPanel/Canvas/LevelText"), number);

            EXPECT_FALSE(menu.empty()) << theme;
            EXPECT_EQ(menu, map) << "theme " << theme << (zh ? " zh" : " en");
            if (theme < 4) {
                engine::GameObject* title = e.GetResources().Instantiate("Level/LevelView4Fix/lv_" +
                                                                         std::to_string(theme + 1));
                ASSERT_NE(title, nullptr);
                engine::GameObject* text = title->FindChild("Text");
                ASSERT_TRUE(text && text->text);
                EXPECT_EQ(text->text->text, menu) << "theme " << theme << (zh ? " zh" : " en");
            }
        }
    }
}

} // namespace
