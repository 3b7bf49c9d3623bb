#include "playscreen/PlayScript.h"

#include "board/SavedGame.h"
#include "board/model/BoardModel.h"
#include "state/GameSettings.h"
#include "catalogue/TableName.h"
#include "playscreen/PlayPanels.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace mj {

using engine::GameObject;
using engine::Vec3;

namespace {

std::string Num(int v) { return std::to_string(v); }

// The initialisers must stay in the order in which ControllerTuning declares its fields, or the
// code does not compile.
constexpr ControllerTuning PlayTuning{
    .KeyboardZoomStep = 0.15f,
    .PressPickWait = 0.05f,
    .TwoTouchesStopPicks = true,
    .ZoomNear = 12.0f,
    .ZoomFar = 120.0f,
    .LinearPinch = false,
    .DragScale = 1.25f,
    .HintBusyTime = 0.35f,
    .DialogSeconds = 6.5f,
    .DialogsInPairs = true,
    .WriteZeroCounts = true,
};

} // namespace

PlayScript::PlayScript() : PlayController(PlayTuning) {}

std::string PlayScript::MessageText(int idx, bool zh)
{
    switch (idx) {
    case MessageNoPair: return zh ? "此區域無可選擇的方塊\n請先選擇其它區域" : "No available now.\nChoose other area.";
    case MessageLocked:
        return zh ? "已鎖定，如要選其它區請先解鎖" : "Locked!!\nUnlock it,\nand then you can choose other area.";
    case MessageAreaClear: return zh ? "此區已消除完畢\n請選擇其他區域！" : "All clear!\nPlease choose another area.";
    case MessageSaveFailed:
        return zh ? "無法儲存遊戲進度！\n請騰出儲存空間後再按離開"
                  : "Could not save the game!\nFree some space,\nthen press Exit again.";
    case MessageSaveBusy:
        return zh ? "遊戲存檔正被其他程式使用，\n請稍後再試"
                  : "The saved games are in use by another program; try again";
    case MessageSelfReshuffle: return zh ? "沒有可消除的方塊：已重新洗牌" : "No pairs left: tiles reshuffled";
    default: return {};
    }
}

void PlayScript::LoadClips()
{
    // A clip that is already held is skipped, so a repeated call loads only what is still absent.
    auto load = [this](Clip& clip, const char* path) {
        if (!clip) clip = Res().LoadSound(path);
    };
    load(AudioPaired, "Audio/Paired");
    load(AudioDick, "Audio/Dick");
    load(AudioReshuffle, "Audio/Reshuffle");
    load(AudioCompleted, "Audio/Completed");
    load(AudioGameOver, "Audio/GameOver");
    load(AudioGood, "Audio/Good");
    load(AudioFail, "Audio/Fail");
    load(AudioStart, "Audio/Start");
    load(AudioHint, "Audio/Hint");
    load(AudioNoPair, "Audio/NoPair");
    load(AudioChange, "Audio/Change");
}

void PlayScript::PrepareScreen()
{
    // What an earlier board (the tutorial's, a level left) told the play screen is not this level's.
    auto& ps = S().PlayScript;
    ps.SelfReshuffleFlag = false;
    ps.HintShownFlag = false;
    ps.HintPair = {-1, -1};
    LoadClips();
    ReadSetting();
    InitDemoAllDialog();
    InitFinalDialog();
    InitMenuPanel();
    InitPausePanels();
    ReadRecord(SelThemes, SelLevel);
}

// ---------------------------------------------------------------------------------------------------------
// Start-up, the end of the level and leaving

