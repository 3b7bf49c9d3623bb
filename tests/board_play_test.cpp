// Playing the board in its scene: picks and the selection, pair removal, the pair search, hints,
// reshuffles and the shake, as the player sees them. Faces are set in the model where a case needs
// particular faces. The freeness rule itself is tested on the model alone (tests/model/).
#include "tests/support/BoardCases.h"
#include "tests/support/BoardWorld.h"

#include <algorithm>

using namespace mjtest;

namespace {

void BuildRowLevel(BoardWorld& w)
{
    w.WriteLevel(0, 0, RowLevelText(), RowLevelShapes());
    w.Start(0);
}

void SetRowFaces(BoardWorld& w, const std::array<int, 8>& faces)
{
    for (size_t i = 0; i < kRowTiles.size(); ++i) w.SetFace(RowCell(kRowTiles[i]), faces[i]);
}

} // namespace

TEST(BoardSelection, SelectMoveRepickBlockedRemoveSwitchAndBusy)
{
    BoardWorld w;
    BuildRowLevel(w);
    mj::MakeCube& b = w.Board();
    auto& mc = w.S().MakeCube;
    auto& play = w.S().PlayScript;
    SetRowFaces(w, {1, 2, 2, 3, 4, 5, 6, 7});
    const int before = mc.CardAmount;
    play.PlayAudioIndex = 0;

    // Select: mask 0 on the tile, no sound.
    w.Pick(RowCell(0));
    EXPECT_EQ(b.Model().SelectionCount(), 1);
    EXPECT_EQ(b.SeledName0, w.NameAt(RowCell(0)));
    ASSERT_NE(b.childCubeMask0, nullptr);
    EXPECT_TRUE(b.childCubeMask0->ActiveSelf());
    EXPECT_FALSE(b.childCubeMask1->ActiveSelf());
    EXPECT_NEAR(glm::distance(b.childCubeMask0->Position(), w.TileAt(RowCell(0))->Position()), 0.0f, 1e-5f);

    // Another face moves the selection; re-picking it keeps it.
    w.Pick(RowCell(2));
    EXPECT_EQ(b.SeledName0, w.NameAt(RowCell(2)));
    EXPECT_NEAR(glm::distance(b.childCubeMask0->Position(), w.TileAt(RowCell(2))->Position()), 0.0f, 1e-5f);
    w.Pick(RowCell(2));
    EXPECT_EQ(b.Model().SelectionCount(), 1);
    EXPECT_EQ(b.SeledName0, w.NameAt(RowCell(2)));

    // A blocked tile shakes and changes nothing else.
    const int blockedIdx = b.Model().TileAt(RowCell(9).x, RowCell(9).y, RowCell(9).z);
    w.Pick(RowCell(9));
    EXPECT_TRUE(b.ShakeCubeExist[0]);
    EXPECT_EQ(b.ShakeCubeIdx[0], blockedIdx);
    EXPECT_EQ(b.SeledName0, w.NameAt(RowCell(2)));
    EXPECT_EQ(play.PlayAudioIndex, 0);

    // The twin removes the pair.
    const int i2 = b.Model().TileAt(RowCell(2).x, 0, RowCell(2).z);
    const int i4 = b.Model().TileAt(RowCell(4).x, 0, RowCell(4).z);
    w.Pick(RowCell(4));
    EXPECT_EQ(play.PlayAudioIndex, 1);
    EXPECT_EQ(mc.CardAmount, before - 2);
    EXPECT_EQ(mc.CardSeledAmount, 6);
    EXPECT_EQ(b.Model().SelectionCount(), 0);
    EXPECT_FALSE(b.childCubeMask0->ActiveSelf());
    EXPECT_EQ(b.TileObject(i2)->Name(), "Deaded" + std::to_string(i2));
    EXPECT_EQ(w.FaceAt(RowCell(4)), -1);
    EXPECT_EQ(b.Model().TileAt(RowCell(4).x, 0, RowCell(4).z), -1);
    EXPECT_NE(mc.RemarkCubeExistVal[static_cast<size_t>(i4)], '0'); // still there while it shrinks
    EXPECT_NE(b.SeledExp0, nullptr);
    EXPECT_NE(b.SeledExp1, nullptr);
    w.Seconds(0.55f);
    EXPECT_EQ(b.TileObject(i2), nullptr);
    EXPECT_EQ(b.TileObject(i4), nullptr);
    EXPECT_EQ(mc.RemarkCubeExistVal[static_cast<size_t>(i2)], '0');
    EXPECT_EQ(mc.RemarkCubeExistVal[static_cast<size_t>(i4)], '0');

    // A tile of another area switches the area and selects nothing.
    w.Settle();
    const std::string otherTile = b.MastObject(1)->Child(0)->Name();
    w.Pick(RowCell(0));
    ASSERT_EQ(b.Model().SelectionCount(), 1);
    w.Pick(otherTile);
    EXPECT_EQ(mc.TouchLocShapeo, 1);
    EXPECT_EQ(play.PlayAudioIndex, 11);
    EXPECT_EQ(b.Model().SelectionCount(), 0);
    EXPECT_FALSE(b.childCubeMask0->ActiveSelf());
    EXPECT_EQ(mc.CardSeledAmount, 2);

    // The pair count 0.1 s later makes the board busy for 0.2 s: a pick then is lost, not queued.
    for (int i = 0; i < 60 && b.Model().Timers().BusyTime <= 0.0f; ++i) w.Frames(1);
    ASSERT_GT(b.Model().Timers().BusyTime, 0.0f);
    w.Pick(otherTile);
    EXPECT_EQ(b.Model().SelectionCount(), 0);
    w.Settle();
    EXPECT_EQ(b.Model().SelectionCount(), 0);
    w.Pick(otherTile);
    EXPECT_EQ(b.Model().SelectionCount(), 1);
}

