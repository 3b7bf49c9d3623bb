/*
 * Simulates ads in process and draws them as engine UI. Ad objects given to callers forward to the
 * service, which keeps one shared state per ad and changes it under a recursive mutex. Loads go
 * into a task queue that a worker thread empties, or the overlay's frame step where there is no
 * worker. Shows and closes change the state and fire its events in place. Each frame Reconcile
 * compares the states with the views on screen, builds or destroys views to match, and takes or
 * gives back the engine's input. Shutdown ends the queue for good, so later loads are dropped
 * silently.
 */
#include "engine/LocalAdsService.h"

#include "engine/Engine.h"

#include <algorithm>
#include <cmath>

namespace engine {

// State shared by the caller's ad object, the service's lists and queued load tasks, so it lives
// until the last of them lets go. A banner is on screen while `loaded` is true, a full-screen ad
// while `showing` is true.
struct LocalAdsService::AdState {
    AdKind kind = AdKind::Banner;
    std::string unitId;
    AdSize size;
    AdPosition position = AdPosition::Bottom;
    AdEvents events;
    std::function<void(const AdReward&)> onReward; // rewarded interstitial: given at show
    bool loaded = false;
    bool showing = false;
    bool destroyed = false;
    bool released = false;      // no handle is left; goes when closed
    int generation = 0;         // a new load makes the results of older ones stale
    GameObject* view = nullptr; // main thread only
};

namespace {

const char* KnownUnit(AdKind kind)
{
    switch (kind) {
    case AdKind::Banner: return LocalAdsService::kBannerUnit;
    case AdKind::Interstitial: return LocalAdsService::kInterstitialUnit;
    case AdKind::Rewarded: return LocalAdsService::kRewardedUnit;
    case AdKind::RewardedInterstitial: return LocalAdsService::kRewardedInterstitialUnit;
    case AdKind::AppOpen: return LocalAdsService::kAppOpenUnit;
    }
    return "";
}

const char* ViewName(AdKind kind)
{
    switch (kind) {
    case AdKind::Banner: return "Banner";
    case AdKind::Interstitial: return "Interstitial";
    case AdKind::Rewarded: return "Rewarded";
    case AdKind::RewardedInterstitial: return "RewardedInterstitial";
    case AdKind::AppOpen: return "AppOpen";
    }
    return "Ad";
}

const char* Caption(AdKind kind)
{
    switch (kind) {
    case AdKind::Banner: return "Test ad \u00b7 banner";
    case AdKind::Interstitial: return "Test ad \u00b7 interstitial";
    case AdKind::Rewarded: return "Test ad \u00b7 rewarded";
    case AdKind::RewardedInterstitial: return "Test ad \u00b7 rewarded interstitial";
    case AdKind::AppOpen: return "Test ad \u00b7 app open";
    }
    return "Test ad";
}

// Decides the outcome of a load; nullopt means it succeeds. The fill option is tested first, so
// with it off even a correct id fails. An id must fit its kind: "local-test/banner" loaded as an
// interstitial gives "Unknown ad unit id: local-test/banner."
std::optional<AdError> CheckUnit(AdKind kind, const std::string& unitId, bool fill)
{
    if (!fill) return AdError{"No ad to show: no ad units are configured (test ads are off)."};
    if (unitId.empty()) return AdError{"Ad unit id is empty."};
    if (unitId != KnownUnit(kind)) return AdError{"Unknown ad unit id: " + unitId + "."};
    return std::nullopt;
}

// Position in the per-kind counters, from Banner at 0 to AppOpen at 4. A new kind needs
// kAdKindCount raised with it, or the index runs past those arrays.
int Index(AdKind kind) { return static_cast<int>(kind); }

bool FullScreen(AdKind kind) { return kind != AdKind::Banner; }

// Calls one event of an ad. The handler is copied first: it may destroy the ad, which clears them.
template <class Member, class... Args>
void Fire(LocalAdsService::AdState& ad, Member member, const Args&... args)
{
    // `member` points to a field of AdEvents, so one template serves the different events. Callers
    // hold the service's mutex, so handlers run under it; an event nobody subscribed to is
    // skipped.
    const auto handler = ad.events.*member;
    if (handler) handler(args...);
}

} // namespace

// The overlay canvas's script: keeps the views in step with the ads, and stops the service when the
// engine tears the canvas down.
class AdsOverlayScript final : public Script {
public:
    explicit AdsOverlayScript(std::shared_ptr<LocalAdsService> service) : service_(std::move(service)) {}
    void Update() override
    {
        // Tasks come first, so an ad whose load they finish gets its view in the same frame.
        service_->RunDueTasks();
        service_->Reconcile();
    }
    void OnDestroy() override { service_->OnCanvasDestroyed(); }

private:
    // This strong reference keeps the service alive as long as the canvas has its script, even if
    // the creator drops its own pointer.
    std::shared_ptr<LocalAdsService> service_;
};

// What the ad objects handed out share: the service (weakly) and the ad's state.
class LocalAdHandle {
public:
    LocalAdHandle(std::weak_ptr<LocalAdsService> service, std::shared_ptr<LocalAdsService::AdState> ad)
        : service_(std::move(service)), ad_(std::move(ad))
    {
    }
    ~LocalAdHandle()
    {
        // Dropping the ad object counts as giving up the ad. If the service has already gone there
        // is nothing left to tell.
        if (auto s = service_.lock()) s->ReleaseAd(ad_);
    }
    // A copy would release the shared ad when it died, while the other copy was still in use.
    LocalAdHandle(const LocalAdHandle&) = delete;
    LocalAdHandle& operator=(const LocalAdHandle&) = delete;

protected:
    void DoSubscribe(AdEvents events)
    {
        if (auto s = service_.lock()) s->SubscribeAd(ad_, std::move(events));
    }
    void DoLoad()
    {
        // No result callback: the outcome reaches the caller through the Loaded or FailedToLoad
        // event.
        if (auto s = service_.lock()) s->StartLoad(ad_, nullptr);
    }
    bool DoIsLoaded() const
    {
        auto s = service_.lock();
        // Once the service has gone, an ad reads as not loaded instead of failing.
        return s && s->IsLoaded(ad_);
    }
    void DoShow(std::function<void(const AdReward&)> onReward = nullptr)
    {
        if (auto s = service_.lock()) s->ShowAd(ad_, std::move(onReward));
    }
    void DoDestroy()
    {
        if (auto s = service_.lock()) s->DestroyAd(ad_);
    }

private:
    std::weak_ptr<LocalAdsService> service_;
    std::shared_ptr<LocalAdsService::AdState> ad_;
};

namespace {

// A banner has no Show: a successful load puts it on screen, and a new load or Destroy takes it
// off. The handle is a private base, so callers see only the BannerView interface.
class LocalBannerView final : public BannerView, private LocalAdHandle {
public:
    using LocalAdHandle::LocalAdHandle;
    void Subscribe(AdEvents events) override { DoSubscribe(std::move(events)); }
    void LoadAd(const AdRequest&) override { DoLoad(); }
    void Destroy() override { DoDestroy(); }
};

class LocalInterstitialAd final : public InterstitialAd, private LocalAdHandle {
public:
    using LocalAdHandle::LocalAdHandle;
    void Subscribe(AdEvents events) override { DoSubscribe(std::move(events)); }
    void LoadAd(const AdRequest&) override { DoLoad(); }
    bool IsLoaded() const override { return DoIsLoaded(); }
    void Show() override { DoShow(); }
    void Destroy() override { DoDestroy(); }
};

// Show takes no reward callback here: the reward arrives as the UserEarnedReward event when the ad
// is closed.
class LocalRewardedAd final : public RewardedAd, private LocalAdHandle {
public:
    using LocalAdHandle::LocalAdHandle;
    void Subscribe(AdEvents events) override { DoSubscribe(std::move(events)); }
    void LoadAd(const AdRequest&) override { DoLoad(); }
    bool IsLoaded() const override { return DoIsLoaded(); }
    void Show() override { DoShow(); }
    void Destroy() override { DoDestroy(); }
};

// Has no load of its own, because LoadRewardedInterstitialAd creates the object only after its
// load succeeded. One object therefore serves one successful show.
class LocalRewardedInterstitialAd final : public RewardedInterstitialAd, private LocalAdHandle {
public:
    using LocalAdHandle::LocalAdHandle;
    void Subscribe(AdEvents events) override { DoSubscribe(std::move(events)); }
    void Show(std::function<void(const AdReward&)> onReward) override { DoShow(std::move(onReward)); }
    void Destroy() override { DoDestroy(); }
};

// Like the rewarded interstitial, it is created already loaded, by LoadAppOpenAd.
class LocalAppOpenAd final : public AppOpenAd, private LocalAdHandle {
public:
    using LocalAdHandle::LocalAdHandle;
    void Subscribe(AdEvents events) override { DoSubscribe(std::move(events)); }
    void Show() override { DoShow(); }
    void Destroy() override { DoDestroy(); }
};

} // namespace

// ---- life cycle ----

LocalAdsService::LocalAdsService(Engine& engine, LocalAdsOptions options)
    : engine_(engine), options_(options), mainThread_(std::this_thread::get_id())
{
}

// The order matters: BuildCanvas uses shared_from_this, so a shared_ptr must own the service
// before it runs, which rules out doing this in the constructor. The worker starts last, when the
// rest is set up.
std::shared_ptr<LocalAdsService> LocalAdsService::Create(Engine& engine, LocalAdsOptions options)
{
    std::shared_ptr<LocalAdsService> service(new LocalAdsService(engine, options));
    service->BuildCanvas();
    std::weak_ptr<LocalAdsService> weak = service;
    // The listener holds the service weakly, so being registered with the engine does not prolong
    // its life.
    engine.AddAppStateListener([weak](const std::string& state) {
        if (auto s = weak.lock()) s->OnEngineAppState(state);
    });
#ifndef __EMSCRIPTEN__
    // The raw pointer avoids a cycle: a strong one would keep the service alive for as long as its
    // own thread ran.
    service->worker_ = std::thread([raw = service.get()] { raw->WorkerLoop(); });
#endif
    return service;
}

LocalAdsService::~LocalAdsService() { Shutdown(); }

// Runs both from the canvas's teardown and from the destructor. A second call finds no joinable
// worker and an empty queue, and changes nothing.
void LocalAdsService::Shutdown()
{
    // Atomic, because RunOnMainThread and Reconcile's early exit depend on it and the former reads
    // it without the mutex.
    shutdown_ = true;
    {
        std::lock_guard<std::recursive_mutex> lock(mutex_);
        // Set under the mutex, so the worker cannot check it, miss the change and then sleep
        // through the notification below.
        stopping_ = true;
        tasks_.clear();
    }
    wake_.notify_all();
    // The block above has let go of the mutex by now. The worker needs it to wake, see `stopping_`
    // and leave its loop, so joining with it held would hang.
    if (worker_.joinable()) {
        // A thread cannot join itself, so a shutdown reached from a task on the worker detaches
        // instead.
        if (worker_.get_id() == std::this_thread::get_id()) worker_.detach();
        else worker_.join();
    }
}

void LocalAdsService::BuildCanvas()
{
    canvas_ = engine_.CreateObject("TestAdsCanvas");
    canvas_->rect.emplace();
    canvas_->rect->isCanvas = true;
    canvas_->rect->sortingOrder = kCanvasSortingOrder;
    engine_.DontDestroyOnLoad(canvas_);
    canvas_->AddScript<AdsOverlayScript>(shared_from_this());
}

// The worker is stopped first, so no task runs while the views are forgotten. The views are
// children of the canvas and go with it; here only the pointers are cleared. A null `canvas_` then
// turns any later Reconcile into a no-op.
void LocalAdsService::OnCanvasDestroyed()
{
    Shutdown();
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    for (auto& ad : shown_) ad->view = nullptr;
    shown_.clear();
    canvas_ = nullptr;
}

bool LocalAdsService::AnyDueNow() const
{
    return std::any_of(tasks_.begin(), tasks_.end(), [&](const Task& t) { return t.dueFrame <= frame_; });
}

// Holds the mutex except while waiting, so tasks run under it one at a time. The waits have no
// condition of their own: after each wake-up the loop starts over and checks `stopping_` and the
// queue again, which also covers spurious wake-ups.
void LocalAdsService::WorkerLoop()
{
    std::unique_lock<std::recursive_mutex> lock(mutex_);
    while (!stopping_) {
        if (FrameCounted()) {
            // The main thread's frame makes tasks due and waits for them: run them in the order they
            // were scheduled, then tell it.
            const auto next = std::find_if(tasks_.begin(), tasks_.end(),
                                           [&](const Task& t) { return t.dueFrame <= frame_; });
            if (next == tasks_.end()) {
                wake_.wait(lock);
                continue;
            }
            // Moved out and erased before it runs: a task may schedule another, and growing the
            // vector would invalidate `next`.
            Task task = std::move(*next);
            tasks_.erase(next);
            task.run();
            // The main thread may be blocked in RunDueTasks until nothing more is due; this lets
            // it check again.
            wake_.notify_all();
            continue;
        }
        if (tasks_.empty()) {
            wake_.wait(lock);
            continue;
        }
        // Of tasks with the same due time min_element takes the first, so they run in the order
        // they were scheduled.
        auto next = std::min_element(tasks_.begin(), tasks_.end(),
                                     [](const Task& a, const Task& b) { return a.due < b.due; });
        const SteadyTime due = next->due; // the list may change while waiting
        if (std::chrono::steady_clock::now() < due) {
            // After this wait the earliest task is looked up again, since a shutdown may have
            // emptied the queue or a new task may have joined it.
            wake_.wait_until(lock, due);
            continue;
        }
        Task task = std::move(*next);
        tasks_.erase(next);
        task.run();
    }
}

void LocalAdsService::RunDueTasks()
{
    if (worker_.joinable()) {
        // With a worker and a real-time delay the worker watches the clock itself, and the frame
        // step has nothing to do.
        if (!FrameCounted()) return;
        std::unique_lock<std::recursive_mutex> lock(mutex_);
        // With `loadDelayFrames` 2, a load made at frame 10 is due at 12: the step to 11 finds
        // nothing and the step to 12 waits for the result.
        ++frame_;
        if (!AnyDueNow()) return;
        wake_.notify_all();
        // Waiting gives up the mutex, which the worker needs to run the tasks. `stopping_` ends
        // the wait too, because a stopped worker will run no more of them.
        wake_.wait(lock, [&] { return stopping_ || !AnyDueNow(); });
        return;
    }
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    const SteadyTime now = std::chrono::steady_clock::now();
    ++frame_;
    // A task may schedule others; those wait for a later frame.
    std::vector<Task> due;
    for (auto it = tasks_.begin(); it != tasks_.end();) {
        if (FrameCounted() ? it->dueFrame <= frame_ : it->due <= now) {
            // Due tasks are taken out before any of them runs, so a task that schedules another
            // can change `tasks_` without disturbing this loop.
            due.push_back(std::move(*it));
            it = tasks_.erase(it);
        } else {
            ++it;
        }
    }
    // Stable, so tasks with equal due times keep the order in which they were scheduled.
    std::stable_sort(due.begin(), due.end(), [](const Task& a, const Task& b) { return a.due < b.due; });
    // A task may shut the service down; the check before each run then drops the rest of the
    // batch.
    for (Task& task : due)
        if (!stopping_) task.run();
}

// Each task gets both a due time and a due frame, and FrameCounted decides which one is read.
// After a shutdown the task is dropped and its callback is not called.
void LocalAdsService::Schedule(std::function<void()> run)
{
    {
        std::lock_guard<std::recursive_mutex> lock(mutex_);
        if (stopping_) return;
        // The option is a double in seconds, which does not convert implicitly to the clock's
        // integer ticks.
        const auto delay = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(options_.loadDelaySeconds));
        tasks_.push_back(
            Task{std::chrono::steady_clock::now() + delay, frame_ + options_.loadDelayFrames, std::move(run)});
    }
    // The worker may be asleep on an empty queue with no time limit, so it has to be woken to
    // notice the new task.
    wake_.notify_all();
}

