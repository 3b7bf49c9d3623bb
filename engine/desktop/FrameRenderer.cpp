/*
 * Draws one frame by running the 3D scene and then the 2D layer into the same framebuffer, and
 * spreads preparation over calls that each do one piece. Draw sends the scene straight to the
 * target at full scale, or through a smaller framebuffer that is kept between frames and stretched
 * over the target. The UI pass comes last and is handed the scene renderer's texture cache. Init
 * has to succeed before drawing, and the GL context must be current for drawing and destruction
 * alike.
 */
#include "engine/desktop/FrameRenderer.h"

#include "engine/Engine.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace engine {

bool FrameRenderer::Init(FontAtlas& fonts, const RenderSettings& settings, std::string& error)
{
    // The settings go in before scene_.Init, which turns shadows off when their layer cannot be
    // made; copied afterwards they would switch them on again.
    scene_.Settings() = settings;
    if (!scene_.Init(error)) return false;
    return ui_.Init(fonts, error);
}

FrameRenderer::~FrameRenderer() { FreeSceneTarget(); }

bool FrameRenderer::PrepareOne(Engine& engine)
{
    // Queued steps are used up before the engine is asked again. Of the kMeshVariants + 1 steps
    // the first does the font sizes, the later ones the shader variants from the highest number
    // down to 0.
    if (ownSteps_ > 0) {
        --ownSteps_;
        if (ownSteps_ < GlRenderer::kMeshVariants) scene_.PrepareMeshProgram(ownSteps_);
        else ui_.PrepareFontSizes();
        return true;
    }
    Engine::Preparation item;
    if (!engine.NextPreparation(item)) return false;
    switch (item.kind) {
    case Engine::PrepareKind::Texture: scene_.Textures().Get(engine.GetResources(), item.name); break;
    case Engine::PrepareKind::Mesh: scene_.PrepareMesh(engine, item.name); break;
    case Engine::PrepareKind::Renderer: ownSteps_ = GlRenderer::kMeshVariants + 1; break;
    }
    return true;
}

void FrameRenderer::SetSceneScale(float scale) { sceneScale_ = std::clamp(scale, 0.1f, 1.0f); }

void FrameRenderer::FreeSceneTarget()
{
    if (sceneFbo_) glDeleteFramebuffers(1, &sceneFbo_);
    if (sceneColor_) glDeleteRenderbuffers(1, &sceneColor_);
    if (sceneDepth_) glDeleteRenderbuffers(1, &sceneDepth_);
    sceneFbo_ = sceneColor_ = sceneDepth_ = 0;
    sceneW_ = sceneH_ = 0;
}

bool FrameRenderer::SceneTarget(int w, int h)
{
    if (sceneFbo_ && sceneW_ == w && sceneH_ == h) return true;
    FreeSceneTarget();
    glGenFramebuffers(1, &sceneFbo_);
    glGenRenderbuffers(1, &sceneColor_);
    glGenRenderbuffers(1, &sceneDepth_);
    glBindRenderbuffer(GL_RENDERBUFFER, sceneColor_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, sceneColor_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth_);
    // Asked once per size, not per frame.
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        FreeSceneTarget();
        return false;
    }
    // Stored only for a complete framebuffer, so a refused one is not taken for a ready one at the
    // next call.
    sceneW_ = w;
    sceneH_ = h;
    return true;
}

void FrameRenderer::Draw(Engine& engine, GLuint fbo, int w, int h, float dt)
{
    // At 540 x 960 and a scale of 0.5 the scene gets 270 x 480; the lower bound of 1 avoids an
    // empty target.
    const int sw = std::max(1, static_cast<int>(std::lround(static_cast<float>(w) * sceneScale_)));
    const int sh = std::max(1, static_cast<int>(std::lround(static_cast<float>(h) * sceneScale_)));
    if ((sw < w || sh < h) && SceneTarget(sw, sh)) {
        scene_.Render(engine, sceneFbo_, sw, sh);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneFbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo);
        // The scissor test clips blits too, so it must be off to fill the whole target.
        glDisable(GL_SCISSOR_TEST);
        glBlitFramebuffer(0, 0, sw, sh, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    } else {
        if (sceneFbo_) FreeSceneTarget();
        scene_.Render(engine, fbo, w, h);
    }
    // The blit leaves separate framebuffers bound for reading and drawing; this binds the target
    // for both.
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glViewport(0, 0, w, h);
    ui_.Render(engine, scene_.Textures(), w, h, dt);
    uiGlError_ = Settings().checkErrors ? glGetError() : 0;
}

DrawStats FrameRenderer::Stats() const
{
    DrawStats s = scene_.Stats();
    s.uiDrawCalls = ui_.LastDrawCalls();
    s.drawCalls += s.uiDrawCalls;
    if (!s.glError) s.glError = uiGlError_;
    return s;
}

double SecondsSinceProcessStart()
{
    std::ifstream in("/proc/self/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Field 22 (start time in clock ticks after boot) counts from after the command name's ")".
    const size_t close = stat.rfind(')');
    if (close == std::string::npos) return 0.0;
    // Skipping ") " makes field 3 the first one read, so the loop ends holding field 22. A start
    // of 250000 ticks at 100 a second is 2500 s after boot; at 2503.2 s the result is 3.2.
    std::istringstream rest(stat.substr(close + 2));
    std::string field;
    for (int i = 3; i <= 22 && rest >> field; ++i) {}
    const double ticks = static_cast<double>(sysconf(_SC_CLK_TCK));
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    const double started = std::stod(field.empty() ? "0" : field) / (ticks > 0 ? ticks : 100.0);
    return static_cast<double>(now.tv_sec) + now.tv_nsec * 1e-9 - started;
}

} // namespace engine
