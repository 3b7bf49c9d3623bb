// Level 1-3 through the real play scene in each of the three tile styles (Mahjong, Oracle, Gem), drawn
// offscreen at 540x960 once the opening camera flight is over. The frames go to the build folder
// (styles_<n>.png) for a look. The checks catch what a broken scene pass gets wrong: a blank or
// one-colour frame, the current stack off screen or hidden behind the background, tiles drawn in the
// plain stack colour, and faces that do not change with the style (a board drawn without its face
// textures looks alike in all three).
#include "SceneFixture.h"

#include "art/Fonts.h"
#include "engine/desktop/OffscreenRenderer.h"
#include "engine/desktop/Screenshot.h"
#include "tests/support/PlayWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <set>
#include <vector>

using namespace mjtest;
using deskfix::At;
using deskfix::Rgb;

namespace {

constexpr int kW = 540, kH = 960;

int Distance(const Rgb& a, const Rgb& b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

struct StyleShot {
    engine::ImageData img;
    std::vector<engine::Vec2> tiles; // screen centres of the current stack's tiles, in board order
    Rgb areaColour{0, 0, 0};         // the current stack's plain colour
};

StyleShot Shoot(engine::OffscreenRenderer& r, int style)
{
    StyleShot out;
    PlayWorld w(kW, kH, false);
    w.E().GetResources().SetTextRoot(engine::DefaultResourceRoot());
    w.S().MenuScript.SelThemes = 0;
    w.S().MenuScript.SelLevel = 2;
    w.S().MenuScript.SelStyle = style;
    w.Load();
    EXPECT_TRUE(w.OpenPlay()) << "style " << style;
    w.Seconds(3.0f); // the opening flight of the camera
    r.Render(w.E());
    out.img = r.ReadPixels();
    std::string err;
    EXPECT_TRUE(engine::WritePng(out.img, std::string(MJ_BINARY_DIR) + "/styles_" + std::to_string(style) + ".png", err))
        << err;

    mj::MakeCube* board = w.Board();
    if (!board) return out;
    for (int i = 0; i < static_cast<int>(board->Model().AreaList().size()); ++i) {
        engine::GameObject* t = board->TileObject(board->Model().AreaList()[static_cast<size_t>(i)]);
        if (engine::Exists(t) && t->ActiveInHierarchy()) out.tiles.push_back(w.ScreenOf(*t));
    }
    const int area = w.S().MakeCube.TouchLocShape;
    const int mat = area >= 0 && area < mj::MakeCube::MastMax ? board->Model().AreaMaterial(area) : -1;
    if (mat >= 0 && mat < mj::MakeCube::ObjMaterialSpaceMax && board->ObjMaterialSpace[static_cast<size_t>(mat)]) {
        const engine::Vec4 c = board->ObjMaterialSpace[static_cast<size_t>(mat)]->color;
        out.areaColour = {static_cast<int>(c.x * 255), static_cast<int>(c.y * 255), static_cast<int>(c.z * 255)};
    }
    return out;
}

} // namespace

TEST(TileStyles, LevelShowsItsFacesInEveryStyle)
{
    engine::OffscreenRenderer r;
    std::string err;
    if (!r.Open(kW, kH, mj::art::GameUiFont(), err)) GTEST_SKIP() << "no offscreen GL: " << err;

    StyleShot shots[3];
    for (int style = 0; style < 3; ++style) shots[style] = Shoot(r, style);

    for (int style = 0; style < 3; ++style) {
        const StyleShot& s = shots[style];
        SCOPED_TRACE("style " + std::to_string(style));
        ASSERT_EQ(s.img.width, kW);
        ASSERT_EQ(s.img.height, kH);
        ASSERT_GE(s.tiles.size(), 8u);

        // Not blank, not one colour: many distinct colours over a coarse grid.
        std::set<int> colours;
        for (int y = 0; y < kH; y += 8)
            for (int x = 0; x < kW; x += 8) {
                const Rgb c = At(s.img, static_cast<float>(x), static_cast<float>(y));
                colours.insert((c.r / 16) << 8 | (c.g / 16) << 4 | (c.b / 16));
            }
        EXPECT_GT(colours.size(), 30u);

        // The background, as the frame's corners show it.
        const Rgb corners[] = {At(s.img, 2, 2), At(s.img, kW - 3, 2), At(s.img, 2, kH - 3), At(s.img, kW - 3, kH - 3)};

        int onScreen = 0, overBackground = 0, notPlain = 0;
        for (const engine::Vec2& p : s.tiles) {
            if (p.x < 0 || p.y < 0 || p.x >= kW || p.y >= kH) continue;
            ++onScreen;
            const Rgb c = At(s.img, p.x, p.y);
            if (std::all_of(std::begin(corners), std::end(corners), [&](const Rgb& k) { return Distance(c, k) > 40; }))
                ++overBackground;
            if (Distance(c, s.areaColour) > 40) ++notPlain;
        }
        const int n = static_cast<int>(s.tiles.size());
        EXPECT_EQ(onScreen, n) << "tiles of the current stack off screen";
        EXPECT_GE(overBackground * 10, n * 9) << "tile centres showing the background";
        EXPECT_GE(notPlain * 10, n * 9) << "tiles in the plain stack colour";
    }

    // The same board (same seed) in another style: the faces change under most tile centres.
    for (int a = 0; a < 3; ++a)
        for (int b = a + 1; b < 3; ++b) {
            ASSERT_EQ(shots[a].tiles.size(), shots[b].tiles.size());
            int differ = 0;
            const int n = static_cast<int>(shots[a].tiles.size());
            for (int i = 0; i < n; ++i) {
                const engine::Vec2 p = shots[a].tiles[static_cast<size_t>(i)];
                if (Distance(At(shots[a].img, p.x, p.y), At(shots[b].img, p.x, p.y)) > 30) ++differ;
            }
            EXPECT_GE(differ * 2, n) << "styles " << a << " and " << b << " look the same";
        }
}
