#include "engine/desktop/DesktopPlatform.h"

#include "engine/Engine.h"
#include "engine/ScriptedInput.h"
#include "engine/desktop/FontAtlas.h"
#include "engine/desktop/FrameRenderer.h"
#include "engine/desktop/GlWindow.h"
#include "engine/desktop/Screenshot.h"
#include "engine/desktop/SdlAudio.h"
#include "engine/desktop/SdlInput.h"

#include <SDL2/SDL.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace engine {

namespace {

constexpr float kMaxFrameTime = 0.1f;

bool EnvSet(const char* name)
{
    const char* v = std::getenv(name);
    return v && *v;
}

// The window loop's state: the window, the renderer, the sound and the translation of events.
class DesktopRun {
public:
    DesktopRun(Engine& engine, const DesktopOptions& options) : engine_(engine), options_(options) {}

    int Run(std::string& error);

private:
    void SyncSize();
    // Feeds the frame's events; false when the window was closed.
    bool PumpEvents();
    void OnWindowEvent(const SDL_WindowEvent& w);
    void GoBackground();
    void GoForeground();
    // Draws the current state again into the back buffer and saves it (nothing is presented).
    bool SaveFrame(const std::string& file);
    // Writes the framebuffer as drawn, without drawing again.
    bool WriteFrame(const std::string& file);

    Engine& engine_;
    const DesktopOptions& options_;
    GlWindow window_;
    FontAtlas fonts_;
    FrameRenderer renderer_;
    SdlAudio audio_;
    SdlInput input_;
    int drawW_ = 1, drawH_ = 1;
    bool background_ = false;
    bool minimised_ = false;
    float lastDt_ = 1.0f / 60.0f;
    // Screenshots asked for while the present is held: they show the next presented frame, the
    // first the player sees of the new scene, never the scene as built before its scripts started.
    std::vector<std::string> heldShots_;
    // Frame statistics for the log, every kStatsFrames frames.
    void NoteFrame(float dt);
    static constexpr int kStatsFrames = 600;
    int statFrames_ = 0, shadowRedraws_ = 0;
    double statSeconds_ = 0.0;
};

void DesktopRun::NoteFrame(float dt)
{
    const DrawStats s = renderer_.Stats();
    ++statFrames_;
    statSeconds_ += dt;
    if (s.shadowRedrawn) ++shadowRedraws_;
    if (statFrames_ < kStatsFrames) return;
    char line[160];
    std::snprintf(line, sizeof(line),
                  "desktop: %.1f fps over %d frames; last frame %d draw calls, %d objects, %lld triangles; shadow map "
                  "redrawn %d times",
                  statFrames_ / std::max(1e-6, statSeconds_), statFrames_, s.drawCalls, s.instances, s.triangles,
                  shadowRedraws_);
    engine_.GetLog().Write(line);
    statFrames_ = shadowRedraws_ = 0;
    statSeconds_ = 0.0;
}

void DesktopRun::SyncSize()
{
    int ww = 1, wh = 1;
    window_.WindowSize(ww, wh);
    window_.DrawableSize(drawW_, drawH_);
    input_.SetGeometry(ww, wh, drawW_, drawH_);
    if (engine_.ScreenWidth() != drawW_ || engine_.ScreenHeight() != drawH_) engine_.SetScreenSize(drawW_, drawH_);
}

void DesktopRun::GoBackground()
{
    if (background_) return;
    background_ = true;
    engine_.SetInBackground(true);
}

void DesktopRun::GoForeground()
{
    if (!background_) return;
    background_ = false;
    engine_.SetInBackground(false);
}

void DesktopRun::OnWindowEvent(const SDL_WindowEvent& w)
{
    switch (w.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESIZED: SyncSize(); break;
    case SDL_WINDOWEVENT_FOCUS_LOST: GoBackground(); break;
    case SDL_WINDOWEVENT_MINIMIZED:
        minimised_ = true;
        GoBackground();
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        minimised_ = false;
        GoForeground();
        break;
    case SDL_WINDOWEVENT_RESTORED:
        minimised_ = false;
        if (SDL_GetWindowFlags(window_.Handle()) & SDL_WINDOW_INPUT_FOCUS) GoForeground();
        break;
    default: break;
    }
}

bool DesktopRun::PumpEvents()
{
    Input& in = engine_.GetInput();
    input_.BeginFrame(in);
    SDL_Event e;
    bool open = true;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT: open = false; break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) open = false;
            else OnWindowEvent(e.window);
            input_.Handle(e, in); // focus loss and hiding end the touches
            break;
        case SDL_APP_WILLENTERBACKGROUND: GoBackground(); break;
        case SDL_APP_DIDENTERFOREGROUND: GoForeground(); break;
        case SDL_KEYDOWN:
            if (e.key.keysym.sym == SDLK_F11 && !e.key.repeat) {
                window_.SetFullscreen(!window_.Fullscreen());
                SyncSize();
            }
            input_.Handle(e, in);
            break;
        default: input_.Handle(e, in); break;
        }
    }
    input_.EndFrame(in);
    return open;
}

