// Built-in layout table 0. Entry 1 is the text the menu tile pile reads (the empty shape "z"); entries 0, 2,
// 4 and 6 are level descriptions in the game's earlier comma form (a header of 8 fields, records of 12
// fields, each section closed by a record beginning "999"), kept as data only.
#pragma once

#include <array>
#include <string>

namespace mj {

class LevelTable0 {
public:
    static constexpr int Entries = 9;
    // Filled on first use, never changed.
    static const std::array<std::string, Entries>& TabDef();
};

} // namespace mj
