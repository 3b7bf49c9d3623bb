/*
 * Fills in the play controller's hooks for the tutorial: tuning, message texts, camera angle, help
 * counts and a start that goes straight to a new game. Each frame hands the board's lock request
 * from the play screen's shared fields to the tutorial's own before the base update runs.
 */
#include "tutorial/DemoScript.h"

#include "playscreen/PlayScript.h"

#include <cmath>
#include <sstream>

namespace mj {

using engine::GameObject;

namespace {

constexpr ControllerTuning DemoTuning{
    .KeyboardZoomStep = 0.35f,
    .PressPickWait = 0.25f,
    .TwoTouchesStopPicks = false,
    .ZoomNear = 8.0f,
    .ZoomFar = 500.0f,
    .LinearPinch = true,
    .DragScale = 1.25f * 1.5f,
    .HintBusyTime = 1.75f,
    .DialogSeconds = 5.0f,
    .DialogsInPairs = false,
    .WriteZeroCounts = false,
};

} // namespace

DemoScript::DemoScript() : PlayController(DemoTuning) {}

// The play screen's texts, but its no-pair message names tiles differently in Chinese and there is
// no area-cleared message.
std::string DemoScript::MessageText(int idx, bool zh)
{
    // Tested first, since the next line would give the Chinese no-pair case the play screen's
    // text.
    if (idx == MessageNoPair && zh) return "此區域無可選擇的牌\n請先選擇其它區域";
    if (idx == MessageNoPair || idx == MessageLocked) return PlayScript::MessageText(idx, zh);
    return {};
}

// Both bounds are strict: a 540 x 960 screen gives 0.5625 and so 13, a 3:4 one gives 0.75 and so
// 11.5.
float DemoScript::FieldOfViewFor(float rateWH)
{
    if (rateWH > 0.74f) return 11.5f;
    if (rateWH < 0.51f) return 14.0f;
    return 13.0f;
}

// Reshuffles come first in the braces, hints second: index 9 gives 3 and 5, index 10 gives 2 and
// 4.
DemoScript::Counts DemoScript::CountsFor(int selLevel)
{
    if (selLevel < 10) return {3, 5};
    if (selLevel < 50) return {2, 4};
    return {1, 3};
}

void DemoScript::PrepareScreen()
{
    InitDemoAllDialog();
    InitFinalDialog();
    InitGuiPanel();
    ScaleRateX = static_cast<float>(GetEngine().ScreenWidth()) / 1080.0f;
    ErrorStyle.color = engine::Vec4(1.0f, 0.0f, 0.0f, 0.85f);
    // Rounded down to whole units: a 540-pixel width gives a rate of 0.5 and a size of 60.
    ErrorStyle.fontSize = std::floor(ScaleRateX * 120.0f);
}

void DemoScript::StartupDecision()
{
    Log("SelThemeS + " + std::to_string(S().MenuScript.SelThemes));
    RecordLastTime = 0.0f;
    const Counts counts = CountsFor(S().MenuScript.SelLevel);
    S().DemoScript.ReshuffleCount = counts.Reshuffle;
    S().DemoScript.HintCount = counts.Hint;
    ShowUI_OneTime();
    S().MenuScript.SelContinue = false;
    RunStep = PlayStep::NewGame;
    StepCount = 0.3f;
}

// Nothing goes to the board: the tutorial has nothing to save.
void DemoScript::LeaveLevel() { GetEngine().LoadScene("Menu"); }

void DemoScript::WriteRecord() { CountWonLevel(); }

void DemoScript::InitFinalDialog()
{
    engine::Engine& e = GetEngine();
    // Hides the group of the language not in use, so Chinese hides the English one.
    Show(e.Find(LangZhFlag ? "UiPanel/FinalPanel/Canvas/DemoEnGroup" : "UiPanel/FinalPanel/Canvas/DemoZhGroup"), false);
    FinalDialogObject = e.Find("UiPanel/FinalPanel");
    Show(FinalDialogObject, false);
}

void DemoScript::InitGuiPanel()
{
    // A null result skips only the log line; the texts and button state below are still set.
    if (GameObject* limit = FindPanelElements()) {
        const engine::Vec3 p = limit->Position();
        std::ostringstream line;
        line << "InitGuiPanel (" << p.x << ", " << p.y << ", " << p.z << ")";
        Log(line.str());
    }
    SetText(ObjTextHint, "a");
    SetText(ObjTextReshuffle, "a");
    SetButtonLockStatus(false);
}

void DemoScript::Update()
{
    int& boardRequest = S().PlayScript.ReqSetLockStatus;
    if (boardRequest == 1) {
        // Cleared on taking it, so one request is passed on once and not again every frame.
        boardRequest = 0;
        S().DemoScript.ReqSetLockStatus = 1;
    }
    PlayController::Update();
}

void DemoScript::OnGui()
{
    PlayController::OnGui();
    const float x = static_cast<float>(GetEngine().ScreenWidth()) * 0.25f;
    GetEngine().GetGui().Label(engine::Vec4(x, 100.0f, 200.0f, 100.0f), S().DemoScript.ErrorMessage, ErrorStyle);
}

void DemoScript::OnButtonExit()
{
    std::ostringstream line;
    line << "OnButton Exit  ??" << KeyBusyTime;
    Log(line.str());
    // A press during the busy time is dropped; an accepted one starts 1.75 of it, so repeated taps
    // count once.
    if (KeyBusyTime > 0.0f) return;
    SelMenuFunction = MenuFunction::Exit;
    KeyBusyTime = 1.75f;
}

} // namespace mj
