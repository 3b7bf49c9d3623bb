// The desktop platform's loop, input translation, sound and font set.
#include "SceneFixture.h"

#include "art/Fonts.h"
#include "engine/ScriptedInput.h"
#include "engine/Store.h"
#include "engine/desktop/OffscreenRenderer.h"
#include "engine/desktop/DesktopPlatform.h"
#include "engine/desktop/FontAtlas.h"
#include "engine/desktop/SdlAudio.h"
#include "engine/desktop/SdlInput.h"
#include "app/GameSetup.h"
#include "state/Game.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <imgui.h>
#include <stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

using namespace deskfix;
using engine::Engine;
using engine::Input;
using engine::Key;

namespace {

std::filesystem::path TempPng(const std::string& name)
{
    const auto dir = std::filesystem::temp_directory_path() / "mj_desktop_tests";
    std::filesystem::create_directories(dir);
    const auto p = dir / name;
    std::filesystem::remove(p);
    return p;
}

class DesktopRunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!engine::DesktopAvailable()) GTEST_SKIP() << "no display and no offscreen driver";
        e.GetResources().RegisterMesh("CubeCcw", [] { return MakeCube(true); });
        AddCameraAndLight(e);
        AddCube(e, "CubeCcw", Vec3(0, 0, 0), 2, Mat({1, 0.1f, 0.1f, 1}), Mat({0.2f, 0.2f, 1, 1}));
        o.width = 180;
        o.height = 320;
        o.font = mj::art::GameUiFont();
    }
    Engine e;
    engine::DesktopOptions o;
};

TEST_F(DesktopRunTest, RunsTheFramesAndWritesScreenshotsOfTheWindowSize)
{
    const auto atQuit = TempPng("at_quit.png");
    const auto scripted = TempPng("scripted.png");
    std::string err;
    auto script = engine::ScriptedInput::Parse("wait 0.01\nscreenshot " + scripted.string() + "\n", "t.txt", err);
    ASSERT_TRUE(script) << err;
    int before = 0;
    o.maxFrames = 6;
    o.screenshotAtQuit = atQuit.string();
    o.script = &*script;
    o.beforeFrame = [&] { ++before; };
    ASSERT_EQ(engine::RunDesktop(e, o, err), 0) << err;
    EXPECT_EQ(before, 6);
    EXPECT_EQ(e.GetTime().frameCount, 6);
    EXPECT_EQ(e.ScreenWidth(), 180);
    EXPECT_EQ(e.ScreenHeight(), 320);
    EXPECT_FALSE(script->screenshot) << "the hook must not outlive the window";
    for (const auto& file : {atQuit, scripted}) {
        int w = 0, h = 0, n = 0;
        ASSERT_TRUE(stbi_info(file.string().c_str(), &w, &h, &n)) << file;
        EXPECT_EQ(w, 180);
        EXPECT_EQ(h, 320);
        unsigned char* px = stbi_load(file.string().c_str(), &w, &h, &n, 4);
        ASSERT_TRUE(px);
        // The cube is in the middle, the clear colour in the corner: rows are not upside down or empty.
        const unsigned char* mid = px + ((h / 2) * w + w / 2) * 4;
        EXPECT_TRUE(Reddish({mid[0], mid[1], mid[2]}));
        EXPECT_LT(px[0] + px[1] + px[2], 60);
        stbi_image_free(px);
    }
}

TEST_F(DesktopRunTest, FocusPausesAndResumesAndClosingSavesThenEnds)
{
    std::vector<std::string> states;
    e.AddAppStateListener([&](const std::string& s) { states.push_back(s); });
    int frame = 0, closes = 0;
    std::vector<bool> paused;
    const auto push = [](Uint32 type, Uint8 windowEvent) {
        SDL_Event ev{};
        ev.type = type;
        ev.window.event = windowEvent;
        SDL_PushEvent(&ev);
    };
    o.maxFrames = 100;
    o.onClose = [&] { ++closes; };
    std::vector<float> times;
    o.beforeFrame = [&] {
        paused.push_back(e.Paused());
        times.push_back(e.GetTime().time);
        ++frame;
        if (frame == 2) push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_LOST);
        if (frame == 4) push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_MINIMIZED);
        if (frame == 5) push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_GAINED);
        if (frame == 7) push(SDL_QUIT, 0);
    };
    std::string err;
    ASSERT_EQ(engine::RunDesktop(e, o, err), 0) << err;
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(frame, 7) << "the loop must end at the close";
    EXPECT_EQ(states, (std::vector<std::string>{"Background", "Foreground"}));
    EXPECT_EQ(paused, (std::vector<bool>{false, false, true, true, true, false, false}));
    // Engine time stands still from the focus loss to the focus gain, and runs on afterwards.
    ASSERT_EQ(times.size(), 7u);
    EXPECT_EQ(times[3], times[2]);
    EXPECT_EQ(times[5], times[2]);
    EXPECT_GT(times[6], times[5]);
}

