#include "board/BoardBot.h"

#include "board/MakeCube.h"
#include "state/Game.h"

namespace mj {

// The running scene as the bot's table: the board's model, picks as messages, headless frames.
class BoardBot::SceneTable final : public BoardTable {
public:
    explicit SceneTable(BoardBot& bot) : bot_(bot) {}
    BoardModel& Model() override { return bot_.Board()->Model(); }
    void Pick(int tile) override
    {
        if (const engine::GameObject* t = bot_.Board()->TileObject(tile))
            bot_.game_.engine.SendMessage("Scripts", "SeledObject", t->Name());
    }
    // A frame as the headless platform runs one without a script: new input edges, then the step.
    void Frame(float dt) override
    {
        bot_.game_.engine.GetInput().BeginFrame();
        bot_.game_.engine.Step(dt);
    }
    bool TakeStuckFlag() override
    {
        // The play screen would show its no-more-pairs message and take the flag down.
        auto& play = bot_.game_.state.PlayScript;
        const bool raised = play.UnablePairFlag;
        play.UnablePairFlag = false;
        return raised;
    }
    bool Won() override { return bot_.game_.state.MakeCube.FinalFlag; }

private:
    BoardBot& bot_;
};

BoardBot::BoardBot(Game& game)
    : game_(game), table_(std::make_unique<SceneTable>(*this)), player_(std::make_unique<BoardPlayer>(*table_))
{
}

BoardBot::~BoardBot() = default;

MakeCube* BoardBot::Board() const
{
    engine::GameObject* scripts = game_.engine.Find("Scripts");
    return scripts ? scripts->GetScript<MakeCube>() : nullptr;
}

const BoardBotResult& BoardBot::Result() const { return noBoardFinished_ ? noBoard_ : player_->Result(); }

bool BoardBot::Finished() const { return noBoardFinished_ || player_->Finished(); }

bool BoardBot::Tick()
{
    if (Finished()) return false;
    if (!Board()) {
        noBoard_ = player_->Result();
        noBoard_.Won = false;
        noBoard_.Failure = "no board on \"Scripts\"";
        noBoardFinished_ = true;
        return false;
    }
    return player_->Tick();
}

BoardBotResult BoardBot::Play(long long maxFrames)
{
    while (!Finished()) {
        if (Result().Frames >= maxFrames) {
            // The budget is the player's own limit: let it record the failure.
            player_->Play(maxFrames);
            break;
        }
        Tick();
    }
    return Result();
}

} // namespace mj
