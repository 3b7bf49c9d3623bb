// The play controller: runs one level from the player's side. It drives the board engine on the scene
// object "Scripts" only by named messages ("Start0", "StartContinue", "SetHint", "SetReshuffle",
// "SeledObject") and meets everything else through shared state.
//
// Three parts in one script:
// - the controller: creation, the step counter (start-up, camera fly-out, play, end of the level), the
//   play clock, the menu function codes that the buttons post, the sound requests, records and the
//   reading of a saved game;
// - input: keyboard, pointer pick, pointer drag and wheel, two-finger pinch, read in the GUI pass
//   while play runs;
// - the heads-up display: texts, buttons and their handlers, the message line and the tutorial
//   dialogs, all found by path under "UiPanel/MenuPanel/Canvas/".
//
// With MenuScript.DemoRunFlag set the same controller runs the tutorial level (demo mode): tutorial
// dialogs take turns during play, no record but the total count is written, exit goes to the menu.
#pragma once

#include "engine/Physics.h"
#include "state/GameScript.h"

#include <memory>
#include <string>

namespace mj {

class PlayScript : public GameScript {
public:
    using Clip = std::shared_ptr<const engine::SoundClip>;

    // Path prefix of the heads-up display elements.
    static constexpr const char* PanelPrefix = "UiPanel/MenuPanel/Canvas/";
    // Main camera inside the orbit camera rig.
    static constexpr const char* MainCameraPath = "Cameras/CameraRig/Pivot/MainCamera";

    // --- Controller ---
    engine::GameObject* CubeManager = nullptr;
    float RateWH = 0.5625f;
    bool LangZhFlag = false;
    int SelThemes = 0;
    int SelLevel = 0;
    int RunStep = 0;
    float StepCount = 0.0f;
    int SelMenuFunction = 0;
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
    Clip AudioPaired, AudioDick, AudioReshuffle, AudioCompleted, AudioGameOver, AudioGood, AudioFail, AudioStart,
        AudioHint, AudioNoPair, AudioChange;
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
    engine::GameObject* ObjButtonSoundOn = nullptr;
    engine::GameObject* ObjButtonSoundOff = nullptr;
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

    // Message indexes of ShowMessageStart.
    static constexpr int MessageNoPair = 1;
    static constexpr int MessageLocked = 3;
    static constexpr int MessageAreaClear = 5;
    // The text of a message in one language; empty for an unknown index.
    static std::string MessageText(int idx, bool zh);
    // Seconds as two-digit total minutes, ":" and two-digit seconds; fractions dropped.
    static std::string FormatMinSec(float seconds);

    // Engine moments.
    void Start() override;
    void Update() override;
    void OnGui() override;

    // Controller operations.
    void ReadSetting();
    void ReadRecord(int ret, int rel);
    void WriteRecord(int ret, int rel, float val);
    void WriteDemoRecord();
    bool ReadProgress();
    void ShowUI_OneTime();
    void InitFinalDialog();
    void ShowFinalDialog();
    void CreateExpFinal();
    void CheckPlaySound();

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
    void InitMenuPanel();
    void ShowUI();
    void SetButtonHintStatus();
    void SetButtonReshuffleStatus();
    void SetButtonSoundStatus();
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
    void OnButtonSound(bool flag);
    void OnButtonExit();
    void OnButtonExitToMenu();

private:
    void FrameStep(float dt);
    void RunStepCounter();
    void StartupDecision();
    void HandleMenuFunction();
    void PlayClip(const Clip& clip, float volume);
    void LoadClips();
    void LowerPanelForTallScreen();
    static void SetText(engine::GameObject* o, const std::string& s);
    engine::GameObject* FindPanel(const std::string& path) const;
    float Now() const;
};

} // namespace mj
