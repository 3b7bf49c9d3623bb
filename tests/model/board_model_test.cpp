// The board's rules on the model alone, without an engine or frames: the grids, the deal, freeness, the
// pair search, picks and what they return, the removal queue and the existence string, reshuffles,
// hints, continuing a saved board and the determinism of a seeded game.
#include "board/model/BoardModel.h"
#include "board/model/ProgressCheck.h"
#include "tests/support/BoardCases.h"
#include "tests/support/ModelBoard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace mjtest;

namespace {

// Counts over the whole string, not just the built tiles. That works because positions without a
// tile hold '0' too, as does a standing tile whose face is 0.
int CountNonZero(const std::string& s)
{
    return static_cast<int>(std::count_if(s.begin(), s.end(), [](char c) { return c != '0'; }));
}

} // namespace

TEST(BoardGrids, EdgesReadAsEmptyAndResetsRestoreTheStart)
{
    // The two grids differ in what an untouched or outside cell reads as: -1 for no tile index, 0
    // for no face.
    mj::TileIndexGrid idx(-1, -1);
    mj::FaceTypeGrid type(0, 0);
    struct Cell3 {
        int x, y, z;
    };
    // Inside corners and cells just outside them (the x - 2 ... z + 2 reads of the pair rules).
    const std::vector<Cell3> inside = {{0, 0, 0}, {209, 39, 209}, {0, 39, 209}, {209, 0, 0}};
    // Valid cells run from 0 to 209 in x and z and from 0 to 39 in y. The 1 << 30 entries need the
    // range test to come before any index arithmetic, since multiplying such a coordinate by a
    // grid dimension overflows an int.
    const std::vector<Cell3> outside = {{-1, 0, 0},  {210, 0, 0}, {0, -1, 0},     {0, 40, 0},      {0, 0, -2},
                                        {0, 0, 211}, {-2, 5, 5},  {211, 39, 209}, {1 << 30, 0, 0}, {0, 0, -(1 << 30)}};
    for (const auto& c : inside) {
        EXPECT_EQ(idx.Get(c.x, c.y, c.z), -1);
        EXPECT_EQ(type.Get(c.x, c.y, c.z), 0);
        idx.Set(c.x, c.y, c.z, 1569);
        type.Set(c.x, c.y, c.z, 55);
        EXPECT_EQ(idx.Get(c.x, c.y, c.z), 1569);
        EXPECT_EQ(type.Get(c.x, c.y, c.z), 55);
    }
    // Each cell is written before it is read, so a 7 coming back would mean the write had landed
    // somewhere that outside reads can see.
    for (const auto& c : outside) {
        idx.Set(c.x, c.y, c.z, 7); // dropped
        type.Set(c.x, c.y, c.z, 7);
        EXPECT_EQ(idx.Get(c.x, c.y, c.z), -1);
        EXPECT_EQ(type.Get(c.x, c.y, c.z), 0);
    }
    // The face grid has to keep -1 apart from 0: the model reads -1 in a cell whose tile is gone,
    // and 0 is a tile without a face.
    type.Set(3, 3, 3, -1);
    EXPECT_EQ(type.Get(3, 3, 3), -1);
    // Cut down to eight signed bits, 300 would come back as 300 - 256 = 44.
    type.Set(3, 3, 3, 300); // beyond the storage: saturates instead of wrapping to a face
    EXPECT_EQ(type.Get(3, 3, 3), 127);
    idx.Fill(-1);
    for (const auto& c : inside) EXPECT_EQ(idx.Get(c.x, c.y, c.z), -1);
    // A value other than -1 shows that whole cells are filled, not bytes. Filled bytewise with 12,
    // a 16-bit cell would read 12 * 256 + 12 = 3084, while -1 has all bits set and comes out right
    // either way.
    idx.Fill(12);
    EXPECT_EQ(idx.Get(100, 20, 100), 12);
    idx.Fill(-1);
    EXPECT_EQ(idx.Get(100, 20, 100), -1);
}

