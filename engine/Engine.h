// The engine core: owns the objects of the running scene, the scene registry, the frame loop and
// the services scripts use (time, input, resources, physics, audio, GUI pass, log, random, clock,
// store, screen). Platforms (headless, desktop) drive it with Step().
#pragma once

#include "engine/Audio.h"
#include "engine/Clock.h"
#include "engine/GameObject.h"
#include "engine/Gui.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Physics.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "engine/Script.h"
#include "engine/Time.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class Store;

class Engine {
public:
    using SceneBuilder = std::function<void(Engine&)>;

    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // Objects.
    GameObject* CreateObject(const std::string& name, GameObject* parent = nullptr);
    // Destroys an object and its descendants at once for lookups, names, updates, drawing and
    // physics. The memory is kept until the scene is left, so pointers held by scripts stay
    // valid (test them with Exists()).
    void Destroy(GameObject* o);
    // Keeps a root object (and its tree) alive across scene loads.
    void DontDestroyOnLoad(GameObject* o);
    // With a "/" in it: a path of names from a root object. Otherwise the first object of that
    // name anywhere, active ones first.
    GameObject* Find(const std::string& nameOrPath) const;
    GameObject* FindWithTag(const std::string& tag) const;
    const std::vector<GameObject*>& Roots() const { return roots_; }
    // Depth-first, in hierarchy order, over live objects active in the hierarchy.
    template <class Fn>
    void ForEachActiveObject(Fn&& fn) const
    {
        for (GameObject* r : roots_) Visit(r, fn, true);
    }
    // The same over every live object, active or not.
    template <class Fn>
    void ForEachObject(Fn&& fn) const
    {
        for (GameObject* r : roots_) Visit(r, fn, false);
    }
    size_t LiveObjectCount() const;

    // Named messages: a synchronous call of the handler of that name on every script of the
    // target object, in script order. No target or no handler: nothing happens.
    void SendMessage(GameObject* target, const std::string& name, const MessageArg& arg = {});
    void SendMessage(const std::string& objectName, const std::string& name, const MessageArg& arg = {});

    // Scenes.
    void RegisterScene(const std::string& name, SceneBuilder builder);
    bool HasScene(const std::string& name) const { return scenes_.count(name) != 0; }
    std::vector<std::string> SceneNames() const;
    // Loads at the end of the current frame (the last request of a frame wins).
    void LoadScene(const std::string& name);
    // Loads at once; for start-up and tests, never from inside a frame.
    bool LoadSceneNow(const std::string& name);
    const std::string& ActiveScene() const { return activeScene_; }
    const std::string& PendingScene() const { return pendingScene_; }
    int SceneLoadCount() const { return sceneLoads_; }
    // A scene still being built can hold its frames back: while the hold lasts the platform steps
    // the engine but presents nothing, so the screen keeps what it showed last until the scene has
    // something to show. The hold ends on ReleasePresent, after `maxSeconds` of unscaled frame
    // time (a scene that never gets ready still shows), and at every scene load.
    // A scene loaded at the end of a frame is held too until its scripts have started (the next
    // frame), so no frame shows it as built, before its scripts have hidden, filled and placed
    // what they set up at start.
    void HoldPresent(float maxSeconds) { presentHoldLeft_ = maxSeconds; }
    void ReleasePresent() { presentHoldLeft_ = 0.0f; }
    bool PresentHeld() const { return presentHoldLeft_ > 0.0f || sceneUnstarted_; }
    // What a scene to come will need, made while this one shows (a start-up screen): a platform
    // that draws takes one item a presented frame (a picture drawn and uploaded, a mesh made, or the
    // renderer's own shaders and font sizes, a step a frame); one that does not draw leaves them.
    // Items not taken by the next scene load are dropped.
    enum class PrepareKind { Texture, Mesh, Renderer };
    struct Preparation {
        PrepareKind kind;
        std::string name; // the resource path; empty for Renderer
    };
    void Prepare(PrepareKind kind, const std::string& name = {}) { preparations_.push_back({kind, name}); }
    // The next item to make, false when there is none.
    bool NextPreparation(Preparation& item);