void PlayScript::StartupDecision()
{
    auto& menu = S().MenuScript;
    auto& ps = S().PlayScript;
    menu.ScriptPage = 100;
    ps.SavedSlot = -1;
    WriteUnsavedWin(Store(), S()); // a win the store refused before: the store may work again
    if (menu.SelContinue) {
        // A saved string that does not fit the level is no game to continue: the level starts new, with
        // a new clock, new counts and the start sound, not only a new board.
        if (ReadProgress() && SavedProgressFits()) {
            ps.SavedSlot = menu.SelProgress;
            // The first deal of a continued game is not known: Same tiles is no choice in this run.
            ps.RunDeal.clear();
            ps.SameDealNext = false;
            StepCount = 0.3f;
            RunStep = PlayStep::ContinueGame;
        } else {
            menu.SelContinue = false;
            RecordLastTime = 0.0f;
            RunStep = PlayStep::NewGame;
            StepCount = 0.3f;
            ps.ReshuffleCount = Allowances::NewLevel().Reshuffles;
            ps.HintCount = Allowances::NewLevel().Hints;
        }
    } else {
        RecordLastTime = 0.0f;
        RunStep = PlayStep::NewGame;
        StepCount = 0.3f;
        ps.ReshuffleCount = Allowances::NewLevel().Reshuffles;
        ps.HintCount = Allowances::NewLevel().Hints;
    }
    ReadRecord(SelThemes, SelLevel);
    ShowUI_OneTime();
    menu.SelContinue = false;
    if (!menu.DemoRunFlag)
        StatsRun = stats::BeginRun(Store(), SelThemes, SelLevel, RunStep == PlayStep::NewGame, RecordLastTime);
}

void PlayScript::OnApplicationPause(bool paused)
{
    if (paused) stats::CountTime(Store(), StatsRun, S().PlayScript.CurrentRunTime);
    // On the return from the background the pause panel is up. A full-screen ad also pauses the app, but
    // the player has not gone away: play goes on after it.
    if (paused && !GetEngine().FullScreenOverlay() && CanPause()) {
        askedFrom_ = AskedFrom::Bar;
        SetHold(Hold::Paused);
    }
}

void PlayScript::OnDestroy()
{
    const engine::Engine& e = GetEngine();
    stats::CountLeave(Store(), StatsRun, S().PlayScript.CurrentRunTime, !e.Paused() && !e.QuitRequested());
    if (PlayHold != Hold::None) GetEngine().GetTime().timeScale = 1.0f;
}

void PlayScript::RecordWin()
{
    if (S().MenuScript.DemoRunFlag) {
        WriteDemoRecord();
        return;
    }
    WriteRecord(SelThemes, SelLevel, S().PlayScript.CurrentRunTime);
    if (NewBestFlag) {
        // The HUD's Best shows the new time at once, and the win panel says so.
        SetText(ObjTextBest, RecordTimeFormatted);
        Show(ObjTextNewBest, true);
    }
}

void PlayScript::ChooseDeal()
{
    auto& ps = S().PlayScript;
    engine::Random& rnd = GetEngine().GetRandom();
    // The deal draws from the game's stream as it always has; Same tiles sets the stream back to where it
    // stood at the last run's deal.
    if (ps.SameDealNext && !ps.RunDeal.empty() && rnd.SetState(ps.RunDeal)) Log("Deal again");
    else ps.RunDeal = rnd.State();
    ps.SameDealNext = false;
    Log("Deal");
}

// The board engine saves or clears the level on its next frame and loads the next scene.
void PlayScript::LeaveLevel() { S().MakeCube.RunStatus = MakeCubeShared::RunStatusSaveAndLeave; }

void PlayScript::InitFinalDialog()
{
    engine::Engine& e = GetEngine();
    if (!S().MenuScript.DemoRunFlag) {
        FinalDialogObject = e.Find("UiPanel/FinalPanel");
        ObjTextFinal = e.Find("UiPanel/FinalPanel/Canvas/TextFinal");
        SetText(ObjTextFinal, "");
        ObjTextRecordNote = e.Find("UiPanel/FinalPanel/Canvas/TextRecordNote");
        SetText(ObjTextRecordNote, "");
    } else {
        GameObject* zh = e.Find("UiPanel/FinalPanel/Canvas/DemoZhGroup");
        GameObject* en = e.Find("UiPanel/FinalPanel/Canvas/DemoEnGroup");
        FinalDialogObject = LangZhFlag ? zh : en;
        if (GameObject* other = LangZhFlag ? en : zh) other->SetActive(false);
    }
    Show(FinalDialogObject, false);
}