// Deals boards of several sizes and compares how often each face occurs, not which faces were
// drawn, so the result does not hang on the seed.
TEST(BoardDeal, EveryAreaSizeGetsItsTable)
{
    struct Case {
        int amount;
        std::vector<int> counts; // occurrences of each dealt face, sorted
    };
    auto repeat = [](int n, int v) { return std::vector<int>(static_cast<size_t>(n), v); };
    // Sorts after joining because the counted occurrences are sorted as well before the two lists
    // are compared.
    auto join = [](std::vector<int> a, const std::vector<int>& b) {
        a.insert(a.end(), b.begin(), b.end());
        std::sort(a.begin(), a.end());
        return a;
    };
    // Each row adds up to its amount. 138 is 33 faces four times and one face six times (132 + 6),
    // so the two tiles beyond 136 go to a face already in use. 205 is 33 * 6 + 7, where the odd
    // tile makes a seventh.
    const std::vector<Case> cases = {
        {2, {2}},
        {60, repeat(30, 2)},
        {61, join(repeat(15, 4), {1})}, // fifteen quads and the first of one more pair
        {136, repeat(34, 4)},
        {138, join(repeat(33, 4), {6})},
        {204, repeat(34, 6)},
        {205, join(repeat(33, 6), {7})},
        {272, repeat(34, 8)},
    };
    auto model = std::make_unique<mj::BoardModel>();
    mj::BoardModel& b = *model;
    mj::SeededBoardRandom rnd(3);
    // One model takes all the deals in turn, so SetLevel0 must overwrite what a former deal left.
    // Only the first amount entries are read.
    for (const Case& c : cases) {
        b.SetLevel0(c.amount, rnd);
        std::map<int, int> byFace;
        for (int i = 0; i < c.amount; ++i) ++byFace[b.Deal()[static_cast<size_t>(i)]];
        std::vector<int> counts;
        for (const auto& [face, n] : byFace) {
            EXPECT_TRUE(mj::IsFaceType(face)) << c.amount << ": face " << face;
            counts.push_back(n);
            // With an even amount, a face dealt an odd number of times would leave a tile that can
            // never find a partner.
            if (c.amount % 2 == 0) { EXPECT_EQ(n % 2, 0) << c.amount << ": face " << face; }
        }
        std::sort(counts.begin(), counts.end());
        EXPECT_EQ(counts, c.counts) << c.amount << " tiles";
    }
}

// Builds a small level of two areas and a decoration and follows it through records, tile indexes,
// cells and the existence string.
TEST(ModelBuild, RecordsTilesAndTheExistenceStringFollowTheTexts)
{
    ModelBoard b;
    // Area 0: a 3 x 3 block (9 tiles, odd); area 1: a pair; a decoration between them.
    b.Build(LevelText(0, {Area(0, 50, 0, 50, 7), Deco(3), Area(1, 50, 0, 80, 200)}), "###-###-###/z#.#/z");
    const mj::BoardModel& m = *b.m;
    // The decoration takes a record number but no tile indexes: records 0 and 2 are the areas,
    // with tiles 0 to 8 and 9 to 10.
    EXPECT_EQ(m.RecordCount(), 3);
    EXPECT_TRUE(m.IsArea(0));
    EXPECT_EQ(m.RecordKind(1), mj::LevelRecordKind::Decoration);
    EXPECT_EQ(m.AreaMaterial(0), 7);
    EXPECT_EQ(m.AreaMaterial(2), 0) << "a colour beyond 79 reads as 0";
    EXPECT_EQ(m.FirstTile(0), 0);
    EXPECT_EQ(m.TileCells(0), 9);
    EXPECT_EQ(m.FirstTile(2), 9);
    EXPECT_EQ(m.TileCells(2), 2);
    EXPECT_EQ(m.TilesLeft(), 11);
    EXPECT_EQ(m.TilesAtStart(), 11);
    // An odd area is reported but still built: all eleven tiles stand.
    EXPECT_EQ(b.errors, "\nCount is Odd number  9");
    // Build order: z outermost, then y, then x; the first cell of a row has the highest x.
    const mj::BoardTile& t0 = m.Tile(0);
    EXPECT_EQ(t0.Area, 0);
    EXPECT_EQ((Cell{t0.X, t0.Y, t0.Z}), ShapeCell(50, 0, 50, 3, 3, 2, 0, 0));
    EXPECT_EQ(m.Tile(9).Area, 2);
    for (int idx = 0; idx < 11; ++idx) {
        const mj::BoardTile& t = m.Tile(idx);
        ASSERT_TRUE(t.Built && t.Listed && t.Standing) << idx;
        EXPECT_EQ(m.TileAt(t.X, t.Y, t.Z), idx);
        EXPECT_EQ(m.AreaAt(t.X, t.Y, t.Z), t.Area);
        // A face is written as the character '0' plus its number, so face 5 is '5' and faces above
        // 9 run on past the digits.
        EXPECT_EQ(m.ExistString()[static_cast<size_t>(idx)], '0' + t.Face);
    }
    // Nine tiles get four pairs: one tile of the odd block has no face.
    int dealt = 0;
    for (int idx = 0; idx < 11; ++idx) dealt += mj::IsFaceType(m.Tile(idx).Face) ? 1 : 0;
    EXPECT_EQ(dealt, 10);
    // The faceless tile stands and is listed, yet its character is '0', the same as for a removed
    // tile. Hence ten and not eleven.
    EXPECT_EQ(CountNonZero(m.ExistString()), 10);
    // The build steps make the header's area current and leave it with its list.
    EXPECT_EQ(m.Stage(), mj::BuildStep::Playing);
    EXPECT_EQ(m.CurrentArea(), 0);
    EXPECT_EQ(static_cast<int>(m.AreaList().size()), 9);
    EXPECT_EQ(m.AreaTilesLeft(), 9);
}

