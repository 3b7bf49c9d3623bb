// JSON of the shared state, for the scripted "dump" and the tests.
#pragma once

#include "state/Game.h"

#include <string>

namespace mj {

// The shared fields of every owner class.
std::string StateToJson(const SharedState& s);
// The same with the live tiles ("tiles": name, area, face, screen x/y, free, in sight) and the screen size.
std::string StateToJson(Game& game);

} // namespace mj
