// The app paused and full-screen ads, in the whole game: engine time stands still while the app is in
// the background or a full-screen ad pauses it, the scripted pause and resume are the platforms'
// background and foreground, and no input reaches the screens below a full-screen ad.
#include "tests/support/PlayWorld.h"

#include "engine/LocalAdsService.h"
#include "engine/ScriptedInput.h"

#include <cmath>
#include <thread>

using namespace mjtest;
using engine::AdKind;
using engine::LocalAdsService;

namespace {

// A local ads service with its test units filled and the app-pause option as the start-up object sets it.
std::shared_ptr<LocalAdsService> TestAds(PlayWorld& w, bool pauseApp = true)
{
    auto ads = LocalAdsService::Create(w.E(), engine::LocalAdsOptions{.loadDelayFrames = 2, .fillTestUnits = true});
    ads->SetiOSAppPauseOnBackground(pauseApp);
    return ads;
}

// Loads an interstitial (frames run meanwhile); null when it does not load.
std::shared_ptr<engine::InterstitialAd> LoadInterstitial(PlayWorld& w, LocalAdsService& ads)
{
    auto inter = ads.CreateInterstitialAd(LocalAdsService::kInterstitialUnit);
    inter->LoadAd({});
    for (int i = 0; i < 600 && !inter->IsLoaded(); ++i) { w.Frame(); }
    return inter->IsLoaded() ? inter : nullptr;
}

// Loads an interstitial and shows it; false when it is not on screen.
bool ShowInterstitial(PlayWorld& w, LocalAdsService& ads, std::shared_ptr<engine::InterstitialAd>& inter)
{
    inter = LoadInterstitial(w, ads);
    if (!inter) return false;
    inter->Show();
    return ads.View(AdKind::Interstitial) != nullptr;
}

// Runs a scripted-input text frame by frame until it is done.
void RunScript(PlayWorld& w, const std::string& text)
{
    std::string error;
    auto script = engine::ScriptedInput::Parse(text, "test", error);
    ASSERT_TRUE(script) << error;
    for (int i = 0; i < 100000 && !script->Done(); ++i) w.Frame([&] { script->Tick(w.E(), 1.0f / 60.0f); });
}

} // namespace

// Ten seconds in the background, or under a full-screen ad, add nothing to the play clock.
TEST(AppPause, ThePlayClockStandsStillWhileTheAppIsPaused)
{
    enum class How { ScriptedPause, PlatformBackground, FullScreenAd };
    struct Case {
        const char* what;
        How how;
    };
    const Case cases[] = {{"scripted pause and resume", How::ScriptedPause},
                          {"the platform's background and foreground", How::PlatformBackground},
                          {"a full-screen ad that pauses the app", How::FullScreenAd}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayWorld w;
        std::vector<std::string> states;
        w.E().AddAppStateListener([&](const std::string& s) { states.push_back(s); });
        auto ads = TestAds(w);
        w.Load();
        ASSERT_TRUE(w.OpenPlay());
        std::shared_ptr<engine::InterstitialAd> inter;
        if (c.how == How::FullScreenAd) {
            inter = LoadInterstitial(w, *ads);
            ASSERT_NE(inter, nullptr);
        }
        w.Seconds(2.0f);
        const float before = w.S().PlayScript.CurrentRunTime;
        ASSERT_GT(before, 1.9f);
        const float engineBefore = w.E().GetTime().time;

        switch (c.how) {
        case How::ScriptedPause: RunScript(w, "pause\nwait 10\nresume\n"); break;
        case How::PlatformBackground:
            w.E().SetInBackground(true);
            w.Seconds(10.0f);
            w.E().SetInBackground(false);
            break;
        case How::FullScreenAd:
            inter->Show();
            ASSERT_NE(ads->View(AdKind::Interstitial), nullptr);
            EXPECT_TRUE(w.E().Paused());
            w.Seconds(10.0f);
            w.Click("TestAdsCanvas/Interstitial/Close");
            EXPECT_EQ(ads->View(AdKind::Interstitial), nullptr);
            break;
        }
        EXPECT_FALSE(w.E().Paused());
        const float pausedEngine = w.E().GetTime().time - engineBefore;
        // Back from the background the game waits behind its pause panel; after an ad play goes on.
        engine::GameObject* panel = w.E().Find("UiPanel/PausePanel");
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->ActiveSelf(), c.how != How::FullScreenAd);
        if (c.how != How::FullScreenAd) {
            w.Seconds(0.5f);
            EXPECT_LT(w.S().PlayScript.CurrentRunTime - before, 0.1f);
            w.Click("UiPanel/PausePanel/Canvas/ButtonResume");
            EXPECT_FALSE(panel->ActiveSelf());
        }
        w.Seconds(0.5f);
        EXPECT_LT(w.S().PlayScript.CurrentRunTime - before, 1.0f);
        EXPECT_GT(w.S().PlayScript.CurrentRunTime - before, 0.4f); // and runs again afterwards
        EXPECT_LT(pausedEngine, 1.0f);
        // The scripted pause and resume tell the app-state listeners, as the platforms do; an ad does not.
        if (c.how == How::FullScreenAd) {
            EXPECT_TRUE(states.empty());
        } else {
            EXPECT_EQ(states, (std::vector<std::string>{"Background", "Foreground"}));
        }
    }
}

