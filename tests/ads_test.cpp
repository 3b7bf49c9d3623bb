// The local ads service and the engine's main-thread executor: load results from the worker
// thread, failures for bad unit ids, the test-ad overlay above the scene's UI and its close button.
#include "engine/Engine.h"
#include "engine/LocalAdsService.h"
#include "engine/Ui.h"
#include "engine/headless/HeadlessPlatform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <thread>
#include <vector>

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr long long kFrameBound = 3600; // a minute of frames; a load takes two

// The base of the TEST_F cases. The framework builds a fresh fixture for each, so load counts,
// show counts and views left by one case cannot reach the next.
class AdsTest : public ::testing::Test {
protected:
    // Frames until `done` holds (or the bound runs out); returns whether it held.
    template <class Pred>
    bool RunUntil(Pred done)
    {
        // The condition is tested before each frame, so one that already holds costs no frame at
        // all.
        for (long long i = 0; i < kFrameBound; ++i) {
            if (done()) return true;
            HeadlessFrame(engine, kFrame);
        }
        // The last frame of the loop has not been checked yet, so its effect is picked up here.
        return done();
    }

    // Press and release the primary pointer on the centre of a UI element, one frame each.
    void Click(const GameObject& element)
    {
        // The rectangle holds the corner in x and y, the width in z and the height in w. A
        // rectangle of (100, 50, 200, 40) gives the centre (200, 70).
        const Vec4 r = UiScreenRect(element);
        const Vec2 centre(r.x + r.z * 0.5f, r.y + r.w * 0.5f);
        // A new input frame is opened before any event is fed, and the engine is stepped directly,
        // so the press belongs to exactly this step.
        engine.GetInput().BeginFrame();
        engine.GetInput().FeedPointerMove(centre);
        engine.GetInput().FeedPointerButton(0, true);
        engine.Step(kFrame);
        // The release gets its own input frame, so scripts and buttons see down and up as two
        // separate changes. The pointer is not moved again and stays on the centre.
        engine.GetInput().BeginFrame();
        engine.GetInput().FeedPointerButton(0, false);
        engine.Step(kFrame);
    }

    // Must be declared before the service: members are built in order, and the service's
    // initialiser takes the engine. Destruction runs the other way, so this handle to the service
    // goes first.
    Engine engine;
    // With fillTestUnits on, the local test units load. AdsWithoutTestUnits leaves the option out
    // and expects every load to fail.
    std::shared_ptr<LocalAdsService> ads = LocalAdsService::Create(
        engine, LocalAdsOptions{.loadDelayFrames = 2, .fillTestUnits = true});
};

TEST(EngineExecutor, ActionsPostedFromAnotherThreadRunInTheNextFrameInOrder)
{
    Engine e;
    std::vector<int> ran;
    std::vector<std::thread::id> threads;
    // Each action captures i by value, because the loop variable is gone by the time the action
    // runs. The two vectors need no lock: the actions are expected to run inside Step, on the
    // test's own thread.
    std::thread poster([&] {
        for (int i = 0; i < 50; ++i)
            e.Post([&, i] {
                ran.push_back(i);
                threads.push_back(std::this_thread::get_id());
            });
    });
    // Joining first puts all 50 actions in the queue before any frame runs. Posting must only
    // queue them, so nothing has run yet.
    poster.join();
    EXPECT_TRUE(ran.empty());
    // An action posted while the queue is drained waits for the following frame.
    e.Post([&] { e.Post([&] { ran.push_back(100); }); });
    // Runs the 50 actions and then the outer one, which posts the inner one. A size of 50 below
    // shows that the inner action did not run in the same drain.
    e.Step(kFrame);
    ASSERT_EQ(ran.size(), 50u);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(ran[static_cast<size_t>(i)], i);
    EXPECT_TRUE(std::all_of(threads.begin(), threads.end(), [](auto id) { return id == std::this_thread::get_id(); }));
    e.Step(kFrame);
    EXPECT_EQ(ran.back(), 100);
}

