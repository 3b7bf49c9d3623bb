// The interim scene's script: a moment after the scene starts it loads the play scene of the
// selected theme, once.
#pragma once

#include "state/GameScript.h"

namespace mj {

class MidScript : public GameScript {
public:
    // The play scene of a theme: "MainGame_Pavilion" for 0, "MainGame_Paradise" for 1, else "MainGame_Fram".
    static const char* SceneForTheme(int theme);

    void Start() override;
    void Update() override;

    float StepCount = 0.1f; // count-down in seconds; runs while not below 0
    int SelThemes = 0;
};

} // namespace mj
