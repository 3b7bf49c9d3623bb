/*
 * Runs the nine-slot browser of the random levels, with a step machine kept in the shared
 * LevelRandScript state. Start finds the slot cameras and sets the first step; Update handles
 * touches before it runs the step, so a page change is drawn in the same frame. Picks work by
 * position: a screen point is projected onto the buttons' plane and compared with the fixed
 * centres in the header, so no colliders are involved. The page and the chosen level pass between
 * scenes through MenuScript.
 */
#include "levelselect/LevelRandScript.h"

#include "engine/Store.h"

#include <cmath>

namespace mj {

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

void LevelRandScript::Awake() { S().MenuScript.SelLevel = 0; }

void LevelRandScript::Start()
{
    MenuScriptShared& m = S().MenuScript;
    const int levels = S().LevelRandScript.MaxLevel[0];
    // Rounds up to whole pages: 50 levels in nine slots give 49 / 9 + 1 = 6 pages.
    m.SelPageMaxC = (levels - 1) / SlotCount + 1;
    SelPage = m.SelPageC;
    for (int n = 1; n <= SlotCount; ++n)
        LCamManager[static_cast<size_t>(n - 1)] = GetEngine().Find("L" + std::to_string(n) + " Camera");
    // A camera assigned beforehand is kept; the main camera is only the fallback. ScreenToWorld
    // needs one, and without it touches do nothing.
    if (!_camPlayer) _camPlayer = GetEngine().MainCamera();
    S().StartScript.InterstitialReloadFlag = true;
    ReadRecord();
    S().LevelRandScript.RunStep = BrowserStep::SetUp;
    // The orbit rig as on the other browsers: tilted, close, turning slowly.
    S().Rig.RotYVal = -10.0f;
    S().Rig.closestDistance1 = 10.0f;
}

void LevelRandScript::ReadRecord()
{
    auto& r = S().LevelRandScript;
    for (int l = 0; l < RecordReadMax; ++l) {
        // These keys carry the prefix "C0_" and so stay apart from the per-theme records of the
        // other browsers. Values not above zero are stored as 0.
        const float v = Store().GetFloat("RecordTimeC0_" + std::to_string(l));
        r.RecordTime[static_cast<size_t>(l)] = v > 0.0f ? v : 0.0f;
        const int c = Store().GetInt("RecordCountC0_" + std::to_string(l));
        r.RecordCount[static_cast<size_t>(l)] = c > 0 ? c : 0;
    }
}

void LevelRandScript::CreatePage()
{
    engine::Resources& res = Res();
    res.Instantiate("Level/pblv_randomtile", Vec3(0.0f, 4.1f, -2.7f));
    // The buttons are drawn at the same constants that TouchOneProc tests, so a button moved
    // through its constant keeps its touch area. The created objects are not kept here.
    res.Instantiate("Level/pblv_left", Vec3(LeftPos, ButtonPlaneZ));
    res.Instantiate("Level/pblv_right", Vec3(RightPos, ButtonPlaneZ));
    res.Instantiate("Level/pblv_menu", Vec3(HomePos, ButtonPlaneZ));
    res.Instantiate("Level/pblv_random", Vec3(RandomPos, ButtonPlaneZ));
}

void LevelRandScript::CreateAllCube(int page)
{
    const int levels = S().LevelRandScript.MaxLevel[0];
    for (int i = 0; i < SlotCount; ++i) {
        // On page 5 of 50 levels the slots get 45 to 49, and the last four get -1.
        const int n = i + page * SlotCount;
        GetEngine().SendMessage(LCamManager[static_cast<size_t>(i)], "CreateLevelRandom", n < levels ? n : -1);
    }
}

void LevelRandScript::RemoveAllCube()
{
    for (int i = 0; i < SlotCount; ++i) GetEngine().SendMessage(LCamManager[static_cast<size_t>(i)], "RemoveCube", i);
}

std::optional<Vec2> LevelRandScript::ScreenToWorld(const Vec2& screen) const
{
    if (!engine::Exists(_camPlayer) || !_camPlayer->camera) return std::nullopt;
    const engine::Ray ray = GetEngine().ScreenPointToRay(*_camPlayer, screen);
    // A ray almost parallel to the plane has no usable crossing, and the division below would blow
    // up.
    if (std::fabs(ray.direction.z) < 1e-6f) return std::nullopt;
    // Solves origin.z + t * direction.z = ButtonPlaneZ: from z = -12.9 looking along +z, t is 10.
    // A negative t means the plane lies behind the camera.
    const float t = (ButtonPlaneZ - ray.origin.z) / ray.direction.z;
    if (t < 0.0f) return std::nullopt;
    const Vec3 p = ray.origin + ray.direction * t;
    return Vec2(p.x, p.y);
}

void LevelRandScript::Play(int level)
{
    // The level and the flag are set before the scene is loaded, so they are in place for whatever
    // reads them there.
    S().MenuScript.SelLevelC = level;
    S().StartScript.InterstitialShowFlag = true;
    GetEngine().LoadScene(PlayScene);
}

void LevelRandScript::TouchOneProc(const Vec2& screen)
{
    const auto at = ScreenToWorld(screen);
    if (!at) return;
    const Vec2 p = *at;
    // Edges count as inside. The slot boxes do not overlap each other or the buttons: the lowest
    // row ends at y = -3.7 and the buttons begin at -4.325, so the order of the tests does not
    // change the result.
    auto within = [&p](Vec2 centre, Vec2 half) {
        return std::fabs(p.x - centre.x) <= half.x && std::fabs(p.y - centre.y) <= half.y;
    };
    MenuScriptShared& m = S().MenuScript;
    const int levels = S().LevelRandScript.MaxLevel[0];
    for (int k = 1; k <= SlotCount; ++k) {
        if (!within(SlotCentre[static_cast<size_t>(k - 1)], SlotHalf)) continue;
        // Slot 3 on page 2 is level 2 + 9 * 2 = 20, counted from 0.
        const int level = k - 1 + SlotCount * SelPage;
        if (level < levels) Play(level); // a slot past the last level holds nothing
        return;
    }
    const Vec2 pageHalf(0.75f, 0.375f), smallHalf(0.375f, 0.375f);
    if (within(LeftPos, pageHalf)) {
        // Paging wraps at both ends here. The new page is also written to SelPageC, from which
        // Start takes it when the scene opens again.
        SelPage = SelPage <= 0 ? m.SelPageMaxC - 1 : SelPage - 1;
        m.SelPageC = SelPage;
        S().LevelRandScript.RunStep = BrowserStep::PageLeft;
    } else if (within(RightPos, pageHalf)) {
        SelPage = SelPage >= m.SelPageMaxC - 1 ? 0 : SelPage + 1;
        m.SelPageC = SelPage;
        S().LevelRandScript.RunStep = BrowserStep::PageRight;
    } else if (within(HomePos, smallHalf)) {
        S().LevelRandScript.RunStep = BrowserStep::Home;
    } else if (within(RandomPos, smallHalf)) {
        Play(GetEngine().GetRandom().Range(0, levels));
    }
}

void LevelRandScript::Update()
{
    engine::Engine& e = GetEngine();
    const engine::Input& in = e.GetInput();
    S().Rig.RotXVal = 1.0f;
    if (StepCount >= 0.0f) StepCount -= DeltaTime();

    // Each touch that began this frame is tested at the first touch's place; with no touch screen, a
    // press of the mouse.
    for (int i = 0; i < in.TouchCount(); ++i)
        if (in.GetTouch(i).phase == engine::TouchPhase::Began) TouchOneProc(in.GetTouch(0).position);
    // The mouse is read only when there are no touches, so a touch that is also reported as a
    // mouse press does not act twice.
    if (in.TouchCount() == 0 && in.GetMouseButtonDown(0)) TouchOneProc(in.MousePosition());

    BrowserStep& step = S().LevelRandScript.RunStep;
    switch (step) {
    case BrowserStep::None: step = BrowserStep::FirstFrame; break;
    case BrowserStep::SetUp:
        ReadRecord();
        CreatePage();
        // Gives the slots 0.1 s before Fill sends them their levels; the countdown at the top of
        // Update runs it down.
        StepCount = 0.1f;
        step = BrowserStep::Fill;
        break;
    case BrowserStep::Fill:
        if (StepCount <= 0.0f) {
            CreateAllCube(SelPage);
            StepCount = -1.0f;
            step = BrowserStep::Idle;
        }
        break;
    case BrowserStep::PageLeft:
    case BrowserStep::PageRight:
        // Set before the refill so that the page is rebuilt once per press, not on each frame.
        step = step == BrowserStep::PageLeft ? BrowserStep::PageLeftDone : BrowserStep::PageRightDone;
        RemoveAllCube();
        CreateAllCube(SelPage);
        break;
    case BrowserStep::Home:
        step = BrowserStep::Left;
        e.LoadScene(MenuScene);
        break;
    default: break;
    }
    if (in.GetKeyDown(engine::Key::Escape)) e.LoadScene(MenuScene);
}

} // namespace mj
