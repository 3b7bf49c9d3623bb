// mahjong3d: the program.
#include "app/CommandLine.h"
#include "app/GameApp.h"

#include <cstdio>
#include <string>
#include <vector>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    const auto options = mj::ParseCommandLine(args, error);
    if (!options) {
        std::fprintf(stderr, "mahjong3d: %s\n", error.c_str());
#ifdef __EMSCRIPTEN__
        // The page's options are the command line there: say on its loading line why the game did not start.
        EM_ASM({ window.dispatchEvent(new CustomEvent("mj-failed", {detail : UTF8ToString($0)})); }, error.c_str());
#endif
        return 2;
    }
    return mj::RunGame(*options);
}