// ---- configuration, initialisation, executor ----

void LocalAdsService::SetiOSAppPauseOnBackground(bool pause)
{
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    // Reconcile passes this on only when a full-screen view appears or the last one goes. A change
    // made while one is on screen does not affect it.
    pauseOnBackground_ = pause;
}

void LocalAdsService::SetRequestConfiguration(const RequestConfiguration& configuration)
{
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    // Only kept for Configuration() to report; loads do not consult it.
    configuration_ = configuration;
}

// Uses the same queue and delay as a load, so the callback comes later and never from inside this
// call.
void LocalAdsService::Initialize(std::function<void(const InitializationStatus&)> onComplete)
{
    Schedule([onComplete = std::move(onComplete)] {
        if (onComplete) onComplete(InitializationStatus{true});
    });
}

void LocalAdsService::OpenAdInspector(std::function<void(const std::optional<AdError>&)> onClosed)
{
    Schedule([onClosed = std::move(onClosed)] {
        if (onClosed) onClosed(AdError{"The ad inspector is not available in the local ads service."});
    });
}

void LocalAdsService::SubscribeAppState(std::function<void(AppState)> handler)
{
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    appStateHandlers_.push_back(std::move(handler));
}

// Passes on "Background" and "Foreground" and ignores any other state of the engine.
void LocalAdsService::OnEngineAppState(const std::string& state)
{
    AppState s;
    if (state == "Background") s = AppState::Background;
    else if (state == "Foreground") s = AppState::Foreground;
    else return;
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (stopping_) return;
    // Iterates over a copy, because a handler may call SubscribeAppState and so grow the original
    // vector.
    const auto handlers = appStateHandlers_;
    for (const auto& h : handlers)
        if (h) h(s);
}

