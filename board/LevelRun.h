// LevelRun: builds one level on the board model and lets the board bot play it to the end, with no scene.
//
// The level and shape texts are read from the resource folder as the game reads them, the model is built
// as "Start0" builds it (same texts, same deal from the same seed) and runs its own build steps and
// timers at 1/60 s a frame. A level passes when the build reports no error, every tile of its texts was
// built, the bot removed every pair, and the error text is still empty at the end.
#pragma once

#include "board/model/BoardPlayer.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace mj {

struct LevelRunOptions {
    std::filesystem::path ResourceRoot; // empty: the engine's default resource folder
    uint32_t Seed = 0;                  // mixed with the level's name into the seed of the board's random stream
    long long MaxFrames = 0;            // 0: a budget from the level's tile count
};

struct LevelRunResult {
    int Theme = 0, Level = 0; // theme -1 for the tutorial
    std::string Name;
    bool Passed = false;
    std::string Failure; // why it did not pass
    // From the texts.
    int Areas = 0, Tiles = 0, Layers = 0, Decorations = 0;
    // From the build and the play.
    int TilesBuilt = 0;    // CardDefAmount after the build
    std::string ErrorText; // the build's and build steps' error text at the end
    BoardBotResult Play;
};

// The tiles that "Start0" builds from a level text and a shape text as the resources hold them; 0 when
// the texts are missing, empty or place no tile, a level that cannot be played.
int TilesBuiltFrom(const std::string& levelText, const std::string& shapeText);

// Theme t (0 to 7) and level n of the catalogue; t = -1 runs the tutorial.
LevelRunResult RunLevel(int t, int n, const LevelRunOptions& options = {});

} // namespace mj
