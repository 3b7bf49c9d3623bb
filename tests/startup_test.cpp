// Start-up: the language rule, the load of "Menu", the interim scene, and the ad scheduler driven
// by the screens' request flags against the local ads service.
#include "engine/LocalAdsService.h"
#include "engine/Store.h"
#include "engine/Ui.h"
#include "engine/headless/HeadlessPlatform.h"
#include "startup/MidScript.h"
#include "startup/StartScript.h"
#include "startup/StartupScenes.h"
#include "state/Game.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <thread>

using namespace mj;
using engine::AdKind;

namespace {

// The step by which the tests advance the engine by hand. Frame and RunSeconds both use it, so
// every delay checked below is a whole number of sixtieths of a second.
constexpr float kFrame = 1.0f / 60.0f;
// Bounds the waiting loops, so a load that does not finish fails its test instead of hanging the
// run.
constexpr long long kFrameBound = 3600; // a minute of frames; an ad load takes two

// Compares whole lines, so the text must match exactly, down to the trailing space in "Reload
// Interstitial ". Log().Contains is used where only part of a line is known.
int CountLines(const engine::Log& log, const std::string& line)
{
    return static_cast<int>(std::count(log.Lines().begin(), log.Lines().end(), line));
}

// Rounds to the nearest whole number of frames. Adding 0.5 before the cast keeps a quotient such
// as 86.9999 from being cut to 86: 1.45 s gives 87 frames, 0.1 s gives 6.
void RunSeconds(engine::Engine& e, float seconds)
{
    const int frames = static_cast<int>(seconds / kFrame + 0.5f);
    for (int i = 0; i < frames; ++i) engine::HeadlessFrame(e, kFrame);
}

// Counts how often each registered scene was built.
struct SceneCounter {
    // Read through operator[], which inserts a zero, so a scene that was not built reads 0.
    std::map<std::string, int> builds;
    // The builder registered here keeps a pointer to this counter, so the counter must stay at its
    // address for as long as the engine may load the scene. The name is captured by value and may
    // be a temporary.
    void Register(engine::Engine& e, const std::string& name)
    {
        e.RegisterScene(name, [this, name](engine::Engine&) { ++builds[name]; });
    }
};

// Each language gets its own Game, so neither the flag nor a loaded scene carries over to the next
// case.
TEST(StartUpLanguage, OnlyTraditionalAndSimplifiedChineseChooseChinese)
{
    // The names must match in full: the bare "Chinese" counts as not Chinese, like any other
    // language.
    const std::pair<const char*, bool> cases[] = {{"ChineseTraditional", true}, {"ChineseSimplified", true},
                                                  {"Chinese", false},           {"English", false},
                                                  {"Japanese", false},          {"Unknown", false}};
    for (const auto& [language, zh] : cases) {
        Game game;
        // Starting from the opposite of the expected value shows that the rule writes the flag
        // both ways. For "English" it starts true and must end false.
        game.state.StartScript.LangZhFlag = !zh; // the rule clears it first
        // Must come before the load: no frame runs before the checks, so the flag and the subtitle
        // are both settled inside LoadSceneNow.
        game.engine.SetSystemLanguage(language);
        RegisterStartupScenes(game);
        ASSERT_TRUE(game.engine.LoadSceneNow("StartUp"));
        EXPECT_EQ(game.state.StartScript.LangZhFlag, zh) << language;
        engine::GameObject* subtitle = game.engine.Find("SplashCanvas/Subtitle");
        ASSERT_NE(subtitle, nullptr);
        EXPECT_EQ(subtitle->text->text, zh ? "立體麻將方塊" : "3D mahjong cubes") << language;
        EXPECT_EQ(game.engine.Find("SplashCanvas/Title")->text->text, "mahjong3d");
    }
}

// Loads the real "StartUp" scene, but with a "Menu" that only counts its builds, so the tests see
// the scene change without building the menu. A failed ASSERT in SetUp makes gtest skip the test
// body, so the tests may use start without checking it.
class StartUpFlow : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterStartupScenes(game);
        scenes.Register(game.engine, "Menu");
        ASSERT_TRUE(game.engine.LoadSceneNow("StartUp"));
        startObject = game.engine.Find("StartObject");
        ASSERT_NE(startObject, nullptr);
        start = startObject->GetScript<StartScript>();
        ASSERT_NE(start, nullptr);
    }
    Game game;
    SceneCounter scenes;
    // Both pointers are borrowed from the engine. They stay usable after the change to "Menu" only
    // because the start object outlives its scene.
    engine::GameObject* startObject = nullptr;
    StartScript* start = nullptr;
};