    // One frame of `dt` seconds (before the time scale). While the app is paused the frame still
    // runs (posted actions, UI, scripts), but engine time stands still: deltaTime and
    // unscaledDeltaTime are 0 and `time` does not move, as on a phone that suspends a paused app.
    void Step(float dt);
    // App pause (true) and resume (false): OnApplicationPause of every script.
    void SetPaused(bool paused);
    // Paused by the platform, or by a full-screen overlay that pauses the app.
    bool Paused() const { return paused_ || overlayPause_; }
    // The app goes to the background (focus lost, minimised, page hidden) or comes back: the pause
    // or resume, then the app-state notification. Platforms and the scripted pause/resume use this.
    void SetInBackground(bool background);
    // App-state notifications ("Background", "Foreground") for listeners such as the ads service.
    using AppStateListener = std::function<void(const std::string&)>;
    void AddAppStateListener(AppStateListener l) { appStateListeners_.push_back(std::move(l)); }
    void NotifyAppState(const std::string& state);
    // A full-screen overlay (an ad) is on screen or gone. While it is shown the scripts see no pointer,
    // touch, wheel or key input (the overlay's own buttons still work through the UI), from the moment
    // it shows until the frame after it has gone, so the press that closes it reaches nothing below.
    // With `pauseApp` the app is paused as well while it shows (scripts get OnApplicationPause).
    void SetFullScreenOverlay(bool shown, bool pauseApp);
    bool FullScreenOverlay() const { return overlayShown_; }
    // Main-thread executor: queues an action from any thread; the next Step runs the queued
    // actions first, in the order they were posted.
    void Post(std::function<void()> action);
    void Quit() { quitRequested_ = true; }
    bool QuitRequested() const { return quitRequested_; }

    // Services.
    Time& GetTime() { return time_; }
    const Time& GetTime() const { return time_; }
    Input& GetInput() { return input_; }
    Resources& GetResources() { return resources_; }
    Physics& GetPhysics() { return physics_; }
    Audio& GetAudio() { return audio_; }
    const Audio& GetAudio() const { return audio_; }
    Gui& GetGui() { return gui_; }
    Log& GetLog() { return log_; }
    const Log& GetLog() const { return log_; }
    Random& GetRandom() { return random_; }
    Clock& GetClock() { return clock_; }
    Store& GetStore();
    void SetStore(std::unique_ptr<Store> store);
    bool HasStore() const { return store_ != nullptr; }

    // Screen in pixels.
    int ScreenWidth() const { return screenW_; }
    int ScreenHeight() const { return screenH_; }
    void SetScreenSize(int w, int h);

    const std::string& SystemLanguage() const { return language_; }
    void SetSystemLanguage(const std::string& name) { language_ = name; }

    // Cameras. The main camera is the active camera tagged "MainCamera", else the first active camera.
    GameObject* MainCamera() const;
    std::vector<GameObject*> ActiveCameras() const; // sorted by depth
    Ray ScreenPointToRay(const GameObject& cameraObject, const Vec2& screen) const;
    // Screen position of a world point; z is the distance in front of the camera (negative behind).
    Vec3 WorldToScreenPoint(const GameObject& cameraObject, const Vec3& world) const;
    Vec4 CameraPixelRect(const Camera& c) const;
    Mat4 ViewMatrix(const GameObject& cameraObject) const;       // OpenGL convention (looks down -z)
    Mat4 ProjectionMatrix(const GameObject& cameraObject) const; // OpenGL convention

    // The running game's context object (its shared state); owned elsewhere.
    void SetContext(void* context) { context_ = context; }
    template <class T>
    T* Context() const
    {
        return static_cast<T*>(context_);
    }

    // Called by GameObject.
    void OnRename(GameObject* o, const std::string& oldName);
    void OnScriptAdded(Script* s);
    void OnReparent(GameObject* o, GameObject* oldParent);

private:
    template <class Fn>
    static void Visit(GameObject* o, Fn& fn, bool activeOnly)
    {
        if (o->IsDestroyed()) return;
        if (activeOnly && !o->ActiveSelf()) return;
        fn(*o);
        // Copy: a callback may add or remove children.
        const auto kids = o->Children();
        for (GameObject* c : kids) Visit(c, fn, activeOnly);
    }
    void UnloadScene();
    void ProcessUiPointer();
    void LayoutCanvases();
    void MarkDestroyed(GameObject* o);
    bool ScriptRuns(const Script* s) const;

    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<GameObject*> roots_;
    std::unordered_map<std::string, std::vector<GameObject*>> byName_;
    std::vector<Script*> scripts_;
    std::map<std::string, SceneBuilder> scenes_;
    std::string activeScene_;
    std::string pendingScene_;
    int sceneLoads_ = 0;
    std::vector<Preparation> preparations_;
    size_t preparationsTaken_ = 0;
    float presentHoldLeft_ = 0.0f;
    bool sceneUnstarted_ = false;
    bool inFrame_ = false;
    bool paused_ = false;
    bool overlayShown_ = false;
    bool overlayPause_ = false;
    bool quitRequested_ = false;

    Time time_;
    Input input_;
    Resources resources_;
    Physics physics_;
    Audio audio_;
    Gui gui_;
    Log log_;
    Random random_;
    Clock clock_;
    std::unique_ptr<Store> store_;
    int screenW_ = 540, screenH_ = 960;
    std::string language_ = "English";
    void* context_ = nullptr;
    GameObject* uiPressed_ = nullptr;
    std::vector<AppStateListener> appStateListeners_;
    std::mutex postedMutex_;
    std::vector<std::function<void()>> posted_;
};

} // namespace engine
