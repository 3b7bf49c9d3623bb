// The level content: the committed texts are what the designer writes, every level keeps the board's
// limits, levels differ from each other and grow through each theme, the limit check catches broken
// levels, and the board bot wins levels through picks alone.
#include "board/model/LevelFormat.h"
#include "board/LevelRun.h"
#include "catalogue/LevelDesigner.h"
#include "catalogue/LevelLimits.h"
#include "catalogue/TableName.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace mj {
namespace {

namespace fs = std::filesystem;

// The function-local static runs the designer once, on first use, and hands the same vector to
// later callers. Entries() keeps pointers into it, so it has to stay unchanged and in place for
// the whole run.
const std::vector<DesignedFile>& Designed()
{
    static const std::vector<DesignedFile> files = LevelDesigner::AllFiles();
    return files;
}

// Binary mode keeps line endings as they are on disk, so the comparison is byte for byte. A file
// that cannot be opened reads as an empty string and so counts as different from any non-empty
// content.
std::string ReadFile(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// ---------------------------------------------------------------------------------------------------
// The committed files

TEST(LevelFiles, CommittedTextsAreWhatTheDesignerWrites)
{
    const fs::path root = fs::path(MJ_SOURCE_DIR) / "resources";
    const std::vector<DesignedFile>& files = Designed();
    // Two texts per catalogue level and two for the tutorial, at the catalogue's paths.
    int levels = 0;
    for (int t = 0; t < TableName::Themes; ++t) levels += TableName::LevelCount(t);
    // The extra level in this sum is the tutorial, which the per-theme counts leave out. Were
    // there 100 catalogue levels, the designer would have to return 2 * 101 = 202 files.
    ASSERT_EQ(files.size(), static_cast<std::size_t>(2 * (levels + 1)));
    std::set<std::string> paths;
    for (const DesignedFile& f : files) paths.insert(f.Path);
    EXPECT_TRUE(paths.count(TableName::LevelTextPath(0, 0) + ".txt"));
    EXPECT_TRUE(paths.count("LevelTab/8-1/shape/8-19_L33_mj_shape.txt"));
    EXPECT_TRUE(paths.count("LevelTab/demo_mj_level.txt") && paths.count("LevelTab/demo_mj_shape.txt"));
    // Level numbers start at 0, so 31 is this theme's last level and 32 is the first number that
    // gives an empty text.
    EXPECT_TRUE(LevelDesigner::Design(0, 32).LevelText.empty()); // past the theme's last level

    // Differing paths are gathered first and reported in one message, since a single change in the
    // designer can alter many files at once.
    std::vector<std::string> differing;
    for (const DesignedFile& f : files)
        if (ReadFile(root / f.Path) != f.Content) differing.push_back(f.Path);
    EXPECT_TRUE(differing.empty()) << differing.size() << " committed level files differ from the designer's, first "
                                   << (differing.empty() ? "" : differing.front())
                                   << "; run levelgen to write them again";
}

// ---------------------------------------------------------------------------------------------------
// Every level

struct LevelEntry {
    // The level text's path, kept to name the level in failure messages. The two pointers below
    // own nothing; they refer to elements of Designed().
    std::string Path;
    const DesignedFile* Level;
    const DesignedFile* Shape;
};

std::vector<LevelEntry> Entries()
{
    std::vector<LevelEntry> out;
    const std::vector<DesignedFile>& files = Designed();
    // A level text and its shape text are neighbours in the designer's list, level first, so 0
    // pairs with 1, 2 with 3 and so on. Testing i + 1 against the size avoids an unsigned wrap on
    // an empty list and a read past the end of an odd one.
    for (std::size_t i = 0; i + 1 < files.size(); i += 2) out.push_back({files[i].Path, &files[i], &files[i + 1]});
    return out;
}

TEST(LevelContent, EveryLevelKeepsTheBoardLimits)
{
    for (const LevelEntry& e : Entries()) {
        const LevelLimitReport r = CheckLevelLimits(e.Level->Content, e.Shape->Content);
        // ADD_FAILURE does not stop the test, so one bad level reports its problems and the levels
        // after it are still checked.
        for (const std::string& p : r.Problems) ADD_FAILURE() << e.Path << ": " << p;
        EXPECT_GE(r.Stats.Areas, 1) << e.Path;
        EXPECT_LE(r.Stats.Areas, 8) << e.Path;
        EXPECT_GE(r.Stats.Decorations, 1) << e.Path;
        EXPECT_LE(r.Stats.Records, 40) << e.Path;
        EXPECT_LE(r.Stats.Tiles, 1570) << e.Path;
        EXPECT_LE(r.Stats.MaxAreaTiles, 272) << e.Path;
        // The world offset centres the level: within a few cells of the middle of the board's tiles.
        const LevelFields f(MyTrimA(e.Level->Content));
        EXPECT_GT(f.WorldOffsetX(), 300) << e.Path;
        EXPECT_GT(f.WorldOffsetZ(), 300) << e.Path;
    }
}

TEST(LevelContent, NoTwoLevelsShareAShapeList)
{
    // Maps a shape text, as MyTrimB leaves it, to the first level that had it. Two texts that
    // differ just in what MyTrimB removes therefore count as the same list.
    std::map<std::string, std::string> seen;
    for (const LevelEntry& e : Entries()) {
        const std::string cleaned = MyTrimB(e.Shape->Content);
        // emplace leaves an existing entry alone, so on a duplicate the iterator still gives the
        // path of the earlier level for the message.
        const auto [it, fresh] = seen.emplace(cleaned, e.Path);
        EXPECT_TRUE(fresh) << e.Path << " has the shape list of " << it->second;
    }
}

TEST(LevelContent, LevelsGrowThroughEachTheme)
{
    // Designs the level again on each call and takes the tile count from the limit check, so the
    // tests below measure the same number that the limits are applied to.
    auto tiles = [](int t, int n) {
        const LevelTexts x = LevelDesigner::Design(t, n);
        return CheckLevelLimits(x.LevelText, x.ShapeText).Stats.Tiles;
    };
    const int first = tiles(0, 0);
    EXPECT_GE(first, 40);
    EXPECT_LE(first, 80);
    int largest = 0;
    for (int t = 0; t < TableName::Themes; ++t) {
        const int count = TableName::LevelCount(t);
        // Compares the first quarter of a theme with its last. With 32 levels the quarter is 8, so
        // levels 0 to 7 are summed against 31 down to 24. A theme of fewer than 4 levels would
        // give 0 on both sides and fail the strict comparison.
        const int quarter = count / 4;
        long early = 0, late = 0;
        for (int n = 0; n < quarter; ++n) {
            early += tiles(t, n);
            late += tiles(t, count - 1 - n);
        }
        EXPECT_GT(late, 2 * early) << "theme " << t;
        for (int n = 0; n < count; ++n) largest = std::max(largest, tiles(t, n));
    }
    EXPECT_GE(largest, 1300);
    EXPECT_LE(largest, 1570);
    // The tutorial: a few small areas.
    const LevelTexts demo = LevelDesigner::DesignTutorial();
    const LevelStats s = CheckLevelLimits(demo.LevelText, demo.ShapeText).Stats;
    EXPECT_GE(s.Areas, 2);
    EXPECT_LE(s.Areas, 3);
    EXPECT_LE(s.Tiles, 80);
}

TEST(LevelContent, ManyShapeFamiliesAreUsed)
{
    std::map<std::string, int> uses;
    for (int t = 0; t < TableName::Themes; ++t)
        for (int n = 0; n < TableName::LevelCount(t); ++n)
            for (const std::string& f : LevelDesigner::Plan(t, n).Families) ++uses[f];
    // Looking a name up with [] adds it with a count of 0 when no plan has used it, so an unused
    // family fails the expectation instead of throwing.
    for (char group : {'T', 'S', 'L'})
        for (const std::string& f : LevelDesigner::FamilyNames(group))
            EXPECT_GT(uses[f], 0) << "family " << f << " is never used";
}

// ---------------------------------------------------------------------------------------------------
// The limit check itself

const std::string kEnd = "999,000,000,000,000,000,000,000,000,000,000,000";

// Writes one area record of twelve three-digit fields. Positions are stored with 50 added: shape 0
// at x 50, z 50 with the default colour becomes 000,000,000,100,000,100,000,090,000,005,000,000.
// Arguments have to stay within three digits, because %03d pads short numbers but does not cut
// long ones.
std::string AreaRecord(int shape, int x, int z, int colour = 5)
{
    char buf[80];
    std::snprintf(buf, sizeof buf, "000,000,%03d,%03d,000,%03d,000,090,000,%03d,000,000,\n", shape, x + 50, z + 50,
                  colour);
    return buf;
}
// A decoration differs from an area in its first field, 800 instead of 000, and carries its kind
// where an area carries its shape index.
std::string DecoRecord(int kind = 3)
{
    char buf[80];
    std::snprintf(buf, sizeof buf, "800,000,%03d,060,000,060,100,100,100,000,000,000,\n", kind);
    return buf;
}
// The fourth field is the start record, padded to three digits, so 1 becomes 001. It counts from 0
// at the first record after the header. A number of more than three digits would wrap the unsigned
// pad length.
std::string Header(int start)
{
    return "000,001,001," + std::string(3 - std::to_string(start).size(), '0') + std::to_string(start) +
           ",000,000,000,000,000,500,000,500,\n";
}
// Joins rows with '-' and closes the layer with '/', so Rows(3, 2) gives ###-###/. The final z is
// left to the caller, which lets several layers be strung together.
std::string Rows(int w, int rows, char cell = '#')
{
    std::string s;
    for (int r = 0; r < rows; ++r) s += std::string(static_cast<std::size_t>(w), cell) + (r + 1 < rows ? "-" : "/");
    return s;
}

TEST(LevelLimitCheck, CatchesEachBrokenLimit)
{
    const std::string ok2x2 = "##-##/z";
    // 22 cells wide, the same as the step from x 50 to x 72 in the side-by-side case, so the
    // second area's tiles begin right where the first area's end.
    const std::string wide22 = Rows(22, 1) + "z";
    std::string tall; // 15 layers of 22 x 16, nearly empty: too long for the reader
    // Each layer takes 16 * (22 + 1) = 368 characters, so 15 layers and the z come to 5521. Just
    // two cells are tiles, which keeps the tile count even and small and leaves the length as the
    // limit under test.
    for (int l = 0; l < 15; ++l)
        tall += l == 0 ? "##" + std::string(20, '.') + "-" + Rows(22, 15, '.') : Rows(22, 16, '.');
    tall += "z";
    std::string many = Header(0);
    // Each 17 x 16 area holds 272 tiles, exactly the most an area may have, so the area limit
    // stays quiet while six of them add up to 1632. Steps of 20 in z keep the 16 rows apart.
    for (int k = 0; k < 6; ++k) many += AreaRecord(0, 0, 20 * k);
    many += DecoRecord() + kEnd;
    std::string crowded = Header(0) + AreaRecord(0, 0, 0);
    for (int k = 0; k < 40; ++k) crowded += DecoRecord();
    crowded += kEnd;

    struct Case {
        const char* what;
        std::string level, shapes;
        const char* expected; // part of a problem text; empty: no problem
    };
    // Most cases change one thing in the sound level of the first row. In the start cases the
    // index moves the fault: with the area first and a decoration second, start 0 is the area and
    // start 1 the decoration.
    const std::vector<Case> cases = {
        {"a sound level", Header(0) + AreaRecord(0, 50, 50) + DecoRecord() + kEnd, ok2x2, ""},
        {"odd tile count", Header(0) + AreaRecord(0, 50, 50) + DecoRecord() + kEnd, "###/z", "odd tile count"},
        {"too wide", Header(0) + AreaRecord(0, 50, 50) + DecoRecord() + kEnd, Rows(24, 1) + "z", "does not fit"},
        {"uneven rows", Header(0) + AreaRecord(0, 50, 50) + DecoRecord() + kEnd, "####-##/z", "a row of 2 cells"},
        {"past the reader's window", Header(0) + AreaRecord(0, 50, 50) + DecoRecord() + kEnd, tall,
         "over the reader's 5000"},
        {"over 272 tiles", Header(0) + AreaRecord(0, 50, 50) + DecoRecord() + kEnd, Rows(18, 16) + "z",
         "more than 272"},
        {"over 1570 tiles", many, Rows(17, 16) + "z", "more than 1570"},
        {"over 40 records", crowded, ok2x2, "more than 40 records"},
        {"overlapping boxes", Header(0) + AreaRecord(0, 50, 50) + AreaRecord(0, 60, 55) + DecoRecord() + kEnd, ok2x2,
         "overlaps"},
        {"tiles of two areas side by side",
         Header(0) + AreaRecord(0, 50, 50) + AreaRecord(0, 72, 50) + DecoRecord() + kEnd, wide22, "touch"},
        {"box outside the board", Header(0) + AreaRecord(0, 200, 50) + DecoRecord() + kEnd, ok2x2, "outside the board"},
        {"shape index past the list", Header(0) + AreaRecord(3, 50, 50) + DecoRecord() + kEnd, ok2x2,
         "outside the list"},
        {"colour 79", Header(0) + AreaRecord(0, 50, 50, 79) + DecoRecord() + kEnd, ok2x2, "colour 79"},
        {"decoration kind 19", Header(0) + AreaRecord(0, 50, 50) + DecoRecord(19) + kEnd, ok2x2, "decoration kind 19"},
        {"start on a decoration", Header(1) + AreaRecord(0, 50, 50) + DecoRecord() + kEnd, ok2x2,
         "not an area with tiles"},
        {"start on the last record", Header(0) + AreaRecord(0, 50, 50) + kEnd, ok2x2, "is the last record"},
        {"areas not followed by a decoration",
         Header(0) + DecoRecord() + AreaRecord(0, 50, 50) + AreaRecord(0, 90, 50) + kEnd, ok2x2,
         "not followed by a decoration"},
        {"no end record", Header(0) + AreaRecord(0, 50, 50) + DecoRecord(), ok2x2, "no end record"},
        {"too short", "000,001", ok2x2, "fewer than 24 fields"},
    };
    for (const Case& c : cases) {
        const LevelLimitReport r = CheckLevelLimits(c.level, c.shapes);
        if (std::string(c.expected).empty()) {
            EXPECT_TRUE(r.Ok()) << c.what << ": " << (r.Problems.empty() ? "" : r.Problems.front());
            continue;
        }
        // A problem text has to contain the expected part, but further problems are allowed, since
        // one broken value can trip more than one limit.
        const bool found = std::any_of(r.Problems.begin(), r.Problems.end(),
                                       [&](const std::string& p) { return p.find(c.expected) != std::string::npos; });
        EXPECT_TRUE(found) << c.what << ": no problem mentions \"" << c.expected << "\"; got "
                           << (r.Problems.empty() ? "none" : r.Problems.front());
    }
}

// ---------------------------------------------------------------------------------------------------
// Built and played

TEST(LevelPlay, BotWinsTheTutorialAndTheFirstLevel)
{
    // Theme -1 stands for the tutorial and theme 0 with level 0 is the first catalogue level.
    for (int t : {-1, 0}) {
        const LevelRunResult r = RunLevel(t, 0);
        EXPECT_TRUE(r.Passed) << r.Name << ": " << r.Failure;
        EXPECT_EQ(r.ErrorText, "") << r.Name;
        EXPECT_EQ(r.TilesBuilt, r.Tiles) << r.Name;
        // Each pair removes two tiles, so equality here means that the board was cleared to the
        // last tile.
        EXPECT_EQ(r.Play.Pairs * 2, r.Tiles) << r.Name;
        // Every area after the first was entered by a pick.
        EXPECT_GE(r.Play.AreaSwitches, r.Areas - 1) << r.Name;
    }
}

// One row of four tiles: the middle two are blocked along the row, so when the two ends differ the only
// pair is a free end with the twin beside it. The bot has to see that pair: with one area there is no
// other area to fall back on, and the board does not reshuffle while it counts a pair.
TEST(LevelPlay, BotTakesSideBySidePairsOfARow)
{
    // The process id keeps test processes that run at the same time out of each other's folder.
    const fs::path root = fs::path(::testing::TempDir()) / ("mj_levels_" + std::to_string(::getpid()));
    fs::create_directories(root / "LevelTab/1-1/level");
    fs::create_directories(root / "LevelTab/1-1/shape");
    // The stream is a temporary, so the file is flushed and closed at the end of the statement,
    // before RunLevel reads it. The folders have to exist by then because a stream does not create
    // them.
    std::ofstream(root / (TableName::LevelTextPath(0, 0) + ".txt"))
        << Header(0) + AreaRecord(0, 50, 50) + DecoRecord() + kEnd;
    std::ofstream(root / (TableName::ShapeTextPath(0, 0) + ".txt")) << "####/z";
    int sideBySide = 0;
    // The seed decides the deal, and a deal may have equal tiles at both ends. One seed therefore
    // proves little about neighbouring pairs; the sum over 24 seeds has to contain at least one,
    // while each run must win with exactly two pairs.
    for (uint32_t seed = 0; seed < 24; ++seed) {
        LevelRunOptions o;
        o.ResourceRoot = root;
        o.Seed = seed;
        o.MaxFrames = 3000;
        const LevelRunResult r = RunLevel(0, 0, o);
        EXPECT_TRUE(r.Passed) << "seed " << seed << ": " << r.Failure;
        EXPECT_EQ(r.Play.Pairs, 2) << "seed " << seed;
        sideBySide += r.Play.SideBySidePairs;
    }
    EXPECT_GT(sideBySide, 0);
    // The error_code overload does not throw on a file system error, so a failed clean-up cannot
    // turn a passed test into a failed one.
    std::error_code ec;
    fs::remove_all(root, ec);
}

} // namespace
} // namespace mj