// The switch is bracketed by frames: after 87 frames (1.45 s) "StartUp" is still active, and after
// 93 (1.55 s) "Menu" is. The delay of 1.5 s ends at about frame 90, which leaves three frames on
// either side for rounding.
TEST_F(StartUpFlow, MenuLoadsOneAndAHalfSecondsAfterTheFirstFrameAndTheStartObjectSurvives)
{
    RunSeconds(game.engine, 1.45f);
    EXPECT_EQ(game.engine.ActiveScene(), "StartUp");
    EXPECT_EQ(scenes.builds["Menu"], 0);
    RunSeconds(game.engine, 0.1f);
    EXPECT_EQ(game.engine.ActiveScene(), "Menu");
    // The splash belongs to the old scene and goes with it, while the start object is carried
    // over.
    EXPECT_EQ(game.engine.Find("SplashCanvas"), nullptr);
    ASSERT_TRUE(engine::Exists(game.engine.Find("StartObject")));
    // The same script instance as before the change, so its timers and ads go on instead of
    // starting afresh.
    EXPECT_EQ(game.engine.Find("StartObject")->GetScript<StartScript>(), start);
    EXPECT_NE(game.engine.Find("TestAdsCanvas"), nullptr);
    // It runs once.
    RunSeconds(game.engine, 3.0f);
    // Three more seconds are twice the delay, so a timer that started again would have built
    // "Menu" a second time.
    EXPECT_EQ(scenes.builds["Menu"], 1);
    // Still at or below zero, so it was not wound up to a new delay.
    EXPECT_LE(start->StartTime, 0.0f);
}

// A single step of 2.0 s passes the 1.5 s at once. The load must happen inside that frame, not in
// the one after it, and only once.
TEST_F(StartUpFlow, AFirstFrameLongerThanTheDelayLoadsMenuInThatFrame)
{
    engine::HeadlessFrame(game.engine, 2.0f);
    EXPECT_EQ(game.engine.ActiveScene(), "Menu");
    EXPECT_EQ(scenes.builds["Menu"], 1);
}

TEST(MidScene, LoadsThePlaySceneOfTheThemeOnce)
{
    // Only themes 0 and 1 have a scene of their own here. The other values tried, -1 included,
    // fall back to "MainGame_Fram", so a bad theme still leads to a playable scene.
    const std::pair<int, const char*> cases[] = {{0, "MainGame_Pavilion"}, {1, "MainGame_Paradise"},
                                                 {2, "MainGame_Fram"},     {5, "MainGame_Fram"},
                                                 {7, "MainGame_Fram"},     {-1, "MainGame_Fram"}};
    for (const auto& [theme, scene] : cases) {
        Game game;
        SceneCounter scenes;
        RegisterStartupScenes(game);
        for (const char* s : {"MainGame_Pavilion", "MainGame_Paradise", "MainGame_Fram"})
            scenes.Register(game.engine, s);
        game.state.MenuScript.SelThemes = theme;
        // A leftover step from an earlier visit. The state lives in the Game and outlasts the
        // scene, so "Mid" has to reset it on entry; otherwise it would not be Waiting after the
        // first frame.
        game.state.MidScript.RunStep = static_cast<MidStep>(7);
        ASSERT_TRUE(game.engine.LoadSceneNow("Mid"));
        // The first frame only gets as far as Waiting and "Mid" stays active. The play scene
        // follows within the next 30 frames.
        engine::HeadlessFrame(game.engine, kFrame);
        EXPECT_EQ(game.state.MidScript.RunStep, MidStep::Waiting);
        EXPECT_EQ(game.engine.ActiveScene(), "Mid");
        RunSeconds(game.engine, 0.5f);
        EXPECT_EQ(game.engine.ActiveScene(), scene) << theme;
        EXPECT_EQ(scenes.builds[scene], 1) << theme;
        // Can be read after "Mid" is gone because the step is kept in the game's state, not in the
        // script.
        EXPECT_EQ(game.state.MidScript.RunStep, MidStep::LoadDone);
    }

    // While it stays up (here: the play scene is missing) it asks for the load only once.
    Game game;
    // No play scene is registered in this Game, so the load fails and "Mid" stays active for the
    // whole second.
    RegisterStartupScenes(game);
    game.state.MenuScript.SelThemes = 4;
    ASSERT_TRUE(game.engine.LoadSceneNow("Mid"));
    RunSeconds(game.engine, 1.0f);
    EXPECT_EQ(game.engine.ActiveScene(), "Mid");
    // Sixty frames give one line. A request repeated in each frame would log it again and again.
    EXPECT_EQ(CountLines(game.engine.GetLog(), "Scene not found: MainGame_Fram"), 1);
    // The step records that the load was asked for, not that it succeeded, and this is what stops
    // a second request.
    EXPECT_EQ(game.state.MidScript.RunStep, MidStep::LoadDone);
}

