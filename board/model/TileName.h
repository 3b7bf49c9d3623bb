// The tile name: "MJ:" area ":" tile index ":" face ":" x ":" y ":" z, the name of a tile object and the
// only link from a scene object back to the board model. This is its one writer and its one reader.
//
// Reading splits at every ":" and reads each field as Str2Int does (value * 10 + code - 48, wrapping at
// 32 bits, no check), so a name a player's ray brings back reads exactly as the board always read it. A
// name with fewer than 7 fields is no tile's. Taken tiles are renamed ("Deaded" + index), masks are
// "MJMask0" and "MJMask1": none of those reads as a tile.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace mj {

struct TileNameParts {
    int Area = 0;
    int Index = 0; // tile index
    int Face = 0;  // face it was built with
    int X = 0, Y = 0, Z = 0;
};

std::string TileName(int area, int index, int face, int x, int y, int z);
// The fields of a name with at least 7 fields; std::nullopt for any other.
std::optional<TileNameParts> ReadTileName(std::string_view name);
// The name begins as a tile's does ("MJ:"), whatever follows.
constexpr bool LooksLikeTileName(std::string_view name) { return name.size() > 2 && name.substr(0, 3) == "MJ:"; }

} // namespace mj
