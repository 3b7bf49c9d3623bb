// The offline stand-in for the mobile ads SDK. Nothing goes to the network. With its test units
// filled (`fillTestUnits`: the game's --test-ads, or ad unit ids configured in the store) a load
// succeeds after a short delay on the service's worker thread when the unit id is one of the local
// test units, and fails with an error text for an empty or unknown one. Otherwise, as in a build with
// no ad units, every load fails, so no player ever sees a placeholder ad. Load results are delivered
// on that worker thread, as a real SDK does; shows and closes happen on the main thread.
//
// A full-screen ad on screen holds the input (the scripts below see none, Engine::SetFullScreenOverlay)
// and, with SetiOSAppPauseOnBackground(true), pauses the app until it is closed. Destroying a
// full-screen ad while it is on screen takes effect when the player closes it, after its Closed event.
//
// The web build has no threads: there load results are delivered from the overlay's frame step once
// the delay is over.
//
// With `loadDelayFrames` above 0 (the tests) the delay is counted in frames instead of real time: a
// result is due that many frames of the overlay's step after the load, and the frame that makes it due
// waits until the worker has delivered it. The worker still delivers it, but a test no longer races a
// clock: the same frames give the same results on a busy machine and an idle one.
//
// Loaded ads are drawn as labelled test ads through the retained UI, on a persistent canvas of the
// service's own ("TestAdsCanvas") that lies above every scene canvas: a bottom banner, and
// full-screen interstitial, rewarded, rewarded-interstitial and app-open ads with a close button.
//
// Create the service on the main thread, one per engine. When the engine tears the canvas down (at
// the latest when the engine is destroyed) the worker stops and no event fires any more.
#pragma once