// Touches through SDL's own event queue and finger list, in the desktop loop. Pushed events never
// enter SDL's finger list, so a pushed finger reads as lifted once its frame's events are in, as one
// whose lift went missing would: it must still show as one tap, and the next finger must be the
// pointer again rather than a second finger. A focus loss (passed on by the loop) cancels a touch.
TEST_F(DesktopRunTest, TouchesFromSdlsQueueTapAndLeaveNoFingerBehind)
{
    const auto finger = [](Uint32 type, SDL_FingerID id) {
        SDL_Event ev{};
        ev.type = type;
        ev.tfinger.touchId = 3;
        ev.tfinger.fingerId = id;
        ev.tfinger.x = 0.5f;
        ev.tfinger.y = 0.5f;
        SDL_PushEvent(&ev);
    };
    struct Seen {
        int touches;
        engine::TouchPhase phase;
        bool down, held, up;
    };
    std::vector<Seen> seen;
    int frame = 0;
    o.maxFrames = 8;
    o.beforeFrame = [&] {
        const Input& in = e.GetInput();
        seen.push_back({in.TouchCount(), in.TouchCount() ? in.GetTouch(0).phase : engine::TouchPhase::Stationary,
                        in.GetMouseButtonDown(0), in.GetMouseButton(0), in.GetMouseButtonUp(0)});
        ++frame;
        if (frame == 1) finger(SDL_FINGERDOWN, 7), finger(SDL_FINGERUP, 7);
        if (frame == 3) finger(SDL_FINGERDOWN, 8);
        if (frame == 5) {
            finger(SDL_FINGERDOWN, 9);
            SDL_Event focus{};
            focus.type = SDL_WINDOWEVENT;
            focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
            SDL_PushEvent(&focus);
        }
    };
    std::string err;
    ASSERT_EQ(engine::RunDesktop(e, o, err), 0) << err;
    using P = engine::TouchPhase;
    const Seen want[] = {
        {0, P::Stationary, false, false, false}, {1, P::Began, true, true, false}, // the tap of finger 7
        {1, P::Ended, false, false, true},       {1, P::Began, true, true, false}, // finger 8 alone
        {1, P::Ended, false, false, true},       {1, P::Began, true, true, false}, // finger 9, then the focus loss
        {1, P::Canceled, false, false, true},    {0, P::Stationary, false, false, false},
    };
    ASSERT_EQ(seen.size(), std::size(want));
    for (size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i + 1));
        EXPECT_EQ(seen[i].touches, want[i].touches);
        if (want[i].touches) { EXPECT_EQ(seen[i].phase, want[i].phase); }
        EXPECT_EQ(seen[i].down, want[i].down);
        EXPECT_EQ(seen[i].held, want[i].held);
        EXPECT_EQ(seen[i].up, want[i].up);
    }
}

TEST_F(DesktopRunTest, EngineQuitEndsTheLoopWithoutClosing)
{
    int frames = 0, closes = 0;
    o.onClose = [&] { ++closes; };
    o.beforeFrame = [&] {
        if (++frames == 3) e.Quit();
    };
    std::string err;
    ASSERT_EQ(engine::RunDesktop(e, o, err), 0) << err;
    EXPECT_EQ(frames, 3);
    EXPECT_EQ(e.GetTime().frameCount, 2);
    EXPECT_EQ(closes, 0);
}

