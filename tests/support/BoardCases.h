// Boards and tables of cases that the model's own tests and the scene's tests share: the model test
// checks what the rules say, the scene test what the player sees of the same cases.
#pragma once

#include "tests/support/LevelTexts.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace mjtest {

// One row: isolated tiles at a = 0, 2, 4, 6 and 12, an island a = 8, 9, 10 whose middle is blocked.
// The row level has it as area 0 and a free pair further on as area 1.
inline const std::string kRow = "#.#.#.#.###.#/z";
inline constexpr int kRowW = 13;
inline constexpr std::array<int, 8> kRowTiles = {0, 2, 4, 6, 8, 9, 10, 12};
inline Cell RowCell(int a) { return ShapeCell(50, 0, 50, kRowW, 1, a, 0, 0); }
inline std::string RowLevelText() { return LevelText(0, {Area(0, 50, 0, 50), Area(1, 50, 0, 80), Deco(0)}); }
inline std::string RowLevelShapes() { return kRow + "#.#/z"; }

// The pair search on the row: faces for a = 0, 2, 4, 6, 8, 9, 10, 12; the pairs counted; the remembered
// pair as the a of its second and first tile (-1 for none). The area list runs in build order.
struct RowPairCase {
    const char* what;
    std::array<int, 8> faces;
    int pairs;
    int second, first;
};
inline const std::vector<RowPairCase> kRowPairCases = {
    {"three free twins make one pair", {1, 1, 1, 2, 3, 4, 5, 6}, 1, 4, 2},
    {"four free twins make two", {1, 1, 1, 1, 3, 4, 5, 6}, 2, 6, 4},
    {"twin beside, blocked only by it", {2, 3, 4, 5, 1, 1, 6, 7}, 1, 8, 9},
    {"a free pair and a side-by-side pair", {1, 1, 2, 3, 4, 4, 5, 6}, 2, 2, 0},
    {"no pair", {1, 2, 3, 4, 5, 6, 7, 8}, 0, -1, -1},
};

// A selected tile S and a blocked tile R of its face beside it: taken together or refused. Shapes of
// W columns and R rows at (50, 0, 50); S and R by column a and row r.
struct BlockedTwinCase {
    const char* what;
    std::string shape;
    int W, R;
    int sa, sr, ra, rr;
    bool removed;
};
inline const std::vector<BlockedTwinCase> kBlockedTwinCases = {
    {"along x, z sides taken, far x side empty", ".#.-##.-.#./z", 3, 3, 0, 1, 1, 1, true},
    {"along x, every side taken", ".#.-###-.#./z", 3, 3, 0, 1, 1, 1, false},
    {"along z, x sides taken, far z side empty", ".#.-###/z", 3, 2, 1, 0, 1, 1, true},
    {"along z, every side taken", ".#.-###-.#./z", 3, 3, 1, 0, 1, 1, false},
};
inline Cell TwinCell(const BlockedTwinCase& c, int a, int r) { return ShapeCell(50, 0, 50, c.W, c.R, a, r, 0); }

// Two pluses: four free arms around a centre that all four block. Plus 1: top and bottom the pair to
// take (face 1), sides 2 and 3, centre 4. Plus 2: arms 5 to 8, centre 2. Once the pair is gone no pair
// is left, so the board reshuffles.
inline const std::string kTwoPluses = ".#...#.-###.###-.#...#./z";
inline Cell PlusCell(int a, int r) { return ShapeCell(50, 0, 50, 7, 3, a, r, 0); }
inline std::vector<std::pair<Cell, int>> TwoPlusFaces()
{
    return {
        {PlusCell(1, 0), 1}, {PlusCell(1, 2), 1}, {PlusCell(0, 1), 2}, {PlusCell(2, 1), 3}, {PlusCell(1, 1), 4},
        {PlusCell(5, 0), 5}, {PlusCell(4, 1), 6}, {PlusCell(6, 1), 7}, {PlusCell(5, 2), 8}, {PlusCell(5, 1), 2},
    };
}

} // namespace mjtest
