// A preview slot of the level browser screens, on the preview camera "L" + n + " Camera": it places
// the camera over its target, finds the parent of the slot's preview tiles ("MjMastObj" + n) and
// answers "CreateLevel" (records the level the slot shows) and "RemoveCube" (removes the slot's tiles).
#pragma once

#include "state/GameScript.h"

#include <array>

namespace mj {

class QuickShowProc : public GameScript {
public:
    static constexpr int ChildMax = 500;

    void Awake() override;
    void Start() override;

    void CreateLevel(int n);
    void RemoveCube(int unused);

    engine::GameObject* target = nullptr;
    int Sid = -1;
    engine::GameObject* MjMastObj = nullptr;
    int SelThemes = 0;
    int Level1 = -1;
    std::array<engine::GameObject*, ChildMax> childCubeObj{};
    int CardDefAmount = 0;
};

} // namespace mj
