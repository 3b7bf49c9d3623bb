#include "board/BoardBot.h"

#include "board/MakeCube.h"
#include "engine/headless/HeadlessPlatform.h"
#include "state/Game.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace mj {

namespace {

// Frames the bot waits, ready but without a move and without the board's flag, before it treats the
// area as stuck (the board always either finds a pair or raises its flag well within this).
constexpr int IdleLimit = 240;
constexpr int MissLimit = 20;

// A copy of the cells around the current area: face types (0 = empty) and which tiles belong to it.
// Moves are tried on this copy to see what they leave behind.
class LocalArea {
public:
    void Load(const MakeCube& board, int area, const std::vector<std::array<int, 3>>& tiles)
    {
        int x0 = 1 << 20, y0 = 1 << 20, z0 = 1 << 20, x1 = -1, y1 = -1, z1 = -1;
        for (const auto& t : tiles) {
            x0 = std::min(x0, t[0]), x1 = std::max(x1, t[0]);
            y0 = std::min(y0, t[1]), y1 = std::max(y1, t[1]);
            z0 = std::min(z0, t[2]), z1 = std::max(z1, t[2]);
        }
        // Two cells of margin: the rules look two cells to the side.
        x0_ = x0 - 2, y0_ = y0, z0_ = z0 - 2;
        nx_ = x1 - x0 + 5, ny_ = y1 - y0 + 1, nz_ = z1 - z0 + 5;
        face_.assign(static_cast<std::size_t>(nx_ * ny_ * nz_), 0);
        mine_.assign(face_.size(), 0);
        for (int y = 0; y < ny_; ++y)
            for (int z = 0; z < nz_; ++z)
                for (int x = 0; x < nx_; ++x) {
                    const int gx = x + x0_, gy = y + y0_, gz = z + z0_;
                    const int f = board.childCubeObjType.Get(gx, gy, gz);
                    face_[Index(x, y, z)] = static_cast<int8_t>(f >= 1 ? f : 0);
                    mine_[Index(x, y, z)] = f >= 1 && board.childCubeObjIdx.Get(gx, gy, gz) >= 0 &&
                                            board.childCubeObjMastId.Get(gx, gy, gz) == area;
                }
        tiles_ = tiles;
    }

    int Face(int x, int y, int z) const
    {
        x -= x0_, y -= y0_, z -= z0_;
        if (x < 0 || x >= nx_ || y < 0 || y >= ny_ || z < 0 || z >= nz_) return 0;
        return face_[Index(x, y, z)];
    }
    bool Occupied(int x, int y, int z) const { return Face(x, y, z) >= 1; }
    void Clear(int x, int y, int z)
    {
        x -= x0_, y -= y0_, z -= z0_;
        face_[Index(x, y, z)] = 0;
        mine_[Index(x, y, z)] = 0;
    }
    void Restore(int x, int y, int z, int f)
    {
        x -= x0_, y -= y0_, z -= z0_;
        face_[Index(x, y, z)] = static_cast<int8_t>(f);
        mine_[Index(x, y, z)] = 1;
    }
    bool Live(int x, int y, int z) const
    {
        const int lx = x - x0_, ly = y - y0_, lz = z - z0_;
        return mine_[Index(lx, ly, lz)] != 0;
    }

    // A tile is free with an empty side along z and an empty side along x, in its own layer.
    bool Free(int x, int y, int z) const
    {
        if (Occupied(x, y, z - 1) && Occupied(x, y, z + 1)) return false;
        return !(Occupied(x - 1, y, z) && Occupied(x + 1, y, z));
    }
    // The blocked tile r may go with the selected tile s beside it.
    bool Accepts(int sx, int sy, int sz, int rx, int ry, int rz) const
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