TEST_F(AdsTest, LoadResultsArriveOnTheWorkerThreadAndCanBeHandedToTheFrameLoop)
{
    // Guards loadedOn, which the worker thread writes and the test reads. The flag handledInFrame
    // needs no lock, since it is set by an action run in the frame loop, on the thread that polls
    // it.
    std::mutex m;
    std::thread::id loadedOn;
    bool handledInFrame = false;
    auto inter = ads->CreateInterstitialAd(LocalAdsService::kInterstitialUnit);
    AdEvents events;
    events.Loaded = [&] {
        std::lock_guard<std::mutex> lock(m);
        loadedOn = std::this_thread::get_id();
        ads->RunOnMainThread([&] { handledInFrame = true; });
    };
    // Handlers go in before the load starts, so the result cannot arrive with nobody listening.
    inter->Subscribe(std::move(events));
    inter->LoadAd(AdRequest{});
    EXPECT_FALSE(inter->IsLoaded()); // never at once
    ASSERT_TRUE(RunUntil([&] { return handledInFrame; }));
    {
        // The frame loop may run the posted action while the Loaded handler still holds the mutex,
        // so this lock also waits for that handler to let go.
        std::lock_guard<std::mutex> lock(m);
        EXPECT_NE(loadedOn, std::this_thread::get_id());
    }
    EXPECT_TRUE(inter->IsLoaded());
    EXPECT_EQ(ads->LoadCount(AdKind::Interstitial), 1);
}

