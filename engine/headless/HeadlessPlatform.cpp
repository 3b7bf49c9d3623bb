/*
 * Steps the engine by a fixed time, resetting the input first so that what the callback or script
 * feeds it lasts until the step.
 */
#include "engine/headless/HeadlessPlatform.h"

#include "engine/Engine.h"
#include "engine/ScriptedInput.h"

namespace engine {

void HeadlessFrame(Engine& engine, float frameStep, ScriptedInput* script)
{
    engine.GetInput().BeginFrame();
    if (script) script->Tick(engine, frameStep);
    engine.Step(frameStep);
}

long long RunHeadless(Engine& engine, const HeadlessOptions& options)
{
    long long frames = 0;
    while (!engine.QuitRequested()) {
        // Tested before the frame, so a limit of 0 runs none.
        if (options.maxFrames >= 0 && frames >= options.maxFrames) break;
        engine.GetInput().BeginFrame();
        if (options.beforeFrame) options.beforeFrame();
        if (options.script) options.script->Tick(engine, options.frameStep);
        // A quit from the callback or script skips the step, and this frame is not counted.
        if (engine.QuitRequested()) break;
        engine.Step(options.frameStep);
        ++frames;
        if (options.stopWhen && options.stopWhen()) break;
        if (options.endWithScript && options.script && options.script->Done()) break;
    }
    return frames;
}

} // namespace engine