// The ad scheduler with a fast local ads service.
class AdScheduler : public ::testing::Test {
protected:
    // The start script switches to "Menu" by itself after its delay, even in these tests, so an
    // empty "Menu" has to be registered. The local time starts from a known moment, and the test
    // of an ad's age moves it on with Advance.
    void SetUp() override
    {
        game.engine.GetClock().SetFixed({2024, 5, 1, 10, 0, 0});
        game.engine.RegisterScene("Menu", [](engine::Engine&) {});
    }

    // Builds the start-up object with the test service; the store may be set up before.
    void Begin()
    {
        // The script is given the fixture's service, so a test can read load and show counts from
        // ads. The builder runs inside LoadSceneNow, and start is null until then.
        game.engine.RegisterScene("AdTest", [this](engine::Engine& e) {
            start = &e.CreateObject("StartObject")->AddScript<StartScript>(ads);
        });
        // A failed ASSERT in a helper leaves only the helper, so the test would go on with the
        // first frame not run.
        ASSERT_TRUE(game.engine.LoadSceneNow("AdTest"));
        Frame(); // first-frame set-up
    }

    void Frame(float dt = kFrame) { engine::HeadlessFrame(game.engine, dt); }

    // Checks the condition before each frame, so one that already holds costs no frame, and once
    // more after the last. Returns false when the bound is reached, which callers turn into a
    // failure with ASSERT_TRUE.
    template <class Pred>
    bool RunUntil(Pred done)
    {
        for (long long i = 0; i < kFrameBound; ++i) {
            if (done()) return true;
            Frame();
        }
        return done();
    }

    // Presses and releases the pointer at the middle of the element, in two separate steps. A
    // click therefore also moves the game on by two frames.
    void Click(const engine::GameObject& element)
    {
        // x and y are a corner and z and w the size, so a rectangle of (100, 50, 40, 20) is
        // clicked at (120, 60).
        const engine::Vec4 r = engine::UiScreenRect(element);
        engine::Input& in = game.engine.GetInput();
        in.BeginFrame();
        in.FeedPointerMove(engine::Vec2(r.x + r.z * 0.5f, r.y + r.w * 0.5f));
        in.FeedPointerButton(0, true);
        game.engine.Step(kFrame);
        // Opens a new input frame, so that the release is not read together with the press.
        in.BeginFrame();
        in.FeedPointerButton(0, false);
        game.engine.Step(kFrame);
    }

    const engine::Log& Log() const { return game.engine.GetLog(); }
    StartScriptShared& Flags() { return game.state.StartScript; }

    // True once an ad other than the old one is in place. The old pointer is only compared, not
    // followed, since the ad it named may be destroyed by now.
    bool AppOpenReplaced(const engine::AppOpenAd* old) const
    {
        return start->appOpenAd && start->appOpenAd.get() != old;
    }

    // Declared before ads because the service is created from its engine. Members are destroyed in
    // reverse order, so the fixture lets go of its share of the service before the engine goes.
    Game game;
    std::shared_ptr<engine::LocalAdsService> ads = engine::LocalAdsService::Create(
        game.engine, engine::LocalAdsOptions{.loadDelayFrames = 2, .fillTestUnits = true});
    StartScript* start = nullptr;
};

// Store values must be written before Begin, whose first frame reads them. The banner and the test
// device come from the store, and the other units fall back to the local test units, except the
// rewarded one.
TEST_F(AdScheduler, SettingsComeFromTheStoreElseTheLocalTestUnits)
{
    game.engine.GetStore().SetString("AdBannerId", "my-banner");
    game.engine.GetStore().SetString("AdTestDeviceId", "device-7");
    Begin();
    EXPECT_EQ(Flags().AD_BANNER_ID, "my-banner");
    EXPECT_EQ(Flags().AD_INTER_ID, engine::LocalAdsService::kInterstitialUnit);
    EXPECT_EQ(Flags().AD_OPEN_ID, engine::LocalAdsService::kAppOpenUnit);
    // The rewarded unit has no fallback and stays empty. The reward test further down therefore
    // stores one itself.
    EXPECT_EQ(Flags().AD_REWARD_ID, "");
    EXPECT_EQ(start->RewardedInterstitialAdUnitId, engine::LocalAdsService::kRewardedInterstitialUnit);
    EXPECT_EQ(ads->Configuration().TestDeviceIds, (std::vector<std::string>{"SIMULATOR", "device-7"}));
    // Left unset, which is not the same as set to false.
    EXPECT_FALSE(ads->Configuration().TagForChildDirectedTreatment.has_value());
    EXPECT_TRUE(ads->PausesOnBackground());
    // The wait before the first app-open request starts at 0.1 s, and the set-up frame has already
    // taken one step: 0.1 - 0.0167 = 0.0833.
    EXPECT_FLOAT_EQ(start->ReqOpenAdTime, 0.1f - kFrame);
}

