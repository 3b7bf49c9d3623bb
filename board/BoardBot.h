// BoardBot: plays a built board to the end through picks alone, as a player would. Every pick is the
// named message "SeledObject" with a tile's name, sent to "Scripts"; frames of 1/60 s run between picks.
//
// It reads the board engine's model to find a free pair of the current area (two free tiles of one face,
// or a free tile and the blocked twin beside it that the board accepts with it), and of the pairs it
// finds takes the one that leaves the most pairs and free tiles behind. When the current area is
// cleared it picks a tile of the next area that has tiles; when the board has given up on the current
// area (its no-more-pairs flag) it does the same, and coming back later lets the board reshuffle that
// area again. It never asks for a hint or a reshuffle: only the board's own automatic reshuffles run.
// While the board is busy (timers running, a reshuffle pending) it waits.
#pragma once

#include "board/model/BoardPlayer.h"

#include <string>
#include <vector>

namespace mj {

struct Game;
class MakeCube;

class BoardBot {
public:
    static constexpr float FrameStep = 1.0f / 60.0f;

    // The board is the MakeCube on the object "Scripts" of the running scene, already sent "Start0".
    explicit BoardBot(Game& game);

    // Runs frames and picks until the level is won, the bot is out of moves, or `maxFrames` have run.
    BoardBotResult Play(long long maxFrames);

    // One frame: a pick when the board is ready for one, then the frame itself. False once finished.
    bool Tick();
    const BoardBotResult& Result() const { return result_; }
    bool Finished() const { return finished_; }

private:
    struct Cell {
        int X, Y, Z;
    };
    struct Move {
        Cell First, Second; // First is free; Second is free or the blocked twin beside First
    };

    MakeCube* Board() const;
    void Decide(MakeCube& board);
    bool FindMove(MakeCube& board, Move& best) const;
    int NextAreaWithTiles(MakeCube& board, int after) const;
    bool PickTile(MakeCube& board, const Cell& c);
    bool SwitchTo(MakeCube& board, int area);
    void Fail(const std::string& why);

    Game& game_;
    BoardBotResult result_;
    bool finished_ = false;
    bool havePending_ = false; // the first tile of a move is selected; the second follows next frame
    Move pending_{};
    int cardsBefore_ = 0;
    int stuckArea_ = -1; // area for which the board raised its flag, until the bot leaves it
    int idleFrames_ = 0; // ready frames without a move
    int misses_ = 0;     // picks that did not do what the model said
    float lastRepTime_ = 0.0f;
};

} // namespace mj