void LocalAdsService::RunOnMainThread(std::function<void()> action)
{
    if (!shutdown_) engine_.Post(std::move(action));
}

// ---- ads ----

AdSize LocalAdsService::CurrentOrientationAnchoredAdaptiveBannerAdSize(int width) const
{
    // Screen pixels; anchored adaptive banners are about an eighth of the width high, 50 at least.
    const int w = width == AdSize::FullWidth || width <= 0 ? engine_.ScreenWidth() : width;
    // A width of 1080 gives a height of 135; for 320 the eighth is only 40, so the height becomes
    // 50.
    return AdSize{w, std::max(50, w / 8)};
}

// The entry in `ads_` is the service's own reference. It stays until DestroyAd removes it, and
// Reconcile and ShowAd find the ad through it.
std::shared_ptr<LocalAdsService::AdState> LocalAdsService::NewAd(AdKind kind, const std::string& unitId)
{
    auto ad = std::make_shared<AdState>();
    ad->kind = kind;
    ad->unitId = unitId;
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    ads_.push_back(ad);
    return ad;
}

std::shared_ptr<BannerView> LocalAdsService::CreateBannerView(const std::string& adUnitId, const AdSize& size,
                                                              AdPosition position)
{
    auto ad = NewAd(AdKind::Banner, adUnitId);
    // Size and position can be set after NewAd has listed the ad: they are read only once it has
    // loaded, and no load can start before the caller has the object.
    ad->size = size;
    ad->position = position;
    return std::make_shared<LocalBannerView>(weak_from_this(), ad);
}

