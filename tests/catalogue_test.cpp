/*
 * Checks the level data compiled into the program: the table of level names with the resource
 * paths built from it, and the three tables of built-in layouts. Names are tested for form,
 * uniqueness and range handling. Layout texts are checked character by character and then read
 * with CopyShapeText, so that text and parser must agree on size and tile count. AllBuiltInShapes
 * lists the 45 real shapes of tables 1 and 2 with their expected values, and CheckedTiles verifies
 * one of them for the tests that walk the list. Table 0 holds descriptions in another form and has
 * its own test.
 */
#include "board/model/LevelFormat.h"
#include "catalogue/LevelTable0.h"
#include "catalogue/LevelTable1.h"
#include "catalogue/LevelTable2.h"
#include "catalogue/TableName.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace mj {
namespace {

// ---------------------------------------------------------------------------------------------------
// Level names and paths

TEST(TableName, ThemesHoldTheirLevelsAndNothingBeyond)
{
    const int expected[TableName::Themes] = {32, 33, 28, 29, 23, 20, 19, 19};
    std::set<std::string> codes;
    int total = 0;
    for (int t = 0; t < TableName::Themes; ++t) {
        EXPECT_EQ(TableName::LevelCount(t), expected[t]) << "theme " << t;
        for (int n = 0; n < TableName::Columns; ++n) {
            const std::string name(TableName::Tab0[t][n]);
            // Slots after a theme's last level must be empty strings, since the rows are all as
            // wide as the longest theme.
            if (n >= expected[t]) {
                EXPECT_EQ(name, "") << t << "," << n;
                continue;
            }
            // Theme and level number, then one of L, S, T and a number.
            const std::string prefix = std::to_string(t + 1) + "-" + std::to_string(n + 1) + "_";
            // The min keeps substr from throwing when a name is shorter than its prefix; the code
            // is then empty and the checks below report it. For "1-1_T34" the prefix is "1-1_" and
            // the code "T34".
            const std::string code = name.substr(std::min(prefix.size(), name.size()));
            EXPECT_TRUE(name.starts_with(prefix)) << name;
            EXPECT_TRUE(code.size() >= 3 && code.find_first_of("LST") == 0 &&
                        code.find_first_not_of("0123456789", 1) == std::string::npos)
                << name;
            // The whole name goes into the set, so two levels may share a code such as L40 as long
            // as their numbers differ.
            EXPECT_TRUE(codes.insert(name).second) << name;
            ++total;
        }
    }
    EXPECT_EQ(total, 203);
    EXPECT_EQ(TableName::LevelCount(1), TableName::Columns); // the longest theme fills the table
}

// Indexes count from 0 and names from 1, so theme 3, level 3 is "4-4_L100". Most cases sit at the
// first or last level of a theme, where a shifted row would show.
TEST(TableName, KnownNames)
{
    struct Case {
        int t, n;
        const char* name;
    };
    const Case cases[] = {
        {0, 0, "1-1_T34"},  {0, 31, "1-32_L40"}, {1, 0, "2-1_L70"}, {1, 32, "2-33_T35"}, {2, 27, "3-28_L64"},
        {3, 3, "4-4_L100"}, {3, 28, "4-29_L24"}, {4, 0, "5-1_S81"}, {4, 22, "5-23_S88"}, {5, 19, "6-20_S86"},
        {6, 0, "7-1_T45"},  {6, 18, "7-19_L32"}, {7, 0, "8-1_S21"}, {7, 18, "8-19_L33"},
    };
    for (const Case& c : cases) EXPECT_EQ(TableName::Name(c.t, c.n), c.name);
    EXPECT_EQ(TableName::Tab0[0][32], "");
}

TEST(TableName, OutOfRangeGivesEmptyNamesAndPaths)
{
    // The two limits differ for theme 0: level 32 is inside the table but past the theme's 32
    // levels, and 33 is past the table itself. Both must give an empty path, not one built around
    // an empty name.
    const int pairs[][2] = {{-1, 0}, {8, 0}, {0, -1}, {0, 32}, {0, 33}, {7, 19}, {1, 1000}, {100000, 5}};
    for (const auto& p : pairs) {
        EXPECT_EQ(TableName::Name(p[0], p[1]), "") << p[0] << "," << p[1];
        EXPECT_EQ(TableName::LevelTextPath(p[0], p[1]), "");
        EXPECT_EQ(TableName::ShapeTextPath(p[0], p[1]), "");
    }
    EXPECT_EQ(TableName::LevelCount(-1), 0);
    EXPECT_EQ(TableName::LevelCount(8), 0);
}

// The folder is named after the first level of the theme, not after the level itself: 8-19 is
// found under "8-1". Level and shape texts differ in the subfolder and in the ending.
TEST(TableName, ResourcePaths)
{
    EXPECT_EQ(TableName::LevelTextPath(0, 0), "LevelTab/1-1/level/1-1_T34_mj_level");
    EXPECT_EQ(TableName::ShapeTextPath(0, 0), "LevelTab/1-1/shape/1-1_T34_mj_shape");
    EXPECT_EQ(TableName::LevelTextPath(7, 18), "LevelTab/8-1/level/8-19_L33_mj_level");
    EXPECT_EQ(TableName::ShapeTextPath(7, 18), "LevelTab/8-1/shape/8-19_L33_mj_shape");
    EXPECT_EQ(TableName::LevelTextPath(3, 3), "LevelTab/4-1/level/4-4_L100_mj_level");
    EXPECT_EQ(TableName::DemoLevelTextPath, "LevelTab/demo_mj_level");
    EXPECT_EQ(TableName::DemoShapeTextPath, "LevelTab/demo_mj_shape");
}

// ---------------------------------------------------------------------------------------------------
// Built-in layout tables

TEST(LevelTable0, EmptyShapesEndMarkAndEarlierFormDescriptions)
{
    const auto& table = LevelTable0::TabDef();
    ASSERT_EQ(table.size(), 9u);
    for (int i : {1, 3, 5, 7}) EXPECT_EQ(table[i], "z");
    EXPECT_EQ(table[8], "999");
    // This text has 44 fields: 8 for the header and three records of 12, the last starting with
    // 999. At four characters a field that is 176, the lower bound used below.
    EXPECT_EQ(table[2], "000,005,004,003,002,001,001,002,000,000,000,100,009,130,045,045,000,000,000,000,000,000,"
                        "003,100,000,130,000,000,000,000,000,000,999,000,000,000,000,100,000,000,000,000,000,000,");

    // Accepts only groups of three digits and a comma, including a comma after the last group.
    // Every fourth character, at index 3, 7 and so on, must be the comma.
    const auto threeDigitFields = [](const std::string& text) {
        if (text.empty() || text.size() % 4 != 0) return false;
        for (std::size_t i = 0; i < text.size(); ++i)
            if (i % 4 == 3 ? text[i] != ',' : (text[i] < '0' || text[i] > '9')) return false;
        return true;
    };
    for (int i : {0, 2, 4, 6}) {
        const std::string& text = table[i];
        EXPECT_GE(text.size(), 176u) << i;
        EXPECT_LE(text.size(), 1568u) << i;
        EXPECT_GE(text.size(), table[2].size()) << i; // entry 2 is the shortest
        // Stops the test on a malformed text, because the field arithmetic below relies on four
        // characters per field. The longest text, 1568 characters, gives 392 fields: the header
        // and (392 - 8) / 12 = 32 records.
        ASSERT_TRUE(threeDigitFields(text)) << i;
        // A header of 8 fields, then whole records of 12, the last one closing its section.
        const int fields = static_cast<int>(text.size() / 4);
        EXPECT_EQ((fields - 8) % 12, 0) << i;
        // The last record is 12 fields of 4 characters, so it starts 48 characters before the end.
        EXPECT_EQ(text.substr(text.size() - 48, 3), "999") << i;
    }
    const auto longest = std::max_element(table.begin(), table.end(),
                                          [](const auto& a, const auto& b) { return a.size() < b.size(); });
    EXPECT_EQ(longest->size(), 1568u);
}

// A lone "z" is a valid shape with no layers: the parser returns 0 tiles and reports no error.
TEST(LevelTable0, MenuEntryIsAnEmptyShape)
{
    auto grid = std::make_unique<OneSegmentGrid>();
    std::string errors;
    ShapeSize size;
    EXPECT_EQ(CopyShapeText(LevelTable0::TabDef()[1], 0, *grid, {}, errors, &size), 0);
    EXPECT_EQ(size.L, 0);
    EXPECT_EQ(errors, "");
}

// The text is a pointer into one of the static tables, not a copy, so an entry is usable only as
// long as its table exists.
struct BuiltInShape {
    const char* table;
    int index;
    const std::string* text;
    int size;  // 9 or 11
    int tiles; // -1: anything in range (checked by the table's own test)
};

std::vector<BuiltInShape> AllBuiltInShapes()
{
    // Tile counts of table 2, as the layouts were drawn.
    const int table2Tiles[20] = {184, 184, 192, 186, 192, 204, 200, 204, 206, 208,
                                 212, 220, 222, 224, 226, 236, 234, 232, 232, 240};
    std::vector<BuiltInShape> shapes;
    // Only the real layouts are listed; the "z" entries at the end of both tables are left out, as
    // they would fail the size checks. In table 1 the first nine shapes are 9 cells wide and the
    // others 11.
    for (int i = 0; i < 25; ++i)
        shapes.push_back({"LevelTable1", i, &LevelTable1::TabDef0()[i], i < 9 ? 9 : 11, i == 0 ? 140 : -1});
    for (int i = 0; i < 20; ++i) shapes.push_back({"LevelTable2", i, &LevelTable2::TabDef0()[i], 11, table2Tiles[i]});
    return shapes;
}

// Counts tiles of a shape and checks its form: 5 layers of size rows of size cells, "#" and "." only.
int CheckedTiles(const BuiltInShape& s)
{
    const std::string& text = *s.text;
    // Each row takes its cells and one separator. For size 9 that is 10 * 9 * 5 = 450 characters
    // and the final "z"; for size 11 it is 12 * 11 * 5 = 660 and the "z".
    EXPECT_EQ(text.size(), s.size == 9 ? 451u : 661u);
    EXPECT_TRUE(text.ends_with("/z"));
    // Every character is at the place the form gives it: cells, "-" between rows, "/" after a layer.
    const std::size_t rowLength = static_cast<std::size_t>(s.size) + 1;
    const std::size_t layerLength = rowLength * static_cast<std::size_t>(s.size);
    int misplaced = 0;
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        const std::size_t inLayer = i % layerLength;
        // The layer end has to be tested before the row end, because it is a row end too: with
        // size 9, position 89 leaves 9 when divided by 10. Swapped, each "/" would be counted as
        // misplaced.
        if (inLayer == layerLength - 1) misplaced += text[i] != '/';
        else if (inLayer % rowLength == rowLength - 1) misplaced += text[i] != '-';
        else misplaced += text[i] != '#' && text[i] != '.';
    }
    EXPECT_EQ(misplaced, 0);

