// mahjong3d: the program.
#include "app/CommandLine.h"
#include "app/GameApp.h"

#include <string>
#include <vector>

int main(int argc, char** argv)
{
    // Starts past argv[0], the program's own name, so that args holds only what was typed after
    // it.
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    const auto options = mj::ParseCommandLine(args, error);
    if (!options) {
        mj::SayCannotStart(error);
        return 2;
    }
    return mj::RunGame(*options);
}
