// Undo and redo on the board model: a step is one pair or one reshuffle; undo puts it back exactly as it
// was (cells, faces, existence string, counts, the area that was current), redo does it again, a new step
// clears the redo, and both are refused while the board is busy and once the level is won.
#include "board/model/BoardModel.h"
#include "tests/support/ModelBoard.h"

#include <gtest/gtest.h>

#include <vector>

using namespace mjtest;

namespace {

// Everything of the board that an undo must bring back.
struct Snapshot {
    std::vector<int> cells, faces; // per tile index: the tile in its cell, its face now
    std::vector<bool> standing, listed;
    std::string exist;
    int left = 0, areaLeft = 0, current = -1;
    std::vector<int> areaList;
    bool operator==(const Snapshot&) const = default;
};

// The first field in which two snapshots differ, for the failure message.
std::string Differs(const Snapshot& a, const Snapshot& b)
{
    if (a.cells != b.cells) return "cells";
    if (a.faces != b.faces) return "faces";
    if (a.standing != b.standing) return "standing";
    if (a.listed != b.listed) return "listed";
    if (a.exist != b.exist) return "existence string";
    if (a.left != b.left || a.areaLeft != b.areaLeft) return "counts";
    if (a.current != b.current) return "current area";
    if (a.areaList != b.areaList) return "area list";
    return "nothing";
}

Snapshot Take(const mj::BoardModel& m)
{
    Snapshot s;
    for (int idx = 0; idx < m.TileIndexCount(); ++idx) {
        const mj::BoardTile& t = m.Tile(idx);
        s.cells.push_back(m.TileAt(t.X, t.Y, t.Z));
        s.faces.push_back(m.FaceAt(t.X, t.Y, t.Z));
        s.standing.push_back(t.Standing);
        s.listed.push_back(t.Listed);
    }
    s.exist = m.ExistString();
    s.left = m.TilesLeft();
    s.areaLeft = m.AreaTilesLeft();
    s.current = m.CurrentArea();
    s.areaList.assign(m.AreaList().begin(), m.AreaList().end());
    return s;
}

// Takes a pair by two picks and lets the board settle.
void TakePair(ModelBoard& b, const Cell& first, const Cell& second)
{
    ASSERT_EQ(b.Pick(first).Outcome, mj::PickOutcome::Selected);
    ASSERT_EQ(b.Pick(second).Outcome, mj::PickOutcome::Paired);
}

} // namespace

TEST(BoardHistory, UndoPutsThePairBackAsItWasAndRedoTakesItAgain)
{
    ModelBoard b;
    BuildRowLevel(b);
    mj::BoardModel& m = *b.m;
    SetRowFaces(b, {1, 2, 2, 3, 3, 5, 6, 7}); // a pair is left after the first: no reshuffle follows
    const Snapshot before = Take(m);
    const int i2 = b.IdxAt(RowCell(2)), i4 = b.IdxAt(RowCell(4));

    EXPECT_EQ(m.Undo().Outcome, mj::HistoryOutcome::Refused) << "nothing to undo yet";
    TakePair(b, RowCell(2), RowCell(4));
    const Snapshot taken = Take(m);
    // While the pair still shrinks the board is busy; after its removal has ended both come back the same.
    EXPECT_FALSE(m.CanUndo());
    EXPECT_EQ(m.Undo().Outcome, mj::HistoryOutcome::Refused);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        b.Frames(40);
        b.Settle();
        ASSERT_TRUE(m.CanUndo());
        const mj::HistoryResult r = m.Undo();
        EXPECT_EQ(r.Outcome, mj::HistoryOutcome::PairBack);
        EXPECT_EQ(r.Tiles, (std::array<int, 2>{i2, i4}));
        EXPECT_EQ(r.Faces, (std::array<int, 2>{2, 2}));
        EXPECT_EQ(r.PreviousArea, -1) << "the area did not change";
        EXPECT_TRUE(Take(m) == before) << Differs(Take(m), before);
        for (const int idx : m.RemovalQueue()) EXPECT_TRUE(idx != i2 && idx != i4) << "left the removal queue";
        EXPECT_EQ(m.SelectedTile(), -1);
        EXPECT_EQ(m.RedoSteps(), 1);

        b.Settle();
        EXPECT_GE(b.pairCount, 1) << "the pairs are counted again";
        const mj::HistoryResult again = m.Redo();
        EXPECT_EQ(again.Outcome, mj::HistoryOutcome::PairTaken);
        EXPECT_EQ(again.Tiles, (std::array<int, 2>{i2, i4}));
        EXPECT_TRUE(Take(m) == taken) << Differs(Take(m), taken);
        EXPECT_EQ(m.UndoSteps(), 1);
        EXPECT_EQ(m.RedoSteps(), 0);
    }
    // Nothing of the removal is lost for a pick: the pair is gone after its half second, as ever.
    b.Frames(40);
    EXPECT_FALSE(m.Tile(i2).Standing);
    EXPECT_EQ(m.ExistString()[static_cast<size_t>(i4)], '0');
}