std::shared_ptr<InterstitialAd> LocalAdsService::CreateInterstitialAd(const std::string& adUnitId)
{
    return std::make_shared<LocalInterstitialAd>(weak_from_this(), NewAd(AdKind::Interstitial, adUnitId));
}

std::shared_ptr<RewardedAd> LocalAdsService::CreateRewardedAd(const std::string& adUnitId)
{
    return std::make_shared<LocalRewardedAd>(weak_from_this(), NewAd(AdKind::Rewarded, adUnitId));
}

// The caller gets no object until the load has succeeded; until then the queued task carries the
// state. A failed load gives the callback a null ad and the error.
void LocalAdsService::LoadRewardedInterstitialAd(const std::string& adUnitId, const AdRequest&,
                                                 LoadCallback<RewardedInterstitialAd> onLoad)
{
    auto ad = NewAd(AdKind::RewardedInterstitial, adUnitId);
    StartLoad(ad, [this, ad, onLoad = std::move(onLoad)](const std::optional<AdError>& error) {
        if (error) {
            // No handle was made whose destructor could release this ad, so it is taken off the
            // list here.
            DestroyAd(ad);
            if (onLoad) onLoad(nullptr, error);
        } else if (onLoad) {
            // The callback must keep this pointer. If it does not, the handle dies when the
            // callback returns and releases the ad at once.
            onLoad(std::make_shared<LocalRewardedInterstitialAd>(weak_from_this(), ad), std::nullopt);
        }
    });
}

