// The start-up object: lives for the whole run. At creation it chooses the language; at its first
// frame it sets up the ads SDK; 1.5 s later it loads "Menu"; every frame it runs the ad scheduler,
// which serves the screens' ad request flags one at a time and keeps an app-open ad ready for each
// return to the foreground.
#pragma once

#include "engine/Ads.h"
#include "state/GameScript.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

namespace mj {

// An event that listeners set up with the scene may react to. The start-up object attaches none.
struct AdScriptEvent {
    std::vector<std::function<void()>> Listeners;
    void AddListener(std::function<void()> listener) { Listeners.push_back(std::move(listener)); }
    void Invoke() const
    {
        for (const auto& l : Listeners)
            if (l) l();
    }
};

// The ad step machine (StartScript.StepCount); the values are the step numbers the logs and notes use.
enum class AdSchedulerStep : int {
    Idle = 0,
    InterstitialShow = 2000,
    InterstitialReload = 2100,     // destroys the interstitial, then waits 0.1 s
    InterstitialReloadWait = 2101, // then requests a new one
    InterstitialClose = 2200,
    BannerReload = 3100,     // waits 0.1 s
    BannerReloadWait = 3101, // then requests a new banner
    BannerClose = 3200,
    RewardShow = 5000,
    RewardReload = 5100,
    RewardClose = 5200,
};

class StartScript : public GameScript {
public:
    // Settings: the store keys that override the ad unit ids and the test-device id.
    static constexpr const char* BannerIdKey = "AdBannerId";
    static constexpr const char* InterIdKey = "AdInterId";
    static constexpr const char* OpenIdKey = "AdOpenId";
    static constexpr const char* RewardIdKey = "AdRewardId";
    static constexpr const char* TestDeviceIdKey = "AdTestDeviceId";
    // Defaults: the units of the local ads service; the rewarded ad has none. The service fills them
    // only with --test-ads (StartScript.TestAds) or when a unit id is configured in the store.
    static constexpr const char* DefaultBannerId = "local-test/banner";
    static constexpr const char* DefaultInterId = "local-test/interstitial";
    static constexpr const char* DefaultOpenId = "local-test/app-open";
    static constexpr const char* DefaultRewardId = "";
    static constexpr const char* DefaultRewardedInterstitialId = "local-test/rewarded-interstitial";

    static constexpr std::chrono::hours APPOPEN_TIMEOUT{4};

    // Without an SDK the script makes the local ads service for its engine.
    explicit StartScript(std::shared_ptr<engine::AdsSdk> sdk = nullptr);
    // Without an SDK of its own it makes the local stand-in; `loadDelayFrames` above 0 counts its load
    // delay in frames (tests), else it is real time.
    explicit StartScript(int loadDelayFrames) : loadDelayFrames_(loadDelayFrames) {}
    ~StartScript() override;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void Start1();

    engine::AdRequest CreateAdRequest() const { return {}; }
    void RequestBannerAd();
    void DestroyBannerAd();
    void RequestAndLoadInterstitialAd();
    void ShowInterstitialAd();
    void DestroyInterstitialAd();
    void RequestAndLoadRewardedAd();
    void ShowRewardedAd();
    void RequestAndLoadRewardedInterstitialAd();
    void ShowRewardedInterstitialAd();
    void RequestAndLoadAppOpenAd();
    void OnAppOpenAdLoad(std::shared_ptr<engine::AppOpenAd> ad, const std::optional<engine::AdError>& error);
    bool IsAppOpenAdAvailable() const;
    void ShowAppOpenAd();
    void OnAppStateChanged(engine::AppState state);
    void OpenAdInspector();
    void PrintStatus(const std::string& message);
    void HandleInitCompleteAction(const engine::InitializationStatus& status);

    engine::AdsSdk& Ads() const { return *sdk_; }

    // Count-downs in seconds; idle when not above 0.
    float StartTime = 1.5f;
    float ReqOpenAdTime = -1.0f;
    std::string TEST_ID;
    std::string RewardedInterstitialAdUnitId = DefaultRewardedInterstitialId;

    // The ad step machine: 0 idle; its timer loses the frame time while not below 0.
    AdSchedulerStep StepCount = AdSchedulerStep::Idle;
    float StepTime = 0.0f;

    std::shared_ptr<engine::BannerView> bannerView;
    std::shared_ptr<engine::InterstitialAd> interstitialAd;
    std::shared_ptr<engine::RewardedAd> rewardedAd;
    std::shared_ptr<engine::RewardedInterstitialAd> rewardedInterstitialAd;
    std::shared_ptr<engine::AppOpenAd> appOpenAd;
    bool isShowingAppOpenAd = false;
    // On the engine's monotonic clock, so that a local clock set back cannot stretch the expiry.
    engine::Clock::Monotonic::time_point appOpenExpireTime{};

    AdScriptEvent OnAdLoadedEvent;
    AdScriptEvent OnAdFailedToLoadEvent;
    AdScriptEvent OnAdOpeningEvent;
    AdScriptEvent OnAdFailedToShowEvent;
    AdScriptEvent OnUserEarnedRewardEvent;
    AdScriptEvent OnAdClosedEvent;
    AdScriptEvent OnAdLeavingApplicationEvent;

private:
    void AdStep();
    void ResetReward();
    engine::Clock::Monotonic::time_point Now() const;
    // Wraps an SDK callback: on the main thread it acts at once, from any other thread its work is
    // handed to the frame loop. Either way it does nothing once this script is gone.
    template <class... Args>
    std::function<void(Args...)> OnMain(std::type_identity_t<std::function<void(Args...)>> body);
    // Queues an action on the SDK's main-thread executor that runs only while this script lives.
    void Later(std::function<void()> action);

    std::shared_ptr<engine::AdsSdk> sdk_;
    int loadDelayFrames_ = 0;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    std::thread::id mainThread_;
};

} // namespace mj
