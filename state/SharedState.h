// The state that the game's scripts share while the app runs, grouped by the class that owns each
// field. One SharedState is owned by the running game (see Game.h) and takes the values at load
// below once; scene loads do not reset it. Scripts reset the fields they own at their creation.
#pragma once

#include "state/PlayStats.h"

#include <array>
#include <string>
#include <vector>

namespace mj {

// A level won: its best time and counts, and the slot that holds its saved game (-1 for none), which the
// same transaction frees, and the statistics of its run, written in that transaction too.
struct WinRecord {
    int Theme = 0, Level = 0;
    float Time = 0.0f;
    int Slot = -1;
    stats::Run Stats; // the level's run, counted as won with the win
};

// Board engine.
struct MakeCubeShared {
    static constexpr int DefChildCubeObjectsObjMax = 1570;
    static constexpr int TextureColorMax = 79;
    // RunStatus: the play screen asks the board to save the level and leave it.
    static constexpr int RunStatusSaveAndLeave = 100;

    bool FinalFlag = false;
    int TouchLocShape = 0;
    int TouchLocShapeo = -2;
    bool ProgressWritedFlag = false;
    int CardDefAmount = 0;
    int CardAmount = 0;
    int CardSeledAmount = 0;
    int RunStatus = 0;
    // Whether an undo or a redo would be taken now (the play screen greys its Undo button by it), and how
    // many steps each could go.
    bool CanUndo = false;
    bool CanRedo = false;
    int UndoSteps = 0;
    int RedoSteps = 0;
    // The existence string: one character per tile index; "0" no tile, else "0" + face type.
    std::string RemarkCubeExistVal = std::string(DefChildCubeObjectsObjMax, '\0');
};

// Play screen.
struct PlayScriptShared {
    static constexpr int AudioIdPaired = 1;
    static constexpr int AudioIdDick = 2;
    static constexpr int AudioIdReshuffle = 3;
    static constexpr int AudioIdCompleted = 4;
    static constexpr int AudioIdGameOver = 5;
    static constexpr int AudioIdGood = 6;
    static constexpr int AudioIdFail = 7;
    static constexpr int AudioIdStart = 8;
    static constexpr int AudioIdHint = 9;
    static constexpr int AudioIdNoPair = 10;
    static constexpr int AudioIdChange = 11;
    // Vibrations on a phone, with the sound setting: a pair (with its sound), a blocked pick (no sound).
    static constexpr int VibratePairMs = 15;
    static constexpr int VibrateBlockedMs = 40;
    // The longest play time a saved game can hold: far beyond any real game, short of a time no clock
    // reaches (a damaged store can hold 3.4e38). A level's allowances are the board model's (Allowances).
    static constexpr float MaxSavedRunTime = 1.0e7f;

