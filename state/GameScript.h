// Base of the game's scripts: access to the shared state, the store and the log of the running game.
#pragma once

#include "engine/Engine.h"
#include "engine/Store.h"
#include "state/SharedState.h"

#include <string>

namespace mj {

class GameScript : public engine::Script {
protected:
    SharedState& S() const { return *GetEngine().Context<SharedState>(); }
    engine::Store& Store() const { return GetEngine().GetStore(); }
    void Log(const std::string& line) const { GetEngine().GetLog().Write(line); }
    float DeltaTime() const { return GetEngine().GetTime().deltaTime; }
    engine::Resources& Res() const { return GetEngine().GetResources(); }
};

} // namespace mj