void PlayScript::CreateExpFinal()
{
    GameObject* fx = Res().Instantiate("Particles/FinalParticles", Vec3(0.0f));
    GameObject* cam = GetEngine().Find(MainCameraPath);
    // The effect is parented before it is placed, since the local position is measured from the
    // camera: 4.5 units up and 50 in front. Without a camera it stays at the world origin.
    if (fx && engine::Exists(cam)) {
        fx->SetParent(cam, true);
        fx->SetLocalPosition(Vec3(0.0f, 4.5f, 50.0f));
        fx->SetRotation(cam->Rotation());
    }
    SeledExpFinal = fx;
}

// ---------------------------------------------------------------------------------------------------------
// Settings, records and saved progress

void PlayScript::ReadSetting()
{
    const int v = Store().GetInt(settings::SoundKey);
    const bool on = v != 2;
    S().MenuScript.SelSoundFlag = on;
    S().PlayScript.SelSoundFlago = on;
    SoundGain = settings::SoundGain(Store());
    Log("ReadSetting " + Num(v));
}

void PlayScript::ReadRecord(int ret, int rel)
{
    // The underscore keeps the keys apart: theme 1 with level 12 gives "RecordTime1_12", theme 11
    // with level 2 gives "RecordTime11_2".
    RecordTime = Store().GetFloat("RecordTime" + Num(ret) + "_" + Num(rel));
    RecordTimeFormatted = FormatMinSec(RecordTime);
    std::ostringstream line;
    line << "ReadRecord " << ret << " " << rel << " " << RecordTime;
    Log(line.str());
}

void PlayScript::WriteRecord(int ret, int rel, float val)
{
    auto& ps = S().PlayScript;
    WriteUnsavedWin(Store(), S()); // an earlier refused win first, so the counts keep their order
    WinRecord win{ret, rel, val, ps.SavedSlot};
    // The win's statistics go in the win's own transaction, now or with the win when it is written later.
    win.Stats = StatsRun;
    StatsRun.Open = false;
    bool best = false;
    if (WriteWin(Store(), win, &best)) {
        ps.SavedSlot = -1; // freed with the win
        if (best) {
            RecordTime = val;
            RecordTimeFormatted = FormatMinSec(val);
            NewBestFlag = true;
        }
        SetText(ObjTextRecordNote, "");
    } else {
        // Kept for the next chance: the exit, a pause, the menu, the next level.
        ps.UnsavedWins.push_back(win);
        SetText(ObjTextRecordNote, RecordNotSavedText(LangZhFlag));
        GetEngine().GetLog().Report("could not record the win of level " + Num(ret + 1) + "-" + Num(rel + 1) + ": " +
                                    Store().LastWriteError() + "; it is written when the saved games can be");
    }
    std::ostringstream line;
    line << "Write b " << rel << " " << val << " " << S().MenuScript.SelPageMax;
    Log(line.str());
}

std::string PlayScript::RecordNotSavedText(bool zh)
{
    return zh ? "無法儲存本關紀錄" : "The record could not be saved";
}

void PlayScript::WriteDemoRecord() { CountWonLevel(); }

bool PlayScript::ReadProgress()
{
    if (S().MenuScript.DemoRunFlag) return false;
    if (!AnySlotWritten(Store())) return false;
    const SavedGame saved = ReadSlot(Store(), S().MenuScript.SelProgress);
    auto& ps = S().PlayScript;
    RecordLastTime = saved.RunTime;
    // A damaged store can hold anything: a time that is not a count of seconds the clock can reach reads
    // 0, and the allowances are clamped to what a level grants.
    if (!(RecordLastTime >= 0.0f && RecordLastTime <= PlayScriptShared::MaxSavedRunTime)) RecordLastTime = 0.0f;
    const Allowances allowed = Allowances::Saved(saved.Hints, saved.Reshuffles);
    ps.HintCount = allowed.Hints;
    ps.ReshuffleCount = allowed.Reshuffles;
    std::string& exist = S().MakeCube.RemarkCubeExistVal;
    if (saved.Existence.size() <= exist.size()) exist.replace(0, saved.Existence.size(), saved.Existence);
    return true;
}

