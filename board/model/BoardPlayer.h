// BoardPlayer: plays a built board to the end through picks alone, as a player would, with frames of
// 1/60 s between picks. It asks the board's model for the pairs of the current area that can be taken
// now (BoardModel::ListMoves), and takes the one that leaves the most pairs and free tiles behind (the
// model looks ahead for it without taking the pair). When the current area is cleared it picks a tile of the next area that
// has tiles; when the board has given up on the current area (its no-more-pairs flag) it does the same,
// and coming back later lets the board reshuffle that area again. It never asks for a hint or a
// reshuffle: only the board's own automatic reshuffles run. While the board is busy it waits.
//
// What it plays on is a BoardTable: the model, a pick of a tile index, one frame, and the two flags the
// play screen would see. ModelTable plays the bare model (the level checker, no scene at all); the play
// scene's MakeCube is played through BoardBot (board/BoardBot.h), which sends the picks as messages.
#pragma once

#include "board/model/BoardModel.h"

#include <string>

namespace mj {

struct BoardBotResult {
    bool Won = false;
    int Pairs = 0;           // pairs removed
    int SideBySidePairs = 0; // of those, a free tile with the blocked twin beside it
    int AutoReshuffles = 0;  // times the board's reshuffle loop ran by itself
    int StuckMessages = 0;   // times the board raised its no-more-pairs flag
    int AreaSwitches = 0;    // picks that made another area current
    long long Frames = 0;    // frames run until the level was won (or the bot gave up)
    std::string Failure;     // why the bot gave up; empty when it won
};

class BoardTable {
public:
    virtual ~BoardTable() = default;
    virtual BoardModel& Model() = 0;
    virtual void Pick(int tile) = 0;
    virtual void Frame(float dt) = 0;
    // The no-more-pairs flag, taken down as the play screen would; true once per raise.
    virtual bool TakeStuckFlag() = 0;
    virtual bool Won() = 0;
};

// The bare model with its own random stream: a frame is the removal clock and the model's step.
class ModelTable final : public BoardTable {
public:
    ModelTable(BoardModel& model, BoardRandom& rnd) : model_(model), rnd_(rnd) {}
    BoardModel& Model() override { return model_; }
    void Pick(int tile) override { model_.Pick(tile); }
    void Frame(float dt) override;
    bool TakeStuckFlag() override;
    bool Won() override { return won_; }
    // "\n Shape not fount" when the build steps found no area to make current.
    const std::string& StepErrors() const { return errors_; }

private:
    BoardModel& model_;
    BoardRandom& rnd_;
    bool stuck_ = false;
    bool won_ = false;
    std::string errors_;
};

class BoardPlayer {
public:
    static constexpr float FrameStep = 1.0f / 60.0f;

    explicit BoardPlayer(BoardTable& table) : table_(table) {}

    // Runs frames and picks until the level is won, the bot is out of moves, or `maxFrames` have run.
    BoardBotResult Play(long long maxFrames);
    // One frame: a pick when the board is ready for one, then the frame itself. False once finished.
    bool Tick();
    const BoardBotResult& Result() const { return result_; }
    bool Finished() const { return finished_; }

private:
    void Decide(BoardModel& board);
    bool FindMove(BoardModel& board, BoardMove& best) const;
    int NextAreaWithTiles(const BoardModel& board, int after) const;
    bool PickTile(BoardModel& board, int idx);
    bool SwitchTo(BoardModel& board, int area);
    void Fail(const std::string& why);

    BoardTable& table_;
    BoardBotResult result_;
    bool finished_ = false;
    bool havePending_ = false; // the first tile of a move is selected; the second follows next frame
    BoardMove pending_{};
    int cardsBefore_ = 0;
    int stuckArea_ = -1; // area for which the board raised its flag, until the bot leaves it
    int idleFrames_ = 0; // ready frames without a move
    int misses_ = 0;     // picks that did not do what the model said
    float lastRepTime_ = 0.0f;
};

} // namespace mj
