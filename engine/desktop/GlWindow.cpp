#include "engine/desktop/GlWindow.h"

#include "engine/desktop/GlApi.h"

#include <SDL2/SDL.h>

#ifndef __EMSCRIPTEN__
#include <dlfcn.h>
#include <link.h>
#endif

#include <algorithm>
#include <cstring>

#if defined(__SANITIZE_ADDRESS__)
#define MJ_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MJ_LEAK_CHECKED 1
#endif
#endif
#ifdef MJ_LEAK_CHECKED
// SDL's video start talks to the session bus (screen saver, input methods) through libdbus, which keeps
// a buffer unreachable until the process ends; that is the library's own business, so the leak checker
// is told to skip it. Every program that opens a window links this file, and only this file says so.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
#endif

namespace engine {

namespace {

// Keeps the GL driver's libraries loaded for the rest of the process. They are unloaded when the
// last context goes, and loading them again for the next window costs a tenth of a second; an
// unloaded driver also leaves memory that leak checkers report but cannot name.
void PinGlDriver()
{
#ifndef __EMSCRIPTEN__
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            const char* name = info->dlpi_name;
            if (name &&
                (std::strstr(name, "_dri.so") || std::strstr(name, "libgallium") || std::strstr(name, "libEGL_mesa") ||
                 std::strstr(name, "libGLX_mesa") || std::strstr(name, "libLLVM")))
                dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
#endif
}

} // namespace

GlWindow::~GlWindow() { Close(); }

bool GlWindow::Open(const GlWindowOptions& o, std::string& error)
{
    Close();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("cannot start the video system: ") + SDL_GetError();
        return false;
    }
    videoInit_ = true;
    const char* driver = SDL_GetCurrentVideoDriver();
    offscreen_ = driver && std::strcmp(driver, "offscreen") == 0;

#ifdef __EMSCRIPTEN__
    const bool es = true;
#else
    const bool es = o.es;
#endif
    SDL_GL_ResetAttributes();
    if (es) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    } else {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
    }
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);

    int w = std::max(1, o.width), h = std::max(1, o.height);
    SDL_Rect usable;
    if (o.fitToDisplay && !offscreen_ && SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
        // Leave room for the title bar; keep the portrait shape.
        const float s = std::min({1.0f, usable.w * 0.95f / w, usable.h * 0.92f / h});
        w = std::max(1, static_cast<int>(w * s));
        h = std::max(1, static_cast<int>(h * s));
    }
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (o.hidden) flags |= SDL_WINDOW_HIDDEN;
    if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!window_) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        Close();
        return false;
    }
    fullscreen_ = o.fullscreen;
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        error = std::string(es ? "cannot create an OpenGL ES 3.0 context: "
                               : "cannot create an OpenGL 3.3 core context: ") +
                SDL_GetError();
        Close();
        return false;
    }
    SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
    PinGlDriver();
#ifndef __EMSCRIPTEN__
    const int version = epoxy_gl_version(), needed = es ? 30 : 33;
    if (version < needed || epoxy_is_desktop_gl() == es) {
        error = std::string(es ? "OpenGL ES 3.0" : "OpenGL 3.3") + " is not available (the driver offers " +
                (epoxy_is_desktop_gl() ? "OpenGL " : "OpenGL ES ") + std::to_string(version / 10) + "." +
                std::to_string(version % 10) + ")";
        Close();
        return false;
    }
#endif
    SDL_GL_SetSwapInterval(o.vsync && !offscreen_ ? 1 : 0);
    return true;
}

void GlWindow::Close()
{
    if (frameFence_ && context_) {
        MakeCurrent();
        glDeleteSync(static_cast<GLsync>(frameFence_));
    }
    frameFence_ = nullptr;
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    context_ = nullptr;
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    if (videoInit_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    videoInit_ = false;
}

void GlWindow::DrawableSize(int& w, int& h) const
{
    w = h = 0;
    if (window_) SDL_GL_GetDrawableSize(window_, &w, &h);
    w = std::max(1, w);
    h = std::max(1, h);
}

void GlWindow::WindowSize(int& w, int& h) const
{
    w = h = 0;
    if (window_) SDL_GetWindowSize(window_, &w, &h);
    w = std::max(1, w);
    h = std::max(1, h);
}

void GlWindow::Swap()
{
    if (!window_) return;
    SDL_GL_SwapWindow(window_);
#ifndef __EMSCRIPTEN__
    // At most one frame in flight: wait for the one before this (drawn while this one was being
    // set up) before going on. Where the swap does not wait for the display (the offscreen driver,
    // no vsync), a software rasteriser would otherwise queue frame after frame, each holding its
    // binned triangles: 60 to 150 MB more for the largest level. The browser paces the web build.
    if (frameFence_) {
        glClientWaitSync(static_cast<GLsync>(frameFence_), GL_SYNC_FLUSH_COMMANDS_BIT, 1000000000ull);
        glDeleteSync(static_cast<GLsync>(frameFence_));
    }
    frameFence_ = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
#endif
}

void GlWindow::MakeCurrent()
{
    if (window_ && context_) SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
}

void GlWindow::SetFullscreen(bool on)
{
    if (!window_ || on == fullscreen_) return;
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) fullscreen_ = on;
}

std::string GlRendererName()
{
    const GLubyte* r = glGetString(GL_RENDERER);
    return r ? reinterpret_cast<const char*>(r) : "unknown";
}

} // namespace engine
