/*
 * Builds a tile board from level and shape texts and plays it: picks, pairs, reshuffles, hints,
 * undo and redo. Build deals the faces or takes them from the existence string and numbers the
 * tiles area by area. Pick, SetHint, SetReshuffle, Undo and Redo then change state and start
 * timers, and Step fires the delayed work, such as a pair count or a reshuffle, when a timer runs
 * out. The index and face grids say what stands where now; the list of the current area can lag
 * behind them, so CollectFree and the reshuffle check the grid for each entry.
 */
#include "board/model/BoardModel.h"

#include "board/model/ProgressCheck.h"

#include <algorithm>
#include <span>

namespace mj {

namespace {

// Runs at compile time. The entry after the last face must be 0, so a face added to only one of
// the two tables stops the build instead of making saves that the progress check turns down.
constexpr bool SameFaceOrder()
{
    for (int i = 0; i < FaceTypeCount; ++i)
        if (BoardModel::TabDefInit[static_cast<std::size_t>(i)] != FaceTypes[i]) return false;
    return BoardModel::TabDefInit[FaceTypeCount] == 0;
}
static_assert(SameFaceOrder(), "the deal order and the saved-progress check must know the same faces");

// Tile hands out references, so the answer for a bad index needs an object that outlives the call.
const BoardTile kNoTile{};

} // namespace

BoardModel::BoardModel()
    : SegmentInfo(std::make_unique<std::array<std::array<int, SegmentInfoMax>, SegmentInfoMax>>()),
      OneSegmentLoc(std::make_unique<OneSegmentGrid>()),
      RemarkCubeExistVal(static_cast<std::size_t>(DefChildCubeObjectsObjMax), '0')
{
    // Until a level is built, each record reads as the end of the level.
    kinds_.fill(LevelRecordKind::End);
    for (int i = 0; i < RemovedQueueUsed; ++i) {
        // -1 marks a free queue slot. Zero would not do, because 0 is the index of a real tile and
        // StartupRemovedCube takes only slots below 0.
        childPreRemovedCubeIdx[static_cast<std::size_t>(i)] = -1;
        childPreRemovedCubeTime[static_cast<std::size_t>(i)] = 0.0f;
    }
}

// ---------------------------------------------------------------------------------------------------
// Build
// ---------------------------------------------------------------------------------------------------

void BoardModel::Build(std::string_view levelText, const std::vector<std::string>& shapes, BuildKind kind,
                       BoardRandom& rnd, std::string& errors)
{
    const bool resume = kind == BuildKind::Continue;
    // A new game starts from an empty existence string, which the build fills as it deals. For a
    // continued game LoadSaved must have run before, and wiping the string here would lose the
    // board.
    if (!resume) RemarkCubeExistInit();
    childCubeObjIdx.Fill(-1); // InitCubeValue
    CardDefAmount = 0;
    CardAmount = 0;
    // No area is current yet, so the first area to be opened counts as a change.
    TouchLocShapeo = -1;
    TouchLocShape = GetLevelBufferInfo(levelText, shapes, resume, rnd, errors);
    CardDefAmount = CardAmount;
    RunStep = BuildStep::Built;
}

// Reads the records up to the End record and builds each area as it comes; returns the record the
// level names as its start. A text without areas gives 0 and builds nothing.
int BoardModel::GetLevelBufferInfo(std::string_view levelText, const std::vector<std::string>& shapes, bool resume,
                                   BoardRandom& rnd, std::string& errors)
{
    for (int r = 0; r < 32; ++r) std::fill_n((*SegmentInfo)[static_cast<std::size_t>(r)].begin(), 32, 0);
    const LevelFields fields(levelText);
    if (!fields.HasAreas()) return 0;

    const int result = fields.StartRecord();
    worldOffsetX_ = fields.WorldOffsetX();
    worldOffsetY_ = fields.WorldOffsetY();
    worldOffsetZ_ = fields.WorldOffsetZ();

    for (int r = 0; r < LevelMaxRecords; ++r) {
        const LevelRecordKind kind = fields.Kind(r);
        kinds_[static_cast<std::size_t>(r)] = kind;
        if (kind == LevelRecordKind::End) {
            MjMastObjAmount = r;
            return result;
        }
        const auto values = fields.Record(r);
        auto& row = (*SegmentInfo)[static_cast<std::size_t>(r)];
        std::copy(values.begin(), values.end(), row.begin());
        // Tile numbers run on from area to area. Areas of 40 and 60 cells starting at 0 get tiles
        // 0 to 39 and 40 to 99, which is why a first index and a cell count are enough to find an
        // area's tiles.
        firstTile_[static_cast<std::size_t>(r)] = childCubeObjCount;
        // A decoration keeps its values in SegmentInfo but takes no tile numbers and no deal.
        if (kind == LevelRecordKind::Decoration) continue;
        MastMatIdx[static_cast<std::size_t>(r)] = values[9] <= TextureColorMax ? values[9] : 0;
        // CopyLevelBuffer0: the area's shape into OneSegmentLoc, its size into columns 16 to 18.
        const int amount = CopyShapeToSegment(shapes, values[2], r, *OneSegmentLoc, std::span<int>(row), errors);
        // The deal must come before PreCreateCube, which hands out TabDefBuf entry by entry. It
        // also runs for a continued game, where the faces then come from the existence string
        // instead.
        SetLevel0(amount, rnd);
        CardAmount += PreCreateCube(r, resume, errors);
        // Counts cells, not created tiles: a cell whose tile is gone in a continued game still has
        // its number. CardAmount above grows only by the tiles really there.
        tileCells_[static_cast<std::size_t>(r)] = childCubeObjCount - firstTile_[static_cast<std::size_t>(r)];
    }
    MjMastObjAmount = LevelMaxRecords;
    return result;
}

// Areas of more than 272 tiles get no deal: the level tools never make them, and what such an area
// would need is not defined. Their tiles take whatever TabDefBuf holds.
void BoardModel::SetLevel0(int amount, BoardRandom& rnd)
{
    // Shuffled twice: here, to choose which faces the area gets, and at the end over the dealt
    // entries, to choose where they lie.
    std::array<int, FaceTypeCount> faces{};
    std::copy_n(TabDefInit.begin(), FaceTypeCount, faces.begin());
    for (int i = 0; i < 300; ++i) {
        const int a = rnd.Range(0, FaceTypeCount);
        const int b = rnd.Range(0, FaceTypeCount);
        std::swap(faces[static_cast<std::size_t>(a)], faces[static_cast<std::size_t>(b)]);
    }
    // Positions outside the buffer are dropped, but faceIdx is not checked, so each branch below
    // must keep it under FaceTypeCount.
    auto put = [&](int pos, int faceIdx) {
        if (pos >= 0 && pos < TabDefBufMax)
            TabDefBuf[static_cast<std::size_t>(pos)] = faces[static_cast<std::size_t>(faceIdx)];
    };

    // Small areas use a new face for each pair, at most 30 of them for 60 tiles.
    if (amount >= 2 && amount <= 60) {
        for (int k = 0; k < amount / 2; ++k) {
            put(2 * k, k);
            put(2 * k + 1, k);
        }
    } else if (amount >= 61 && amount <= 136) {
        // Four tiles to a face, then one pair if a rest remains. With 70 tiles, 17 faces fill
        // entries 0 to 67 and an 18th takes 68 and 69. With 136 there is no rest, and the check
        // keeps the index from running past the last face.
        const int quads = amount / 4;
        for (int k = 0; k < quads; ++k)
            for (int j = 0; j < 4; ++j) put(4 * k + j, k);
        if (amount % 4 != 0) {
            put(4 * quads, quads);
            put(4 * quads + 1, quads);
        }
    } else if (amount >= 137 && amount <= 204) {
        for (int k = 0; k < FaceTypeCount; ++k)
            for (int j = 0; j < 4; ++j) put(4 * k + j, k);
        // The fours fill entries 0 to 135, so pairs go on from 136. For 140 tiles, (140 - 135) / 2
        // = 2 pairs fill 136 to 139. The start value is 4 times 34 faces and must change along
        // with FaceTypeCount.
        for (int k = 0; k < (amount - 135) / 2; ++k) {
            put(136 + 2 * k, k);
            put(137 + 2 * k, k);
        }
    } else if (amount >= 205 && amount <= 272) {
        for (int k = 0; k < FaceTypeCount; ++k)
            for (int j = 0; j < 6; ++j) put(6 * k + j, k);
        // The same after six tiles to a face: 6 times 34 is 204, and 272 tiles need (272 - 203) /
        // 2 = 34 pairs, one for each face.
        for (int k = 0; k < (amount - 203) / 2; ++k) {
            put(204 + 2 * k, k);
            put(205 + 2 * k, k);
        }
    }

    // Only the entries this area uses are mixed. Swapping with entries behind them could bring in
    // a face without its partner.
    const int n = std::min(amount, TabDefBufMax);
    if (n >= 2) {
        for (int i = 0; i < 500; ++i) {
            const int a = rnd.Range(0, n);
            const int b = rnd.Range(0, n);
            std::swap(TabDefBuf[static_cast<std::size_t>(a)], TabDefBuf[static_cast<std::size_t>(b)]);
        }
    }
}

// The tiles of area r, in build order: faces from the deal (new game) or the existence string (continue).
int BoardModel::PreCreateCube(int r, bool resume, std::string& errors)
{
    const int X = Segment(r, 3), Y = Segment(r, 4), Z = Segment(r, 5);
    int next = 0; // next entry of TabDefBuf
    int created = 0;
    // The order of this walk defines the tile numbers. A continued game must meet the cells in the
    // same order as the saved one, because character i of the existence string belongs to tile i.
    ForEachTileCell(*OneSegmentLoc, [&](int x, int y, int z) {
        const int gx = X + x, gy = Y + y, gz = Z + z;
        const int tileIndex = childCubeObjCount;
        if (tileIndex >= DefChildCubeObjectsObjMax) {
            ++childCubeObjCount; // beyond the level limit: no room for the tile
            return;
        }
        // An overlap is reported but does not stop the build; the later tile takes over the cell
        // in the grids.
        if (childCubeObjIdx.Get(gx, gy, gz) >= 0) errors += "Overlay " + std::to_string(r);

        int face = 0;
        if (!resume) {
            // Cells beyond the end of the deal buffer get face 0.
            face = next < TabDefBufMax ? TabDefBuf[static_cast<std::size_t>(next)] : 0;
            ++next;
            // The string is complete as soon as the deal is done, and later changes only update
            // it.
            RemarkCubeExist(tileIndex, face);
        } else {
            const char c = static_cast<std::size_t>(tileIndex) < RemarkCubeExistVal.size()
                               ? RemarkCubeExistVal[static_cast<std::size_t>(tileIndex)]
                               : '0';
            if (c == '0') {
                // A tile already removed still uses up its number, or each tile after it would
                // read its neighbour's character. Face -1 marks a cell that once held a tile,
                // unlike 0 for one that never did.
                childCubeObjIdx.Set(gx, gy, gz, -1);
                childCubeObjType.Set(gx, gy, gz, -1);
                ++childCubeObjCount;
                return;
            }
            // Through unsigned char, since a character above 127 would be negative where char is
            // signed.
            face = static_cast<unsigned char>(c) - '0';
        }

        BoardTile& t = tiles_[static_cast<std::size_t>(tileIndex)];
        // A new tile is both Listed and Standing. Listed goes as soon as the tile is taken,
        // Standing only when its removal animation is over.
        t = BoardTile{r, gx, gy, gz, face, true, true, true};
        childCubeObjIdx.Set(gx, gy, gz, tileIndex);
        childCubeObjType.Set(gx, gy, gz, face);
        childCubeObjMastId.Set(gx, gy, gz, r);
        ++created;
        ++childCubeObjCount;
    });
    return created;
}

void BoardModel::RemarkCubeExistInit()
{
    RemarkCubeExistVal.assign(static_cast<std::size_t>(DefChildCubeObjectsObjMax), '0');
    ++existChanges_;
}

// Keeps one character per tile: face 9 is '9', face 10 is ':', the next character after it, and a
// negative rev writes '0' for a tile that is gone. The change counter goes up even when the
// character stays the same.
void BoardModel::RemarkCubeExist(int idx, int rev)
{
    if (idx < 0 || static_cast<std::size_t>(idx) >= RemarkCubeExistVal.size()) return;
    RemarkCubeExistVal[static_cast<std::size_t>(idx)] = rev < 0 ? '0' : static_cast<char>('0' + rev);
    ++existChanges_;
}

LevelRecordKind BoardModel::RecordKind(int r) const
{
    return r >= 0 && r < LevelMaxRecords && r < MjMastObjAmount ? kinds_[static_cast<std::size_t>(r)]
                                                                : LevelRecordKind::End;
}

int BoardModel::Segment(int r, int column) const
{
    if (r < 0 || r >= SegmentInfoMax || column < 0 || column >= SegmentInfoMax) return 0;
    return (*SegmentInfo)[static_cast<std::size_t>(r)][static_cast<std::size_t>(column)];
}

// A record that is no area gives 0 here and 0 cells from TileCells, so loops over an area's tiles
// simply do not run for it.
int BoardModel::FirstTile(int r) const { return IsArea(r) ? firstTile_[static_cast<std::size_t>(r)] : 0; }

int BoardModel::TileCells(int r) const { return IsArea(r) ? tileCells_[static_cast<std::size_t>(r)] : 0; }

const BoardTile& BoardModel::Tile(int idx) const
{
    return ValidTile(idx) ? tiles_[static_cast<std::size_t>(idx)] : kNoTile;
}

// ---------------------------------------------------------------------------------------------------
// Rules
// ---------------------------------------------------------------------------------------------------

int BoardModel::CheckOneCanbeSelect(int selx, int sely, int selz, int selc) const
{
    // A tile is free when at least one of its two x sides and one of its two z sides is open;
    // tiles above or below do not matter. The result names the blocked axis, -2 for z and -1 for
    // x, and z is tested first. Neighbours at x - 1 and z - 1 leave a tile free, while x - 1 and x
    // + 1 block it.
    if (selc != 0) return 0;
    if (Occupied(selx, sely, selz - 1) && Occupied(selx, sely, selz + 1)) return -2;
    if (Occupied(selx - 1, sely, selz) && Occupied(selx + 1, sely, selz)) return -1;
    return 0;
}

// S is the tile selected first, R the one beside it. R goes along unless all three of its other
// sides are occupied. For S at (5, 0, 5) and R at (4, 0, 5), one open cell among (4, 0, 4), (4, 0,
// 6) and (3, 0, 5) is enough.
bool BoardModel::AdjacentPairAccepts(int sx, int sy, int sz, int rx, int ry, int rz) const
{
    if (sy != ry) return false;
    if (sz == rz && (sx == rx + 1 || sx == rx - 1)) {
        const int far = sx == rx + 1 ? rx - 1 : rx + 1;
        return !Occupied(rx, ry, rz - 1) || !Occupied(rx, ry, rz + 1) || !Occupied(far, ry, rz);
    }
    if (sx == rx && (sz == rz + 1 || sz == rz - 1)) {
        const int far = sz == rz + 1 ? rz - 1 : rz + 1;
        return !Occupied(rx + 1, ry, rz) || !Occupied(rx - 1, ry, rz) || !Occupied(rx, ry, far);
    }
    return false;
}

int BoardModel::MaskCanbeSelectProc()
{
    UsedingOBjCanbeSelectIdx.fill(-1);
    int count = 0;
    for (int i = 0; i < UsedingchildCubeMax; ++i) {
        const auto k = static_cast<std::size_t>(i);
        if (UsedingchildCubeIdx[k] < 0) continue;
        if (CheckOneCanbeSelect(UsedingchildCubeLocX[k], UsedingchildCubeLocY[k], UsedingchildCubeLocZ[k], 0) == 0) {
            UsedingOBjCanbeSelectIdx[k] = 1;
            ++count;
        }
    }
    return count;
}

// Rebuilds the list of the area's tiles in index order, at most UsedingMax of them. Picking a pair
// does not rebuild it, so a list entry may name a tile that has left its cell.
void BoardModel::GetUsedingObject(int rep)
{
    UsedingchildCubeMax = 0;
    if (!IsArea(rep)) return;
    const int first = FirstTile(rep), end = first + TileCells(rep);
    for (int idx = first; idx < end && UsedingchildCubeMax < UsedingMax; ++idx) {
        const BoardTile& t = Tile(idx);
        if (!t.Listed) continue;
        const auto k = static_cast<std::size_t>(UsedingchildCubeMax++);
        UsedingchildCubeIdx[k] = idx;
        UsedingchildCubeLocX[k] = t.X;
        UsedingchildCubeLocY[k] = t.Y;
        UsedingchildCubeLocZ[k] = t.Z;
        UsedingchildCubeType[k] = childCubeObjType.Get(t.X, t.Y, t.Z);
    }
}

// Returns how many pairs can be taken now and remembers the first one for the hint. The count is a
// measure, not a list of moves: three free tiles of one face raise c to 3 and count as one pair.
// Callers rely on it being 0 only when neither search finds a pair.
int BoardModel::CheckAllEnPair()
{
    for (int i = 0; i < UsedingchildCubeMax; ++i) UsedingOBjMaskId[static_cast<std::size_t>(i)] = -1;
    enPairHitX1 = enPairHitY1 = enPairHitZ1 = -1;
    enPairHitX2 = enPairHitY2 = enPairHitZ2 = -1;
    if (UsedingchildCubeMax <= 0) {
        enPairAmount = 0;
        return 0;
    }

    // The partner of an entry is the first other free live entry of its face in list order, so the first
    // two such entries of every face are all the search needs.
    FreeTiles ft;
    // CollectFree leaves one chain of list entries per face, so each partner is found without
    // searching the list.
    CollectFree(ft);
    const auto& usable = ft.Usable;
    const auto& face = ft.Face;
    auto second = [&](std::size_t f) { return ft.Head[f] < 0 ? -1 : ft.Next[static_cast<std::size_t>(ft.Head[f])]; };

    int c = 0;
    for (int j = 0; j < UsedingchildCubeMax; ++j) {
        const auto kj = static_cast<std::size_t>(j);
        if (!usable[kj]) continue;
        // Set before a partner is known, and overwritten by each free tile until one has a
        // partner. The second half of the pair may thus hold a lone tile, and only the first half
        // tells whether there is a pair.
        if (c == 0) {
            enPairHitX2 = UsedingchildCubeLocX[kj];
            enPairHitY2 = UsedingchildCubeLocY[kj];
            enPairHitZ2 = UsedingchildCubeLocZ[kj];
            enPairSel2 = UsedingchildCubeIdx[kj];
        }
        // Faces come from an 8-bit grid and can be -1, so 128 is added to make them array indexes:
        // -1 becomes 127.
        const auto f = static_cast<std::size_t>(face[kj] + 128);
        // The chain's head is the partner, except for the head itself, which takes the second
        // entry.
        const int partner = ft.Head[f] != j ? ft.Head[f] : second(f);
        if (partner < 0) continue;
        const auto kp = static_cast<std::size_t>(partner);
        // Any id but -1 means the entry has a free twin, and the second pass skips it.
        UsedingOBjMaskId[kj] = c;
        UsedingOBjMaskId[kp] = c;
        if (c == 0) {
            enPairHitX1 = UsedingchildCubeLocX[kp];
            enPairHitY1 = UsedingchildCubeLocY[kp];
            enPairHitZ1 = UsedingchildCubeLocZ[kp];
            enPairSel1 = UsedingchildCubeIdx[kp];
        }
        ++c;
    }

    // Side-by-side pairs: a free tile without a free twin, whose twin beside it is blocked only by it.
    int p = c / 2;
    for (int j = 0; j < UsedingchildCubeMax; ++j) {
        const auto kj = static_cast<std::size_t>(j);
        if (!usable[kj] || UsedingOBjMaskId[kj] != -1) continue;
        const int x = UsedingchildCubeLocX[kj], y = UsedingchildCubeLocY[kj], z = UsedingchildCubeLocZ[kj];
        const int twin = BlockedTwinBeside(x, y, z, [](int) { return false; });
        if (twin < 0) continue;
        // p is 0 here only when no free pair was found, since partners come in twos. The hint
        // therefore shows a free pair first and a side-by-side one only when there is none.
        if (p == 0) {
            enPairHitX2 = x;
            enPairHitY2 = y;
            enPairHitZ2 = z;
            enPairSel2 = UsedingchildCubeIdx[kj];
            const BoardTile& t = Tile(twin);
            enPairHitX1 = t.X;
            enPairHitY1 = t.Y;
            enPairHitZ1 = t.Z;
            enPairSel1 = twin;
        }
        ++p;
    }
    enPairAmount = p;
    return p;
}

// The same face beside a free tile at (x, y, z), in its own area and layer, that the adjacent-pair rule
// lets go with it (a twin that is free itself does not count: it pairs as a free twin). Sides in the
// order -x, +x, -z, +z; `more` is called with every such twin and stops the walk by returning false.
template <class More>
int BoardModel::BlockedTwinBeside(int x, int y, int z, More&& more) const
{
    static constexpr int kSides[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    const int area = childCubeObjMastId.Get(x, y, z);
    const int face = childCubeObjType.Get(x, y, z);
    int found = -1;
    for (const auto& side : kSides) {
        const int nx = x + side[0], nz = z + side[1];
        // The area grid is not cleared when a tile goes, so an emptied neighbour is ruled out by
        // its face and its index, not by its area.
        if (childCubeObjMastId.Get(nx, y, nz) != area || childCubeObjType.Get(nx, y, nz) != face) continue;
        const int twin = childCubeObjIdx.Get(nx, y, nz);
        if (twin < 0 || CheckOneCanbeSelect(nx, y, nz, 0) == 0 || !AdjacentPairAccepts(x, y, z, nx, y, nz)) continue;
        found = twin;
        if (!more(twin)) break;
    }
    return found;
}

void BoardModel::CollectFree(FreeTiles& ft) const
{
    // Next is written only for free entries, so it may be followed only from Head. With free
    // entries 0, 2 and 5 of one face, the chain ends up as 0, 2, 5, -1.
    ft.Head.fill(-1);
    // Backwards, each entry in front of its face's chain: the chains come out in list order.
    for (int i = UsedingchildCubeMax - 1; i >= 0; --i) {
        const auto k = static_cast<std::size_t>(i);
        const int x = UsedingchildCubeLocX[k], y = UsedingchildCubeLocY[k], z = UsedingchildCubeLocZ[k];
        // The grid test drops list entries whose tile has been taken since the list was made.
        ft.Usable[k] = UsedingchildCubeIdx[k] >= 0 && CheckOneCanbeSelect(x, y, z, 0) == 0 &&
                       childCubeObjIdx.Get(x, y, z) >= 0;
        if (!ft.Usable[k]) continue;
        ft.Face[k] = childCubeObjType.Get(x, y, z);
        const auto f = static_cast<std::size_t>(ft.Face[k] + 128);
        ft.Next[k] = ft.Head[f];
        ft.Head[f] = i;
    }
}

// Lists each move once: every two entries of a face's chain, the earlier one first, then each free
// tile with a blocked twin beside it. Three free tiles of one face give three moves.
void BoardModel::ListMoves(std::vector<BoardMove>& out, int* freeCount) const
{
    out.clear();
    FreeTiles ft;
    CollectFree(ft);
    // Faces 1 to 55 only: a cell without a real face pairs with nothing a player can pick.
    constexpr std::size_t kFirst = 1 + 128, kEnd = 64 + 128;
    auto tileOf = [&](int i) { return UsedingchildCubeIdx[static_cast<std::size_t>(i)]; };
    auto next = [&](int i) { return ft.Next[static_cast<std::size_t>(i)]; };
    for (std::size_t f = kFirst; f < kEnd; ++f)
        for (int i = ft.Head[f]; i >= 0; i = next(i))
            for (int j = next(i); j >= 0; j = next(j)) out.push_back({tileOf(i), tileOf(j)});
    for (std::size_t f = kFirst; f < kEnd; ++f)
        for (int i = ft.Head[f]; i >= 0; i = next(i)) {
            const auto k = static_cast<std::size_t>(i);
            // Returning true keeps the walk going, so a free tile between two blocked twins gives
            // two moves.
            BlockedTwinBeside(UsedingchildCubeLocX[k], UsedingchildCubeLocY[k], UsedingchildCubeLocZ[k], [&](int twin) {
                out.push_back({tileOf(i), twin});
                return true;
            });
        }
    // Counts the free tiles with a real face, whether or not they have a partner.
    if (freeCount) {
        int free = 0;
        for (std::size_t f = kFirst; f < kEnd; ++f)
            for (int i = ft.Head[f]; i >= 0; i = next(i)) ++free;
        *freeCount = free;
    }
}

// Looks one move ahead on the real grids, so the board is changed during the call and must be
// restored before it returns. The area list needs no change, because CollectFree skips entries
// whose cell is empty.
void BoardModel::ListMovesAfter(const BoardMove& move, std::vector<BoardMove>& out, int* freeCount)
{
    // Take the two tiles off the grids, look, and put them back as they were.
    struct Saved {
        int X, Y, Z, Idx, Face;
    };
    std::array<Saved, 2> saved{};
    int n = 0;
    for (const int idx : {move.First, move.Second}) {
        if (!ValidTile(idx)) continue;
        const BoardTile& t = Tile(idx);
        // Skips a tile that is not in its cell, which also covers a move naming the same tile
        // twice: it is saved and restored once.
        if (childCubeObjIdx.Get(t.X, t.Y, t.Z) != idx) continue;
        saved[static_cast<std::size_t>(n++)] = {t.X, t.Y, t.Z, idx, childCubeObjType.Get(t.X, t.Y, t.Z)};
        childCubeObjIdx.Set(t.X, t.Y, t.Z, -1);
        childCubeObjType.Set(t.X, t.Y, t.Z, -1);
    }
    ListMoves(out, freeCount);
    for (int i = n - 1; i >= 0; --i) {
        const Saved& c = saved[static_cast<std::size_t>(i)];
        childCubeObjIdx.Set(c.X, c.Y, c.Z, c.Idx);
        childCubeObjType.Set(c.X, c.Y, c.Z, c.Face);
    }
}

BoardMove BoardModel::RememberedPair() const
{
    // The first half is tested because CheckAllEnPair can fill the second half without finding a
    // pair.
    if (enPairHitX1 < 0) return {};
    return {enPairSel1, enPairSel2};
}

bool BoardModel::ReadyForPick() const
{
    return RunStep >= BuildStep::Playing && timers_.BusyTime <= 0.0f && timers_.RepTime <= 0.0f &&
           timers_.MaskCanbeSelectTime <= 0.0f && timers_.FinalDelayTime <= 0.0f;
}

std::span<const int> BoardModel::AreaList() const
{
    return {UsedingchildCubeIdx.data(), static_cast<std::size_t>(std::max(0, UsedingchildCubeMax))};
}

// Reads the grid, not the tile's own Face, since a reshuffle changes only the grid. A taken tile
// gives -1 at once, even while it is still shrinking.
int BoardModel::FaceOf(int idx) const
{
    if (!ValidTile(idx)) return -1;
    const BoardTile& t = tiles_[static_cast<std::size_t>(idx)];
    if (!t.Built || childCubeObjIdx.Get(t.X, t.Y, t.Z) != idx) return -1;
    return childCubeObjType.Get(t.X, t.Y, t.Z);
}

int BoardModel::AreaMaterial(int r) const
{
    return r >= 0 && r < MastMax ? MastMatIdx[static_cast<std::size_t>(r)] : 0;
}

// Call before Build with BuildKind::Continue, which reads this string; any other kind of Build
// wipes it. Characters past the string's length are cut off, and a shorter text leaves the rest
// unchanged.
void BoardModel::LoadSaved(std::string_view exist)
{
    const std::size_t n = std::min(exist.size(), RemarkCubeExistVal.size());
    RemarkCubeExistVal.replace(0, n, exist.substr(0, n));
    ++existChanges_;
}

// Swaps faces among the tiles still on the board in the current list. No tile moves and no face is
// added or lost, so faces that came in pairs still do.
void BoardModel::RandomStartup(BoardRandom& rnd)
{
    std::array<int, TabDefBufMax> faces{};
    std::array<int, TabDefBufMax> entries{};
    int n = 0;
    for (int i = 0; i < UsedingchildCubeMax && n < TabDefBufMax; ++i) {
        const auto k = static_cast<std::size_t>(i);
        const int x = UsedingchildCubeLocX[k], y = UsedingchildCubeLocY[k], z = UsedingchildCubeLocZ[k];
        if (UsedingchildCubeIdx[k] < 0 || childCubeObjIdx.Get(x, y, z) < 0) continue;
        // Taken tiles leave gaps in the list, so the list entry of each collected face is kept for
        // writing the faces back.
        entries[static_cast<std::size_t>(n)] = i;
        faces[static_cast<std::size_t>(n)] = childCubeObjType.Get(x, y, z);
        ++n;
    }
    // With no tiles left there is no index to draw.
    if (n > 0) {
        for (int s = 0; s < 300; ++s) {
            const int a = rnd.Range(0, n);
            const int b = rnd.Range(0, n);
            std::swap(faces[static_cast<std::size_t>(a)], faces[static_cast<std::size_t>(b)]);
        }
    }
    for (int i = 0; i < n; ++i) {
        const auto k = static_cast<std::size_t>(entries[static_cast<std::size_t>(i)]);
        const int face = faces[static_cast<std::size_t>(i)];
        childCubeObjType.Set(UsedingchildCubeLocX[k], UsedingchildCubeLocY[k], UsedingchildCubeLocZ[k], face);
        UsedingchildCubeType[k] = face;
        // The existence string follows the faces the player sees, so a saved game continues with the
        // reshuffled board (with the dealt faces a later removal could leave an area unwinnable).
        RemarkCubeExist(UsedingchildCubeIdx[k], face);
    }
}

// Also counts tiles in their removal animation, which ListedTiles leaves out.
int BoardModel::StandingTiles(int r) const
{
    if (!IsArea(r)) return 0;
    int n = 0;
    for (int idx = FirstTile(r), end = idx + TileCells(r); idx < end; ++idx) n += Tile(idx).Standing ? 1 : 0;
    return n;
}

int BoardModel::ListedTiles(int r) const
{
    if (!IsArea(r)) return 0;
    int n = 0;
    for (int idx = FirstTile(r), end = idx + TileCells(r); idx < end; ++idx) n += Tile(idx).Listed ? 1 : 0;
    return n;
}

int BoardModel::FirstListedTile(int r) const
{
    if (!IsArea(r)) return -1;
    for (int idx = FirstTile(r), end = idx + TileCells(r); idx < end; ++idx)
        if (Tile(idx).Listed) return idx;
    return -1;
}

// Keeps the level's start area while it has tiles, otherwise takes the first area that has some.
// The scan leaves out the last record, and BuildStepFrame treats that record as no area to open.
int BoardModel::GetShapeExist()
{
    if (StandingTiles(TouchLocShape) > 0) return TouchLocShape;
    for (int r = 0; r <= MjMastObjAmount - 2; ++r) {
        const int standing = StandingTiles(r);
        if (Log) Log("GetShapeExist " + std::to_string(standing));
        if (standing > 0) return r;
    }
    return 0;
}

// ---------------------------------------------------------------------------------------------------
// Play
// ---------------------------------------------------------------------------------------------------

void BoardModel::MakeAreaCurrent(int a)
{
    // Sets the count and the list, and lets Step count the pairs 0.1 s later. TouchLocShapeo is
    // left to the caller, which may still need the previous area for its result.
    CardSeledAmount = ListedTiles(a);
    GetUsedingObject(a);
    timers_.MaskCanbeSelectTime = 0.1f;
}

// A blocked tile at R goes with the selection when it is the selected tile's twin beside it.
bool BoardModel::TakenWithSelection(int rx, int ry, int rz) const
{
    return SeledCount == 1 &&
           childCubeObjType.Get(TouchLocX0, TouchLocY0, TouchLocZ0) == childCubeObjType.Get(rx, ry, rz) &&
           AdjacentPairAccepts(TouchLocX0, TouchLocY0, TouchLocZ0, rx, ry, rz);
}

// Answers without changing anything whether a pick in the current area would be taken. Tiles of
// other areas give false, though Pick uses them to switch areas.
bool BoardModel::PickAccepts(int idx) const
{
    if (!ValidTile(idx) || !Tile(idx).Listed || Tile(idx).Area != TouchLocShapeo) return false;
    const BoardTile& t = Tile(idx);
    return CheckOneCanbeSelect(t.X, t.Y, t.Z, 0) >= 0 || TakenWithSelection(t.X, t.Y, t.Z);
}

PickResult BoardModel::Pick(int idx)
{
    PickResult result;
    if (timers_.BusyTime > 0.0f || !ValidTile(idx) || !Tile(idx).Built) return result;
    const BoardTile& t = Tile(idx);
    result.Tile = idx;
    TouchLocShape = t.Area;
    TouchLocIdx = idx;
    TouchLocVal = t.Face;
    TouchLocXR = t.X;
    TouchLocYR = t.Y;
    TouchLocZR = t.Z;

    // The first pick in another area only opens that area and drops the selection; the tile must
    // be picked again to be selected.
    if (TouchLocShape != TouchLocShapeo) {
        result.Outcome = PickOutcome::AreaChanged;
        result.Sound = BoardSound::AreaChange;
        result.PreviousArea = TouchLocShapeo;
        MakeAreaCurrent(TouchLocShape);
        TouchLocShapeo = TouchLocShape;
        SeledCount = 0;
        // Shortened, not set to 0: Step reports HintExpired only while the timer is still running,
        // so a zero here would leave the hint without its end.
        if (timers_.ShowHintTime > 0.1f) timers_.ShowHintTime = 0.1f;
        return result;
    }

    const int rx = TouchLocXR, ry = TouchLocYR, rz = TouchLocZR;
    const int free = CheckOneCanbeSelect(rx, ry, rz, 0);
    // A blocked tile is refused unless it is the selected tile's twin. The negative code goes out
    // as Shake and tells along which axis it is stuck.
    if (free < 0) {
        if (!TakenWithSelection(rx, ry, rz)) {
            result.Outcome = PickOutcome::Refused;
            result.Tile = childCubeObjIdx.Get(rx, ry, rz);
            result.Shake = free;
            return result;
        }
    }
    if (timers_.ShowHintTime > 0.01f) timers_.ShowHintTime = 0.01f;

    auto select = [&] {
        TouchLocX0 = rx;
        TouchLocY0 = ry;
        TouchLocZ0 = rz;
        SeledTile0 = idx;
        SeledCount = 1;
        result.Outcome = PickOutcome::Selected;
    };
    if (SeledCount == 0) {
        select();
    } else if (SeledCount == 1) {
        // Tested before the faces are compared, or a tile picked twice would pair with itself.
        if (idx == SeledTile0) {
            result.Outcome = PickOutcome::Kept;
            return result;
        }
        TouchLocX1 = rx;
        TouchLocY1 = ry;
        TouchLocZ1 = rz;
        // The faces come from the grid, as the tile's own Face still holds the dealt one after a
        // reshuffle. A different face does not clear the selection but moves it to the new tile.
        if (childCubeObjType.Get(TouchLocX0, TouchLocY0, TouchLocZ0) != childCubeObjType.Get(rx, ry, rz)) select();
        else RemovePair(result);
    }
    return result;
}

// Reads both tiles and their faces from the grids and records the step before TakePair, which
// clears those cells.
void BoardModel::RemovePair(PickResult& result)
{
    result.Outcome = PickOutcome::Paired;
    result.Sound = BoardSound::Paired;
    SeledTile1 = result.Tile;
    SeledCount = 2;

    const int first = childCubeObjIdx.Get(TouchLocX0, TouchLocY0, TouchLocZ0);
    const int second = childCubeObjIdx.Get(TouchLocX1, TouchLocY1, TouchLocZ1);
    HistoryStep step;
    step.Kind = HistoryStep::Pair;
    step.Area = TouchLocShapeo;
    step.Tiles = {first, second};
    step.Before = {childCubeObjType.Get(TouchLocX0, TouchLocY0, TouchLocZ0),
                   childCubeObjType.Get(TouchLocX1, TouchLocY1, TouchLocZ1)};
    Record(std::move(step));

    result.Removed = {first, second};
    TakePair(first, second, result.RemovedAtOnce, result.AreaCleared, result.LevelCleared);
    SeledCount = 0;
}

// Takes two tiles of the current area off the board: the counts, the removal queue, the grids and the
// timers, as a pick of a pair does.
void BoardModel::TakePair(int first, int second, std::array<bool, 2>& atOnce, bool& areaCleared, bool& levelCleared)
{
    CardAmount -= 2;
    CardSeledAmount -= 2;
    // Only reported while other areas still have tiles; the very last pair counts as the level
    // cleared instead.
    areaCleared = CardSeledAmount == 0 && CardAmount >= 1;
    // StartupRemovedCube returns false when its queue is full, so atOnce tells which tiles vanish
    // without an animation.
    atOnce[0] = !StartupRemovedCube(first);
    atOnce[1] = !StartupRemovedCube(second);
    for (const int idx : {first, second}) {
        const BoardTile& t = Tile(idx);
        // The cells are emptied now, not when the animation ends, so the neighbours count as free
        // right away.
        childCubeObjIdx.Set(t.X, t.Y, t.Z, -1);
        childCubeObjType.Set(t.X, t.Y, t.Z, -1);
    }
    levelCleared = CardAmount == 0;
    if (!levelCleared) {
        // Has the next steps count the pairs again. After the last pair that count would find
        // nothing and start a reshuffle, so the win delay runs instead and picks are held off for
        // 2 s.
        timers_.MaskCanbeSelectTime = 0.01f;
    } else {
        timers_.BusyTime = 2.0f;
        timers_.FinalDelayTime = 0.5f;
    }
}

// ---------------------------------------------------------------------------------------------------
// History: undo and redo
// ---------------------------------------------------------------------------------------------------

void BoardModel::Record(HistoryStep step)
{
    history_.push_back(std::move(step));
    // A new step leaves the board in a state the undone steps no longer fit. Redo therefore puts
    // its steps on history_ directly, since going through here would empty the list it is taking
    // from.
    redo_.clear();
}

bool BoardModel::HistoryReady() const
{
    if (RunStep != BuildStep::Playing || CardAmount <= 0 || timers_.BusyTime > 0.0f || timers_.RepTime > 0.0f ||
        timers_.FinalDelayTime > 0.0f)
        return false;
    // A pair still in its removal animation: the board is busy until it has gone.
    for (int k = 0; k < RemovedQueueUsed; ++k)
        if (childPreRemovedCubeIdx[static_cast<std::size_t>(k)] >= 0) return false;
    return true;
}

// Takes back one step, or two when the last one is an automatic reshuffle: that goes together with
// the step before it. From a pair followed by such a reshuffle, redo_ ends with the pair on top,
// and Redo takes the pair first and then the reshuffle.
HistoryResult BoardModel::Undo()
{
    HistoryResult result;
    if (!HistoryReady() || history_.empty()) return result;
    HistoryStep step = std::move(history_.back());
    history_.pop_back();
    UndoStep(step, result);
    // Read now, because the step is moved into redo_ on the next line.
    const bool linked = step.Automatic && !history_.empty();
    redo_.push_back(std::move(step));
    if (linked) {
        HistoryStep before = std::move(history_.back());
        history_.pop_back();
        UndoStep(before, result);
        redo_.push_back(std::move(before));
    }
    return result;
}

void BoardModel::UndoStep(HistoryStep& step, HistoryResult& result)
{
    ReturnToArea(step.Area, result);
    if (step.Kind == HistoryStep::Pair) {
        result.Outcome = HistoryOutcome::PairBack;
        for (std::size_t i = 0; i < 2; ++i) {
            const int idx = step.Tiles[i];
            BoardTile& t = tiles_[static_cast<std::size_t>(idx)];
            // Out of the removal queue if it still shrinks there, back in its cell with its face.
            for (int k = 0; k < RemovedQueueUsed; ++k)
                if (childPreRemovedCubeIdx[static_cast<std::size_t>(k)] == idx) {
                    childPreRemovedCubeIdx[static_cast<std::size_t>(k)] = -1;
                    childPreRemovedCubeTime[static_cast<std::size_t>(k)] = 0.0f;
                }
            // The tile gets the face it had when it was taken, which may differ from the dealt
            // one, and the existence string follows so that a save holds it again.
            t.Listed = t.Standing = true;
            childCubeObjIdx.Set(t.X, t.Y, t.Z, idx);
            childCubeObjType.Set(t.X, t.Y, t.Z, step.Before[i]);
            RemarkCubeExist(idx, step.Before[i]);
            result.Tiles[i] = idx;
            result.Faces[i] = step.Before[i];
        }
        // The area's own count is not raised here; AfterHistoryChange counts it afresh.
        CardAmount += 2;
    } else {
        result.Outcome = HistoryOutcome::FacesBack;
        SetFaces(step.Tiles, step.Before);
        result.FacesChanged.insert(result.FacesChanged.end(), step.Tiles.begin(), step.Tiles.end());
    }
    AfterHistoryChange(step.Area, step.Kind == HistoryStep::Pair);
}

HistoryResult BoardModel::Redo()
{
    HistoryResult result;
    if (!HistoryReady() || redo_.empty()) return result;
    HistoryStep step = std::move(redo_.back());
    redo_.pop_back();
    RedoStep(step, result);
    history_.push_back(std::move(step));
    // An automatic reshuffle on top of redo_ followed the step just redone, so it is repeated in
    // the same call.
    if (!redo_.empty() && redo_.back().Automatic) {
        HistoryStep after = std::move(redo_.back());
        redo_.pop_back();
        RedoStep(after, result);
        history_.push_back(std::move(after));
    }
    return result;
}

void BoardModel::RedoStep(HistoryStep& step, HistoryResult& result)
{
    ReturnToArea(step.Area, result);
    if (step.Kind == HistoryStep::Pair) {
        result.Outcome = HistoryOutcome::PairTaken;
        result.Tiles = {step.Tiles[0], step.Tiles[1]};
        result.Faces = {step.Before[0], step.Before[1]};
        // TakePair sets the timers itself, including those of a win, so only the reshuffle branch
        // needs AfterHistoryChange.
        TakePair(step.Tiles[0], step.Tiles[1], result.RemovedAtOnce, result.AreaCleared, result.LevelCleared);
    } else {
        // After a pair it goes with, the pair is what the result tells; the faces are told as well.
        if (result.Outcome == HistoryOutcome::Refused) result.Outcome = HistoryOutcome::Reshuffled;
        SetFaces(step.Tiles, step.After);
        result.FacesChanged.insert(result.FacesChanged.end(), step.Tiles.begin(), step.Tiles.end());
        AfterHistoryChange(step.Area, false);
    }
    SeledCount = 0;
}

// The area of a step becomes current again (the view recolours it when it changed).
void BoardModel::ReturnToArea(int area, HistoryResult& result)
{
    result.Area = area;
    SeledCount = 0;
    if (timers_.ShowHintTime > 0.01f) timers_.ShowHintTime = 0.01f; // the hint may show tiles that moved
    if (area == TouchLocShapeo) return;
    // Two steps undone or redone at once: the area the player saw last is the one to recolour.
    if (result.PreviousArea < 0) result.PreviousArea = TouchLocShapeo;
    // Both are set, so the next pick in this area selects a tile instead of just opening the area.
    TouchLocShape = TouchLocShapeo = area;
    MakeAreaCurrent(area);
}

// The area's list and count follow its tiles when they changed (a reshuffle keeps them), and its pairs
// are counted again next frame, as after a pick.
void BoardModel::AfterHistoryChange(int area, bool tilesChanged)
{
    if (tilesChanged) {
        GetUsedingObject(area);
        CardSeledAmount = ListedTiles(area);
    }
    timers_.MaskCanbeSelectTime = 0.01f;
}

// Puts recorded faces back, faces[i] on tiles[i], in the grid and in the existence string. The
// face copies in the area list are then read again from the grid.
void BoardModel::SetFaces(const std::vector<int>& tiles, const std::vector<int>& faces)
{
    for (std::size_t i = 0; i < tiles.size() && i < faces.size(); ++i) {
        const BoardTile& t = Tile(tiles[i]);
        childCubeObjType.Set(t.X, t.Y, t.Z, faces[i]);
        RemarkCubeExist(tiles[i], faces[i]);
    }
    for (int k = 0; k < UsedingchildCubeMax; ++k) {
        const auto e = static_cast<std::size_t>(k);
        UsedingchildCubeType[e] = childCubeObjType.Get(UsedingchildCubeLocX[e], UsedingchildCubeLocY[e],
                                                       UsedingchildCubeLocZ[e]);
    }
}

// Unlists the tile and queues it for a 0.5 s animation; true means it was queued. Until
// PreRemovedCubeProc ends the animation, the tile still stands and keeps its character in the
// existence string.
bool BoardModel::StartupRemovedCube(int rei)
{
    if (ValidTile(rei)) tiles_[static_cast<std::size_t>(rei)].Listed = false;
    for (int i = 0; i < RemovedQueueUsed; ++i) {
        const auto k = static_cast<std::size_t>(i);
        if (childPreRemovedCubeIdx[k] >= 0) continue;
        childPreRemovedCubeIdx[k] = rei;
        childPreRemovedCubeTime[k] = 0.5f;
        return true;
    }
    // Every slot is animating: the tile goes at once. It leaves the existence string now too, or a save
    // would bring it back.
    if (ValidTile(rei)) tiles_[static_cast<std::size_t>(rei)].Standing = false;
    RemarkCubeExist(rei, -1);
    return false;
}

// Runs the removal timers and ends those that reach 0. Only the first n entries of gone are
// written, n being the return value.
int BoardModel::PreRemovedCubeProc(float dtime, std::array<int, RemovedQueueUsed>& gone)
{
    int n = 0;
    for (int i = 0; i < RemovedQueueUsed; ++i) {
        const auto k = static_cast<std::size_t>(i);
        const int idx = childPreRemovedCubeIdx[k];
        if (idx < 0 || childPreRemovedCubeTime[k] <= 0.0f) continue;
        childPreRemovedCubeTime[k] -= dtime;
        if (childPreRemovedCubeTime[k] <= 0.0f) {
            if (ValidTile(idx)) tiles_[static_cast<std::size_t>(idx)].Standing = false;
            RemarkCubeExist(idx, -1);
            childPreRemovedCubeIdx[k] = -1;
            gone[static_cast<std::size_t>(n++)] = idx;
        }
    }
    return n;
}

// Shows the pair CheckAllEnPair remembered, so it is refused when that found none, and also while
// a hint is still running.
bool BoardModel::SetHint()
{
    if (timers_.BusyTime > 0.0f || enPairHitX1 < 0 || TouchLocShape < 0 || timers_.ShowHintTime > 0.0f) return false;
    SeledCount = 0;
    timers_.ShowHintTime = 10.5f;
    timers_.BusyTime = 0.15f;
    return true;
}

// Only asks for the reshuffle; Step runs it when RepTime is over. BusyTime lasts longer (1.2 s
// against 0.5 s), so no pick can fall in between. The flag marks it as the player's own, which
// undo treats as a step by itself.
bool BoardModel::SetReshuffle()
{
    if (timers_.BusyTime > 0.0f) return false;
    timers_.RepTime = 0.5f;
    timers_.BusyTime = 1.2f;
    SeledCount = 0;
    reshuffleAsked_ = true;
    return true;
}

// Each timer acts in the step in which it runs out and then rests. RepTime is handled before the
// pair count, so a reshuffle that the count asks for starts its wait with the next step.
StepResult BoardModel::Step(float dt, BoardRandom& rnd)
{
    StepResult result;
    if (timers_.FinalDelayTime > 0.0f) {
        timers_.FinalDelayTime -= dt;
        if (timers_.FinalDelayTime <= 0.0f) result.Won = true;
    }
    if (timers_.ShowHintTime > 0.0f) {
        timers_.ShowHintTime -= dt;
        if (timers_.ShowHintTime < 0.0f) result.HintExpired = true;
    }
    if (timers_.BusyTime >= 0.0f) timers_.BusyTime -= dt;
    if (timers_.RepTime > 0.0f) {
        timers_.RepTime -= dt;
        if (timers_.RepTime <= 0.0f) RunReshuffleLoop(rnd, result);
    }
    if (timers_.MaskCanbeSelectTime > 0.0f) {
        timers_.MaskCanbeSelectTime -= dt;
        if (timers_.MaskCanbeSelectTime <= 0.0f) CountPairsAfterChange(result);
    }
    if (timers_.RunTime > 0.0f) timers_.RunTime -= dt;
    BuildStepFrame(result);
    return result;
}

// Shuffles up to 20 times until at least one pair can be taken. CheckAllEnPair also replaces the
// remembered pair, so the hint fits the new faces.
void BoardModel::RunReshuffleLoop(BoardRandom& rnd, StepResult& result)
{
    result.Reshuffled = true;
    // One step of the history, whatever the number of tries: the faces before and after the loop.
    HistoryStep step;
    step.Kind = HistoryStep::Reshuffle;
    step.Automatic = !reshuffleAsked_;
    step.Area = TouchLocShapeo;
    result.SelfReshuffled = !reshuffleAsked_;
    reshuffleAsked_ = false;
    for (int k = 0; k < UsedingchildCubeMax; ++k) {
        const auto e = static_cast<std::size_t>(k);
        const int x = UsedingchildCubeLocX[e], y = UsedingchildCubeLocY[e], z = UsedingchildCubeLocZ[e];
        if (UsedingchildCubeIdx[e] < 0 || childCubeObjIdx.Get(x, y, z) < 0) continue;
        step.Tiles.push_back(UsedingchildCubeIdx[e]);
        step.Before.push_back(childCubeObjType.Get(x, y, z));
    }
    auto record = [&] {
        for (const int idx : step.Tiles) step.After.push_back(FaceOf(idx));
        // An emptied area has nothing to record. An automatic reshuffle with no history before it
        // is left out too, as there is no step it could be undone with.
        if (!step.Tiles.empty() && !(step.Automatic && history_.empty())) Record(std::move(step));
    };
    for (int attempt = 0; attempt < 20; ++attempt) {
        RandomStartup(rnd);
        const int n = CheckAllEnPair();
        if (n >= 1) {
            result.PairCount = n;
            record();
            return;
        }
    }
    // The faces have changed even though no try gave a pair, so the step is recorded here as well.
    record();
    result.PairCount = 0;
    // An area without tiles also has no pairs, but it is cleared, not stuck.
    if (CardSeledAmount >= 1) result.Stuck = true;
}

void BoardModel::CountPairsAfterChange(StepResult& result)
{
    const int n = CheckAllEnPair();
    if (n >= 1) {
        result.PairCount = n;
        timers_.BusyTime = 0.2f;
        return;
    }
    // No pair is left, so any running hint ends and a reshuffle follows after 1 s without the
    // player asking. BusyTime again outlasts the wait.
    if (timers_.ShowHintTime > 0.1f) timers_.ShowHintTime = 0.1f;
    timers_.RepTime = 1.0f;
    timers_.BusyTime = 1.5f;
}

// Moves on by at most one stage per step, so the first area opens some frames after Build.
void BoardModel::BuildStepFrame(StepResult& result)
{
    switch (RunStep) {
    case BuildStep::Built:
        if (timers_.RunTime <= 0.0f) {
            RunStep = BuildStep::FirstWait;
            timers_.RunTime = 0.1f;
        }
        break;
    case BuildStep::FirstWait:
        if (timers_.RunTime <= 0.0f) {
            RunStep = BuildStep::SecondWait;
            timers_.RunTime = 0.15f;
        }
        break;
    case BuildStep::SecondWait: RunStep = BuildStep::FirstArea; break;
    case BuildStep::FirstArea:
        RunStep = BuildStep::Playing;
        TouchLocShape = GetShapeExist();
        // An index at or past the last record means there is no area to open. RunStep is already
        // Playing by then, so this is reported once.
        if (TouchLocShape + 1 >= MjMastObjAmount) {
            result.ShapeNotFound = true;
            break;
        }
        result.PreviousArea = TouchLocShapeo;
        MakeAreaCurrent(TouchLocShape);
        TouchLocShapeo = TouchLocShape;
        result.AreaMadeCurrent = true;
        // The opening area may have no pair, for instance in a continued game, and then a
        // reshuffle is started.
        if (CheckAllEnPair() == 0) timers_.RepTime = 0.3f;
        break;
    default: break;
    }
}

} // namespace mj
