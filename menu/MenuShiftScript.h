// The main menu's theme carousel: eight picture buttons, one per theme, in a row of eight slots with
// slot 4 in the centre. The left and right buttons rotate the row by one slot with a short slide; the
// menu takes the centred theme when it leaves for the level map.
#pragma once

#include "state/GameScript.h"

#include <array>
#include <string>

namespace mj {

class MenuShiftScript : public GameScript {
public:
    static constexpr int PbThemesShiftMax = MenuShiftScriptShared::PbThemesShiftMax;
    static constexpr const char* PanelPath = "MenuGroup/Canvas/ThemesPanel/Panel";
    static constexpr const char* ButtonTemplate = "Menu/Themes/PbThemes";
    static constexpr float SlotSpacing = 275.0f; // panel units between two slots
    static constexpr float ButtonScale = 0.5f;
    static constexpr float SlideSpeed = 1500.0f; // world units (screen pixels) per second
    static constexpr float SlideTime = 0.35f;

    // Picture names of themes 0 to 7, under "Menu/Themes/".
    static constexpr std::array<const char*, PbThemesShiftMax> PictureNames = {
        "pb_rides_01", "pb_rides_02", "pb_rides_03", "pb_rides_04",
        "pb_rides_05", "pb_rides_06", "pb_rides_07", "pb_rides_08"};

    void Start() override;
    void Update() override;

    void InitThemesVal();
    void InitThemesMenuObject();
    void FixedShiftInitLoc();
    void ValShiftRight();
    void ValShiftLeft();
    void OnButtonThemesRight();
    void OnButtonThemesLeft();
    // The listener of every theme button; `selectedName` is the name of the pressed button.
    void TaskOnClick(const std::string& selectedName);
    // The theme whose button stands in the centre slot.
    int CenteredTheme() const;

    engine::GameObject* MainManager = nullptr;
    std::array<engine::GameObject*, PbThemesShiftMax> PbThemesObject{};
    // Where each slot lies, in the panel's own units: the layout then survives a change of the
    // screen size, which moves every world position of the canvas.
    std::array<engine::Vec3, PbThemesShiftMax> PbThemesOrgPos{};
    float KeyBusyTime = 0.0f;
    float ThemesShiftTime = 0.0f;
    int ThemesShiftArrow = 0;

private:
    void Slide(float dt);
    void PlaceAll();
    engine::GameObject* Panel() const;
};

} // namespace mj
