// Readers of the two layout texts of a level.
//
// Level text: comma-separated decimal fields. Fields 0 to 11 are the header (field 3: record whose area
// is current first; fields 9, 10, 11: world offset); records of twelve fields follow from field 12, at most
// 40 of them, ended by a record whose first field begins with "9". A first field beginning with "8" makes a
// decoration record, any other digit a tile area.
//
// Shape text: cells "#" / "x" (tile), "@" (marker, takes a column but holds no tile) and "." (empty), rows
// separated by "-", layers closed by "/", a shape closed by "z". A shape list is shapes one after another.
//
// Everything here works on plain data, so the board (MakeCube) and the level tools share one reader.
#pragma once

#include <array>
#include <cstddef>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace mj {

// Size of an area's box: columns (x), layers (y), rows (z).
inline constexpr int AreaBoxX = 22;
inline constexpr int AreaBoxY = 20;
inline constexpr int AreaBoxZ = 16;
// A shape is read within its first ShapeScanLimit characters, "z" included.
inline constexpr int ShapeScanLimit = 5000;
// Cell values of the area grid.
inline constexpr int CellTile = 35;
inline constexpr int CellMarker = 64;
// Columns of a SegmentInfo row filled from the shape: width, layers, rows.
inline constexpr int SegmentColumnWidth = 16;
inline constexpr int SegmentColumnLayers = 17;
inline constexpr int SegmentColumnRows = 18;

// Level text layout.
inline constexpr int LevelHeaderFields = 12;
inline constexpr int LevelRecordFields = 12;
inline constexpr int LevelMaxRecords = 40;
inline constexpr int LevelMinFields = 24; // fewer fields build no area

// Decimal digits to a number: value = value * 10 + (code - 48) for every character, no sign, no check.
// Arithmetic wraps at 32 bits (two's complement), so any text gives a defined value.
int Str2Int(std::string_view text);

// The level text resource without the eight ignored characters: ' " space + CR LF tab =.
std::string MyTrimA(std::string_view text);
// The shape text resource without the nineteen ignored characters: the eight above, "," and 0 to 9.
std::string MyTrimB(std::string_view text);

// Splits a cleaned shape list at every "z" and gives every piece its "z" back, the (usually empty) piece
// after the last "z" included: "#/z.#/z" -> {"#/z", ".#/z", "z"}. Piece s is the shape of index s.
std::vector<std::string> SplitShapeList(std::string_view cleaned);

// Shape list of a shape text resource: SplitShapeList(MyTrimB(text)).
std::vector<std::string> ShapeListFromResource(std::string_view text);

// Content of the development file "mj_level.txt" to the level text: lines are trimmed at both ends of
// " space + CR tab ', empty lines skipped, the rest joined without separator; reading stops after the first
// kept line that begins with "z" or "9".
std::string ParseLevelFileText(std::string_view content);
// Content of "mj_shape.txt" to the shape list text: every line trimmed at both ends of " space ' , + CR tab,
// the digits, A B C D and =, empty lines skipped, all joined. Split it with SplitShapeList.
std::string ParseShapeFileText(std::string_view content);

// Cells of one area after parsing its shape, indexed [x][y][z]: CellTile, CellMarker or 0.
struct OneSegmentGrid {
    static constexpr int Size = 30;

    static constexpr bool InBounds(int x, int y, int z)
    {
        return x >= 0 && x < Size && y >= 0 && y < Size && z >= 0 && z < Size;
    }
    // Value of a cell; 0 outside the grid.
    int Get(int x, int y, int z) const { return InBounds(x, y, z) ? Cells[Index(x, y, z)] : 0; }
    // Writes a cell; writes outside the grid are dropped.
    void Set(int x, int y, int z, int value)
    {
        if (InBounds(x, y, z)) Cells[Index(x, y, z)] = value;
    }
    void Clear() { std::memset(Cells.data(), 0, sizeof Cells); } // 108 KB, one memset even in debug builds
    int CountOf(int value) const;

    std::array<int, Size * Size * Size> Cells{};

private:
    static constexpr std::size_t Index(int x, int y, int z)
    {
        return (static_cast<std::size_t>(x) * Size + static_cast<std::size_t>(y)) * Size + static_cast<std::size_t>(z);
    }
};

// Width (cells of the first row that has cells), layers ("/" before "z") and rows (most rows of a layer).
struct ShapeSize {
    int W = 0;
    int L = 0;
    int R = 0;
};

// Parses one shape text into the area grid, the board's CopyLevelBuffer0 without the list look-up:
//  - clears oneSegmentLoc;
//  - measures W and L, places the cells (cell a of a row at x = W - 1 - a, row r at z = r, layer l at y = l),
//    both passes stopping at the first "z" or after ShapeScanLimit characters;
//  - stores W, L, R in columns 16, 17, 18 of segmentRow (when the row is that long) and in *size if given;
//  - appends "\nShape X too large r W", "\nShape Y too large r R", "\nShape Z too large r L" for a shape
//    wider than 22, with more than 16 rows or more than 20 layers (r = recordIndex);
//  - centres the shape in the 22 x 20 x 16 box with offsets (23 - W) / 2 and (17 - R) / 2 and copies every
//    tile and marker cell with x < 22, y < 20, z < 16 whose target lies in the box; the rest is dropped;
//  - appends "\nCount is Odd number  " + count for an odd number of tile cells.
// Returns the number of tile cells (value CellTile) copied. Characters other than the cell characters,
// "-", "/" and "z" take a column like "." but are not counted for the width.
int CopyShapeText(std::string_view shape, int recordIndex, OneSegmentGrid& oneSegmentLoc, std::span<int> segmentRow,
                  std::string& errorText, ShapeSize* size = nullptr);

// CopyShapeText for shape shapeIndex of a shape list. An index outside the list appends "\nOut of Range",
// leaves oneSegmentLoc cleared and segmentRow untouched, and returns 0.
int CopyShapeToSegment(const std::vector<std::string>& shapes, int shapeIndex, int recordIndex,
                       OneSegmentGrid& oneSegmentLoc, std::span<int> segmentRow, std::string& errorText);

enum class LevelRecordKind {
    Area,       // first character of the first field is neither "8" nor "9"
    Decoration, // "8"
    End,        // "9"; also a record whose first field is empty or lies past the end of the text
};

// A level text split at ",". Reading never goes out of bounds: a field past the end reads as "" (value 0).
class LevelFields {
public:
    LevelFields() = default;
    explicit LevelFields(std::string_view levelText);

    int Count() const { return static_cast<int>(spans_.size()); }
    std::string_view Field(int index) const;
    int Value(int index) const { return Str2Int(Field(index)); }

    // A level text with fewer than LevelMinFields fields builds no area.
    bool HasAreas() const { return Count() >= LevelMinFields; }
    int StartRecord() const { return Value(3); }
    int WorldOffsetX() const { return Value(9); }
    int WorldOffsetY() const { return Value(10); }
    int WorldOffsetZ() const { return Value(11); }

    // Kind of record r (from 0), told by the first character of its first field.
    LevelRecordKind Kind(int record) const;
    // The twelve values of record r as SegmentInfo columns 0 to 11 hold them: 50 subtracted from 3 and 5.
    std::array<int, LevelRecordFields> Record(int record) const;
    // Records before the end record, at most LevelMaxRecords: the board's MjMastObjAmount.
    int RecordCount() const;

private:
    std::string text_;
    std::vector<std::pair<std::size_t, std::size_t>> spans_; // offset, length of each field in text_
};

} // namespace mj
