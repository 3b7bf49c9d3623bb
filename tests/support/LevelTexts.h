// Level and shape texts for tests, written the way the level files are: three-digit fields, records of
// twelve, shapes of rows and layers. Plain strings, so the model's tests use them without any engine.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace mjtest {

// ---- Level text ----

using Record = std::array<int, 12>; // the twelve values as written in the text

// A tile area whose box lies at board cell (x, y, z): the text holds x + 50 and z + 50.
inline Record Area(int shape, int x, int y, int z, int mat = 0, int rx = 0, int ry = 0, int rz = 0)
{
    return {0, 0, shape, x + 50, y, z + 50, rx, ry, rz, mat, 0, 0};
}
inline Record Deco(int kind, int x = 0, int y = 0, int z = 0)
{
    return {800, 0, kind, x + 50, y, z + 50, 100, 100, 100, 0, 0, 0};
}

inline std::string Field3(int v)
{
    std::string s = std::to_string(v);
    while (s.size() < 3) s.insert(s.begin(), '0');
    return s;
}

// Header (field 3 = first area, fields 9..11 = world offset), the records, then "999".
inline std::string LevelText(int firstArea, const std::vector<Record>& records, bool endRecord = true, int wx = 500,
                             int wy = 0, int wz = 500)
{
    std::vector<int> fields = {1, 0, 0, firstArea, 0, 0, 0, 0, 0, wx, wy, wz};
    for (const Record& r : records) fields.insert(fields.end(), r.begin(), r.end());
    std::string s;
    for (int v : fields) s += Field3(v) + ",";
    if (endRecord) s += "999,000,000,000,000,000,000,000,000,000,000,000";
    return s;
}

// A shape of one layer: rows joined by "-".
inline std::string Layer(const std::vector<std::string>& rows)
{
    std::string s;
    for (size_t i = 0; i < rows.size(); ++i) s += (i ? "-" : "") + rows[i];
    return s + "/";
}

// Board cell of cell a of row r of layer l of a shape W wide with R rows, in an area box at (X, Y, Z).
struct Cell {
    int x, y, z;
    bool operator==(const Cell&) const = default;
};
inline Cell ShapeCell(int X, int Y, int Z, int W, int R, int a, int r, int l)
{
    return {X + (23 - W) / 2 + (W - 1 - a), Y + l, Z + (17 - R) / 2 + r};
}

} // namespace mjtest
