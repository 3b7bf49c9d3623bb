/*
 * Owns the objects of the scene and drives them frame by frame. Step runs posted actions, starts
 * and updates the scripts, ages particles and, last of all, carries out a requested scene change.
 * The objects_ list owns everything, while roots_, byName_ and scripts_ hold plain pointers into
 * it, so destruction has two stages: MarkDestroyed flags an object at once, and its memory goes
 * when a scene is unloaded or the engine ends. The remaining methods look objects up, lay out
 * canvases and convert between screen and world.
 */
#include "engine/Engine.h"

#include "engine/Store.h"
#include "engine/Ui.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace engine {

Engine::Engine() : resources_(*this), physics_(*this) {}

Engine::~Engine()
{
    // Scripts may look at other objects in OnDestroy; tear the scene down while all still exist.
    for (GameObject* r : std::vector<GameObject*>(roots_)) MarkDestroyed(r);
    // The plain pointer lists are emptied before objects_, which owns what they point to.
    scripts_.clear();
    roots_.clear();
    objects_.clear();
}

// A destroyed parent counts as none: the new object then becomes a root.
GameObject* Engine::CreateObject(const std::string& name, GameObject* parent)
{
    objects_.push_back(std::make_unique<GameObject>(*this, name));
    GameObject* o = objects_.back().get();
    byName_[name].push_back(o);
    if (parent && !parent->IsDestroyed()) {
        o->parent_ = parent;
        parent->children_.push_back(o);
    } else {
        roots_.push_back(o);
    }
    return o;
}

// Flags the object and everything below it, parents before children. Each script is flagged before
// its OnDestroy runs, so a handler that destroys the same object again cannot trigger a second
// call.
void Engine::MarkDestroyed(GameObject* o)
{
    if (o->destroyed_) return;
    for (auto& s : o->scripts_) {
        if (!s->destroyed_) {
            s->destroyed_ = true;
            s->OnDestroy();
        }
    }
    o->destroyed_ = true;
    auto it = byName_.find(o->name_);
    if (it != byName_.end()) {
        auto& v = it->second;
        v.erase(std::remove(v.begin(), v.end(), o), v.end());
        if (v.empty()) byName_.erase(it);
    }
    // Walks a copy, because an OnDestroy handler may change the child list.
    for (GameObject* c : std::vector<GameObject*>(o->children_)) MarkDestroyed(c);
}

// Takes the object out of the hierarchy but does not free it, so loops that still hold its pointer
// this frame can read its destroyed flag.
void Engine::Destroy(GameObject* o)
{
    if (!o || o->destroyed_) return;
    MarkDestroyed(o);
    if (o->parent_) {
        o->DetachFromParent();
    } else {
        roots_.erase(std::remove(roots_.begin(), roots_.end(), o), roots_.end());
    }
}

void Engine::DontDestroyOnLoad(GameObject* o)
{
    if (!o) return;
    // UnloadScene tests the persistent flag on roots alone, so a child must become a root to
    // survive.
    if (o->parent_) o->SetParent(nullptr, true);
    o->persistent_ = true;
}

// Prefers an active match and falls back to the first inactive one. "Menu/Panel/Ok" searches the
// roots called "Menu" for "Panel/Ok"; a name without a slash is looked up in the index and matches
// at any depth.
GameObject* Engine::Find(const std::string& nameOrPath) const
{
    if (nameOrPath.empty()) return nullptr;
    const size_t slash = nameOrPath.find('/');
    if (slash != std::string::npos) {
        const std::string rootName = nameOrPath.substr(0, slash);
        const std::string rest = nameOrPath.substr(slash + 1);
        GameObject* inactiveMatch = nullptr;
        for (GameObject* r : roots_) {
            if (r->destroyed_ || r->name_ != rootName) continue;
            if (GameObject* f = r->FindChild(rest)) {
                if (f->ActiveInHierarchy()) return f;
                if (!inactiveMatch) inactiveMatch = f;
            }
        }
        return inactiveMatch;
    }
    auto it = byName_.find(nameOrPath);
    if (it == byName_.end()) return nullptr;
    for (GameObject* o : it->second)
        if (o->ActiveInHierarchy()) return o;
    return it->second.empty() ? nullptr : it->second.front();
}

GameObject* Engine::FindWithTag(const std::string& tag) const
{
    GameObject* found = nullptr;
    ForEachActiveObject([&](GameObject& o) {
        if (!found && o.Tag() == tag) found = &o;
    });
    return found;
}

size_t Engine::LiveObjectCount() const
{
    size_t n = 0;
    ForEachObject([&](GameObject&) { ++n; });
    return n;
}

