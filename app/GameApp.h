// Runs the game as the command line asks.
#pragma once

#include "app/CommandLine.h"

#include <string>

namespace mj {

// Returns the process exit code.
int RunGame(const Options& options);

// The one line that says why the game does not start (a bad option, an unknown scene): on stderr,
// and in a browser also on the page's loading line, where the page's options are the command line.
void SayCannotStart(const std::string& why);

} // namespace mj
