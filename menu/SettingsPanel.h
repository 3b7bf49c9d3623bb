// The settings panel of the main menu ("MenuGroup/Canvas/SettingsPanel"): sound effects on or off and
// their volume, the free-tile cue on or off, the language (the system's, English, 中文) and the camera's
// drag speed. Every change is stored at once (state/GameSettings.h). A new language is shown at once:
// the menu is built again in it, with this panel open.
#pragma once

#include "menu/MenuUi.h"
#include "state/GameScript.h"
#include "state/GameSettings.h"

namespace mj {

class MenuScript;

class SettingsPanel : public GameScript {
public:
    static constexpr const char* Path = "MenuGroup/Canvas/SettingsPanel";

    explicit SettingsPanel(MenuScript* menu) : menu_(menu) {}

    void Start() override;

    // Button handlers.
    void OnButtonSound();
    void OnButtonVolume(int steps);
    void OnButtonCue();
    void OnButtonLanguage(settings::Language choice);
    void OnButtonDragSpeed(int steps);

    // Shows the stored values on the panel's controls.
    void Refresh();

private:
    void SetToggle(const char* path, bool on);
    MenuScript* menu_;
};

// Builds the panel (hidden) with its Back button, which closes it through the menu.
void BuildSettingsPanel(menu_ui::UiBuilder& ui, engine::GameObject* canvas, MenuScript* menu, engine::Vec2 full);

} // namespace mj