TEST(BoardHistory, UndoOfAReshuffleBringsBackTheFacesAndANewStepClearsTheRedo)
{
    ModelBoard b;
    const std::string block = Layer({"##########", "##########", "##########", "##########"}) + "z";
    b.Build(LevelText(0, {Area(0, 50, 0, 50), Area(0, 80, 0, 50), Deco(0)}), block);
    mj::BoardModel& m = *b.m;
    const Snapshot before = Take(m);
    const int steps = m.UndoSteps(); // the board may have reshuffled by itself at the start
    ASSERT_TRUE(m.SetReshuffle());
    b.Frames(36);
    b.Settle();
    const Snapshot after = Take(m);
    ASSERT_NE(after.faces, before.faces);
    ASSERT_EQ(m.UndoSteps(), steps + 1) << "twenty tries or one, a reshuffle is one step";

    const mj::HistoryResult r = m.Undo();
    EXPECT_EQ(r.Outcome, mj::HistoryOutcome::FacesBack);
    EXPECT_EQ(static_cast<int>(r.FacesChanged.size()), 40);
    EXPECT_TRUE(Take(m) == before) << Differs(Take(m), before);
    b.Settle();
    EXPECT_EQ(m.Redo().Outcome, mj::HistoryOutcome::Reshuffled);
    EXPECT_TRUE(Take(m) == after) << Differs(Take(m), after);

    // Undo again, then a pair of the old faces: the redo is gone.
    m.Undo();
    b.Settle();
    ASSERT_GT(m.CheckAllEnPair(), 0);
    const mj::BoardMove pair = m.RememberedPair();
    ASSERT_EQ(m.Pick(pair.Second).Outcome, mj::PickOutcome::Selected);
    ASSERT_EQ(m.Pick(pair.First).Outcome, mj::PickOutcome::Paired);
    EXPECT_EQ(m.RedoSteps(), 0);
    EXPECT_EQ(m.UndoSteps(), steps + 1);
    b.Settle();
    EXPECT_EQ(m.Redo().Outcome, mj::HistoryOutcome::Refused);
}

