/*
 * Measures a level's two texts and lists every limit they break as readable problem strings. One
 * pass over the records checks each area or decoration alone and gathers area boxes and edge
 * cells; later steps use these, with the per-record tile counts, to compare areas and to judge the
 * start and last records. Too few fields end the check at once, while other faults are noted and
 * the scan goes on, so one report can name several.
 */
#include "catalogue/LevelLimits.h"

#include "board/model/LevelFormat.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace mj {

namespace {

constexpr int BoardX = 210, BoardY = 40, BoardZ = 210;
// The messages below spell out 272 and 1570 as text, so a changed limit needs its message changed
// too.
constexpr int MaxAreaTiles = 272;
constexpr int MaxLevelTiles = 1570;
constexpr int MaxMaterial = 78;
constexpr int MaxDecorationKind = 18;

// Rows of a shape text that differ in length from its first row, or foreign characters.
std::string ShapeRowProblem(std::string_view shape)
{
    // A width of -1 means that no row has been closed yet; the first separator sets it. It is not
    // reset at "/", so rows of later layers are held to the first layer's width as well. For
    // "###-##/z" the width becomes 3, then the run of 2 is reported.
    int width = -1, run = 0;
    for (char c : shape) {
        if (c == 'z') break;
        if (c == '#' || c == 'x' || c == '@' || c == '.') {
            ++run;
        } else if (c == '-' || c == '/') {
            if (width < 0) width = run;
            else if (run != width)
                return "a row of " + std::to_string(run) + " cells in a shape " + std::to_string(width) + " wide";
            run = 0;
        } else {
            return std::string("foreign character '") + c + "' in a shape";
        }
    }
    if (shape.find('z') == std::string_view::npos) return "a shape without its closing z";
    return {};
}

} // namespace

