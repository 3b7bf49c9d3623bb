/*
 * Plays a level to its end by choosing picks from the board's own state, one small step per frame.
 * Tick lets Decide make at most one pick, then advances the table one frame and reads the flags
 * that frame raised. Removing a pair therefore spans two frames: the first tile is picked and the
 * move kept as pending, and the second follows once the board's timers are at rest. Moves come
 * from ListMoves and are ranked in FindMove by taking each pair off the live model and putting it
 * back. Every way of giving up goes through Fail.
 */
#include "board/model/BoardPlayer.h"

#include <algorithm>
#include <array>
#include <vector>

namespace mj {

namespace {

// Frames the bot waits, ready but without a move and without the board's flag, before it treats the
// area as stuck (the board always either finds a pair or raises its flag well within this).
constexpr int IdleLimit = 240;
// Misses add up until a pair is removed, which resets them; the bot gives up on the 21st.
constexpr int MissLimit = 20;
constexpr int FaceSlots = 64; // face types run up to 55

using Tile3 = std::array<int, 3>;

// A is picked first and must be free; B may be free or the blocked twin, so the two can't be
// swapped.
struct Candidate {
    Tile3 A, B;
};

// The current area as the rules see it: faces (0 for an empty cell) and which tiles belong to it.
class AreaView {
public:
    AreaView(const BoardModel& m, int area) : m_(m), area_(area) {}
    int Face(const Tile3& t) const
    {
        // Zero and negative types both read as 0, so a cell that TryRemoval has set to -1 looks
        // empty here.
        const int f = m_.childCubeObjType.Get(t[0], t[1], t[2]);
        return f >= 1 ? f : 0;
    }
    bool Live(const Tile3& t) const
    {
        return Face(t) >= 1 && m_.childCubeObjIdx.Get(t[0], t[1], t[2]) >= 0 &&
               m_.childCubeObjMastId.Get(t[0], t[1], t[2]) == area_;
    }
    bool Free(const Tile3& t) const { return m_.CheckOneCanbeSelect(t[0], t[1], t[2], 0) == 0; }
    bool Accepts(const Tile3& s, const Tile3& r) const
    {
        return m_.AdjacentPairAccepts(s[0], s[1], s[2], r[0], r[1], r[2]);
    }

private:
    const BoardModel& m_;
    int area_;
};

// Pairs the board would take now: free twins, and a free tile with the blocked twin beside it.
void ListMoves(const AreaView& v, const std::vector<Tile3>& tiles, std::vector<Candidate>& out,
               int* freeCount = nullptr)
{
    // The caller reuses one vector for many look-aheads, so leftovers from the previous one must
    // go.
    out.clear();
    std::array<std::vector<Tile3>, FaceSlots> freeByFace;
    int free = 0;
    for (const Tile3& t : tiles) {
        // The face indexes freeByFace below, so a value of 64 or more has to be dropped here.
        if (!v.Live(t) || v.Face(t) >= FaceSlots) continue;
        if (v.Free(t)) {
            freeByFace[static_cast<std::size_t>(v.Face(t))].push_back(t);
            ++free;
        }
    }
    // Starting j after i lists each pair of free twins once: three free tiles of one face give 3
    // pairs, four give 6.
    for (const auto& group : freeByFace)
        for (std::size_t i = 0; i < group.size(); ++i)
            for (std::size_t j = i + 1; j < group.size(); ++j) out.push_back({group[i], group[j]});
    // Neighbours are sought along x and z only, within the same layer.
    static const int dx[4] = {-1, 1, 0, 0}, dz[4] = {0, 0, -1, 1};
    for (const auto& group : freeByFace)
        for (const Tile3& s : group)
            for (int d = 0; d < 4; ++d) {
                const Tile3 r = {s[0] + dx[d], s[1], s[2] + dz[d]};
                // A free neighbour of the same face was already paired above; listing it again
                // would inflate the pair count that FindMove scores.
                if (v.Face(r) != v.Face(s) || !v.Live(r) || v.Free(r)) continue;
                if (v.Accepts(s, r)) out.push_back({s, r});
            }
    if (freeCount) *freeCount = free;
}

// Takes a tile off the grids for a look ahead and puts it back as it was.
class TryRemoval {
public:
    TryRemoval(BoardModel& m, const Tile3& a, const Tile3& b) : m_(m), a_(a), b_(b)
    {
        // Both values are saved before the cell is overwritten, a first and then b; the destructor
        // relies on that order.
        for (const Tile3* t : {&a_, &b_}) {
            saved_.push_back({m_.childCubeObjIdx.Get((*t)[0], (*t)[1], (*t)[2]),
                              m_.childCubeObjType.Get((*t)[0], (*t)[1], (*t)[2])});
            m_.childCubeObjIdx.Set((*t)[0], (*t)[1], (*t)[2], -1);
            m_.childCubeObjType.Set((*t)[0], (*t)[1], (*t)[2], -1);
        }
    }
    ~TryRemoval()
    {
        // In reverse, so that a move of one cell twice restores the first values.
        const Tile3* tiles[2] = {&a_, &b_};
        for (int i = 1; i >= 0; --i) {
            const Tile3& t = *tiles[i];
            m_.childCubeObjIdx.Set(t[0], t[1], t[2], saved_[static_cast<std::size_t>(i)][0]);
            m_.childCubeObjType.Set(t[0], t[1], t[2], saved_[static_cast<std::size_t>(i)][1]);
        }
    }
    // A copy would write the saved values back a second time when it is destroyed, perhaps over
    // later changes.
    TryRemoval(const TryRemoval&) = delete;
    TryRemoval& operator=(const TryRemoval&) = delete;

private:
    BoardModel& m_;
    Tile3 a_, b_;
    std::vector<std::array<int, 2>> saved_;
};

} // namespace

void ModelTable::Frame(float dt)
{
    std::array<int, BoardModel::RemovedQueueUsed> gone{};
    model_.PreRemovedCubeProc(dt, gone);
    const StepResult r = model_.Step(dt, rnd_);
    // The flags are only ever raised here, so a raise outlives the steps after it: stuck_ until
    // TakeStuckFlag, won_ for good.
    if (r.Stuck) stuck_ = true;
    if (r.Won) won_ = true;
    if (r.ShapeNotFound) errors_ += "\n Shape not fount";
}

bool ModelTable::TakeStuckFlag()
{
    const bool was = stuck_;
    stuck_ = false;
    return was;
}

void BoardPlayer::Fail(const std::string& why)
{
    finished_ = true;
    result_.Won = false;
    result_.Failure = why;
}

// The budget is compared with all frames run so far, including those from earlier Tick calls. A
// win on the last allowed frame still counts, because the loop ends before the budget is checked
// again.
BoardBotResult BoardPlayer::Play(long long maxFrames)
{
    while (!finished_) {
        if (result_.Frames >= maxFrames) {
            Fail("frame budget of " + std::to_string(maxFrames) + " used up");
            break;
        }
        Tick();
    }
    return result_;
}

bool BoardPlayer::Tick()
{
    if (finished_) return false;
    BoardModel& board = table_.Model();
    Decide(board);
    // When Decide gives up, no frame is run or counted.
    if (finished_) return false;
    table_.Frame(FrameStep);
    ++result_.Frames;
    // The reshuffle loop runs inside the frame in which its timer runs out.
    if (lastRepTime_ > 0.0f && board.RepTime <= 0.0f) ++result_.AutoReshuffles;
    lastRepTime_ = board.RepTime;
    if (table_.TakeStuckFlag()) {
        ++result_.StuckMessages;
        stuckArea_ = board.TouchLocShapeo;
    }
    if (table_.Won()) {
        result_.Won = true;
        finished_ = true;
    }
    return !finished_;
}

// Searches cyclically from the area behind `after`, which is itself skipped: with 3 areas and
// after = 1 it tries 2, then 0. An `after` of -1 starts at area 0. Returns -1 when no other area
// has a listed tile.
int BoardPlayer::NextAreaWithTiles(const BoardModel& board, int after) const
{
    const int n = board.MjMastObjAmount;
    for (int k = 1; k <= n; ++k) {
        const int a = (after + k) % std::max(1, n);
        if (a == after) continue;
        if (board.FirstListedTile(a) >= 0) return a;
    }
    return -1;
}

// True means only that the pick was sent, not that the board took it; callers check SeledCount or
// CardAmount afterwards.
bool BoardPlayer::PickTile(BoardModel& board, const Cell& c)
{
    const int idx = board.childCubeObjIdx.Get(c.X, c.Y, c.Z);
    if (idx < 0 || !board.Tile(idx).Standing) return false;
    table_.Pick(idx);
    return true;
}

bool BoardPlayer::SwitchTo(BoardModel& board, int area)
{
    const int idx = board.FirstListedTile(area);
    if (idx < 0) return false;
    table_.Pick(idx);
    // The board decides whether the pick changes the area, so success is read back from the model.
    if (board.TouchLocShapeo != area) return false;
    ++result_.AreaSwitches;
    // Forgetting the stuck mark lets the bot search that area afresh when it returns.
    stuckArea_ = -1;
    idleFrames_ = 0;
    return true;
}

// Writes `best` only when it returns true. The board is changed during the search but is back as
// it was on return.
bool BoardPlayer::FindMove(BoardModel& board, Move& best) const
{
    std::vector<Tile3> tiles;
    for (int i = 0; i < board.UsedingchildCubeMax && i < BoardModel::UsedingMax; ++i) {
        const auto k = static_cast<std::size_t>(i);
        const int x = board.UsedingchildCubeLocX[k], y = board.UsedingchildCubeLocY[k],
                  z = board.UsedingchildCubeLocZ[k];
        // List entries whose tile has left the grid are skipped; tiles of other areas are filtered
        // later by Live.
        if (board.UsedingchildCubeIdx[k] < 0 || board.childCubeObjIdx.Get(x, y, z) < 0 || !board.Occupied(x, y, z))
            continue;
        tiles.push_back({x, y, z});
    }
    if (tiles.empty()) return false;
    const AreaView view(board, board.TouchLocShapeo);
    std::vector<Candidate> moves;
    ListMoves(view, tiles, moves);
    if (moves.empty()) return false;
    // Look one move ahead: keep the move after which the most pairs, then the most free tiles, remain.
    long bestScore = -1;
    std::vector<Candidate> after;
    for (const Candidate& mv : moves) {
        int freeAfter = 0;
        {
            // The inner scope puts the tiles back before the next candidate is tried.
            const TryRemoval tried(board, mv.A, mv.B);
            ListMoves(view, tiles, after, &freeAfter);
        }
        // A weighted sum in which one pair is worth four free tiles, with pairs capped at 50: 3
        // pairs and 10 free tiles give 22, ahead of 4 pairs and 5 free with 21.
        const long score = 4L * static_cast<long>(std::min<std::size_t>(after.size(), 50)) + freeAfter;
        // Scores are at least 0, so the first candidate always sets `best`; on a tie the earlier
        // one stays.
        if (score > bestScore) {
            bestScore = score;
            best = {{mv.A[0], mv.A[1], mv.A[2]}, {mv.B[0], mv.B[1], mv.B[2]}};
        }
    }
    return true;
}

void BoardPlayer::Decide(BoardModel& board)
{
    if (board.RunStep < BuildStep::Playing || table_.Won() || board.CardAmount <= 0)
        return; // still building, or won and waiting for the final delay
    if (board.RunStep == BuildStep::Playing && board.TouchLocShapeo < 0) {
        Fail("no area was made current");
        return;
    }
    // Frames spent waiting on these timers do not count as idle.
    if (board.BusyTime > 0.0f || board.RepTime > 0.0f || board.MaskCanbeSelectTime > 0.0f ||
        board.FinalDelayTime > 0.0f)
        return;

    if (havePending_) {
        havePending_ = false;
        // Must be asked before the pick, which may take the tile away.
        const bool secondFree = board.CheckOneCanbeSelect(pending_.Second.X, pending_.Second.Y, pending_.Second.Z, 0) ==
                                0;
        if (board.SeledCount != 1) {
            ++misses_;
        } else if (PickTile(board, pending_.Second)) {
            // cardsBefore_ dates from before the first pick, so a removed pair shows as exactly
            // two fewer, such as 40 to 38.
            if (board.CardAmount == cardsBefore_ - 2) {
                ++result_.Pairs;
                result_.SideBySidePairs += secondFree ? 0 : 1;
                misses_ = 0;
                idleFrames_ = 0;
                return;
            }
            ++misses_;
        }
        if (misses_ > MissLimit) Fail("the board refused the bot's picks " + std::to_string(misses_) + " times");
        return;
    }

    const int current = board.TouchLocShapeo;
    if (board.CardSeledAmount <= 0) {
        const int next = NextAreaWithTiles(board, current);
        if (next < 0 || !SwitchTo(board, next)) Fail("the current area is empty and no other area can be picked");
        return;
    }

    Move move;
    if (stuckArea_ != current && FindMove(board, move)) {
        cardsBefore_ = board.CardAmount;
        if (!PickTile(board, move.First) || board.SeledCount != 1) {
            if (++misses_ > MissLimit) Fail("the board refused the bot's picks " + std::to_string(misses_) + " times");
            return;
        }
        pending_ = move;
        havePending_ = true;
        return;
    }
    // No pair here: after the board has given up (or long idle), play another area and come back later.
    if (stuckArea_ == current || ++idleFrames_ > IdleLimit) {
        const int next = NextAreaWithTiles(board, current);
        if (next < 0) {
            Fail("stuck in the last area with " + std::to_string(board.CardSeledAmount) + " tiles and no pair");
            return;
        }
        if (!SwitchTo(board, next)) Fail("could not switch to area " + std::to_string(next));
    }
}

} // namespace mj
