// One frame of the desktop platform: the 3D scene (GlRenderer) and then the 2D layer (UiRenderer)
// with the UI font (FontAtlas), into a framebuffer. Shared by the window loop and OffscreenRenderer.
#pragma once

#include "engine/desktop/FontAtlas.h"
#include "engine/desktop/GlRenderer.h"
#include "engine/desktop/RenderTypes.h"
#include "engine/desktop/UiRenderer.h"

#include "engine/desktop/GlApi.h"

#include <string>

namespace engine {

class Engine;

class FrameRenderer {
public:
    // Needs a current GL context and an opened font atlas (which must outlive this renderer).
    bool Init(FontAtlas& fonts, const RenderSettings& settings, std::string& error);
    // Draws the engine's current state into `fbo` (0: the window) of w x h pixels.
    void Draw(Engine& engine, GLuint fbo, int w, int h, float dt);
    // What the last Draw cost, the UI pass included.
    DrawStats Stats() const;

    RenderSettings& Settings() { return scene_.Settings(); }
    GlRenderer& Scene() { return scene_; }
    UiRenderer& Ui() { return ui_; }

private:
    GlRenderer scene_;
    UiRenderer ui_;
};

// Seconds since this process started (from the kernel's start time), for start-up measurements.
double SecondsSinceProcessStart();

} // namespace engine
