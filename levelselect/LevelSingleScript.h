// The one-level-at-a-time browser, on the object "LevelSingleScript" of its scene: the page shows one
// level; drawn buttons of the GUI pass page left and right and go home, a label names the level and
// its best time, and a press on the preview's box "Cube_Box(Clone)" (or on the slot) plays it.
#pragma once

#include "levelselect/LevelPageBrowser.h"

#include <string>

namespace mj {

class LevelSingleScript : public LevelPageBrowser {
public:
    // A button of the GUI pass: its rectangle (x, y from the top-left corner, width, height), its
    // picture and the sign drawn on it.
    struct DrawnButton {
        engine::Vec4 rect{0.0f};
        std::string texture;
        std::string sign;
    };

    void OnGui() override;
    // A press on the preview's box through _CamObjPlayer plays the page's level; true when it did.
    bool CheckCubeRay();
    // The label under the page buttons: "Level:" + page + the best time when there is one.
    std::string LevelLabel() const;

    engine::GameObject* _CamObjPlayer = nullptr;
    float KeyBusyTime = 0.0f;
    float ScaleRateX = 1.0f;
    float ScaleRateY = 1.0f;
    DrawnButton HomeButton, LeftButton, RightButton;

protected:
    LevelBrowserRecords& Shared() const override { return S().LevelSingleScript; }
    const int* MaxLevels(int& count) const override;
    float RigYaw() const override { return -0.35f; }
    float SlotShare() const override { return 0.75f; }
    engine::GuiStyle MakeFont() const override;
    void StartMore() override;
    void UpdateMore() override;

private:
    bool Pressed(const DrawnButton& b) const;
};

} // namespace mj