TEST(BoardSelection, BlockedTwinBesideTheSelectionIsTaken)
{
    // What the rules say of each case is the model's test; here, what the player sees of it.
    for (const BlockedTwinCase& c : kBlockedTwinCases) {
        SCOPED_TRACE(c.what);
        BoardWorld w;
        w.WriteLevel(0, 0, LevelText(0, {Area(0, 50, 0, 50), Deco(0)}), c.shape);
        w.Start(0);
        mj::MakeCube& b = w.Board();
        w.SetAllFaces(0, 20);
        const Cell s = TwinCell(c, c.sa, c.sr), r = TwinCell(c, c.ra, c.rr);
        w.SetFace(s, 9);
        w.SetFace(r, 9);
        ASSERT_LT(b.CheckOneCanbeSelect(r.x, r.y, r.z, 0), 0);
        const int before = w.S().MakeCube.CardAmount;
        w.Pick(s);
        ASSERT_EQ(b.Model().SelectionCount(), 1);
        w.Pick(r);
        EXPECT_EQ(w.S().MakeCube.CardAmount, c.removed ? before - 2 : before);
        EXPECT_EQ(b.ShakeCubeExist[0], !c.removed);
        if (!c.removed) { EXPECT_EQ(b.SeledName0, w.NameAt(s)); }
    }
}

TEST(BoardShake, BlockedTileSwingsAlongItsBlockedAxisAndOnce)
{
    struct Case {
        int a, r, axis; // axis 0 = world x, 2 = world z
    };
    for (const Case& c : std::vector<Case>{{1, 0, 0}, {0, 1, 2}}) {
        SCOPED_TRACE(c.axis);
        BoardWorld w;
        w.WriteLevel(0, 0, LevelText(0, {Area(0, 50, 0, 50), Deco(0)}), "###-###-###/z");
        w.Start(0);
        w.SetAllFaces(0, 1);
        mj::MakeCube& b = w.Board();
        const Cell cell = ShapeCell(50, 0, 50, 3, 3, c.a, c.r, 0);
        engine::GameObject* tile = w.TileAt(cell);
        const engine::Vec3 origin = tile->Position();
        w.Pick(cell);
        w.Pick(cell); // a second pick while it shakes starts nothing new
        EXPECT_TRUE(b.ShakeCubeExist[0]);
        EXPECT_FALSE(b.ShakeCubeExist[1]);
        engine::Vec3 maxDev(0.0f);
        int frames = 0;
        while (b.ShakeCubeExist[0] && frames < 120) {
            w.Frames(1);
            ++frames;
            maxDev = glm::max(maxDev, glm::abs(tile->Position() - origin));
        }
        EXPECT_FALSE(b.ShakeCubeExist[0]);
        EXPECT_NEAR(maxDev[c.axis], 0.04f, 1e-4f); // -2 x the 0.02 offset
        EXPECT_NEAR(maxDev[2 - c.axis], 0.0f, 1e-6f);
        EXPECT_NEAR(maxDev.y, 0.0f, 1e-6f);
        EXPECT_NEAR(glm::distance(tile->Position(), origin), 0.0f, 1e-6f);
        EXPECT_EQ(b.Model().SelectionCount(), 0);
        EXPECT_EQ(w.S().PlayScript.PlayAudioIndex, 0);
    }
}