// Works like LoadRewardedInterstitialAd; the orientation and the request have no effect on the
// result.
void LocalAdsService::LoadAppOpenAd(const std::string& adUnitId, ScreenOrientation, const AdRequest&,
                                    LoadCallback<AppOpenAd> onLoad)
{
    auto ad = NewAd(AdKind::AppOpen, adUnitId);
    StartLoad(ad, [this, ad, onLoad = std::move(onLoad)](const std::optional<AdError>& error) {
        if (error) {
            DestroyAd(ad);
            if (onLoad) onLoad(nullptr, error);
        } else if (onLoad) {
            onLoad(std::make_shared<LocalAppOpenAd>(weak_from_this(), ad), std::nullopt);
        }
    });
}

void LocalAdsService::SubscribeAd(const std::shared_ptr<AdState>& ad, AdEvents events)
{
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    // Replaces the whole set of handlers, so a second Subscribe drops those of the first.
    if (!ad->destroyed) ad->events = std::move(events);
}

// Queues the result of a load. Destroying the ad or loading it again before then silences this
// result: after two quick loads the generation is 2, so the first task, which holds 1, returns
// without an event and only the second reports.
void LocalAdsService::StartLoad(const std::shared_ptr<AdState>& ad,
                                std::function<void(const std::optional<AdError>&)> onResult)
{
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (ad->destroyed || stopping_) return;
    ++loadCounts_[Index(ad->kind)];
    // A new load withdraws the earlier result, so a banner on screen disappears until the new one
    // succeeds.
    ad->loaded = false;
    const int generation = ++ad->generation;
    Schedule([this, ad, generation, onResult = std::move(onResult)] {
        if (ad->destroyed || ad->generation != generation) return;
        const std::optional<AdError> error = CheckUnit(ad->kind, ad->unitId, options_.fillTestUnits);
        ad->loaded = !error;
        // Callback-style loads report here alone: their object does not exist yet, so nobody can
        // have subscribed to events.
        if (onResult) {
            onResult(error);
            return;
        }
        if (error) {
            Fire(*ad, &AdEvents::FailedToLoad, *error);
            return;
        }
        Fire(*ad, &AdEvents::Loaded);
        // A banner has no Show to report the payment from, so it comes with the load. The Loaded
        // handler may have destroyed the ad, hence the check.
        if (ad->kind == AdKind::Banner && !ad->destroyed) Fire(*ad, &AdEvents::Paid, AdValue{0, "USD"});
    });
}