TEST(BoardHistory, TheBoardsOwnReshuffleGoesBackWithThePairThatLeftNoPair)
{
    // Two pluses: taking the free pair leaves none, and the board reshuffles by itself.
    ModelBoard b;
    b.Build(LevelText(0, {Area(0, 50, 0, 50), Area(0, 50, 0, 80), Deco(0)}), kTwoPluses + "#.#/z");
    mj::BoardModel& m = *b.m;
    for (const auto& [c, f] : TwoPlusFaces()) b.SetFace(c, f);
    const Snapshot start = Take(m);
    const int steps = m.UndoSteps();
    TakePair(b, PlusCell(1, 0), PlusCell(1, 2));
    bool reshuffled = false;
    for (int f = 0; f < 200 && !reshuffled; ++f) reshuffled = b.Frame().Reshuffled;
    ASSERT_TRUE(reshuffled);
    b.Settle();
    ASSERT_EQ(m.UndoSteps(), steps + 2) << "the pair and the board's reshuffle";
    const Snapshot reshuffledBoard = Take(m);

    // Play on in the other area, then undo: the first area is current again, with the pair and the faces
    // from before the reshuffle.
    ASSERT_EQ(m.Pick(m.FirstTile(1)).Outcome, mj::PickOutcome::AreaChanged);
    b.Settle();
    const mj::HistoryResult r = m.Undo();
    EXPECT_EQ(r.Outcome, mj::HistoryOutcome::PairBack);
    EXPECT_EQ(r.Tiles, (std::array<int, 2>{b.IdxAt(PlusCell(1, 0)), b.IdxAt(PlusCell(1, 2))}));
    EXPECT_EQ(static_cast<int>(r.FacesChanged.size()), 8) << "the eight tiles the reshuffle dealt anew";
    EXPECT_EQ(r.Area, 0);
    EXPECT_EQ(r.PreviousArea, 1);
    EXPECT_TRUE(Take(m) == start) << Differs(Take(m), start);
    EXPECT_EQ(m.RedoSteps(), 2);
    b.Settle();
    EXPECT_TRUE(Take(m) == start) << "a board with its pair does not reshuffle: " << Differs(Take(m), start);

    // Redo takes the pair and deals the faces the reshuffle gave.
    const mj::HistoryResult again = m.Redo();
    EXPECT_EQ(again.Outcome, mj::HistoryOutcome::PairTaken);
    EXPECT_EQ(static_cast<int>(again.FacesChanged.size()), 8);
    b.Frames(40);
    b.Settle();
    const Snapshot redone = Take(m);
    EXPECT_EQ(redone.faces, reshuffledBoard.faces);
    EXPECT_EQ(redone.exist, reshuffledBoard.exist);
    EXPECT_EQ(m.UndoSteps(), steps + 2);
}

TEST(BoardHistory, RefusedWhileBusyWhileAReshuffleWaitsAndOnceWon)
{
    struct Case {
        const char* what;
        void (*set)(mj::BoardModel&, ModelBoard&);
    };
    const Case cases[] = {
        {"busy after a hint", [](mj::BoardModel& m, ModelBoard&) { ASSERT_TRUE(m.SetHint()); }},
        {"a reshuffle on its way", [](mj::BoardModel& m, ModelBoard&) { ASSERT_TRUE(m.SetReshuffle()); }},
        {"a pair still in its removal",
         [](mj::BoardModel& m, ModelBoard& b) {
             (void)m;
             TakePair(b, RowCell(4), RowCell(6));
         }},
        {"the last pair gone",
         [](mj::BoardModel& m, ModelBoard& b) {
             b.Settle();
             for (int area = 1; area >= 0; --area) {
                 if (m.CurrentArea() != area) m.Pick(m.FirstListedTile(area));
                 b.Settle();
                 while (m.AreaTilesLeft() > 0) {
                     ASSERT_GT(m.CheckAllEnPair(), 0);
                     const mj::BoardMove p = m.RememberedPair();
                     m.Pick(p.Second);
                     m.Pick(p.First);
                     b.Settle();
                 }
             }
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ModelBoard b;
        BuildRowLevel(b);
        mj::BoardModel& m = *b.m;
        SetRowFaces(b, {1, 1, 2, 2, 3, 3, 4, 4});
        b.Settle();
        TakePair(b, RowCell(0), RowCell(2));
        b.Frames(40);
        b.Settle();
        ASSERT_TRUE(m.CanUndo());
        c.set(m, b);
        EXPECT_FALSE(m.CanUndo());
        const Snapshot held = Take(m);
        EXPECT_EQ(m.Undo().Outcome, mj::HistoryOutcome::Refused);
        EXPECT_EQ(m.Redo().Outcome, mj::HistoryOutcome::Refused);
        EXPECT_TRUE(Take(m) == held) << Differs(Take(m), held) << "a refusal changes nothing";
    }
}
