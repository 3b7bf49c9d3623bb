// The headless platform: a fixed frame step, input only from a script or the caller, no drawing
// and no sound device. Every test, tool and benchmark runs the game here.
#pragma once

#include <functional>

namespace engine {

class Engine;
class ScriptedInput;

struct HeadlessOptions {
    float frameStep = 1.0f / 60.0f;
    long long maxFrames = -1;          // stop after this many frames (-1: no limit)
    ScriptedInput* script = nullptr;   // scripted input, run before every frame
    bool endWithScript = false;        // stop after the frame in which the script's last command ended
    std::function<void()> beforeFrame; // called after the input is reset, before the script
    std::function<bool()> stopWhen;    // checked after every frame
};

// Runs frames until the game quits, the frame limit is reached, the script is done (with endWithScript)
// or stopWhen says so.
// Returns the number of frames run.
long long RunHeadless(Engine& engine, const HeadlessOptions& options);

// One frame: resets the input edges, runs the script, steps the engine.
void HeadlessFrame(Engine& engine, float frameStep, ScriptedInput* script = nullptr);

} // namespace engine