    int PlayAudioIndex = 0;
    int VibrateMs = 0; // a vibration asked for besides the sound, in milliseconds (a blocked pick)
    bool LockStatusFlag = false;
    int ReqSetLockStatus = 0;
    int GameOverType = 0;
    float CurrentRunTime = 0.0f;
    bool SelSoundFlago = false;
    int EnPairCount = 0;
    int ReshuffleCount = 0;
    int HintCount = 0;
    std::string ErrorMessage;
    bool UnablePairFlag = false;
    bool AreaClearFlag = false;
    // The board could not save the level on exit: the play screen tells the player (SaveFailedBusy: the
    // store was held by another program, else it could not be written).
    bool SaveFailedFlag = false;
    bool SaveFailedBusy = false;
    // The slot this level's game was last saved into, -1 while it has none; its win frees that slot.
    int SavedSlot = -1;
    // Wins the store refused to record, oldest first: written again at the next chance (the exit, a pause,
    // the menu, the next level).
    std::vector<WinRecord> UnsavedWins;
    // The board reshuffled the current area on its own, no pair being left: the play screen says so.
    bool SelfReshuffleFlag = false;
    // The tile indexes of the pair the last hint shows (-1 none), and a hint was just shown: the camera
    // turns until both face it.
    std::array<int, 2> HintPair{-1, -1};
    bool HintShownFlag = false;
    // The engine's random stream as it stood at the deal of the level now played (Random::State; empty
    // for a continued game, whose deal is not known), and the next new game deals from it again
    // ("Same tiles").
    std::string RunDeal;
    bool SameDealNext = false;
};

// Tutorial screen: fields of the same names as the play screen's, written only by the tutorial.
struct DemoScriptShared {
    bool LockStatusFlag = false;
    int ReqSetLockStatus = 0;
    int GameOverType = 0;
    float CurrentRunTime = 0.0f;
    int EnPairCount = 0;
    int ReshuffleCount = 0;
    int HintCount = 0;
    std::string ErrorMessage;
    bool UnablePairFlag = false;
};

// Main menu.
struct MenuScriptShared {
    int MainPage = 0;
    int ScriptPage = 0;
    bool DemoRunFlag = false;
    int SelLevel = 0;
    int SelThemes = 3;
    int SelPage = 0;
    int SelPageMax = 0;
    int SelPageC = 0;
    int SelLevelC = 0; // level picked on the random-level browser
    int SelPageMaxC = 0;
    bool SelContinue = false;
    int SelStyle = 0;
    bool SelSoundFlag = false;
    int SelProgress = 0;
    int MinProgressIdx = 0;
    // The menu has said that the store file could not be read and was set aside (it says so once a run).
    bool SetAsideNoticeShown = false;
    // Copied in by the level map: its theme's stored last selected level and the stored highest level.
    std::array<int, 8> LastSelLevel{};
    int RunMaxLevel = 0;
};

// Theme carousel.
struct MenuShiftScriptShared {
    static constexpr int PbThemesShiftMax = 8;
    std::array<int, 8> PbThemesShiftIdx{};
    int PbThemesStartIdx = 4;
};

// The level map's steps (LevelMapScript.RunStep), by their numbers.
enum class MapStep : int {
    None = 0,
    FirstFrame = 1, // a frame passed before the start set the steps going
    SetUp = 1000,   // the map is built; 0.1 s to wait
    Wait = 1001,    // waits, then idles
    Idle = 1002,    // the map waits for a pin, a button or the back key
    Home = 9900,    // loads the menu
    Left = 9999,    // the menu is loading
};

// The level browsers' steps (RunStep of each browser), by their numbers.
enum class BrowserStep : int {
    None = 0,
    FirstFrame = 1,      // a frame passed before the start set the steps going
    SetUp = 1000,        // records read and buttons placed; 0.1 s to wait
    Fill = 1001,         // waits, then fills the page
    Idle = 1002,         // the page is up
    PageLeft = 4000,     // the page went left: refill it
    PageLeftDone = 4001, // refilled
    PageRight = 5000,    // the page went right: refill it
    PageRightDone = 5001,
    Play = 9000, // a level was picked: the play scene loads next frame
    Playing = 9001,
    Home = 9900, // loads the menu
    Left = 9999, // the menu is loading
};

// Level map.
struct LevelMapScriptShared {
    static constexpr int RecordMax = 501;
    MapStep RunStep = MapStep::None;
    // Best times and win counts of the shown theme's levels; made anew at every map start.
    std::vector<float> RecordTime;
    std::vector<int> RecordCount;
};

// Level browsers: levels offered per theme, the step counter and the records of the browsed theme.
struct LevelBrowserRecords {
    static constexpr int RecordMax = 250;
    BrowserStep RunStep = BrowserStep::None;
    std::array<float, RecordMax> RecordTime{};
    std::array<int, RecordMax> RecordCount{};
};
struct LevelScriptShared : LevelBrowserRecords {
    std::array<int, 3> MaxLevel{10, 30, 28};
    std::array<int, 3> MaxEveryLevel{25, 25, 20};
};
struct LevelSingleScriptShared : LevelBrowserRecords {
    std::array<int, 3> MaxLevel{70, 30, 28};
    std::array<int, 3> MaxEveryLevel{25, 25, 20};
};
struct LevelRandScriptShared : LevelBrowserRecords {
    std::array<int, 1> MaxLevel{50};
};
struct LevelView4FixScriptShared : LevelBrowserRecords {
    std::array<int, 4> MaxLevel{20, 30, 40, 40};
};

// Start-up object and the ad scheduler.
struct StartScriptShared {
    static constexpr int ST_NONE = 0;
    static constexpr int ST_LOADED = 1;
    static constexpr int ST_OPENED = 2;
    static constexpr int ST_CLOSED = 3;
    static constexpr int ST_FAIL = 4;