#include "engine/Ads.h"

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine {

class Engine;
class GameObject;

enum class AdKind { Banner, Interstitial, Rewarded, RewardedInterstitial, AppOpen };
inline constexpr int kAdKindCount = 5;

struct LocalAdsOptions {
    double loadDelaySeconds = 0.3; // real time from a load (or initialisation) to its result
    int loadDelayFrames = 0;       // above 0: frames of the overlay's step instead of real time
    bool fillTestUnits = false;    // false: every load fails, there are no ads to show
};

class LocalAdsService final : public AdsSdk, public std::enable_shared_from_this<LocalAdsService> {
public:
    // The unit ids the stand-in fills; any other id fails to load.
    static constexpr const char* kBannerUnit = "local-test/banner";
    static constexpr const char* kInterstitialUnit = "local-test/interstitial";
    static constexpr const char* kRewardedUnit = "local-test/rewarded";
    static constexpr const char* kRewardedInterstitialUnit = "local-test/rewarded-interstitial";
    static constexpr const char* kAppOpenUnit = "local-test/app-open";
    // The overlay canvas draws above scene canvases of a lower sorting order.
    static constexpr int kCanvasSortingOrder = 1000;

    static std::shared_ptr<LocalAdsService> Create(Engine& engine, LocalAdsOptions options = {});
    ~LocalAdsService() override;
    LocalAdsService(const LocalAdsService&) = delete;
    LocalAdsService& operator=(const LocalAdsService&) = delete;

    void SetiOSAppPauseOnBackground(bool pause) override;
    void SetRequestConfiguration(const RequestConfiguration& configuration) override;
    void Initialize(std::function<void(const InitializationStatus&)> onComplete) override;
    AdSize CurrentOrientationAnchoredAdaptiveBannerAdSize(int width) const override;
    std::shared_ptr<BannerView> CreateBannerView(const std::string& adUnitId, const AdSize& size,
                                                 AdPosition position) override;
    std::shared_ptr<InterstitialAd> CreateInterstitialAd(const std::string& adUnitId) override;
    std::shared_ptr<RewardedAd> CreateRewardedAd(const std::string& adUnitId) override;
    void LoadRewardedInterstitialAd(const std::string& adUnitId, const AdRequest& request,
                                    LoadCallback<RewardedInterstitialAd> onLoad) override;
    void LoadAppOpenAd(const std::string& adUnitId, ScreenOrientation orientation, const AdRequest& request,
                       LoadCallback<AppOpenAd> onLoad) override;
    void OpenAdInspector(std::function<void(const std::optional<AdError>&)> onClosed) override;
    void SubscribeAppState(std::function<void(AppState)> handler) override;
    void RunOnMainThread(std::function<void()> action) override;

    // What the service has seen (tests and diagnostics).
    int LoadCount(AdKind kind) const; // loads started
    int ShowCount(AdKind kind) const; // shows that reached the screen
    RequestConfiguration Configuration() const;
    bool PausesOnBackground() const;
    // Main thread: the canvas, and the on-screen view of an ad kind (nullptr when none is shown).
    GameObject* Canvas() const { return canvas_; }
    GameObject* View(AdKind kind) const;

    // Stops the worker; pending loads are dropped and no event fires afterwards.
    void Shutdown();

    struct AdState;

private:
    friend class LocalAdHandle;
    friend class AdsOverlayScript;
    using SteadyTime = std::chrono::steady_clock::time_point;
    struct Task {
        SteadyTime due;
        long long dueFrame = 0;    // frame-counted delay: the overlay's frame at which it is due
        std::function<void()> run; // runs on the worker, under the lock
    };

    LocalAdsService(Engine& engine, LocalAdsOptions options);
    void BuildCanvas();
    void WorkerLoop();
    // Without a worker (the web build): runs the tasks that are due, on the main thread. With a
    // frame-counted delay: counts the frame and waits until the worker has run what is due now.
    void RunDueTasks();
    bool FrameCounted() const { return options_.loadDelayFrames > 0; }
    bool AnyDueNow() const; // frame-counted: a task is due at the current frame (under the lock)
    void Schedule(std::function<void()> run);
    bool OnMainThread() const { return std::this_thread::get_id() == mainThread_; }

    std::shared_ptr<AdState> NewAd(AdKind kind, const std::string& unitId);
    void SubscribeAd(const std::shared_ptr<AdState>& ad, AdEvents events);
    // `onResult` (callback-style loads) is told the outcome; it runs on the worker, under the lock.
    void StartLoad(const std::shared_ptr<AdState>& ad, std::function<void(const std::optional<AdError>&)> onResult);
    bool IsLoaded(const std::shared_ptr<AdState>& ad) const;
    void ShowAd(const std::shared_ptr<AdState>& ad, std::function<void(const AdReward&)> onReward);
    void CloseAd(const std::shared_ptr<AdState>& ad);
    void ClickBanner(const std::shared_ptr<AdState>& ad);
    void DestroyAd(const std::shared_ptr<AdState>& ad);
    // The last handle went away: destroy, unless the ad is on screen (then it goes when closed).
    void ReleaseAd(const std::shared_ptr<AdState>& ad);
    void OnEngineAppState(const std::string& state);

    // Main thread: makes the views match the ads (banner loaded, full-screen ad showing).
    void Reconcile();
    GameObject* BuildView(const std::shared_ptr<AdState>& ad);
    void FitView(AdState& ad);
    void OnCanvasDestroyed();

    Engine& engine_;
    const LocalAdsOptions options_;
    const std::thread::id mainThread_;
    std::atomic<bool> shutdown_{false};

    // Everything below is guarded by mutex_ (recursive: handlers may call back into the service).
    mutable std::recursive_mutex mutex_;
    std::condition_variable_any wake_;
    std::vector<Task> tasks_;
    long long frame_ = 0; // frames of the overlay's step (frame-counted delays)
    bool stopping_ = false;
    std::vector<std::shared_ptr<AdState>> ads_; // live ads
    std::vector<std::function<void(AppState)>> appStateHandlers_;
    RequestConfiguration configuration_;
    bool pauseOnBackground_ = false;
    std::array<int, kAdKindCount> loadCounts_{};
    std::array<int, kAdKindCount> showCounts_{};

    // Main thread only.
    GameObject* canvas_ = nullptr;
    std::vector<std::shared_ptr<AdState>> shown_; // ads that have a view
    bool overlayHeld_ = false;                    // a full-screen view holds the engine's input

    std::thread worker_;
};

} // namespace engine