bool LocalAdsService::IsLoaded(const std::shared_ptr<AdState>& ad) const
{
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    return !ad->destroyed && ad->loaded;
}

// Shows a full-screen ad; for banners and destroyed ads it does nothing. A refusal is reported
// through FailedToShow before this returns.
void LocalAdsService::ShowAd(const std::shared_ptr<AdState>& ad, std::function<void(const AdReward&)> onReward)
{
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (ad->destroyed || !FullScreen(ad->kind)) return;
    if (!ad->loaded) {
        Fire(*ad, &AdEvents::FailedToShow, AdError{"The ad is not loaded."});
        return;
    }
    // One full-screen ad at a time, whatever its kind. The refused ad stays loaded and can be
    // shown later.
    const bool another = std::any_of(ads_.begin(), ads_.end(), [](const auto& a) { return a->showing; });
    if (another) {
        Fire(*ad, &AdEvents::FailedToShow, AdError{"Another full-screen ad is showing."});
        return;
    }
    // One load pays for one show; the next show needs a new load.
    ad->loaded = false;
    ad->showing = true;
    ad->onReward = std::move(onReward);
    ++showCounts_[Index(ad->kind)];
    // The view is built before Opening fires. On another thread it has to wait for the overlay's
    // next step.
    if (OnMainThread()) Reconcile();
    Fire(*ad, &AdEvents::Opening);
    // The handler just called may have changed the ad, so `showing` is read again before each
    // event. Destroy from a handler only marks the ad as released, so the remaining events still
    // follow unless the service is stopping.
    if (ad->showing) Fire(*ad, &AdEvents::Impression);
    if (ad->showing) Fire(*ad, &AdEvents::Paid, AdValue{0, "USD"});
}