TEST(ModelBuild, ContinueBuildsOnlyTheSavedTilesWithTheirFaces)
{
    ModelBoard b;
    std::string saved(1570, '0');
    // Neighbours share a face from 1 to 9, so no tile is saved as '0' by accident. Tiles 8 and 9,
    // for example, get 1 + 4 = 5.
    for (int i = 0; i < 40; ++i) saved[static_cast<size_t>(i)] = static_cast<char>('0' + 1 + (i / 2) % 9);
    saved[7] = saved[20] = '0';
    // The save has to be in the model before Build runs, because a continued build takes from it
    // which cells get a tile and with what face.
    b.m->LoadSaved(saved);
    b.Build(LevelText(0, {Area(0, 50, 0, 50), Deco(0)}),
            Layer({"##########", "##########", "##########", "##########"}) + "z", mj::BuildKind::Continue);
    const mj::BoardModel& m = *b.m;
    EXPECT_EQ(m.TilesLeft(), 38);
    EXPECT_EQ(m.TilesAtStart(), 38);
    EXPECT_EQ(m.TileCells(0), 40) << "tile indexes count every cell, built or not";
    EXPECT_FALSE(m.Tile(7).Built);
    // Tile 7 was never built, so its cell is worked out from its neighbour, tile 6, instead of
    // being read from its own record.
    EXPECT_EQ(m.FaceAt(m.Tile(6).X + 1, 0, m.Tile(6).Z), -1) << "tile 7's cell reads as removed";
    EXPECT_EQ(m.TileAt(m.Tile(6).X + 1, 0, m.Tile(6).Z), -1);
    EXPECT_EQ(m.Tile(8).X, m.Tile(6).X + 2);
    EXPECT_TRUE(m.Tile(8).Built);
    EXPECT_EQ(m.Tile(8).Face, 1 + 4 % 9);
    EXPECT_EQ(m.ExistString(), saved) << "continuing writes nothing";
    EXPECT_EQ(static_cast<int>(m.AreaList().size()), 38);
}

TEST(ModelBuild, TheSameSeedDealsTheSameBoard)
{
    const std::string level = LevelText(0, {Area(0, 50, 0, 50), Area(0, 80, 0, 50), Deco(0)});
    const std::string shape = Layer({"##########", "##########", "##########", "##########"}) + "z";
    ModelBoard a(42), b(42), c(43);
    a.Build(level, shape);
    b.Build(level, shape);
    c.Build(level, shape);
    EXPECT_EQ(a.m->ExistString(), b.m->ExistString());
    EXPECT_NE(a.m->ExistString(), c.m->ExistString());
    // A reshuffle draws from the same stream: the games stay alike.
    a.m->RandomStartup(a.rnd);
    // Each board reshuffles with its own generator. The results agree because both generators
    // stand at the same point after equal builds.
    b.m->RandomStartup(b.rnd);
    EXPECT_EQ(a.AreaFaces(0), b.AreaFaces(0));
}

