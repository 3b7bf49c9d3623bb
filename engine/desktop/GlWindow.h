// An SDL window with an OpenGL 3.3 core context made current on it, or an OpenGL ES 3.0 one (always
// in a browser, where it is WebGL2; on the desktop when asked, to run the web's shaders). With
// SDL_VIDEODRIVER=offscreen the window has no display behind it (EGL) and works the same.
#pragma once

#include <string>

struct SDL_Window;

namespace engine {

struct GlWindowOptions {
    std::string title = "mahjong3d";
    int width = 540, height = 960;
    bool resizable = true;
    bool hidden = false;
    bool fullscreen = false;
    // Shrinks the window (keeping its shape) when it would not fit on the display.
    bool fitToDisplay = true;
    // Waits for the display's refresh on swap; never on the offscreen driver.
    bool vsync = true;
    // An OpenGL ES 3.0 context instead of desktop OpenGL 3.3 core (the web build always has one).
    bool es = false;
};

class GlWindow {
public:
    GlWindow() = default;
    ~GlWindow();
    GlWindow(const GlWindow&) = delete;
    GlWindow& operator=(const GlWindow&) = delete;

    bool Open(const GlWindowOptions& options, std::string& error);
    void Close();
    bool IsOpen() const { return window_ != nullptr; }

    SDL_Window* Handle() const { return window_; }
    void DrawableSize(int& w, int& h) const;
    void WindowSize(int& w, int& h) const;
    // Presents the frame; returns once the frame before it is drawn (one frame in flight).
    void Swap();
    // Makes this window's GL context the current one (another window may have taken it).
    void MakeCurrent();
    void SetFullscreen(bool on);
    bool Fullscreen() const { return fullscreen_; }
    // True on SDL's offscreen video driver (no display).
    bool Offscreen() const { return offscreen_; }

private:
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    void* frameFence_ = nullptr; // GLsync of the last frame swapped
    bool videoInit_ = false;
    bool fullscreen_ = false;
    bool offscreen_ = false;
};

// "llvmpipe (LLVM 15.0.6, 256 bits)", for logs and the benchmark.
std::string GlRendererName();

} // namespace engine
