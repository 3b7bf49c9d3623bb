// What the screens share: a theme is called by one name on the menu's carousel, on the level map and
// on the browsers' titles, in both languages.
#include "engine/headless/HeadlessPlatform.h"
#include "engine/Store.h"
#include "levelselect/LevelSelectScenes.h"
#include "menu/MenuScenes.h"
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
