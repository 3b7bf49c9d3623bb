#include "engine/web/WebPlatform.h"

#include "engine/Engine.h"
#include "engine/SceneResolution.h"
#include "engine/ScriptedInput.h"
#include "engine/Store.h"
#include "engine/desktop/FontAtlas.h"
#include "engine/desktop/FrameRenderer.h"
#include "engine/desktop/GlWindow.h"
#include "engine/desktop/Screenshot.h"
#include "engine/desktop/SdlInput.h"
#include "engine/web/WebAudio.h"

#include <SDL2/SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

// The page side (pre.js) of the hooks below.
EM_JS(char*, mj_js_storage_problem, (), {
    const p = Module["mjStorageProblem"] || "";
    return p ? stringToNewUTF8(p) : 0;
});
EM_JS(char*, mj_js_take_url_script, (), {
    const s = Module["mjUrlScript"] || "";
    Module["mjUrlScript"] = "";
    return s ? stringToNewUTF8(s) : 0;
});
EM_JS(void, mj_js_sync_store, (), { Module["mjSyncStore"](); });
EM_JS(void, mj_js_sync_store_now, (), { Module["mjSyncStoreNow"](); });
EM_JS(void, mj_js_show_notice, (const char* line), { Module["mjShowNotice"](UTF8ToString(line)); });
EM_JS(void, mj_js_set_language, (const char* code), { Module["mjSetLanguage"](UTF8ToString(code)); });
EM_JS(void, mj_js_show_text, (const char* id), { Module["mjShowText"](UTF8ToString(id)); });
EM_JS(void, mj_js_keep_storage, (), { Module["mjKeepStorage"](); });
EM_JS(void, mj_js_finish_release, (int write), { Module["mjFinishRelease"](!!write); });
EM_JS(void, mj_js_started, (), { Module["mjStarted"](); });
EM_JS(void, mj_js_first_frame, (), { Module["mjFirstFrame"](); });
EM_JS(void, mj_js_frame, (int frames, int scriptDone), {
    Module["mjFrames"] = frames;
    Module["mjScriptDone"] = !!scriptDone;
});
EM_JS(void, mj_js_report, (const char* line), {
    const text = UTF8ToString(line);
    (Module["mjReports"] = Module["mjReports"] || []).push(text);
    console.warn("mahjong3d: " + text);
});
EM_JS(void, mj_js_ended, (), { Module["mjEnded"](); });
// When each scene first showed (ms after navigation), and the 3D scene's pixels per CSS pixel.
EM_JS(void, mj_js_scene_shown, (const char* name),
      { (Module["mjSceneShown"] = Module["mjSceneShown"] || {})[UTF8ToString(name)] = performance.now(); });
EM_JS(void, mj_js_scene_scale, (float ratio), { Module["mjSceneScale"] = ratio; });
// The canvas' size in CSS pixels, as the page lays it out.
EM_JS(int, mj_js_css_width, (), { return Math.max(1, Math.round(Module["canvas"].getBoundingClientRect().width)); });
EM_JS(int, mj_js_css_height, (), { return Math.max(1, Math.round(Module["canvas"].getBoundingClientRect().height)); });

namespace engine {

namespace {

constexpr float kMaxFrameTime = 0.1f;
constexpr float kMaxPrepTime = 1.0f; // of one preparation, passed on to the next frame's time

// What a script from a link may do: drive the input, nothing that writes or ends the game.
bool IsInputCommand(const std::string& verb)
{
    for (const char* v : {"wait", "tap", "click", "drag", "key", "wheel", "pause", "resume"})
        if (verb == v) return true;
    return false;
}

// The page's file system holds the store under /data: dumps and screenshots go under /tmp/ only.
bool MayWrite(const std::string& file)
{
    const std::filesystem::path p = std::filesystem::path(file).lexically_normal();
    const std::string s = p.generic_string();
    return p.is_absolute() && s.size() > 5 && s.compare(0, 5, "/tmp/") == 0;
}

class WebRun {
public:
    WebRun(Engine& engine, const WebOptions& options) : engine_(engine), options_(options) {}

