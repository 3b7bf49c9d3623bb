// The level browser with a page of preview slots and world-space page buttons, on the object
// "LevelScript" of its scene: a press on "pblv_left(Clone)", "pblv_right(Clone)", "pblv_random(Clone)"
// or "pblv_menu(Clone)" pages, plays a random level or goes home; a press on a slot plays its level.
#pragma once

#include "levelselect/LevelPageBrowser.h"

namespace mj {

class LevelScript : public LevelPageBrowser {
public:
    void OnGui() override;
    // The world-space buttons under a press of the primary pointer, seen through _camPlayer.
    void CheckButtons();

protected:
    LevelBrowserRecords& Shared() const override { return S().LevelScript; }
    const int* MaxLevels(int& count) const override;
    float RigYaw() const override { return 1.0f; }
    engine::GuiStyle MakeFont() const override;
};

} // namespace mj