// The scheduler serves one flag at a time, and an interstitial reload ranks above a banner close.
// The flag it takes is cleared and the other stays raised, so no request is lost.
TEST_F(AdScheduler, TwoFlagsInOneFrameServeTheHigherFirstAndTheOtherLater)
{
    Begin();
    Flags().BannerViewCloseFlag = true;
    Flags().InterstitialReloadFlag = true;
    Frame();
    EXPECT_EQ(start->StepCount, AdSchedulerStep::InterstitialReloadWait);
    EXPECT_FALSE(Flags().InterstitialReloadFlag);
    EXPECT_TRUE(Flags().BannerViewCloseFlag);
    EXPECT_EQ(CountLines(Log(), "Reload  Interstitial "), 1);
    // The close waits until the reload has made its request.
    ASSERT_TRUE(RunUntil([&] { return !Flags().BannerViewCloseFlag; }));
    // The load count is read as soon as the close has been served. One load by then shows that the
    // reload was finished first.
    EXPECT_EQ(ads->LoadCount(AdKind::Interstitial), 1);
    EXPECT_EQ(start->StepCount, AdSchedulerStep::Idle);
    // 0.1 s is six frames. Had the close been taken straight after the reload, in the third frame,
    // the time would be only 0.05 s.
    EXPECT_GE(game.engine.GetTime().time, 0.1f);
}

// Follows one load through several show requests: while the scheduler is busy, after the ad was
// shown, and after it was closed. Only one of them may put an ad on screen.
TEST_F(AdScheduler, AnInterstitialIsShownAtMostOncePerLoad)
{
    Begin();
    Flags().InterstitialReloadFlag = true;
    ASSERT_TRUE(RunUntil([&] { return Log().Contains("Interstitial ad loaded."); }));
    ASSERT_TRUE(start->interstitialAd->IsLoaded());

    // Raised twice while the machine is busy with a banner reload.
    Flags().BannerViewReloadFlag = true;
    // This frame takes the banner flag, so the show flag raised next finds the scheduler occupied
    // and has to wait.
    Frame();
    Flags().InterstitialShowFlag = true;
    Frame();
    // The flag is a bool, so raising it again before it is served still makes one request.
    Flags().InterstitialShowFlag = true;
    // Waits for both: the flag is down and the machine is idle again, so the next raise is a
    // request of its own.
    ASSERT_TRUE(RunUntil([&] { return !Flags().InterstitialShowFlag && start->StepCount == AdSchedulerStep::Idle; }));
    Flags().InterstitialShowFlag = true;
    RunUntil([&] { return Log().Contains("Interstitial ad recorded an impression."); });
    // Twelve more frames, in which a second show would turn up in the counts below.
    RunSeconds(game.engine, 0.2f);
    EXPECT_EQ(ads->ShowCount(AdKind::Interstitial), 1);
    EXPECT_EQ(CountLines(Log(), "Interstitial ad opening."), 1);
    // Only the start of the line is given, so the digits after the 0 do not matter.
    EXPECT_TRUE(Log().Contains("Interstitial ad received a paid event. (currency: USD, value: 0"));

    // Closed through the overlay, then asked again: the load is used up.
    engine::GameObject* view = ads->View(AdKind::Interstitial);
    ASSERT_NE(view, nullptr);
    Click(*view->FindChild("Close"));
    EXPECT_EQ(CountLines(Log(), "Interstitial ad closed."), 1);
    Flags().InterstitialShowFlag = true;
    RunSeconds(game.engine, 0.2f);
    EXPECT_EQ(ads->ShowCount(AdKind::Interstitial), 1);
}

