/*
 * Keeps per-theme and overall play statistics in the store, following each level through a Run the
 * caller holds. BeginRun opens the run, CountTime may add time while it is open, and CountWin or
 * CountLeave closes it. Open makes sure a run ends once, and Counted marks how much clock time is
 * already added, so no second is counted twice.
 */
#include "state/PlayStats.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace mj::stats {

namespace {

std::string Key(const char* prefix, int theme) { return prefix + std::to_string(theme); }

int Count(engine::Store& store, const std::string& key) { return std::max(0, store.GetInt(key)); }

float Seconds(engine::Store& store, const std::string& key)
{
    const float v = store.GetFloat(key);
    return std::isfinite(v) && v > 0.0f ? v : 0.0f;
}

int Raised(int count) { return count >= CountMax ? CountMax : count + 1; }

// The clock time of the run not yet added: a clock that went back (a new run) adds nothing.
float Unadded(const Run& run, float clock)
{
    // With 30 s counted, a clock of 45 gives 15 and a clock of 20 gives 0.
    return std::isfinite(clock) && clock > run.Counted ? clock - run.Counted : 0.0f;
}

// Moves run.Counted before the batch is committed, so a caller that wants to retry after a failed
// write must put the old value back.
void AddTime(engine::Store& store, engine::Store::Batch& batch, Run& run, float clock)
{
    const float more = Unadded(run, clock);
    if (more <= 0.0f) return;
    batch.SetFloat(Key("StatPlayTime", run.Theme), Seconds(store, Key("StatPlayTime", run.Theme)) + more);
    run.Counted = clock;
}

} // namespace

ThemeStats ReadTheme(engine::Store& store, int theme)
{
    ThemeStats t;
    if (theme < 0 || theme >= Themes) return t;
    t.Started = Count(store, Key("StatStarted", theme));
    t.Won = Count(store, Key("StatWon", theme));
    t.PlayTime = Seconds(store, Key("StatPlayTime", theme));
    t.Streak = Count(store, Key("StatStreak", theme));
    // The best is never shown below the current streak: a stored best of 2 beside a streak of 5
    // reads 5.
    t.BestStreak = std::max(t.Streak, Count(store, Key("StatBestStreak", theme)));
    return t;
}

Streaks ReadAllStreaks(engine::Store& store)
{
    Streaks s;
    s.Streak = Count(store, "StatStreakAll");
    s.BestStreak = std::max(s.Streak, Count(store, "StatBestStreakAll"));
    return s;
}

Run BeginRun(engine::Store& store, int theme, int level, bool newGame, float clock)
{
    Run run;
    // The run returned here is not open, so the later count calls do nothing with it.
    if (theme < 0 || theme >= Themes || level < 0) return run;
    run.Open = true;
    run.Theme = theme;
    // A game continued at 120 s starts with 120 counted, so only the seconds after that are added.
    run.Counted = std::isfinite(clock) && clock > 0.0f ? clock : 0.0f;
    if (newGame) {
        store.Update([&](engine::Store::Batch& batch) {
            batch.SetInt(Key("StatStarted", theme), Raised(Count(store, Key("StatStarted", theme))));
        });
    }
    return run;
}

void CountWin(engine::Store& store, engine::Store::Batch& batch, Run& run, float clock)
{
    if (!run.Open) return;
    // Closed at once, so a CountLeave that follows a win cannot reset the streak.
    run.Open = false;
    const int t = run.Theme;
    AddTime(store, batch, run, clock);
    batch.SetInt(Key("StatWon", t), Raised(Count(store, Key("StatWon", t))));
    const int streak = Raised(Count(store, Key("StatStreak", t)));
    batch.SetInt(Key("StatStreak", t), streak);
    if (streak > Count(store, Key("StatBestStreak", t))) batch.SetInt(Key("StatBestStreak", t), streak);
    const int all = Raised(Count(store, "StatStreakAll"));
    batch.SetInt("StatStreakAll", all);
    if (all > Count(store, "StatBestStreakAll")) batch.SetInt("StatBestStreakAll", all);
}

void CountTime(engine::Store& store, Run& run, float clock)
{
    if (!run.Open || Unadded(run, clock) <= 0.0f) return;
    // Kept because AddTime changes run.Counted before the outcome of the write is known.
    const float counted = run.Counted;
    // A write that failed leaves the time to be counted by the next one.
    if (!store.Update([&](engine::Store::Batch& batch) { AddTime(store, batch, run, clock); })) run.Counted = counted;
}

void CountLeave(engine::Store& store, Run& run, float clock, bool endsStreak)
{
    if (!run.Open) return;
    run.Open = false;
    store.Update([&](engine::Store::Batch& batch) {
        AddTime(store, batch, run, clock);
        // The time is added either way; only the current streaks are reset, the best ones stay.
        if (!endsStreak) return;
        batch.SetInt(Key("StatStreak", run.Theme), 0);
        batch.SetInt("StatStreakAll", 0);
    });
}

} // namespace mj::stats
