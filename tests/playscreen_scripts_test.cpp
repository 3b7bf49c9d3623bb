// The orbit camera rig and the small scene scripts of the play screen, each in a bare scene.
#include "engine/headless/HeadlessPlatform.h"
#include "playscreen/CameraProc.h"
#include "playscreen/CameraWallClip.h"
#include "playscreen/FinalProc.h"
#include "playscreen/OrbitCameraRig.h"
#include "playscreen/PlayHintLevelMess.h"
#include "playscreen/SelfRotate.h"
#include "playscreen/TextProc.h"
#include "playscreen/UI_Script.h"
#include "state/Game.h"

#include <gtest/gtest.h>

#include <functional>

using engine::GameObject;
using engine::Vec3;

namespace {

// Frame counts in these tests turn into seconds through this step: 30 frames are 0.5 s, 60 frames
// are 1 s.
constexpr float kDt = 1.0f / 60.0f;

// Owns a whole game that runs one scene built by the test. The two references point into the game
// member, so it has to stay declared before them, and a copied Bare would still refer to the first
// one's game.
struct Bare {
    mj::Game game;
    engine::Engine& e = game.engine;
    mj::SharedState& s = game.state;

    // The scene is loaded before the constructor ends, so a test can look up objects and change
    // script fields before the first frame runs.
    explicit Bare(const std::function<void(engine::Engine&)>& build)
    {
        e.RegisterScene("Bare", build);
        EXPECT_TRUE(e.LoadSceneNow("Bare"));
    }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i) engine::HeadlessFrame(e, kDt);
    }
    GameObject* Find(const std::string& p) { return e.Find(p); }
};

// Signed angle in (-180, 180].
float Wrap(float deg)
{
    while (deg > 180.0f) deg -= 360.0f;
    while (deg <= -180.0f) deg += 360.0f;
    // 315 comes out as -45, so a downward and an upward tilt compare by sign; -180 itself becomes
    // 180.
    return deg;
}

// A rig at the origin; the camera 10 units behind the pivot.
void BuildRig(engine::Engine& e)
{
    GameObject* rig = e.CreateObject("CameraRig");
    GameObject* pivot = e.CreateObject("Pivot", rig);
    GameObject* cam = e.CreateObject("MainCamera", pivot);
    cam->camera.emplace();
    cam->SetLocalPosition(Vec3(0.0f, 0.0f, -10.0f));
    auto& r = rig->AddScript<mj::OrbitCameraRig>();
    // Without smoothing the tests expect the full turn on the frame that has the input, so they
    // can compare exact angles after a single frame.
    r.m_TurnSmoothing = 0.0f;
    // The rig then follows only a target that a test assigns by hand.
    r.m_AutoTargetPlayer = false;
    rig->AddScript<mj::CameraWallClip>();
}

} // namespace

// Yaw is read from the rig and tilt from its pivot child. The input is a held value, not an event:
// it counts again on each frame until it is set back to 0, so 3 frames at 6 degrees make 18.
TEST(OrbitRig, TurnsByTheInputEveryFrameWithinTheTiltLimits)
{
    Bare b(BuildRig);
    GameObject* rig = b.Find("CameraRig");
    GameObject* pivot = b.Find("CameraRig/Pivot");
    auto yaw = [&] { return Wrap(rig->EulerAngles().y); };
    auto tilt = [&] { return Wrap(pivot->LocalEulerAngles().x); };

    b.s.Rig.RotXVal = 4.0f; // 4 x turn speed 1.5
    b.Frames(1);
    EXPECT_NEAR(yaw(), 6.0f, 1e-3f);
    b.Frames(2);
    EXPECT_NEAR(yaw(), 18.0f, 1e-3f);
    b.s.Rig.RotXVal = 0.0f;
    b.Frames(3);
    EXPECT_NEAR(yaw(), 18.0f, 1e-3f);

    struct Case {
        float input;
        int frames;
        float tilt;
    };
    // The cases build on each other, since the tilt is not reset. At 1.5 degrees per unit, -10
    // adds 15 a frame: one frame gives 15, ten more would give 165 but stop at 75. Three frames of
    // 10 take off 45 and leave 30, and 30 then runs into the lower limit of -45.
    for (const Case c :
         {Case{-10.0f, 1, 15.0f}, Case{-10.0f, 10, 75.0f}, Case{10.0f, 3, 30.0f}, Case{30.0f, 10, -45.0f}}) {
        b.s.Rig.RotYVal = c.input;
        b.Frames(c.frames);
        EXPECT_NEAR(tilt(), c.tilt, 1e-3f) << c.input << " x " << c.frames;
    }
    b.s.Rig.RotYVal = 0.0f;

    // A stopped clock stops the turn, and the cursor re-lock on a button release with it.
    auto& r = *rig->GetScript<mj::OrbitCameraRig>();
    r.m_LockCursor = true; // switched on after creation: the cursor is not locked yet
    auto click = [&] {
        // Press and release are both fed between BeginFrame and Step, so a single step sees the
        // whole click.
        b.e.GetInput().BeginFrame();
        b.e.GetInput().FeedPointerButton(0, true);
        b.e.GetInput().FeedPointerButton(0, false);
        b.e.Step(kDt);
    };
    b.e.GetTime().timeScale = 0.0f;
    // The turn input stays on during the stopped clock. Five frames and the click would add 36
    // degrees if it still counted, so an unchanged 18 shows that it does not.
    b.s.Rig.RotXVal = 4.0f;
    b.Frames(5);
    click();
    EXPECT_NEAR(yaw(), 18.0f, 1e-3f);
    EXPECT_FALSE(r.CursorLocked());
    b.e.GetTime().timeScale = 1.0f;
    click();
    EXPECT_TRUE(r.CursorLocked());
}

