// The game-over sign and the final explosion of a finished level: a "game over" text that sinks into
// place, and eight slots of objects that the scene may fill and animate the same way.
#pragma once

#include "state/GameScript.h"

#include <array>

namespace mj {

class FinalProc : public GameScript {
public:
    std::array<engine::GameObject*, 8> resobj{};
    engine::Quat quatAng = engine::QuatIdentity();
    bool StartAni = false;
    bool StartGameOverAni = false;

    void CreateGameOver();
    void CreateFinalTime();

    void Awake() override;
    void Update() override;

private:
    engine::GameObject* explosion_ = nullptr;
};

} // namespace mj