TEST_F(AdsTest, EmptyOrUnknownUnitIdsFailWithAnErrorText)
{
    struct Case {
        std::string unit;
        std::string expected; // a fragment of the error text
    };
    // Three ways to fail: no id, an id the service does not know, and a known id of the wrong
    // kind, here a banner unit asked for as an interstitial.
    const Case cases[] = {{"", "empty"}, {"no-such-unit", "no-such-unit"}, {LocalAdsService::kBannerUnit, "banner"}};
    for (const Case& c : cases) {
        // The results are new for each case, so an earlier failure cannot end the wait for a later
        // one.
        std::mutex m;
        std::string error;
        bool loaded = false, failed = false;
        auto inter = ads->CreateInterstitialAd(c.unit);
        AdEvents events;
        events.Loaded = [&] {
            std::lock_guard<std::mutex> lock(m);
            loaded = true;
        };
        events.FailedToLoad = [&](const AdError& e) {
            std::lock_guard<std::mutex> lock(m);
            error = e.message;
            failed = true;
        };
        inter->Subscribe(std::move(events));
        inter->LoadAd(AdRequest{});
        // Either outcome ends the wait. A load that wrongly succeeds is then reported by the
        // checks below instead of running through all 3600 frames.
        ASSERT_TRUE(RunUntil([&] {
            std::lock_guard<std::mutex> lock(m);
            return failed || loaded;
        })) << c.unit;
        EXPECT_FALSE(inter->IsLoaded());
        std::lock_guard<std::mutex> lock(m);
        EXPECT_TRUE(failed) << c.unit;
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
}

TEST_F(AdsTest, BannerShowsAtTheBottomOnceLoadedAndDestroyRemovesIt)
{
    const AdSize size = ads->CurrentOrientationAnchoredAdaptiveBannerAdSize(AdSize::FullWidth);
    auto banner = ads->CreateBannerView(LocalAdsService::kBannerUnit, size, AdPosition::Bottom);
    banner->LoadAd(AdRequest{});
    // A banner has no separate show step: its view appears with the load, so right after the
    // request there is none.
    EXPECT_EQ(ads->View(AdKind::Banner), nullptr);
    ASSERT_TRUE(RunUntil([&] { return ads->View(AdKind::Banner) != nullptr; }));
    GameObject* view = ads->View(AdKind::Banner);
    ASSERT_NE(view->FindChild("Label"), nullptr);
    EXPECT_EQ(view->FindChild("Label")->text->text, "Test ad \u00b7 banner");
    const Vec4 r = UiScreenRect(*view);
    // The bottom edge sits at y 0, the width spans the whole screen, and the height is the one the
    // adaptive size promised, each within half a pixel.
    EXPECT_NEAR(r.y, 0.0f, 0.5f);
    EXPECT_NEAR(r.z, static_cast<float>(engine.ScreenWidth()), 0.5f);
    EXPECT_NEAR(r.w, static_cast<float>(size.Height), 0.5f);

    banner->Destroy();
    EXPECT_FALSE(Exists(view));
    EXPECT_EQ(ads->View(AdKind::Banner), nullptr);

    // A banner destroyed while loading never appears and reports nothing.
    bool loaded = false;
    auto second = ads->CreateBannerView(LocalAdsService::kBannerUnit, size, AdPosition::Bottom);
    AdEvents events;
    events.Loaded = [&] { loaded = true; };
    second->Subscribe(std::move(events));
    second->LoadAd(AdRequest{});
    // No frame has run since the request, so the load is still pending when the banner goes.
    second->Destroy();
    // This ad serves as a clock: it has the same delay and was requested later, so once it has
    // loaded, the banner's own load would have been due too.
    auto probe = ads->CreateInterstitialAd(LocalAdsService::kInterstitialUnit);
    probe->LoadAd(AdRequest{}); // scheduled after the banner's load
    ASSERT_TRUE(RunUntil([&] { return probe->IsLoaded(); }));
    // One more frame lets anything handed to the frame loop take effect before the checks.
    HeadlessFrame(engine, kFrame);
    EXPECT_FALSE(loaded);
    EXPECT_EQ(ads->View(AdKind::Banner), nullptr);
}

TEST_F(AdsTest, FullScreenAdLiesAboveTheSceneCanvasAndItsCloseButtonDismissesIt)
{
    // A scene canvas made after the overlay, covered by one big button.
    GameObject* canvas = engine.CreateObject("SceneCanvas");
    canvas->rect.emplace();
    canvas->rect->isCanvas = true;
    GameObject* sceneButton = engine.CreateObject("Everything", canvas);
    sceneButton->rect.emplace();
    // Made large enough to lie under the ad wherever it is pressed, so a press that leaks through
    // raises sceneClicks.
    sceneButton->rect->size = Vec2(4000.0f, 4000.0f);
    int sceneClicks = 0;
    sceneButton->button.emplace();
    sceneButton->button->onClick.push_back([&] { ++sceneClicks; });

    // These run on across both kinds, so the checks inside the loop expect 1 in the first pass and
    // 2 in the second.
    int opened = 0, closed = 0, failedToShow = 0;
    for (AdKind kind : {AdKind::Interstitial, AdKind::AppOpen}) {
        SCOPED_TRACE(static_cast<int>(kind));
        AdEvents events;
        events.Opening = [&] { ++opened; };
        events.Closed = [&] { ++closed; };
        events.FailedToShow = [&](const AdError&) { ++failedToShow; };
        // Gives both kinds one call for the shared steps below. The lambdas capture inter and
        // appOpen by reference, so both handles are declared outside the branches.
        std::function<void()> show;
        std::shared_ptr<InterstitialAd> inter;
        std::shared_ptr<AppOpenAd> appOpen;
        if (kind == AdKind::Interstitial) {
            inter = ads->CreateInterstitialAd(LocalAdsService::kInterstitialUnit);
            inter->Subscribe(events);
            inter->LoadAd(AdRequest{});
            ASSERT_TRUE(RunUntil([&] { return inter->IsLoaded(); }));
            show = [&] { inter->Show(); };
        } else {
            std::mutex m;
            // An app-open ad is handed over by the load callback instead of being created first
            // and polled, so the wait is for the handle itself.
            std::shared_ptr<AppOpenAd> loaded;
            ads->LoadAppOpenAd(LocalAdsService::kAppOpenUnit, ScreenOrientation::Portrait, AdRequest{},
                               [&](std::shared_ptr<AppOpenAd> ad, const std::optional<AdError>&) {
                                   std::lock_guard<std::mutex> lock(m);
                                   loaded = std::move(ad);
                               });
            ASSERT_TRUE(RunUntil([&] {
                std::lock_guard<std::mutex> lock(m);
                return loaded != nullptr;
            }));
            appOpen = loaded;
            loaded.reset();
            // Subscribing after the load is early enough here, since the three handlers concern
            // showing and closing.
            appOpen->Subscribe(events);
            show = [&] { appOpen->Show(); };
        }

        show();
        GameObject* view = ads->View(kind);
        ASSERT_NE(view, nullptr);
        GameObject* close = view->FindChild("Close");
        ASSERT_NE(close, nullptr);
        HeadlessFrame(engine, kFrame); // lay out

        // The overlay draws last and takes the presses, the close button first.
        const auto order = UiDrawOrder(engine);
        // The last thing drawn is a child of the close button, so the overlay lies above the scene
        // canvas even though that canvas was made later.
        EXPECT_EQ(order.back()->Parent(), close);
        const Vec4 cr = UiScreenRect(*close);
        EXPECT_EQ(UiButtonAt(engine, Vec2(cr.x + cr.z * 0.5f, cr.y + cr.w * 0.5f)), close);
        Click(*view); // the ad's body: nothing beneath fires
        EXPECT_EQ(sceneClicks, 0);

        // Showing a second time: the load has been used up.
        show();
        // The refused call reports through FailedToShow and raises neither opened, which ends at 2
        // for the two kinds, nor the show count checked below.
        EXPECT_EQ(failedToShow, kind == AdKind::Interstitial ? 1 : 2);

        Click(*close);
        EXPECT_EQ(closed, kind == AdKind::Interstitial ? 1 : 2);
        EXPECT_EQ(ads->View(kind), nullptr);
        EXPECT_FALSE(Exists(view));
        EXPECT_EQ(ads->ShowCount(kind), 1);
    }
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(sceneClicks, 0);
    // With the ads gone the scene's button works again.
    Click(*sceneButton);
    EXPECT_EQ(sceneClicks, 1);
}

// Without test units (no --test-ads, no unit ids configured) there are no ads: every load of every kind
// fails, even for the local test units, so no placeholder ever reaches the screen.
TEST(AdsWithoutTestUnits, EveryLoadFailsAndNothingIsShown)
{
    Engine engine;
    auto ads = LocalAdsService::Create(engine, LocalAdsOptions{.loadDelayFrames = 2});
    std::mutex m;
    std::vector<std::string> failures;
    int loaded = 0;
    AdEvents events;
    events.Loaded = [&] {
        std::lock_guard<std::mutex> lock(m);
        ++loaded;
    };
    events.FailedToLoad = [&](const AdError& e) {
        std::lock_guard<std::mutex> lock(m);
        failures.push_back(e.message);
    };
    // The ad parameter is generic because the two callback loads deliver different ad types. Each
    // call counts as a load, a failure, or both if both are given.
    auto onLoad = [&](auto ad, const std::optional<AdError>& error) {
        std::lock_guard<std::mutex> lock(m);
        if (ad) ++loaded;
        if (error) failures.push_back(error->message);
    };
    auto banner = ads->CreateBannerView(LocalAdsService::kBannerUnit, AdSize{}, AdPosition::Bottom);
    auto inter = ads->CreateInterstitialAd(LocalAdsService::kInterstitialUnit);
    auto rewarded = ads->CreateRewardedAd(LocalAdsService::kRewardedUnit);
    banner->Subscribe(events);
    inter->Subscribe(events);
    rewarded->Subscribe(events);
    banner->LoadAd({});
    inter->LoadAd({});
    rewarded->LoadAd({});
    ads->LoadRewardedInterstitialAd(
        LocalAdsService::kRewardedInterstitialUnit, {},
        [&](std::shared_ptr<RewardedInterstitialAd> ad, const std::optional<AdError>& e) { onLoad(ad, e); });
    ads->LoadAppOpenAd(LocalAdsService::kAppOpenUnit, ScreenOrientation::Portrait, {},
                       [&](std::shared_ptr<AppOpenAd> ad, const std::optional<AdError>& e) { onLoad(ad, e); });
    // Waits for five outcomes, three from events and two from callbacks. Loads count as well as
    // failures, so an unexpected success also moves the wait along.
    for (long long i = 0; i < kFrameBound; ++i) {
        {
            std::lock_guard<std::mutex> lock(m);
            if (failures.size() + static_cast<size_t>(loaded) >= 5) break;
        }
        HeadlessFrame(engine, kFrame);
    }
    // An extra frame gives a view or a surplus report the chance to turn up before the checks.
    HeadlessFrame(engine, kFrame);
    std::lock_guard<std::mutex> lock(m);
    EXPECT_EQ(loaded, 0);
    // Exactly five means each request failed once. The assertion also stops the test before an
    // incomplete list is examined.
    ASSERT_EQ(failures.size(), 5u);
    for (const std::string& f : failures) EXPECT_NE(f.find("no ad units"), std::string::npos) << f;
    EXPECT_FALSE(inter->IsLoaded());
    for (AdKind kind : {AdKind::Banner, AdKind::Interstitial, AdKind::Rewarded, AdKind::AppOpen})
        EXPECT_EQ(ads->View(kind), nullptr);
}

// A full-screen ad on screen holds the input: scripts see no press, key, wheel or movement until the
// frame after it is closed, while its own close button works; with the app-pause option the app is
// paused (OnApplicationPause, engine time stands still) for as long as it shows.
TEST_F(AdsTest, AFullScreenAdHoldsTheInputAndWithThePauseOptionPausesTheApp)
{
    // Stands for any game script: it records what input and which pause calls get through to it.
    struct Probe : Script {
        int presses = 0, keys = 0;
        std::vector<bool> pauses;
        void Update() override
        {
            const Input& in = GetEngine().GetInput();
            // The conditions are joined into one bool, so a frame adds at most 1 however many of
            // them hold.
            presses += in.GetMouseButtonDown(0) || in.GetMouseButtonUp(0) || in.GetAxis("Mouse X") != 0.0f;
            keys += in.GetKeyDown(Key::Escape) || in.GetAxis("Mouse ScrollWheel") != 0.0f;
        }
        void OnApplicationPause(bool paused) override { pauses.push_back(paused); }
    };
    Probe& probe = engine.CreateObject("Probe")->AddScript<Probe>();
    for (const bool pauseApp : {false, true}) {
        SCOPED_TRACE(pauseApp ? "pauses the app" : "does not pause the app");
        // The script lives through both passes, so its records are cleared for each.
        probe.presses = probe.keys = 0;
        probe.pauses.clear();
        ads->SetiOSAppPauseOnBackground(pauseApp);
        auto inter = ads->CreateInterstitialAd(LocalAdsService::kInterstitialUnit);
        inter->LoadAd({});
        ASSERT_TRUE(RunUntil([&] { return inter->IsLoaded(); }));
        inter->Show();
        GameObject* view = ads->View(AdKind::Interstitial);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(engine.Paused(), pauseApp);
        const float t0 = engine.GetTime().time;
        Input& in = engine.GetInput();
        // Feeds 30 frames of busy input: the pointer moves 10 pixels a frame, and button and
        // Escape go down on even frames and up on odd ones. The last frame, 29, is odd, so both
        // end released and the click below starts from a clean press.
        for (int i = 0; i < 30; ++i) {
            in.BeginFrame();
            in.FeedPointerMove(Vec2(10.0f * static_cast<float>(i), 100.0f));
            in.FeedPointerButton(0, i % 2 == 0);
            in.FeedKey(Key::Escape, i % 2 == 0);
            in.FeedWheel(1.0f);
            engine.Step(kFrame);
        }
        EXPECT_EQ(probe.presses, 0);
        EXPECT_EQ(probe.keys, 0);
        // Thirty frames of 1/60 s add 0.5 s when the app runs on, and nothing when it is paused.
        EXPECT_NEAR(engine.GetTime().time - t0, pauseApp ? 0.0f : 30 * kFrame, 1e-3f);
        Click(*view->FindChild("Close"));
        EXPECT_EQ(ads->View(AdKind::Interstitial), nullptr);
        EXPECT_EQ(probe.presses, 0); // the release on the close button reached nothing below
        EXPECT_FALSE(engine.Paused());
        // With the option on there is exactly one pause and one resume, in that order; with it
        // off, no call at all.
        const std::vector<bool> expected = pauseApp ? std::vector<bool>{true, false} : std::vector<bool>{};
        EXPECT_EQ(probe.pauses, expected);
        in.BeginFrame();
        // The release fed first makes the next line a new press whatever state the key was left
        // in. The count of 1 shows that input reaches scripts again.
        in.FeedKey(Key::Escape, false);
        in.FeedKey(Key::Escape, true);
        engine.Step(kFrame);
        EXPECT_EQ(probe.keys, 1);
        // Lets Escape go, so the second pass does not start with the key held.
        in.BeginFrame();
        in.FeedKey(Key::Escape, false);
        engine.Step(kFrame);
    }
}

// Destroying a full-screen ad on screen, or letting go of its last handle, leaves it to the player:
// it stays until closed, its Closed event fires, and only then is it gone.
TEST_F(AdsTest, AShownFullScreenAdIsNeverDestroyedWithoutItsClose)
{
    for (const bool destroy : {true, false}) {
        SCOPED_TRACE(destroy ? "Destroy()" : "the last handle let go");
        // Both ads in a pass share these counters, so closed stays at 0 until one of them closes,
        // and other counts refused shows.
        int closed = 0, other = 0;
        auto inter = ads->CreateInterstitialAd(LocalAdsService::kInterstitialUnit);
        AdEvents events;
        events.Closed = [&] { ++closed; };
        events.FailedToShow = [&](const AdError&) { ++other; };
        inter->Subscribe(events);
        inter->LoadAd({});
        ASSERT_TRUE(RunUntil([&] { return inter->IsLoaded(); }));
        inter->Show();
        GameObject* view = ads->View(AdKind::Interstitial);
        ASSERT_NE(view, nullptr);
        if (destroy) inter->Destroy();
        else inter.reset();
        // A frame passes so that a removal put off until the next frame would show up in the
        // checks.
        HeadlessFrame(engine, kFrame);
        EXPECT_TRUE(Exists(view));
        EXPECT_EQ(ads->View(AdKind::Interstitial), view);
        EXPECT_TRUE(engine.FullScreenOverlay());
        EXPECT_EQ(closed, 0);
        // A new interstitial cannot show over it.
        auto next = ads->CreateInterstitialAd(LocalAdsService::kInterstitialUnit);
        next->Subscribe(events);
        next->LoadAd({});
        ASSERT_TRUE(RunUntil([&] { return next->IsLoaded(); }));
        // The second ad is loaded and ready, so the refusal comes from the first one still being
        // on screen.
        next->Show();
        EXPECT_EQ(other, 1);
        Click(*view->FindChild("Close"));
        EXPECT_EQ(closed, 1);
        EXPECT_FALSE(Exists(view));
        EXPECT_EQ(ads->View(AdKind::Interstitial), nullptr);
        EXPECT_FALSE(engine.FullScreenOverlay());
        // After Destroy() the handle still exists and must not report a load. In the other pass it
        // was reset and is null, hence the test.
        if (inter) { EXPECT_FALSE(inter->IsLoaded()); }
        next->Destroy();
    }
}

} // namespace