bool PlayScript::SavedProgressFits()
{
    std::string reason;
    const bool fits = SavedGameFitsLevel(Res(), SelThemes, SelLevel, false, S().MakeCube.RemarkCubeExistVal, reason);
    if (!fits)
        Log("Saved progress does not fit level " + Num(SelThemes) + "-" + Num(SelLevel) + " (" + reason +
            "); starting it new");
    return fits;
}

// ---------------------------------------------------------------------------------------------------------
// Sound

void PlayScript::PlayClip(const Clip& clip, float volume)
{
    GetEngine().GetAudio().PlayOneShot(clip, volume * SoundGain, GetEngine().GetTime().frameCount);
}

void PlayScript::CheckPlaySound()
{
    // A vibration goes with the sound setting and is never kept for later.
    const long long frame = GetEngine().GetTime().frameCount;
    int& buzz = S().PlayScript.VibrateMs;
    if (buzz > 0 && S().MenuScript.SelSoundFlag) GetEngine().GetAudio().Vibrate(buzz, frame);
    buzz = 0;
    if (!S().MenuScript.SelSoundFlag) return;
    int& req = S().PlayScript.PlayAudioIndex;
    switch (req) {
    case PlayScriptShared::AudioIdPaired:
        PlayClip(AudioPaired, 0.5f);
        GetEngine().GetAudio().Vibrate(PlayScriptShared::VibratePairMs, frame);
        break;
    case PlayScriptShared::AudioIdDick: PlayClip(AudioDick, 1.0f); break;
    case PlayScriptShared::AudioIdReshuffle: PlayClip(AudioReshuffle, 0.4f); break;
    case PlayScriptShared::AudioIdCompleted: PlayClip(AudioCompleted, 0.1f); break;
    case PlayScriptShared::AudioIdGameOver: PlayClip(AudioGameOver, 1.0f); break;
    case PlayScriptShared::AudioIdGood: PlayClip(AudioGood, 1.0f); break;
    case PlayScriptShared::AudioIdFail: PlayClip(AudioFail, 1.0f); break;
    case PlayScriptShared::AudioIdStart: PlayClip(AudioStart, 1.1f); break;
    case PlayScriptShared::AudioIdHint: PlayClip(AudioHint, 0.7f); break;
    case PlayScriptShared::AudioIdChange: PlayClip(AudioChange, 0.2f); break;
    default: break; // no pair (10) has no sound; unknown values are dropped
    }
    req = 0;
}

// ---------------------------------------------------------------------------------------------------------
// Heads-up display

void PlayScript::InitMenuPanel()
{
    FindPanelElements();
    ObjButtonSoundOn = FindPanel("ButtonSoundOn");
    ObjButtonSoundOff = FindPanel("ButtonSoundOff");
    if (RateWH < 0.47f) {
        LowerPanelForTallScreen();
        // The whole expression is integer arithmetic, so the fraction is dropped: a height of 2436
        // takes off 87, a height of 2400 takes off 85.
        PanelLimitPos.y -= static_cast<float>(GetEngine().ScreenHeight() * 87 / 2436);
    }
    // The buttons are switched after the lowering because the walk skips inactive objects. A sound
    // button hidden earlier would miss its own step and later appear higher than its partner.
    SetButtonLockStatus(false);
    SetButtonSoundStatus();
}

// Tall screens: every active object of the panel goes 87 units lower in world y, parents first, so a
// child moves with its parent and then once more by itself. Objects named "Text" only move with
// their parents.
void PlayScript::LowerPanelForTallScreen()
{
    GameObject* panel = GetEngine().Find("UiPanel/MenuPanel");
    if (!engine::Exists(panel)) return;
    struct Walk {
        static void Visit(GameObject* o)
        {
            // An inactive object ends the walk for its whole branch; what lies below it still
            // moves along with the parents that were lowered.
            if (o->IsDestroyed() || !o->ActiveSelf()) return;
            if (o->Name() != "Text") {
                // The steps add up with depth: the panel itself goes down 87, its canvas 174 and a
                // button on that canvas 261.
                Vec3 p = o->Position();
                p.y -= 87.0f;
                o->SetPosition(p);
            }
            const auto kids = o->Children();
            for (GameObject* c : kids) Visit(c);
        }
    };
    if (panel->ActiveInHierarchy()) Walk::Visit(panel);
}