    auto grid = std::make_unique<OneSegmentGrid>();
    std::string errors;
    ShapeSize size;
    const int tiles = CopyShapeText(text, s.index, *grid, {}, errors, &size);
    EXPECT_EQ(size.W, s.size);
    EXPECT_EQ(size.R, s.size);
    EXPECT_EQ(size.L, 5);
    EXPECT_EQ(errors, "");                                       // fits the box, even count
    // A cell the parser skipped or placed outside the grid would make its count smaller than the
    // number of "#" in the text.
    EXPECT_EQ(tiles, std::count(text.begin(), text.end(), '#')); // nothing dropped
    return tiles;
}

// The count must be even because tiles leave the board in pairs. The trace names the table and
// entry, since a failure inside CheckedTiles would not tell which shape it was.
TEST(BuiltInShapes, FormAndTileCounts)
{
    for (const BuiltInShape& s : AllBuiltInShapes()) {
        SCOPED_TRACE(std::string(s.table) + " entry " + std::to_string(s.index));
        const int tiles = CheckedTiles(s);
        EXPECT_EQ(tiles % 2, 0);
        if (s.tiles >= 0) { EXPECT_EQ(tiles, s.tiles); }
    }
}

TEST(BuiltInShapes, Table1GrowsFrom140To184)
{
    const auto& table = LevelTable1::TabDef0();
    ASSERT_EQ(table.size(), 30u);
    // The five layers hold 41, 9, 41, 9 and 40 tiles, which makes the 140 expected below.
    EXPECT_EQ(table[0], "#########-#.......#-#.......#-#..###..#-#..###..#-#..###..#-#.......#-#.......#-#########/"
                        ".........-.........-.........-...###...-...###...-...###...-.........-.........-........./"
                        ".........-.#######.-.#.#.#.#.-.#######.-.#.###.#.-.#######.-.#.#.#.#.-.#######.-........./"
                        ".........-.........-.........-...###...-...###...-...###...-.........-.........-........./"
                        "#########-#.......#-#.......#-#..###..#-#..#.#..#-#..###..#-#.......#-#.......#-#########/z");
    std::vector<int> tiles;
    for (int i = 0; i < 25; ++i) tiles.push_back(static_cast<int>(std::count(table[i].begin(), table[i].end(), '#')));
    // Neighbouring layouts may have equal counts; only a decrease fails. Table 2 gets no such
    // check, as its counts do fall in places, for example from 192 to 186.
    EXPECT_TRUE(std::is_sorted(tiles.begin(), tiles.end()));
    EXPECT_EQ(tiles.front(), 140);
    EXPECT_EQ(tiles.back(), 184);
    for (int i = 25; i < 30; ++i) EXPECT_EQ(table[i], "z");
}

TEST(BuiltInShapes, Table2EndsWithEmptyShapesAndLayoutsDiffer)
{
    const auto& table = LevelTable2::TabDef0();
    ASSERT_EQ(table.size(), 22u);
    EXPECT_EQ(table[20], "z");
    EXPECT_EQ(table[21], "z");
    std::set<std::string> distinct;
    for (const BuiltInShape& s : AllBuiltInShapes()) distinct.insert(*s.text);
    // 25 shapes from table 1 and 20 from table 2; a layout repeated within a table or across both
    // would make the set smaller.
    EXPECT_EQ(distinct.size(), 45u);
}

} // namespace
} // namespace mj