// Under a full-screen ad the play screen and the level map get no pointer, touch or key; once the ad
// is closed they do again.
TEST(FullScreenAd, NoInputReachesTheScreensBelow)
{
    struct Case {
        const char* what;
        std::string scene;
        std::string script;
        std::function<bool(PlayWorld&)> reached; // did the input reach the screen?
    };
    const std::vector<Case> cases = {
        {"a drag on the play screen", "MainGame_Paradise", "drag 300 0\n",
         [](PlayWorld& w) { return std::fabs(w.S().Rig.RotXVal) > 0.0f || w.Play()->MoveingFlag; }},
        {"Page Up on the play screen", "MainGame_Paradise", "key PageUp\n",
         [](PlayWorld& w) { return w.Play()->SmoothZoomTime > 0.0f || w.Play()->SmoothZoomIdx != 0; }},
        {"the hint button under the ad", "MainGame_Paradise", "click UiPanel/MenuPanel/Canvas/ButtonHint\n",
         [](PlayWorld& w) { return w.S().PlayScript.HintCount != 5; }},
        {"Escape on the level map", "LevelMap", "key Escape\n",
         [](PlayWorld& w) {
             return w.S().LevelMapScript.RunStep == mj::MapStep::Home || w.E().ActiveScene() != "LevelMap";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayWorld w;
        auto ads = TestAds(w, false); // input is held whether or not the ad pauses the app
        w.Load(c.scene);
        if (c.scene == "MainGame_Paradise") ASSERT_TRUE(w.OpenPlay());
        else w.Seconds(2.0f);
        // Runs the case's input; whether it reached the screen in any frame.
        auto reaches = [&] {
            if (mj::PlayScript* p = w.Play()) p->KeyBusyTime = 0.0f;
            std::string error;
            auto script = engine::ScriptedInput::Parse(c.script, "test", error);
            EXPECT_TRUE(script) << error;
            bool reached = false;
            for (int i = 0, after = 0; script && i < 600 && !reached && after < 3; ++i) {
                w.Frame([&] { script->Tick(w.E(), 1.0f / 60.0f); });
                reached = c.reached(w);
                if (script->Done()) ++after;
            }
            return reached;
        };
        std::shared_ptr<engine::InterstitialAd> inter;
        ASSERT_TRUE(ShowInterstitial(w, *ads, inter));
        EXPECT_FALSE(reaches());
        EXPECT_NE(ads->View(AdKind::Interstitial), nullptr);

        // Closed: the press that closed it reached nothing below, and the same input now reaches the screen.
        RunScript(w, "click TestAdsCanvas/Interstitial/Close\n");
        if (ads->View(AdKind::Interstitial) != nullptr) {
            ADD_FAILURE() << "the ad did not close";
            continue;
        }
        EXPECT_FALSE(c.reached(w));
        w.Seconds(2.0f);
        EXPECT_TRUE(reaches());
    }
}