// SDL events fed straight to the translation, as SDL would deliver them. The fixture keeps the list
// of fingers down that SDL keeps beside its events; a Lost(id) step takes a finger off that list
// without its lift event, as when the event goes missing.
class SdlInputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        tr.SetGeometry(100, 200, 200, 400); // a 2x high-DPI window
        tr.SetFingerDownQuery([this](int64_t, int64_t id) { return sdlDown.count(id) > 0; });
    }
    void Frame(const std::vector<SDL_Event>& events)
    {
        in.BeginFrame();
        tr.BeginFrame(in);
        for (const SDL_Event& ev : events) {
            if (ev.type == SDL_FINGERDOWN) sdlDown.insert(ev.tfinger.fingerId);
            if (ev.type == SDL_FINGERUP || ev.type == SDL_USEREVENT) sdlDown.erase(ev.tfinger.fingerId);
            if (ev.type != SDL_USEREVENT) tr.Handle(ev, in);
        }
        tr.EndFrame(in);
    }
    static SDL_Event Lost(SDL_FingerID id) { return Finger(SDL_USEREVENT, id, 0.0f, 0.0f); }
    static SDL_Event Window(Uint8 windowEvent)
    {
        SDL_Event ev{};
        ev.type = SDL_WINDOWEVENT;
        ev.window.event = windowEvent;
        return ev;
    }
    static SDL_Event Mouse(Uint32 type, int x, int y, Uint32 which = 0)
    {
        SDL_Event ev{};
        ev.type = type;
        if (type == SDL_MOUSEMOTION) ev.motion.x = x, ev.motion.y = y, ev.motion.which = which;
        else ev.button.x = x, ev.button.y = y, ev.button.button = SDL_BUTTON_LEFT, ev.button.which = which;
        return ev;
    }
    static SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y)
    {
        SDL_Event ev{};
        ev.type = type;
        ev.tfinger.fingerId = id;
        ev.tfinger.x = x;
        ev.tfinger.y = y;
        return ev;
    }
    engine::SdlInput tr;
    Input in;
    std::set<SDL_FingerID> sdlDown;
};

TEST_F(SdlInputTest, MouseIsThePrimaryPointerInDrawablePixelsFromTheBottom)
{
    Frame({Mouse(SDL_MOUSEMOTION, 10, 0), Mouse(SDL_MOUSEBUTTONDOWN, 25, 150)});
    EXPECT_NEAR(in.MousePosition().x, 51.0f, 0.01f);
    EXPECT_NEAR(in.MousePosition().y, 400.0f - 301.0f, 0.01f);
    EXPECT_TRUE(in.GetMouseButtonDown(0));
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.preciseY = 2.0f;
    wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    Frame({Mouse(SDL_MOUSEBUTTONUP, 25, 150), wheel});
    EXPECT_TRUE(in.GetMouseButtonUp(0));
    EXPECT_NEAR(in.GetAxis("Mouse ScrollWheel"), -0.2f, 1e-5f);
    // What SDL makes up from a touch is not a second pointer.
    Frame({Mouse(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_TOUCH_MOUSEID)});
    EXPECT_FALSE(in.GetMouseButtonDown(0));
}

TEST_F(SdlInputTest, KeysMapToTheGameKeys)
{
    const std::pair<SDL_Keycode, Key> table[] = {{SDLK_PAGEUP, Key::PageUp},
                                                 {SDLK_PAGEDOWN, Key::PageDown},
                                                 {SDLK_UP, Key::UpArrow},
                                                 {SDLK_DOWN, Key::DownArrow},
                                                 {SDLK_LEFT, Key::LeftArrow},
                                                 {SDLK_RIGHT, Key::RightArrow},
                                                 {SDLK_HOME, Key::Home},
                                                 {SDLK_ESCAPE, Key::Escape},
                                                 {SDLK_AC_BACK, Key::Escape},
                                                 {SDLK_RETURN, Key::Return},
                                                 {SDLK_SPACE, Key::Space},
                                                 {SDLK_F11, Key::F11},
                                                 {SDLK_p, Key::P},
                                                 {SDLK_a, Key::Count}};
    for (const auto& [sdl, key] : table) EXPECT_EQ(engine::SdlInput::MapKey(sdl), key) << SDL_GetKeyName(sdl);
    SDL_Event down{};
    down.type = SDL_KEYDOWN;
    down.key.keysym.sym = SDLK_PAGEUP;
    Frame({down});
    EXPECT_TRUE(in.GetKeyDown(Key::PageUp));
    down.key.repeat = 1;
    Frame({down});
    EXPECT_FALSE(in.GetKeyDown(Key::PageUp));
    EXPECT_TRUE(in.GetKey(Key::PageUp));
}

