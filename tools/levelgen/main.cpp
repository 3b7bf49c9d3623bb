// levelgen: writes the level and shape texts of every level, and of the tutorial, into resources/LevelTab.
//
//   levelgen [--out DIR] [--check] [--quiet]
//
// DIR is the resource folder (default: the source tree's resources/). Files are rewritten only when
// their content changed. --check writes nothing and exits 1 when a file is missing or differs.
// Every level is also checked against the board's limits; a level that breaks one fails the run.
#include "catalogue/LevelDesigner.h"
#include "catalogue/LevelLimits.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// Generates the texts of all levels in memory, tests each level against the limits and brings the
// resource folder into line with the result. main walks the list from AllFiles two entries at a
// time, a level text and its shape text, and compares each with what ReadFile finds on disk. A
// missing or different file goes to WriteFile or, with --check, is just reported and counted. A
// broken limit doesn't stop the run or keep the files from being written, but it makes the exit
// status 1.
std::optional<std::string> ReadFile(const fs::path& p)
{
    // Binary mode keeps line ends as they are, so the comparison in main is byte for byte. A file
    // that can't be opened gives nullopt, which main tells apart from an empty file.
    std::ifstream in(p, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool WriteFile(const fs::path& p, const std::string& content)
{
    std::error_code ec;
    // An error here is left to show up below, where the file then fails to open and the result is
    // false.
    fs::create_directories(p.parent_path(), ec);
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << content;
    return static_cast<bool>(out);
}

void Usage(std::FILE* to)
{
    std::fprintf(to,
                 "usage: levelgen [--out DIR] [--check] [--quiet]\n"
                 "  --out DIR  resource folder to write into (default: %s/resources)\n"
                 "  --check    write nothing; exit 1 when a file is missing or differs\n"
                 "  --quiet    no per-level lines\n",
                 MJ_SOURCE_DIR);
}

} // namespace

int main(int argc, char** argv)
{
    fs::path root = fs::path(MJ_SOURCE_DIR) / "resources";
    bool check = false, quiet = false;
    for (int i = 1; i < argc; ++i) {
        // Without a value after it, --out fails this test and ends up as an unknown argument with
        // status 2.
        if (!std::strcmp(argv[i], "--out") && i + 1 < argc) {
            root = argv[++i];
        } else if (!std::strcmp(argv[i], "--check")) {
            check = true;
        } else if (!std::strcmp(argv[i], "--quiet")) {
            quiet = true;
        } else if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
            Usage(stdout);
            return 0;
        } else {
            std::fprintf(stderr, "levelgen: unknown argument %s\n", argv[i]);
            Usage(stderr);
            return 2;
        }
    }

    const std::vector<mj::DesignedFile> files = mj::LevelDesigner::AllFiles();
    int written = 0, same = 0, differing = 0, broken = 0, totalTiles = 0;
    // Testing i + 1 keeps files[i + 1] in range and, unlike size() - 1, can't wrap around when the
    // list is empty.
    for (std::size_t i = 0; i + 1 < files.size(); i += 2) {
        const mj::DesignedFile& level = files[i];
        const mj::DesignedFile& shape = files[i + 1];
        const mj::LevelLimitReport report = mj::CheckLevelLimits(level.Content, shape.Content);
        totalTiles += report.Stats.Tiles;
        if (!report.Ok()) {
            // Counts levels, not problems: one with three problems adds 1 and prints three lines.
            ++broken;
            for (const std::string& p : report.Problems)
                std::fprintf(stderr, "levelgen: %s: %s\n", level.Path.c_str(), p.c_str());
        }
        if (!quiet)
            std::printf("%-44s areas %d  tiles %4d  largest area %3d  layers %2d  decorations %2d\n",
                        level.Path.c_str(), report.Stats.Areas, report.Stats.Tiles, report.Stats.MaxAreaTiles,
                        report.Stats.MaxLayers, report.Stats.Decorations);
        for (const mj::DesignedFile* f : {&level, &shape}) {
            const fs::path p = root / f->Path;
            const std::optional<std::string> old = ReadFile(p);
            // A file that already matches isn't opened for writing, so its modification time stays
            // as it was.
            if (old && *old == f->Content) {
                ++same;
                continue;
            }
            if (check) {
                ++differing;
                std::fprintf(stderr, "levelgen: %s %s\n", p.string().c_str(), old ? "differs" : "is missing");
                continue;
            }
            // Stops at the first failed write. Files written before it stay, and the next run
            // counts them as unchanged.
            if (!WriteFile(p, f->Content)) {
                std::fprintf(stderr, "levelgen: cannot write %s\n", p.string().c_str());
                return 1;
            }
            ++written;
        }
    }
    std::printf("levelgen: %zu levels, %d tiles; %d files written, %d unchanged%s%s\n", files.size() / 2, totalTiles,
                written, same, differing ? ", some differ" : "", broken ? ", some break a limit" : "");
    // Groups as (differing || broken) ? 1 : 0. differing can rise just under --check, so a normal
    // run fails here through broken limits alone.
    return differing || broken ? 1 : 0;
}