TEST(OrbitRig, FollowsItsTargetAFractionPerSecond)
{
    Bare b([](engine::Engine& e) {
        BuildRig(e);
        e.CreateObject("Target")->SetPosition(Vec3(60.0f, 0.0f, 0.0f));
    });
    b.Find("CameraRig")->GetScript<mj::OrbitCameraRig>()->m_Target = b.Find("Target");
    b.Frames(1);
    EXPECT_NEAR(b.Find("CameraRig")->Position().x, 1.0f, 1e-3f); // 1/60 of the way at speed 1
}

// Distances are positive, while the camera's local z is negative. Two lengths compete: the placed
// distance of 10, and the zoom distance, which also sets how near a wall may push the camera.
TEST(OrbitRig, ZoomDistanceWinsOverThePlacedDistanceAndObstaclesPullIn)
{
    Bare b(BuildRig);
    GameObject* cam = b.Find("CameraRig/Pivot/MainCamera");
    auto* clip = b.Find("CameraRig")->GetScript<mj::CameraWallClip>();
    EXPECT_FLOAT_EQ(clip->m_OriginalDist, 10.0f);

    b.s.Rig.closestDistance1 = 17.0f;
    b.Frames(1);
    EXPECT_FLOAT_EQ(cam->LocalPosition().z, -17.0f);
    b.s.Rig.closestDistance1 = 84.0f;
    b.Frames(1);
    EXPECT_FLOAT_EQ(cam->LocalPosition().z, -84.0f);
    b.s.Rig.closestDistance1 = 17.0f; // a big step in lands exactly, with no frame at the placed distance
    b.Frames(1);
    EXPECT_FLOAT_EQ(cam->LocalPosition().z, -17.0f);

    // A wall 5 units behind the pivot pulls the camera in front of it, down to the zoom distance only.
    GameObject* wall = b.e.CreateObject("Wall");
    wall->boxCollider.emplace();
    // One unit thick and centred at -5, the wall has its near face at -4.5.
    wall->boxCollider->size = Vec3(4.0f, 4.0f, 1.0f);
    wall->SetPosition(Vec3(0.0f, 0.0f, -5.0f));
    b.Frames(30);
    // The wall is detected, but 17 is the nearest distance allowed, so the camera stays behind it.
    EXPECT_FLOAT_EQ(cam->LocalPosition().z, -17.0f);
    EXPECT_TRUE(clip->protecting);
    // With the lower bound out of the way, the wall alone decides where the camera stops.
    b.s.Rig.closestDistance1 = 0.5f;
    b.Frames(60);
    EXPECT_NEAR(cam->LocalPosition().z, -4.45f, 0.1f); // the swept sphere touches the wall's face
    // The box now spans -9.45 to -0.2. Its near face is closer than the zoom distance of 0.5, so
    // the camera stops at -0.5 instead of going on to the face.
    wall->boxCollider->size = Vec3(4.0f, 4.0f, 9.25f); // reaches to 0.2 behind the pivot
    wall->SetPosition(Vec3(0.0f, 0.0f, -4.825f));
    b.Frames(60);
    EXPECT_FLOAT_EQ(cam->LocalPosition().z, -0.5f);
    wall->boxCollider->isTrigger = true; // triggers never clip
    // With nothing in the way the camera eases back to the placed 10, because the zoom distance of
    // 0.5 is smaller; the frames give it time to arrive.
    b.Frames(120);
    EXPECT_FALSE(clip->protecting);
    EXPECT_NEAR(cam->LocalPosition().z, -10.0f, 0.05f);
}