TEST_F(SdlInputTest, OneTouchIsThePointerASecondMakesAPinchWithoutAPick)
{
    Frame({Finger(SDL_FINGERDOWN, 7, 0.25f, 0.25f)});
    EXPECT_TRUE(in.GetMouseButtonDown(0));
    EXPECT_NEAR(in.MousePosition().x, 50.0f, 0.01f);
    EXPECT_NEAR(in.MousePosition().y, 300.0f, 0.01f);
    ASSERT_EQ(in.TouchCount(), 1);
    EXPECT_EQ(in.GetTouch(0).phase, engine::TouchPhase::Began);

    Frame({Finger(SDL_FINGERMOTION, 7, 0.3f, 0.25f)});
    EXPECT_NEAR(in.MousePosition().x, 60.0f, 0.01f);
    EXPECT_EQ(in.GetTouch(0).phase, engine::TouchPhase::Moved);
    EXPECT_NEAR(in.GetTouch(0).deltaPosition.x, 10.0f, 0.01f);

    // The second finger lets the pointer go in a frame that shows two touches.
    Frame({Finger(SDL_FINGERDOWN, 9, 0.7f, 0.7f)});
    EXPECT_TRUE(in.GetMouseButtonUp(0));
    ASSERT_EQ(in.TouchCount(), 2);
    Frame({Finger(SDL_FINGERMOTION, 7, 0.2f, 0.2f), Finger(SDL_FINGERMOTION, 9, 0.8f, 0.8f)});
    EXPECT_FALSE(in.GetMouseButton(0));
    EXPECT_NEAR(in.MousePosition().x, 60.0f, 0.01f) << "a pinch does not drag the pointer";
    Frame({Finger(SDL_FINGERUP, 9, 0.8f, 0.8f)});
    Frame({Finger(SDL_FINGERUP, 7, 0.2f, 0.2f)});
    EXPECT_FALSE(in.GetMouseButtonUp(0)) << "the end of a pinch is no tap";
    ASSERT_EQ(in.TouchCount(), 1);
    EXPECT_EQ(in.GetTouch(0).phase, engine::TouchPhase::Ended);
    Frame({});
    EXPECT_EQ(in.TouchCount(), 0);
    // Afterwards a single touch is the pointer again.
    Frame({Finger(SDL_FINGERDOWN, 11, 0.5f, 0.5f)});
    EXPECT_TRUE(in.GetMouseButtonDown(0));
}

// A finger down and up between two frames is a whole tap: Began with the pointer pressed, then Ended
// with the pointer released, on two frames. Two such taps in a row stay two taps of one finger.
TEST_F(SdlInputTest, AFingerLiftedInTheFrameItLandedShowsItsPressThenItsLift)
{
    for (int tap = 0; tap < 2; ++tap) {
        SCOPED_TRACE(tap);
        Frame({Finger(SDL_FINGERDOWN, 7, 0.25f, 0.25f), Finger(SDL_FINGERUP, 7, 0.3f, 0.25f)});
        ASSERT_EQ(in.TouchCount(), 1);
        EXPECT_EQ(in.GetTouch(0).phase, engine::TouchPhase::Began);
        EXPECT_TRUE(in.GetMouseButtonDown(0));
        EXPECT_TRUE(in.GetMouseButton(0));
        EXPECT_FALSE(in.GetMouseButtonUp(0));
        EXPECT_NEAR(in.MousePosition().x, 60.0f, 0.01f) << "the pointer is where the finger left";
        Frame({});
        ASSERT_EQ(in.TouchCount(), 1);
        EXPECT_EQ(in.GetTouch(0).phase, engine::TouchPhase::Ended);
        EXPECT_TRUE(in.GetMouseButtonUp(0));
        EXPECT_FALSE(in.GetMouseButton(0));
        Frame({});
        EXPECT_EQ(in.TouchCount(), 0);
        EXPECT_FALSE(in.GetMouseButtonUp(0));
    }
}