    bool Start(std::string& error);
    void Frame();
    void SetHidden(bool hidden, bool leaving);
    void Back() { backPending_ = true; }
    // Queues commands from the page; `fromLink`: they came with the page's URL.
    bool AddScript(const std::string& text, bool fromLink, std::string& error);
    void StoreWritten() { storeDirty_ = true; }
    // Another tab takes the store over: save (`save`) and stop here; the page then writes the store
    // and lets go of it. Without `save` (the store was taken without asking) nothing more is written.
    void Release(bool save);

private:
    void SyncSize();
    void PumpEvents();
    // Copies the store's file to the browser's storage if it changed; `now`: in one transaction
    // started at once (the page is going hidden or away).
    void FlushStore(bool now = false);
    // Draws the frame again and writes it as PNG; WriteFrame writes what was just drawn.
    bool SaveFrame(const std::string& file);
    bool WriteFrame(const std::string& file);
    void End();

    Engine& engine_;
    WebOptions options_;
    GlWindow window_;
    FontAtlas fonts_;
    FrameRenderer renderer_;
    WebAudio audio_;
    SdlInput input_;
    SceneResolution resolution_;
    float deviceRatio_ = 0.0f;
    int shownLoads_ = -1;                // the scene load whose first frame was last reported
    double lastPresented_ = -1.0;        // when the last frame was drawn; -1 after a held one
    float prepSeconds_ = 0.0f;           // what it took
    bool prepared_ = false;              // the last frame also made one of the engine's preparations
    std::vector<std::string> heldShots_; // screenshots asked for while the scene held its frames back
    std::optional<ScriptedInput> ownScript_;
    ScriptedInput* script_ = nullptr;
    int drawW_ = 1, drawH_ = 1;
    bool hidden_ = false;
    bool storeDirty_ = false;
    bool ended_ = false;
    bool backPending_ = false;
    bool released_ = false; // another tab holds the store: no frame, no write from here
    bool askedLasting_ = false;
    double last_ = 0.0;
    float lastDt_ = 1.0f / 60.0f;
    long long frames_ = 0; // frames drawn
    bool firstStep_ = true;
};

std::unique_ptr<WebRun> gRun;

void WebRun::SyncSize()
{
    int ww = 1, wh = 1;
    window_.WindowSize(ww, wh);
    window_.DrawableSize(drawW_, drawH_);
    input_.SetGeometry(ww, wh, drawW_, drawH_);
    if (engine_.ScreenWidth() != drawW_ || engine_.ScreenHeight() != drawH_) engine_.SetScreenSize(drawW_, drawH_);
    const float ratio = static_cast<float>(drawW_) / static_cast<float>(std::max(1, ww));
    if (std::fabs(ratio - deviceRatio_) > 0.01f) {
        // A new screen (or zoom): the scene starts again at its full resolution.
        deviceRatio_ = ratio;
        resolution_.Reset(ratio);
        renderer_.SetSceneScale(resolution_.Scale());
        mj_js_scene_scale(resolution_.Ratio());
    }
}

bool WebRun::Start(std::string& error)
{
    if (!fonts_.Open(options_.font, error)) return false;
    // Resizable with a CSS size: the canvas follows the page (which sizes it to the viewport) and
    // SDL keeps its backing store at the device pixel ratio.
    GlWindowOptions wo;
    wo.width = mj_js_css_width();
    wo.height = mj_js_css_height();
    wo.fitToDisplay = false;
    wo.vsync = false; // the browser's animation frames pace the loop
    if (!window_.Open(wo, error)) return false;
    SDL_StopTextInput();
    if (!renderer_.Init(fonts_, options_.render, error)) return false;
    engine_.GetLog().Write("web: " + GlRendererName());

    // Set even without Web Audio: the output also carries the vibrations.
    if (!audio_.Open()) engine_.GetLog().Write("web: no Web Audio in this browser, running silent");
    engine_.GetAudio().SetOutput(&audio_);

    if (!options_.script) {
        std::string unused;
        ownScript_ = ScriptedInput::Parse("", "page", unused);
        ownScript_->stateJson = options_.stateJson;
        script_ = &*ownScript_;
    } else {
        script_ = options_.script;
    }
    script_->screenshot = [this](const std::string& file) {
        if (!engine_.PresentHeld()) return SaveFrame(file);
        heldShots_.push_back(file);
        return true;
    };
    script_->mayWrite = MayWrite;
    if (!script_->report) script_->report = [](const std::string& m) { mj_js_report(m.c_str()); };
    if (char* urlScript = mj_js_take_url_script()) {
        std::string err;
        if (!AddScript(urlScript, true, err)) mj_js_report(err.c_str());
        std::free(urlScript);
    }

    engine_.GetStore().SetWriteListener([] {
        if (gRun) gRun->StoreWritten();
    });
    SyncSize();
    last_ = emscripten_get_now();
    return true;
}

bool WebRun::AddScript(const std::string& text, bool fromLink, std::string& error)
{
    // The command line's limit: a larger text is no script (and costs the page its memory).
    if (text.size() > ScriptedInput::kMaxBytes) {
        error = "page script: the script is larger than 1 MB";
        return false;
    }
    // One command per line; ";" separates commands too (a URL parameter has no line breaks).
    std::string lines = text;
    std::replace(lines.begin(), lines.end(), ';', '\n');
    auto more = ScriptedInput::Parse(lines, fromLink ? "link script" : "page script", error);
    if (!more) return false;
    // Anyone can send a link: one drives input and nothing else. Files are written only under /tmp/.
    for (const ScriptedInput::Command& c : more->Pending()) {
        const std::string where = (fromLink ? "link script:" : "page script:") + std::to_string(c.line) + ": ";
        if (fromLink && !IsInputCommand(c.verb)) {
            error = where + "a link's script drives input only; '" + c.verb + "' is refused";
            return false;
        }
        if ((c.verb == "dump" || c.verb == "screenshot") && !MayWrite(c.args[0])) {
            error = where + "'" + c.verb + "' writes only under /tmp/, not " + c.args[0];
            return false;
        }
    }
    script_->Append(std::move(*more));
    return true;
}

void WebRun::PumpEvents()
{
    Input& in = engine_.GetInput();
    input_.BeginFrame(in);
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_WINDOWEVENT &&
            (e.window.event == SDL_WINDOWEVENT_RESIZED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED))
            SyncSize();
        input_.Handle(e, in); // also a blur or a hidden page, which end the touches
    }
    input_.EndFrame(in);
}

