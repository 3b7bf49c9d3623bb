// LevelRun: builds one level headless in a minimal play scene and lets BoardBot play it to the end.
//
// The scene holds what the board engine needs and nothing else: "Scripts" with MakeCube, "MastTargetObj"
// and "DecoraGroup". The level is built through "Start0" and the board's own build steps, with the level
// and shape texts read as text resources from the resource folder; the store lives in memory. A level
// passes when the build reports no error, every tile of its texts became a tile object, the bot removed
// every pair, and the error text is still empty at the end.
#pragma once

#include "board/BoardBot.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace engine {
class Resources;
}

namespace mj {

struct LevelRunOptions {
    std::filesystem::path ResourceRoot; // empty: the engine's default resource folder
    uint32_t Seed = 0;                  // mixed with the level's name into the engine's random seed
    long long MaxFrames = 0;            // 0: a budget from the level's tile count
    // Registers the art under the board's resource paths; empty: the game's art registry.
    std::function<void(engine::Resources&)> RegisterArt;
};

struct LevelRunResult {
    int Theme = 0, Level = 0; // theme -1 for the tutorial
    std::string Name;
    bool Passed = false;
    std::string Failure; // why it did not pass
    // From the texts.
    int Areas = 0, Tiles = 0, Layers = 0, Decorations = 0;
    // From the build and the play.
    int TilesBuilt = 0;    // MakeCube.CardDefAmount after "Start0"
    std::string ErrorText; // PlayScript.ErrorMessage at the end
    BoardBotResult Play;
};

// Theme t (0 to 7) and level n of the catalogue; t = -1 runs the tutorial.
LevelRunResult RunLevel(int t, int n, const LevelRunOptions& options = {});

} // namespace mj
