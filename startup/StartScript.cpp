/*
 * Runs the game's ads and the timed change from the start scene to the menu. Awake settles the
 * language, the ad ids and the ad service, and must come before Start, which configures and
 * initializes that service. From then on Update counts down two timers and calls AdStep, which
 * turns request flags in the shared state into loads, shows and closes, one at a time. Answers
 * from the service come back through OnMain, which moves them to the main thread and drops them
 * once the script is gone. App-open ads bypass the flags: a timer loads them and the app's return
 * to the foreground shows them.
 */
#include "startup/StartScript.h"

#include "engine/LocalAdsService.h"
#include "state/GameSettings.h"

#include <sstream>

namespace mj {

namespace {

std::string PaidText(const std::string& text, const engine::AdValue& value)
{
    return text + " (currency: " + value.CurrencyCode + ", value: " + std::to_string(value.Value);
}

// Stream formatting drops needless zeros: 10.0 becomes "10", where std::to_string would give
// "10.000000".
std::string AmountText(double amount)
{
    std::ostringstream out;
    out << amount;
    return out.str();
}

} // namespace

// A service passed in here is kept; Awake creates the local one only when there is none.
StartScript::StartScript(std::shared_ptr<engine::AdsSdk> sdk) : sdk_(std::move(sdk)) {}

// Expires the token before the other members are destroyed, also when OnDestroy has not run.
StartScript::~StartScript() { alive_.reset(); }

// Wraps a handler so that its body runs on the main thread, at once when called there and queued
// otherwise. The type_identity keeps Args from being deduced, so callers name them and can pass a
// plain lambda. Handlers that touch this script need the wrapper, since the service may outlive
// the script.
template <class... Args>
std::function<void(Args...)> StartScript::OnMain(std::type_identity_t<std::function<void(Args...)>> body)
{
    // The service is held by plain pointer so that a callback stored in it does not own it in
    // turn. The main thread's id is copied now, so wrapping a handler before Awake has set it
    // would compare against the wrong thread.
    return [sdk = sdk_.get(), alive = std::weak_ptr<int>(alive_), main = mainThread_,
            body = std::move(body)](Args... args) {
        if (std::this_thread::get_id() == main) {
            if (alive.lock()) body(args...);
            return;
        }
        // The arguments are copied into the queued action, even those taken by reference, because
        // the caller's objects may be gone when it runs. The token is tested at that moment, not
        // now, as the script may be destroyed in between.
        sdk->RunOnMainThread([alive, body, args...] {
            if (alive.lock()) body(args...);
        });
    };
}

// Unlike OnMain, this goes through the service's queue even when called on the main thread.
void StartScript::Later(std::function<void()> action)
{
    sdk_->RunOnMainThread([alive = std::weak_ptr<int>(alive_), action = std::move(action)] {
        if (alive.lock()) action();
    });
}

void StartScript::Awake()
{
    // Must be set before the first OnMain, which copies it into each handler.
    mainThread_ = std::this_thread::get_id();
    // Start1 replaces the scene, and the scheduler, the timers and the loaded ads have to live on
    // through that.
    GetEngine().DontDestroyOnLoad(&Object());

    auto& st = S().StartScript;
    // The system's language, unless the player chose one in the settings (and the command line did not).
    const settings::Language choice = st.LangFromCommandLine ? settings::Language::System
                                                             : settings::LanguageChoice(Store());
    st.LangZhFlag = settings::ShowsChinese(GetEngine().SystemLanguage(), choice);

    // Ad settings: a stored text overrides the default.
    auto setting = [this](const char* key, const char* fallback) {
        // An empty stored text counts as not set, so it gives the fallback.
        std::string v = Store().GetString(key);
        return v.empty() ? std::string(fallback) : v;
    };
    st.AD_BANNER_ID = setting(BannerIdKey, DefaultBannerId);
    st.AD_INTER_ID = setting(InterIdKey, DefaultInterId);
    st.AD_OPEN_ID = setting(OpenIdKey, DefaultOpenId);
    st.AD_REWARD_ID = setting(RewardIdKey, DefaultRewardId);
    TEST_ID = setting(TestDeviceIdKey, "");

    // No ad units configured and no --test-ads: there are no ads to show, every load fails.
    bool configured = false;
    // Asks the store rather than the ids in st, which already have the defaults filled in. One
    // stored id is enough to let test units fill.
    for (const char* key : {BannerIdKey, InterIdKey, OpenIdKey, RewardIdKey})
        configured = configured || !Store().GetString(key).empty();
    engine::LocalAdsOptions options;
    options.fillTestUnits = st.TestAds || configured;
    options.loadDelayFrames = loadDelayFrames_;
    if (!sdk_) sdk_ = engine::LocalAdsService::Create(GetEngine(), options);
}

void StartScript::Start()
{
    Ads().SetiOSAppPauseOnBackground(true);

    // The configuration is handed over before Initialize so that it is in force from the first
    // request.
    engine::RequestConfiguration configuration;
    configuration.TestDeviceIds = {"SIMULATOR", TEST_ID};
    Ads().SetRequestConfiguration(configuration);

    Ads().Initialize(OnMain<const engine::InitializationStatus&>(
        [this](const engine::InitializationStatus& status) { HandleInitCompleteAction(status); }));
    Ads().SubscribeAppState(OnMain<engine::AppState>([this](engine::AppState state) { OnAppStateChanged(state); }));

    S().StartScript.RewardStatus = 0;
    // Arms the timer in Update, which asks for the first app-open ad about 0.1 seconds from now.
    ReqOpenAdTime = 0.1f;
    // Gives the shared state a banner height before any banner is requested; RequestBannerAd
    // measures it again.
    S().StartScript.BannerHeight =
        Ads().CurrentOrientationAnchoredAdaptiveBannerAdSize(engine::AdSize::FullWidth).Height;
}

void StartScript::OnDestroy()
{
    // The token goes first, so a callback set off by releasing the ads below finds it expired and
    // does nothing.
    alive_.reset();
    bannerView.reset();
    interstitialAd.reset();
    rewardedAd.reset();
    rewardedInterstitialAd.reset();
    appOpenAd.reset();
}

void StartScript::Start1() { GetEngine().LoadScene("Menu"); }

// Both timers fire once: they run only while above 0 and act in the frame that takes them to 0 or
// below. With 0.1 seconds and frames of 0.04 the values are 0.06, 0.02 and -0.02, so the third
// frame acts. Setting a positive value arms a timer again.
void StartScript::Update()
{
    const float dt = DeltaTime();
    if (StartTime > 0.0f) {
        StartTime -= dt;
        if (StartTime <= 0.0f) Start1();
    }
    if (ReqOpenAdTime > 0.0f) {
        ReqOpenAdTime -= dt;
        if (ReqOpenAdTime <= 0.0f) RequestAndLoadAppOpenAd();
    }
    AdStep();
}

// Clears the four reward fields together so that no result of an earlier ad is taken for a new
// one. AdStep calls it before a rewarded load and on a reward close, but not on a show.
void StartScript::ResetReward()
{
    auto& st = S().StartScript;
    st.RewardStatus = StartScriptShared::ST_NONE;
    st.RewardAmount = 0.0;
    st.RewardType.clear();
    st.GetRewardAmountFlag = false;
}

// A small state machine advanced once per frame. New requests are looked at only when it is idle,
// so a reload that waits across frames is never interrupted by another request.
void StartScript::AdStep()
{
    auto& st = S().StartScript;
    if (StepCount == AdSchedulerStep::Idle) {
        // One request per frame, in this order; the others wait.
        using Step = AdSchedulerStep;
        struct Request {
            bool* flag;
            Step step;
        };
        // The order is the priority. With interstitial reload and banner close both raised, the
        // reload is taken first and waits out its 0.1 seconds; the close follows in the frame
        // after the new ad was requested. A flag raised several times before it is taken counts
        // once, and one raised again during its own step is kept for another round.
        const Request requests[] = {{&st.InterstitialShowFlag, Step::InterstitialShow},
                                    {&st.InterstitialReloadFlag, Step::InterstitialReload},
                                    {&st.InterstitialCloseFlag, Step::InterstitialClose},
                                    {&st.BannerViewReloadFlag, Step::BannerReload},
                                    {&st.BannerViewCloseFlag, Step::BannerClose},
                                    {&st.RewarShowFlag, Step::RewardShow},
                                    {&st.RewarReloadFlag, Step::RewardReload},
                                    {&st.RewarCloseFlag, Step::RewardClose}};
        for (const Request& r : requests) {
            if (!*r.flag) continue;
            *r.flag = false;
            StepCount = r.step;
            break;
        }
    }

    // Counted down before the switch, so a wait set there loses nothing until the next frame. One
    // timer serves all steps because only one runs at a time.
    if (StepTime >= 0.0f) StepTime -= DeltaTime();

    switch (StepCount) {
    case AdSchedulerStep::InterstitialShow:
        // The flag is already lowered, so a show request that finds no loaded ad is spent and not
        // tried again later.
        if (interstitialAd && interstitialAd->IsLoaded()) interstitialAd->Show();
        StepCount = AdSchedulerStep::Idle;
        break;
    case AdSchedulerStep::InterstitialReload:
        StepTime = 0.1f;
        // The old interstitial goes at once and its successor is requested only after the wait, so
        // in between there is nothing to show.
        if (interstitialAd) interstitialAd->Destroy();
        Log("Reload  Interstitial ");
        StepCount = AdSchedulerStep::InterstitialReloadWait;
        break;
    case AdSchedulerStep::InterstitialReloadWait:
        if (StepTime > 0.0f) break;
        RequestAndLoadInterstitialAd();
        StepCount = AdSchedulerStep::Idle;
        break;
    case AdSchedulerStep::InterstitialClose:
        StepTime = 0.1f;
        if (interstitialAd) interstitialAd->Destroy();
        Log("Reload  Interstitial ");
        StepCount = AdSchedulerStep::Idle;
        break;
    case AdSchedulerStep::BannerReload:
        // Here the old banner stays up during the wait; RequestBannerAd destroys it just before
        // making the new one.
        StepTime = 0.1f;
        StepCount = AdSchedulerStep::BannerReloadWait;
        break;
    case AdSchedulerStep::BannerReloadWait:
        if (StepTime > 0.0f) break;
        StepCount = AdSchedulerStep::Idle;
        RequestBannerAd();
        break;
    case AdSchedulerStep::BannerClose:
        StepTime = 0.1f;
        if (bannerView) bannerView->Destroy();
        StepCount = AdSchedulerStep::Idle;
        break;
    case AdSchedulerStep::RewardShow:
        StepCount = AdSchedulerStep::Idle;
        ShowRewardedAd();
        break;
    case AdSchedulerStep::RewardReload:
        // Must come before the load, so that the fields are already clear when the new ad reports.
        ResetReward();
        StepCount = AdSchedulerStep::Idle;
        RequestAndLoadRewardedAd();
        break;
    case AdSchedulerStep::RewardClose:
        // Clears only the reward fields; the rewarded ad object itself stays.
        ResetReward();
        StepCount = AdSchedulerStep::Idle;
        break;
    case AdSchedulerStep::Idle: break;
    }
}

// ---- banner ----

void StartScript::RequestBannerAd()
{
    // Only one banner is kept, so the old one is removed before its replacement is created.
    if (bannerView) bannerView->Destroy();
    const engine::AdSize size = Ads().CurrentOrientationAnchoredAdaptiveBannerAdSize(engine::AdSize::FullWidth);
    // Measured for each request because the adaptive size depends on the current orientation; the
    // shared height then matches the banner being loaded.
    S().StartScript.BannerHeight = size.Height;
    bannerView = Ads().CreateBannerView(S().StartScript.AD_BANNER_ID, size, engine::AdPosition::Bottom);

    engine::AdEvents events;
    events.Loaded = OnMain<>([this] {
        PrintStatus("Banner ad loaded.");
        OnAdLoadedEvent.Invoke();
    });
    // A failed load is only reported. Nothing in this handler retries, so another attempt needs a
    // new request.
    events.FailedToLoad = OnMain<const engine::AdError&>([this](const engine::AdError& error) {
        PrintStatus("Banner ad failed to load with error: " + error.message);
        OnAdFailedToLoadEvent.Invoke();
    });
    events.Opening = OnMain<>([this] {
        PrintStatus("Banner ad opening.");
        OnAdOpeningEvent.Invoke();
    });
    events.Closed = OnMain<>([this] {
        PrintStatus("Banner ad closed.");
        OnAdClosedEvent.Invoke();
    });
    // Banner revenue is formatted but not logged.
    events.Paid = [](const engine::AdValue& value) { (void)PaidText("Banner ad received a paid event.", value); };
    // Subscribed before LoadAd so that a result arriving at once still finds its handlers.
    bannerView->Subscribe(std::move(events));
    bannerView->LoadAd(CreateAdRequest());
}

void StartScript::DestroyBannerAd()
{
    if (bannerView) bannerView->Destroy();
}

// ---- interstitial ----

void StartScript::RequestAndLoadInterstitialAd()
{
    // Does no harm to the flow after AdStep's reload, which has already called Destroy; it matters
    // when this method is called directly.
    if (interstitialAd) interstitialAd->Destroy();
    interstitialAd = Ads().CreateInterstitialAd(S().StartScript.AD_INTER_ID);

    engine::AdEvents events;
    events.Loaded = OnMain<>([this] {
        PrintStatus("Interstitial ad loaded.");
        OnAdLoadedEvent.Invoke();
    });
    events.FailedToLoad = OnMain<const engine::AdError&>([this](const engine::AdError& error) {
        PrintStatus("Interstitial ad failed to load with error: " + error.message);
        OnAdFailedToLoadEvent.Invoke();
    });
    events.Opening = OnMain<>([this] {
        PrintStatus("Interstitial ad opening.");
        OnAdOpeningEvent.Invoke();
    });
    // Closing does not load the next interstitial, unlike the app-open ad. That takes a new reload
    // request, normally through InterstitialReloadFlag.
    events.Closed = OnMain<>([this] {
        PrintStatus("Interstitial ad closed.");
        OnAdClosedEvent.Invoke();
    });
    events.Impression = OnMain<>([this] { PrintStatus("Interstitial ad recorded an impression."); });
    events.FailedToShow = OnMain<const engine::AdError&>(
        [this](const engine::AdError&) { PrintStatus("Interstitial ad failed to show."); });
    events.Paid = OnMain<const engine::AdValue&>([this](const engine::AdValue& value) {
        PrintStatus(PaidText("Interstitial ad received a paid event.", value));
    });
    interstitialAd->Subscribe(std::move(events));
    interstitialAd->LoadAd(CreateAdRequest());
}

void StartScript::ShowInterstitialAd()
{
    if (interstitialAd && interstitialAd->IsLoaded()) interstitialAd->Show();
}

void StartScript::DestroyInterstitialAd()
{
    if (interstitialAd) interstitialAd->Destroy();
}

// ---- rewarded ----

void StartScript::RequestAndLoadRewardedAd()
{
    Log("Requesting Rewarded ad.");
    // Each load works on a new object, so the handlers have to be subscribed again every time.
    rewardedAd = Ads().CreateRewardedAd(S().StartScript.AD_REWARD_ID);

    engine::AdEvents events;
    events.Loaded = OnMain<>([this] { OnAdLoadedEvent.Invoke(); });
    events.FailedToLoad = OnMain<const engine::AdError&>([this](const engine::AdError&) {
        PrintStatus("Reward ad failed to load.");
        OnAdFailedToLoadEvent.Invoke();
    });
    events.Opening = OnMain<>([this] {
        PrintStatus("Reward ad opening.");
        OnAdOpeningEvent.Invoke();
    });
    events.FailedToShow = OnMain<const engine::AdError&>([this](const engine::AdError& error) {
        PrintStatus("Reward ad failed to show with error: " + error.message);
        OnAdFailedToShowEvent.Invoke();
    });
    events.Closed = OnMain<>([this] {
        PrintStatus("Reward ad closed.");
        OnAdClosedEvent.Invoke();
    });
    // The event is raised without arguments; in this handler the amount goes only to the log.
    events.UserEarnedReward = OnMain<const engine::AdReward&>([this](const engine::AdReward& reward) {
        PrintStatus("User earned Reward ad reward: " + AmountText(reward.Amount));
        OnUserEarnedRewardEvent.Invoke();
    });
    events.Impression = OnMain<>([this] { PrintStatus("Reward ad recorded an impression."); });
    events.Paid = OnMain<const engine::AdValue&>(
        [this](const engine::AdValue& value) { PrintStatus(PaidText("Rewarded ad received a paid event.", value)); });
    rewardedAd->Subscribe(std::move(events));
    rewardedAd->LoadAd(CreateAdRequest());
}

void StartScript::ShowRewardedAd()
{
    if (rewardedAd) rewardedAd->Show();
    else Log("Rewarded ad is not ready yet.");
}

// ---- rewarded interstitial ----

void StartScript::RequestAndLoadRewardedInterstitialAd()
{
    Log("Requesting Rewarded Interstitial ad.");
    using Ad = std::shared_ptr<engine::RewardedInterstitialAd>;
    // Here the service creates the ad and hands it over when loaded, so there is no object to
    // subscribe to until the callback runs. The other events are therefore attached inside it.
    Ads().LoadRewardedInterstitialAd(
        RewardedInterstitialAdUnitId, CreateAdRequest(),
        OnMain<Ad, const std::optional<engine::AdError>&>([this](Ad ad, const std::optional<engine::AdError>& error) {
            // After a failure an earlier loaded ad, if there is one, stays in place.
            if (error) {
                PrintStatus("Rewarded Interstitial ad load failed with error: " + error->message);
                return;
            }
            rewardedInterstitialAd = ad;
            PrintStatus("Rewarded Interstitial ad loaded.");

            engine::AdEvents events;
            events.Opening = OnMain<>([this] { PrintStatus("Rewarded Interstitial ad presented."); });
            events.Closed = OnMain<>([this] {
                PrintStatus("Rewarded Interstitial ad dismissed.");
                // A shown ad is used up. Dropping it makes ShowRewardedInterstitialAd report "not
                // ready" until another load succeeds.
                rewardedInterstitialAd = nullptr;
            });
            events.FailedToShow = OnMain<const engine::AdError&>([this](const engine::AdError& e) {
                PrintStatus("Rewarded Interstitial ad failed to present with error: " + e.message);
                rewardedInterstitialAd = nullptr;
            });
            events.Paid = OnMain<const engine::AdValue&>([this](const engine::AdValue& value) {
                PrintStatus(PaidText("Rewarded Interstitial ad received a paid event.", value));
            });
            events.Impression = OnMain<>([this] { PrintStatus("Rewarded Interstitial ad recorded an impression."); });
            rewardedInterstitialAd->Subscribe(std::move(events));
        }));
}

void StartScript::ShowRewardedInterstitialAd()
{
    if (!rewardedInterstitialAd) {
        Log("Rewarded Interstitial ad is not ready yet.");
        return;
    }
    // The reward handler belongs to this one show and is passed with it, not subscribed at load
    // time as for the rewarded ad.
    rewardedInterstitialAd->Show(OnMain<const engine::AdReward&>([this](const engine::AdReward& reward) {
        PrintStatus("Rewarded Interstitial ad Rewarded : " + AmountText(reward.Amount));
    }));
}

// ---- app-open ----

engine::Clock::Monotonic::time_point StartScript::Now() const { return GetEngine().GetClock().MonotonicNow(); }

// Reached in three ways: shortly after Start, 5 seconds after a return to the foreground, and
// directly after an app-open ad closes.
void StartScript::RequestAndLoadAppOpenAd()
{
    Log("Requesting App Open ad.");
    using Ad = std::shared_ptr<engine::AppOpenAd>;
    Ads().LoadAppOpenAd(
        S().StartScript.AD_OPEN_ID, engine::ScreenOrientation::Portrait, CreateAdRequest(),
        OnMain<Ad, const std::optional<engine::AdError>&>(
            [this](Ad ad, const std::optional<engine::AdError>& error) { OnAppOpenAdLoad(ad, error); }));
}

void StartScript::OnAppOpenAdLoad(std::shared_ptr<engine::AppOpenAd> ad, const std::optional<engine::AdError>& error)
{
    // On an error the method leaves the previous ad and its expiry time as they were.
    if (error) {
        PrintStatus("App Open ad failed to load with error: " + error->message);
        return;
    }
    PrintStatus("App Open ad loaded. Please background the app and return.");
    appOpenAd = std::move(ad);
    // Counted on the monotonic clock, so changing the device's date neither prolongs nor shortens
    // the ad's life.
    appOpenExpireTime = Now() + APPOPEN_TIMEOUT;
}

// An ad past its expiry time is not destroyed here; it just stops being offered until a later load
// replaces it.
bool StartScript::IsAppOpenAdAvailable() const
{
    return !isShowingAppOpenAd && appOpenAd != nullptr && Now() < appOpenExpireTime;
}

void StartScript::ShowAppOpenAd()
{
    if (!IsAppOpenAdAvailable()) return;

    engine::AdEvents events;
    // The showing flag is cleared and the used ad dropped before the next request, so the new ad
    // arrives in an empty slot and can be offered.
    events.Closed = OnMain<>([this] {
        PrintStatus("App Open ad dismissed.");
        isShowingAppOpenAd = false;
        if (appOpenAd) {
            appOpenAd->Destroy();
            appOpenAd = nullptr;
        }
        RequestAndLoadAppOpenAd();
    });
    // Cleans up as closing does but requests nothing itself. After a return to the foreground the
    // 5-second timer brings the next load, which avoids an immediate round of failing and loading.
    events.FailedToShow = OnMain<const engine::AdError&>([this](const engine::AdError& error) {
        PrintStatus("App Open ad failed to present with error: " + error.message);
        isShowingAppOpenAd = false;
        if (appOpenAd) {
            appOpenAd->Destroy();
            appOpenAd = nullptr;
        }
    });
    events.Opening = OnMain<>([this] { PrintStatus("App Open ad opened."); });
    events.Impression = OnMain<>([this] { PrintStatus("App Open ad recorded an impression."); });
    events.Paid = OnMain<const engine::AdValue&>(
        [this](const engine::AdValue& value) { PrintStatus(PaidText("App Open ad received a paid event.", value)); });
    appOpenAd->Subscribe(std::move(events));
    // Set before Show because a failure reported during that call runs its handler at once on the
    // main thread and clears the flag. Set afterwards, it would stay true and block every later
    // app-open ad.
    isShowingAppOpenAd = true;
    appOpenAd->Show();
}

// A change to the background is only logged. On a return the timer is set whether or not an ad was
// shown, so a missing or expired ad is also requested anew after 5 seconds. A return while an ad
// is still up shows no second one, as IsAppOpenAdAvailable refuses it.
void StartScript::OnAppStateChanged(engine::AppState state)
{
    Log(std::string("App State is ") + engine::AppStateName(state));
    Later([this, state] {
        if (state != engine::AppState::Foreground) return;
        ShowAppOpenAd();
        ReqOpenAdTime = 5.0f;
    });
}

// ---- the rest ----

void StartScript::OpenAdInspector()
{
    Log("Open ad Inspector.");
    Ads().OpenAdInspector(
        OnMain<const std::optional<engine::AdError>&>([this](const std::optional<engine::AdError>& error) {
            // An empty optional means the inspector reported no error.
            if (error) PrintStatus("ad Inspector failed to open with error: " + error->message);
            else PrintStatus("Ad Inspector opened successfully.");
        }));
}

void StartScript::PrintStatus(const std::string& message)
{
    Log(message);
    Ads().RunOnMainThread([] {});
}

void StartScript::HandleInitCompleteAction(const engine::InitializationStatus&)
{
    Ads().RunOnMainThread([] {});
}

} // namespace mj