bool WebRun::SaveFrame(const std::string& file)
{
    renderer_.Draw(engine_, 0, drawW_, drawH_, lastDt_);
    return WriteFrame(file);
}

bool WebRun::WriteFrame(const std::string& file) { return WriteWindowFrame(drawW_, drawH_, file, engine_.GetLog()); }

void WebRun::FlushStore(bool now)
{
    if (!storeDirty_ || released_) return;
    storeDirty_ = false;
    if (now) mj_js_sync_store_now();
    else mj_js_sync_store();
    if (!askedLasting_ && options_.wantsLastingStorage && options_.wantsLastingStorage()) {
        askedLasting_ = true;
        mj_js_keep_storage();
    }
}

void WebRun::Release(bool save)
{
    if (released_) return;
    if (!ended_) {
        if (save) {
            // As a page going away: paused, and the level in progress saved.
            if (!hidden_) engine_.SetInBackground(true);
            hidden_ = true;
            if (options_.onHide) options_.onHide();
        }
        emscripten_pause_main_loop();
    }
    released_ = true;
    storeDirty_ = false;
    mj_js_finish_release(save ? 1 : 0);
}

void WebRun::SetHidden(bool hidden, bool leaving)
{
    if (ended_ || released_) return;
    if (hidden && !hidden_) {
        hidden_ = true;
        engine_.SetInBackground(true);
        if (options_.onHide) options_.onHide();
    } else if (hidden && leaving && options_.onHide) {
        options_.onHide(); // hidden first, then closed: save what stands now once more
    } else if (!hidden && hidden_) {
        hidden_ = false;
        last_ = emscripten_get_now(); // the hidden time is no frame time
        engine_.SetInBackground(false);
    }
    FlushStore(hidden);
}

void WebRun::End()
{
    ended_ = true;
    emscripten_cancel_main_loop();
    if (options_.onHide) options_.onHide();
    FlushStore(true);
    engine_.GetAudio().SetOutput(nullptr);
    audio_.Close();
    mj_js_ended();
}