    bool LangZhFlag = false;
    // The language was given on the command line: it wins over the stored language setting.
    bool LangFromCommandLine = false;
    bool BannerViewCloseFlag = false;
    bool BannerViewReloadFlag = false;
    bool InterstitialShowFlag = false;
    bool InterstitialReloadFlag = false;
    bool InterstitialCloseFlag = false;
    bool RewarShowFlag = false;
    bool RewarReloadFlag = false;
    bool RewarCloseFlag = false;
    int RewardStatus = 0;
    double RewardAmount = 0.0;
    std::string RewardType;
    bool GetRewardAmountFlag = false;
    // The local test ads are filled (--test-ads); else only when unit ids are configured in the store.
    bool TestAds = false;
    // Ad unit identifiers: settings, filled from the game's configuration at start.
    std::string AD_BANNER_ID;
    std::string AD_INTER_ID;
    std::string AD_REWARD_ID;
    std::string AD_OPEN_ID;
    // Screen pixels that the bottom banner takes (the ads SDK's size for it), known from the start-up
    // object's first frame on: the screens that show the banner keep their buttons above it.
    int BannerHeight = 0;
};

// The interim scene's steps (MidScript.RunStep), by their numbers.
enum class MidStep : int {
    Waiting = 0,
    LoadDue = 1,  // the themed scene is loaded in the next frame step
    LoadDone = 2, // nothing further happens
};

struct MidScriptShared {
    MidStep RunStep = MidStep::Waiting;
};

struct PlayHintLevelMessShared {
    bool StartFlag = false;
    std::string String;
};

struct UI_ScriptShared {
    std::string UiTextLevelStr;
    std::string UiTextTilesStr;
    std::string UiTextTimeStr;
    std::string UiTextBestStr;
    float ProgressBarVal = 0.0f;
};

// Inputs of the orbit camera rig.
struct CameraRigShared {
    float RotXVal = 0.0f;
    float RotYVal = 0.0f;
    float closestDistance1 = 0.5f;
    // A turn the rig makes on its own (the play screen's view turns): degrees of yaw still to go, taken
    // smoothly over the next frames.
    float AutoYaw = 0.0f;
};

// The menu's settings panel.
struct SettingsPanelShared {
    // The menu is being built again in a new language: the panel opens with it.
    bool ReopenAtStart = false;
};

struct SharedState {
    MakeCubeShared MakeCube;
    PlayScriptShared PlayScript;
    DemoScriptShared DemoScript;
    MenuScriptShared MenuScript;
    MenuShiftScriptShared MenuShiftScript;
    LevelMapScriptShared LevelMapScript;
    LevelScriptShared LevelScript;
    LevelSingleScriptShared LevelSingleScript;
    LevelRandScriptShared LevelRandScript;
    LevelView4FixScriptShared LevelView4FixScript;
    StartScriptShared StartScript;
    MidScriptShared MidScript;
    PlayHintLevelMessShared PlayHintLevelMess;
    UI_ScriptShared UI_Script;
    CameraRigShared Rig;
    SettingsPanelShared SettingsPanel;
};

} // namespace mj
