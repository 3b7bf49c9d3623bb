// Undo and redo as the player sees them in the board's scene: the pair's tile objects come back into
// their cells with their faces (made anew after their removal ended) and the area that was current
// with them; nothing is undone while a refused pick still shakes or once the level is won.
#include "tests/support/BoardWorld.h"

using namespace mjtest;

namespace {

// Area 0: one row of four free tiles in two pairs; area 1: a pair further on (six tiles in all).
void BuildLevel(BoardWorld& w)
{
    w.WriteLevel(0, 0, LevelText(0, {Area(0, 50, 0, 50), Area(1, 50, 0, 80), Deco(0)}), "#.#.#.#/z#.#/z");
    w.Start(0);
}
Cell RowCell(int a) { return ShapeCell(50, 0, 50, 7, 1, a, 0, 0); }

} // namespace

TEST(BoardUndo, APairComesBackWithItsObjectsFacesAndArea)
{
    BoardWorld w;
    BuildLevel(w);
    mj::MakeCube& b = w.Board();
    for (int a : {0, 2}) w.SetFace(RowCell(a), 4);
    for (int a : {4, 6}) w.SetFace(RowCell(a), 9);
    const std::string first = w.NameAt(RowCell(0)), second = w.NameAt(RowCell(2));
    const engine::Vec3 at = w.TileAt(RowCell(0))->Position();
    w.Pick(RowCell(0));
    w.Pick(RowCell(2));
    w.Seconds(1.0f); // the removal ends: the objects are gone
    ASSERT_EQ(w.E().Find(first), nullptr);
    // The other pair too: area 0 is cleared and area 1 becomes current.
    w.Pick(RowCell(4));
    w.Pick(RowCell(6));
    w.Seconds(2.0f); // a cleared area keeps the board busy a moment
    w.Pick(b.TileObject(b.Model().FirstListedTile(1))->Name());
    w.Seconds(0.5f);
    ASSERT_EQ(b.Model().CurrentArea(), 1);
    ASSERT_TRUE(w.S().MakeCube.CanUndo);

    w.E().SendMessage("Scripts", "Undo", 0);
    w.E().SendMessage("Scripts", "Undo", 0); // refused: the first pair's tiles still grow back
    w.Seconds(0.5f);
    EXPECT_EQ(b.Model().CurrentArea(), 0) << "the area the pair was taken in is current again";
    EXPECT_EQ(w.S().MakeCube.CardAmount, 4) << "one step back only: the second undo came while tiles grew back";
    EXPECT_EQ(w.S().MakeCube.RedoSteps, 1);
    w.E().SendMessage("Scripts", "Undo", 0);
    w.Seconds(0.5f);
    EXPECT_EQ(w.S().MakeCube.CardAmount, 6);
    engine::GameObject* back = w.E().Find(first);
    ASSERT_NE(back, nullptr) << "the tile's object is made again under its own name";
    EXPECT_NEAR(glm::distance(back->Position(), at), 0.0f, 1e-4f);
    EXPECT_NEAR(back->LocalScale().x, 1.0f, 1e-5f);
    EXPECT_EQ(w.FaceAt(RowCell(0)), 4);
    // It shows its face: the face material of its twin, not the other pair's.
    const auto face = [&](const Cell& c) { return w.TileAt(c)->meshRenderer->materials.at(1); };
    ASSERT_TRUE(back->meshRenderer && face(RowCell(0)));
    EXPECT_EQ(face(RowCell(0)), face(RowCell(2)));
    EXPECT_NE(face(RowCell(0)), face(RowCell(4)));
    // And it can be taken again by picks.
    w.Pick(RowCell(0));
    w.Pick(RowCell(2));
    w.Seconds(1.0f);
    EXPECT_EQ(w.S().MakeCube.CardAmount, 4);
    EXPECT_EQ(w.S().MakeCube.RedoSteps, 0) << "a new pair clears the redo";
}

TEST(BoardUndo, NothingIsUndoneWhileATileShakesOrOnceTheLevelIsWon)
{
    BoardWorld w;
    w.WriteLevel(0, 0, LevelText(0, {Area(0, 50, 0, 50), Area(1, 50, 0, 80), Deco(0)}), "###.#.#.#/z#.#/z");
    w.Start(0);
    mj::MakeCube& b = w.Board();
    const auto cell = [](int a) { return ShapeCell(50, 0, 50, 9, 1, a, 0, 0); };
    for (const auto& [a, face] : {std::pair{0, 5}, {1, 6}, {2, 6}, {4, 3}, {6, 3}, {8, 5}}) w.SetFace(cell(a), face);
    w.Pick(cell(4));
    w.Pick(cell(6));
    w.Seconds(1.0f);
    ASSERT_TRUE(w.S().MakeCube.CanUndo);
    // A pick of the blocked middle of 0, 1, 2: it shakes, and the history waits for it.
    w.Pick(cell(1));
    w.Frames(1);
    EXPECT_FALSE(w.S().MakeCube.CanUndo) << "a tile shakes";
    const std::string exist = w.S().MakeCube.RemarkCubeExistVal;
    w.E().SendMessage("Scripts", "Undo", 0);
    EXPECT_EQ(w.S().MakeCube.RemarkCubeExistVal, exist);
    w.Seconds(1.0f);
    EXPECT_TRUE(w.S().MakeCube.CanUndo);

    // Every pair taken: the level is won and nothing can be undone any more.
    for (int guard = 0; guard < 20 && b.Model().TilesLeft() > 0; ++guard) {
        if (b.Model().AreaTilesLeft() == 0) {
            for (int area = 0; area < 2; ++area)
                if (b.Model().ListedTiles(area) > 0) w.Pick(b.TileObject(b.Model().FirstListedTile(area))->Name());
            w.Seconds(0.5f);
            continue;
        }
        w.TakeRememberedPair();
        w.Seconds(1.0f);
    }
    ASSERT_EQ(w.S().MakeCube.CardAmount, 0);
    EXPECT_FALSE(w.S().MakeCube.CanUndo);
    w.E().SendMessage("Scripts", "Undo", 0);
    w.Frames(2);
    EXPECT_EQ(w.S().MakeCube.CardAmount, 0);
    EXPECT_EQ(w.S().MakeCube.RemarkCubeExistVal.find_first_not_of(std::string("0\0", 2)), std::string::npos);
}
