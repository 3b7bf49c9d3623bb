// The fixed level board of a theme, on the object "LevelView4FixScript" of its scene: the theme's title
// and one scene button per level calling SelectItem, plus a home button calling OnButtomHome.
#pragma once

#include "state/GameScript.h"

namespace mj {

class LevelView4FixScript : public GameScript {
public:
    static constexpr int RecordReadMax = 200;
    static constexpr const char* PlayScene = "MainGame";
    static constexpr const char* MenuScene = "Menu";

    void Awake() override;
    void Start() override;
    void Update() override;

    void ReadRecord();
    // Button handlers, bound by the scene.
    void SelectItem(int rei);
    void OnButtomHome();
    int MaxLevelOf(int theme) const;

    int SelPage = 0;
    int SelThemes = 0;
    float StepCount = 0.0f;
    float BusyTime = 0.0f;
    engine::GameObject* TitleObj = nullptr;
};

} // namespace mj
