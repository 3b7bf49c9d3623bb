// Built-in layout table 2: 20 five-layer shapes of 11 x 11 cells with 184 to 240 tiles, then two empty
// shapes "z". Carried for level previews.
#pragma once

#include <array>
#include <string>

namespace mj {

class LevelTable2 {
public:
    static constexpr int Entries = 22;
    static constexpr int Shapes = 20;
    // Tiles of each shape, in table order.
    static constexpr std::array<int, Shapes> TileCounts = {184, 184, 192, 186, 192, 204, 200, 204, 206, 208,
                                                           212, 220, 222, 224, 226, 236, 234, 232, 232, 240};
    // Filled on first use, never changed.
    static const std::array<std::string, Entries>& TabDef0();
};

} // namespace mj