void PlayScript::SetButtonSoundStatus()
{
    const bool on = S().MenuScript.SelSoundFlag;
    Show(ObjButtonSoundOn, on);
    Show(ObjButtonSoundOff, !on);
}

// ---------------------------------------------------------------------------------------------------------
// Buttons

void PlayScript::OnButtonSound(bool flag)
{
    // Both sound buttons stand in the same place and each press swaps them, so the busy time keeps
    // a quick second tap from hitting the one that has just appeared and switching the sound back.
    if (KeyBusyTime > 0.0f) return;
    S().MenuScript.SelSoundFlag = flag;
    S().PlayScript.SelSoundFlago = !flag;
    SetButtonSoundStatus();
    KeyBusyTime = 0.35f;
}

void PlayScript::OnButtonExit()
{
    Log("OnButton Exit  ??");
    if (KeyBusyTime > 0.0f) return;
    // The tutorial has no progress to keep, so it goes straight to the menu without asking the
    // board to save.
    if (S().MenuScript.DemoRunFlag) {
        GetEngine().LoadScene("Menu");
        return;
    }
    // Cleared on each accepted press, so that a true left by an earlier save is not taken for this
    // one. The scene is not changed here; only the chosen function is noted.
    S().MakeCube.ProgressWritedFlag = false;
    SelMenuFunction = MenuFunction::Exit;
    KeyBusyTime = 1.75f;
}

// Loads the menu at once, in a level as in the tutorial, without requesting a save.
void PlayScript::OnButtonExitToMenu()
{
    Log("OnButton Exit to Menu ??");
    if (KeyBusyTime > 0.0f) return;
    GetEngine().LoadScene("Menu");
    KeyBusyTime = 1.75f;
}

// ---------------------------------------------------------------------------------------------------------
// Pause, the restart question and the next level

std::string PlayScript::PauseInfoText(int t, int n, const std::string& time, bool zh)
{
    const std::string level = t < 0 ? "Demo" : Num(t + 1) + ":" + Num(n + 1);
    return zh ? "關卡 " + level + "\n時間 " + time : "Level " + level + "\nTime " + time;
}

bool PlayScript::NextLevel(int t, int n, int& nextTheme, int& nextLevel)
{
    if (t < 0 || t >= TableName::Themes || n < 0 || n >= TableName::LevelCount(t)) return false;
    if (n + 1 < TableName::LevelCount(t)) {
        nextTheme = t;
        nextLevel = n + 1;
        return true;
    }
    for (int u = t + 1; u < TableName::Themes; ++u) {
        if (TableName::LevelCount(u) > 0) {
            nextTheme = u;
            nextLevel = 0;
            return true;
        }
    }
    return false;
}

void PlayScript::InitPausePanels()
{
    engine::Engine& e = GetEngine();
    ObjPausePanel = e.Find("UiPanel/PausePanel");
    ObjRestartPanel = e.Find("UiPanel/RestartPanel");
    ObjTextPauseInfo = e.Find("UiPanel/PausePanel/Canvas/TextInfo");
    ObjButtonSameTiles = e.Find("UiPanel/RestartPanel/Canvas/ButtonSameTiles");
    ObjButtonNext = e.Find("UiPanel/FinalPanel/Canvas/ButtonNext");
    ObjTextNewBest = e.Find("UiPanel/FinalPanel/Canvas/TextNewBest");
    Show(ObjPausePanel, false);
    Show(ObjRestartPanel, false);
    Show(ObjTextNewBest, false);
    int t = 0, n = 0;
    Show(ObjButtonNext, !S().MenuScript.DemoRunFlag && NextLevel(SelThemes, SelLevel, t, n));
}

bool PlayScript::CanPause() const
{
    return StartRunFlag && S().PlayScript.GameOverType == 0 && SelMenuFunction == MenuFunction::None &&
           PlayHold == Hold::None;
}

