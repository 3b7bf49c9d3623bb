// The built-in pin positions of the eight level maps, one table per theme and one row per level in
// level order. A row is four fields of four decimal digits: the pin's mark number, x and y of its
// local position in hundredths, and z (read and replaced by 0), as in "0000,0295,0615,0000" — the
// same text format as the map editor's pin file "levelmaploc.txt".
#pragma once

#include <array>
#include <span>
#include <string_view>

namespace mj {

class LevelMapTable {
public:
    static const std::array<std::string_view, 32> TabDef0;
    static const std::array<std::string_view, 33> TabDef1;
    static const std::array<std::string_view, 28> TabDef2;
    static const std::array<std::string_view, 29> TabDef3;
    static const std::array<std::string_view, 23> TabDef4;
    static const std::array<std::string_view, 20> TabDef5;
    static const std::array<std::string_view, 19> TabDef6;
    static const std::array<std::string_view, 19> TabDef7;

    // The table of a theme: 1 to 7 take TabDef1 to TabDef7, every other value TabDef0.
    static std::span<const std::string_view> Table(int theme);
};

} // namespace mj
