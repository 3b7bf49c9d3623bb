// Runs the game as the command line asks.
#pragma once

#include "app/CommandLine.h"

namespace mj {

// Returns the process exit code.
int RunGame(const Options& options);

} // namespace mj
