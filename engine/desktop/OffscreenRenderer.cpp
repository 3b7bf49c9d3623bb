/*
 * Draws engine frames at a fixed size through a hidden window's GL context, and can read them back
 * or present them. Open sets up fonts, window, renderer and target in that order, and Close takes
 * down all but the fonts. The target is either the window's own back buffer, with fbo_ left at 0,
 * or a framebuffer object, so Render and ReadPixels pass fbo_ along without telling the two apart.
 * Most calls make the context current first, since another window may hold it.
 */
#include "engine/desktop/OffscreenRenderer.h"

#include "engine/Engine.h"
#include "engine/desktop/Screenshot.h"

namespace engine {

OffscreenRenderer::OffscreenRenderer() = default;

OffscreenRenderer::~OffscreenRenderer() { Close(); }

bool OffscreenRenderer::Open(int w, int h, const UiFont& font, std::string& error, const RenderSettings& settings,
                             bool es)
{
    Close();
    if (w <= 0 || h <= 0) {
        error = "bad offscreen size " + std::to_string(w) + "x" + std::to_string(h);
        return false;
    }
    if (!fonts_.IsOpen() || font != font_) {
        // Cleared first, so that a failed open does not leave the old font recorded as the loaded
        // one.
        font_ = {};
        if (!fonts_.Open(font, error)) return false;
        font_ = font;
    }
    GlWindowOptions wo;
    wo.title = "mahjong3d (offscreen)";
    wo.width = w;
    wo.height = h;
    wo.hidden = true;
    wo.resizable = false;
    wo.fitToDisplay = false;
    wo.vsync = false;
    wo.es = es;
    if (!window_.Open(wo, error)) return false;
    int dw = 0, dh = 0;
    window_.DrawableSize(dw, dh);
    // Drawing straight to the window needs an exact match in size, as its pixels are read back as
    // w x h.
    direct_ = window_.Offscreen() && dw == w && dh == h;
    width_ = w;
    height_ = h;
    renderer_ = std::make_unique<FrameRenderer>();
    // Needs the current GL context that window_.Open has just set up.
    if (!renderer_->Init(fonts_, settings, error)) {
        Close();
        return false;
    }
    if (direct_) return true;

    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glGenRenderbuffers(1, &color_);
    glBindRenderbuffer(GL_RENDERBUFFER, color_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        error = "the offscreen framebuffer is not complete";
        // Also deletes the framebuffer and renderbuffers made above.
        Close();
        return false;
    }
    return true;
}

// GL names belong to their context, so the renderer and buffers must go while it is current and
// before the window closes. The fonts stay open for the next Open.
void OffscreenRenderer::Close()
{
    if (window_.IsOpen()) {
        window_.MakeCurrent();
        renderer_.reset();
        if (fbo_) glDeleteFramebuffers(1, &fbo_);
        if (color_) glDeleteRenderbuffers(1, &color_);
        if (depth_) glDeleteRenderbuffers(1, &depth_);
    }
    renderer_.reset();
    fbo_ = color_ = depth_ = 0;
    direct_ = false;
    width_ = height_ = 0;
    window_.Close();
}

void OffscreenRenderer::ForgetResources()
{
    if (!renderer_) return;
    window_.MakeCurrent();
    renderer_->Scene().ForgetResources();
}

// Before Open the reference is to fallback_, which Open does not read, so values set then do not
// reach the renderer; pass them to Open instead.
RenderSettings& OffscreenRenderer::Settings() { return renderer_ ? renderer_->Settings() : fallback_; }

void OffscreenRenderer::Render(Engine& engine, float dt)
{
    if (!renderer_) return;
    window_.MakeCurrent();
    if (engine.ScreenWidth() != width_ || engine.ScreenHeight() != height_) engine.SetScreenSize(width_, height_);
    renderer_->Draw(engine, fbo_, width_, height_, dt);
}

void OffscreenRenderer::Present()
{
    if (!renderer_) return;
    window_.MakeCurrent();
    if (direct_) {
        window_.Swap();
        return;
    }
    int w = 0, h = 0;
    window_.DrawableSize(w, h);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // The window's drawable may differ in size from the target, for example 1080x1920 for a
    // 540x960 target on a high-density display, so the copy scales.
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    window_.Swap();
}

// Waits on whichever context is current, so call it after Render or Present of this object.
void OffscreenRenderer::Finish() { glFinish(); }

// Empty when not open. With direct_ set the pixels come from the back buffer, whose contents are
// undefined after a swap.
ImageData OffscreenRenderer::ReadPixels()
{
    if (!renderer_) return {};
    window_.MakeCurrent();
    return ReadFramebuffer(fbo_, width_, height_);
}

} // namespace engine