// Order of a close: the view goes, then the reward is given, then Closed fires, and last comes a
// destruction that was put off while the ad was on screen.
void LocalAdsService::CloseAd(const std::shared_ptr<AdState>& ad)
{
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (ad->destroyed || !ad->showing) return;
    // Cleared before any handler runs, so a reward or Closed handler can already show another
    // full-screen ad.
    ad->showing = false;
    if (OnMainThread()) Reconcile();
    const AdReward reward{"coins", 10.0};
    if (ad->kind == AdKind::Rewarded) Fire(*ad, &AdEvents::UserEarnedReward, reward);
    if (ad->kind == AdKind::RewardedInterstitial && ad->onReward) {
        // Moved out before the call, so the callback stays valid while it runs even if it destroys
        // the ad, and it cannot be called a second time.
        const auto onReward = std::move(ad->onReward);
        ad->onReward = nullptr;
        onReward(reward);
    }
    Fire(*ad, &AdEvents::Closed);
    // Must follow Closed, because DestroyAd clears the handlers.
    if (ad->released) DestroyAd(ad);
}

void LocalAdsService::ClickBanner(const std::shared_ptr<AdState>& ad)
{
    // The landing page of a test banner opens and closes at once.
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (ad->destroyed || !ad->loaded) return;
    Fire(*ad, &AdEvents::Opening);
    // If the Opening handler destroyed the ad, its handlers have been cleared and this does
    // nothing.
    Fire(*ad, &AdEvents::Closed);
}

// Can be called repeatedly; only the first effective call does anything. Handlers are dropped with
// the ad, so no event follows.
void LocalAdsService::DestroyAd(const std::shared_ptr<AdState>& ad)
{
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (ad->destroyed) return;
    // A full-screen ad on screen is the player's to close: it goes when closed, by its close path.
    if (ad->showing && !stopping_) {
        // The handlers are left in place, so the player's close still delivers the reward and
        // Closed before CloseAd finishes the job.
        ad->released = true;
        return;
    }
    ad->destroyed = true;
    ad->loaded = false;
    ad->showing = false;
    ad->events = AdEvents{};
    ad->onReward = nullptr;
    // If the ad still has a view, `shown_` keeps the state alive until Reconcile has destroyed
    // that view.
    ads_.erase(std::remove(ads_.begin(), ads_.end(), ad), ads_.end());
    // Off the main thread the view goes at the next reconcile.
    if (OnMainThread()) Reconcile();
}

void LocalAdsService::ReleaseAd(const std::shared_ptr<AdState>& ad)
{
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (ad->showing) ad->released = true;
    else DestroyAd(ad);
}

// ---- observation ----

int LocalAdsService::LoadCount(AdKind kind) const
{
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    return loadCounts_[Index(kind)];
}

int LocalAdsService::ShowCount(AdKind kind) const
{
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    return showCounts_[Index(kind)];
}

RequestConfiguration LocalAdsService::Configuration() const
{
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    return configuration_;
}

bool LocalAdsService::PausesOnBackground() const
{
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    return pauseOnBackground_;
}

GameObject* LocalAdsService::View(AdKind kind) const
{
    // With several banners on screen, the one whose view was built first is returned.
    for (const auto& ad : shown_)
        if (ad->kind == kind && ad->view) return ad->view;
    return nullptr;
}

// ---- views ----

void LocalAdsService::Reconcile()
{
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (!canvas_ || shutdown_) return;
    auto wanted = [](const AdState& ad) {
        return !ad.destroyed && (ad.kind == AdKind::Banner ? ad.loaded : ad.showing);
    };
    // Views no longer wanted go before new ones are built. An ad in `shown_` may already be
    // missing from `ads_`, which is why this pass walks `shown_`.
    for (auto it = shown_.begin(); it != shown_.end();) {
        AdState& ad = **it;
        if (wanted(ad)) {
            ++it;
            continue;
        }
        // The view may already have been destroyed elsewhere, so it is checked before it is
        // destroyed here.
        if (Exists(ad.view)) engine_.Destroy(ad.view);
        ad.view = nullptr;
        it = shown_.erase(it);
    }
    for (const auto& ad : ads_) {
        if (!wanted(*ad) || ad->view) continue;
        ad->view = BuildView(ad);
        shown_.push_back(ad);
    }
    // Repeated on each pass, so the views follow changes in the canvas's size or scale.
    for (const auto& ad : shown_) FitView(*ad);
    const bool fullScreen = std::any_of(shown_.begin(), shown_.end(),
                                        [](const auto& ad) { return FullScreen(ad->kind); });
    // The engine is told only when the state changes, not every frame.
    if (fullScreen != overlayHeld_) {
        overlayHeld_ = fullScreen;
        engine_.SetFullScreenOverlay(fullScreen, pauseOnBackground_);
    }
}

