// Renders an engine's frames into an offscreen framebuffer and reads the pixels back: for tests,
// tools (level sheets) and the render benchmark. Opens a hidden window only for its GL context,
// so with SDL_VIDEODRIVER=offscreen it needs no display.
#pragma once

#include "engine/Resources.h"
#include "engine/desktop/FontAtlas.h"
#include "engine/desktop/FrameRenderer.h"
#include "engine/desktop/GlWindow.h"
#include "engine/desktop/RenderTypes.h"

#include "engine/desktop/GlApi.h"

#include <memory>
#include <string>

namespace engine {

class Engine;

class OffscreenRenderer {
public:
    OffscreenRenderer();
    ~OffscreenRenderer();
    OffscreenRenderer(const OffscreenRenderer&) = delete;
    OffscreenRenderer& operator=(const OffscreenRenderer&) = delete;

    // A w x h target whose texts are drawn with `font`. False with `error` set when there is no GL 3.3
    // or the font cannot be read. With `es` the context is OpenGL ES 3.0, as the web build's WebGL2 is.
    bool Open(int w, int h, const UiFont& font, std::string& error, const RenderSettings& settings = {},
              bool es = false);
    void Close();
    bool IsOpen() const { return window_.IsOpen(); }

    // Draws the engine's current state (after setting its screen size to the target's).
    void Render(Engine& engine, float dt = 1.0f / 60.0f);
    // Ends the frame as a real one would: the window's buffers swap.
    void Present();
    // Waits until the GPU has finished the frame (for timings).
    void Finish();
    // The pixels of the last Render (read them before Present).
    ImageData ReadPixels();
    DrawStats LastStats() const { return renderer_ ? renderer_->Stats() : DrawStats{}; }
    RenderSettings& Settings();
    // One of the engine's preparations (FrameRenderer::PrepareOne); false when none was left.
    bool PrepareOne(Engine& engine)
    {
        if (!renderer_) return false;
        window_.MakeCurrent();
        return renderer_->PrepareOne(engine);
    }
    // Pictures uploaded as textures so far.
    long long TextureUploads() { return renderer_ ? renderer_->Scene().Textures().Uploads() : 0; }
    // The 3D scene's resolution as a share of the target's (FrameRenderer::SetSceneScale).
    void SetSceneScale(float scale)
    {
        if (renderer_) renderer_->SetSceneScale(scale);
    }
    // Meshes and textures are kept by resource name: call this before drawing an engine whose
    // resources differ under the same names.
    void ForgetResources();

    int Width() const { return width_; }
    int Height() const { return height_; }

private:
    GlWindow window_;
    FontAtlas fonts_;
    UiFont font_; // what fonts_ was opened with, kept across Open calls of the same font
    std::unique_ptr<FrameRenderer> renderer_;
    GLuint fbo_ = 0, color_ = 0, depth_ = 0;
    // On the offscreen driver the hidden window's own back buffer is the target (as a real frame
    // would be drawn); elsewhere a framebuffer object, since a hidden window may own no pixels.
    bool direct_ = false;
    int width_ = 0, height_ = 0;
    RenderSettings fallback_;
};

} // namespace engine