void WebRun::Frame()
{
    if (ended_ || released_) return;
    const double now = emscripten_get_now();
    float dt = firstStep_ ? 1.0f / 60.0f : static_cast<float>((now - last_) / 1000.0);
    firstStep_ = false;
    last_ = now;
    // A long frame is clamped so that a stall does not jump the game, but the time the last frame
    // spent on a preparation (a start-up screen making the menu's pictures) did pass on screen: a
    // timed screen shows for as long as it means to.
    dt = std::clamp(dt - prepSeconds_, 1e-4f, kMaxFrameTime) + std::min(prepSeconds_, kMaxPrepTime);
    prepSeconds_ = 0.0f;
    lastDt_ = dt;

    engine_.GetInput().BeginFrame();
    PumpEvents();
    if (backPending_) {
        // A press and its release: the release shows on the next frame.
        engine_.GetInput().FeedKey(Key::Escape, true);
        engine_.GetInput().FeedKey(Key::Escape, false);
        backPending_ = false;
    }
    if (options_.beforeFrame) options_.beforeFrame();
    script_->Tick(engine_, dt);
    if (engine_.QuitRequested()) {
        End();
        return;
    }
    engine_.Step(dt);
    if (engine_.QuitRequested()) {
        End();
        return;
    }
    SyncSize();
    FlushStore();
    // A scene still being built has nothing to show: the canvas keeps the last frame drawn.
    const bool held = engine_.PresentHeld();
    if (!held) {
        renderer_.Draw(engine_, 0, drawW_, drawH_, dt);
        for (const std::string& file : heldShots_) WriteFrame(file);
        heldShots_.clear();
        ++frames_;
        if (engine_.SceneLoadCount() != shownLoads_) {
            shownLoads_ = engine_.SceneLoadCount();
            mj_js_scene_shown(engine_.ActiveScene().c_str());
            resolution_.Restart();
        } else if (lastPresented_ >= 0.0 && !prepared_) {
            const double done = emscripten_get_now();
            if (resolution_.Frame(static_cast<float>((now - lastPresented_) / 1000.0),
                                  static_cast<float>((done - now) / 1000.0))) {
                renderer_.SetSceneScale(resolution_.Scale());
                mj_js_scene_scale(resolution_.Ratio());
            }
        }
    }
    lastPresented_ = held ? -1.0 : now;
    // What a scene to come will draw, one item a frame; such a frame's time says nothing of drawing.
    if (!held) {
        const double before = emscripten_get_now();
        prepared_ = renderer_.PrepareOne(engine_);
        prepSeconds_ = static_cast<float>((emscripten_get_now() - before) / 1000.0);
    } else {
        prepared_ = false;
    }
    mj_js_frame(static_cast<int>(frames_), script_->Done() ? 1 : 0);
    if (!held && frames_ == 1) mj_js_first_frame();
}

} // namespace

const char* WebDataDir() { return "/data"; }

std::string WebStorageProblem()
{
    char* p = mj_js_storage_problem();
    if (!p) return {};
    std::string s(p);
    std::free(p);
    return s;
}

void ShowWebNotice(const std::string& line) { mj_js_show_notice(line.c_str()); }

void SetWebLanguage(const std::string& code) { mj_js_set_language(code.c_str()); }

void ShowWebText(const std::string& id) { mj_js_show_text(id.c_str()); }

int RunWeb(Engine& engine, const WebOptions& options, std::string& error)
{
    gRun = std::make_unique<WebRun>(engine, options);
    if (!gRun->Start(error)) {
        gRun.reset();
        return 1;
    }
    mj_js_started();
    // The browser calls the frames from here on; main's stack (and the game on it) stays as it is.
    emscripten_set_main_loop([] { gRun->Frame(); }, 0, 1);
    return 0;
}

} // namespace engine

// Called from the page (pre.js).
extern "C" {

// Queues script commands; 0 when they were taken, else 1 (the reason goes to the console). Takes
// `text` from the heap (the page copies a long text there, not onto the stack) and frees it.
EMSCRIPTEN_KEEPALIVE int mj_web_script(char* text)
{
    const std::string script = text ? text : "";
    std::free(text);
    if (!engine::gRun) {
        mj_js_report("the game has not started yet");
        return 1;
    }
    std::string error;
    if (engine::gRun->AddScript(script, false, error)) return 0;
    mj_js_report(error.c_str());
    return 1;
}

// The browser's back: the game's back key on the next frame.
EMSCRIPTEN_KEEPALIVE void mj_web_back()
{
    if (engine::gRun) engine::gRun->Back();
}

// Another tab takes the store over (pre.js): 1 to save first, 0 when it was taken without asking.
EMSCRIPTEN_KEEPALIVE void mj_web_release(int save)
{
    if (engine::gRun) engine::gRun->Release(save != 0);
}

// 0: the page is visible; 1: hidden; 2: the page is going away (pagehide).
EMSCRIPTEN_KEEPALIVE void mj_web_visibility(int state)
{
    if (engine::gRun) engine::gRun->SetHidden(state != 0, state == 2);
}

} // extern "C"
