/*
 * Sets up and draws a frame in two passes, the scene and then the UI over it in the same
 * framebuffer, using the textures the scene pass holds, and adds up what both cost. It also works
 * out the process's age.
 */
#include "engine/desktop/FrameRenderer.h"

#include "engine/Engine.h"

#include <ctime>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace engine {

bool FrameRenderer::Init(FontAtlas& fonts, const RenderSettings& settings, std::string& error)
{
    // Set before the scene's Init, which turns shadows off when their framebuffer is incomplete;
    // copied afterwards, the settings could turn them on again.
    scene_.Settings() = settings;
    if (!scene_.Init(error)) return false;
    return ui_.Init(fonts, error);
}

void FrameRenderer::Draw(Engine& engine, GLuint fbo, int w, int h, float dt)
{
    scene_.Render(engine, fbo, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glViewport(0, 0, w, h);
    ui_.Render(engine, scene_.Textures(), w, h, dt);
}

DrawStats FrameRenderer::Stats() const
{
    DrawStats s = scene_.Stats();
    s.uiDrawCalls = ui_.LastDrawCalls();
    s.drawCalls += s.uiDrawCalls;
    return s;
}

double SecondsSinceProcessStart()
{
    std::ifstream in("/proc/self/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Field 22 (start time in clock ticks after boot) counts from after the command name's ")".
    const size_t close = stat.rfind(')');
    if (close == std::string::npos) return 0.0;
    std::istringstream rest(stat.substr(close + 2));
    std::string field;
    // The text after the bracket and space starts at field 3, so the loop ends with field 22 in
    // hand.
    for (int i = 3; i <= 22 && rest >> field; ++i) {}
    const double ticks = static_cast<double>(sysconf(_SC_CLK_TCK));
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    const double started = std::stod(field.empty() ? "0" : field) / (ticks > 0 ? ticks : 100.0);
    return static_cast<double>(now.tv_sec) + now.tv_nsec * 1e-9 - started;
}

} // namespace engine
