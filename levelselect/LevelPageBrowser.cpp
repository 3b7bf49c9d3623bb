/*
 * Runs a paged level browser as a step machine whose current step lives in the state behind
 * Shared(). Start measures the slots' screen rectangles, works out the page count and sets the
 * first step; Update then places the buttons, waits briefly and sends each slot camera its level.
 * The paging methods only change SelPage and the step, and the refill follows when Update next
 * runs. CheckSlots depends on the rectangles from Start and on the countdown Update runs down, and
 * hands the picked level to the play scene through MenuScript.
 */
#include "levelselect/LevelPageBrowser.h"

#include "engine/Store.h"
#include "levelselect/LevelSelectCommon.h"

#include <algorithm>
#include <cmath>

namespace mj {

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;
using levelselect::Num;

void LevelPageBrowser::Awake() { S().MenuScript.SelLevel = 0; }

int LevelPageBrowser::MaxLevelOf(int theme) const
{
    int count = 0;
    const int* levels = MaxLevels(count);
    // Themes without an entry offer no levels.
    return theme >= 0 && theme < count ? levels[theme] : 0;
}

Vec2 LevelPageBrowser::ViewSize() const
{
    // The visible height at distance d is 2 * d * tan(fov / 2), so 10 units away with a 60 degree
    // field it is about 11.5. The width follows from the pixel rectangle's aspect. Without a main
    // camera the size is zero.
    const GameObject* cam = GetEngine().MainCamera();
    if (!cam || !cam->camera) return Vec2(0.0f);
    const engine::Engine& e = GetEngine();
    const engine::Vec4 px = e.CameraPixelRect(*cam->camera);
    const float distance = std::fabs(ButtonPlaneZ - cam->Position().z);
    const float h = 2.0f * distance * std::tan(cam->camera->fieldOfView * 0.5f * engine::kDeg2Rad);
    return Vec2(h * px.z / px.w, h);
}

void LevelPageBrowser::Start()
{
    engine::Engine& e = GetEngine();
    MenuScriptShared& m = S().MenuScript;
    SelPage = m.SelPage;
    SelThemes = m.SelThemes;
    smallFont = MakeFont();
    S().StartScript.InterstitialReloadFlag = true;

    // The page holds as many slots as there are places for their rectangles.
    LCamPosMax = std::clamp(LCamPosMax, 1, PosMax);
    const float sw = static_cast<float>(e.ScreenWidth()), sh = static_cast<float>(e.ScreenHeight());
    for (int i = 0; i < LCamPosMax; ++i) {
        const size_t k = static_cast<size_t>(i);
        GameObject* cam = e.Find("L" + std::to_string(i + 1) + " Camera");
        LCamManager[k] = cam;
        if (!cam || !cam->camera) continue;
        const engine::Vec4 v = cam->camera->viewport;
        LCamPosX[k] = v.x * sw;
        LCamPosY[k] = v.y * sh;
        // Slot 1 sets the pick size for every slot, so the slot cameras need equal viewports.
        // SlotShare shrinks the size only; the corner at LCamPosX and LCamPosY stays put.
        if (i == 0) {
            LCamPosWidth = v.z * sw * SlotShare();
            LCamPosHeight = v.w * sh * SlotShare();
        }
        Log("rete = " + std::to_string(i) + " " + Num(LCamPosX[k]) + " " + Num(LCamPosY[k]) + " " + Num(LCamPosWidth) +
            " " + Num(LCamPosHeight));
    }
    const Vec2 view = ViewSize();
    Log("Camera = " + Num(view.y) + " " + Num(view.x));

    ReadRecord();
    // Rounds up to whole pages: with 8 slots, 48 levels give 47 / 8 + 1 = 6 pages and 49 give 48 /
    // 8 + 1 = 7.
    m.SelPageMax = (MaxLevelOf(SelThemes) - 1) / LCamPosMax + 1;
    StepCount = 0.1f;
    BusyTime = 0.5f;
    Shared().RunStep = BrowserStep::SetUp;
    S().Rig.RotYVal = -10.0f;
    S().Rig.closestDistance1 = 10.0f;
    StartMore();
}

void LevelPageBrowser::ReadRecord()
{
    LevelBrowserRecords& r = Shared();
    const int t = S().MenuScript.SelThemes;
    for (int l = 0; l < RecordReadMax; ++l) {
        // Values that are not above zero, NaN included, are stored as 0, so readers of the records
        // meet no negative time or count.
        const float v = Store().GetFloat(levelselect::RecordTimeKey(t, l));
        r.RecordTime[static_cast<size_t>(l)] = v > 0.0f ? v : 0.0f;
        const int c = Store().GetInt(levelselect::RecordCountKey(t, l));
        r.RecordCount[static_cast<size_t>(l)] = c > 0 ? c : 0;
    }
}

void LevelPageBrowser::PlaceButtons()
{
    engine::Engine& e = GetEngine();
    for (GameObject** o : {&MenuLeftObj, &MenuRightObj, &MenuHomeObj}) {
        if (engine::Exists(*o)) e.Destroy(*o);
        *o = nullptr;
    }
    const Vec2 view = ViewSize();
    const float w = view.x, h = view.y;
    auto place = [&](const char* path, float a, float b) {
        // The fractions a and b run from the view's left and bottom edges. The view is taken as
        // centred on x 0 and y -500, so a = 0.275 lands 0.225 of the width left of the centre.
        return e.GetResources().Instantiate(path, Vec3(w * a - w / 2, h * b - h / 2 - 500.0f, ButtonPlaneZ));
    };
    MenuLeftObj = place("Level/pblv_left", 0.275f, 0.2f);
    MenuRightObj = place("Level/pblv_right", 0.725f, 0.2f);
    MenuHomeObj = place("Level/pblv_menu", 0.225f, 0.76f);
}

void LevelPageBrowser::CreateAllCube(int page)
{
    const int max = MaxLevelOf(SelThemes);
    for (int i = 0; i < LCamPosMax; ++i) {
        // Levels are numbered from 0 across pages: with 8 slots and 20 levels, page 2 sends 16 to
        // 19 to the first four slots and -1 to the rest.
        const int n = i + page * LCamPosMax;
        GetEngine().SendMessage(LCamManager[static_cast<size_t>(i)], "CreateLevel", n < max ? n : -1);
    }
}

void LevelPageBrowser::RemoveAllCube()
{
    for (int i = 0; i < LCamPosMax; ++i) GetEngine().SendMessage(LCamManager[static_cast<size_t>(i)], "RemoveCube", i);
}

void LevelPageBrowser::PageLeft()
{
    // On the first page SelPageMax stands in for SelPage, so the subtraction gives the last page.
    SelPage = (SelPage <= 0 ? S().MenuScript.SelPageMax : SelPage) - 1;
    Shared().RunStep = BrowserStep::PageLeft;
}

void LevelPageBrowser::PageRight()
{
    // On the last page SelPage stays as it is, but the step is still set, so the same page is
    // filled again.
    if (SelPage < S().MenuScript.SelPageMax - 1) ++SelPage;
    Shared().RunStep = BrowserStep::PageRight;
}

void LevelPageBrowser::LoadPlay() { GetEngine().LoadScene(PlayScene); }

bool LevelPageBrowser::CheckSlots()
{
    const engine::Input& in = GetEngine().GetInput();
    if (CheckRayTime > 0.0f || !in.GetMouseButtonDown(0)) return false;
    const Vec2 p = in.MousePosition();
    for (int i = 0; i < LCamPosMax; ++i) {
        const float x0 = LCamPosX[static_cast<size_t>(i)], y0 = LCamPosY[static_cast<size_t>(i)];
        if (p.x < x0 || p.x > x0 + LCamPosWidth || p.y < y0 || p.y > y0 + LCamPosHeight) continue;
        Log("CheckObjRayed  " + Num(p.x) + " " + Num(p.y) + " " + Num(x0) + " " + Num(y0) + " " +
            Num(x0 + LCamPosWidth) + " " + Num(y0 + LCamPosHeight));
        // SelPage goes to MenuScript along with the level because Start reads it from there, which
        // reopens the browser on this page.
        S().MenuScript.SelLevel = i + SelPage * LCamPosMax;
        S().MenuScript.SelPage = SelPage;
        LoadPlay();
        return true;
    }
    return false;
}

void LevelPageBrowser::Update()
{
    const float dt = DeltaTime();
    S().Rig.RotXVal = RigYaw();
    if (CheckRayTime >= 0.0f) CheckRayTime -= dt;
    if (BusyTime > 0.0f) BusyTime -= dt;
    if (StepCount >= 0.0f) StepCount -= dt;
    UpdateMore();

    // A reference, so each assignment below changes the shared step itself.
    BrowserStep& step = Shared().RunStep;
    switch (step) {
    case BrowserStep::SetUp:
        ReadRecord();
        PlaceButtons();
        StepCount = 0.1f;
        Log("SelPage=" + std::to_string(SelPage));
        step = BrowserStep::Fill;
        break;
    case BrowserStep::Fill:
        if (StepCount <= 0.0f) {
            CreateAllCube(SelPage);
            // A negative value also stops the countdown above, which runs only from zero upwards.
            StepCount = -1.0f;
            step = BrowserStep::Idle;
        }
        break;
    case BrowserStep::PageLeft:
    case BrowserStep::PageRight:
        // The step moves on before the refill, so one press rebuilds the page once and the browser
        // then rests until the step is set again.
        step = step == BrowserStep::PageLeft ? BrowserStep::PageLeftDone : BrowserStep::PageRightDone;
        RemoveAllCube();
        CreateAllCube(SelPage);
        break;
    case BrowserStep::Home:
        // Leaving Home at once keeps later frames from asking for the menu scene again.
        step = BrowserStep::Left;
        GetEngine().LoadScene(MenuScene);
        break;
    default: break;
    }
    if (GetEngine().GetInput().GetKeyDown(engine::Key::Escape)) GetEngine().LoadScene(MenuScene);
}

} // namespace mj
