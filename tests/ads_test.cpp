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
constexpr long long kFrameBound = 2'000'000; // generous: a load takes a few ms of real time

class AdsTest : public ::testing::Test {
protected:
    // Frames until `done` holds (or the bound runs out); returns whether it held.
    template <class Pred>
    bool RunUntil(Pred done)
    {
        for (long long i = 0; i < kFrameBound; ++i) {
            if (done()) return true;
            HeadlessFrame(engine, kFrame);
            std::this_thread::yield();
        }
        return done();
    }

    // Press and release the primary pointer on the centre of a UI element, one frame each.
    void Click(const GameObject& element)
    {
        const Vec4 r = UiScreenRect(element);
        const Vec2 centre(r.x + r.z * 0.5f, r.y + r.w * 0.5f);
        engine.GetInput().BeginFrame();
        engine.GetInput().FeedPointerMove(centre);
        engine.GetInput().FeedPointerButton(0, true);
        engine.Step(kFrame);
        engine.GetInput().BeginFrame();
        engine.GetInput().FeedPointerButton(0, false);
        engine.Step(kFrame);
    }

    Engine engine;
    std::shared_ptr<LocalAdsService> ads = LocalAdsService::Create(engine, LocalAdsOptions{0.005});
};

TEST(EngineExecutor, ActionsPostedFromAnotherThreadRunInTheNextFrameInOrder)
{
    Engine e;
    std::vector<int> ran;
    std::vector<std::thread::id> threads;
    std::thread poster([&] {
        for (int i = 0; i < 50; ++i)
            e.Post([&, i] {
                ran.push_back(i);
                threads.push_back(std::this_thread::get_id());
            });
    });
    poster.join();
    EXPECT_TRUE(ran.empty());
    // An action posted while the queue is drained waits for the following frame.
    e.Post([&] { e.Post([&] { ran.push_back(100); }); });
    e.Step(kFrame);
    ASSERT_EQ(ran.size(), 50u);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(ran[static_cast<size_t>(i)], i);
    EXPECT_TRUE(std::all_of(threads.begin(), threads.end(), [](auto id) { return id == std::this_thread::get_id(); }));
    e.Step(kFrame);
    EXPECT_EQ(ran.back(), 100);
}

TEST_F(AdsTest, LoadResultsArriveOnTheWorkerThreadAndCanBeHandedToTheFrameLoop)
{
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
    inter->Subscribe(std::move(events));
    inter->LoadAd(AdRequest{});
    EXPECT_FALSE(inter->IsLoaded()); // never at once
    ASSERT_TRUE(RunUntil([&] { return handledInFrame; }));
    {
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
    const Case cases[] = {{"", "empty"}, {"no-such-unit", "no-such-unit"}, {LocalAdsService::kBannerUnit, "banner"}};
    for (const Case& c : cases) {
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
    EXPECT_EQ(ads->View(AdKind::Banner), nullptr);
    ASSERT_TRUE(RunUntil([&] { return ads->View(AdKind::Banner) != nullptr; }));
    GameObject* view = ads->View(AdKind::Banner);
    ASSERT_NE(view->FindChild("Label"), nullptr);
    EXPECT_EQ(view->FindChild("Label")->text->text, "Test ad \u00b7 banner");
    const Vec4 r = UiScreenRect(*view);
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
    second->Destroy();
    auto probe = ads->CreateInterstitialAd(LocalAdsService::kInterstitialUnit);
    probe->LoadAd(AdRequest{}); // scheduled after the banner's load
    ASSERT_TRUE(RunUntil([&] { return probe->IsLoaded(); }));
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
    sceneButton->rect->size = Vec2(4000.0f, 4000.0f);
    int sceneClicks = 0;
    sceneButton->button.emplace();
    sceneButton->button->onClick.push_back([&] { ++sceneClicks; });

    int opened = 0, closed = 0, failedToShow = 0;
    for (AdKind kind : {AdKind::Interstitial, AdKind::AppOpen}) {
        SCOPED_TRACE(static_cast<int>(kind));
        AdEvents events;
        events.Opening = [&] { ++opened; };
        events.Closed = [&] { ++closed; };
        events.FailedToShow = [&](const AdError&) { ++failedToShow; };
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
        EXPECT_EQ(order.back()->Parent(), close);
        const Vec4 cr = UiScreenRect(*close);
        EXPECT_EQ(UiButtonAt(engine, Vec2(cr.x + cr.z * 0.5f, cr.y + cr.w * 0.5f)), close);
        Click(*view); // the ad's body: nothing beneath fires
        EXPECT_EQ(sceneClicks, 0);

        // Showing a second time: the load has been used up.
        show();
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

} // namespace
