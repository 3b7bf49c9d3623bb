// playsheet: contact sheets of the play screen as the player sees it once a level has opened (the
// camera at rest after its fly-out), drawn offscreen through the game's own play scene.
//
//   SDL_VIDEODRIVER=offscreen playsheet themes OUT.png [--level N]
//   SDL_VIDEODRIVER=offscreen playsheet styles OUT.png [--level T-N]
//
// themes: level N (default 5) of each of the eight themes, one 540 x 960 frame each, four to a row.
// styles: one level (default 1-5) in each of the three tile styles, the 540 x 960 frames side by side
// with their middles enlarged three times (nearest pixels) under them, so that the faces can be judged
// at the size they are drawn.
#include "art/Canvas.h"
#include "art/Fonts.h"
#include "engine/Engine.h"
#include "engine/Store.h"
#include "engine/desktop/OffscreenRenderer.h"
#include "playscreen/PlayScript.h"
#include "app/GameSetup.h"
#include "state/Game.h"

#include <stb_image_write.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using mj::art::Hex;
using mj::art::Vec2;

namespace {

constexpr int kW = 540, kH = 960;

// Plays level (theme, level) in the given style until play has opened and the camera has come to
// rest, then draws the frame.
engine::ImageData Shoot(engine::OffscreenRenderer& r, int theme, int level, int style, std::string& error)
{
    mj::Game game;
    engine::Engine& e = game.engine;
    e.SetStore(engine::Store::OpenInMemory(&e.GetLog()));
    e.SetSystemLanguage("English");
    e.GetRandom().Seed(1);
    e.SetScreenSize(kW, kH);
    mj::RegisterGame(game);
    auto& s = game.state;
    s.MenuScript.SelThemes = theme;
    s.MenuScript.SelLevel = level;
    s.MenuScript.SelStyle = style;
    s.MenuScript.SelProgress = -1;
    s.MenuScript.SelContinue = false;
    s.MenuScript.DemoRunFlag = false;
    if (!e.LoadSceneNow("MainGame_Paradise")) {
        error = "the play scene did not load";
        return {};
    }
    auto playing = [&] {
        engine::GameObject* o = e.Find("PlayScript");
        const mj::PlayScript* p = engine::Exists(o) ? o->GetScript<mj::PlayScript>() : nullptr;
        return p && p->StartRunFlag;
    };
    for (int i = 0; i < 60 * 10 && !playing(); ++i) e.Step(1.0f / 60.0f);
    if (!playing()) {
        error = "play did not open";
        return {};
    }
    // Let the rig settle on the current area.
    for (int i = 0; i < 90; ++i) e.Step(1.0f / 60.0f);
    r.Render(e);
    return r.ReadPixels();
}

void Label(mj::art::Canvas& sheet, const std::string& text, float cx, float cy)
{
    const mj::art::Font* font = mj::art::CjkFont(false);
    if (!font) return;
    const float size = 22.0f, advance = 12.5f, baseline = cy + 0.3f * size;
    float x = cx - advance * 0.5f * static_cast<float>(text.size() - 1);
    for (char ch : text) {
        // On one baseline: a glyph's ink centred in the cell would lift p and g to the capitals' height.
        const Vec2 ink = font->InkCentre(static_cast<char32_t>(ch), Vec2(size));
        sheet.Glyph(*font, static_cast<char32_t>(ch), Vec2(x, baseline + ink.y), size, Hex(0xE8ECF2));
        x += advance;
    }
}

// `img` enlarged k times by repeating pixels, from the w x h rectangle centred at (cx, cy).
engine::ImageData Enlarge(const engine::ImageData& img, int cx, int cy, int w, int h, int k)
{
    engine::ImageData out;
    out.width = w * k;
    out.height = h * k;
    out.rgba.resize(static_cast<size_t>(out.width) * out.height * 4);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            const int sx = std::clamp(cx - w / 2 + x / k, 0, img.width - 1);
            const int sy = std::clamp(cy - h / 2 + y / k, 0, img.height - 1);
            for (int c = 0; c < 4; ++c)
                out.rgba[(static_cast<size_t>(y) * out.width + x) * 4 + c] =
                    img.rgba[(static_cast<size_t>(sy) * img.width + sx) * 4 + c];
        }
    return out;
}

