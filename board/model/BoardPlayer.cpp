/*
 * Plays a board to its end by alternating one decision with one frame. Each tick first lets the
 * bot make at most one pick, then advances the table, then reads back the reshuffle timer, the
 * stuck flag and the win. A pair takes two decisions, so the chosen move is held in shared state
 * between them, together with the tile count that later proves the pair came off. Failing sets the
 * finished flag, which ends both the tick and the play loop.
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
// Misses add up until a pair comes off, so the 21st since the last removed pair ends the run.
constexpr int MissLimit = 20;

} // namespace

void ModelTable::Frame(float dt)
{
    std::array<int, BoardModel::RemovedQueueUsed> gone{};
    model_.PreRemovedCubeProc(dt, gone);
    const StepResult r = model_.Step(dt, rnd_);
    // Both flags latch: a later step that reports false does not clear them, so a raise survives
    // until it is read.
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

BoardBotResult BoardPlayer::Play(long long maxFrames)
{
    while (!finished_) {
        // Tested before the tick, so a budget of 0 fails without running a frame. Frames already
        // run through Tick count towards it too.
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
    // A failure in the decision ends the run before the frame, which is then neither run nor
    // counted.
    if (finished_) return false;
    table_.Frame(FrameStep);
    ++result_.Frames;
    // The reshuffle loop runs inside the frame in which its timer runs out.
    const float repTime = board.Timers().RepTime;
    // Counts only the crossing from above zero to zero or below, so a timer resting at zero is not
    // counted again.
    if (lastRepTime_ > 0.0f && repTime <= 0.0f) ++result_.AutoReshuffles;
    lastRepTime_ = repTime;
    if (table_.TakeStuckFlag()) {
        ++result_.StuckMessages;
        stuckArea_ = board.CurrentArea();
    }
    if (table_.Won()) {
        result_.Won = true;
        finished_ = true;
    }
    return !finished_;
}

// Searches cyclically from the area following `after`: with 4 areas and after = 2 it tries 3, 0, 1
// and skips 2 itself. Returns -1 when no other area lists a tile.
int BoardPlayer::NextAreaWithTiles(const BoardModel& board, int after) const
{
    const int n = board.RecordCount();
    for (int k = 1; k <= n; ++k) {
        const int a = (after + k) % std::max(1, n);
        if (a == after) continue;
        if (board.FirstListedTile(a) >= 0) return a;
    }
    return -1;
}

// True means only that the pick was sent; callers check the selection or the tile count to learn
// whether it worked.
bool BoardPlayer::PickTile(BoardModel& board, int idx)
{
    if (board.FaceOf(idx) < 1 || !board.Tile(idx).Standing) return false;
    table_.Pick(idx);
    return true;
}

bool BoardPlayer::SwitchTo(BoardModel& board, int area)
{
    const int idx = board.FirstListedTile(area);
    if (idx < 0) return false;
    table_.Pick(idx);
    // Read straight after the pick, so the table's Pick must have acted on the model by the time
    // it returns.
    if (board.CurrentArea() != area) return false;
    ++result_.AreaSwitches;
    // Forgetting the stuck area lets the bot search it again when it comes back.
    stuckArea_ = -1;
    idleFrames_ = 0;
    return true;
}

bool BoardPlayer::FindMove(BoardModel& board, BoardMove& best) const
{
    std::vector<BoardMove> moves;
    board.ListMoves(moves);
    if (moves.empty()) return false;
    // Look one move ahead: keep the move after which the most pairs, then the most free tiles, remain.
    long bestScore = -1;
    std::vector<BoardMove> after;
    for (const BoardMove& mv : moves) {
        int freeAfter = 0;
        board.ListMovesAfter(mv, after, &freeAfter);
        // A weighted sum: one pair counts as much as four free tiles, and pairs count up to 50. 10
        // pairs and 12 free tiles score 52. On a tie the earlier move stays.
        const long score = 4L * static_cast<long>(std::min<std::size_t>(after.size(), 50)) + freeAfter;
        if (score > bestScore) {
            bestScore = score;
            best = mv;
        }
    }
    return true;
}

void BoardPlayer::Decide(BoardModel& board)
{
    if (board.Stage() < BuildStep::Playing || table_.Won() || board.TilesLeft() <= 0)
        return; // still building, or won and waiting for the final delay
    if (board.CurrentArea() < 0) {
        Fail("no area was made current");
        return;
    }
    if (!board.ReadyForPick()) return;

    if (havePending_) {
        // Cleared before the outcome is known, so a failed second pick leads to a new search
        // instead of a retry.
        havePending_ = false;
        const BoardTile& second = board.Tile(pending_.Second);
        // Must be read before the pick, which may take the tile off the board.
        const bool secondFree = board.CheckOneCanbeSelect(second.X, second.Y, second.Z, 0) == 0;
        if (board.SelectedTile() < 0) {
            ++misses_;
        } else if (PickTile(board, pending_.Second)) {
            // Success is judged by the count alone: 40 tiles before the first pick must be 38 now.
            if (board.TilesLeft() == cardsBefore_ - 2) {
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

    const int current = board.CurrentArea();
    if (board.AreaTilesLeft() <= 0) {
        const int next = NextAreaWithTiles(board, current);
        if (next < 0 || !SwitchTo(board, next)) Fail("the current area is empty and no other area can be picked");
        return;
    }

    BoardMove move;
    // An area the board has given up on is not searched, even if it has a move.
    if (stuckArea_ != current && FindMove(board, move)) {
        cardsBefore_ = board.TilesLeft();
        if (!PickTile(board, move.First) || board.SelectedTile() < 0) {
            if (++misses_ > MissLimit) Fail("the board refused the bot's picks " + std::to_string(misses_) + " times");
            return;
        }
        pending_ = move;
        havePending_ = true;
        return;
    }
    // No pair here: after the board has given up (or long idle), play another area and come back later.
    if (stuckArea_ == current || ++idleFrames_ > IdleLimit) {
        // Reached at once for a stuck area, otherwise on the 241st idle frame, about four seconds
        // of ready frames.
        const int next = NextAreaWithTiles(board, current);
        if (next < 0) {
            Fail("stuck in the last area with " + std::to_string(board.AreaTilesLeft()) + " tiles and no pair");
            return;
        }
        if (!SwitchTo(board, next)) Fail("could not switch to area " + std::to_string(next));
    }
}

} // namespace mj
