// What the two paged level browsers (LevelScript, LevelSingleScript) have in common: a page of preview
// slots, each the camera "L" + (slot + 1) + " Camera" with the quick-preview script, filled with the
// levels of the page through "CreateLevel" and emptied through "RemoveCube"; the world-space page and
// home buttons; the step machine; the slot pick by pointer position; the records of the browsed theme.
//
// Steps (shared RunStep of the browser): 1000 set-up, 1001 waits 0.1 s and fills the page, 1002 idle;
// paging sets 4000 (left) or 5000 (right), which refill and rest at 4001 or 5001; 9900 loads "Menu".
#pragma once

#include "engine/Gui.h"
#include "engine/Math.h"
#include "state/GameScript.h"

#include <array>
#include <string>

namespace mj {

class LevelPageBrowser : public GameScript {
public:
    static constexpr int CamMax = 10;
    static constexpr int PosMax = 8;
    static constexpr int RecordReadMax = 200;
    static constexpr float ButtonPlaneZ = -2.9f;
    static constexpr const char* PlayScene = "MainGame";
    static constexpr const char* MenuScene = "Menu";
    static constexpr const char* LeftButtonName = "pblv_left(Clone)";
    static constexpr const char* RightButtonName = "pblv_right(Clone)";
    static constexpr const char* RandomButtonName = "pblv_random(Clone)";
    static constexpr const char* MenuButtonName = "pblv_menu(Clone)";

    void Awake() override;
    void Start() override;
    void Update() override;

    void ReadRecord();
    // Destroys the old page and home buttons and places them anew in the main camera's view.
    void PlaceButtons();
    // Tells every slot which level of page `page` it shows (-1 past the theme's last level).
    void CreateAllCube(int page);
    void RemoveAllCube();
    // Paging: left wraps from the first page to the last, right stops at the last page.
    void PageLeft();
    void PageRight();
    // Picks the slot under a press of the primary pointer; true when one was picked.
    bool CheckSlots();
    // The main camera's view (width, height) at the buttons' plane.
    engine::Vec2 ViewSize() const;
    int MaxLevelOf(int theme) const;

    int LCamPosMax = 1;
    std::array<engine::GameObject*, CamMax> LCamManager{};
    std::array<float, PosMax> LCamPosX{};
    std::array<float, PosMax> LCamPosY{};
    float LCamPosWidth = 0.0f;
    float LCamPosHeight = 0.0f;
    float LCamWidth2 = 2.0f;
    float LCamHeight2 = 2.0f;
    int SelPage = 0;
    int SelThemes = 0;
    engine::GameObject* _camPlayer = nullptr;
    float _fDistance = 200.0f;
    engine::GameObject* MenuLeftObj = nullptr;
    engine::GameObject* MenuRightObj = nullptr;
    engine::GameObject* MenuHomeObj = nullptr;
    float StepCount = 0.0f;
    float CheckRayTime = 0.0f;
    float BusyTime = 0.0f;
    engine::GuiStyle smallFont;

protected:
    virtual LevelBrowserRecords& Shared() const = 0;
    virtual const int* MaxLevels(int& count) const = 0;
    // Yaw input given to the orbit camera rig every frame.
    virtual float RigYaw() const = 0;
    // Part of a slot's viewport (width and height) that a pick covers.
    virtual float SlotShare() const { return 1.0f; }
    virtual engine::GuiStyle MakeFont() const = 0;
    // Called at the end of Start, for a member's own set-up.
    virtual void StartMore() {}
    // Called each frame after the shared countdowns.
    virtual void UpdateMore() {}

    void LoadPlay();
};

} // namespace mj