// A tile is free only if it has an open side along x and another along z. Two taken x sides give
// -1, two taken z sides give -2, and tiles above or below do not count.
TEST(ModelRules, FreenessBySideCellsInTheOwnLayer)
{
    struct Case {
        const char* what;
        int X, Z, W, R, a, r, l, code;
    };
    const std::vector<Case> cases = {
        {"corner of a block", 50, 50, 3, 3, 0, 0, 0, 0},
        {"row middle: both x sides taken, a z side open", 50, 50, 3, 3, 1, 0, 0, -1},
        {"column middle: both z sides taken", 50, 50, 3, 3, 0, 1, 0, -2},
        {"centre: z is tested first", 50, 50, 3, 3, 1, 1, 0, -2},
        {"under a tile", 50, 80, 5, 1, 0, 0, 0, 0},
        {"on top of a tile", 50, 80, 5, 1, 0, 0, 1, 0},
        {"x-blocked with a tile above", 50, 80, 5, 1, 3, 0, 0, -1},
        {"above an x-blocked tile", 50, 80, 5, 1, 3, 0, 1, 0},
    };
    ModelBoard b;
    b.Build(LevelText(0, {Area(0, 50, 0, 50), Area(1, 50, 0, 80), Deco(0)}), "###-###-###/z#.###/#..#./z");
    b.SetAllFaces(0, 1);
    b.SetAllFaces(1, 20);
    for (const Case& c : cases) {
        const Cell cell = ShapeCell(c.X, 0, c.Z, c.W, c.R, c.a, c.r, c.l);
        // Makes sure the cell really holds a tile, since a code returned for an empty cell would
        // say nothing about the rule.
        ASSERT_GE(b.IdxAt(cell), 0) << c.what;
        EXPECT_EQ(b.m->CheckOneCanbeSelect(cell.x, cell.y, cell.z, 0), c.code) << c.what;
        // With 1 as the last argument the same tiles all pass, including those just reported as
        // blocked.
        EXPECT_EQ(b.m->CheckOneCanbeSelect(cell.x, cell.y, cell.z, 1), 0) << c.what;
    }
}

TEST(ModelRules, PairSearchCountsAndRemembers)
{
    ModelBoard b;
    BuildRowLevel(b);
    mj::BoardModel& m = *b.m;
    for (const RowPairCase& c : kRowPairCases) {
        SCOPED_TRACE(c.what);
        SetRowFaces(b, c.faces);
        EXPECT_EQ(m.CheckAllEnPair(), c.pairs);
        // A negative first marks a row without a pair. The search must then reset the remembered
        // pair to -1, or a hint could point at tiles from an earlier search.
        if (c.first < 0) {
            EXPECT_EQ(m.RememberedPair().First, -1);
            EXPECT_FALSE(m.SetHint()) << "no pair: no hint";
            continue;
        }
        EXPECT_EQ(m.RememberedPair(), (mj::BoardMove{b.IdxAt(RowCell(c.first)), b.IdxAt(RowCell(c.second))}));
    }
}

