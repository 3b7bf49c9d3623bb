// What the play controller and the tutorial controller have in common: running one level from the
// player's side. The board engine on the scene object "Scripts" is driven only by named messages
// ("Start0", "StartContinue", "SetHint", "SetReshuffle", "SeledObject"); everything else passes
// through shared state.
//
// Three parts in one script:
// - the controller: creation, the step counter (start-up, camera fly-out, play, end of the level), the
//   play clock and the menu function codes that the buttons post;
// - input: keyboard, pointer pick, pointer drag and wheel, two-finger pinch, read in the GUI pass
//   while play runs;
// - the heads-up display: texts, buttons and their handlers, the message line and the tutorial
//   dialogs, all found by path under "UiPanel/MenuPanel/Canvas/".
//
// `Shared` is the controller's own group of shared fields (PlayScriptShared or DemoScriptShared,
// the same names in both). The two controllers differ by a few numbers (ControllerTuning) and by
// the hooks below; everything else is this one implementation.
#pragma once

#include "engine/Physics.h"
#include "state/GameScript.h"

#include <string>

namespace mj {

// The numbers and switches in which the controllers' input and display differ.
struct ControllerTuning {
    float KeyboardZoomStep;   // rig distance change per frame of the keyboard zoom
    float PressPickWait;      // pick lock-out after a press
    bool TwoTouchesStopPicks; // no press or release handling while two touches are down
    float ZoomNear, ZoomFar;  // the wheel and the pinch zoom in only above, out only below these
    bool LinearPinch;         // pinch: distance -0.035 per pixel of spread, else x 0.96 / x 1.04 per step
    float DragScale;          // rig input per unit of pointer movement (before the speed factor)
    float HintBusyTime;       // button lock-out after a hint
    float DialogSeconds;      // time each tutorial dialog stays before the next takes its turn
    bool DialogsInPairs;      // message+hint take turns with lock+zoom; else only hint and lock do
    bool WriteZeroCounts;     // a count that falls to 0 is written on its button
};

// The controller's step counter (RunStep); the values are the step numbers that logs and notes use.
enum class PlayStep : int {
    None = 0,
    StartUp = 1000,      // waits 0.015 s from creation, then the start-up decision
    NewGame = 1001,      // waits, sends "Start0" with the start sound
    ContinueGame = 1002, // waits, sends "StartContinue"
    FlyOut = 2010,       // waits 1.1 s, then the camera turns and backs out
    FlyOutTurn = 2011,   // backs out 0.3 a frame for up to 2 s or past 84
    OpenPlay = 2012,     // waits 0.3 s, then play opens
    Playing = 2013,      // play; the win check moves on
    Won = 10000,         // the record, the banner; 0.5 s to the dialog
    FinalWait = 10001,   // waits, then the final dialog, effect and sound
    FinalDialog = 10002, // the final dialog is on screen
};

// Menu function codes (SelMenuFunction) that the buttons post and the frame step carries out.
enum class MenuFunction : int {
    None = 0,
    Hint = 4,
    Reshuffle = 5,
    PlayAgain = 10,
    Exit = 90,    // hand the level over to leave it
    Leaving = 91, // handed over; stays until the scene is left
};

template <class Shared>
class PlayController : public GameScript {
public:
    // Path prefix of the heads-up display elements.
    static constexpr const char* PanelPrefix = "UiPanel/MenuPanel/Canvas/";
    // Main camera inside the orbit camera rig.
    static constexpr const char* MainCameraPath = "Cameras/CameraRig/Pivot/MainCamera";

    // Message indexes of ShowMessageStart.
    static constexpr int MessageNoPair = 1;
    static constexpr int MessageLocked = 3;
    static constexpr int MessageAreaClear = 5;
    static constexpr int MessageSaveFailed = 20; // the game's own, after the board's messages
    static constexpr int MessageSaveBusy = 21;   // the same, while another program holds the saved games
    static constexpr int MessageSelfReshuffle = 22;

    // --- Controller ---
    engine::GameObject* CubeManager = nullptr;
    float RateWH = 0.5625f;
    bool LangZhFlag = false;
    int SelThemes = 0;
    int SelLevel = 0;
    PlayStep RunStep = PlayStep::None;
    float StepCount = 0.0f;
    MenuFunction SelMenuFunction = MenuFunction::None;
    float KeyBusyTime = 0.5f;
    float BusyTime = 0.5f;
    bool StartRunFlag = false;
    float StartRunTime = 0.0f;
    float RecordLastTime = 0.0f;
    float RecordTime = 0.0f;
    std::string RecordTimeFormatted;
    std::string FinalTimeFormatted;
    engine::GameObject* FinalDialogObject = nullptr;
    engine::GameObject* ObjTextFinal = nullptr; // text element
    engine::GameObject* SeledExpFinal = nullptr;
    float ShowDemoHintLockTime = 0.0f;
    int ShowDemoHintLockIdx = 0;

    // --- Input ---
    engine::GameObject* _camPlayer = nullptr; // the camera object that casts the pick ray
    float _fDistance = 2000.0f;
    engine::Ray _ray;
    engine::RaycastHit _rayhit;
    float CheckRayTime = 0.0f;
    float CheckTouchTime = 0.0f;
    float CheckTouchTime1 = 3.0f;
    bool MouseDownFlag = false;
    bool MoveingFlag = false;
    float MoveTime = 0.0f;
    float MoveEnableVal = 0.75f;
    float MouseMoveScale = 1.0f;
    // The drag speed setting, which Home returns MouseMoveScale to.
    float DragSpeedSetting = 1.0f;
    float SmoothZoomTime = 0.0f;
    int SmoothZoomIdx = 0;
    engine::Touch ScrTouch0, ScrTouch1;
    bool ScrZoom = false;
    float ScrTouchDistanceo = 0.0f;
    engine::Vec3 PanelLimitPos{0.0f, 999999.0f, 0.0f};

