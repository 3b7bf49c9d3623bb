// The statistics panel of the main menu ("MenuGroup/Canvas/StatisticsPanel"): for every theme and over
// all of them, the levels won of the theme's levels, the games started and won, the time played, the
// fastest win, and the wins in a row now and at best. The counters are those the play screen keeps
// (state/PlayStats.h); the levels won and the fastest wins follow from the level records.
#pragma once

#include "menu/MenuUi.h"
#include "state/GameScript.h"

#include <array>
#include <string>

namespace mj {

class MenuScript;

struct StatsRow {
    int LevelsWon = 0; // levels with at least one stored win
    int Levels = 0;
    int Started = 0;
    int Won = 0;
    float PlayTime = 0.0f; // seconds
    float Fastest = 0.0f;  // the shortest stored best time; 0 when no level has one
    int Streak = 0;
    int BestStreak = 0;
};

struct StatsTable {
    std::array<StatsRow, 8> Themes;
    StatsRow All;
};

// Reads every theme's row and their sum (the fastest of the fastest, the streaks over all themes).
StatsTable ReadStatsTable(engine::Store& store);
// A play time: "mm:ss" below an hour, else "h:mm:ss"; fractions dropped.
std::string StatsTime(float seconds);

class StatisticsPanel : public GameScript {
public:
    static constexpr const char* Path = "MenuGroup/Canvas/StatisticsPanel";

    // The texts of a table row by column, under the row's object.
    static constexpr const char* Columns[] = {"Name", "Levels", "Games", "Time", "Fastest", "Streak"};

    void Start() override { Fill(); }
    // Fills the summary and the table from the store.
    void Fill();
};

// Builds the panel (hidden) with its Back button, which closes it through the menu.
void BuildStatisticsPanel(menu_ui::UiBuilder& ui, engine::GameObject* canvas, MenuScript* menu, engine::Vec2 full);

} // namespace mj
