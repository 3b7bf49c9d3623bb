// A sliding level message: on the shared start flag the scene's 3D text "LevelMess" shows the shared
// text, drops 5 units, waits and rises back.
#pragma once

#include "state/GameScript.h"

namespace mj {

// The message's steps; the values are the numbers the logs print.
enum class LevelMessStep {
    Idle = 0,
    Show = 1000,   // sets the text at the resting place and starts the drop
    Drop = 1001,   // moves down for 1.75 s
    Rise = 1002,   // moves back up for 1 s
    Rested = 1003, // back at rest until the next start flag
};

class PlayHintLevelMess : public GameScript {
public:
    engine::GameObject* LevelMessText1 = nullptr;
    engine::Text* LevelMessTextMesh1 = nullptr;
    LevelMessStep RunStep = LevelMessStep::Idle;
    float RunTime = 0.0f;
    engine::Vec3 NewPos{0.0f};

    static constexpr engine::Vec3 RestPos{-100.0f, -92.0f, 210.0f};
    static constexpr engine::Vec3 DropPos{-100.0f, -97.0f, 210.0f};

    void Start() override;
    void Update() override;
};

} // namespace mj