void Engine::SendMessage(GameObject* target, const std::string& name, const MessageArg& arg)
{
    if (!Exists(target)) return;
    // Index loop: a handler may add scripts to the object.
    for (size_t i = 0; i < target->scripts_.size(); ++i) {
        Script* s = target->scripts_[i].get();
        // The size is read again each round, so a script added by a handler receives this message
        // too.
        if (!s->destroyed_) s->HandleMessage(name, arg);
    }
}

void Engine::SendMessage(const std::string& objectName, const std::string& name, const MessageArg& arg)
{
    SendMessage(Find(objectName), name, arg);
}

void Engine::RegisterScene(const std::string& name, SceneBuilder builder) { scenes_[name] = std::move(builder); }

std::vector<std::string> Engine::SceneNames() const
{
    std::vector<std::string> v;
    for (const auto& [k, _] : scenes_) v.push_back(k);
    return v;
}

// Only notes the name; Step loads it once the frame's scripts have finished. A second request in
// the same frame replaces the first.
void Engine::LoadScene(const std::string& name) { pendingScene_ = name; }

// Hands out the scene's preparations in order through a cursor. When none is left, the item stays
// untouched.
bool Engine::NextPreparation(Preparation& item)
{
    if (preparationsTaken_ >= preparations_.size()) return false;
    item = preparations_[preparationsTaken_++];
    return true;
}

// Frees the scene except for persistent roots and what hangs under them, along with objects
// destroyed earlier. The objects go last, because filtering the other two lists reads flags
// through their pointers.
void Engine::UnloadScene()
{
    for (GameObject* r : std::vector<GameObject*>(roots_))
        if (!r->persistent_) MarkDestroyed(r);
    roots_.erase(std::remove_if(roots_.begin(), roots_.end(), [](GameObject* r) { return r->destroyed_; }),
                 roots_.end());
    scripts_.erase(std::remove_if(scripts_.begin(), scripts_.end(), [](Script* s) { return s->destroyed_; }),
                   scripts_.end());
    objects_.erase(std::remove_if(objects_.begin(), objects_.end(), [](const auto& o) { return o->destroyed_; }),
                   objects_.end());
}

bool Engine::LoadSceneNow(const std::string& name)
{
    auto it = scenes_.find(name);
    // An unknown name leaves the current scene running.
    if (it == scenes_.end()) {
        log_.Write("Scene not found: " + name);
        return false;
    }
    UnloadScene();
    // The pressed button may belong to the scene just freed.
    uiPressed_ = nullptr;
    presentHoldLeft_ = 0.0f;
    preparations_.clear();
    preparationsTaken_ = 0;
    activeScene_ = name;
    ++sceneLoads_;
    // Copy the builder: building may register or replace scenes.
    SceneBuilder build = it->second;
    build(*this);
    LayoutCanvases();
    return true;
}

bool Engine::ScriptRuns(const Script* s) const { return !s->destroyed_ && s->object_->ActiveInHierarchy(); }

void Engine::Step(float dt)
{
    inFrame_ = true;
    // Input muted by an overlay stays muted for the frame after the overlay has gone.
    input_.SetMuted(overlayShown_);
    // With dt 0.02 and a time scale of 0.5, deltaTime is 0.01 and unscaledDeltaTime 0.02. While
    // paused both are 0, yet realtimeSinceStartup still grows by 0.02.
    const float engineDt = Paused() ? 0.0f : dt;
    time_.unscaledDeltaTime = engineDt;
    time_.deltaTime = engineDt * time_.timeScale;
    time_.time += time_.deltaTime;
    time_.realtimeSinceStartup += dt;
    ++time_.frameCount;
    if (presentHoldLeft_ > 0.0f) presentHoldLeft_ -= dt;

    // Actions posted from other threads (or earlier) run first; those they post wait a frame.
    std::vector<std::function<void()>> posted;
    {
        std::lock_guard<std::mutex> lock(postedMutex_);
        // Swapping the list out releases the lock before the actions run; an action that calls
        // Post would otherwise lock the same mutex twice.
        posted.swap(posted_);
    }
    for (auto& action : posted)
        if (action) action();

    LayoutCanvases();

    // Scripts added during this frame run from the next one.
    const size_t n = scripts_.size();
    // The second bound covers a script list that shrinks during the loop.
    for (size_t i = 0; i < n && i < scripts_.size(); ++i) {
        Script* s = scripts_[i];
        // A script on an inactive object waits here until a frame finds it active, and gets no
        // Update before its Start.
        if (!s->started_ && ScriptRuns(s)) {
            s->started_ = true;
            s->Start();
        }
    }
    // Clicks are handled between Start and Update, so scripts see their effect in the same frame.
    ProcessUiPointer();
    for (size_t i = 0; i < n && i < scripts_.size(); ++i)
        if (scripts_[i]->started_ && ScriptRuns(scripts_[i])) scripts_[i]->Update();
    for (size_t i = 0; i < n && i < scripts_.size(); ++i)
        if (scripts_[i]->started_ && ScriptRuns(scripts_[i])) scripts_[i]->LateUpdate();
    gui_.BeginFrame();
    for (size_t i = 0; i < n && i < scripts_.size(); ++i)
        if (scripts_[i]->started_ && ScriptRuns(scripts_[i])) scripts_[i]->OnGui();

    ForEachActiveObject([&](GameObject& o) {
        if (o.particles) o.particles->age += time_.deltaTime;
    });

    inFrame_ = false;
    sceneUnstarted_ = false;
    if (!pendingScene_.empty()) {
        const std::string next = pendingScene_;
        // Cleared before loading, so a scene requested by the builder itself is kept for the next
        // frame.
        pendingScene_.clear();
        sceneUnstarted_ = LoadSceneNow(next);
    }
}

