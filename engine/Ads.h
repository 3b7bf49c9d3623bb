// The mobile ads SDK as the game sees it: request configuration, initialisation, banner,
// interstitial, rewarded, rewarded-interstitial and app-open ads, the ad inspector, app-state
// notifications and a main-thread executor. LocalAdsService is the offline stand-in.
//
// Threads. Operations are called on the main thread. Events and completion callbacks may arrive on
// any thread (load results typically come from an SDK thread); a handler that touches game state
// hands its work to RunOnMainThread. Handlers are subscribed before the load or show they are for.
// Once Destroy() has returned, no handler of that ad runs any more (but for the Closed event of a
// full-screen ad on screen, below); in exchange a handler must not wait for a lock that another
// thread may hold while it calls into the SDK.
//
// Ad objects are shared handles. Releasing the last handle, or Destroy(), destroys the ad, except
// that a full-screen ad that is on screen stays there until the player closes it: it is destroyed
// then, after its Closed event.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// A request to load an ad: the default request, no targeting.
struct AdRequest {};

struct AdError {
    std::string message;
};

// A paid event: the value in micros of the currency.
struct AdValue {
    long long Value = 0;
    std::string CurrencyCode;
};

struct AdReward {
    std::string Type;
    double Amount = 0.0;
};

// The events of an ad. Each kind fires those that apply to it:
//   banner:                Loaded, FailedToLoad, Opening, Closed, Paid
//   interstitial:          Loaded, FailedToLoad, Opening, Closed, Impression, FailedToShow, Paid
//   rewarded:              the interstitial's and UserEarnedReward
//   rewarded interstitial: Opening (presented), Closed (dismissed), FailedToShow (failed to present),
//                          Impression, Paid; its load result goes to the load callback
//   app-open:              the same as the rewarded interstitial
struct AdEvents {
    std::function<void()> Loaded;
    std::function<void(const AdError&)> FailedToLoad;
    std::function<void()> Opening;
    std::function<void()> Closed;
    std::function<void()> Impression;
    std::function<void(const AdError&)> FailedToShow;
    std::function<void(const AdValue&)> Paid;
    std::function<void(const AdReward&)> UserEarnedReward;
};

struct AdSize {
    static constexpr int FullWidth = -1;
    int Width = 320; // density-independent pixels
    int Height = 50;
};

enum class AdPosition { Top, Bottom };
enum class ScreenOrientation { Portrait, Landscape };
enum class AppState { Background, Foreground };

inline const char* AppStateName(AppState s) { return s == AppState::Background ? "Background" : "Foreground"; }

struct RequestConfiguration {
    std::vector<std::string> TestDeviceIds;
    // Child-directed treatment: unset means unspecified.
    std::optional<bool> TagForChildDirectedTreatment;
};

struct InitializationStatus {
    bool Ready = false;
};

class BannerView {
public:
    virtual ~BannerView() = default;
    virtual void Subscribe(AdEvents events) = 0;
    // Loads; once loaded the banner shows itself at its position.
    virtual void LoadAd(const AdRequest& request) = 0;
    // Removes the banner and stops its events.
    virtual void Destroy() = 0;
};

class InterstitialAd {
public:
    virtual ~InterstitialAd() = default;
    virtual void Subscribe(AdEvents events) = 0;
    virtual void LoadAd(const AdRequest& request) = 0;
    virtual bool IsLoaded() const = 0;
    // Shows a loaded ad; showing clears the loaded state, so one load shows once.
    virtual void Show() = 0;
    virtual void Destroy() = 0;
};

class RewardedAd {
public:
    virtual ~RewardedAd() = default;
    virtual void Subscribe(AdEvents events) = 0;
    virtual void LoadAd(const AdRequest& request) = 0;
    virtual bool IsLoaded() const = 0;
    virtual void Show() = 0;
    virtual void Destroy() = 0;
};

class RewardedInterstitialAd {
public:
    virtual ~RewardedInterstitialAd() = default;
    virtual void Subscribe(AdEvents events) = 0;
    virtual void Show(std::function<void(const AdReward&)> onReward) = 0;
    virtual void Destroy() = 0;
};

class AppOpenAd {
public:
    virtual ~AppOpenAd() = default;
    virtual void Subscribe(AdEvents events) = 0;
    virtual void Show() = 0;
    virtual void Destroy() = 0;
};

class AdsSdk {
public:
    // Load result: the ad, or no ad and the error.
    template <class Ad>
    using LoadCallback = std::function<void(std::shared_ptr<Ad>, const std::optional<AdError>&)>;

    virtual ~AdsSdk() = default;

    // iOS: pause the app while a full-screen ad is shown. Other platforms keep the setting only.
    virtual void SetiOSAppPauseOnBackground(bool pause) = 0;
    virtual void SetRequestConfiguration(const RequestConfiguration& configuration) = 0;
    virtual void Initialize(std::function<void(const InitializationStatus&)> onComplete) = 0;

    // The anchored adaptive banner size for the current orientation (AdSize::FullWidth: screen width).
    virtual AdSize CurrentOrientationAnchoredAdaptiveBannerAdSize(int width) const = 0;
    virtual std::shared_ptr<BannerView> CreateBannerView(const std::string& adUnitId, const AdSize& size,
                                                         AdPosition position) = 0;
    virtual std::shared_ptr<InterstitialAd> CreateInterstitialAd(const std::string& adUnitId) = 0;
    virtual std::shared_ptr<RewardedAd> CreateRewardedAd(const std::string& adUnitId) = 0;
    virtual void LoadRewardedInterstitialAd(const std::string& adUnitId, const AdRequest& request,
                                            LoadCallback<RewardedInterstitialAd> onLoad) = 0;
    virtual void LoadAppOpenAd(const std::string& adUnitId, ScreenOrientation orientation, const AdRequest& request,
                               LoadCallback<AppOpenAd> onLoad) = 0;
    // The completion gets the error, or none when the inspector was opened and closed.
    virtual void OpenAdInspector(std::function<void(const std::optional<AdError>&)> onClosed) = 0;

    // App-state notifications (the app goes to the background or comes back).
    virtual void SubscribeAppState(std::function<void(AppState)> handler) = 0;
    // Runs the action inside the frame loop on the main thread; callable from any thread.
    virtual void RunOnMainThread(std::function<void()> action) = 0;
};

} // namespace engine