// The pair search's table is the model's test; here, the hint shows a side-by-side pair where the tiles
// stand, and the pair can be taken as shown.
TEST(BoardHint, ShowsTheSideBySidePairWhereItStands)
{
    BoardWorld w;
    BuildRowLevel(w);
    mj::MakeCube& b = w.Board();
    SetRowFaces(w, kRowPairCases[2].faces);
    ASSERT_EQ(b.Model().CheckAllEnPair(), 1);
    auto& play = w.S().PlayScript;
    play.HintCount = 5;
    w.E().SendMessage("Scripts", "SetHint", 0);
    ASSERT_NE(b.childCubeHint0, nullptr);
    ASSERT_NE(b.childCubeHint1, nullptr);
    EXPECT_NEAR(glm::distance(b.childCubeHint0->Position(), w.TileAt(RowCell(9))->Position()), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::distance(b.childCubeHint1->Position(), w.TileAt(RowCell(8))->Position()), 0.0f, 1e-5f);
    EXPECT_EQ(play.HintCount, 4);
    EXPECT_EQ(play.PlayAudioIndex, 9);
    EXPECT_TRUE(w.E().GetLog().Contains("SetHint "));
    w.Seconds(0.2f);
    const int before = w.S().MakeCube.CardAmount;
    w.Pick(RowCell(8));
    w.Pick(RowCell(9));
    EXPECT_EQ(w.S().MakeCube.CardAmount, before - 2);
    EXPECT_FLOAT_EQ(b.Model().Timers().ShowHintTime, 0.01f); // the free pick takes the hint down
    w.Frames(1);
    EXPECT_FALSE(engine::Exists(b.childCubeHint0));
}

TEST(BoardHint, RefusalsAndCosts)
{
    BoardWorld w;
    BuildRowLevel(w);
    mj::MakeCube& b = w.Board();
    auto& play = w.S().PlayScript;
    play.HintCount = 5;
    play.ReshuffleCount = 3;
    auto hint = [&] { w.E().SendMessage("Scripts", "SetHint", 0); };
    auto reshuffle = [&] { w.E().SendMessage("Scripts", "SetReshuffle", 0); };

    // No pair remembered: nothing, for free.
    SetRowFaces(w, {1, 2, 3, 4, 5, 6, 7, 8});
    b.Model().CheckAllEnPair();
    hint();
    EXPECT_EQ(play.HintCount, 5);
    EXPECT_EQ(b.childCubeHint0, nullptr);

    SetRowFaces(w, {1, 1, 2, 3, 4, 4, 5, 6});
    b.Model().CheckAllEnPair();
    hint();
    EXPECT_EQ(play.HintCount, 4);
    // Busy for 0.15 s after a hint: a reshuffle request is dropped and costs nothing.
    reshuffle();
    EXPECT_EQ(play.ReshuffleCount, 3);
    EXPECT_FLOAT_EQ(b.Model().Timers().RepTime, 0.0f);
    // The boxes are still up: a second hint is refused.
    w.Seconds(0.2f);
    hint();
    EXPECT_EQ(play.HintCount, 4);

    // A reshuffle request takes the boxes down but keeps the hint time running.
    const float hintLeft = b.Model().Timers().ShowHintTime;
    reshuffle();
    EXPECT_EQ(play.ReshuffleCount, 2);
    EXPECT_EQ(play.PlayAudioIndex, 3);
    EXPECT_TRUE(b.Model().Timers().RepTime > 0.0f && b.Model().Busy()) << "the reshuffle is on its way";
    EXPECT_EQ(b.childCubeHint0, nullptr);
    EXPECT_EQ(b.childCubeHint1, nullptr);
    EXPECT_FLOAT_EQ(b.Model().Timers().ShowHintTime, hintLeft);
    EXPECT_TRUE(w.E().GetLog().Contains("SetReshuffle"));
    w.Settle();
    SetRowFaces(w, {1, 1, 2, 3, 4, 4, 5, 6});
    b.Model().CheckAllEnPair();
    hint(); // the hint time has not run out yet
    EXPECT_EQ(play.HintCount, 4);

    // A free pick cuts the hint time; a reshuffle request ends the selection.
    w.Pick(RowCell(12));
    ASSERT_EQ(b.Model().SelectionCount(), 1);
    EXPECT_FLOAT_EQ(b.Model().Timers().ShowHintTime, 0.01f);
    w.Frames(1);
    reshuffle();
    EXPECT_EQ(play.ReshuffleCount, 1);
    EXPECT_EQ(b.Model().SelectionCount(), 0);
    EXPECT_FALSE(b.childCubeMask0->ActiveSelf());
    w.Settle();
    SetRowFaces(w, {1, 1, 2, 3, 4, 4, 5, 6});
    b.Model().CheckAllEnPair();
    hint();
    EXPECT_EQ(play.HintCount, 3);
    EXPECT_NE(b.childCubeHint0, nullptr);

    // With no allowance left the board still carries a request out and the count stays 0.
    w.Seconds(11.0f);
    b.Model().CheckAllEnPair();
    play.HintCount = 0;
    hint();
    EXPECT_NE(b.childCubeHint0, nullptr);
    EXPECT_EQ(play.HintCount, 0);
}