// A lift that never arrives must not leave a finger down for good: the next touch would count as a
// second finger, a pinch that never picks. Each way the lift goes missing, then a new tap.
TEST_F(SdlInputTest, AFingerWhoseLiftWentMissingGoesAndTheNextTouchIsATap)
{
    struct Case {
        const char* what;
        std::vector<SDL_Event> loss;
        engine::TouchPhase phase; // of the lost finger on the frame of the loss
    };
    const Case cases[] = {
        {"SDL no longer lists the finger, its lift event lost", {Lost(7)}, engine::TouchPhase::Ended},
        {"the window loses the focus with the finger down",
         {Window(SDL_WINDOWEVENT_FOCUS_LOST)},
         engine::TouchPhase::Canceled},
        {"the window is hidden with the finger down", {Window(SDL_WINDOWEVENT_HIDDEN)}, engine::TouchPhase::Canceled},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        in = Input();
        tr = engine::SdlInput();
        SetUp();
        sdlDown.clear();
        Frame({Finger(SDL_FINGERDOWN, 7, 0.25f, 0.25f)});
        Frame({});
        ASSERT_TRUE(in.GetMouseButton(0));
        Frame(c.loss);
        ASSERT_EQ(in.TouchCount(), 1);
        EXPECT_EQ(in.GetTouch(0).phase, c.phase);
        EXPECT_TRUE(in.GetMouseButtonUp(0));
        Frame({});
        EXPECT_EQ(in.TouchCount(), 0);
        Frame({Finger(SDL_FINGERDOWN, 8, 0.5f, 0.5f)});
        EXPECT_EQ(in.TouchCount(), 1);
        EXPECT_TRUE(in.GetMouseButtonDown(0)) << "the next touch is the pointer, not a second finger";
        Frame({Finger(SDL_FINGERUP, 8, 0.5f, 0.5f)});
        EXPECT_TRUE(in.GetMouseButtonUp(0));
    }
}

// A lift for a finger the translation never saw tells it that its list is behind SDL's: fingers SDL
// no longer lists go at once, so a finger landing later in the same frame is the pointer.
TEST_F(SdlInputTest, ALiftOfAnUnknownFingerDropsTheFingersSdlNoLongerLists)
{
    Frame({Finger(SDL_FINGERDOWN, 7, 0.25f, 0.25f)});
    Frame({Lost(7), Finger(SDL_FINGERUP, 5, 0.1f, 0.1f), Finger(SDL_FINGERDOWN, 8, 0.5f, 0.5f)});
    EXPECT_TRUE(in.GetMouseButtonUp(0));
    EXPECT_TRUE(in.GetMouseButtonDown(0)) << "finger 8 is the only one down";
    EXPECT_TRUE(in.GetMouseButton(0));
    EXPECT_NEAR(in.MousePosition().x, 100.0f, 0.01f);
}

TEST(SdlAudioTest, ClipsConvertOnceAndOverlapOnTheirOwnChannels)
{
    setenv("SDL_AUDIODRIVER", "dummy", 0); // no sound card needed
    engine::SdlAudio audio;
    std::string err;
    if (!audio.Open(err)) GTEST_SKIP() << err;
    engine::SoundClip clip;
    clip.name = "Sounds/test";
    clip.sampleRate = 22050;
    clip.samples.assign(22050, 1000); // a second, long enough to still play
    audio.Play(clip, 0.5f);
    const int first = audio.LastChannel();
    audio.Play(clip, 3.0f);
    const int second = audio.LastChannel();
    audio.Play(clip, -1.0f);
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);
    EXPECT_NE(first, second);
    EXPECT_EQ(audio.CachedClips(), 1u);
    EXPECT_EQ(audio.PlayingChannels(), 3);
    const std::pair<float, int> volumes[] = {{0.5f, 64}, {1.0f, 128}, {3.0f, 128}, {-1.0f, 0}, {0.0f, 0}};
    for (const auto& [v, mix] : volumes) EXPECT_EQ(engine::SdlAudio::MixerVolume(v), mix) << v;
    // More sounds than channels: the oldest gives way, nothing is refused.
    for (int i = 0; i < engine::SdlAudio::kChannels + 4; ++i) audio.Play(clip, 1.0f);
    EXPECT_GE(audio.LastChannel(), 0);
    EXPECT_EQ(audio.PlayingChannels(), engine::SdlAudio::kChannels);
}