GameObject* LocalAdsService::BuildView(const std::shared_ptr<AdState>& ad)
{
    // The click handlers live inside the view. Weak pointers keep a view from prolonging the life
    // of the ad or the service, and a click after either has gone does nothing.
    std::weak_ptr<LocalAdsService> weakService = weak_from_this();
    std::weak_ptr<AdState> weakAd = ad;

    GameObject* view = engine_.CreateObject(ViewName(ad->kind), canvas_);
    view->rect.emplace();
    view->image.emplace();
    // A full-screen ad takes the presses meant for the buttons beneath it.
    view->button.emplace();

    // FitView looks this child up by the name "Label" to resize it on banners, so the two must
    // agree.
    GameObject* label = engine_.CreateObject("Label", view);
    label->rect.emplace();
    label->text.emplace();
    label->text->text = Caption(ad->kind);

    if (ad->kind == AdKind::Banner) {
        view->image->color = Vec4(0.93f, 0.93f, 0.88f, 1.0f);
        label->text->color = Vec4(0.15f, 0.15f, 0.2f, 1.0f);
        label->text->fontSize = 44.0f;
        view->button->onClick.push_back([weakService, weakAd] {
            auto s = weakService.lock();
            auto a = weakAd.lock();
            if (s && a) s->ClickBanner(a);
        });
        return view;
    }

    view->image->color = Vec4(0.08f, 0.09f, 0.12f, 0.97f);
    label->text->fontSize = 72.0f;
    label->text->bold = true;
    // Fixed here because FitView resizes the label of banners only.
    label->rect->size = Vec2(1000.0f, 200.0f);

    GameObject* close = engine_.CreateObject("Close", view);
    close->rect.emplace();
    close->rect->size = Vec2(220.0f, 110.0f);
    close->rect->anchor = Vec2(1.0f, 1.0f);
    // The offset is from the anchored corner to the button's centre. With a size of 220 by 110 it
    // leaves 150 - 110 = 40 units to the side and 95 - 55 = 40 above.
    close->SetLocalPosition(Vec3(-150.0f, -95.0f, 0.0f));
    close->image.emplace();
    close->image->color = Vec4(0.85f, 0.85f, 0.85f, 1.0f);
    close->image->cornerRadius = 20.0f;
    close->button.emplace();
    close->button->onClick.push_back([weakService, weakAd] {
        auto s = weakService.lock();
        auto a = weakAd.lock();
        if (s && a) s->CloseAd(a);
    });
    GameObject* closeLabel = engine_.CreateObject("Label", close);
    closeLabel->rect.emplace();
    closeLabel->rect->size = close->rect->size;
    closeLabel->text.emplace();
    closeLabel->text->text = "Close";
    closeLabel->text->fontSize = 44.0f;
    closeLabel->text->color = Vec4(0.1f, 0.1f, 0.1f, 1.0f);
    return view;
}

// Expects a canvas, which Reconcile has checked. Full-screen ads cover it entirely; a banner spans
// its width and takes only the height from the requested size.
void LocalAdsService::FitView(AdState& ad)
{
    if (!Exists(ad.view) || !canvas_->rect) return;
    const Vec2 canvasSize = canvas_->rect->size;
    RectTransform& r = *ad.view->rect;
    if (ad.kind != AdKind::Banner) {
        r.size = canvasSize;
        return;
    }
    // Banner sizes are in screen pixels; the canvas works in its reference units.
    const float scale = std::max(1e-3f, std::fabs(canvas_->LocalScale().x));
    // A 50 pixel banner on a canvas scaled by 0.5 becomes 100 units high. The lower limit on the
    // scale prevents a division by zero.
    const float height = static_cast<float>(ad.size.Height) / scale;
    r.size = Vec2(canvasSize.x, height);
    const bool top = ad.position == AdPosition::Top;
    r.anchor = Vec2(0.5f, top ? 1.0f : 0.0f);
    // The position is that of the centre, so half the height brings the banner's edge flush with
    // the canvas's: a bottom banner 100 units high sits at y = 50, a top one at -50.
    ad.view->SetLocalPosition(Vec3(0.0f, top ? -height * 0.5f : height * 0.5f, 0.0f));
    if (GameObject* label = ad.view->FindChild("Label")) label->rect->size = r.size;
}

} // namespace engine