LevelLimitReport CheckLevelLimits(std::string_view levelText, std::string_view shapeText)
{
    LevelLimitReport report;
    // An alias into the report, so the counts gathered so far are returned even on the early exit.
    LevelStats& st = report.Stats;
    auto problem = [&](std::string text) { report.Problems.push_back(std::move(text)); };

    const LevelFields fields(MyTrimA(levelText));
    const std::vector<std::string> shapes = ShapeListFromResource(shapeText);
    // The clamp keeps an empty list at 0 instead of -1.
    st.Shapes = std::max(0, static_cast<int>(shapes.size()) - 1); // the piece after the last "z" is empty
    if (!fields.HasAreas()) {
        problem("fewer than 24 fields");
        return report;
    }
    st.Records = fields.RecordCount();
    st.StartRecord = fields.StartRecord();
    // Reaching the maximum is not a fault by itself; only a further record that is not an end
    // record makes it one. Below the maximum, the field right after the last counted record must
    // begin with "9".
    if (st.Records >= LevelMaxRecords && fields.Kind(LevelMaxRecords) != LevelRecordKind::End)
        problem("more than 40 records");
    else if (st.Records < LevelMaxRecords) {
        const std::string_view end = fields.Field(LevelHeaderFields + LevelRecordFields * st.Records);
        if (end.empty() || end.front() != '9') problem("no end record");
    }

    struct Box {
        int X, Y, Z, Record;
    };
    std::vector<Box> boxes;
    struct AreaCells {
        int Record;
        std::vector<std::array<int, 3>> Cells;
    };
    std::vector<AreaCells> areaCells;
    for (int r = 0; r < st.Records; ++r) {
        // The meaning of a position depends on the record's kind: rec[2] is a shape index in an
        // area but a kind in a decoration, and rec[9] is a colour in the first and an angle in the
        // second.
        const std::array<int, LevelRecordFields> rec = fields.Record(r);
        const std::string where = "record " + std::to_string(r) + ": ";
        if (fields.Kind(r) == LevelRecordKind::Decoration) {
            ++st.Decorations;
            if (rec[2] < 1 || rec[2] > MaxDecorationKind) problem(where + "decoration kind " + std::to_string(rec[2]));
            for (int c : {9, 10, 11})
                if (rec[static_cast<std::size_t>(c)] > 359)
                    problem(where + "decoration angle " + std::to_string(rec[static_cast<std::size_t>(c)]));
            // The zero keeps AreaTiles indexed by record number, which the start record check
            // relies on.
            st.AreaTiles.push_back(0);
            continue;
        }
        ++st.Areas;
        OneSegmentGrid grid;
        std::array<int, 32> row{};
        std::string errors;
        int tiles = 0;
        // This test guards the list access below. A bad index leaves the tile count at 0, so the
        // record is also reported as an area without tiles.
        if (rec[2] < 0 || rec[2] >= st.Shapes) {
            problem(where + "shape index " + std::to_string(rec[2]) + " outside the list");
        } else {
            const std::string& shape = shapes[static_cast<std::size_t>(rec[2])];
            ShapeSize size;
            tiles = CopyShapeText(shape, r, grid, row, errors, &size);
            if (static_cast<int>(shape.size()) > ShapeScanLimit)
                problem(where + "shape of " + std::to_string(shape.size()) + " characters, over the reader's 5000");
            if (size.W > AreaBoxX || size.R > AreaBoxZ || size.L > AreaBoxY)
                problem(where + "shape " + std::to_string(size.W) + " x " + std::to_string(size.R) + " x " +
                        std::to_string(size.L) + " does not fit the area box");
            if (const std::string rows = ShapeRowProblem(shape); !rows.empty()) problem(where + rows);
            if (!errors.empty()) problem(where + "the shape reader reports:" + errors);
            st.MaxLayers = std::max(st.MaxLayers, size.L);
        }
        if (tiles % 2 != 0) problem(where + "odd tile count " + std::to_string(tiles));
        if (tiles < 2) problem(where + "an area without tiles");
        if (tiles > MaxAreaTiles) problem(where + std::to_string(tiles) + " tiles, more than 272");
        st.AreaTiles.push_back(tiles);
        st.Tiles += tiles;
        st.MaxAreaTiles = std::max(st.MaxAreaTiles, tiles);
        if (rec[9] > MaxMaterial) problem(where + "colour " + std::to_string(rec[9]));
        for (int c : {6, 7, 8})
            if (rec[static_cast<std::size_t>(c)] > 359)
                problem(where + "angle " + std::to_string(rec[static_cast<std::size_t>(c)]));
        // The origin is the box's low corner. With a box 22 wide on a board of 210, the largest X
        // that fits is 188.
        const Box b{rec[3], rec[4], rec[5], r};
        if (b.X < 0 || b.Y < 0 || b.Z < 0 || b.X + AreaBoxX > BoardX || b.Y + AreaBoxY > BoardY ||
            b.Z + AreaBoxZ > BoardZ)
            problem(where + "area box outside the board");
        // The strict comparisons let boxes share a face: origins 0 and 22 in X do not overlap, 0
        // and 21 do. Comparing only with earlier boxes reports each pair once.
        for (const Box& o : boxes)
            if (b.X < o.X + AreaBoxX && o.X < b.X + AreaBoxX && b.Y < o.Y + AreaBoxY && o.Y < b.Y + AreaBoxY &&
                b.Z < o.Z + AreaBoxZ && o.Z < b.Z + AreaBoxZ)
                problem(where + "area box overlaps the box of record " + std::to_string(o.Record));
        boxes.push_back(b);
        // Board cells of the area's tiles (only near the box edges matter for touching).
        AreaCells cells{r, {}};
        // Adding the origin turns grid cells into board cells, so different areas can be compared.
        // Cells deeper inside cannot neighbour another area while the boxes stay apart.
        for (int x = 0; x < AreaBoxX; ++x)
            for (int y = 0; y < AreaBoxY; ++y)
                for (int z = 0; z < AreaBoxZ; ++z)
                    if (grid.Get(x, y, z) == CellTile && (x < 2 || x >= AreaBoxX - 2 || z < 2 || z >= AreaBoxZ - 2))
                        cells.Cells.push_back({b.X + x, b.Y + y, b.Z + z});
        areaCells.push_back(std::move(cells));
    }
    // Tiles of different areas must not sit side by side in one layer: they would block each other.
    for (std::size_t i = 0; i < areaCells.size(); ++i)
        for (std::size_t j = i + 1; j < areaCells.size(); ++j) {
            bool touch = false;
            for (const auto& a : areaCells[i].Cells) {
                for (const auto& b : areaCells[j].Cells)
                    if (a[1] == b[1] && std::abs(a[0] - b[0]) + std::abs(a[2] - b[2]) <= 1) {
                        touch = true;
                        break;
                    }
                // The inner break leaves one loop only; this one ends the search, giving one
                // problem per pair.
                if (touch) break;
            }
            if (touch)
                problem("record " + std::to_string(areaCells[j].Record) + ": its tiles touch those of record " +
                        std::to_string(areaCells[i].Record));
        }
    if (st.Tiles > MaxLevelTiles) problem(std::to_string(st.Tiles) + " tiles, more than 1570");
    if (st.Areas == 0) problem("no tile area");
    // The range tests come first because the later operands use the start record as an index.
    if (st.StartRecord < 0 || st.StartRecord >= st.Records || fields.Kind(st.StartRecord) != LevelRecordKind::Area ||
        st.AreaTiles[static_cast<std::size_t>(st.StartRecord)] < 2)
        problem("the start record " + std::to_string(st.StartRecord) + " is not an area with tiles");
    else if (st.StartRecord + 1 >= st.Records) problem("the start record is the last record");
    // Testing for zero records first avoids asking for the kind of record -1.
    if (st.Records == 0 || fields.Kind(st.Records - 1) != LevelRecordKind::Decoration)
        problem("the areas are not followed by a decoration record");
    return report;
}

} // namespace mj
