/*
 * Checks the readers that turn level and shape texts into numbers, records and grid cells. Text
 * runs from cleaning (MyTrimA for levels, MyTrimB for shapes) to LevelFields or SplitShapeList;
 * one listed shape then goes to CopyShapeToSegment, which fills a grid, writes the measured sizes
 * into a segment row and appends reports to an error text. The first tests pin exact results for
 * small inputs, with Field3, Record and LevelText building level texts in field order. The
 * ReaderRobustness tests push random and cut texts through both chains and check rules that hold
 * for any input. Both fixtures reuse one grid for several parses within a test, so their counts
 * also rely on a parse clearing what the previous one left.
 */
#include "board/model/LevelFormat.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace mj {
namespace {

// ---------------------------------------------------------------------------------------------------
// Numbers and cleaning

TEST(Str2Int, FoldsEveryCharacterAsADigit)
{
    struct Case {
        const char* text;
        int value;
    };
    // The fold is value * 10 + (code - 48) per character, with no check for digits and no stop at
    // a foreign one. So "1a" gives 1 * 10 + 49 = 59, and "4294967297", which is 2^32 + 1, wraps to
    // 1.
    const Case cases[] = {
        {"", 0},
        {"000", 0},
        {"005", 5},
        {"100", 100},
        {"9", 9},
        {"0012", 12},
        {":", 10},       // code 58: one past "9"
        {"/", -1},       // code 47: one below "0"
        {"1a", 10 + 49}, // "a" is 97 - 48
        {"2147483647", INT_MAX},
        {"2147483648", INT_MIN}, // wraps at 32 bits
        {"4294967296", 0},
        {"4294967297", 1},
    };
    for (const Case& c : cases) EXPECT_EQ(Str2Int(c.text), c.value) << '"' << c.text << '"';
}

TEST(Str2Int, LongAndHighByteTextsAreDefined)
{
    // Runs under UBSan: any signed overflow in the fold would be reported here.
    const std::string nines(200, '9');
    (void)Str2Int(nines);
    // Bytes from 0x80 up are negative where char is signed, so the value of this text depends on
    // the platform. The result is therefore dropped, and the call itself is what is tested.
    const std::string high = "\xff\x80\xfe" + nines;
    (void)Str2Int(high);
    // 10^10 = 2 * 2^32 + 1410065408
    EXPECT_EQ(Str2Int("10000000000"), 1410065408);
}

TEST(TextCleaning, LevelResourceLosesItsEightIgnoredCharacters)
{
    // Cleaning has to come before the fields are read as numbers: Str2Int would fold a space as 32
    // - 48 = -16, and "0 1 2" would come out as -16058 instead of 12.
    const std::string cleaned = MyTrimA("0 1 2,\r\n003");
    EXPECT_EQ(cleaned, "012,003");
    const LevelFields fields(cleaned);
    ASSERT_EQ(fields.Count(), 2);
    EXPECT_EQ(fields.Value(0), 12);
    EXPECT_EQ(fields.Value(1), 3);

    EXPECT_EQ(MyTrimA("'\"a +\r\n\t=b,1#"), "ab,1#"); // commas, digits and cells stay
}

TEST(TextCleaning, ShapeResourceLosesItsNineteenIgnoredCharacters)
{
    // The nineteen are the eight that MyTrimA drops, plus the comma and the ten digits. Commas can
    // go here because shapes are separated by "z", not by commas.
    EXPECT_EQ(MyTrimB("'\" +\r\n\t=,0123456789"), "");
    EXPECT_EQ(MyTrimB("1: #.@x-\r\n/2,z"), ":#.@x-/z");
}

TEST(TextCleaning, ShapeListSplitsAtEveryZAndKeepsTheEmptyTail)
{
    // A "z" is put back on each piece, the rest after the last "z" included, so the list has one
    // entry more than the text has "z" characters. An index one past the last real shape therefore
    // still finds the empty shape "z".
    EXPECT_EQ(SplitShapeList("#/z.#/z"), (std::vector<std::string>{"#/z", ".#/z", "z"}));
    EXPECT_EQ(SplitShapeList("#/"), (std::vector<std::string>{"#/z"}));
    EXPECT_EQ(SplitShapeList(""), (std::vector<std::string>{"z"}));
    EXPECT_EQ(SplitShapeList("zz"), (std::vector<std::string>{"z", "z", "z"}));
    // Quotes, commas and line breaks go first, which leaves "###/z#.#/z"; the split then yields
    // the two shapes and the empty tail.
    EXPECT_EQ(ShapeListFromResource("'###/z',\r\n\"#.#/z\"\r\n"), (std::vector<std::string>{"###/z", "#.#/z", "z"}));
}

TEST(DevelopmentFiles, LevelFileLinesAreTrimmedJoinedAndEndAtTheEndRecord)
{
    // Quotes, "+" and blanks are trimmed from the ends of a line before its first character is
    // looked at, so the indented 999 line still counts as the end. It is kept in the result, while
    // "004," after it is not read.
    const std::string content = "  \"000,001,\"  \r\n"
                                "\r\n"
                                "\t\r\n"
                                "+'002, 003,'\r\n"
                                "  999,000,\r\n"
                                "004,\r\n";
    // Inside a line nothing is removed; the line that begins with "9" is the last one read.
    EXPECT_EQ(ParseLevelFileText(content), "000,001,002, 003,999,000,");
    // A line that begins with "z" ends the reading too, and is also kept.
    EXPECT_EQ(ParseLevelFileText("001,\nz\n002,"), "001,z");
    EXPECT_EQ(ParseLevelFileText("001,\n002,"), "001,002,"); // no end line: everything
    EXPECT_EQ(ParseLevelFileText(""), "");
}

TEST(DevelopmentFiles, ShapeFileLinesLoseLabelsAndAreAllRead)
{
    // A label goes together with the blank or "=" that follows it. Unlike in a level file, a "z"
    // does not end the reading here.
    const std::string content = "12 ###-#.#/,\r\n"
                                "A3=..#/z\r\n"
                                "\r\n"
                                "B ##/z\r\n"
                                "D=#/z";
    const std::string text = ParseShapeFileText(content);
    EXPECT_EQ(text, "###-#.#/..#/z##/z#/z");
    // The first line has no "z", so it joins the next one into a single shape of two layers. A
    // shape may thus be spread over several lines.
    EXPECT_EQ(SplitShapeList(text), (std::vector<std::string>{"###-#.#/..#/z", "##/z", "#/z", "z"}));
}

// ---------------------------------------------------------------------------------------------------
// Shape parsing

// Cells of the grid outside the 22 x 20 x 16 area box or with a value other than 0, 35, 64.
int StrayCells(const OneSegmentGrid& grid)
{
    int stray = 0;
    for (int x = 0; x < OneSegmentGrid::Size; ++x)
        for (int y = 0; y < OneSegmentGrid::Size; ++y)
            for (int z = 0; z < OneSegmentGrid::Size; ++z) {
                // A tile or marker value is stray as well when it lies outside the box; inside it,
                // only other non-zero values count.
                const int v = grid.Get(x, y, z);
                const bool inBox = x < AreaBoxX && y < AreaBoxY && z < AreaBoxZ;
                if (v != 0 && (!inBox || (v != CellTile && v != CellMarker))) ++stray;
            }
    return stray;
}

// Holds what one parse writes to: grid, segment row, error text and sizes. GoogleTest builds a new
// fixture for each test, but within a test these members carry over from one Parse call to the
// next.
class ShapeParse : public ::testing::Test {
protected:
    // -7 serves as a mark: a column that still holds it was not written by the parse.
    ShapeParse() { row.fill(-7); }

