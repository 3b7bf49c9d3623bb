#include "board/model/LevelFormat.h"

#include <algorithm>
#include <cstdint>

namespace mj {

namespace {

bool IsLevelIgnored(char c)
{
    switch (c) {
    case '\'':
    case '"':
    case ' ':
    case '+':
    case '\r':
    case '\n':
    case '\t':
    case '=': return true;
    default: return false;
    }
}

bool IsShapeIgnored(char c) { return IsLevelIgnored(c) || c == ',' || (c >= '0' && c <= '9'); }

bool IsLevelLineTrimmed(char c)
{
    switch (c) {
    case '"':
    case ' ':
    case '+':
    case '\r':
    case '\t':
    case '\'': return true;
    default: return false;
    }
}

bool IsShapeLineTrimmed(char c)
{
    switch (c) {
    case '"':
    case ' ':
    case '\'':
    case ',':
    case '+':
    case '\r':
    case '\t':
    case 'A':
    case 'B':
    case 'C':
    case 'D':
    case '=': return true;
    default: return c >= '0' && c <= '9';
    }
}

template <typename Pred>
std::string RemoveIf(std::string_view text, Pred ignored)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (!ignored(c)) out.push_back(c);
    return out;
}

template <typename Pred>
std::string_view TrimBoth(std::string_view line, Pred trimmed)
{
    while (!line.empty() && trimmed(line.front())) line.remove_prefix(1);
    while (!line.empty() && trimmed(line.back())) line.remove_suffix(1);
    return line;
}

// Calls f(line) for every line of the content (split at LF); stops when f returns false.
template <typename F>
void ForEachLine(std::string_view content, F f)
{
    std::size_t start = 0;
    while (start <= content.size()) {
        std::size_t end = content.find('\n', start);
        if (end == std::string_view::npos) end = content.size();
        if (!f(content.substr(start, end - start))) return;
        start = end + 1;
    }
}

std::string_view ScanWindow(std::string_view shape)
{
    return shape.substr(0, std::min<std::size_t>(shape.size(), ShapeScanLimit));
}

bool IsCellChar(char c) { return c == '#' || c == '.' || c == '@' || c == 'x'; }

// Field index of field i of record r, or -1 when it cannot be a field (it would not fit an int).
long long RecordFieldIndex(int record, int i)
{
    if (record < 0) return -1;
    return LevelHeaderFields + static_cast<long long>(LevelRecordFields) * record + i;
}

// value - 50 with the same wrapping arithmetic as Str2Int.
int MinusFifty(int value)
{
    return static_cast<int>(static_cast<std::int32_t>(static_cast<std::uint32_t>(value) - 50u));
}

} // namespace

int Str2Int(std::string_view text)
{
    // Unsigned arithmetic wraps without undefined behaviour; the conversion back is modulo 2^32.
    std::uint32_t value = 0;
    for (char c : text) value = value * 10u + (static_cast<std::uint32_t>(static_cast<unsigned char>(c)) - 48u);
    return static_cast<int>(static_cast<std::int32_t>(value));
}

std::string MyTrimA(std::string_view text) { return RemoveIf(text, IsLevelIgnored); }

std::string MyTrimB(std::string_view text) { return RemoveIf(text, IsShapeIgnored); }

std::vector<std::string> SplitShapeList(std::string_view cleaned)
{
    std::vector<std::string> shapes;
    std::size_t start = 0;
    for (;;) {
        std::size_t end = cleaned.find('z', start);
        if (end == std::string_view::npos) {
            shapes.emplace_back(cleaned.substr(start));
            shapes.back().push_back('z');
            return shapes;
        }
        shapes.emplace_back(cleaned.substr(start, end - start));
        shapes.back().push_back('z');
        start = end + 1;
    }
}

std::vector<std::string> ShapeListFromResource(std::string_view text) { return SplitShapeList(MyTrimB(text)); }

std::string ParseLevelFileText(std::string_view content)
{
    std::string out;
    ForEachLine(content, [&](std::string_view line) {
        line = TrimBoth(line, IsLevelLineTrimmed);
        if (line.empty()) return true;
        out.append(line);
        return line.front() != 'z' && line.front() != '9';
    });
    return out;
}

std::string ParseShapeFileText(std::string_view content)
{
    std::string out;
    ForEachLine(content, [&](std::string_view line) {
        out.append(TrimBoth(line, IsShapeLineTrimmed));
        return true;
    });
    return out;
}

int OneSegmentGrid::CountOf(int value) const
{
    int count = 0;
    for (const int *cell = Cells.data(), *end = cell + Cells.size(); cell != end; ++cell) count += *cell == value;
    return count;
}

