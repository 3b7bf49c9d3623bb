// The link between a level's tile cells and the existence string of a saved game.
//
// Tile indexes are handed out in build order: areas in the order of their records, and inside an area
// the tile cells with z outermost, then y, then x. The board build and the check below both walk the
// cells with ForEachTileCell, so they always agree on which index belongs to which cell.
#pragma once

#include "board/model/LevelFormat.h"

#include <string>
#include <string_view>
#include <vector>

namespace mj {

// Calls fn(x, y, z) for every tile cell of an area grid inside the 22 x 20 x 16 box, in build order.
template <class Fn>
void ForEachTileCell(const OneSegmentGrid& cells, Fn&& fn)
{
    for (int z = 0; z < AreaBoxZ; ++z)
        for (int y = 0; y < AreaBoxY; ++y)
            for (int x = 0; x < AreaBoxX; ++x)
                if (cells.Get(x, y, z) == CellTile) fn(x, y, z);
}

// The 34 face types of a tile set, in deal order (index i is the face's entry in the material tables).
inline constexpr int FaceTypeCount = 34;
inline constexpr int FaceTypes[FaceTypeCount] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  17, 18, 19, 20, 21, 22, 23, 24,
                                                 25, 33, 34, 35, 36, 37, 38, 39, 40, 41, 49, 50, 51, 52, 53, 54, 55};
bool IsFaceType(int face);

struct ProgressFit {
    bool Fits = true;
    std::string Reason; // empty when it fits
};

// Whether a saved existence string can be continued with this level: every character that is not "0"
// must be "0" + one of the 34 face types, must lie at a tile index the level has, and inside every area
// each face must occur an even number of times among the remaining tiles (else the area can never be
// cleared). A string that fails would rebuild a board that cannot be won.
ProgressFit CheckProgressFits(const LevelFields& level, const std::vector<std::string>& shapes,
                              std::string_view existence);

} // namespace mj
