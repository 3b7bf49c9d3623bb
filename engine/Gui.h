// The immediate-mode GUI pass: what scripts draw in OnGui this frame. The desktop platform draws
// the commands after the scene; the headless platform only keeps them for the dump.
#pragma once

#include "engine/Math.h"

#include <string>
#include <vector>

namespace engine {

struct GuiStyle {
    float fontSize = 28.0f;
    Vec4 color{1.0f, 1.0f, 1.0f, 1.0f};
    Vec4 background{0.0f, 0.0f, 0.0f, 0.0f};
};

struct GuiLabel {
    Vec4 rect; // x, y from the top-left corner, width, height, in pixels
    std::string text;
    GuiStyle style;
};

class Gui {
public:
    void BeginFrame() { labels_.clear(); }
    void Label(const Vec4& rect, const std::string& text, const GuiStyle& style = {})
    {
        labels_.push_back({rect, text, style});
    }
    const std::vector<GuiLabel>& Labels() const { return labels_; }

private:
    std::vector<GuiLabel> labels_;
};

} // namespace engine
