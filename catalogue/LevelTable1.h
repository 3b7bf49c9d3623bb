// Built-in layout table 1: 25 five-layer shapes in shape text (9 of 9 x 9 cells, then 16 of 11 x 11 cells,
// 140 to 184 tiles in non-decreasing order), then five empty shapes "z". Carried for level previews.
#pragma once

#include <array>
#include <string>

namespace mj {

class LevelTable1 {
public:
    static constexpr int Entries = 30;
    static constexpr int Shapes = 25;
    // Filled on first use, never changed.
    static const std::array<std::string, Entries>& TabDef0();
};

} // namespace mj
