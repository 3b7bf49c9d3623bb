// What the screens share: no presented frame shows a screen as built before its scripts have set it
// up (hidden panels, the other language's texts), and a theme is called by one name on the menu's
// carousel, on the level map and on the browsers' titles, in both languages.
#include "engine/headless/HeadlessPlatform.h"
#include "engine/Store.h"
#include "levelselect/LevelSelectScenes.h"
#include "menu/MenuScenes.h"
#include "startup/GameSetup.h"
#include "state/Game.h"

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
            for (const char* overlay : {"HelpImage", "HelpDim", "ProgressPanel", "DemoPanel"}) {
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

            game.state.MenuScript.SelThemes = theme;
            ASSERT_TRUE(e.LoadSceneNow("LevelMap"));
            engine::HeadlessFrame(e, kDt);
            const std::string map = TextAt(e, "MenuPanel/Canvas/ThemeText");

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
