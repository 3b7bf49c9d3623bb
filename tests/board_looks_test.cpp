// How the board's tiles look as the player plays: the free-tile cue dims exactly the tiles of the current
// area that a pick would refuse (a table of small boards), follows a pair, a selection (the blocked twin
// beside the selected tile is taken with it, so it is not dimmed), an area change and the setting; a
// refused pick flashes its tile red and it returns to its dimmed look.
#include "tests/support/BoardWorld.h"

#include <set>

using namespace mjtest;

namespace {

// The dimmed cells of area 0, as shape cells (a, r, l) of a shape `w` wide with `rows` rows.
std::set<std::tuple<int, int, int>> DimmedCells(BoardWorld& w, int width, int rows, int layers)
{
    std::set<std::tuple<int, int, int>> out;
    for (int l = 0; l < layers; ++l)
        for (int r = 0; r < rows; ++r)
            for (int a = 0; a < width; ++a) {
                const Cell c = ShapeCell(50, 0, 50, width, rows, a, r, l);
                const int idx = w.Board().Model().TileAt(c.x, c.y, c.z);
                if (idx >= 0 && w.Board().TileDimmed(idx)) out.emplace(a, r, l);
            }
    return out;
}

// The cue agrees with the model's own rule for every tile of the current area, and the tint is what
// the renderer draws.
void ExpectCueFollowsTheModel(BoardWorld& w)
{
    mj::MakeCube& b = w.Board();
    for (const int idx : b.Model().AreaList()) {
        if (!b.Model().Tile(idx).Listed) continue; // being taken
        SCOPED_TRACE(idx);
        EXPECT_EQ(b.TileDimmed(idx), !b.Model().PickAccepts(idx));
        engine::GameObject* t = b.TileObject(idx);
        ASSERT_TRUE(t && t->meshRenderer);
        EXPECT_EQ(t->meshRenderer->tint.x < 1.0f, b.TileDimmed(idx));
    }
}

} // namespace

TEST(BoardLooks, TheCueDimsTheTilesAPickWouldRefuse)
{
    struct Case {
        const char* what;
        std::string shape;
        int width, rows, layers;
        std::set<std::tuple<int, int, int>> dimmed;
    };
    const std::vector<Case> cases = {
        {"a row with an island", "#.#.#.#.###.#/", 13, 1, 1, {{9, 0, 0}}},
        {"a 4 x 3 layer: only the corners are free",
         "####-####-####/",
         4,
         3,
         1,
         {{1, 0, 0}, {2, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 1, 0}, {3, 1, 0}, {1, 2, 0}, {2, 2, 0}}},
        {"two 2 x 2 layers: tiles above and below never block", "##-##/##-##/", 2, 2, 2, {}},
        {"a cross: the arms are free, the middle row's middle is not",
         ".##.-####-.##./",
         4,
         3,
         1,
         {{1, 1, 0}, {2, 1, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BoardWorld w;
        w.WriteLevel(0, 0, LevelText(0, {Area(0, 50, 0, 50), Area(1, 50, 0, 80), Deco(0)}), c.shape + "z" + "#.#/z");
        w.Start(0);
        w.Frames(1);
        EXPECT_EQ(DimmedCells(w, c.width, c.rows, c.layers), c.dimmed);
        ExpectCueFollowsTheModel(w);
    }
}

TEST(BoardLooks, TheCueFollowsPairsSelectionsAreasAndTheSetting)
{
    // One row: an island a = 0, 1, 2 whose middle is blocked, and three tiles further on.
    const std::string row = "###.#.#.#/";
    const auto cell = [](int a) { return ShapeCell(50, 0, 50, 9, 1, a, 0, 0); };
    BoardWorld w;
    w.WriteLevel(0, 0, LevelText(0, {Area(0, 50, 0, 50), Area(1, 50, 0, 80), Deco(0)}), row + "z" + "#.#/z");
    w.Start(0);
    mj::MakeCube& b = w.Board();
    const int middle = b.Model().TileAt(cell(1).x, cell(1).y, cell(1).z);
    // The middle's twin on its left, the other pair further on.
    w.SetFace(cell(0), 5);
    w.SetFace(cell(1), 5);
    w.SetFace(cell(2), 7);
    w.SetFace(cell(4), 7);
    w.SetFace(cell(6), 9);
    w.SetFace(cell(8), 9);
    w.Frames(1);
    EXPECT_TRUE(b.TileDimmed(middle));

    // Selecting the twin beside it: the middle is taken with it, so it is no longer dimmed.
    w.Pick(cell(0));
    w.Frames(1);
    EXPECT_FALSE(b.TileDimmed(middle));
    ExpectCueFollowsTheModel(w);
    // Another selection: dimmed again.
    w.Pick(cell(2));
    w.Frames(1);
    EXPECT_TRUE(b.TileDimmed(middle));

    // A pair taken beside it frees it.
    w.Pick(cell(4));
    w.Seconds(1.0f);
    EXPECT_FALSE(b.TileDimmed(middle));
    ExpectCueFollowsTheModel(w);

    // Another area made current: area 0's tiles are no longer dimmed; back again, the cue returns.
    w.SetFace(cell(2), 5);
    w.Frames(1);
    w.Pick(w.Board().TileObject(b.Model().FirstListedTile(1))->Name());
    w.Seconds(0.5f);
    ASSERT_EQ(b.Model().CurrentArea(), 1);
    for (int a : {0, 1}) {
        const Cell c = cell(a);
        EXPECT_FALSE(b.TileDimmed(b.Model().TileAt(c.x, c.y, c.z))) << a;
    }

    // The setting off: nothing is dimmed.
    b.FreeTileCue = false;
    w.Frames(1);
    for (int idx = 0; idx < b.Model().TileIndexCount(); ++idx) EXPECT_FALSE(b.TileDimmed(idx)) << idx;
}

TEST(BoardLooks, ARefusedPickFlashesRedAndReturnsToItsLook)
{
    BoardWorld w;
    w.WriteLevel(0, 0, LevelText(0, {Area(0, 50, 0, 50), Area(1, 50, 0, 80), Deco(0)}), "###.#/z#.#/z");
    w.Start(0);
    w.Frames(1);
    const Cell c = ShapeCell(50, 0, 50, 5, 1, 1, 0, 0);
    engine::GameObject* tile = w.TileAt(c);
    ASSERT_TRUE(tile);
    ASSERT_LT(tile->meshRenderer->tint.x, 1.0f);
    const float dim = tile->meshRenderer->tint.y;
    w.Pick(c);
    w.Frames(1);
    // Red: red well above the others, and above the dimmed look.
    const engine::Vec4 flash = tile->meshRenderer->tint;
    EXPECT_GT(flash.x, 0.8f);
    EXPECT_LT(flash.y, dim);
    w.Seconds(mj::MakeCube::FlashSeconds + 0.1f);
    EXPECT_FLOAT_EQ(tile->meshRenderer->tint.x, dim);
    EXPECT_FLOAT_EQ(tile->meshRenderer->tint.y, dim);
}