// Walks one board through the pick outcomes in order. Later steps build on the selection and the
// removed pair of earlier ones, so the order of the picks matters.
TEST(ModelPlay, EachPickSaysWhatItDid)
{
    ModelBoard b;
    BuildRowLevel(b);
    mj::BoardModel& m = *b.m;
    SetRowFaces(b, {1, 2, 2, 3, 4, 5, 6, 7});
    const int before = m.TilesLeft();

    mj::PickResult r = b.Pick(RowCell(0));
    EXPECT_EQ(r.Outcome, mj::PickOutcome::Selected);
    EXPECT_EQ(r.Sound, mj::BoardSound::None);
    EXPECT_EQ(m.SelectedTile(), b.IdxAt(RowCell(0)));
    EXPECT_EQ(b.Pick(RowCell(2)).Outcome, mj::PickOutcome::Selected) << "another face moves the selection";
    // A second pick of the selected tile neither drops it nor pairs it with itself, although the
    // faces are of course equal.
    EXPECT_EQ(b.Pick(RowCell(2)).Outcome, mj::PickOutcome::Kept);
    EXPECT_EQ(m.SelectionCount(), 1);

    r = b.Pick(RowCell(9));
    EXPECT_EQ(r.Outcome, mj::PickOutcome::Refused);
    EXPECT_EQ(r.Shake, -1);
    EXPECT_EQ(r.Tile, b.IdxAt(RowCell(9)));
    EXPECT_EQ(m.SelectedTile(), b.IdxAt(RowCell(2))) << "a refusal keeps the selection";

    // Looked up before the pick, because afterwards the grid reads -1 in these cells and no longer
    // gives the indexes.
    const int i2 = b.IdxAt(RowCell(2)), i4 = b.IdxAt(RowCell(4));
    r = b.Pick(RowCell(4));
    EXPECT_EQ(r.Outcome, mj::PickOutcome::Paired);
    EXPECT_EQ(r.Sound, mj::BoardSound::Paired);
    EXPECT_EQ(r.Removed, (std::array<int, 2>{i2, i4}));
    EXPECT_FALSE(r.RemovedAtOnce[0] || r.RemovedAtOnce[1]);
    EXPECT_FALSE(r.AreaCleared || r.LevelCleared);
    EXPECT_EQ(m.TilesLeft(), before - 2);
    EXPECT_EQ(m.AreaTilesLeft(), 6);
    EXPECT_EQ(m.SelectionCount(), 0);
    // A taken pair leaves in two stages. Grids, list and counts drop it at once, so play can go on
    // around it; Standing and the existence string keep it until its removal has ended.
    EXPECT_EQ(m.TileAt(RowCell(4).x, 0, RowCell(4).z), -1);
    EXPECT_EQ(m.FaceAt(RowCell(4).x, 0, RowCell(4).z), -1);
    EXPECT_FALSE(m.Tile(i2).Listed);
    EXPECT_TRUE(m.Tile(i2).Standing) << "it stands while it shrinks";
    EXPECT_NE(m.ExistString()[static_cast<size_t>(i4)], '0') << "a save now still holds the pair";
    EXPECT_FLOAT_EQ(m.Timers().MaskCanbeSelectTime, 0.01f);
    // The removal takes half a second, then both tiles leave the existence string.
    int gone = 0;
    // Forty frames at sixty a second are about 0.67 s, enough for the half second. goneLast is
    // added up because it tells only of the latest frame.
    for (int f = 0; f < 40; ++f) {
        b.Frame();
        gone += b.goneLast;
    }
    EXPECT_EQ(gone, 2);
    EXPECT_FALSE(m.Tile(i4).Standing);
    EXPECT_EQ(m.ExistString()[static_cast<size_t>(i2)], '0');
    EXPECT_EQ(m.ExistString()[static_cast<size_t>(i4)], '0');

    // A tile of another area switches the area and selects nothing.
    b.Settle();
    // Selects a tile first so that the change of area has a selection to drop.
    ASSERT_EQ(b.Pick(RowCell(0)).Outcome, mj::PickOutcome::Selected);
    const int other = m.FirstListedTile(1);
    r = m.Pick(other);
    EXPECT_EQ(r.Outcome, mj::PickOutcome::AreaChanged);
    EXPECT_EQ(r.Sound, mj::BoardSound::AreaChange);
    EXPECT_EQ(r.PreviousArea, 0);
    EXPECT_EQ(m.CurrentArea(), 1);
    EXPECT_EQ(m.SelectionCount(), 0);
    EXPECT_EQ(m.AreaTilesLeft(), 2);
    EXPECT_EQ(static_cast<int>(m.AreaList().size()), 2);

    // The pair count 0.1 s later makes the board busy for 0.2 s: a pick then is lost.
    for (int i = 0; i < 60 && m.Timers().BusyTime <= 0.0f; ++i) b.Frame();
    ASSERT_GT(m.Timers().BusyTime, 0.0f);
    EXPECT_EQ(m.Pick(other).Outcome, mj::PickOutcome::Ignored);
    b.Settle();
    // The same tile that was ignored a moment ago is now selected, so it was the busy time that
    // refused it and not the tile.
    EXPECT_EQ(m.Pick(other).Outcome, mj::PickOutcome::Selected);
    EXPECT_EQ(m.Pick(-1).Outcome, mj::PickOutcome::Ignored);
    // Valid tile indexes end at 1569, so this is the first one past the end.
    EXPECT_EQ(m.Pick(1570).Outcome, mj::PickOutcome::Ignored);
}