// With both flags up the reload goes first and the close then destroys a banner whose load may
// still be under way. That load must not bring a banner back to the screen.
TEST_F(AdScheduler, BannerReloadAndCloseTogetherEndWithTheBannerDestroyed)
{
    Begin();
    Flags().BannerViewCloseFlag = true;
    Flags().BannerViewReloadFlag = true;
    // Starts at -1, which no load count can be, so a value that was not captured cannot pass for a
    // count.
    int loadsWhenClosed = -1;
    ASSERT_TRUE(RunUntil([&] {
        if (Flags().BannerViewCloseFlag) return false;
        loadsWhenClosed = ads->LoadCount(AdKind::Banner);
        return true;
    }));
    EXPECT_EQ(loadsWhenClosed, 1); // the reload went first
    // The close destroys the banner but leaves the pointer set, so a non-null bannerView does not
    // mean that a banner is on screen.
    ASSERT_NE(start->bannerView, nullptr);
    // Long enough in real time for any load to have finished.
    auto probe = ads->CreateInterstitialAd(engine::LocalAdsService::kInterstitialUnit);
    // Asked for after the banner, with the same delay, so when the probe is ready the banner's
    // load has had its time too. It is an interstitial, so it does not add to the banner count
    // checked below.
    probe->LoadAd({});
    ASSERT_TRUE(RunUntil([&] { return probe->IsLoaded(); }));
    // One more frame gives a late callback the chance to be delivered before the view is checked.
    Frame();
    EXPECT_EQ(ads->View(AdKind::Banner), nullptr);
    EXPECT_EQ(ads->LoadCount(AdKind::Banner), 1);
}

TEST_F(AdScheduler, BannerLoadedFromTheWorkerIsLoggedAndShown)
{
    Begin();
    Flags().BannerViewReloadFlag = true;
    // Waits for the log line and the view together, since either may come first.
    ASSERT_TRUE(RunUntil([&] { return Log().Contains("Banner ad loaded.") && ads->View(AdKind::Banner); }));
    EXPECT_EQ(CountLines(Log(), "Banner ad loaded."), 1);
    // The paid event of a banner is not logged.
    EXPECT_FALSE(Log().Contains("Banner ad received a paid event."));
}

// Goes through the age limit, the wait of five seconds and the replacement in turn. The first
// app-open ad is requested without any flag, when the short wait set at start-up runs out.
TEST_F(AdScheduler, AnAppOpenAdFourHoursOldIsNotShownAndTheRequestFiveSecondsLaterReplacesIt)
{
    Begin();
    ASSERT_TRUE(RunUntil([&] { return start->appOpenAd != nullptr; }));
    EXPECT_EQ(CountLines(Log(), "Requesting App Open ad."), 1);
    EXPECT_TRUE(Log().Contains("App Open ad loaded. Please background the app and return."));
    // Kept only to tell the new ad from this one by address.
    const engine::AppOpenAd* first = start->appOpenAd.get();

    // Exactly four hours already counts as too old.
    game.engine.GetClock().Advance(std::chrono::hours(4));
    game.engine.NotifyAppState("Background");
    game.engine.NotifyAppState("Foreground");
    EXPECT_TRUE(Log().Contains("App State is Background"));
    EXPECT_TRUE(Log().Contains("App State is Foreground"));
    // The state lines are logged at once, but whether an ad is shown is checked after a frame.
    Frame();
    EXPECT_EQ(ads->ShowCount(AdKind::AppOpen), 0);
    EXPECT_FALSE(start->isShowingAppOpenAd);

    // With the frame above this makes 289 frames, or 4.82 s, still short of five seconds. The next
    // 0.3 s bring it to 307 frames, or 5.12 s, so the request falls in between.
    RunSeconds(game.engine, 4.8f);
    EXPECT_EQ(CountLines(Log(), "Requesting App Open ad."), 1);
    RunSeconds(game.engine, 0.3f);
    EXPECT_EQ(CountLines(Log(), "Requesting App Open ad."), 2);
    ASSERT_TRUE(RunUntil([&] { return AppOpenReplaced(first); }));

    // The new one is fresh: the next return shows it.
    game.engine.NotifyAppState("Foreground");
    Frame();
    EXPECT_EQ(ads->ShowCount(AdKind::AppOpen), 1);
    EXPECT_TRUE(start->isShowingAppOpenAd);
    EXPECT_NE(ads->View(AdKind::AppOpen), nullptr);
}

