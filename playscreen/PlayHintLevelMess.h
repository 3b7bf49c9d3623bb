// A sliding level message: on the shared start flag the scene's 3D text "LevelMess" shows the shared
// text, drops 5 units, waits and rises back.
#pragma once

#include "state/GameScript.h"

namespace mj {

class PlayHintLevelMess : public GameScript {
public:
    engine::GameObject* LevelMessText1 = nullptr;
    engine::Text* LevelMessTextMesh1 = nullptr;
    int RunStep = 0;
    float RunTime = 0.0f;
    engine::Vec3 NewPos{0.0f};

    static constexpr engine::Vec3 RestPos{-100.0f, -92.0f, 210.0f};
    static constexpr engine::Vec3 DropPos{-100.0f, -97.0f, 210.0f};

    void Start() override;
    void Update() override;
};

} // namespace mj
