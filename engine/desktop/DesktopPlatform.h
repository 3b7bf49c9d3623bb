// The desktop platform: an SDL2 window with an OpenGL 3.3 core context, mouse, touch and keys,
// SDL audio and screenshots. With SDL_VIDEODRIVER=offscreen it renders without a display.
#pragma once

#include "engine/UiFont.h"
#include "engine/desktop/RenderTypes.h"

#include <functional>
#include <string>

namespace engine {

class Engine;
class ScriptedInput;

struct DesktopOptions {
    int width = 540, height = 960;
    bool fullscreen = false;
    long long maxFrames = -1;        // quit after this many presented frames (-1: no limit)
    ScriptedInput* script = nullptr; // scripted input, run before every frame
    std::string screenshotAtQuit;    // PNG written from the last frame when the loop ends
    std::string title = "mahjong3d";
    UiFont font; // the font the texts are drawn with; the run fails at once when it cannot be read
    std::function<void()> beforeFrame; // called after the input is reset, before the script
    // Called when the player closes the window, before the loop ends (the game saves here).
    std::function<void()> onClose;
    // Renderer switches (instancing, shadows, anisotropic filtering).
    RenderSettings render;
    // Wait for the display's refresh when presenting (never on the offscreen driver).
    bool vsync = true;
};

// Sets the C library's allocator to hand freed memory back to the system (see the source). Call it first
// thing in a desktop process, before any thread starts; later calls do nothing.
void KeepHeapSmall();

// True when a window can be opened: a display is set, or SDL_VIDEODRIVER asks for offscreen.
bool DesktopAvailable();

// Runs the game in a window until it quits. Returns 0, or non-zero with `error` set (one line).
int RunDesktop(Engine& engine, const DesktopOptions& options, std::string& error);

} // namespace engine