// The mixer: voices add at their volumes into every channel of a frame, sums past 16 bits clip, and
// a voice that runs out mid-buffer leaves silence after it and its voice free.
TEST(SdlAudioTest, VoicesAddAtTheirVolumesClipAndEnd)
{
    using Voice = engine::SdlAudio::Voice;
    const std::vector<int16_t> loud(8, 30000), quiet(8, 1000), shortClip = {-2000, -2000};
    struct Case {
        const char* what;
        std::vector<Voice> voices;
        int16_t first, last; // the first and the last frame's samples
        int freeAfter;       // voices free after the buffer
    } cases[] = {
        {"silence", {Voice{}, Voice{}}, 0, 0, 2},
        {"one voice at half volume", {Voice{&quiet, 0, 64, 1}}, 500, 500, 0},
        {"two voices add", {Voice{&quiet, 0, 128, 1}, Voice{&quiet, 0, 64, 2}}, 1500, 1500, 0},
        {"a sum past 16 bits clips", {Voice{&loud, 0, 128, 1}, Voice{&loud, 0, 128, 2}}, 32767, 32767, 0},
        {"a voice that ends mid-buffer", {Voice{&shortClip, 0, 128, 1}, Voice{&quiet, 4, 0, 2}}, -2000, 0, 2},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<int16_t> out(8, 123); // 4 stereo frames
        engine::SdlAudio::MixVoices(c.voices, out, 2);
        EXPECT_EQ(out[0], c.first);
        EXPECT_EQ(out[1], c.first) << "both channels of a frame";
        EXPECT_EQ(out[7], c.last);
        EXPECT_EQ(std::count_if(c.voices.begin(), c.voices.end(), [](const Voice& v) { return !v.samples; }),
                  c.freeAfter);
    }
}

TEST(FontAtlasTest, MissingFontGivesTheInstallHint)
{
    engine::FontAtlas f;
    std::string err;
    EXPECT_FALSE(f.Open({{"/nonexistent/font.ttc", 0}, {"", 0}, "abc"}, err));
    EXPECT_EQ(err, "the UI font /nonexistent/font.ttc could not be read");
    EXPECT_FALSE(f.Open(mj::art::GameUiFontIn("/nonexistent"), err));
    EXPECT_FALSE(f.IsOpen());
    // The game says what to install before it opens a window.
    const auto hint = mj::art::CheckFontsIn("/nonexistent");
    ASSERT_TRUE(hint);
    EXPECT_NE(hint->find("fonts-noto-cjk"), std::string::npos) << *hint;
}

// Sizes are baked as texts ask for them and let go when a later scene no longer does; until a size is
// baked its nearest neighbour stands in, of the same face where there is one.
TEST(FontAtlasTest, BakesTheSizesTextsAskForAndDropsThoseANewSceneDoesNotUse)
{
    engine::FontAtlas f;
    ImFontAtlas atlas;
    std::string err;
    ASSERT_TRUE(f.Open(mj::art::GameUiFont(), err)) << err;
    ASSERT_TRUE(f.Build(atlas, err)) << err;
    EXPECT_EQ(f.BakedSizes(false), 1) << "the smallest regular size before any text asks";
    const int smallHeight = atlas.TexHeight;
    ImFont* small = f.Pick(20.0f, false);
    ASSERT_NE(small, nullptr);
    EXPECT_FALSE(f.NeedsRebuild());

    EXPECT_EQ(f.Pick(60.0f, false), small) << "the baked size stands in";
    EXPECT_TRUE(f.NeedsRebuild());
    ASSERT_TRUE(f.Build(atlas, err)) << err;
    EXPECT_EQ(f.BakedSizes(false), 1 | 4);
    ImFont* large = f.Pick(60.0f, false);
    ASSERT_NE(large, nullptr);
    EXPECT_EQ(large->FontSize, 96.0f);
    EXPECT_FALSE(f.NeedsRebuild());
    EXPECT_GT(atlas.TexHeight, smallHeight * 4) << "the large size is most of the atlas";

    // Bold asks for the bold face at that size.
    f.Want("Bold", true);
    ASSERT_TRUE(f.Build(atlas, err)) << err;
    ASSERT_TRUE(f.HasBoldFace());
    ImFont* stand = f.Pick(40.0f, true);
    EXPECT_TRUE(stand != nullptr && f.NeedsRebuild());
    ASSERT_TRUE(f.Build(atlas, err)) << err;
    EXPECT_EQ(f.BakedSizes(true), 2);
    EXPECT_EQ(f.Pick(40.0f, true)->FontSize, 48.0f);

    // A new scene whose first frame draws small regular texts only: the rest goes at the next build.
    f.ForgetSizes();
    EXPECT_NE(f.Pick(18.0f, false), nullptr);
    EXPECT_FALSE(f.NeedsRebuild());
    f.FrameDrawn();
    EXPECT_TRUE(f.NeedsRebuild());
    ASSERT_TRUE(f.Build(atlas, err)) << err;
    EXPECT_EQ(f.BakedSizes(false), 1);
    EXPECT_EQ(f.BakedSizes(true), 0);
    EXPECT_EQ(atlas.TexHeight, smallHeight);
    f.FrameDrawn();
    EXPECT_FALSE(f.NeedsRebuild()) << "dropped once, not every frame";
}