    // --- Heads-up display ---
    engine::GameObject* ObjTextMessage = nullptr;
    engine::GameObject* ObjButtonLock0 = nullptr;
    engine::GameObject* ObjButtonLock1 = nullptr;
    engine::GameObject* ObjTextHint = nullptr;
    engine::GameObject* ObjTextReshuffle = nullptr;
    engine::GameObject* ObjTextLevel = nullptr;
    engine::GameObject* ObjTextTiles = nullptr;
    engine::GameObject* ObjTextTime = nullptr;
    engine::GameObject* ObjTextBest = nullptr;
    int HintCounto = -1;
    int ReshuffleCounto = -1;
    float ShowMessageTime = 0.0f;
    engine::GameObject* DemoMessageDialog = nullptr;
    engine::GameObject* DemoHintDialog = nullptr;
    engine::GameObject* DemoLockDialog = nullptr;
    engine::GameObject* DemoZoomDialog = nullptr;

    const ControllerTuning Tune;

    // Seconds as two-digit total minutes, ":" and two-digit seconds; fractions dropped.
    static std::string FormatMinSec(float seconds);

    // Engine moments.
    void Start() override;
    void Update() override;
    void OnGui() override;

    // Controller operations.
    void ShowUI_OneTime();
    // Right after the board was asked to build: a level whose texts built no tiles cannot be played
    // (its clock would run on an empty board). Says so in one line and goes back where the level was
    // chosen: the level map, or the menu for the tutorial. True when it refused.
    bool RefuseLevelWithoutTiles();
    virtual void InitFinalDialog() = 0;
    void ShowFinalDialog();
    // The banner asked for at the win comes up at the bottom of the screen: the bottom bar goes up
    // above it, so none of its buttons lies under the banner.
    void KeepBarAboveBanner();
    virtual void CreateExpFinal() {}

    // Input operations.
    void CheckKeyboard();
    void Checkray();
    bool CheckRayed();
    void CheckMouse();
    void CheckTouch();
    static int GetShapeId(const std::string& str);
    static int Str2Int(const std::string& i);
    void UpdateSmoothZoom(float dtime);

    // Display operations.
    void ShowUI();
    void SetButtonHintStatus();
    void SetButtonReshuffleStatus();
    void SetButtonLockStatus(bool flag);
    void ShowMessageStart(int idx, float size, float ret);
    void UpdateShowMessage(float dtime);
    void InitDemoAllDialog();
    void UpdateSHowHintLockProc(float dtime);

    // Button handlers, bound to the buttons of the scene.
    void OnButtonLock(int res);
    void OnButtonHint();
    void OnButtonReshuffle();
    void OnButtonAgain();
    virtual void OnButtonExit() = 0;

protected:
    explicit PlayController(const ControllerTuning& tune) : Tune(tune) {}

    // The controller's own shared fields.
    Shared& Own() const;

    // --- Hooks: where the controllers differ ---
    // The main camera's field of view, set at creation.
    virtual float CameraFieldOfView() const = 0;
    // Creation: settings, records, dialogs and the panel, once the level has been copied from the menu.
    virtual void PrepareScreen() = 0;
    // The tutorial dialogs run, and the level text reads "Demo".
    virtual bool TutorialRun() const = 0;
    // The start-up decision of step 1000.
    virtual void StartupDecision() = 0;
    // The level was won: store what it leaves behind.
    virtual void RecordWin() = 0;
    // Menu function 90: leave the level.
    virtual void LeaveLevel() = 0;
    // The scene that play again loads.
    virtual const char* PlayAgainScene() const = 0;
    // The text of a message in the current language; empty for an index that has none.
    virtual std::string MessageOf(int idx) const = 0;
    // The frame step's sound check, and a sound request of the controller itself.
    virtual void PlaySounds() {}
    virtual void RequestSound(int /*id*/) {}
    // Play is held (paused, or a dialog over it): no input is read and the keyboard zoom waits.
    virtual bool PlayHeld() const { return false; }
    // Just before "Start0": the controller may seed the deal.
    virtual void ChooseDeal() {}

    // Finds the panel's elements (all but the sound buttons) and empties their texts; returns the pick
    // limit object "PanelLimit", whose position is then in PanelLimitPos, or null when there is none.
    engine::GameObject* FindPanelElements();
    // Adds 1 to the stored total of won levels, up to 999999.
    void CountWonLevel();

    static void SetText(engine::GameObject* o, const std::string& s);
    static void Show(engine::GameObject* o, bool on);
    engine::GameObject* FindPanel(const std::string& path) const;
    float Now() const;

private:
    void FrameStep(float dt);
    void RunStepCounter();
    void HandleMenuFunction();
    void SetCountText(engine::GameObject* text, int count, int& shown);

    // CheckRayTime is the wait set by the press that MouseDownFlag holds (not a button's or a release's).
    bool pressWaitRunning_ = false;
};

// Both controllers' code lives in PlayController.cpp.
extern template class PlayController<PlayScriptShared>;
extern template class PlayController<DemoScriptShared>;

} // namespace mj
