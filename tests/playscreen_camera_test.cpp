// The play screen's camera under a finger, as a phone gives it: the same share of the screen turns
// the view alike at any size and pixel density, a brisk drag at a low frame rate still turns it, no
// drag takes the camera under the ground, and a pair or a blocked pick gives a short vibration that
// the sound setting silences.
#include "art/Scenery.h"
#include "playscreen/OrbitCameraRig.h"
#include "tests/support/PlayWorld.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace mjtest;
using engine::GameObject;
using engine::Vec2;

namespace {

mj::OrbitCameraRig& Rig(PlayWorld& w) { return *w.E().Find("Cameras/CameraRig")->GetScript<mj::OrbitCameraRig>(); }

// A one-finger drag from the middle of the playing field: press, hold past the drag's 0.1 s, then
// `steps` moves of `share` of the screen (of its width, or of its height) each, one a frame of `dt`.
void Drag(PlayWorld& w, Vec2 share, int steps, float dt = 1.0f / 60.0f)
{
    auto& in = w.E().GetInput();
    const Vec2 size(static_cast<float>(w.E().ScreenWidth()), static_cast<float>(w.E().ScreenHeight()));
    const Vec2 step = share * size;
    w.Frame([&] { in.FeedPointerMove(Vec2(size.x * 0.5f, size.y * 0.45f)); });
    w.Frame([&] { in.FeedPointerButton(0, true); });
    w.Seconds(0.2f);
    for (int i = 0; i < steps; ++i) {
        in.BeginFrame();
        in.FeedPointerMove(in.MousePosition() + step);
        w.E().Step(dt);
    }
    w.Frame([&] { in.FeedPointerButton(0, false); });
    w.Frames(2);
}

} // namespace

TEST(PlayCamera, TheSameShareOfTheScreenTurnsTheViewAlikeAtEverySize)
{
    // 540 x 960 is the desktop's window (its turn per pixel is as it was); 1170 x 2532 a phone at
    // three device pixels per CSS pixel.
    struct Size {
        int w, h;
    };
    float reference = 0.0f;
    for (const Size s : {Size{540, 960}, Size{1080, 1920}, Size{1170, 2532}, Size{390, 844}}) {
        SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
        PlayWorld w(s.w, s.h);
        w.Load();
        ASSERT_TRUE(w.OpenPlay());
        const float before = Rig(w).m_LookAngle;
        Drag(w, Vec2(0.01f, 0.0f), 10);
        const float turned = Rig(w).m_LookAngle - before;
        if (s.w == 540) {
            // A tenth of the 540-pixel width: 54 pixels at 0.1 x 1.25 x 1.5 degrees a pixel.
            EXPECT_NEAR(turned, 54.0f * 0.1f * 1.25f * 1.5f, 0.5f);
            reference = turned;
        } else {
            EXPECT_NEAR(turned, reference, 0.05f * reference);
        }
    }
}

TEST(PlayCamera, ABriskDragAtALowFrameRateStillTurnsTheView)
{
    // Frames of 1/8 s with a move of 5 % of the width each: far beyond the jump window per frame, well
    // inside it per 1/60 s. At 60 frames a second the same per-frame move is a jump and ignored.
    struct Case {
        float dt;
        bool turns;
    };
    for (const Case c : {Case{1.0f / 8.0f, true}, Case{1.0f / 60.0f, false}}) {
        SCOPED_TRACE(c.dt);
        PlayWorld w(540, 960);
        w.Load();
        ASSERT_TRUE(w.OpenPlay());
        const float before = Rig(w).m_LookAngle;
        Drag(w, Vec2(0.05f, 0.0f), 4, c.dt);
        // Four moves of 27 pixels at 0.1 x 1.25 x 1.5 degrees a pixel.
        if (c.turns) EXPECT_NEAR(Rig(w).m_LookAngle - before, 4.0f * 27.0f * 0.1875f, 0.5f);
        else EXPECT_NEAR(Rig(w).m_LookAngle, before, 1e-3f);
    }
}

TEST(PlayCamera, NoDragOrZoomTakesTheCameraUnderTheGround)
{
    PlayWorld w(540, 960);
    w.Load();
    ASSERT_TRUE(w.OpenPlay());
    GameObject* cam = w.E().Find("Cameras/CameraRig/Pivot/MainCamera");
    ASSERT_TRUE(cam);
    const float floor = mj::art::kGroundY + Rig(w).m_GroundClearance;
    // Upward drags tilt the camera down below the board; then zoom out as far as the keys go.
    for (int i = 0; i < 4; ++i) Drag(w, Vec2(0.0f, 0.004f), 20);
    EXPECT_GE(cam->Position().y, floor - 0.05f);
    EXPECT_GT(Rig(w).m_TiltAngle, -Rig(w).m_TiltMin) << "the ground, not the tilt limit, stopped it";
    for (int i = 0; i < 60; ++i) w.Frame([&] { w.E().GetInput().FeedKey(engine::Key::PageDown, i % 2 == 0); });
    w.Frames(30);
    EXPECT_GE(cam->Position().y, floor - 0.05f);
    // Downward drags still tilt it up as before.
    const float low = Rig(w).m_TiltAngle;
    Drag(w, Vec2(0.0f, -0.004f), 20);
    EXPECT_GT(Rig(w).m_TiltAngle, low + 5.0f);
}

TEST(PlayCamera, APairAndABlockedPickVibrateWithTheSoundOn)
{
    struct Case {
        bool sound;
        std::vector<int> expected; // milliseconds, in order
    };
    for (const Case& c :
         {Case{true, {mj::PlayScriptShared::VibrateBlockedMs, mj::PlayScriptShared::VibratePairMs}}, Case{false, {}}}) {
        SCOPED_TRACE(c.sound);
        PlayWorld w(540, 960);
        w.Load();
        ASSERT_TRUE(w.OpenPlay());
        w.S().MenuScript.SelSoundFlag = c.sound;
        mj::MakeCube& b = *w.Board();
        // A blocked tile of the current area, then a free pair of it.
        GameObject* blocked = nullptr;
        for (const int idx : b.Model().AreaList()) {
            const mj::BoardTile& t = b.Model().Tile(idx);
            if (b.CheckOneCanbeSelect(t.X, t.Y, t.Z, 0) != 0) blocked = b.TileObject(b.Model().TileAt(t.X, t.Y, t.Z));
            if (blocked) break;
        }
        ASSERT_TRUE(blocked);
        w.E().GetAudio().ClearHistory();
        w.E().SendMessage("Scripts", "SeledObject", blocked->Name());
        w.Seconds(0.5f);
        ASSERT_GT(b.Model().CheckAllEnPair(), 0);
        GameObject* first = b.TileObject(b.Model().RememberedPair().First);
        GameObject* second = b.TileObject(b.Model().RememberedPair().Second);
        ASSERT_TRUE(first && second);
        // The pair search's second tile is free by itself; the first may be free only beside it.
        w.E().SendMessage("Scripts", "SeledObject", second->Name());
        w.Frames(2);
        w.E().SendMessage("Scripts", "SeledObject", first->Name());
        w.Seconds(0.5f);
        EXPECT_EQ(w.E().Find(first->Name()), nullptr) << "the pair is taken";
        std::vector<int> got;
        for (const auto& [ms, frame] : w.E().GetAudio().Vibrations()) got.push_back(ms);
        EXPECT_EQ(got, c.expected);
    }
}
