/*
 * Supplies a fixed table of 30 shape texts, built on the first request and shared by all callers
 * after that. A hand-drawn shape comes first, 24 shapes made from size and tile count pairs
 * follow, and empty shapes fill the rest.
 */
#include "catalogue/LevelTable1.h"

#include "catalogue/LayoutPattern.h"

#include <cstddef>

namespace mj {

namespace {

// The first layout, drawn by hand: a framed pile with a lattice in the middle layer.
constexpr const char* FirstShape =
    "#########-#.......#-#.......#-#..###..#-#..###..#-#..###..#-#.......#-#.......#-#########/"
    ".........-.........-.........-...###...-...###...-...###...-.........-.........-........./"
    ".........-.#######.-.#.#.#.#.-.#######.-.#.###.#.-.#######.-.#.#.#.#.-.#######.-........./"
    ".........-.........-.........-...###...-...###...-...###...-.........-.........-........./"
    "#########-#.......#-#.......#-#..###..#-#..#.#..#-#..###..#-#.......#-#.......#-#########/z";

struct Layout {
    int size;
    int tiles;
};

// Entries 1 to 24: the rest of the 9 x 9 group, then the 11 x 11 group.
constexpr Layout Generated[LevelTable1::Shapes - 1] = {
    {9, 144},  {9, 148},  {9, 148},  {9, 152},  {9, 156},  {9, 160},  {9, 164},  {9, 168},
    {11, 168}, {11, 170}, {11, 172}, {11, 172}, {11, 174}, {11, 176}, {11, 176}, {11, 178},
    {11, 180}, {11, 180}, {11, 182}, {11, 182}, {11, 184}, {11, 184}, {11, 184}, {11, 184},
};

std::array<std::string, LevelTable1::Entries> Build()
{
    std::array<std::string, LevelTable1::Entries> table;
    table[0] = FirstShape;
    // Generated has no row for the hand-drawn entry, hence i - 1: entry 1 takes {9, 144}. The
    // entry number is also passed as the variant, which sets entries 2 and 3 apart though both ask
    // for {9, 148}. Table 2 continues the numbering from 25.
    for (std::size_t i = 1; i < LevelTable1::Shapes; ++i)
        table[i] = MakeLayoutShape(Generated[i - 1].size, Generated[i - 1].tiles, static_cast<int>(i));
    for (std::size_t i = LevelTable1::Shapes; i < LevelTable1::Entries; ++i) table[i] = "z";
    return table;
}

} // namespace

const std::array<std::string, LevelTable1::Entries>& LevelTable1::TabDef0()
{
    static const std::array<std::string, Entries> table = Build();
    return table;
}

} // namespace mj
