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
    FrameRenderer() = default;
    ~FrameRenderer();
    FrameRenderer(const FrameRenderer&) = delete;
    FrameRenderer& operator=(const FrameRenderer&) = delete;

    // Draws the engine's current state into `fbo` (0: the window) of w x h pixels.
    void Draw(Engine& engine, GLuint fbo, int w, int h, float dt);
    // The 3D scene's resolution as a share of the framebuffer's (0.1..1, 1 at first): below 1 it is
    // drawn into a smaller framebuffer of its own and stretched over the whole (linear filtering);
    // the UI and its texts are always drawn at the full resolution.
    void SetSceneScale(float scale);
    // Makes one of the engine's preparations (Engine::Prepare), or one step of the renderer's own:
    // a mesh shader variant, or the font's sizes. Call once a presented frame; false when nothing
    // was left to do.
    bool PrepareOne(Engine& engine);
    float SceneScale() const { return sceneScale_; }
    // What the last Draw cost, the UI pass included.
    DrawStats Stats() const;

    RenderSettings& Settings() { return scene_.Settings(); }
    GlRenderer& Scene() { return scene_; }
    UiRenderer& Ui() { return ui_; }

private:
    // Makes (or remakes at a new size) the scene's own framebuffer; false if the context refuses it.
    bool SceneTarget(int w, int h);
    void FreeSceneTarget();

    GlRenderer scene_;
    UiRenderer ui_;
    float sceneScale_ = 1.0f;
    int ownSteps_ = 0; // steps of the renderer's own preparation still to take
    GLuint sceneFbo_ = 0, sceneColor_ = 0, sceneDepth_ = 0;
    int sceneW_ = 0, sceneH_ = 0;
    unsigned uiGlError_ = 0; // with checkErrors: the first error the UI pass left
};

// Seconds since this process started (from the kernel's start time), for start-up measurements.
double SecondsSinceProcessStart();

} // namespace engine