TEST(BoardReshuffle, PermutesTheCurrentAreaOnly)
{
    const std::string block = Layer({"##########", "##########", "##########", "##########"}) + "z";
    BoardWorld w;
    w.WriteLevel(0, 0, LevelText(0, {Area(0, 50, 0, 50), Area(0, 80, 0, 50), Deco(0)}), block);
    w.Start(0);
    mj::MakeCube& b = w.Board();
    w.S().PlayScript.ReshuffleCount = 3;
    const auto area0 = w.AreaFaces(0), area1 = w.AreaFaces(1);
    auto sorted = [](const std::map<int, int>& m) {
        std::vector<int> v;
        for (const auto& [idx, face] : m) v.push_back(face);
        std::sort(v.begin(), v.end());
        return v;
    };
    w.E().SendMessage("Scripts", "SetReshuffle", 0);
    w.Seconds(0.6f);
    const auto after0 = w.AreaFaces(0);
    EXPECT_EQ(w.S().PlayScript.ReshuffleCount, 2);
    EXPECT_NE(after0, area0);
    EXPECT_EQ(sorted(after0), sorted(area0));
    EXPECT_EQ(w.AreaFaces(1), area1);
    const std::string& exist = w.S().MakeCube.RemarkCubeExistVal;
    for (const auto& [idx, face] : after0) {
        EXPECT_EQ(exist[static_cast<size_t>(idx)], '0' + face) << idx;
        const int i = static_cast<int>(
            std::find(mj::MakeCube::TabDefInit.begin(), mj::MakeCube::TabDefInit.end(), face) -
            mj::MakeCube::TabDefInit.begin());
        EXPECT_EQ(b.TileObject(idx)->meshRenderer->materials[1]->name,
                  "Materials/Mahjong/" + mj::MakeCube::TabMahjongMats[static_cast<size_t>(i)]);
    }
}

TEST(BoardReshuffle, AutomaticAboutOneSecondAfterThePickThatLeftNoPair)
{
    BoardWorld w;
    w.WriteLevel(0, 0, LevelText(0, {Area(0, 50, 0, 50), Deco(0)}), kTwoPluses);
    w.Start(0);
    mj::MakeCube& b = w.Board();
    auto& play = w.S().PlayScript;
    play.ReshuffleCount = 3;
    const auto cell = PlusCell;
    for (const auto& [c, f] : TwoPlusFaces()) w.SetFace(c, f);
    ASSERT_EQ(b.Model().CheckAllEnPair(), 1);

    w.Pick(cell(1, 0));
    w.Pick(cell(1, 2));
    w.Frames(1); // the pair count finds nothing (the model's test has the timers it sets)
    EXPECT_EQ(b.Model().CheckAllEnPair(), 0);
    w.Frames(58);
    EXPECT_GT(b.Model().Timers().RepTime, 0.0f);
    w.Frames(4); // about 1 s after the count: reshuffled until a pair exists
    EXPECT_LE(b.Model().Timers().RepTime, 0.0f);
    EXPECT_GE(play.EnPairCount, 1);
    EXPECT_FALSE(play.UnablePairFlag);
    EXPECT_EQ(play.ReshuffleCount, 3);

    // Picks stay refused until 1.5 s after the count.
    w.Seconds(0.15f);
    w.Pick(cell(0, 1));
    EXPECT_EQ(b.Model().SelectionCount(), 0);
    w.Seconds(0.35f);
    w.Pick(cell(0, 1));
    EXPECT_EQ(b.Model().SelectionCount(), 1);
}

