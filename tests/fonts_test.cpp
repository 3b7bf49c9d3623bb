// The game's font holds every character the game draws: each scene of the game is shown in both
// languages, every text of it (hidden panels and dialogs included, and the immediate-mode labels of
// each frame) is read, and each character must be in the glyph list the platforms are handed and in
// both faces of the font subset.
#include "art/Canvas.h"
#include "art/Fonts.h"
#include "engine/GameObject.h"
#include "engine/Store.h"
#include "app/GameSetup.h"
#include "state/Game.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>

namespace {

// The code points of a UTF-8 text (the game's texts are well formed; a stray byte reads as itself).
std::set<char32_t> CodePoints(const std::string& utf8)
{
    std::set<char32_t> out;
    for (size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        const int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
        char32_t c = extra ? b & (0x3F >> extra) : b;
        for (int k = 1; k <= extra && i + k < utf8.size(); ++k) c = (c << 6) | (utf8[i + k] & 0x3F);
        out.insert(c);
        i += 1 + extra;
    }
    return out;
}

std::string Utf8(char32_t c)
{
    std::string s;
    if (c < 0x80) s += static_cast<char>(c);
    else if (c < 0x800) s += {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))};
    else
        s += {static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
              static_cast<char>(0x80 | (c & 0x3F))};
    return s;
}

// Every character shown by a scene in a few seconds of frames, each with the first text it came from.
void Gather(const std::string& scene, bool zh, int theme, std::map<char32_t, std::string>& seen)
{
    auto game = std::make_unique<mj::Game>();
    engine::Engine& e = game->engine;
    e.SetStore(engine::Store::OpenInMemory(&e.GetLog()));
    e.GetRandom().Seed(3);
    e.SetScreenSize(1080, 1920);
    e.SetSystemLanguage(zh ? "ChineseTraditional" : "English");
    mj::RegisterGame(*game);
    game->state.StartScript.LangZhFlag = zh;
    game->state.MenuScript.SelThemes = theme;
    game->state.MenuScript.SelLevel = 0;
    game->state.MenuScript.SelProgress = -1;
    ASSERT_TRUE(e.LoadSceneNow(scene)) << scene;
    const auto note = [&](const std::string& text) {
        for (char32_t c : CodePoints(text)) seen.emplace(c, scene + ": " + text);
    };
    for (int frame = 0; frame < 150; ++frame) {
        e.GetInput().BeginFrame();
        e.Step(1.0f / 60.0f);
        if (frame % 30 != 29) continue;
        e.ForEachObject([&](engine::GameObject& o) {
            if (o.text) note(o.text->text);
        });
        for (const engine::GuiLabel& l : e.GetGui().Labels()) note(l.text);
    }
}

TEST(GameFont, HoldsEveryCharacterEveryScreenShowsInBothLanguages)
{
    ASSERT_EQ(mj::art::CheckFonts(), std::nullopt);
    const mj::art::Font* regular = mj::art::CjkFont(false);
    const mj::art::Font* bold = mj::art::CjkFont(true);
    ASSERT_NE(regular, nullptr);
    ASSERT_NE(bold, nullptr);
    const std::set<char32_t> listed = CodePoints(mj::art::GameUiFont().glyphs);

    std::map<char32_t, std::string> seen;
    mj::Game names;
    mj::RegisterGame(names);
    for (bool zh : {false, true})
        for (const std::string& scene : names.engine.SceneNames()) {
            const bool themed = scene == "LevelMap" || scene.rfind("MainGame", 0) == 0;
            for (int theme = 0; theme < (themed ? 8 : 1); ++theme) Gather(scene, zh, theme, seen);
        }
    ASSERT_GT(seen.size(), 150u) << "the scenes showed hardly any text";

    std::string missing;
    for (const auto& [c, from] : seen) {
        if (c == U'\n') continue;
        const bool ok = listed.count(c) && regular->HasGlyph(c) && bold->HasGlyph(c);
        if (!ok) missing += "  '" + Utf8(c) + "' in " + from + "\n";
    }
    EXPECT_EQ(missing, "") << "characters the game's font lacks";
}

TEST(GameFont, NamesWhatToInstallWhenTheSubsetWasNotMade)
{
    const auto hint = mj::art::CheckFontsIn("/nonexistent");
    ASSERT_TRUE(hint);
    EXPECT_NE(hint->find("fonts-noto-cjk"), std::string::npos) << *hint;
    EXPECT_NE(hint->find("python3-fonttools"), std::string::npos) << *hint;
    const engine::UiFont none = mj::art::GameUiFontIn("/nonexistent");
    EXPECT_TRUE(none.regular.path.empty() && none.bold.path.empty() && none.glyphs.empty());
}

} // namespace
