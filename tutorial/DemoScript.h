// The tutorial controller: runs the tutorial level (built from "LevelTab/demo_mj_level" and
// "LevelTab/demo_mj_shape" while MenuScript.DemoRunFlag is set) with its dialogs that explain the
// controls. It is the play controller with its own shared fields (S().DemoScript) and these
// differences: no sound, no stored settings, records or saved games; hint and reshuffle counts by
// the level last chosen in the menu; a livelier zoom and drag; the message and zoom dialogs stay up
// while the hint and lock dialogs take turns; exit and play again leave at once, to "Menu" and
// "MainGame"; the only record is the count of won levels; an error line is drawn in the GUI pass.
//
// The board engine writes the play screen's shared fields only, so the tutorial's counts never fall
// and its pair count stays 0. Only the board's request to release the lock is taken over: without it a
// player locked on a stack that has just been emptied could neither unlock (the lock button refuses on
// an empty stack) nor switch to another stack.
#pragma once

#include "engine/Gui.h"
#include "playscreen/PlayController.h"

#include <string>

namespace mj {

class DemoScript : public PlayController<DemoScriptShared> {
public:
    DemoScript();

    // Screen width on a 1080-pixel reference; sizes the error text.
    float ScaleRateX = 1.0f;
    // Style of the error line: red, partly transparent.
    engine::GuiStyle ErrorStyle;

    // The text of a message in one language: only the no-pair and the locked messages exist.
    static std::string MessageText(int idx, bool zh);
    // Field of view of the main camera for a screen of width / height `rateWH`.
    static float FieldOfViewFor(float rateWH);
    // Hints and reshuffles given for the menu's level index.
    struct Counts {
        int Reshuffle, Hint;
    };
    static Counts CountsFor(int selLevel);

    void Update() override;
    void OnGui() override;

    // Controller operations.
    void WriteRecord();
    void InitFinalDialog() override;

    // Display operations.
    void InitGuiPanel();

    // Button handlers.
    void OnButtonExit() override;

protected:
    float CameraFieldOfView() const override { return FieldOfViewFor(RateWH); }
    void PrepareScreen() override;
    bool TutorialRun() const override { return true; }
    void StartupDecision() override;
    void RecordWin() override { WriteRecord(); }
    void LeaveLevel() override;
    const char* PlayAgainScene() const override { return "MainGame"; }
    std::string MessageOf(int idx) const override { return MessageText(idx, LangZhFlag); }
};

} // namespace mj
