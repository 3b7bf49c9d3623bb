// The statistics the game keeps of the levels played, per theme t (0 to 7) under keys of their own, so a
// store of an older release reads all of them as 0:
//
//   "StatStarted" t     int    levels of theme t started anew (a new game, play again; a continued saved
//                              game is the same game and is not counted again)
//   "StatWon" t         int    levels of theme t won
//   "StatPlayTime" t    float  seconds played in theme t, counted up to the win, the leave or the pause
//   "StatStreak" t      int    wins in a row in theme t now
//   "StatBestStreak" t  int    the longest run of wins in a row in theme t
//   "StatStreakAll", "StatBestStreakAll"   the same over all themes
//
// A run of wins ends when a level is left without a win for another screen: exit, menu, play again or a
// restart. Closing the game (or its page) in the middle of a level does not end it: the level is saved
// and may be continued. Counts stop at 999999. The levels won of a theme and its best times are not kept
// here: they follow from the records ("RecordCount" t "_" l, "RecordTime" t "_" l).
//
// The play screen calls BeginRun at a level's start, CountWin inside the win's own store transaction
// (so the win's records and its statistics are written together or not at all), CountTime when the app
// goes to the background, and CountLeave when the level is left without a win.
#pragma once

#include "engine/Store.h"

namespace mj::stats {

inline constexpr int Themes = 8;
inline constexpr int CountMax = 999999;

struct ThemeStats {
    int Started = 0;
    int Won = 0;
    float PlayTime = 0.0f; // seconds
    int Streak = 0;
    int BestStreak = 0;
};

struct Streaks {
    int Streak = 0;
    int BestStreak = 0;
};

// Values as stored; a count below 0 or a time that is no number of seconds (a hand edit) reads 0.
ThemeStats ReadTheme(engine::Store& store, int theme);
Streaks ReadAllStreaks(engine::Store& store);

// One level's run as the statistics follow it.
struct Run {
    bool Open = false; // counting: started, neither won nor left yet
    int Theme = -1;
    float Counted = 0.0f; // the level's clock time already added to the play time
};

// A level of theme `theme` starts: a new game counts as started; a continued one only goes on counting
// its time from `clock`, the time the saved game had already used. A theme out of range, or a level
// outside the catalogue (`level` below 0), is not counted.
Run BeginRun(engine::Store& store, int theme, int level, bool newGame, float clock);
// The level was won at `clock`: writes into `batch`, which the caller commits in its transaction.
void CountWin(engine::Store& store, engine::Store::Batch& batch, Run& run, float clock);
// The play time up to `clock`, written now (the app goes to the background and may not come back).
void CountTime(engine::Store& store, Run& run, float clock);
// The level is left without a win at `clock`; `endsStreak` false when the game itself is closing.
void CountLeave(engine::Store& store, Run& run, float clock, bool endsStreak);

} // namespace mj::stats
