/*
 * Runs the fixed board through a shared RunStep: Start sets it to SetUp, the button handlers set
 * Play or Home, and Update carries the step out. Awake must come first, because it fetches the
 * theme from which the record keys are made. The handlers share BusyTime, so after one accepted
 * click others are ignored for a second.
 */
#include "levelselect/LevelView4FixScript.h"

#include "engine/Store.h"
#include "levelselect/LevelSelectCommon.h"

namespace mj {

void LevelView4FixScript::Awake()
{
    MenuScriptShared& m = S().MenuScript;
    m.SelLevel = 0;
    SelPage = m.SelPage;
    SelThemes = m.SelThemes;
}

// Gives 0 for a theme outside the table, so callers need no check of their own.
int LevelView4FixScript::MaxLevelOf(int theme) const
{
    const auto& levels = S().LevelView4FixScript.MaxLevel;
    return theme >= 0 && theme < static_cast<int>(levels.size()) ? levels[static_cast<size_t>(theme)] : 0;
}

void LevelView4FixScript::Start()
{
    ReadRecord();
    Log("Clicked! " + std::to_string(MaxLevelOf(SelThemes)) + " " + std::to_string(SelThemes));
    S().LevelView4FixScript.RunStep = BrowserStep::SetUp;
}

// Loads the first 200 levels of the current theme into the shared state, turning negative values
// into 0. The record arrays must hold at least RecordReadMax entries.
void LevelView4FixScript::ReadRecord()
{
    auto& r = S().LevelView4FixScript;
    for (int l = 0; l < RecordReadMax; ++l) {
        const float v = Store().GetFloat(levelselect::RecordTimeKey(SelThemes, l));
        r.RecordTime[static_cast<size_t>(l)] = v > 0.0f ? v : 0.0f;
        const int c = Store().GetInt(levelselect::RecordCountKey(SelThemes, l));
        r.RecordCount[static_cast<size_t>(l)] = c > 0 ? c : 0;
    }
}

void LevelView4FixScript::SelectItem(int rei)
{
    if (BusyTime > 0.0f) return;
    BusyTime = 1.0f;
    Log("SelectItem " + std::to_string(rei));
    // The index counts from 0, and it is stored before the step changes, as Update loads the play
    // scene on seeing Play.
    S().MenuScript.SelLevel = rei;
    S().MenuScript.SelPage = SelPage;
    StepCount = -0.3f;
    S().LevelView4FixScript.RunStep = BrowserStep::Play;
}

void LevelView4FixScript::OnButtomHome()
{
    if (BusyTime > 0.0f) return;
    BusyTime = 1.0f;
    S().LevelView4FixScript.RunStep = BrowserStep::Home;
}

void LevelView4FixScript::Update()
{
    engine::Engine& e = GetEngine();
    if (BusyTime > 0.0f) BusyTime -= DeltaTime();
    if (StepCount >= 0.0f) StepCount -= DeltaTime();
    // A reference, so assigning to step below changes the shared state itself.
    BrowserStep& step = S().LevelView4FixScript.RunStep;
    switch (step) {
    case BrowserStep::SetUp:
        ReadRecord();
        // Titles exist for the first four themes.
        if (SelThemes >= 0 && SelThemes < 4)
            TitleObj = Res().Instantiate("Level/LevelView4Fix/lv_" + std::to_string(SelThemes + 1),
                                         engine::Vec3(0.0f, -494.8f, -2.7f));
        step = BrowserStep::Fill;
        break;
    case BrowserStep::Play:
        // Moves on to a step the switch ignores, so later updates don't request the scene again;
        // Home does the same with Left.
        step = BrowserStep::Playing;
        e.LoadScene(PlayScene);
        break;
    case BrowserStep::Home:
        step = BrowserStep::Left;
        e.LoadScene(MenuScene);
        break;
    default: break;
    }
    if (e.GetInput().GetKeyDown(engine::Key::Escape)) e.LoadScene(MenuScene);
}

} // namespace mj