int CopyShapeText(std::string_view shape, int recordIndex, OneSegmentGrid& oneSegmentLoc, std::span<int> segmentRow,
                  std::string& errorText, ShapeSize* size)
{
    oneSegmentLoc.Clear();
    const std::string_view window = ScanWindow(shape);

    // Measuring pass: the width is the cell count at the first separator that follows a cell.
    int w = 0, l = 0;
    int cellCount = 0;
    for (char c : window) {
        if (c == 'z') break;
        if (IsCellChar(c)) {
            ++cellCount;
        } else if (c == '-' || c == '/') {
            if (w == 0) w = cellCount;
            if (c == '/') ++l;
        }
    }

    // Placing pass, into a list of cells instead of a 30 x 30 x 30 working grid: every position is
    // visited at most once, so the list holds exactly what the grid would.
    struct PlacedCell {
        int x, y, z, value;
    };
    std::vector<PlacedCell> placed;
    placed.reserve(window.size());
    int a = 0, r = 0, layer = 0, rows = 0;
    for (char c : window) {
        if (c == 'z') {
            l = layer;
            break;
        }
        switch (c) {
        case '#':
        case 'x':
            placed.push_back({w - 1 - a, layer, r, CellTile});
            ++a;
            break;
        case '@':
            placed.push_back({w - 1 - a, layer, r, CellMarker});
            ++a;
            break;
        case '-':
            a = 0;
            ++r;
            break;
        case '/':
            ++layer;
            rows = std::max(rows, r + 1);
            r = 0;
            a = 0;
            break;
        default: // "." and anything foreign: an empty column
            ++a;
            break;
        }
    }

    if (segmentRow.size() > static_cast<std::size_t>(SegmentColumnRows)) {
        segmentRow[SegmentColumnWidth] = w;
        segmentRow[SegmentColumnLayers] = l;
        segmentRow[SegmentColumnRows] = rows;
    }
    if (size) *size = ShapeSize{w, l, rows};

    // A too-wide shape is appended like the other reports, so earlier messages are kept.
    const std::string record = std::to_string(recordIndex);
    if (w > AreaBoxX) errorText += "\nShape X too large " + record + " " + std::to_string(w);
    if (rows > AreaBoxZ) errorText += "\nShape Y too large " + record + " " + std::to_string(rows);
    if (l > AreaBoxY) errorText += "\nShape Z too large " + record + " " + std::to_string(l);

    const int offsetX = (AreaBoxX - w + 1) / 2;
    const int offsetZ = (AreaBoxZ - rows + 1) / 2;
    int count = 0;
    for (const PlacedCell& cell : placed) {
        // Bounds of the working grid first, then of the area box.
        if (!OneSegmentGrid::InBounds(cell.x, cell.y, cell.z)) continue;
        if (cell.x >= AreaBoxX || cell.y >= AreaBoxY || cell.z >= AreaBoxZ) continue;
        // The target must lie in the area box as well: the board builds tiles only there, and the count
        // has to match them. (Only rows of a last layer without "/" can fall outside.)
        const int tx = offsetX + cell.x, tz = offsetZ + cell.z;
        if (tx < 0 || tx >= AreaBoxX || tz < 0 || tz >= AreaBoxZ) continue;
        oneSegmentLoc.Set(tx, cell.y, tz, cell.value);
        if (cell.value == CellTile) ++count;
    }

    if (count % 2 != 0) errorText += "\nCount is Odd number  " + std::to_string(count);
    return count;
}

int CopyShapeToSegment(const std::vector<std::string>& shapes, int shapeIndex, int recordIndex,
                       OneSegmentGrid& oneSegmentLoc, std::span<int> segmentRow, std::string& errorText)
{
    if (shapeIndex < 0 || static_cast<std::size_t>(shapeIndex) >= shapes.size()) {
        oneSegmentLoc.Clear();
        errorText += "\nOut of Range";
        return 0;
    }
    return CopyShapeText(shapes[static_cast<std::size_t>(shapeIndex)], recordIndex, oneSegmentLoc, segmentRow,
                         errorText);
}

LevelFields::LevelFields(std::string_view levelText) : text_(levelText)
{
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text_.find(',', start);
        if (end == std::string::npos) {
            spans_.emplace_back(start, text_.size() - start);
            return;
        }
        spans_.emplace_back(start, end - start);
        start = end + 1;
    }
}

std::string_view LevelFields::Field(int index) const
{
    if (index < 0 || index >= Count()) return {};
    const auto& [offset, length] = spans_[static_cast<std::size_t>(index)];
    return std::string_view(text_).substr(offset, length);
}

LevelRecordKind LevelFields::Kind(int record) const
{
    const long long index = RecordFieldIndex(record, 0);
    const std::string_view first = index >= 0 && index < Count() ? Field(static_cast<int>(index)) : "";
    if (first.empty()) return LevelRecordKind::End; // the text ran out: no record to read
    if (first.front() == '9') return LevelRecordKind::End;
    if (first.front() == '8') return LevelRecordKind::Decoration;
    return LevelRecordKind::Area;
}

std::array<int, LevelRecordFields> LevelFields::Record(int record) const
{
    std::array<int, LevelRecordFields> values{};
    for (int i = 0; i < LevelRecordFields; ++i) {
        const long long index = RecordFieldIndex(record, i);
        if (index >= 0 && index < Count()) values[static_cast<std::size_t>(i)] = Value(static_cast<int>(index));
    }
    values[3] = MinusFifty(values[3]);
    values[5] = MinusFifty(values[5]);
    return values;
}

int LevelFields::RecordCount() const
{
    for (int r = 0; r < LevelMaxRecords; ++r)
        if (Kind(r) == LevelRecordKind::End) return r;
    return LevelMaxRecords;
}

} // namespace mj