bool DesktopRun::SaveFrame(const std::string& file)
{
    renderer_.Draw(engine_, 0, drawW_, drawH_, lastDt_);
    return WriteFrame(file);
}

bool DesktopRun::WriteFrame(const std::string& file)
{
    return WriteWindowFrame(drawW_, drawH_, file, engine_.GetLog());
}

int DesktopRun::Run(std::string& error)
{
    // The font first: without it there is nothing to show, and no window should flash up.
    if (!fonts_.Open(options_.font, error)) return 1;

    GlWindowOptions wo;
    wo.title = options_.title;
    wo.width = options_.width;
    wo.height = options_.height;
    wo.fullscreen = options_.fullscreen;
    wo.vsync = options_.vsync;
    if (!window_.Open(wo, error)) return 1;
    SDL_StopTextInput();
    if (!renderer_.Init(fonts_, options_.render, error)) return 1;
    engine_.GetLog().Write("desktop: " + GlRendererName() + (window_.Offscreen() ? " (offscreen)" : ""));

    std::string audioError;
    if (audio_.Open(audioError)) engine_.GetAudio().SetOutput(&audio_);
    else {
        engine_.GetLog().Write("desktop: running silent, " + audioError);
        std::fputs("mahjong3d: running silent, no audio device\n", stderr); // the player's one line about it
    }

    ScriptedInput* script = options_.script;
    std::function<bool(const std::string&)> previousHook;
    if (script) {
        previousHook = script->screenshot;
        script->screenshot = [this](const std::string& file) {
            if (!engine_.PresentHeld()) return SaveFrame(file);
            heldShots_.push_back(file);
            return true;
        };
    }

    SyncSize();
    Uint64 last = SDL_GetPerformanceCounter();
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    long long frames = 0;
    bool firstFrame = true, firstStep = true;
    while (!engine_.QuitRequested()) {
        if (options_.maxFrames >= 0 && frames >= options_.maxFrames) break;
        const Uint64 now = SDL_GetPerformanceCounter();
        float dt = firstStep ? 1.0f / 60.0f : static_cast<float>(static_cast<double>(now - last) / freq);
        last = now;
        dt = std::clamp(dt, 1e-4f, kMaxFrameTime);
        lastDt_ = dt;

        engine_.GetInput().BeginFrame();
        if (!PumpEvents()) {
            if (options_.onClose) options_.onClose();
            break;
        }
        if (options_.beforeFrame) options_.beforeFrame();
        if (script) script->Tick(engine_, dt);
        if (engine_.QuitRequested()) break;
        engine_.Step(dt);
        SyncSize();
        firstStep = false;
        if (engine_.PresentHeld()) {
            // The scene is still being built: nothing to show yet, and no reason to spin.
            SDL_Delay(8);
            continue;
        }
        renderer_.Draw(engine_, 0, drawW_, drawH_, dt);
        for (const std::string& file : heldShots_) WriteFrame(file);
        heldShots_.clear();
        window_.Swap();
        renderer_.PrepareOne(engine_); // what a scene to come will draw, one item a frame
        ++frames;
        NoteFrame(dt);
        if (firstFrame) {
            firstFrame = false;
            char line[96];
            std::snprintf(line, sizeof(line), "desktop: first frame presented %.0f ms after start",
                          SecondsSinceProcessStart() * 1000.0);
            engine_.GetLog().Write(line);
        }
        // A minimised window has nothing to show; do not spin.
        if (minimised_) SDL_Delay(30);
    }

    int rc = 0;
    for (const std::string& file : heldShots_) SaveFrame(file);
    heldShots_.clear();
    if (!options_.screenshotAtQuit.empty() && !SaveFrame(options_.screenshotAtQuit)) {
        error = "cannot write the screenshot " + options_.screenshotAtQuit;
        rc = 1;
    }
    if (script) script->screenshot = previousHook;
    engine_.GetAudio().SetOutput(nullptr);
    audio_.Close();
    return rc;
}

} // namespace

// A software GL driver runs a rasteriser thread per core, and glibc gives each thread that allocates an
// arena of its own, which keeps what was freed in it; glibc also raises its mmap threshold as large
// blocks are freed, so that the next large blocks (a level's pictures before upload) land in the heap and
// stay there. One arena and a fixed 1 MB threshold keep them out. Lower thresholds cost the main thread
// twice its time per frame (per-frame buffers would be mapped and unmapped every frame).
void KeepHeapSmall()
{
#ifdef __GLIBC__
    static bool done = false;
    if (done) return;
    done = true;
    mallopt(M_ARENA_MAX, 1);
    mallopt(M_MMAP_THRESHOLD, 1024 * 1024);
#endif
}

bool DesktopAvailable()
{
    if (EnvSet("DISPLAY") || EnvSet("WAYLAND_DISPLAY")) return true;
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    return driver && std::strcmp(driver, "offscreen") == 0;
}

int RunDesktop(Engine& engine, const DesktopOptions& options, std::string& error)
{
    DesktopRun run(engine, options);
    return run.Run(error);
}

} // namespace engine