// While an app-open ad is up, a further return to the foreground must not start another show.
// Dismissing the ad drops it and requests the next one at once, not after five seconds.
TEST_F(AdScheduler, ForegroundWhileAnAppOpenAdShowsShowsNothingMoreAndDismissingRequestsAnew)
{
    Begin();
    ASSERT_TRUE(RunUntil([&] { return start->appOpenAd != nullptr; }));
    game.engine.NotifyAppState("Foreground");
    Frame();
    ASSERT_EQ(ads->ShowCount(AdKind::AppOpen), 1);
    EXPECT_TRUE(Log().Contains("App Open ad opened."));

    game.engine.NotifyAppState("Foreground");
    Frame();
    EXPECT_EQ(ads->ShowCount(AdKind::AppOpen), 1);

    engine::GameObject* view = ads->View(AdKind::AppOpen);
    ASSERT_NE(view, nullptr);
    // Taken before the click, because the dismissal makes its request within the two frames of the
    // click.
    const int requests = CountLines(Log(), "Requesting App Open ad.");
    Click(*view->FindChild("Close"));
    EXPECT_TRUE(Log().Contains("App Open ad dismissed."));
    EXPECT_FALSE(start->isShowingAppOpenAd);
    // Empty for now: the request has been made but its ad has not arrived yet.
    EXPECT_EQ(start->appOpenAd, nullptr);
    EXPECT_EQ(CountLines(Log(), "Requesting App Open ad."), requests + 1);
    EXPECT_EQ(ads->View(AdKind::AppOpen), nullptr);
}

// A failure to present is handled differently from a dismissal: the ad is dropped as well, but the
// next request waits for the five-second timer.
TEST_F(AdScheduler, AnAppOpenAdThatCannotPresentIsDroppedWithoutANewRequestUntilFiveSecondsLater)
{
    Begin();
    ASSERT_TRUE(RunUntil([&] { return start->appOpenAd != nullptr; }));
    // An interstitial on screen keeps the app-open ad from presenting.
    Flags().InterstitialReloadFlag = true;
    ASSERT_TRUE(RunUntil([&] { return start->interstitialAd && start->interstitialAd->IsLoaded(); }));
    Flags().InterstitialShowFlag = true;
    Frame();
    ASSERT_NE(ads->View(AdKind::Interstitial), nullptr);

    game.engine.NotifyAppState("Foreground");
    Frame();
    EXPECT_TRUE(Log().Contains("App Open ad failed to present with error: Another full-screen ad is showing."));
    EXPECT_FALSE(start->isShowingAppOpenAd);
    EXPECT_EQ(start->appOpenAd, nullptr);
    EXPECT_EQ(ads->ShowCount(AdKind::AppOpen), 0);
    EXPECT_EQ(CountLines(Log(), "Requesting App Open ad."), 1);
    // The interstitial pauses the app while it shows: the five seconds count once it is closed.
    RunSeconds(game.engine, 6.0f);
    EXPECT_EQ(CountLines(Log(), "Requesting App Open ad."), 1);
    Click(*ads->View(AdKind::Interstitial)->FindChild("Close"));
    // 306 frames after the close, just over the 300 that make five seconds.
    RunSeconds(game.engine, 5.1f);
    EXPECT_EQ(CountLines(Log(), "Requesting App Open ad."), 2);
}

TEST_F(AdScheduler, InterstitialCloseDestroysTheLoadedAdWithoutANewRequest)
{
    Begin();
    Flags().InterstitialReloadFlag = true;
    ASSERT_TRUE(RunUntil([&] { return start->interstitialAd && start->interstitialAd->IsLoaded(); }));
    Flags().InterstitialCloseFlag = true;
    Frame();
    EXPECT_EQ(start->StepCount, AdSchedulerStep::Idle);
    // Closing logs the same line as reloading, so the two lines are one reload and one close. The
    // load count of 1 below confirms that no second request was made.
    EXPECT_EQ(CountLines(Log(), "Reload  Interstitial "), 2);
    ASSERT_NE(start->interstitialAd, nullptr); // destroyed, not cleared
    EXPECT_FALSE(start->interstitialAd->IsLoaded());
    // The pointer is still set, so the show has to ask IsLoaded and not just test for null.
    Flags().InterstitialShowFlag = true;
    RunSeconds(game.engine, 0.5f);
    EXPECT_EQ(ads->LoadCount(AdKind::Interstitial), 1);
    EXPECT_EQ(ads->ShowCount(AdKind::Interstitial), 0);
}