    const std::vector<std::array<int, 3>>& Tiles() const { return tiles_; }

private:
    std::size_t Index(int x, int y, int z) const
    {
        return (static_cast<std::size_t>(y) * nz_ + static_cast<std::size_t>(z)) * nx_ + static_cast<std::size_t>(x);
    }
    int x0_ = 0, y0_ = 0, z0_ = 0, nx_ = 0, ny_ = 0, nz_ = 0;
    std::vector<int8_t> face_;
    std::vector<uint8_t> mine_;
    std::vector<std::array<int, 3>> tiles_;
};

struct Candidate {
    std::array<int, 3> A, B;
};

// Pairs the board would take now: free twins, and a free tile with the blocked twin beside it.
void ListMoves(const LocalArea& m, std::vector<Candidate>& out, int* freeCount = nullptr)
{
    out.clear();
    std::array<std::vector<std::array<int, 3>>, 64> freeByFace;
    int free = 0;
    for (const auto& t : m.Tiles()) {
        if (!m.Live(t[0], t[1], t[2])) continue;
        if (m.Free(t[0], t[1], t[2])) {
            freeByFace[static_cast<std::size_t>(m.Face(t[0], t[1], t[2]))].push_back(t);
            ++free;
        }
    }
    for (const auto& group : freeByFace)
        for (std::size_t i = 0; i < group.size(); ++i)
            for (std::size_t j = i + 1; j < group.size(); ++j) out.push_back({group[i], group[j]});
    static const int dx[4] = {-1, 1, 0, 0}, dz[4] = {0, 0, -1, 1};
    for (const auto& group : freeByFace)
        for (const auto& s : group)
            for (int d = 0; d < 4; ++d) {
                const int rx = s[0] + dx[d], ry = s[1], rz = s[2] + dz[d];
                if (m.Face(rx, ry, rz) != m.Face(s[0], s[1], s[2]) || !m.Live(rx, ry, rz) || m.Free(rx, ry, rz))
                    continue;
                if (m.Accepts(s[0], s[1], s[2], rx, ry, rz)) out.push_back({s, {rx, ry, rz}});
            }
    if (freeCount) *freeCount = free;
}

} // namespace

BoardBot::BoardBot(Game& game) : game_(game) {}

MakeCube* BoardBot::Board() const
{
    engine::GameObject* scripts = game_.engine.Find("Scripts");
    return scripts ? scripts->GetScript<MakeCube>() : nullptr;
}

void BoardBot::Fail(const std::string& why)
{
    finished_ = true;
    result_.Won = false;
    result_.Failure = why;
}

BoardBotResult BoardBot::Play(long long maxFrames)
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

bool BoardBot::Tick()
{
    if (finished_) return false;
    MakeCube* board = Board();
    if (!board) {
        Fail("no board on \"Scripts\"");
        return false;
    }
    Decide(*board);
    if (finished_) return false;
    engine::HeadlessFrame(game_.engine, FrameStep);
    ++result_.Frames;
    // The reshuffle loop runs inside the frame in which its timer runs out.
    if (lastRepTime_ > 0.0f && board->RepTime <= 0.0f) ++result_.AutoReshuffles;
    lastRepTime_ = board->RepTime;
    auto& play = game_.state.PlayScript;
    if (play.UnablePairFlag) {
        // The play screen would show its no-more-pairs message and take the flag down.
        ++result_.StuckMessages;
        play.UnablePairFlag = false;
        stuckArea_ = game_.state.MakeCube.TouchLocShapeo;
    }
    if (game_.state.MakeCube.FinalFlag) {
        result_.Won = true;
        finished_ = true;
    }
    return !finished_;
}

int BoardBot::NextAreaWithTiles(MakeCube& board, int after) const
{
    const int n = board.MjMastObjAmount;
    for (int k = 1; k <= n; ++k) {
        const int a = (after + k) % std::max(1, n);
        if (a == after) continue;
        const engine::GameObject* mast = board.MastObject(a);
        if (!mast) continue;
        for (const engine::GameObject* child : mast->Children())
            if (engine::Exists(child) && child->Name().size() > 3 && child->Name().compare(0, 3, "MJ:") == 0) return a;
    }
    return -1;
}

bool BoardBot::PickTile(MakeCube& board, const Cell& c)
{
    const engine::GameObject* tile = board.TileObject(board.childCubeObjIdx.Get(c.X, c.Y, c.Z));
    if (!tile) return false;
    game_.engine.SendMessage("Scripts", "SeledObject", tile->Name());
    return true;
}