int Usage()
{
    std::fprintf(stderr, "usage: playsheet themes OUT.png [--level N] | playsheet styles OUT.png [--level T-N]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) return Usage();
    const std::string what = argv[1], out = argv[2];
    int theme = 0, level = 4;
    for (int i = 3; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--level" && i + 1 < argc) {
            const std::string v = argv[++i];
            const size_t dash = v.find('-');
            if (dash == std::string::npos) level = std::atoi(v.c_str()) - 1;
            else {
                theme = std::atoi(v.substr(0, dash).c_str()) - 1;
                level = std::atoi(v.substr(dash + 1).c_str()) - 1;
            }
        } else return Usage();
    }
    if (what != "themes" && what != "styles") return Usage();

    engine::OffscreenRenderer r;
    std::string error;
    if (!r.Open(kW, kH, mj::art::GameUiFont(), error)) {
        std::fprintf(stderr, "playsheet: no offscreen renderer: %s\n", error.c_str());
        return 1;
    }
    const int gap = 8, label = 36;
    const char* styleNames[] = {"Mahjong", "Oracle", "Gem"};
    const char* themeNames[] = {"Spring Garden", "Lakeside Pavilion", "Farm Fields",    "Autumn Forest",
                                "Desert Oasis",  "Snowy Mountains",   "Tropical Beach", "Night Temple"};
    const int cells = what == "themes" ? 8 : 3;
    const int columns = what == "themes" ? 4 : 3, rows = 2;
    mj::art::Canvas sheet(columns * (kW + gap) + gap, rows * (kH + label + gap) + gap, Hex(0x14161C));
    int failed = 0;
    for (int k = 0; k < cells; ++k) {
        const int t = what == "themes" ? k : theme;
        const int style = what == "themes" ? 0 : k;
        error.clear();
        const engine::ImageData shot = Shoot(r, t, level, style, error);
        const std::string name = what == "themes" ? std::string(themeNames[t]) + "  " + std::to_string(t + 1) + "-" +
                                                        std::to_string(level + 1)
                                                  : std::string(styleNames[style]) + "  " + std::to_string(t + 1) +
                                                        "-" + std::to_string(level + 1) + " at rest";
        if (shot.rgba.empty()) {
            ++failed;
            std::fprintf(stderr, "playsheet: %s FAILED: %s\n", name.c_str(), error.c_str());
            continue;
        }
        std::fprintf(stderr, "playsheet: %s\n", name.c_str());
        if (what == "themes") {
            const int x = gap + (k % columns) * (kW + gap), y = gap + (k / columns) * (kH + label + gap);
            sheet.DrawImage(shot, x, y);
            Label(sheet, name, static_cast<float>(x + kW / 2), static_cast<float>(y + kH + label / 2));
        } else {
            // The frame in the top row, its middle enlarged under it.
            const int x = gap + k * (kW + gap), y2 = gap + kH + label + gap;
            sheet.DrawImage(shot, x, gap);
            sheet.DrawImage(Enlarge(shot, kW / 2, kH / 2, kW / 3, kH / 3, 3), x, y2);
            Label(sheet, name, static_cast<float>(x + kW / 2), static_cast<float>(gap + kH + label / 2));
            Label(sheet, "the middle, 3x", static_cast<float>(x + kW / 2), static_cast<float>(y2 + kH + label / 2));
        }
    }
    stbi_write_png_compression_level = 9;
    const engine::ImageData img = sheet.ToImage();
    if (!stbi_write_png(out.c_str(), img.width, img.height, 4, img.rgba.data(), img.width * 4)) {
        std::fprintf(stderr, "playsheet: cannot write %s\n", out.c_str());
        return 1;
    }
    std::fprintf(stderr, "playsheet: wrote %s\n", out.c_str());
    return failed == 0 ? 0 : 1;
}
