// The command line of mahjong3d.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace mj {

struct Options {
    bool help = false;
    bool version = false;
    std::string dataDir; // empty: the default data folder
    std::string lang;    // "", "en" or "zh"
    int width = 540, height = 960;
    bool fullscreen = false;
    std::string scene; // empty: the start-up scene
    bool headless = false;
    int autoplayTheme = -1, autoplayLevel = -1; // 0-based, from --autoplay T-N
    int levelTheme = -1, levelLevel = -1;       // 0-based, from --level T-N
    std::string script;
    long long frames = -1;
    std::string screenshot;
    std::optional<unsigned> seed;
    int style = -1; // --style 0|1|2
    bool verbose = false;
    bool testAds = false; // --test-ads: the local ads service fills its test units
};

// Parses argv; on a bad argument returns nullopt and sets `error` to one line without the program name.
std::optional<Options> ParseCommandLine(const std::vector<std::string>& args, std::string& error);

const char* UsageText();

} // namespace mj