// A blocked tile can still be taken when the selected twin is what blocks it; each case says
// whether its shape allows that.
TEST(ModelPlay, BlockedTwinBesideTheSelectionIsTaken)
{
    for (const BlockedTwinCase& c : kBlockedTwinCases) {
        SCOPED_TRACE(c.what);
        ModelBoard b;
        b.Build(LevelText(0, {Area(0, 50, 0, 50), Deco(0)}), c.shape);
        // All other tiles get 20, so the two tiles set to 9 are the only possible partners for
        // each other.
        b.SetAllFaces(0, 20);
        const Cell s = TwinCell(c, c.sa, c.sr), r = TwinCell(c, c.ra, c.rr);
        b.SetFace(s, 9);
        b.SetFace(r, 9);
        // Without this the second tile might be free, and the pair would go by the ordinary rule
        // without testing the exception.
        ASSERT_LT(b.m->CheckOneCanbeSelect(r.x, r.y, r.z, 0), 0);
        ASSERT_EQ(b.Pick(s).Outcome, mj::PickOutcome::Selected);
        EXPECT_EQ(b.Pick(r).Outcome, c.removed ? mj::PickOutcome::Paired : mj::PickOutcome::Refused);
    }
}

TEST(ModelPlay, LastPairOfAnAreaAgainstLastPairOfTheLevel)
{
    ModelBoard b;
    b.Build(LevelText(0, {Area(0, 50, 0, 50), Area(0, 50, 0, 80), Deco(0)}), "#.#/z");
    mj::BoardModel& m = *b.m;
    // Relies on each area holding exactly two tiles, at indexes first and first + 1, which
    // therefore share a face.
    auto takeArea = [&](int area) {
        const int first = m.FirstTile(area);
        EXPECT_EQ(m.Pick(first).Outcome, mj::PickOutcome::Selected);
        return m.Pick(first + 1);
    };
    mj::PickResult r = takeArea(0);
    EXPECT_EQ(r.Outcome, mj::PickOutcome::Paired);
    EXPECT_TRUE(r.AreaCleared);
    EXPECT_FALSE(r.LevelCleared);
    b.Settle();
    // A pick in another area only switches to it, so both tiles still have to be picked
    // afterwards, once the board has settled.
    EXPECT_EQ(m.Pick(m.FirstTile(1)).Outcome, mj::PickOutcome::AreaChanged);
    b.Settle();
    r = takeArea(1);
    // The last pair of the level reports only LevelCleared, so a caller must not wait for
    // AreaCleared as well.
    EXPECT_FALSE(r.AreaCleared);
    EXPECT_TRUE(r.LevelCleared);
    EXPECT_EQ(m.TilesLeft(), 0);
    EXPECT_FLOAT_EQ(m.Timers().BusyTime, 2.0f);
    int wonAt = -1;
    for (int f = 1; f <= 60 && wonAt < 0; ++f)
        if (b.Frame().Won) wonAt = f;
    // Half a second is 30 frames at sixty a second; one more is allowed for rounding in the timer.
    EXPECT_GE(wonAt, 30) << "the win follows half a second later";
    EXPECT_LE(wonAt, 31);
}

TEST(ModelPlay, ReshuffleMovesFacesOfTheCurrentAreaOnly)
{
    ModelBoard b;
    const std::string block = Layer({"##########", "##########", "##########", "##########"}) + "z";
    b.Build(LevelText(0, {Area(0, 50, 0, 50), Area(0, 80, 0, 50), Deco(0)}), block);
    mj::BoardModel& m = *b.m;
    const auto area0 = b.AreaFaces(0), area1 = b.AreaFaces(1);
    ASSERT_TRUE(m.SetReshuffle());
    EXPECT_FALSE(m.SetReshuffle()) << "refused while busy";
    EXPECT_FLOAT_EQ(m.Timers().RepTime, 0.5f);
    // The faces change after 0.5 s, but picks stay locked until 1.2 s, about 0.7 s beyond the
    // change.
    EXPECT_FLOAT_EQ(m.Timers().BusyTime, 1.2f);
    bool reshuffled = false, own = false;
    // 36 frames are 0.6 s, just past the 0.5 s timer. The flags are gathered with |= because a
    // step reports the reshuffle only in the frame where it happens.
    for (int f = 0; f < 36; ++f) {
        const mj::StepResult r = b.Frame();
        reshuffled |= r.Reshuffled;
        own |= r.SelfReshuffled;
    }
    EXPECT_TRUE(reshuffled);
    EXPECT_FALSE(own) << "an asked reshuffle is not the board's own";
    const auto after0 = b.AreaFaces(0);
    EXPECT_NE(after0, area0);
    auto sorted = [](const std::map<int, int>& faces) {
        std::vector<int> v;
        for (const auto& [idx, face] : faces) v.push_back(face);
        std::sort(v.begin(), v.end());
        return v;
    };
    // The same faces in other places: a reshuffle deals no new ones, so the number of tiles per
    // face is kept.
    EXPECT_EQ(sorted(after0), sorted(area0));
    EXPECT_EQ(b.AreaFaces(1), area1);
    // The existence string changes together with the faces, so a save made right after a reshuffle
    // holds the new ones.
    for (const auto& [idx, face] : after0) EXPECT_EQ(m.ExistString()[static_cast<size_t>(idx)], '0' + face);
    EXPECT_GE(b.pairCount, 1);
}

