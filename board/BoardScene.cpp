/*
 * Makes the objects a board needs, MakeCube last since it looks the camera target up by name, and
 * wraps them with optional extras as a registered scene.
 */
#include "board/BoardScene.h"

#include "board/MakeCube.h"
#include "engine/Engine.h"

#include <utility>

namespace mj {

MakeCube* BuildBoardScene(engine::Engine& engine)
{
    engine.CreateObject("MastTargetObj");
    engine.CreateObject("DecoraGroup");
    return &engine.CreateObject("Scripts")->AddScript<MakeCube>();
}

void RegisterBoardScene(engine::Engine& engine, const std::string& name, std::function<void(engine::Engine&)> more)
{
    engine.RegisterScene(name, [more = std::move(more)](engine::Engine& e) {
        BuildBoardScene(e);
        if (more) more(e);
    });
}

} // namespace mj
