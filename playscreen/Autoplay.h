// The autoplay bot of `--autoplay T-N`: plays one level through the real input path. It sets the menu's
// shared fields as the level map would, loads "MainGame_Paradise", waits until play opens and then, pair
// by pair, finds two free tiles of the same face in the current area (reading the board engine's
// model), projects each through the main camera and taps there: pointer move, press, hold, release.
// When a tile is hidden or off screen it turns the camera with a drag or zooms out with the wheel;
// when the current area is cleared or stuck it taps a tile of another area, and as a last resort the
// reshuffle button.
//
// It prints one line per removed pair and a last line with the outcome to `out`. Drive it from the
// platform's before-frame hook (after the input was reset, before the engine steps).
#pragma once

#include "engine/Math.h"

#include <cstdio>
#include <string>

namespace engine {
class GameObject;
}

namespace mj {

struct Game;
class MakeCube;
class PlayScript;

class Autoplay {
public:
    // `theme` and `level` are 0-based.
    Autoplay(Game& game, int theme, int level, std::FILE* out = stdout);

    // Sets the shared fields and loads the play scene; false (with `error`) when the level does not exist.
    bool Begin(std::string& error);
    // Feeds this frame's input.
    void BeforeFrame();

    bool Finished() const { return finished_; }
    bool Won() const { return won_; }
    // 0 when the level was won, 1 otherwise.
    int ExitCode() const { return won_ ? 0 : 1; }
    int Pairs() const { return pairs_; }
    // Ends a run that stopped before the level did (a frame limit): prints the outcome as lost.
    void Stop(const std::string& why)
    {
        if (!finished_) Finish(false, why);
    }

    // Frames the bot may use before it gives up (about 20 minutes at 60 frames a second).
    long long frameBudget = 72000;

private:
    enum class Phase { WaitPlay, Decide, Acting, Verify, Ending, Done };
    enum class Action { None, TapFirst, TapSecond, SwitchArea, Drag, Wheel, ClickButton, ResetPointer };

    struct Tap {
        engine::Vec2 point{0.0f};
        std::string name;
    };

    void Decide(MakeCube& board, PlayScript& play);
    bool InputReady(const MakeCube& board, const PlayScript& play) const;
    // A screen point at which a tap reaches the tile object (first hit of the pick ray), if any.
    // `offScreen` is raised when a point of the tile lies outside the playing field.
    bool TapPoint(const engine::GameObject& tile, const PlayScript& play, engine::Vec2& point, bool* offScreen) const;
    bool ChoosePair(MakeCube& board, const PlayScript& play, Tap& first, Tap& second, bool& anyPair,
                    bool& offScreen) const;
    bool ChooseOtherArea(MakeCube& board, const PlayScript& play, Tap& tap) const;
    void StartTap(Action a, const Tap& tap);
    void StartDrag(engine::Vec2 delta);
    void StartWheel(int notches);
    void StartClick(const std::string& uiPath);
    void RunAction();
    void AfterAction(MakeCube& board);
    void Adjust(bool offScreen);
    void Finish(bool won, const std::string& why);
    void Line(const std::string& s);
    float Now() const;
    float MouseScale() const;
    // A screen point where a tap reaches no button and picks nothing (the top panel).
    engine::Vec2 SafePoint(const PlayScript& play) const;

    Game& game_;
    int theme_, level_;
    std::FILE* out_;
    Phase phase_ = Phase::WaitPlay;
    Action action_ = Action::None;
    int step_ = 0;
    float stepTime_ = 0.0f;
    engine::Vec2 point_{0.0f};
    engine::Vec2 dragStep_{0.0f};
    int dragFrames_ = 0;
    int wheelNotches_ = 0;
    Tap first_, second_;
    bool haveSecond_ = false;

    long long frames_ = 0;
    bool finished_ = false;
    bool won_ = false;
    int pairs_ = 0;
    int cardsBefore_ = 0;
    int areaBefore_ = 0;
    int hintsAtStart_ = 0, reshufflesAtStart_ = 0;
    int adjustments_ = 0; // camera moves since the last progress
    int zoomOuts_ = 0;    // wheel zooms since the last progress
    int viewIndex_ = 0;   // the view of the round that the camera goes to
    bool viewReached_ = true;
    bool cameraStill_ = false;
    engine::Vec3 lastCamPos_{0.0f};
    engine::Vec3 lastCamForward_{0.0f};
    int misses_ = 0;           // taps that did not do what they should, since the last progress
    float stuckSince_ = -1.0f; // time at which the current area was first seen without a pair
    float playOpenedAt_ = -1.0f;
};

} // namespace mj
