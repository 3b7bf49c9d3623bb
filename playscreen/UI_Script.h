// Layout script of a heads-up canvas: places a title image, a progress bar with its frame and four
// texts (level, tiles, time, best) for the screen width, scaled from a 1080-pixel-wide reference, and
// shows the shared texts and the progress value in every GUI pass. The canvas is the scene's root
// object "Canvas".
#pragma once

#include "state/GameScript.h"

#include <array>

namespace mj {

class UI_Script : public GameScript {
public:
    engine::GameObject* UiTitleImageObject = nullptr;
    engine::GameObject* UiProgressBarBackObject = nullptr;
    engine::GameObject* UiProgressBarObject = nullptr;
    engine::GameObject* UiTextLevelObject = nullptr;
    engine::GameObject* UiTextTilesObject = nullptr;
    engine::GameObject* UiTextTimeObject = nullptr;
    engine::GameObject* UiTextBestObject = nullptr;
    float ScaleRateX = 1.0f;
    // Pairs of x and y of the level, tiles, time and best texts on a 1080-pixel-wide reference.
    std::array<float, 10> TextLocXY{167, 60, 540, 60, 167, 125, 540, 125, 0, 0};

    void Start() override;
    void OnGui() override;
    // Button handler of the canvas.
    void BottonProc1();
};

} // namespace mj
