/*
 * Plays a level on the bare board model and reports whether it can be cleared. RunLevel picks the
 * level's name and text paths, measures the texts with CheckLevelLimits, builds the model from the
 * same texts, and hands it to a BoardPlayer through a ModelTable. The expected counts from the
 * texts are then compared with what was built and what the bot removed. The build and the play
 * draw from one random stream seeded by name and option, so the order of those two steps is part
 * of what makes a run repeatable.
 */
#include "board/LevelRun.h"

#include "catalogue/LevelLimits.h"
#include "catalogue/TableName.h"
#include "engine/Resources.h"

#include <fstream>
#include <memory>
#include <sstream>

namespace mj {

namespace {

// FNV-1a over the bytes of the name, with `seed` folded into the starting value. Seed 0 leaves the
// plain hash, and the same name and seed give the same board stream on each run.
uint32_t NameSeed(const std::string& name, uint32_t seed)
{
    uint32_t h = 2166136261u ^ seed;
    for (char c : name) {
        h ^= static_cast<unsigned char>(c);
        h *= 16777619u;
    }
    return h;
}

// A text resource as the engine's loader reads it: path + ".txt" under the root, else the bare path;
// missing reads as empty.
std::string LoadText(const std::filesystem::path& root, const std::string& path)
{
    // A path containing ".." gives the same empty text as a missing file, so a caller cannot tell
    // the two apart.
    if (path.empty() || path.find("..") != std::string::npos) return {};
    for (const char* ext : {".txt", ""}) {
        std::ifstream in(root / (path + ext), std::ios::binary);
        if (!in) continue;
        std::ostringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    return {};
}

} // namespace

int TilesBuiltFrom(const std::string& levelText, const std::string& shapeText)
{
    // The fixed seed makes the deal repeatable; the deal itself is thrown away with the model.
    SeededBoardRandom rnd(0);
    auto model = std::make_unique<BoardModel>();
    std::string errors;
    model->Build(MyTrimA(levelText), ShapeListFromResource(shapeText), BuildKind::New, rnd, errors);
    return model->TilesAtStart();
}

LevelRunResult RunLevel(int t, int n, const LevelRunOptions& options)
{
    LevelRunResult out;
    out.Theme = t;
    out.Level = n;
    const bool demo = t < 0;
    out.Name = demo ? "demo" : std::string(TableName::Name(t, n));
    if (out.Name.empty()) {
        out.Failure = "no such level";
        return out;
    }

    const std::filesystem::path root = options.ResourceRoot.empty() ? engine::DefaultResourceRoot()
                                                                    : options.ResourceRoot;
    const std::string levelPath = demo ? std::string(TableName::DemoLevelTextPath) : TableName::LevelTextPath(t, n);
    const std::string shapePath = demo ? std::string(TableName::DemoShapeTextPath) : TableName::ShapeTextPath(t, n);
    const std::string levelText = LoadText(root, levelPath), shapeText = LoadText(root, shapePath);

    // The texts as the board will read them, for the expected counts.
    const LevelLimitReport limits = CheckLevelLimits(levelText, shapeText);
    out.Areas = limits.Stats.Areas;
    out.Tiles = limits.Stats.Tiles;
    out.Layers = limits.Stats.MaxLayers;
    out.Decorations = limits.Stats.Decorations;

    // The build of "Start0", on the model alone.
    SeededBoardRandom rnd(NameSeed(out.Name, options.Seed));
    auto model = std::make_unique<BoardModel>();
    std::string errors;
    model->Build(MyTrimA(levelText), ShapeListFromResource(shapeText), BuildKind::New, rnd, errors);
    out.TilesBuilt = model->TilesAtStart();

    ModelTable table(*model, rnd);
    BoardPlayer bot(table);
    // The default budget grows with the tiles: 144 tiles give 30000 + 40 * 144 = 35760 frames, 596
    // seconds of play at 60 frames a second.
    const long long budget = options.MaxFrames > 0 ? options.MaxFrames : 30000 + 40LL * out.Tiles;
    out.Play = bot.Play(budget);
    out.ErrorText = errors + table.StepErrors();

    // The first reason that applies is kept, so causes stand before their effects: missing texts
    // would also show up as a level that was not won.
    if (!limits.Ok()) out.Failure = "limits: " + limits.Problems.front();
    else if (out.Tiles == 0) out.Failure = "the level texts are missing";
    else if (!out.ErrorText.empty()) out.Failure = "build error:" + out.ErrorText;
    else if (out.TilesBuilt != out.Tiles)
        out.Failure = std::to_string(out.TilesBuilt) + " of " + std::to_string(out.Tiles) + " tiles built";
    else if (!out.Play.Won) out.Failure = out.Play.Failure.empty() ? "not won" : out.Play.Failure;
    else if (out.Play.Pairs * 2 != out.Tiles)
        out.Failure = "won after " + std::to_string(out.Play.Pairs) + " pairs of " + std::to_string(out.Tiles / 2);
    out.Passed = out.Failure.empty();
    return out;
}

} // namespace mj
