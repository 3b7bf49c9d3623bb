// The play controller: runs one level of the catalogue from the player's side (the shared part is
// PlayController). Its own: the sound of the whole play screen and the sound button, the stored
// settings, best times and counts, and the reading of a saved game when one is continued; the exit
// button hands the level to the board engine, which saves it and leaves.
//
// It also holds play: the pause panel (the Pause button, Escape or P, and the app's return from the
// background), which stops the whole game's clock (the engine's time scale) and covers the board; the
// restart question (Same tiles sets the random stream back to this run's deal, New deal draws on); and the
// win panel's Next.
//
// With MenuScript.DemoRunFlag set the same controller runs the tutorial level (demo mode): tutorial
// dialogs take turns during play, no record but the total count is written, exit goes to the menu.
#pragma once

#include "playscreen/PlayController.h"
#include "state/PlayStats.h"

#include <memory>
#include <string>

namespace mj {

class PlayScript : public PlayController<PlayScriptShared> {
public:
    using Clip = std::shared_ptr<const engine::SoundClip>;

    PlayScript();

    Clip AudioPaired, AudioDick, AudioReshuffle, AudioCompleted, AudioGameOver, AudioGood, AudioFail, AudioStart,
        AudioHint, AudioNoPair, AudioChange;
    engine::GameObject* ObjButtonSoundOn = nullptr;
    engine::GameObject* ObjButtonSoundOff = nullptr;
    // The sound effects' volume setting, as a factor.
    float SoundGain = 1.0f;
    // The level's run as the statistics follow it.
    stats::Run StatsRun;

    // The text of a message in one language; empty for an unknown index.
    static std::string MessageText(int idx, bool zh);
    // The final panel's line when the store refused the win.
    static std::string RecordNotSavedText(bool zh);
    engine::GameObject* ObjTextRecordNote = nullptr;

    // Controller operations.
    void ReadSetting();
    void ReadRecord(int ret, int rel);
    void WriteRecord(int ret, int rel, float val);
    void WriteDemoRecord();
    bool ReadProgress();
    // Whether the existence string read back by ReadProgress can be continued on this level.
    bool SavedProgressFits();
    void InitFinalDialog() override;
    void CreateExpFinal() override;
    void CheckPlaySound();

    // Display operations.
    void InitMenuPanel();
    void SetButtonSoundStatus();

    // Button handlers.
    void OnButtonSound(bool flag);
    void OnButtonExit() override;
    // Undo on the bottom bar (and Ctrl+Z, Backspace); redo by Ctrl+Y or Ctrl+Shift+Z.
    void OnButtonUndo();
    void OnButtonRedo();
    void OnButtonExitToMenu();
    void OnButtonPause();
    void OnButtonResume();
    // Restart (the bar, the pause panel) and Play again: the restart question.
    void OnButtonRestart();
    void OnButtonPauseMenu();
    void OnButtonSameTiles();
    void OnButtonNewDeal();
    void OnButtonCancel();
    void OnButtonNext();

    // What holds play: nothing, the pause panel, or the restart question (over the pause panel, over
    // the win panel, or over the board covered as in a pause).
    enum class Hold { None, Paused, RestartAsk };
    Hold PlayHold = Hold::None;
    // The win set the level's best time.
    bool NewBestFlag = false;
    engine::GameObject* ObjPausePanel = nullptr;
    engine::GameObject* ObjRestartPanel = nullptr;
    engine::GameObject* ObjTextPauseInfo = nullptr;
    engine::GameObject* ObjButtonSameTiles = nullptr;
    engine::GameObject* ObjButtonNext = nullptr;
    engine::GameObject* ObjTextNewBest = nullptr;

    // The level after level n of theme t: the theme's next, after its last the next theme's first;
    // false after the last level of the last theme.
    static bool NextLevel(int t, int n, int& nextTheme, int& nextLevel);
    // The text of a button or panel in one language (the pause panel's info line uses it).
    static std::string PauseInfoText(int t, int n, const std::string& time, bool zh);

    void Update() override;
    // The statistics: time played so far when the app goes to the background, a leave without a win
    // when the scene goes (not when the game itself is closing). A level comes back from the background
    // behind its pause panel; the scene's exit lets a held game's time run again.
    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;

protected:
    float CameraFieldOfView() const override { return 24.0f; }
    void PrepareScreen() override;
    bool TutorialRun() const override { return S().MenuScript.DemoRunFlag; }
    void StartupDecision() override;
    void RecordWin() override;
    void LeaveLevel() override;
    const char* PlayAgainScene() const override { return "MainGame_Paradise"; }
    std::string MessageOf(int idx) const override { return MessageText(idx, LangZhFlag); }
    void PlaySounds() override { CheckPlaySound(); }
    void RequestSound(int id) override { S().PlayScript.PlayAudioIndex = id; }
    bool PlayHeld() const override { return PlayHold != Hold::None; }
    void ChooseDeal() override;

private:
    void PlayClip(const Clip& clip, float volume);
    void LoadClips();
    void LowerPanelForTallScreen();
    void InitPausePanels();
    bool CanPause() const;
    // Holds play (or lets it go on): the clock, the board and the camera stand still while held.
    void SetHold(Hold hold);
    void CheckPauseKeys();
    void CheckHistoryKeys();
    // The Undo button greyed (not taken) while the board cannot undo.
    void SetButtonUndoStatus();
    int undoShown_ = -1; // the look the Undo button has: 1 ready, 0 greyed, -1 not set yet
    // Leaves for the play scene again (restart or next level).
    void ReloadPlay();

    // Where the restart question came from: Cancel goes back there.
    enum class AskedFrom { Bar, Pause, Win };
    AskedFrom askedFrom_ = AskedFrom::Bar;
};

} // namespace mj