TEST(SceneScripts, CameraProcRateLimitsItsRequests)
{
    Bare b([](engine::Engine& e) { e.CreateObject("Cam")->AddScript<mj::CameraProc>(); });
    auto& c = *b.Find("Cam")->GetScript<mj::CameraProc>();
    // One request more than the limit: the 31st is refused and the count stays at 30. A request
    // the other way takes one off, which makes room for exactly one more.
    for (int i = 0; i < 31; ++i) {
        c.CamMoveX(1.0f);
        b.Frames(1);
    }
    EXPECT_EQ(c.CamMoveXCount, 30);
    c.CamMoveX(-1.0f);
    b.Frames(1);
    EXPECT_EQ(c.CamMoveXCount, 29);
    c.CamMoveX(1.0f);
    b.Frames(1);
    c.CamMoveX(1.0f);
    EXPECT_EQ(c.CamMoveXCount, 30);

    c.CamZoom(12.0f);
    EXPECT_FLOAT_EQ(c.CamZoomIOSpeed, 3.0f);
    c.CamZoom(-12.0f); // still running: ignored
    EXPECT_FLOAT_EQ(c.CamZoomIOSpeed, 3.0f);
    // Once the first zoom has run out, the opposite request is accepted. Requests of equal size
    // differ in speed by direction: 3.0 one way, 2.5 the other.
    b.Frames(2);
    c.CamZoom(-12.0f);
    EXPECT_FLOAT_EQ(c.CamZoomIOSpeed, -2.5f);
    EXPECT_FLOAT_EQ(c.CamZoomVal, 0.5f);
}

TEST(SceneScripts, LevelMessageDropsWaitsAndRisesAndRestarts)
{
    Bare b([](engine::Engine& e) {
        GameObject* m = e.CreateObject("LevelMess");
        m->text.emplace();
        e.CreateObject("Mess")->AddScript<mj::PlayHintLevelMess>();
    });
    GameObject* m = b.Find("LevelMess");
    b.s.PlayHintLevelMess.String = "Level 3";
    b.s.PlayHintLevelMess.StartFlag = true;
    b.Frames(1);
    EXPECT_EQ(m->text->text, "Level 3");
    EXPECT_FLOAT_EQ(m->Position().y, -92.0f);
    b.Frames(30);
    // The frame that starts the message only places it at -92. The next 30 frames drop it at 4.5
    // units a second, to -94.25.
    EXPECT_NEAR(m->Position().y, -92.0f - 4.5f * 0.5f, 0.01f);
    // A start while moving begins again at the resting place.
    b.s.PlayHintLevelMess.StartFlag = true;
    b.Frames(1);
    EXPECT_FLOAT_EQ(m->Position().y, -92.0f);
    b.Frames(90); // 1.5 s: the drop of 5 units is done
    // 1.5 s at 4.5 a second would be 6.75 units, so the drop has to stop at 5 and the message then
    // waits there.
    EXPECT_FLOAT_EQ(m->Position().y, -97.0f);
    b.Frames(60);
    EXPECT_NEAR(m->Position().y, -92.0f, 0.01f);
    b.Frames(60);
    EXPECT_EQ(static_cast<int>(b.Find("Mess")->GetScript<mj::PlayHintLevelMess>()->RunStep), 1003);
}

