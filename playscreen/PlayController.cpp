/*
 * Runs one level of the play screen or the tutorial, from the opening camera flight to the final
 * dialog, with the shared record type as template parameter. FrameStep moves the timers and a step
 * machine paced by the countdown StepCount, while OnGui reads input and refreshes the texts. The
 * hint, reshuffle and play-again buttons just store a request in SelMenuFunction, which the next
 * frame step carries out. Picks, hints and deals go as messages to the "Scripts" object, and
 * camera turns and zoom are written into S().Rig. Input counts once StartRunFlag is set, which
 * happens when the opening flight is over.
 */
#include "playscreen/PlayController.h"

#include "board/model/BoardModel.h"
#include "board/model/LevelFormat.h"
#include "board/model/TileName.h"
#include "engine/Ui.h"
#include "state/GameSettings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <type_traits>
#include <vector>

namespace mj {

using engine::GameObject;
using engine::Key;
using engine::Vec2;
using engine::Vec3;

namespace {

std::string Num(int v) { return std::to_string(v); }

} // namespace

// ---------------------------------------------------------------------------------------------------------
// Helpers

template <class Shared>
Shared& PlayController<Shared>::Own() const
{
    // The branch for the other type must be dropped at compile time, because its record would not
    // bind to the Shared& return type. The method is const yet hands out a writable record, since
    // the record is not a member of this object.
    if constexpr (std::is_same_v<Shared, PlayScriptShared>) return S().PlayScript;
    else return S().DemoScript;
}

template <class Shared>
std::string PlayController<Shared>::FormatMinSec(float seconds)
{
    // Whole milliseconds first, as a time span would hold them; then minutes and seconds, fractions dropped.
    // A time from a damaged store can be any float: beyond 99999:59 it shows as that.
    constexpr double kLongest = 99999.0 * 60.0 + 59.0;
    // A NaN or negative time fails the comparison and becomes 0, and the cap keeps llround within
    // range. Rounding can carry into the next second: 59.9996 s gives 60000 ms and shows as
    // "01:00".
    const long long ms = seconds > 0.0f ? std::llround(std::min(static_cast<double>(seconds), kLongest) * 1000.0) : 0;
    const long long total = ms / 1000;
    char buf[32];
    // Minutes do not roll over into hours, and the width 2 is a minimum: 3725 s shows as "62:05",
    // 6000 s as "100:00".
    std::snprintf(buf, sizeof buf, "%02lld:%02lld", total / 60, total % 60);
    return buf;
}

template <class Shared>
void PlayController<Shared>::SetText(GameObject* o, const std::string& s)
{
    // Missing panel elements and objects without a text component are skipped, so callers need not
    // check what FindPanel gave them.
    if (engine::Exists(o) && o->text) o->text->text = s;
}

template <class Shared>
void PlayController<Shared>::Show(GameObject* o, bool on)
{
    if (engine::Exists(o)) o->SetActive(on);
}

template <class Shared>
GameObject* PlayController<Shared>::FindPanel(const std::string& path) const
{
    return GetEngine().Find(std::string(PanelPrefix) + path);
}

template <class Shared>
float PlayController<Shared>::Now() const
{
    return GetEngine().GetTime().time;
}

template <class Shared>
void PlayController<Shared>::CountWonLevel()
{
    Store().Update([this](engine::Store::Batch& batch) {
        // The count stops growing at 999999: 999998 is the last value that still gets 1 added.
        const int all = Store().GetInt("RecordAllCount");
        if (all <= 999998) batch.SetInt("RecordAllCount", all + 1);
    });
}

// ---------------------------------------------------------------------------------------------------------
// Creation, frame step and GUI pass

template <class Shared>
void PlayController<Shared>::Start()
{
    engine::Engine& e = GetEngine();
    CubeManager = e.Find("Scripts");
    RateWH = static_cast<float>(e.ScreenWidth()) / static_cast<float>(e.ScreenHeight());
    LangZhFlag = S().StartScript.LangZhFlag;
    SelThemes = S().MenuScript.SelThemes;
    SelLevel = S().MenuScript.SelLevel;
    // The stored setting is a percentage, so 50 becomes the factor 0.5. MouseMoveScale starts from
    // it, can be changed with the arrow keys, and goes back to it with Home.
    DragSpeedSetting = static_cast<float>(settings::DragSpeed(Store())) / 100.0f;
    MouseMoveScale = DragSpeedSetting;

    // A camera that is already set is kept; otherwise the fixed path is tried first and the
    // engine's main camera second.
    if (!engine::Exists(_camPlayer)) _camPlayer = e.Find(MainCameraPath);
    if (!engine::Exists(_camPlayer)) _camPlayer = e.MainCamera();
    if (engine::Exists(_camPlayer) && _camPlayer->camera) _camPlayer->camera->fieldOfView = CameraFieldOfView();

    PrepareScreen();

    S().StartScript.BannerViewCloseFlag = true;
    S().Rig.closestDistance1 = 17.0f;

    // These fields live in the shared record, not in this object, so the result and time of a
    // previous run have to be cleared here.
    Own().ErrorMessage.clear();
    Own().GameOverType = 0;
    Own().CurrentRunTime = 0.0f;

    // Holds back touch handling at first; the OpenPlay step lifts the wait by setting it to -1.
    CheckTouchTime1 = 3.0f;
    // FrameStep subtracts the frame time before it tests the count, so at 60 frames a second the
    // first update already makes the start-up decision, and at 120 the second one does.
    StepCount = 0.015f;
    RunStep = PlayStep::StartUp;
}

template <class Shared>
void PlayController<Shared>::Update()
{
    FrameStep(DeltaTime());
}

template <class Shared>
void PlayController<Shared>::FrameStep(float dt)
{
    Shared& own = Own();
    PlaySounds();
    if (!PlayHeld()) UpdateSmoothZoom(dt);
    UpdateShowMessage(dt);
    if (TutorialRun()) UpdateSHowHintLockProc(dt);
    // Other code asks for the area lock to be released by writing 1; clearing the request makes it
    // act once.
    if (own.ReqSetLockStatus == 1) {
        SetButtonLockStatus(false);
        own.ReqSetLockStatus = 0;
    }

    // The level is won: the end sequence starts next frame.
    if (own.GameOverType == 0 && StartRunFlag && S().MakeCube.FinalFlag) {
        // Leaving 0 stops the play clock in ShowUI and keeps this branch from being taken again.
        // The early return leaves any stored menu request and the timers for the next frame.
        own.GameOverType = 1;
        RunStep = PlayStep::Won;
        return;
    }

    // The timers stop just below zero instead of running on, so a test for "<= 0" stays true until
    // someone sets a new wait.
    if (KeyBusyTime >= 0.0f) KeyBusyTime -= dt;
    if (BusyTime >= 0.0f) BusyTime -= dt;
    if (MouseDownFlag) MoveTime += dt;

    // Requests are handled before the step machine, so a button pressed since the last frame acts
    // before the step is advanced.
    HandleMenuFunction();

    if (StepCount >= 0.0f) StepCount -= dt;
    RunStepCounter();
}

template <class Shared>
void PlayController<Shared>::HandleMenuFunction()
{
    Shared& own = Own();
    engine::Engine& e = GetEngine();
    switch (SelMenuFunction) {
    case MenuFunction::Hint:
        // The request is cleared before the message goes out, so it is sent once. If the allowance
        // check refuses, the request is dropped without a message.
        SelMenuFunction = MenuFunction::None;
        if (Allowances::CanAsk(own.HintCount)) e.SendMessage(CubeManager, "SetHint", 0);
        break;
    case MenuFunction::Reshuffle:
        SelMenuFunction = MenuFunction::None;
        if (Allowances::CanAsk(own.ReshuffleCount)) e.SendMessage(CubeManager, "SetReshuffle", 0);
        break;
    case MenuFunction::PlayAgain:
        SelMenuFunction = MenuFunction::None;
        KeyBusyTime = 0.5f;
        // Start takes the level number from the shared menu record, so it is written back before
        // the scene is loaded again.
        S().MenuScript.SelLevel = SelLevel;
        Log("Play Again");
        e.LoadScene(PlayAgainScene());
        break;
    case MenuFunction::Exit:
        KeyBusyTime = 1.5f;
        LeaveLevel();
        // Leaving has no case of its own, so LeaveLevel runs once although this method is called
        // on later frames too.
        SelMenuFunction = MenuFunction::Leaving;
        break;
    default: break;
    }
}

template <class Shared>
void PlayController<Shared>::RunStepCounter()
{
    Shared& own = Own();
    auto& rig = S().Rig;
    // Steps that wait for a time set StepCount when they are entered and test this flag; a step
    // that sets -1 leaves no wait behind.
    const bool ready = StepCount <= 0.0f;
    switch (RunStep) {
    case PlayStep::StartUp:
        if (ready) StartupDecision();
        break;
    case PlayStep::NewGame:
        if (!ready) break;
        // The deal must be chosen before the board is told to build it.
        ChooseDeal();
        GetEngine().SendMessage(CubeManager, "Start0", SelLevel);
        // The tile count can be judged only after the board has had its start message. On a
        // refusal RunStep is already None, so the case must leave without setting FlyOut. The same
        // holds for ContinueGame.
        if (RefuseLevelWithoutTiles()) break;
        RequestSound(PlayScriptShared::AudioIdStart);
        own.GameOverType = 0;
        RunStep = PlayStep::FlyOut;
        StepCount = 1.1f;
        break;
    case PlayStep::ContinueGame:
        if (!ready) break;
        GetEngine().SendMessage(CubeManager, "StartContinue", SelLevel);
        if (RefuseLevelWithoutTiles()) break;
        own.GameOverType = 0;
        RunStep = PlayStep::FlyOut;
        StepCount = 1.1f;
        break;
    case PlayStep::FlyOut:
        // The fly-out: the camera turns while it backs out.
        if (!ready) break;
        rig.RotXVal = 4.0f;
        rig.closestDistance1 = 45.0f;
        RunStep = PlayStep::FlyOutTurn;
        StepCount = 2.0f;
        break;
    case PlayStep::FlyOutTurn:
        // The step is per frame, and the time limit ends the flight at low frame rates. From 45 to
        // 84 takes about 130 frames, so at 60 frames a second the 2 s run out first, near 81,
        // while at 120 the distance is reached after about 1.1 s.
        rig.closestDistance1 += 0.3f;
        if (rig.closestDistance1 > 84.0f || StepCount <= 0.0f) {
            rig.RotXVal = 0.0f;
            RunStep = PlayStep::OpenPlay;
            StepCount = 0.3f;
        }
        break;
    case PlayStep::OpenPlay:
        if (!ready) break;
        rig.RotXVal = 0.0f;
        // Input stays closed for another tenth of a second, because OnGui also waits for BusyTime.
        BusyTime = 0.1f;
        CheckTouchTime1 = -1.0f;
        // Opens input and the buttons, and starts the play clock: from now on OnGui no longer
        // moves StartRunTime along with the time.
        StartRunFlag = true;
        StepCount = -1.0f;
        if (TutorialRun()) {
            // Without the pairs, the message and zoom dialogs stay up for the whole of play.
            if (!Tune.DialogsInPairs) {
                Show(DemoMessageDialog, true);
                Show(DemoZoomDialog, true);
            }
            // Index 2 makes the hint dialog the first to appear, a tenth of a second later; the
            // lock dialog follows it.
            ShowDemoHintLockTime = 0.1f;
            ShowDemoHintLockIdx = 2;
        }
        RunStep = PlayStep::Playing;
        break;
    case PlayStep::Won:
        own.GameOverType = 1;
        S().StartScript.BannerViewReloadFlag = true;
        KeepBarAboveBanner();
        StepCount = 0.5f;
        if (TutorialRun()) {
            // Index 0 makes UpdateSHowHintLockProc hide the alternating dialogs from the next
            // frame on.
            ShowDemoHintLockIdx = 0;
            if (!Tune.DialogsInPairs) {
                Show(DemoMessageDialog, false);
                Show(DemoZoomDialog, false);
            }
        }
        // Runs once per win, since the step moves on to FinalWait in the same call.
        RecordWin();
        RunStep = PlayStep::FinalWait;
        break;
    case PlayStep::FinalWait:
        if (!ready) break;
        own.GameOverType = 2;
        ShowFinalDialog();
        CreateExpFinal();
        RequestSound(PlayScriptShared::AudioIdCompleted);
        // Pointer input can go on behind the final dialog, while the lock, hint and reshuffle
        // buttons stay refused because GameOverType is above 0.
        StartRunFlag = true;
        StepCount = -1.0f;
        RunStep = PlayStep::FinalDialog;
        break;
    default: // None, Playing, FinalDialog: nothing to do in the step
        break;
    }
}

template <class Shared>
void PlayController<Shared>::OnGui()
{
    // Before play opens, the start time follows the clock, so loading and the camera flight are
    // not counted as playing time.
    if (!StartRunFlag) StartRunTime = Now();
    if (StartRunFlag && BusyTime <= 0.0f && !PlayHeld()) {
        // The order matters: Checkray records the press, MouseDownFlag and the turn delay that
        // CheckMouse reads in the same pass.
        CheckKeyboard();
        Checkray();
        CheckMouse();
        CheckTouch();
    }
    ShowUI();
    SetButtonHintStatus();
    SetButtonReshuffleStatus();
}

// ---------------------------------------------------------------------------------------------------------
// Level texts and the end of the level

template <class Shared>
void PlayController<Shared>::ShowUI_OneTime()
{
    if (TutorialRun()) SetText(ObjTextLevel, LangZhFlag ? "教學" : "Tutorial");
    else SetText(ObjTextLevel, Num(SelThemes + 1) + ":" + Num(SelLevel + 1));
    SetText(ObjTextBest, CountsAsRecord(RecordTime) ? RecordTimeFormatted : std::string());
}

template <class Shared>
bool PlayController<Shared>::RefuseLevelWithoutTiles()
{
    // Returns false when the level has tiles and play may go on. Otherwise it reports the level,
    // stops the step machine and leaves the scene, and the caller must not set another step.
    if (S().MakeCube.CardAmount > 0) return false;
    const std::string level = TutorialRun() ? std::string("the tutorial")
                                            : "level " + Num(SelThemes + 1) + "-" + Num(SelLevel + 1);
    GetEngine().GetLog().Report(level + " cannot be played: its level files build no tiles");
    // The wish to continue a saved game must not carry over to the level chosen next.
    S().MenuScript.SelContinue = false;
    RunStep = PlayStep::None;
    StepCount = -1.0f;
    GetEngine().LoadScene(TutorialRun() ? "Menu" : "LevelMap");
    return true;
}

template <class Shared>
void PlayController<Shared>::ShowFinalDialog()
{
    Show(FinalDialogObject, true);
    // Only the level dialog has a time text; the tutorial's final dialogs have none.
    SetText(ObjTextFinal, FinalTimeFormatted);
}

template <class Shared>
void PlayController<Shared>::KeepBarAboveBanner()
{
    static constexpr const char* kBar[] = {"BottomBack",     "ButtonHint",  "ButtonReshuffle",
                                           "ButtonLock0",    "ButtonLock1", "ButtonSoundOn",
                                           "ButtonSoundOff", "ButtonAgain", "ButtonExit"};
    std::vector<engine::GameObject*> bar;
    // Starts far above any screen, so the first element found sets the value. An element that is
    // missing or has no rectangle takes no part.
    float bottom = 1e9f;
    for (const char* name : kBar) {
        engine::GameObject* o = GetEngine().Find(std::string("UiPanel/MenuPanel/Canvas/") + name);
        if (!engine::Exists(o) || !o->rect) continue;
        bar.push_back(o);
        bottom = std::min(bottom, engine::UiScreenRect(*o).y);
    }
    // Screen pixels, origin at the bottom; a few pixels of air between the bar and the banner.
    const float lift = static_cast<float>(S().StartScript.BannerHeight) + 6.0f - bottom;
    // With a banner of 100 pixels and the bar's lowest edge at 80, the lift is 26. A bar that is
    // already high enough stays put, so a repeated call does not raise it further.
    if (bar.empty() || lift <= 0.0f) return;
    // One common lift for all elements keeps their spacing.
    for (engine::GameObject* o : bar) o->SetPosition(o->Position() + engine::Vec3(0.0f, lift, 0.0f));
}

// ---------------------------------------------------------------------------------------------------------
// Input

template <class Shared>
void PlayController<Shared>::CheckKeyboard()
{
    const engine::Input& in = GetEngine().GetInput();
    if (in.GetKeyDown(Key::PageUp)) {
        // Index 2 zooms in and index 1 zooms out. Repeated presses add up, each prolonging the
        // zoom by a quarter of a second.
        SmoothZoomIdx = 2;
        SmoothZoomTime += 0.25f;
    }
    if (in.GetKeyDown(Key::PageDown)) {
        SmoothZoomIdx = 1;
        SmoothZoomTime += 0.25f;
    }
    // The limit is tested before the step, so the scale can end up to one step above 2.
    if (in.GetKeyDown(Key::UpArrow) && MouseMoveScale <= 2.0f) MouseMoveScale += 0.1f;
    if (in.GetKeyDown(Key::DownArrow) && MouseMoveScale > 0.1f) MouseMoveScale -= 0.1f;
    if (in.GetKeyDown(Key::Home)) MouseMoveScale = DragSpeedSetting;
}

template <class Shared>
void PlayController<Shared>::UpdateSmoothZoom(float dtime)
{
    if (SmoothZoomTime <= 0.0f) return;
    SmoothZoomTime -= dtime;
    float& d = S().Rig.closestDistance1;
    // One step is taken per call, whatever the frame time: the 0.25 s of one key press gives about
    // 15 steps at 60 frames a second.
    if (SmoothZoomIdx == 1 && d < 300.0f) d += Tune.KeyboardZoomStep;
    if (SmoothZoomIdx == 2 && d > 8.0f) d -= Tune.KeyboardZoomStep;
}

template <class Shared>
void PlayController<Shared>::Checkray()
{
    if (KeyBusyTime > 0.0f) pressWaitRunning_ = false; // a button took the press; its own pick wait follows
    if (!StartRunFlag || KeyBusyTime > 0.0f) return;
    const engine::Input& in = GetEngine().GetInput();
    if (CheckRayTime >= 0.0f) {
        CheckRayTime -= DeltaTime();
        // The wait after a press does not swallow that press's release: a quick tap, or one released
        // on the next frame at a slow frame rate, still picks.
        if (!(pressWaitRunning_ && MouseDownFlag && in.GetMouseButtonUp(0))) return;
    }
    // Leaves before either button edge is looked at, so a pinch neither starts nor ends a pick.
    if (Tune.TwoTouchesStopPicks && in.TouchCount() == 2) return;
    if (in.GetMouseButtonUp(0)) {
        // A release counts only if its press was recorded here; one whose press went to a button
        // picks nothing.
        if (MouseDownFlag) {
            // A hold that turned the camera is no pick.
            if (!MoveingFlag) CheckRayed();
            // A short pause after each pick, so that a second tap right behind it is not taken.
            CheckRayTime = 0.15f;
            MoveEnableVal = 0.1f;
        }
        MouseDownFlag = false;
        MoveingFlag = false;
        MoveTime = 0.0f;
        pressWaitRunning_ = false;
    }
    // The release is handled before the press, so if both come in one frame the new press is the
    // one that stays recorded.
    if (in.GetMouseButtonDown(0)) {
        MoveTime = 0.0f;
        MouseDownFlag = true;
        pressWaitRunning_ = true;
        // A fresh press needs a slightly larger movement to begin a turn than the 0.1 that keeps
        // it going, so a shaky tap still counts as a pick.
        MoveEnableVal = 0.15f;
        CheckRayTime = Tune.PressPickWait;
        // Delays turning after a press, giving a tap time to end before CheckMouse looks at its
        // movement.
        CheckTouchTime = 0.25f;
        MoveingFlag = false;
    }
}

template <class Shared>
bool PlayController<Shared>::CheckRayed()
{
    engine::Engine& e = GetEngine();
    if (!engine::Exists(_camPlayer) || !_camPlayer->camera) return false;
    const Vec2 pointer = e.GetInput().MousePosition();
    _ray = e.ScreenPointToRay(*_camPlayer, pointer);
    if (!e.GetPhysics().Raycast(_ray, _fDistance, _rayhit) || !_rayhit.object) return false;
    const std::string name = _rayhit.object->Name();

    // The top panel of texts and buttons is no playing field.
    if (pointer.y > PanelLimitPos.y) return false;
    if (pointer.y == PanelLimitPos.y) return true;

    // Only names starting with M are checked against the lock; other hits go straight to the
    // board. A name that cannot be read as a tile gives area -1, which the lock refuses unless
    // TouchLocShape is -1 as well.
    if (!name.empty() && name[0] == 'M') {
        const int area = GetShapeId(name);
        if (Own().LockStatusFlag && area != S().MakeCube.TouchLocShape) {
            ShowMessageStart(MessageLocked, 1.0f, 5.0f);
            return true;
        }
    }
    // A pick ends the current message early. The rest must stay above 0, because UpdateShowMessage
    // clears the text only when it sees the time run out.
    if (ShowMessageTime > 0.5f) ShowMessageTime = 0.01f;
    e.SendMessage(CubeManager, "SeledObject", name);
    return true;
}

template <class Shared>
int PlayController<Shared>::GetShapeId(const std::string& str)
{
    // Gives -1 for a name that is not a valid tile name.
    const auto parts = ReadTileName(str);
    return parts ? parts->Area : -1;
}

template <class Shared>
int PlayController<Shared>::Str2Int(const std::string& i)
{
    // The qualifier is needed: without it the name would find this member and call itself without
    // end.
    return mj::Str2Int(i);
}

template <class Shared>
void PlayController<Shared>::CheckMouse()
{
    const float dt = DeltaTime();
    if (CheckTouchTime >= 0.0f) {
        CheckTouchTime -= dt;
        return;
    }
    engine::Engine& e = GetEngine();
    const engine::Input& in = e.GetInput();
    auto& rig = S().Rig;
    const float wheel = in.GetAxis("Mouse ScrollWheel");
    // Zooming by a factor keeps the steps in proportion to the distance: one notch in takes 40 to
    // 38. The limits are tested before the step, so the result may lie slightly past them.
    if (wheel > 0.0f && rig.closestDistance1 > Tune.ZoomNear) rig.closestDistance1 *= 0.95f;
    else if (wheel < 0.0f && rig.closestDistance1 < Tune.ZoomFar) rig.closestDistance1 *= 1.05f;

    // The pointer must really be down to turn the view: a release that the pick wait missed (a
    // button press, a tap right after its press) leaves MouseDownFlag set until the next press, and a
    // mouse moved with no button held must not swing the camera meanwhile.
    if (!MouseDownFlag || !in.GetMouseButton(0) || MoveTime < 0.1f) {
        rig.RotXVal = 0.0f;
        rig.RotYVal = 0.0f;
        return;
    }
    const float rawX = in.GetAxis("Mouse X");
    const float rawY = in.GetAxis("Mouse Y");
    // The drag's window: movement on a 720-pixel screen per 1/60 s, so that a brisk drag at a low frame
    // rate (a large move per frame) is not taken for a jump.
    const float perTick = dt > 0.0f ? 1.0f / (dt * 60.0f) : 1.0f;
    // On a screen 1080 wide at 30 frames a second, a raw move of 6 becomes 4 on the 720 scale and
    // 2 per tick, which is inside the window. Without the tick factor the 4 would be thrown out as
    // a jump.
    const float nx = std::fabs(rawX) * 720.0f / static_cast<float>(e.ScreenWidth()) * perTick;
    const float ny = std::fabs(rawY) * 720.0f / static_cast<float>(e.ScreenHeight()) * perTick;
    // The turn follows the movement as a share of the screen, counted in pixels of the default 540 x 960
    // window, so that one finger path turns the view alike at any size and pixel density.
    const float ax = rawX * 540.0f / static_cast<float>(e.ScreenWidth());
    const float ay = rawY * 960.0f / static_cast<float>(e.ScreenHeight());
    if (nx > MoveEnableVal && nx < 3.5f) {
        // The normalised nx only decides whether to turn; size and direction come from ax. The raw
        // move of 6 on a width of 1080 gives 3 here, before the two scales.
        rig.RotXVal = ax * Tune.DragScale * MouseMoveScale;
        MoveEnableVal = 0.1f;
        // Tells Checkray that this hold was a drag, so its release picks nothing. The axes are
        // judged separately, and either one is enough.
        MoveingFlag = true;
    }
    if (ny < 3.5f && ny > MoveEnableVal) {
        rig.RotYVal = ay * Tune.DragScale * MouseMoveScale;
        MoveEnableVal = 0.1f;
        MoveingFlag = true;
    }
}

template <class Shared>
void PlayController<Shared>::CheckTouch()
{
    const float dt = DeltaTime();
    // CheckMouse counts the same timer down earlier in the pass, so the two share one wait.
    if (CheckTouchTime >= 0.0f) CheckTouchTime -= dt;
    if (CheckTouchTime1 >= 0.0f) {
        CheckTouchTime1 -= dt;
        return;
    }
    const engine::Input& in = GetEngine().GetInput();
    float& dist = S().Rig.closestDistance1;
    const int n = in.TouchCount();
    if (n == 1) {
        ScrTouch0 = in.GetTouch(0);
        // With fewer or more than two fingers the pinch is over, and the next one must measure its
        // starting distance anew.
        ScrZoom = false;
    } else if (n == 2) {
        ScrTouch0 = in.GetTouch(0);
        ScrTouch1 = in.GetTouch(1);
        const float d = glm::length(ScrTouch0.position - ScrTouch1.position);
        // The first pass with two fingers only stores their distance; comparing with the value of
        // an earlier pinch would make the zoom jump.
        if (!ScrZoom) {
            ScrTouchDistanceo = d;
            ScrZoom = true;
            return;
        }
        // The stored distance is not updated inside this dead band, so a slow pinch adds up: from
        // 100, a distance of 101 does nothing, but 102 zooms.
        if (std::fabs(d - ScrTouchDistanceo) <= 1.85f) return;
        const bool apart = d > ScrTouchDistanceo;
        if (apart ? dist > Tune.ZoomNear : dist < Tune.ZoomFar) {
            // Spreading the fingers brings the camera nearer. In the linear form 20 units of
            // spread shorten the distance by 0.7; in the other form each accepted movement changes
            // it by 4 percent, whatever its size.
            if (Tune.LinearPinch) dist -= 0.035f * (d - ScrTouchDistanceo);
            else dist *= apart ? 0.96f : 1.04f;
        }
        // Updated at the zoom limit too, so that reversing the fingers there takes effect at once.
        ScrTouchDistanceo = d;
    } else {
        ScrZoom = false;
    }
}

// ---------------------------------------------------------------------------------------------------------
// Heads-up display

template <class Shared>
GameObject* PlayController<Shared>::FindPanelElements()
{
    ObjTextMessage = FindPanel("TextMessage");
    ObjButtonLock0 = FindPanel("ButtonLock0");
    ObjButtonLock1 = FindPanel("ButtonLock1");
    ObjTextHint = FindPanel("ButtonHint/Text");
    ObjTextReshuffle = FindPanel("ButtonReshuffle/Text");
    ObjTextLevel = FindPanel("TextLevel");
    ObjTextTiles = FindPanel("TextTiles");
    ObjTextTime = FindPanel("TextTime");
    ObjTextBest = FindPanel("TextBest");
    for (GameObject* o :
         {ObjTextHint, ObjTextReshuffle, ObjTextMessage, ObjTextLevel, ObjTextTiles, ObjTextTime, ObjTextBest})
        SetText(o, "");

    // A limit far above any screen stands in until the real one is found, so CheckRayed needs no
    // separate check. The method returns the limit object, or null if the scene has none.
    PanelLimitPos = Vec3(0.0f, 999999.0f, 0.0f);
    GameObject* limit = FindPanel("PanelLimit");
    if (limit) PanelLimitPos = limit->Position();
    return limit;
}

template <class Shared>
void PlayController<Shared>::ShowUI()
{
    Shared& own = Own();
    const auto& board = S().MakeCube;
    if (own.GameOverType == 0) {
        const float elapsed = Now() - StartRunTime;
        // The time saved from an earlier sitting is added: 30 s now and 120 s before show as
        // "02:30". Once this sitting reaches 6000 s, the shown time stays at its last value.
        if (elapsed < 6000.0f) own.CurrentRunTime = elapsed + RecordLastTime;
    }
    // Also the text of the final dialog: after the win CurrentRunTime is no longer changed here,
    // so this keeps giving the final time.
    FinalTimeFormatted = FormatMinSec(own.CurrentRunTime);
    SetText(ObjTextTiles, Num(board.CardSeledAmount) + "/" + Num(board.CardAmount) + "(" + Num(own.EnPairCount) + ")");
    SetText(ObjTextTime, FinalTimeFormatted);
}

template <class Shared>
void PlayController<Shared>::SetCountText(GameObject* text, int count, int& shown)
{
    // The text is written only when the count changes. With zero counts switched off, a 0 changes
    // neither the text nor the remembered value, so the previous text stays.
    if (count == shown || (count == 0 && !Tune.WriteZeroCounts)) return;
    shown = count;
    SetText(text, Num(count));
}

template <class Shared>
void PlayController<Shared>::SetButtonHintStatus()
{
    SetCountText(ObjTextHint, Own().HintCount, HintCounto);
}

template <class Shared>
void PlayController<Shared>::SetButtonReshuffleStatus()
{
    SetCountText(ObjTextReshuffle, Own().ReshuffleCount, ReshuffleCounto);
}

template <class Shared>
void PlayController<Shared>::SetButtonLockStatus(bool flag)
{
    // The two buttons swap places: one is shown while the lock is on, the other while it is off.
    Show(ObjButtonLock1, flag);
    Show(ObjButtonLock0, !flag);
    Own().LockStatusFlag = flag;
}

template <class Shared>
void PlayController<Shared>::ShowMessageStart(int idx, float size, float ret)
{
    const std::string text = MessageOf(idx);
    // A message without text leaves the current one and its remaining time untouched.
    if (text.empty()) return;
    if (engine::Exists(ObjTextMessage)) {
        SetText(ObjTextMessage, text);
        ObjTextMessage->SetLocalScale(Vec3(size * 0.9f));
        // The fade of the previous message lowered the alpha, so it must be set back or the new
        // text would start out faint.
        if (ObjTextMessage->text) ObjTextMessage->text->color.w = 1.0f;
    }
    ShowMessageTime = ret;
}

template <class Shared>
void PlayController<Shared>::UpdateShowMessage(float dtime)
{
    Shared& own = Own();
    // The board's own reshuffle first: when it found no pair either, the message below replaces it.
    if constexpr (requires { own.SelfReshuffleFlag; }) {
        if (own.SelfReshuffleFlag) {
            own.SelfReshuffleFlag = false;
            ShowMessageStart(MessageSelfReshuffle, 1.0f, 5.0f);
        }
    }
    if (own.UnablePairFlag) {
        own.UnablePairFlag = false;
        ShowMessageStart(MessageNoPair, 1.0f, 5.0f);
    }
    // Only the play screen has the area-cleared and the save-failed messages.
    if constexpr (requires { own.AreaClearFlag; }) {
        if (own.AreaClearFlag) {
            own.AreaClearFlag = false;
            ShowMessageStart(MessageAreaClear, 1.0f, 5.0f);
        }
    }
    // Tested last, so a failed save replaces any other message raised in the same frame.
    if constexpr (requires { own.SaveFailedFlag; }) {
        if (own.SaveFailedFlag) {
            own.SaveFailedFlag = false;
            ShowMessageStart(own.SaveFailedBusy ? MessageSaveBusy : MessageSaveFailed, 1.0f, 5.0f);
        }
    }
    if (ShowMessageTime > 0.0f) {
        ShowMessageTime -= dtime;
        if (ShowMessageTime <= 0.0f) {
            SetText(ObjTextMessage, "");
        } else if (ShowMessageTime < 1.0f && engine::Exists(ObjTextMessage) && ObjTextMessage->text) {
            // The last second fades the message out.
            ObjTextMessage->text->color.w = ShowMessageTime;
        }
    }
}

template <class Shared>
void PlayController<Shared>::InitDemoAllDialog()
{
    if (!TutorialRun()) return;
    GameObject* zh = FindPanel("DemoZhGroup");
    GameObject* en = FindPanel("DemoEnGroup");
    GameObject* group = LangZhFlag ? zh : en;
    // The group in the other language is switched off even if the wanted group turns out to be
    // missing.
    if (GameObject* other = LangZhFlag ? en : zh) other->SetActive(false);
    if (!engine::Exists(group)) return;
    DemoMessageDialog = group->FindChild("DemoMessage");
    DemoHintDialog = group->FindChild("DemoHint");
    DemoLockDialog = group->FindChild("DemoLock");
    DemoZoomDialog = group->FindChild("DemoZoom");
    // All dialogs start hidden; OpenPlay and UpdateSHowHintLockProc bring them up once play
    // begins.
    for (GameObject* d : {DemoMessageDialog, DemoHintDialog, DemoLockDialog, DemoZoomDialog}) Show(d, false);
}

template <class Shared>
void PlayController<Shared>::UpdateSHowHintLockProc(float dtime)
{
    const bool pairs = Tune.DialogsInPairs;
    if (ShowDemoHintLockIdx == 0) {
        Show(DemoHintDialog, false);
        Show(DemoLockDialog, false);
        if (pairs) {
            Show(DemoMessageDialog, false);
            Show(DemoZoomDialog, false);
        }
        return;
    }
    if (ShowDemoHintLockTime > 0.0f) ShowDemoHintLockTime -= dtime;
    if (ShowDemoHintLockTime > 0.0f) return;
    // Index 1 means the lock dialog is next and 2 the hint dialog, so starting from 2 the order is
    // hint, lock, hint. In pairs, the message dialog goes with the hint and the zoom dialog with
    // the lock.
    const bool lockTurn = ShowDemoHintLockIdx == 1;
    Show(DemoLockDialog, lockTurn);
    Show(DemoHintDialog, !lockTurn);
    if (pairs) {
        Show(DemoZoomDialog, lockTurn);
        Show(DemoMessageDialog, !lockTurn);
    }
    ShowDemoHintLockIdx = lockTurn ? 2 : 1;
    ShowDemoHintLockTime = Tune.DialogSeconds;
}

// ---------------------------------------------------------------------------------------------------------
// Buttons

template <class Shared>
void PlayController<Shared>::OnButtonLock(int res)
{
    if (!StartRunFlag || Own().GameOverType > 0 || KeyBusyTime > 0.0f) return;
    if (S().MakeCube.CardSeledAmount == 0) return;
    // An argument of 0 turns the lock on, any other value turns it off.
    SetButtonLockStatus(res == 0);
    KeyBusyTime = 0.75f;
}

template <class Shared>
void PlayController<Shared>::OnButtonHint()
{
    Log("OnButtonHint  ??");
    if (!StartRunFlag || Own().GameOverType > 0 || S().MakeCube.CardSeledAmount == 0) return;
    Log("OnButtonHint");
    // Set before the busy test, so that even a click refused as too early does not also pick a
    // tile under the button.
    CheckRayTime = 0.25f;
    if (KeyBusyTime > 0.0f) return;
    SelMenuFunction = MenuFunction::Hint;
    KeyBusyTime = Tune.HintBusyTime;
}

template <class Shared>
void PlayController<Shared>::OnButtonReshuffle()
{
    Log("OnButtonReshuffle ??");
    if (!StartRunFlag || Own().GameOverType > 0 || S().MakeCube.CardSeledAmount == 0) return;
    Log("OnButtonReshuffle");
    CheckRayTime = 0.25f;
    if (KeyBusyTime > 0.0f) return;
    SelMenuFunction = MenuFunction::Reshuffle;
    KeyBusyTime = 1.75f;
}

template <class Shared>
void PlayController<Shared>::OnButtonAgain()
{
    // Unlike the hint and reshuffle buttons, this one does not ask whether play is running, so it
    // also works after the level is won.
    CheckRayTime = 0.25f;
    if (KeyBusyTime > 0.0f) return;
    SelMenuFunction = MenuFunction::PlayAgain;
    KeyBusyTime = 0.75f;
}

// The member bodies are in this source file, so the two record types in use must be instantiated
// here for other files to link against them.
template class PlayController<PlayScriptShared>;
template class PlayController<DemoScriptShared>;

} // namespace mj
