// BoardBot: the board bot (board/model/BoardPlayer.h) playing the MakeCube of a running scene. Its picks
// are the named message "SeledObject" with the tile object's name, sent to "Scripts", as the play screen
// sends them; frames of 1/60 s run through the engine's step between picks (as the headless platform runs them), and the bot reads the
// board's model and the shared flags (no-more-pairs, won) that the play screen would see.
#pragma once

#include "board/model/BoardPlayer.h"

#include <memory>
#include <string>

namespace mj {

struct Game;
class MakeCube;

class BoardBot {
public:
    static constexpr float FrameStep = BoardPlayer::FrameStep;

    // The board is the MakeCube on the object "Scripts" of the running scene, already sent "Start0".
    explicit BoardBot(Game& game);
    ~BoardBot();

    // Runs frames and picks until the level is won, the bot is out of moves, or `maxFrames` have run.
    BoardBotResult Play(long long maxFrames);

    // One frame: a pick when the board is ready for one, then the frame itself. False once finished.
    bool Tick();
    const BoardBotResult& Result() const;
    bool Finished() const;

private:
    class SceneTable;

    MakeCube* Board() const;

    Game& game_;
    std::unique_ptr<SceneTable> table_;
    std::unique_ptr<BoardPlayer> player_;
    BoardBotResult noBoard_; // the result when there is no board to play
    bool noBoardFinished_ = false;
};

} // namespace mj
