#include "board/LevelRun.h"

#include "art/ArtRegistry.h"
#include "board/MakeCube.h"
#include "catalogue/LevelLimits.h"
#include "catalogue/TableName.h"
#include "engine/Store.h"
#include "engine/headless/HeadlessPlatform.h"
#include "state/Game.h"

namespace mj {

namespace {

uint32_t NameSeed(const std::string& name, uint32_t seed)
{
    uint32_t h = 2166136261u ^ seed;
    for (char c : name) {
        h ^= static_cast<unsigned char>(c);
        h *= 16777619u;
    }
    return h;
}

} // namespace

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

    Game game;
    engine::Engine& e = game.engine;
    if (!options.ResourceRoot.empty()) e.GetResources().SetTextRoot(options.ResourceRoot);
    e.SetStore(engine::Store::OpenInMemory(&e.GetLog()));
    if (options.RegisterArt) options.RegisterArt(e.GetResources());
    else art::RegisterAll(e.GetResources());
    e.GetRandom().Seed(NameSeed(out.Name, options.Seed));
    e.RegisterScene("MainGame_Paradise", [](engine::Engine& en) {
        en.CreateObject("MastTargetObj");
        en.CreateObject("DecoraGroup");
        en.CreateObject("Scripts")->AddScript<MakeCube>();
    });

    // The texts as the board will read them, for the expected counts.
    const std::string levelPath = demo ? std::string(TableName::DemoLevelTextPath) : TableName::LevelTextPath(t, n);
    const std::string shapePath = demo ? std::string(TableName::DemoShapeTextPath) : TableName::ShapeTextPath(t, n);
    const LevelLimitReport limits = CheckLevelLimits(e.GetResources().LoadText(levelPath),
                                                     e.GetResources().LoadText(shapePath));
    out.Areas = limits.Stats.Areas;
    out.Tiles = limits.Stats.Tiles;
    out.Layers = limits.Stats.MaxLayers;
    out.Decorations = limits.Stats.Decorations;

    auto& s = game.state;
    s.MenuScript.DemoRunFlag = demo;
    s.MenuScript.SelThemes = demo ? 0 : t;
    s.MenuScript.SelLevel = demo ? 0 : n;
    s.MenuScript.SelStyle = 0;
    s.MenuScript.SelProgress = -1;
    s.MenuScript.SelContinue = false;
    if (!e.LoadSceneNow("MainGame_Paradise")) {
        out.Failure = "the play scene did not load";
        return out;
    }
    e.SendMessage("Scripts", "Start0", demo ? 0 : n);
    out.TilesBuilt = s.MakeCube.CardDefAmount;

    BoardBot bot(game);
    const long long budget = options.MaxFrames > 0 ? options.MaxFrames : 30000 + 40LL * out.Tiles;
    out.Play = bot.Play(budget);
    out.ErrorText = s.PlayScript.ErrorMessage;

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