TEST(SceneScripts, UiScriptLaysOutForTheScreenWidth)
{
    struct Case {
        int w, h;
        float x, y, font;
    };
    // The layout scales with the width. At 720, two thirds of 1080, x is 167 x 2/3 = 111.333 and
    // the gap to the top shrinks from 60 to 40. The font size would be 29.33 but is expected as a
    // whole 29.
    for (const Case c : {Case{1080, 1920, 167.0f, 1860.0f, 44.0f}, Case{720, 1280, 111.333f, 1240.0f, 29.0f}}) {
        mj::Game game;
        // The size is set before the scene loads, which Bare cannot do because its constructor
        // loads at once.
        game.engine.SetScreenSize(c.w, c.h);
        game.engine.RegisterScene("Hud", [](engine::Engine& e) {
            GameObject* canvas = e.CreateObject("Canvas");
            for (const char* n :
                 {"TitleImage", "ProgressBarBack", "ProgressBar", "TextLevel", "TextTiles", "TextTime", "TextBest"}) {
                GameObject* o = e.CreateObject(n, canvas);
                o->rect.emplace();
                o->text.emplace();
            }
            canvas->AddScript<mj::UI_Script>();
        });
        ASSERT_TRUE(game.engine.LoadSceneNow("Hud"));
        game.state.UI_Script.ProgressBarVal = 0.25f;
        engine::HeadlessFrame(game.engine, kDt);
        GameObject* level = game.engine.Find("Canvas/TextLevel");
        EXPECT_NEAR(level->Position().x, c.x, 0.01f) << c.w;
        EXPECT_NEAR(level->Position().y, c.y, 0.01f) << c.w;
        EXPECT_FLOAT_EQ(level->text->fontSize, c.font) << c.w;
        EXPECT_FLOAT_EQ(game.engine.Find("Canvas/ProgressBar")->LocalScale().x, 0.25f);
    }
}

TEST(SceneScripts, SpinTextsAndTheGameOverSign)
{
    Bare b([](engine::Engine& e) {
        e.GetResources().RegisterTemplate("Text/text_gameover", [](engine::Engine& en) {
            GameObject* o = en.CreateObject("GameOver");
            o->text.emplace();
            return o;
        });
        e.GetResources().RegisterTemplate("Test/NewRecord",
                                          [](engine::Engine& en) { return en.CreateObject("NewRecord"); });
        GameObject* spin = e.CreateObject("Spin");
        spin->AddScript<mj::SelfRotate>();
        GameObject* f = e.CreateObject("Final");
        f->AddScript<mj::FinalProc>();
        f->AddScript<mj::TextProc>().NewRecordObj = "Test/NewRecord";
    });
    b.Frames(60);
    // One second: 10 degrees about the backward axis.
    const Vec3 up = b.Find("Spin")->Up();
    // Only the size of the tilt is checked, not its direction; the unchanged forward axis shows
    // that the object rolls and does not turn away.
    EXPECT_NEAR(std::fabs(up.x), std::sin(10.0f * engine::kDeg2Rad), 1e-3f);
    EXPECT_NEAR(b.Find("Spin")->Forward().z, 1.0f, 1e-4f);

    auto& fp = *b.Find("Final")->GetScript<mj::FinalProc>();
    fp.CreateGameOver();
    ASSERT_TRUE(fp.resobj[0]);
    EXPECT_FLOAT_EQ(fp.resobj[0]->Position().y, 7.0f);
    EXPECT_FLOAT_EQ(fp.resobj[0]->text->color.w, 0.5f);
    b.Frames(30);
    // From 7 to 2 in half a second is 10 units a second. Another half second would end at -3, so
    // the sign has to stop at 0.
    EXPECT_NEAR(fp.resobj[0]->Position().y, 2.0f, 0.01f);
    b.Frames(30);
    EXPECT_FLOAT_EQ(fp.resobj[0]->Position().y, 0.0f);
    fp.CreateFinalTime();
    EXPECT_TRUE(b.Find("FinalExplosion") && b.Find("FinalExplosion")->particles);

    auto& tp = *b.Find("Final")->GetScript<mj::TextProc>();
    tp.CreateNewRecord("");
    ASSERT_TRUE(engine::Exists(tp.childNewRecordObj));
    b.Frames(5 * 60);
    EXPECT_TRUE(engine::Exists(tp.childNewRecordObj));
    // The object is still there after 5 s and gone 40 frames later, so its lifetime must end
    // between 5 and about 5.67 s.
    b.Frames(40);
    EXPECT_FALSE(engine::Exists(tp.childNewRecordObj));
}
