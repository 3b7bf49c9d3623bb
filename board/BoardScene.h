// The smallest scene a board needs, for the tools, benchmarks and tests that drive MakeCube without the
// play screen: "MastTargetObj" (the camera target the board moves to the current area), "DecoraGroup"
// (the parent of the decorations) and "Scripts" with MakeCube, made in that order. The play scenes build
// the same three objects among the rest of their scene (playscreen/PlayScenes.cpp).
#pragma once

#include <functional>
#include <string>

namespace engine {
class Engine;
}

namespace mj {

class MakeCube;

// Makes the three objects in the scene being built and returns the board.
MakeCube* BuildBoardScene(engine::Engine& engine);

// Registers a scene `name` made of the board's objects, then whatever `more` adds (a camera, a light).
void RegisterBoardScene(engine::Engine& engine, const std::string& name = "MainGame_Paradise",
                        std::function<void(engine::Engine&)> more = {});

} // namespace mj