bool BoardBot::SwitchTo(MakeCube& board, int area)
{
    const engine::GameObject* mast = board.MastObject(area);
    if (!mast) return false;
    for (const engine::GameObject* child : mast->Children()) {
        if (!engine::Exists(child) || child->Name().compare(0, 3, "MJ:") != 0) continue;
        game_.engine.SendMessage("Scripts", "SeledObject", child->Name());
        if (game_.state.MakeCube.TouchLocShapeo != area) return false;
        ++result_.AreaSwitches;
        stuckArea_ = -1;
        idleFrames_ = 0;
        return true;
    }
    return false;
}

bool BoardBot::FindMove(MakeCube& board, Move& best) const
{
    std::vector<std::array<int, 3>> tiles;
    for (int i = 0; i < board.UsedingchildCubeMax && i < MakeCube::UsedingMax; ++i) {
        const auto k = static_cast<std::size_t>(i);
        const int x = board.UsedingchildCubeLocX[k], y = board.UsedingchildCubeLocY[k],
                  z = board.UsedingchildCubeLocZ[k];
        if (board.UsedingchildCubeIdx[k] < 0 || board.childCubeObjIdx.Get(x, y, z) < 0 || !board.Occupied(x, y, z))
            continue;
        tiles.push_back({x, y, z});
    }
    if (tiles.empty()) return false;
    LocalArea model;
    model.Load(board, game_.state.MakeCube.TouchLocShapeo, tiles);
    std::vector<Candidate> moves;
    ListMoves(model, moves);
    if (moves.empty()) return false;
    // Look one move ahead: keep the move after which the most pairs, then the most free tiles, remain.
    long bestScore = -1;
    std::vector<Candidate> after;
    for (const Candidate& mv : moves) {
        const int fa = model.Face(mv.A[0], mv.A[1], mv.A[2]), fb = model.Face(mv.B[0], mv.B[1], mv.B[2]);
        model.Clear(mv.A[0], mv.A[1], mv.A[2]);
        model.Clear(mv.B[0], mv.B[1], mv.B[2]);
        int freeAfter = 0;
        ListMoves(model, after, &freeAfter);
        model.Restore(mv.A[0], mv.A[1], mv.A[2], fa);
        model.Restore(mv.B[0], mv.B[1], mv.B[2], fb);
        const long score = 4L * static_cast<long>(std::min<std::size_t>(after.size(), 50)) + freeAfter;
        if (score > bestScore) {
            bestScore = score;
            best = {{mv.A[0], mv.A[1], mv.A[2]}, {mv.B[0], mv.B[1], mv.B[2]}};
        }
    }
    return true;
}

void BoardBot::Decide(MakeCube& board)
{
    auto& mc = game_.state.MakeCube;
    if (board.RunStep < 1004 || mc.FinalFlag || mc.CardAmount <= 0)
        return; // still building, or won and waiting for the final delay
    if (board.RunStep == 1004 && mc.TouchLocShapeo < 0) {
        Fail("no area was made current");
        return;
    }
    if (board.BusyTime > 0.0f || board.RepTime > 0.0f || board.MaskCanbeSelectTime > 0.0f ||
        board.FinalDelayTime > 0.0f)
        return;

    if (havePending_) {
        havePending_ = false;
        const bool secondFree = board.CheckOneCanbeSelect(pending_.Second.X, pending_.Second.Y, pending_.Second.Z, 0) ==
                                0;
        if (board.SeledCount != 1) {
            ++misses_;
        } else if (PickTile(board, pending_.Second)) {
            if (mc.CardAmount == cardsBefore_ - 2) {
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

    const int current = mc.TouchLocShapeo;
    if (mc.CardSeledAmount <= 0) {
        const int next = NextAreaWithTiles(board, current);
        if (next < 0 || !SwitchTo(board, next)) Fail("the current area is empty and no other area can be picked");
        return;
    }

    Move move;
    if (stuckArea_ != current && FindMove(board, move)) {
        cardsBefore_ = mc.CardAmount;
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
            Fail("stuck in the last area with " + std::to_string(mc.CardSeledAmount) + " tiles and no pair");
            return;
        }
        if (!SwitchTo(board, next)) Fail("could not switch to area " + std::to_string(next));
    }
}

} // namespace mj
