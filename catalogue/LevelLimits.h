// Checks a level's two texts against what the board can build and play, without building it:
// records, tile counts, area boxes, shapes, the start area and the decorations.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace mj {

struct LevelStats {
    int Records = 0;            // records before the end record
    int Areas = 0;              // tile-area records
    int Decorations = 0;        // decoration records
    int Shapes = 0;             // shapes in the shape list
    int Tiles = 0;              // tile cells of all areas
    int MaxAreaTiles = 0;       // tile cells of the largest area
    int MaxLayers = 0;          // layers of the tallest area
    int StartRecord = 0;        // header field 3
    std::vector<int> AreaTiles; // per tile-area record, in record order
};

struct LevelLimitReport {
    LevelStats Stats;
    std::vector<std::string> Problems; // empty when every limit holds
    bool Ok() const { return Problems.empty(); }
};

// Limits checked:
//  - at least 24 fields; at most 40 records, ended by an end record ("9...") unless there are exactly 40;
//  - every area's shape index in the list; the shape at most 22 wide, 16 rows, 20 layers, read within
//    5000 characters, with every row as long as the first and only the cells "#", "x", "@", ".";
//  - every area's tile count even, at least 2 and at most 272; at most 1570 tiles in the level;
//  - area boxes (22 x 20 x 16 at their origins) inside the 210 x 40 x 210 board and never overlapping;
//  - area colours 0 to 78, angles 0 to 359;
//  - the start record an area with tiles, and the last record a decoration of kind 1 to 18;
//  - every decoration kind 1 to 18.
LevelLimitReport CheckLevelLimits(std::string_view levelText, std::string_view shapeText);

} // namespace mj