    int Parse(const std::string& shape, int record = 0)
    {
        return CopyShapeText(shape, record, *grid, row, errors, &size);
    }
    // The member hides the free function of the same name, so the call needs the mj:: prefix to
    // compile.
    int StrayCells() const { return mj::StrayCells(*grid); }

    std::unique_ptr<OneSegmentGrid> grid = std::make_unique<OneSegmentGrid>();
    std::array<int, 132> row{};
    std::string errors;
    ShapeSize size;
};

TEST_F(ShapeParse, ExampleShapeIsMeasuredCentredAndReportedOdd)
{
    // "/" closes a layer (y), "-" separates rows (z), and the characters of a row are cells along
    // x. The record number 4 does not show up in the odd-count report.
    const int count = Parse("...-.#.-.../###-###-###/###-#.#-###/###-###-###/z", 4);
    EXPECT_EQ(size.W, 3);
    EXPECT_EQ(size.L, 4);
    EXPECT_EQ(size.R, 3);
    EXPECT_EQ(row[SegmentColumnWidth], 3);
    EXPECT_EQ(row[SegmentColumnLayers], 4);
    EXPECT_EQ(row[SegmentColumnRows], 3);
    EXPECT_EQ(row[15], -7); // nothing else of the row is touched
    EXPECT_EQ(row[19], -7);

    // x offset (22 - 3 + 1) / 2 = 10, z offset (16 - 3 + 1) / 2 = 7.
    for (int x = 0; x < AreaBoxX; ++x)
        for (int z = 0; z < AreaBoxZ; ++z)
            EXPECT_EQ(grid->Get(x, 0, z), x == 11 && z == 8 ? CellTile : 0) << x << "," << z;
    for (int x = 10; x <= 12; ++x)
        for (int z = 7; z <= 9; ++z) {
            EXPECT_EQ(grid->Get(x, 1, z), CellTile);
            EXPECT_EQ(grid->Get(x, 2, z), x == 11 && z == 8 ? 0 : CellTile);
            EXPECT_EQ(grid->Get(x, 3, z), CellTile);
        }
    // Layer by layer the tiles are 1 + 9 + 8 + 9 = 27; the third layer has a hole in its centre.
    EXPECT_EQ(count, 27);
    EXPECT_EQ(grid->CountOf(CellTile), 27);
    EXPECT_EQ(errors, "\nCount is Odd number  27");
}

TEST_F(ShapeParse, FirstCellOfARowHasTheHighestXAndMarkersHoldNoTile)
{
    // W = 3, R = 2: offsets 10 and 7. Row 0: "#" at x = 2; row 1: "@" at x = 2, "x" at x = 0.
    const int count = Parse("#..-@.x/z");
    // Cell i of a row lands at x = offset + W - 1 - i: the first "#" at 10 + 3 - 1 - 0 = 12, the
    // "x" as third cell at 10. "x" is stored as a tile just like "#".
    EXPECT_EQ(grid->Get(12, 0, 7), CellTile);
    EXPECT_EQ(grid->Get(12, 0, 8), CellMarker);
    EXPECT_EQ(grid->Get(10, 0, 8), CellTile);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(grid->CountOf(CellMarker), 1);
    EXPECT_EQ(errors, "");
}

TEST_F(ShapeParse, EmptyFirstRowTakesTheWidthFromTheFirstRowWithCells)
{
    // The leading "-" makes row 0 empty, yet it still counts in R and takes up z = 7. The cells
    // follow at z = 8 and z = 9, 3 + 2 = 5 tiles.
    const int count = Parse("-###-##./z");
    EXPECT_EQ(size.W, 3);
    EXPECT_EQ(size.R, 3);
    EXPECT_EQ(size.L, 1);
    // x offset 10, z offset 7; rows 1 and 2 hold the cells.
    EXPECT_EQ(grid->Get(12, 0, 7), 0);
    EXPECT_EQ(grid->Get(12, 0, 8), CellTile);
    EXPECT_EQ(grid->Get(10, 0, 8), CellTile);
    EXPECT_EQ(grid->Get(12, 0, 9), CellTile);
    EXPECT_EQ(grid->Get(10, 0, 9), 0);
    EXPECT_EQ(count, 5);
}

TEST_F(ShapeParse, EmptyShapeHasNoCellsAndNoLayers)
{
    // An empty shape must still clear the grid, or tiles of the previous area would remain in it.
    // Its count of 0 is even, so nothing is reported.
    grid->Set(3, 3, 3, CellTile); // left from an earlier area
    EXPECT_EQ(Parse("z"), 0);
    EXPECT_EQ(size.W, 0);
    EXPECT_EQ(size.L, 0);
    EXPECT_EQ(size.R, 0);
    EXPECT_EQ(grid->CountOf(0), OneSegmentGrid::Size * OneSegmentGrid::Size * OneSegmentGrid::Size);
    EXPECT_EQ(errors, "");
}

TEST_F(ShapeParse, OversizedShapesAreReportedAndCutToTheBox)
{
    struct Case {
        std::string shape;
        int record;
        int cells;
        const char* message;
    };
    std::string tall, deep;
    for (int r = 0; r < 17; ++r) tall += r == 0 ? "#" : "-#";
    tall += "/z";
    for (int l = 0; l < 21; ++l) deep += "#/";
    deep += "z";
    // The letters in the reports are not grid axes: "Y" stands for rows, which lie along z, and
    // "Z" for layers, which lie along y. The two numbers are the record and the measured size. In
    // the 30-cell case x is cut at 22 before the offset is added, so x 3..21 survive as 0..18,
    // which makes 19 tiles and adds the odd-count report.
    const Case cases[] = {
        // 23 cells: offset 0, the cell at x = 22 is dropped.
        {std::string(23, '#') + "/z", 5, 22, "\nShape X too large 5 23"},
        // 30 cells: offset (22 - 30 + 1) / 2 = -3 moves x 0..2 out of the box, x >= 22 is cut.
        {std::string(30, '#') + "/z", 6, 19, "\nShape X too large 6 30\nCount is Odd number  19"},
        {tall, 2, 16, "\nShape Y too large 2 17"},
        {deep, 3, 20, "\nShape Z too large 3 21"},
    };
    for (const Case& c : cases) {
        errors = "\nearlier";
        EXPECT_EQ(Parse(c.shape, c.record), c.cells) << c.message;
        // Every report is appended: the earlier text survives the "X" report too.
        EXPECT_EQ(errors, std::string("\nearlier") + c.message);
        EXPECT_EQ(StrayCells(), 0);
    }
}

TEST_F(ShapeParse, ReadingStopsAfterFiveThousandCharacters)
{
    // "/" at positions 1 and 4999 are read, the one at 5000 is not.
    const std::string shape = "#/" + std::string(4997, '.') + "//z";
    ASSERT_EQ(shape[4999], '/');
    ASSERT_EQ(shape[5000], '/');
    EXPECT_EQ(Parse(shape), 1);
    EXPECT_EQ(size.L, 2);

    // Without any "z" the reader still ends; 2500 layers of one cell, the lowest 20 are kept.
    errors.clear();
    std::string endless;
    for (int i = 0; i < 4000; ++i) endless += "#/";
    // The text has 8000 characters, of which 5000 are read: 5000 / 2 = 2500 layers. The 20 tiles
    // kept are an even number, so only the size is reported.
    EXPECT_EQ(Parse(endless, 1), 20);
    EXPECT_EQ(size.L, 2500);
    EXPECT_EQ(errors, "\nShape Z too large 1 2500");
}

TEST_F(ShapeParse, RowsOfAnUnclosedLayerStayInTheBox)
{
    // No "/": R stays 0, so the z offset is 8 and rows 8 and up would land beyond the box.
    std::string shape = "#";
    for (int r = 1; r < 15; ++r) shape += "-#";
    shape += "z";
    // With R = 0 the offset is (16 - 0 + 1) / 2 = 8. The 15 rows would take z = 8..22, and the
    // eight at z = 8..15 are kept.
    EXPECT_EQ(Parse(shape), 8);
    EXPECT_EQ(grid->CountOf(CellTile), 8);
    EXPECT_EQ(StrayCells(), 0);
}

TEST_F(ShapeParse, ShapeIndexOutsideTheListIsOutOfRange)
{
    const std::vector<std::string> shapes = {"##/z", "z"};
    // 2 is the first index past the two shapes. The bad indices must run before the good one
    // below, since a successful parse overwrites the -7 in the width column.
    for (int index : {2, -1, 1000}) {
        errors = "\nfirst";
        grid->Set(1, 1, 1, CellTile);
        EXPECT_EQ(CopyShapeToSegment(shapes, index, 0, *grid, row, errors), 0);
        EXPECT_EQ(errors, "\nfirst\nOut of Range");
        EXPECT_EQ(grid->Get(1, 1, 1), 0);
        EXPECT_EQ(row[SegmentColumnWidth], -7);
    }
    errors.clear();
    EXPECT_EQ(CopyShapeToSegment(shapes, 0, 0, *grid, row, errors), 2);
    EXPECT_EQ(row[SegmentColumnWidth], 2);
    EXPECT_EQ(errors, "");
}

TEST_F(ShapeParse, ShortSegmentRowIsNotWritten)
{
    // The shape is still parsed and counted; only the sizes are withheld. A write would have put 2
    // into the width column, so the 0 from the initialiser shows that none took place.
    std::array<int, 17> shortRow{};
    EXPECT_EQ(CopyShapeText("##/z", 0, *grid, shortRow, errors), 2);
    EXPECT_EQ(shortRow[SegmentColumnWidth], 0);
}

// ---------------------------------------------------------------------------------------------------
// Level records

std::string Field3(int value)
{
    std::string s = std::to_string(value);
    // The minimum keeps the unsigned subtraction from wrapping: 7 becomes "007", while 1000 stays
    // "1000". Values should not be negative, because Str2Int folds "-" as a digit and "0-5" would
    // read as -25.
    return std::string(3 - std::min<std::size_t>(3, s.size()), '0') + s;
}

// A level text: header with start record, world offset, then the given records (12 fields each).
std::string LevelText(int startRecord, const std::vector<std::vector<std::string>>& records)
{
    // Every field gets a comma, the last one too, so the finished text splits into one extra empty
    // field. The three world offsets differ, so that a mix-up of axes shows.
    std::string text;
    for (int i = 0; i < LevelHeaderFields; ++i)
        text += (i == 3    ? Field3(startRecord)
                 : i == 9  ? "007"
                 : i == 10 ? "008"
                 : i == 11 ? "009"
                           : "000") +
                std::string(",");
    for (const auto& record : records)
        for (const auto& field : record) text += field + ",";
    return text;
}

std::vector<std::string> Record(const std::string& kind, int shape = 0, int x = 100, int y = 0, int z = 100,
                                int material = 0)
{
    // Field order matters here: kind first, shape third, then x, y, z, with the material tenth.
    // The kind stays a string so that tests can pass short forms such as "9".
    return {kind,  "000", Field3(shape), Field3(x),        Field3(y), Field3(z),
            "090", "045", "010",         Field3(material), "000",     "000"};
}

TEST(LevelFields, HeaderAndRecordsAreReadWithTheOriginShift)
{
    const LevelFields level(LevelText(2, {Record("000", 1, 100, 3, 60, 81), Record("800", 7, 10, 2, 150),
                                          Record("009", 2), Record("9"), Record("000")}));
    EXPECT_TRUE(level.HasAreas());
    EXPECT_EQ(level.StartRecord(), 2);
    EXPECT_EQ(level.WorldOffsetX(), 7);
    EXPECT_EQ(level.WorldOffsetY(), 8);
    EXPECT_EQ(level.WorldOffsetZ(), 9);

    EXPECT_EQ(level.Kind(0), LevelRecordKind::Area);
    // x and z are shifted by -50 and y is not: 100, 3, 60 become 50, 3, 10. The defaults of 100
    // therefore read back as 50.
    EXPECT_EQ(level.Record(0), (std::array<int, 12>{0, 0, 1, 50, 3, 10, 90, 45, 10, 81, 0, 0}));
    EXPECT_EQ(level.Kind(1), LevelRecordKind::Decoration);
    EXPECT_EQ(level.Record(1), (std::array<int, 12>{800, 0, 7, -40, 2, 100, 90, 45, 10, 0, 0, 0}));
    EXPECT_EQ(level.Kind(2), LevelRecordKind::Area); // "009" begins with "0"
    EXPECT_EQ(level.Kind(3), LevelRecordKind::End);  // "9" ends the list like "999"
    // The count stops at the "9" record, so the fifth record is not counted although it is a valid
    // area.
    EXPECT_EQ(level.RecordCount(), 3);
}

TEST(LevelFields, RecordKindIsToldByTheFirstCharacter)
{
    struct Case {
        const char* first;
        LevelRecordKind kind;
    };
    // Just the first character decides: "089" is an area despite its 8, and a kind that begins
    // with neither 9 nor 8, such as "700", is an area too.
    const Case cases[] = {
        {"999", LevelRecordKind::End},        {"9", LevelRecordKind::End},        {"950", LevelRecordKind::End},
        {"800", LevelRecordKind::Decoration}, {"8", LevelRecordKind::Decoration}, {"000", LevelRecordKind::Area},
        {"009", LevelRecordKind::Area},       {"700", LevelRecordKind::Area},     {"089", LevelRecordKind::Area},
    };
    for (const Case& c : cases) {
        const LevelFields level(LevelText(0, {Record(c.first), Record("999")}));
        EXPECT_EQ(level.Kind(0), c.kind) << c.first;
    }
}

TEST(LevelFields, FortyRecordsWithoutEndRecordAreAllRead)
{
    // Five records beyond the limit of 40 are ignored; with exactly 40, the limit ends the list
    // without an end record.
    std::vector<std::vector<std::string>> records(45, Record("000"));
    EXPECT_EQ(LevelFields(LevelText(0, records)).RecordCount(), 40);
    records.resize(40);
    EXPECT_EQ(LevelFields(LevelText(0, records)).RecordCount(), 40);
}

TEST(LevelFields, ReadingPastTheEndGivesEmptyFieldsAndEndsTheRecords)
{
    // Two records and the start of a third: the text runs out instead of ending with "999".
    std::string text = LevelText(0, {Record("000"), Record("800")});
    text += "000,001";
    const LevelFields level(text);
    EXPECT_EQ(level.Count(), LevelHeaderFields + 2 * LevelRecordFields + 2);
    EXPECT_EQ(level.Kind(2), LevelRecordKind::Area);
    // Missing fields read as 0 and the shift still applies, so absent x and z come out as -50, not
    // 0.
    EXPECT_EQ(level.Record(2), (std::array<int, 12>{0, 1, 0, -50, 0, -50, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(level.Kind(3), LevelRecordKind::End);
    EXPECT_EQ(level.RecordCount(), 3);

    EXPECT_EQ(level.Field(-1), "");
    EXPECT_EQ(level.Field(level.Count()), "");
    EXPECT_EQ(level.Value(1000000), 0);
    // INT_MAX times twelve fields does not fit an int, so a field position must not be computed in
    // plain int before the range is known.
    EXPECT_EQ(level.Kind(INT_MAX), LevelRecordKind::End);
    EXPECT_EQ(level.Kind(-3), LevelRecordKind::End);
    EXPECT_EQ(level.Record(INT_MAX)[3], -50);
}

TEST(LevelFields, TooFewFieldsBuildNoArea)
{
    EXPECT_FALSE(LevelFields("").HasAreas());
    EXPECT_EQ(LevelFields("").Count(), 1); // one empty field
    std::string text;
    for (int i = 0; i < 23; ++i) text += "000,";
    // 23 commas: 24 fields, the last one empty.
    EXPECT_TRUE(LevelFields(text).HasAreas());
    // Dropping the last comma also drops the empty 24th field. 24 fields are enough and 23 are
    // not, whether or not the last one holds text.
    text.pop_back();
    EXPECT_FALSE(LevelFields(text).HasAreas());
}

TEST(LevelFields, CopiesKeepTheirOwnText)
{
    LevelFields copy;
    {
        std::string text = "012,003,abc";
        LevelFields original(text);
        // After this block the original is gone and its source text overwritten, so the copy
        // passes only if its fields refer to storage of its own.
        copy = original;
        text.assign(20, 'x');
    }
    EXPECT_EQ(copy.Field(2), "abc");
    const LevelFields moved = std::move(copy);
    EXPECT_EQ(moved.Value(0), 12);
}

// ---------------------------------------------------------------------------------------------------
// Robustness: random and truncated texts must end cleanly (run with the sanitizers).

class ReaderRobustness : public ::testing::Test {
protected:
    // Runs both readers on the text and checks what must hold for any input.
    void Feed(const std::string& text)
    {
        const LevelFields level(MyTrimA(text));
        const int records = level.RecordCount();
        ASSERT_GE(records, 0);
        ASSERT_LE(records, LevelMaxRecords);
        // Goes one past the last record on purpose, to read the end record or the place where the
        // text ran out, but stays below the record limit.
        for (int r = 0; r <= records && r < LevelMaxRecords; ++r) {
            (void)level.Kind(r);
            (void)level.Record(r);
        }
        (void)ParseLevelFileText(text);

        const std::vector<std::string> shapes = SplitShapeList(MyTrimB(text));
        std::string errors;
        std::array<int, 132> row{};
        // The remainder keeps the sign, so the index lies in -3..3 and also reaches the
        // out-of-range branch.
        const int shapeIndex = Str2Int(level.Field(2)) % 4;
        (void)CopyShapeToSegment(shapes, shapeIndex, 0, *grid, row, errors);
        // Feeds the raw text as well as the parsed one, since CopyShapeText has to cope with
        // characters that cleaning would remove. The error text is cleared for each, or an earlier
        // odd-count report would upset the parity check below.
        for (const std::string& shape : {text, ParseShapeFileText(text)}) {
            errors.clear();
            const int count = CopyShapeText(shape, 1, *grid, row, errors);
            ASSERT_EQ(count, grid->CountOf(CellTile));
            ASSERT_LE(count, AreaBoxX * AreaBoxY * AreaBoxZ);
            ASSERT_EQ(count % 2 != 0, errors.find("\nCount is Odd number  ") != std::string::npos);
            // Each Feed adds two, so the scan comes once in eight texts, on the second shape.
            if (++fed % 16 == 0) { // a full scan of the grid now and then
                ASSERT_EQ(StrayCells(*grid), 0);
            }
        }
    }

    int fed = 0;

    std::unique_ptr<OneSegmentGrid> grid = std::make_unique<OneSegmentGrid>();
};

TEST_F(ReaderRobustness, RandomTexts)
{
    std::mt19937 rng(20240611u);
    // "#", "-", "/", "8" and "9" appear twice and are drawn twice as often as the others.
    const std::string alphabet = "#.x@-/z,0123456789 \r\n\t'\"+=89-/#";
    for (int i = 0; i < 1500; ++i) {
        // Long texts can pass the 5000-character reading limit. They fall on multiples of 10,
        // which are multiples of 5 too, so they consist of arbitrary bytes.
        const int length = std::uniform_int_distribution<int>(0, i % 10 == 0 ? 12000 : 600)(rng);
        std::string text(static_cast<std::size_t>(length), ' ');
        const bool anyByte = i % 5 == 0;
        for (char& c : text)
            c = anyByte ? static_cast<char>(rng() & 0xff)
                        : alphabet[std::uniform_int_distribution<std::size_t>(0, alphabet.size() - 1)(rng)];
        Feed(text);
        // A failed ASSERT in Feed returns from Feed alone; without this check the loop would go on
        // with the next text.
        if (HasFatalFailure()) return;
    }
}

TEST_F(ReaderRobustness, TruncatedValidTexts)
{
    // Fills the box exactly, 22 x 16 x 20 = 7040 cells. A layer takes 16 * 22 + 15 + 1 = 368
    // characters, so the 5000-character limit falls inside the fourteenth layer even when the text
    // is not cut.
    std::string bigShape;
    for (int l = 0; l < 20; ++l) {
        for (int r = 0; r < 16; ++r) bigShape += (r ? "-" : "") + std::string(22, l % 2 ? '#' : 'x');
        bigShape += "/";
    }
    bigShape += "z";
    std::vector<std::vector<std::string>> records;
    for (int r = 0; r < 30; ++r)
        records.push_back(Record(r % 3 == 2 ? "800" : "000", r % 4, 100 + r, r % 5, 90 - r, r * 3));
    records.push_back(Record("999"));
    const std::string valid[] = {
        "...-.#.-.../###-###-###/###-#.#-###/###-###-###/z",
        bigShape,
        "'" + bigShape + "',\r\n'#@x./z'",
        LevelText(3, records),
    };
    std::mt19937 rng(7u);
    int pieces = 0;
    for (const std::string& text : valid) {
        for (int k = 0; k < 500; ++k) {
            // Both ends are included, so a piece may be empty or the whole text.
            const std::size_t cut = std::uniform_int_distribution<std::size_t>(0, text.size())(rng);
            std::string piece = text.substr(0, cut);
            if (k % 4 == 1 && !piece.empty()) // and a damaged character
                piece[std::uniform_int_distribution<std::size_t>(0, piece.size() - 1)(rng)] = static_cast<char>(rng() &
                                                                                                                0xff);
            Feed(piece);
            if (HasFatalFailure()) return;
            ++pieces;
        }
    }
    // 4 texts times 500 cuts; another entry in the list of valid texts raises this number by 500.
    EXPECT_EQ(pieces, 2000);
}

} // namespace
} // namespace mj