void PlayScript::SetHold(Hold hold)
{
    PlayHold = hold;
    // Over the board the question covers it as a pause does; over the win panel nothing runs anyway.
    const bool cover = hold == Hold::Paused || (hold == Hold::RestartAsk && askedFrom_ != AskedFrom::Win);
    GetEngine().GetTime().timeScale = cover ? 0.0f : 1.0f;
    Show(ObjPausePanel, cover);
    Show(ObjRestartPanel, hold == Hold::RestartAsk);
    // Under the restart question only the cover of the pause panel stays.
    if (engine::Exists(ObjPausePanel))
        if (GameObject* canvas = ObjPausePanel->FindChild("Canvas"))
            for (GameObject* part : canvas->Children())
                if (part->Name() != "Cover") part->SetActive(hold == Hold::Paused);
    if (cover) {
        SetText(ObjTextPauseInfo, PauseInfoText(S().MenuScript.DemoRunFlag ? -1 : SelThemes, SelLevel,
                                                FormatMinSec(S().PlayScript.CurrentRunTime), LangZhFlag));
    }
    // A hold lets go of the pointer: nothing turns or zooms on, and the press that ends it picks nothing.
    MouseDownFlag = false;
    MoveingFlag = false;
    MoveTime = 0.0f;
    SmoothZoomTime = 0.0f;
    S().Rig.RotXVal = 0.0f;
    S().Rig.RotYVal = 0.0f;
    CheckRayTime = 0.25f;
}

void PlayScript::OnButtonPause()
{
    CheckRayTime = 0.25f;
    if (!CanPause()) return;
    Log("Pause");
    askedFrom_ = AskedFrom::Bar;
    SetHold(Hold::Paused);
}

void PlayScript::OnButtonResume()
{
    if (PlayHold != Hold::Paused || SelMenuFunction != MenuFunction::None) return;
    Log("Resume");
    SetHold(Hold::None);
}

void PlayScript::OnButtonRestart()
{
    CheckRayTime = 0.25f;
    if (S().MenuScript.DemoRunFlag) {
        OnButtonAgain();
        return;
    }
    if (PlayHold == Hold::RestartAsk || SelMenuFunction != MenuFunction::None) return;
    const int over = S().PlayScript.GameOverType;
    if (over == 2) {
        askedFrom_ = AskedFrom::Win;
    } else if (over != 0) {
        return; // the end sequence is running
    } else if (PlayHold == Hold::Paused) {
        askedFrom_ = AskedFrom::Pause;
    } else {
        if (KeyBusyTime > 0.0f) return;
        askedFrom_ = AskedFrom::Bar;
    }
    // Same tiles needs this run's seed: a continued game's first deal is not known.
    const bool same = !S().PlayScript.RunDeal.empty();
    if (engine::Exists(ObjButtonSameTiles)) {
        if (ObjButtonSameTiles->button) ObjButtonSameTiles->button->interactable = same;
        if (ObjButtonSameTiles->image)
            ObjButtonSameTiles->image->color = same ? engine::Vec4(0.16f, 0.62f, 0.45f, 0.95f) : kButtonGreyed;
    }
    Log("Restart?");
    SetHold(Hold::RestartAsk);
}

void PlayScript::OnButtonPauseMenu()
{
    if (PlayHold != Hold::Paused || SelMenuFunction != MenuFunction::None) return;
    // The cover stays up while the board saves the level and the menu loads.
    KeyBusyTime = 0.0f;
    OnButtonExit();
}

void PlayScript::OnButtonSameTiles()
{
    if (PlayHold != Hold::RestartAsk || S().PlayScript.RunDeal.empty()) return;
    S().PlayScript.SameDealNext = true;
    ReloadPlay();
}

void PlayScript::OnButtonNewDeal()
{
    if (PlayHold != Hold::RestartAsk) return;
    S().PlayScript.SameDealNext = false;
    ReloadPlay();
}

void PlayScript::OnButtonCancel()
{
    if (PlayHold != Hold::RestartAsk || SelMenuFunction != MenuFunction::None) return;
    SetHold(askedFrom_ == AskedFrom::Pause ? Hold::Paused : Hold::None);
}

void PlayScript::ReloadPlay()
{
    if (SelMenuFunction != MenuFunction::None) return;
    // The question and its cover stay up until the scene goes.
    KeyBusyTime = 0.0f;
    SelMenuFunction = MenuFunction::PlayAgain;
}