TEST(FontAtlasTest, StartsWithTheGameMessagesAndAsksForARebuildOnlyForNewCharacters)
{
    engine::FontAtlas f;
    std::string err;
    ASSERT_TRUE(f.Open(mj::art::GameUiFont(), err)) << err;
    EXPECT_TRUE(f.Has(U'鎖') && f.Has(U'！') && f.Has(U'7') && f.Has(U'A'));
    EXPECT_FALSE(f.Has(U'龍'));
    EXPECT_FALSE(f.Want("已消除 123 OK", false)) << "all of it is baked from the start";
    EXPECT_TRUE(f.Want("龍", false));
    EXPECT_TRUE(f.Has(U'龍'));
    EXPECT_FALSE(f.Want("龍龍", false));

    const std::pair<std::string, std::vector<char32_t>> utf8[] = {
        {"a區!", {U'a', U'區', U'!'}}, {"\xE5\x8D", {0xFFFD}}, {"\xFFz", {0xFFFD, U'z'}}};
    for (const auto& [text, want] : utf8) {
        std::vector<char32_t> got;
        for (size_t i = 0; i < text.size();) got.push_back(engine::FontAtlas::NextCodePoint(text, i));
        EXPECT_EQ(got, want);
    }
}

} // namespace

// While the start-up screen shows, the menu's pictures, mesh and shaders are made a frame at a time,
// so that the menu's first frame has nothing left to draw or upload.
TEST(StartUpPreparation, TheMenusFirstFrameFindsItsPicturesReady)
{
    engine::OffscreenRenderer r;
    std::string err;
    if (!r.Open(390, 844, mj::art::GameUiFont(), err)) GTEST_SKIP() << "no offscreen GL: " << err;
    mj::Game game;
    engine::Engine& e = game.engine;
    e.SetStore(engine::Store::OpenInMemory(&e.GetLog()));
    e.SetScreenSize(390, 844);
    mj::RegisterGame(game);
    ASSERT_TRUE(e.LoadSceneNow("StartUp"));
    int prepared = 0;
    for (int i = 0; i < 600 && e.ActiveScene() == "StartUp"; ++i) {
        e.Step(1.0f / 60.0f);
        if (e.PresentHeld() || e.ActiveScene() != "StartUp") continue;
        r.Render(e);
        prepared += r.PrepareOne(e);
    }
    ASSERT_EQ(e.ActiveScene(), "Menu");
    EXPECT_GT(prepared, 20) << "pictures, the mesh and the shaders, one a frame";
    const long long uploads = r.TextureUploads();
    for (int i = 0; i < 10 && e.PresentHeld(); ++i) e.Step(1.0f / 60.0f);
    ASSERT_FALSE(e.PresentHeld());
    r.Render(e);
    EXPECT_EQ(r.TextureUploads(), uploads) << "the menu's first frame drew a picture of its own";
    EXPECT_FALSE(r.PrepareOne(e)) << "the start-up screen's preparations end with it";
}
