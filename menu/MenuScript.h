// The main menu's controller, on the scene object "Player": title and help pictures in the display
// language, the play button with the tutorial prompt, the tile-style selector, the saved-progress panel
// (up to five saved games, newest first), the help picture and the back key.
#pragma once

#include "state/GameScript.h"

#include <array>
#include <string>

namespace mj {

class MenuScript : public GameScript {
public:
    static constexpr const char* TitlePath = "MenuGroup/Canvas/title";
    static constexpr const char* HelpPath = "MenuGroup/Canvas/HelpImage";
    static constexpr const char* DemoPanelPath = "MenuGroup/Canvas/DemoPanel";
    static constexpr const char* DemoEnPath = "MenuGroup/Canvas/DemoPanel/EnImage";
    static constexpr const char* DemoZhPath = "MenuGroup/Canvas/DemoPanel/ZhImage";
    static constexpr const char* ContinuePath = "MenuGroup/Canvas/PbContinue";
    static constexpr const char* StyleGroupPath = "MenuGroup/Canvas/StyleGroup/";
    static constexpr const char* ProgressPanelPath = "MenuGroup/Canvas/ProgressPanel";
    static constexpr const char* ProgressListPath = "MenuGroup/Canvas/ProgressPanel/Panel";
    static constexpr const char* ProgressOrgLocPath = "MenuGroup/Canvas/ProgressPanel/Panel/PbOrgLoc";
    static constexpr const char* ProgressTemplate = "Menu/Progress/PbProgressObject";
    static constexpr const char* StatisticsPath = "MenuGroup/Canvas/StatisticsPanel";
    static constexpr const char* SettingsPath = "MenuGroup/Canvas/SettingsPanel";

    // Pages of MenuScript.MainPage.
    static constexpr int PageMain = 0;
    static constexpr int PageProgress = 1;
    static constexpr int PageDemo = 30;
    static constexpr int PageHelp = 40;
    static constexpr int PageStatistics = 50;
    static constexpr int PageSettings = 60;

    static constexpr int PbProgressMax = 5;

    void Awake() override;
    void Start() override;
    void Update() override;

    void ReadSetting();
    void WriteSetting();
    void ChangeSprite();
    void InitMenuObject();
    void SetStyleStatus();
    void CheckIsFirst();
    int CheckProgressStatus();
    // Reads and orders the saved-game slots of a store (newest first) and sets `newGameSlot` to the slot a
    // new game saves into: the last in that order, an empty slot before the oldest game. Needs no scene.
    // `log` gets one line for each slot that was written but no longer holds a game.
    int ReadProgress(engine::Store& store, int& newGameSlot, engine::Log* log = nullptr);
    // The slot a new game started without the menu (from the command line) saves into.
    static int NewGameSlot(engine::Store& store);
    bool CheckDataMore(int a, int b) const;
    void InitProgressMenuObject();
    void Checkray();

    // Button handlers, bound by the scene.
    void OnButtonPlay(int unused);
    void OnButtonContinue();
    void OnButtonHelp();
    void OnButtonStyle(int style);
    void OnButtonDemoYes();
    void OnButtonDemoNo();
    void OnButtonReturn();
    void OnButtonStatistics();
    void OnButtonSettings();
    // Back on the statistics or the settings panel.
    void OnButtonCloseOverlay();
    // Keeps the centred theme and the style, and builds the menu again (in a new language).
    void ReloadKeepingChoices();
    // The listener of every saved-progress entry; `selectedName` is the name of the pressed entry.
    void TaskProgressOnClick(const std::string& selectedName);

    void GotoLevel();
    void GotoContinue(int unused);
    // Answer to the theme carousel's "SeledObject": nothing to do.
    void SeledObject(int value);

    bool LangZhFlag = false;
    int RecordAllCount = 0;
    int SelStyleo = -1;
    int SelThemeso = -1;
    int RecordLastCheck = 0;
    float CheckRayTime = 0.0f;
    float KeyBusyTime = 0.0f;
    // Step counter of the menu; reset at start, no step runs on it.
    int RunStep = 0;
    // The back key was already held when the menu opened (the press that left the level map or a
    // browser); it counts only once it has been let go.
    bool BackKeyWaitRelease = false;

    engine::GameObject* DialogMenuObjectContinue = nullptr;
    engine::GameObject* HelpDialogObject = nullptr;
    engine::GameObject* DemoDialogObject = nullptr;
    engine::GameObject* ProgressDialogObject = nullptr;
    engine::GameObject* PbObjStyleMahjong = nullptr;
    engine::GameObject* PbObjStyleOracle = nullptr;
    engine::GameObject* PbObjStyleGem = nullptr;
    engine::GameObject* SelObjStyleFrame = nullptr;

    std::array<engine::GameObject*, 10> PbProgressObject{};
    std::array<std::string, 10> ProgressStr0;
    std::array<std::string, 10> ProgressStr1;
    std::array<int, 10> ProgressIdx{};
    std::array<int, 10> ProgressDateYY{};
    std::array<int, 10> ProgressDateMM{};
    std::array<int, 10> ProgressDateDD{};
    std::array<int, 10> ProgressTimeHH{};
    std::array<int, 10> ProgressTimeMM{};
    std::array<int, 10> ProgressTimeSS{};
    std::array<int, 10> ProgressRegSelThemes{};
    std::array<int, 10> ProgressRegSelLevel{};

private:
    void SwapProgress(int a, int b);
    engine::GameObject* OverlayOf(int page) const;
    void OpenOverlay(int page);
    void CloseOverlay();
};

} // namespace mj