TEST(BoardEnd, LastPairOfAnAreaAgainstLastPairOfTheLevel)
{
    BoardWorld w;
    w.WriteLevel(0, 0, LevelText(0, {Area(0, 50, 0, 50), Area(0, 50, 0, 80), Deco(0)}), "#.#/z");
    w.Start(0);
    mj::MakeCube& b = w.Board();
    auto& mc = w.S().MakeCube;
    auto& play = w.S().PlayScript;
    auto takeArea = [&](int area) {
        const std::string t0 = b.MastObject(area)->Child(0)->Name(), t1 = b.MastObject(area)->Child(1)->Name();
        w.Pick(t0);
        w.Pick(t1);
    };

    takeArea(0);
    EXPECT_EQ(mc.CardAmount, 2);
    EXPECT_EQ(mc.CardSeledAmount, 0);
    EXPECT_EQ(play.ReqSetLockStatus, 1);
    EXPECT_TRUE(play.AreaClearFlag);
    play.ReqSetLockStatus = 0;
    play.AreaClearFlag = false;
    w.Settle();
    EXPECT_FALSE(play.UnablePairFlag); // the empty area is not reported as stuck

    w.Pick(b.MastObject(1)->Child(0)->Name());
    EXPECT_EQ(play.PlayAudioIndex, 11);
    w.Settle();
    takeArea(1);
    EXPECT_EQ(mc.CardAmount, 0);
    EXPECT_EQ(play.ReqSetLockStatus, 0);
    EXPECT_FALSE(play.AreaClearFlag);
    EXPECT_EQ(play.EnPairCount, 0);
    w.Seconds(0.45f);
    EXPECT_FALSE(mc.FinalFlag);
    EXPECT_FALSE(b.CheckedProgressFlag);
    w.Seconds(0.1f);
    EXPECT_TRUE(mc.FinalFlag);
    EXPECT_TRUE(b.CheckedProgressFlag);
}

TEST(BoardDrawing, EnclosedTileIsDrawnOnlyOnceANeighbourGoes)
{
    // Area 0: a 3 x 3 block on a 3 x 3 block, one tile on top of the middle; its middle tile is
    // enclosed on all six sides. Area 1 sits beside it and encloses nothing.
    BoardWorld w;
    const std::string block = "###-###-###/";
    w.WriteLevel(0, 0, LevelText(0, {Area(0, 50, 0, 50), Area(1, 50, 0, 80), Deco(0)}),
                 block + block + "...-.#.-.../z" + "###-###-###/z");
    w.Start(0);
    const auto drawn = [&](const Cell& c) {
        engine::GameObject* t = w.TileAt(c);
        return t && t->meshRenderer && t->meshRenderer->enabled;
    };
    const Cell middle = ShapeCell(50, 0, 50, 3, 3, 1, 1, 1), top = ShapeCell(50, 0, 50, 3, 3, 1, 1, 2);
    const Cell corner = ShapeCell(50, 0, 50, 3, 3, 0, 0, 1);
    ASSERT_NE(w.TileAt(middle), nullptr);
    EXPECT_FALSE(drawn(middle));
    int shown = 0;
    for (int l = 0; l < 2; ++l)
        for (int r = 0; r < 3; ++r)
            for (int a = 0; a < 3; ++a) shown += drawn(ShapeCell(50, 0, 50, 3, 3, a, r, l));
    EXPECT_EQ(shown, 17) << "every other tile of the block is drawn";
    EXPECT_TRUE(drawn(top));
    EXPECT_TRUE(drawn(ShapeCell(50, 0, 80, 3, 3, 1, 1, 0))) << "the middle of a single layer is not enclosed";

    // Taking the top tile (with a corner) opens the middle to the sky.
    w.SetAllFaces(0, 1);
    w.SetFace(top, 30);
    w.SetFace(corner, 30);
    w.Pick(top);
    w.Pick(corner);
    EXPECT_EQ(w.Board().Model().TileAt(top.x, top.y, top.z), -1) << "the pair was removed";
    EXPECT_TRUE(drawn(middle));
}