// A button fires when the primary pointer is pressed and released on it. The pointer edges stay
// visible to the scripts too: the play screen guards its picks against button presses itself.
void Engine::ProcessUiPointer()
{
    // The UI sees the pointer even while scripts do not (an overlay's own buttons).
    if (input_.RawMouseButtonDown(0)) uiPressed_ = UiButtonAt(*this, input_.MousePosition());
    if (input_.RawMouseButtonUp(0)) {
        GameObject* pressed = uiPressed_;
        // Forgotten before the click runs, since the handler may destroy the button. Pressing one
        // button and releasing over another fires neither.
        uiPressed_ = nullptr;
        if (Exists(pressed) && UiButtonAt(*this, input_.MousePosition()) == pressed) UiClick(*pressed);
    }
}

// Running scripts are told on every call, even when the value stays the same.
void Engine::SetPaused(bool paused)
{
    paused_ = paused;
    for (size_t i = 0; i < scripts_.size(); ++i)
        if (ScriptRuns(scripts_[i])) scripts_[i]->OnApplicationPause(paused);
}

void Engine::SetInBackground(bool background)
{
    SetPaused(background);
    NotifyAppState(background ? "Background" : "Foreground");
}

void Engine::SetFullScreenOverlay(bool shown, bool pauseApp)
{
    overlayShown_ = shown;
    // Muting takes effect at once, but unmuting is left to the next Step, so the tap that closes
    // an overlay does not reach the scripts.
    if (shown) input_.SetMuted(true);
    const bool wasPaused = Paused();
    overlayPause_ = shown && pauseApp;
    // Scripts hear nothing when the overlay leaves the overall pause state as it was.
    if (Paused() == wasPaused) return;
    for (size_t i = 0; i < scripts_.size(); ++i)
        if (ScriptRuns(scripts_[i])) scripts_[i]->OnApplicationPause(Paused());
}

void Engine::Post(std::function<void()> action)
{
    std::lock_guard<std::mutex> lock(postedMutex_);
    posted_.push_back(std::move(action));
}

void Engine::NotifyAppState(const std::string& state)
{
    for (const auto& l : appStateListeners_) l(state);
}

Store& Engine::GetStore()
{
    // Without a store set beforehand, the first use opens one in memory. A later SetStore destroys
    // it, so references obtained here must not be kept across that call.
    if (!store_) store_ = Store::OpenInMemory(&log_);
    return *store_;
}

void Engine::SetStore(std::unique_ptr<Store> store) { store_ = std::move(store); }

void Engine::SetScreenSize(int w, int h)
{
    // At least one pixel each way keeps the canvas scale above zero, which LayoutCanvases divides
    // by.
    screenW_ = std::max(1, w);
    screenH_ = std::max(1, h);
    LayoutCanvases();
}

void Engine::LayoutCanvases()
{
    for (GameObject* r : roots_) {
        if (!r->rect || !r->rect->isCanvas) continue;
        const Vec2 ref = r->rect->referenceSize;
        // The smaller ratio makes the whole reference area fit. For a 1080 x 1920 reference on a
        // 720 x 1600 screen the ratios are 0.667 and 0.833, so the scale is 0.667 and the canvas
        // becomes 1080 x 2400 units.
        const float s = std::min(screenW_ / std::max(1.0f, ref.x), screenH_ / std::max(1.0f, ref.y));
        r->rect->size = Vec2(screenW_, screenH_) / s;
        r->SetLocalScale(Vec3(s, s, 1.0f));
        r->SetLocalPosition(Vec3(screenW_ * 0.5f, screenH_ * 0.5f, 0.0f));
    }
}

std::vector<GameObject*> Engine::ActiveCameras() const
{
    std::vector<GameObject*> cams;
    ForEachActiveObject([&](GameObject& o) {
        if (o.camera && o.camera->enabled) cams.push_back(&o);
    });
    // A stable sort keeps cameras of equal depth in scene order.
    std::stable_sort(cams.begin(), cams.end(),
                     [](GameObject* a, GameObject* b) { return a->camera->depth < b->camera->depth; });
    return cams;
}

