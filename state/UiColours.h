// The colours the screens share, so the play screen, the level map and the menu keep one look.
#pragma once

#include "engine/Math.h"

namespace mj::ui_colours {

inline const engine::Vec4 kPanel{0.05f, 0.07f, 0.13f, 0.80f}; // backing of panels and bars
inline const engine::Vec4 kValue{1.0f, 1.0f, 1.0f, 1.0f};     // values and labels
inline const engine::Vec4 kGold{1.0f, 0.84f, 0.35f, 1.0f};    // titles
inline const engine::Vec4 kOutline{0.0f, 0.0f, 0.0f, 0.85f};  // text outlines
inline const engine::Vec4 kButtonBlue{0.20f, 0.52f, 0.92f, 0.95f};

} // namespace mj::ui_colours
