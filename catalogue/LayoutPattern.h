// Builds the layouts of the built-in tables: five-layer shapes on a square of size x size cells
// (size odd), mirror-symmetric across both axes, with an exact, even number of tiles.
#pragma once

#include <string>

namespace mj {

// Shape text of 5 layers of size rows of size cells ("#" tile, "." empty), ending in "/z", with exactly
// `tiles` tiles (tiles even). Each layer above uses a subset of the cells of the one below, so the pile
// stands; the lowest layer takes what the layer profile leaves over. variant picks the footprint (diamond,
// square, frame, disc, cross), the layer profile (pyramid, terraces, block) and whether the centre cell
// is a column of 0, 2 or 4 tiles. Returns an empty text when the tiles do not fit that profile.
std::string MakeLayoutShape(int size, int tiles, int variant);

} // namespace mj