// The first enabled camera tagged "MainCamera" wins; without one, the first enabled camera serves.
GameObject* Engine::MainCamera() const
{
    GameObject* first = nullptr;
    GameObject* tagged = nullptr;
    ForEachActiveObject([&](GameObject& o) {
        if (!o.camera || !o.camera->enabled) return;
        if (!first) first = &o;
        if (!tagged && o.Tag() == "MainCamera") tagged = &o;
    });
    return tagged ? tagged : first;
}

// Width and height are at least 1, because the callers divide by them.
Vec4 Engine::CameraPixelRect(const Camera& c) const
{
    return Vec4(c.viewport.x * screenW_, c.viewport.y * screenH_, std::max(1.0f, c.viewport.z * screenW_),
                std::max(1.0f, c.viewport.w * screenH_));
}

// Maps the pixel to -1..1 within the camera's rectangle, then to a direction with +z forward. In a
// 1000 x 500 view with a 90 degree field, pixel (750, 250) gives nx 0.5 and ny 0, hence (1, 0, 1)
// before normalising: 45 degrees to the right.
Ray Engine::ScreenPointToRay(const GameObject& cam, const Vec2& screen) const
{
    const Camera& c = *cam.camera;
    const Vec4 px = CameraPixelRect(c);
    const float aspect = px.z / px.w;
    const float nx = (screen.x - px.x) / px.z * 2.0f - 1.0f;
    const float ny = (screen.y - px.y) / px.w * 2.0f - 1.0f;
    const float t = std::tan(c.fieldOfView * 0.5f * kDeg2Rad);
    const Vec3 local = glm::normalize(Vec3(nx * t * aspect, ny * t, 1.0f));
    Ray r;
    r.direction = glm::normalize(cam.Rotation() * local);
    r.origin = cam.Position();
    return r;
}

// The reverse of ScreenPointToRay, with the depth along the view axis in z. A point behind the
// camera still yields x and y, mirrored, so callers must check that z is positive.
Vec3 Engine::WorldToScreenPoint(const GameObject& cam, const Vec3& world) const
{
    const Camera& c = *cam.camera;
    const Vec4 px = CameraPixelRect(c);
    const float aspect = px.z / px.w;
    const Vec3 local = glm::inverse(cam.Rotation()) * (world - cam.Position());
    const float t = std::tan(c.fieldOfView * 0.5f * kDeg2Rad);
    // A point level with the camera has no projection; it lands far off screen instead of dividing
    // by zero.
    if (std::fabs(local.z) < 1e-6f) return Vec3(-1e6f, -1e6f, local.z);
    const float nx = local.x / (local.z * t * aspect);
    const float ny = local.y / (local.z * t);
    return Vec3(px.x + (nx + 1.0f) * 0.5f * px.z, px.y + (ny + 1.0f) * 0.5f * px.w, local.z);
}

Mat4 Engine::ViewMatrix(const GameObject& cam) const
{
    const Mat4 rot = glm::mat4_cast(glm::inverse(cam.Rotation()));
    const Mat4 view = rot * glm::translate(Mat4(1.0f), -cam.Position());
    // Cameras here look along +z, while glm::perspective by default expects -z, so z is flipped.
    // The flip also mirrors triangle winding.
    return glm::scale(Mat4(1.0f), Vec3(1.0f, 1.0f, -1.0f)) * view;
}

Mat4 Engine::ProjectionMatrix(const GameObject& cam) const
{
    const Camera& c = *cam.camera;
    const Vec4 px = CameraPixelRect(c);
    return glm::perspective(c.fieldOfView * kDeg2Rad, px.z / px.w, c.nearClip, c.farClip);
}

// Runs after name_ has changed, hence the old name as argument. A destroyed object has already
// left the index and must not return to it.
void Engine::OnRename(GameObject* o, const std::string& oldName)
{
    if (o->destroyed_) return;
    auto it = byName_.find(oldName);
    if (it != byName_.end()) {
        auto& v = it->second;
        v.erase(std::remove(v.begin(), v.end(), o), v.end());
        if (v.empty()) byName_.erase(it);
    }
    byName_[o->name_].push_back(o);
}

void Engine::OnScriptAdded(Script* s) { scripts_.push_back(s); }

// Only moves to or from the top level touch roots_; a change from one parent to another leaves it
// alone.
void Engine::OnReparent(GameObject* o, GameObject* oldParent)
{
    if (!oldParent && o->parent_) roots_.erase(std::remove(roots_.begin(), roots_.end(), o), roots_.end());
    if (oldParent && !o->parent_) roots_.push_back(o);
}

} // namespace engine