// Checks that a reload and a close each clear the four reward fields, and that an ad watched to
// its reward still leaves them cleared.
TEST_F(AdScheduler, RewardFlagsResetTheRewardStateAndNothingGrantsAReward)
{
    game.engine.GetStore().SetString("AdRewardId", engine::LocalAdsService::kRewardedUnit);
    Begin();
    // Puts a value other than the reset one in each field, so that a reset which skips a field is
    // noticed.
    auto dirty = [&] {
        Flags().RewardStatus = StartScriptShared::ST_CLOSED;
        Flags().RewardAmount = 5.0;
        Flags().RewardType = "coins";
        Flags().GetRewardAmountFlag = true;
    };
    auto expectReset = [&](const char* step) {
        EXPECT_EQ(Flags().RewardStatus, StartScriptShared::ST_NONE) << step;
        EXPECT_EQ(Flags().RewardAmount, 0.0) << step;
        EXPECT_EQ(Flags().RewardType, "") << step;
        EXPECT_FALSE(Flags().GetRewardAmountFlag) << step;
    };

    // Nothing has been loaded yet, so the request ends in a log line.
    Flags().RewarShowFlag = true;
    Frame();
    EXPECT_TRUE(Log().Contains("Rewarded ad is not ready yet."));

    dirty();
    Flags().RewarReloadFlag = true;
    Frame();
    expectReset("reload");
    // Unlike the interstitial reload, this one is done within its frame and leaves no wait step
    // behind.
    EXPECT_EQ(start->StepCount, AdSchedulerStep::Idle);
    EXPECT_EQ(CountLines(Log(), "Requesting Rewarded ad."), 1);
    ASSERT_TRUE(RunUntil([&] { return start->rewardedAd->IsLoaded(); }));

    Flags().RewarShowFlag = true;
    Frame();
    EXPECT_TRUE(Log().Contains("Reward ad opening."));
    engine::GameObject* view = ads->View(AdKind::Rewarded);
    ASSERT_NE(view, nullptr);
    Click(*view->FindChild("Close"));
    EXPECT_TRUE(Log().Contains("User earned Reward ad reward: 10"));
    EXPECT_TRUE(Log().Contains("Reward ad closed."));
    // The reward of 10 appears in the log only. The fields still hold what the reload left in
    // them.
    expectReset("earned");

    // Dirtied again, since the fields are already clear and the check after the close would
    // otherwise prove nothing.
    dirty();
    Flags().RewarCloseFlag = true;
    Frame();
    expectReset("close");
    EXPECT_EQ(ads->LoadCount(AdKind::Rewarded), 1);
}

// A unit the service does not know makes the load fail. A later show request is then dropped
// before any show is tried, so no show failure is logged either.
TEST_F(AdScheduler, AWrongInterstitialIdOnlyLogsTheFailure)
{
    game.engine.GetStore().SetString("AdInterId", "no-such-unit");
    Begin();
    Flags().InterstitialReloadFlag = true;
    ASSERT_TRUE(RunUntil([&] { return Log().Contains("Interstitial ad failed to load with error: "); }));
    EXPECT_TRUE(Log().Contains("no-such-unit"));
    Flags().InterstitialShowFlag = true;
    // Two seconds are also longer than the start-up delay, so "Menu" must be active by the end.
    RunSeconds(game.engine, 2.0f);
    EXPECT_EQ(ads->ShowCount(AdKind::Interstitial), 0);
    EXPECT_FALSE(Log().Contains("Interstitial ad loaded."));
    EXPECT_FALSE(Log().Contains("Interstitial ad failed to show."));
    EXPECT_EQ(game.engine.ActiveScene(), "Menu"); // the game goes on
}

