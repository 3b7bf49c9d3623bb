/*
 * Writes six numbers into a tile's name and reads them back in a single pass; the two functions
 * share no table, so their field order must change together.
 */
#include "board/model/TileName.h"

#include <charconv>
#include <cstdint>

namespace mj {

namespace {

void AppendNumber(std::string& s, int v)
{
    // The longest int, "-2147483648", takes 11 characters, so the conversion cannot run out of
    // room and its error code needs no check.
    char buf[16];
    const auto res = std::to_chars(buf, buf + sizeof buf, v);
    s.append(buf, res.ptr);
}

} // namespace

std::string TileName(int area, int index, int face, int x, int y, int z)
{
    std::string s = "MJ";
    s.reserve(32);
    for (int v : {area, index, face, x, y, z}) {
        s.push_back(':');
        AppendNumber(s, v);
    }
    return s;
}

std::optional<TileNameParts> ReadTileName(std::string_view name)
{
    // One pass: field n (1 to 6) ends at the (n + 1)-th ":" or at the end of the name.
    int fields[7] = {};
    int count = 0;
    std::uint32_t value = 0;
    auto endField = [&] {
        // Field 0, the prefix, is dropped unchecked; fields past the sixth are counted but not
        // stored, which keeps the write inside the array.
        if (count >= 1 && count <= 6) fields[count] = static_cast<int>(static_cast<std::int32_t>(value));
        ++count;
        value = 0;
    };
    for (const char c : name) {
        if (c == ':') {
            endField();
            continue;
        }
        value = value * 10u + (static_cast<std::uint32_t>(static_cast<unsigned char>(c)) - 48u);
    }
    // No ":" follows the last field, so it is closed here: "MJ:0:5:17:3:0:2" has six colons and
    // reaches 7 only now.
    endField();
    if (count < 7) return std::nullopt;
    return TileNameParts{fields[1], fields[2], fields[3], fields[4], fields[5], fields[6]};
}

} // namespace mj