void PlayScript::OnButtonNext()
{
    if (S().PlayScript.GameOverType != 2 || PlayHold != Hold::None || KeyBusyTime > 0.0f ||
        SelMenuFunction != MenuFunction::None || S().MenuScript.DemoRunFlag)
        return;
    int t = 0, n = 0;
    if (!NextLevel(SelThemes, SelLevel, t, n)) return;
    auto& menu = S().MenuScript;
    menu.SelThemes = t;
    menu.SelLevel = n;
    menu.SelContinue = false;
    S().PlayScript.SameDealNext = false;
    // As a pick on the level's pin: it becomes the current level of its theme's map; a new theme
    // becomes the menu's theme too.
    Store().Update([&](engine::Store::Batch& batch) {
        batch.SetInt("CurrentLevel" + Num(t), n);
        if (t != SelThemes) batch.SetInt("SelThemes", t);
    });
    Log("Next level " + Num(t + 1) + "-" + Num(n + 1));
    KeyBusyTime = 0.75f;
    SelMenuFunction = MenuFunction::Leaving;
    GetEngine().LoadScene(PlayAgainScene());
}

void PlayScript::Update()
{
    // A save that failed behind the cover (Menu on the pause panel) shows the board and its message.
    const bool saveFailed = S().PlayScript.SaveFailedFlag;
    PlayController::Update();
    if (saveFailed && PlayHold == Hold::Paused) {
        SelMenuFunction = MenuFunction::None;
        SetHold(Hold::None);
    }
    CheckPauseKeys();
    CheckHistoryKeys();
    SetButtonUndoStatus();
}

// Only in play: not behind a panel, before the opening is over or once the level is won.
void PlayScript::CheckHistoryKeys()
{
    const engine::Input& in = GetEngine().GetInput();
    const bool ctrl = in.GetKey(engine::Key::Ctrl), shift = in.GetKey(engine::Key::Shift);
    if ((ctrl && !shift && in.GetKeyDown(engine::Key::Z)) || (!ctrl && in.GetKeyDown(engine::Key::Backspace)))
        OnButtonUndo();
    else if (ctrl && (in.GetKeyDown(engine::Key::Y) || (shift && in.GetKeyDown(engine::Key::Z)))) OnButtonRedo();
}

void PlayScript::OnButtonUndo()
{
    CheckRayTime = 0.25f;
    if (PlayHold != Hold::None || !StartRunFlag || Own().GameOverType > 0 || !S().MakeCube.CanUndo) return;
    GetEngine().SendMessage(CubeManager, "Undo", 0);
}

void PlayScript::OnButtonRedo()
{
    if (PlayHold != Hold::None || !StartRunFlag || Own().GameOverType > 0 || !S().MakeCube.CanRedo) return;
    GetEngine().SendMessage(CubeManager, "Redo", 0);
}

void PlayScript::SetButtonUndoStatus()
{
    const int ready = S().MakeCube.CanUndo && Own().GameOverType == 0 ? 1 : 0;
    if (ready == undoShown_) return;
    GameObject* b = GetEngine().Find("UiPanel/MenuPanel/Canvas/ButtonUndo");
    if (!engine::Exists(b)) return;
    undoShown_ = ready;
    if (b->button) b->button->interactable = ready == 1;
    if (b->image) b->image->color.w = ready ? 0.95f : 0.35f;
    if (b->text) b->text->color.w = ready ? 1.0f : 0.45f;
}

void PlayScript::CheckPauseKeys()
{
    const engine::Input& in = GetEngine().GetInput();
    const bool back = in.GetKeyDown(engine::Key::Escape);
    if (!back && !in.GetKeyDown(engine::Key::P)) return;
    switch (PlayHold) {
    case Hold::None:
        if (CanPause()) {
            askedFrom_ = AskedFrom::Bar;
            SetHold(Hold::Paused);
        }
        break;
    case Hold::Paused: OnButtonResume(); break;
    case Hold::RestartAsk:
        if (back) OnButtonCancel();
        break;
    }
}

} // namespace mj