TEST(ModelPlay, NoPairLeftReshufflesAboutOneSecondLater)
{
    ModelBoard b;
    b.Build(LevelText(0, {Area(0, 50, 0, 50), Deco(0)}), kTwoPluses);
    mj::BoardModel& m = *b.m;
    const auto cell = PlusCell;
    for (const auto& [c, f] : TwoPlusFaces()) b.SetFace(c, f);
    // The starting point has exactly one pair, so taking it is sure to leave none.
    ASSERT_EQ(m.CheckAllEnPair(), 1);
    b.Pick(cell(1, 0));
    ASSERT_EQ(b.Pick(cell(1, 2)).Outcome, mj::PickOutcome::Paired);
    // The timers are started during this step, not by the pick, and so still read their full
    // values after it.
    b.Frame();
    EXPECT_FLOAT_EQ(m.Timers().RepTime, 1.0f);
    EXPECT_FLOAT_EQ(m.Timers().BusyTime, 1.5f);
    int reshuffledAt = -1;
    bool own = false;
    for (int f = 1; f <= 70 && reshuffledAt < 0; ++f) {
        const mj::StepResult r = b.Frame();
        if (r.Reshuffled) reshuffledAt = f;
        // Overwritten each frame, but the loop ends with the reshuffle, so the value kept is the
        // one from that very frame.
        own = r.SelfReshuffled;
    }
    EXPECT_TRUE(own) << "no pair was left: the board reshuffled on its own";
    // One second is 60 frames; the bounds leave a little room for timer rounding.
    EXPECT_GE(reshuffledAt, 59);
    EXPECT_LE(reshuffledAt, 62);
    EXPECT_GE(b.pairCount, 1);
    EXPECT_EQ(b.Pick(cell(0, 1)).Outcome, mj::PickOutcome::Ignored) << "still busy";
}

TEST(ModelPlay, HintRefusalsAndTheRemovalQueue)
{
    ModelBoard b;
    BuildRowLevel(b);
    mj::BoardModel& m = *b.m;
    SetRowFaces(b, {1, 1, 2, 3, 4, 4, 5, 6});
    // The faces were set by hand, so the search has to run again: SetHint refuses when no pair is
    // remembered.
    m.CheckAllEnPair();
    ASSERT_TRUE(m.SetHint());
    EXPECT_FLOAT_EQ(m.Timers().ShowHintTime, 10.5f);
    EXPECT_FLOAT_EQ(m.Timers().BusyTime, 0.15f);
    EXPECT_FALSE(m.SetReshuffle()) << "busy after a hint";
    // Twelve frames are 0.2 s, longer than the 0.15 s of busy time, so the next refusal can only
    // come from the hint still showing.
    b.Frames(12);
    EXPECT_FALSE(m.SetHint()) << "the boxes are still up";
    bool expired = false;
    // The hint lasts 10.5 s, or 630 frames, of which 12 have passed; the limit of 660 leaves room
    // to spare.
    for (int f = 0; f < 11 * 60 && !expired; ++f) expired = b.Frame().HintExpired;
    EXPECT_TRUE(expired);
    EXPECT_TRUE(m.SetHint());

    // Ten tiles can shrink at once; the eleventh goes at once and leaves the existence string now.
    for (int idx = 0; idx < 10; ++idx) EXPECT_TRUE(m.StartupRemovedCube(idx));
    EXPECT_FALSE(m.Tile(0).Listed);
    EXPECT_TRUE(m.Tile(0).Standing);
    const int late = 0; // queued a second time: no slot is free
    // False means that the tile got no slot and was removed on the spot, so a caller must not wait
    // for its shrinking to end.
    EXPECT_FALSE(m.StartupRemovedCube(late));
    EXPECT_EQ(m.ExistString()[late], '0');
    EXPECT_FALSE(m.Tile(late).Standing);
    // Tile 1 has a slot and is still shrinking, so its character stays until that removal ends.
    EXPECT_NE(m.ExistString()[1], '0');
}