// The start-up object makes its own ads service: without --test-ads and without unit ids configured
// in the store it has no ads to show, so every banner, interstitial and app-open load fails.
TEST(StartUpAds, TestAdsOnlyWithTheFlagOrConfiguredUnits)
{
    struct Case {
        const char* what;
        bool testAds;
        const char* storedBanner; // "" none
        bool fills;
    };
    // In the third case only the banner unit is stored, yet the interstitial and the app-open ad
    // are expected to fill as well: one configured unit is enough for all three.
    const Case cases[] = {{"no flag, nothing configured", false, "", false},
                          {"--test-ads", true, "", true},
                          {"a banner unit configured in the store", false, engine::LocalAdsService::kBannerUnit, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Game game;
        // Set before the scene is loaded, because the script makes its service while it starts up.
        game.state.StartScript.TestAds = c.testAds;
        // For "" the key is not written at all, so the store looks like that of a fresh install.
        if (c.storedBanner[0] != '\0') game.engine.GetStore().SetString(StartScript::BannerIdKey, c.storedBanner);
        game.engine.RegisterScene("Menu", [](engine::Engine&) {});
        StartScript* start = nullptr;
        game.engine.RegisterScene(
            "AdTest", [&](engine::Engine& e) { start = &e.CreateObject("StartObject")->AddScript<StartScript>(2); });
        ASSERT_TRUE(game.engine.LoadSceneNow("AdTest"));
        engine::HeadlessFrame(game.engine, kFrame);
        game.state.StartScript.BannerViewReloadFlag = true;
        game.state.StartScript.InterstitialReloadFlag = true;
        const engine::Log& log = game.engine.GetLog();
        // Each of the three kinds must have either loaded or failed. Waiting for either outcome
        // lets the cases without ads end as well, instead of running into the bound.
        auto settled = [&] {
            auto done = [&](const char* what) {
                return log.Contains(std::string(what) + " ad loaded.") ||
                       log.Contains(std::string(what) + " ad failed to load with error: ");
            };
            return done("Banner") && done("Interstitial") &&
                   (log.Contains("App Open ad loaded. Please background the app and return.") ||
                    log.Contains("App Open ad failed to load with error: "));
        };
        for (long long i = 0; i < kFrameBound && !settled(); ++i) { engine::HeadlessFrame(game.engine, kFrame); }
        ASSERT_TRUE(settled());
        EXPECT_EQ(log.Contains("Banner ad loaded."), c.fills);
        EXPECT_EQ(log.Contains("Interstitial ad loaded."), c.fills);
        EXPECT_EQ(start->appOpenAd != nullptr, c.fills);
        // Ads() gives the general interface, and the cast is needed to reach View. A null result
        // would mean that the script had made some other kind of service.
        auto* local = dynamic_cast<engine::LocalAdsService*>(&start->Ads());
        ASSERT_NE(local, nullptr);
        EXPECT_EQ(local->View(AdKind::Banner) != nullptr, c.fills);
        if (!c.fills) { EXPECT_TRUE(log.Contains("Banner ad failed to load with error: No ad to show")); }
    }
}

// The app-open ad expires 4 hours after its load on a clock that cannot go back: the local time set
// back or forward (daylight saving, a clock set by hand) neither stretches nor shortens it.
TEST(StartUpAds, TheAppOpenExpiryIgnoresTheLocalClock)
{
    using namespace std::chrono;
    struct Case {
        const char* what;
        engine::LocalDateTime localAfter; // the local clock at the return; loaded at 2024-05-01 10:00
        minutes passed;                   // time that really passed
        bool shown;
    };
    // The first two rows set the clocks against each other. At 13:00 the local clock shows three
    // hours, but four have passed, so the ad is too old; at 15:00 it shows five, but one minute
    // has passed, so the ad is shown. The last two rows mark the limit: 239 minutes is still
    // fresh, 240 is not.
    const Case cases[] = {
        {"the local clock set back an hour, 4 hours passed", {2024, 5, 1, 13, 0, 0}, hours(4), false},
        {"the local clock 5 hours ahead, a minute passed", {2024, 5, 1, 15, 0, 0}, minutes(1), true},
        {"3 hours 59 minutes", {2024, 5, 1, 13, 59, 0}, minutes(239), true},
        {"exactly 4 hours", {2024, 5, 1, 14, 0, 0}, hours(4), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Game game;
        auto ads = engine::LocalAdsService::Create(
            game.engine, engine::LocalAdsOptions{.loadDelayFrames = 2, .fillTestUnits = true});
        game.engine.GetClock().SetFixed({2024, 5, 1, 10, 0, 0});
        game.engine.RegisterScene("Menu", [](engine::Engine&) {});
        StartScript* start = nullptr;
        game.engine.RegisterScene(
            "AdTest", [&](engine::Engine& e) { start = &e.CreateObject("StartObject")->AddScript<StartScript>(ads); });
        ASSERT_TRUE(game.engine.LoadSceneNow("AdTest"));
        // start is tested first because it is set by the scene's builder.
        for (long long i = 0; i < kFrameBound && !(start && start->appOpenAd); ++i) {
            engine::HeadlessFrame(game.engine, kFrame);
        }
        ASSERT_NE(start->appOpenAd, nullptr);
        // Setting the local time does not age the ad; only the Advance on the next line does. Were
        // it otherwise, the second case would find an ad five hours old.
        game.engine.GetClock().SetFixed(c.localAfter);
        game.engine.GetClock().Advance(c.passed);
        game.engine.NotifyAppState("Foreground");
        engine::HeadlessFrame(game.engine, kFrame);
        EXPECT_EQ(ads->ShowCount(AdKind::AppOpen), c.shown ? 1 : 0);
        EXPECT_EQ(start->isShowingAppOpenAd, c.shown);
    }
}

} // namespace
