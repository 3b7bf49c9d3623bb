// The statistics the play screen keeps and the settings as stored: what a sequence of starts, wins,
// leaves, closings and pauses leaves in the store, what an older store reads as, and how every setting
// reads a stored value (absent, out of range, hand-edited).
#include "menu/StatisticsPanel.h"
#include "state/GameSettings.h"
#include "state/PlayStats.h"

#include "engine/Store.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace stats = mj::stats;
namespace settings = mj::settings;

// One call of the play screen in a scripted sequence. The defaults let a case name only what
// matters: {E::New} starts theme 0, level 0 at clock 0, and {E::Leave, 12} leaves at 12 s.
struct Event {
    enum Kind { New, Continue, Win, Leave, Close, Pause } kind;
    // The reading of the level's play clock in seconds, not the time since the last event.
    float clock = 0.0f;
    // The theme and the level are used by New and Continue only. The later events belong to the
    // run those began.
    int theme = 0;
    int level = 0;
};

// The order of the fields matters, as the cases fill them by position: {4, 3, 132, 0, 3} is 4
// started, 3 won, 132 s, no current streak, best 3.
struct Want {
    int started, won;
    float time;
    int streak, best;
};

// Plays the events as the play screen calls the statistics: one run at a time, a win inside a
// transaction of its own, as the win's records are written.
void Play(engine::Store& store, const std::vector<Event>& events)
{
    // Carried from event to event. It is replaced by New and Continue and passed to the other
    // calls, so a win or a leave counts for the theme and level begun last.
    stats::Run run;
    for (const Event& e : events) {
        switch (e.kind) {
        case Event::New:
        // The flag tells a new start from a continued game. The clock passed in is where counting
        // begins, so continuing at 100 and winning at 130 adds 30 s.
        case Event::Continue: run = stats::BeginRun(store, e.theme, e.level, e.kind == Event::New, e.clock); break;
        case Event::Win: store.Update([&](engine::Store::Batch& b) { stats::CountWin(store, b, run, e.clock); }); break;
        // The last argument says whether the player gave the level up: true ends the streak, false
        // (the app was closed) keeps it. The time counts either way.
        case Event::Leave: stats::CountLeave(store, run, e.clock, true); break;
        case Event::Close: stats::CountLeave(store, run, e.clock, false); break;
        case Event::Pause: stats::CountTime(store, run, e.clock); break;
        }
    }
}

// Each case plays its events into an empty store and then reads themes 0 and 1 and the streaks
// over all themes.
TEST(Statistics, StartsWinsLeavesAndClosingsAreCountedPerThemeAndOverAll)
{
    using E = Event;
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, int>> preset;
        std::vector<Event> events;
        Want theme0, theme1;
        int allStreak, allBest;
    };
    // In the first case the time is 30 + 40 + 50 + 12 = 132, and the leave sets the streak to 0
    // but keeps the best at 3. In the pause case each call adds only what is new, 10 + 5 + 0 + 5 =
    // 20, and the leave after the win adds no time and ends no streak. In the last case -40 reads
    // as 0, so one start makes 1, while 999999 wins stay where they are.
    const Case cases[] = {
        {"three wins, then a level left",
         {},
         {{E::New}, {E::Win, 30}, {E::New}, {E::Win, 40}, {E::New}, {E::Win, 50}, {E::New}, {E::Leave, 12}},
         {4, 3, 132, 0, 3},
         {0, 0, 0, 0, 0},
         0,
         3},
        {"a level closed in its middle ends no run; its time counts",
         {},
         {{E::New}, {E::Win, 30}, {E::New}, {E::Close, 20}},
         {2, 1, 50, 1, 1},
         {0, 0, 0, 0, 0},
         1,
         1},
        {"a continued game is no new start and counts only the time played since",
         {},
         {{E::Continue, 100}, {E::Win, 130}},
         {0, 1, 30, 1, 1},
         {0, 0, 0, 0, 0},
         1,
         1},
        {"time counted at a pause is not counted again",
         {},
         {{E::New}, {E::Pause, 10}, {E::Pause, 15}, {E::Pause, 15}, {E::Win, 20}, {E::Leave, 25}},
         {1, 1, 20, 1, 1},
         {0, 0, 0, 0, 0},
         1,
         1},
        {"a level left in one theme ends the run over all themes, not the other theme's",
         {},
         {{E::New}, {E::Win, 10}, {E::New, 0, 1}, {E::Leave, 5}},
         {1, 1, 10, 1, 1},
         {1, 0, 5, 0, 0},
         0,
         1},
        {"a new run after a loss does not lower the best",
         {},
         {{E::New}, {E::Win, 10}, {E::New}, {E::Win, 10}, {E::New}, {E::Leave, 1}, {E::New}, {E::Win, 10}},
         {4, 3, 31, 1, 2},
         {0, 0, 0, 0, 0},
         1,
         2},
        {"a theme out of range and the development level count nothing",
         {},
         {{E::New, 0, 8}, {E::Win, 10}, {E::New, 0, -1}, {E::Win, 10}, {E::New, 0, 0, -1}, {E::Leave, 10}},
         {0, 0, 0, 0, 0},
         {0, 0, 0, 0, 0},
         0,
         0},
        {"counts stop at 999999; bad stored values read 0",
         {{"StatWon0", 999999}, {"StatStarted0", -40}, {"StatStreak0", -3}},
         {{E::New}, {E::Win, 10}},
         {1, 999999, 10, 1, 1},
         {0, 0, 0, 0, 0},
         1,
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto store = engine::Store::OpenInMemory();
        // Written straight to the store, past the statistics code, so that it can hold values that
        // code would not write.
        for (const auto& [key, v] : c.preset) store->SetInt(key, v);
        Play(*store, c.events);
        const Want wants[] = {c.theme0, c.theme1};
        for (int t = 0; t < 2; ++t) {
            const stats::ThemeStats got = stats::ReadTheme(*store, t);
            const Want& w = wants[t];
            EXPECT_EQ(got.Started, w.started) << "theme " << t;
            EXPECT_EQ(got.Won, w.won) << "theme " << t;
            // The time is a sum of floats, so it is compared with a tolerance; the counts must
            // match exactly.
            EXPECT_NEAR(got.PlayTime, w.time, 1e-3f) << "theme " << t;
            EXPECT_EQ(got.Streak, w.streak) << "theme " << t;
            EXPECT_EQ(got.BestStreak, w.best) << "theme " << t;
        }
        // Kept apart from the themes, as it cannot be worked out from them: after a win in theme 0
        // and a level left in theme 1, theme 0 still has a streak of 1 but the overall one is 0.
        const stats::Streaks all = stats::ReadAllStreaks(*store);
        EXPECT_EQ(all.Streak, c.allStreak);
        EXPECT_EQ(all.BestStreak, c.allBest);
    }
}

// A store of an older release has records and no statistics: the new counts read 0, the levels won and
// the fastest wins come from the records, and a time that is no number reads 0.
TEST(Statistics, AnOlderStoreReadsZeroBesideItsRecords)
{
    auto store = engine::Store::OpenInMemory();
    // The key holds the theme and the level, both counted from 0. Four wins of one level still
    // make one level won, so theme 0 ends with 2 (levels 0 and 31), not 5.
    store->SetInt("RecordCount0_0", 4);
    store->SetFloat("RecordTime0_0", 95.5f);
    store->SetInt("RecordCount0_31", 1);
    store->SetFloat("RecordTime0_31", 61.0f);
    store->SetInt("RecordCount7_2", 1);
    store->SetFloat("RecordTime7_2", 4.0f); // no time under 5 s is a best time
    store->SetInt("RecordCount3_40", 9);    // past theme 4's levels
    store->SetInt("RecordAllCount", 6);
    // If this got through as it is, it would also spoil the total, since any sum with NaN is NaN.
    store->SetFloat("StatPlayTime2", std::numeric_limits<float>::quiet_NaN());
    const mj::StatsTable table = mj::ReadStatsTable(*store);
    EXPECT_EQ(table.Themes[0].LevelsWon, 2);
    EXPECT_EQ(table.Themes[0].Levels, 32);
    EXPECT_FLOAT_EQ(table.Themes[0].Fastest, 61.0f);
    EXPECT_EQ(table.Themes[7].LevelsWon, 1);
    // A level is won here but has no valid time, and 0 stands for no fastest time. The overall
    // fastest must skip such zeros and stays at 61.
    EXPECT_EQ(table.Themes[7].Fastest, 0.0f);
    EXPECT_EQ(table.Themes[3].LevelsWon, 0);
    // 2 + 1 + 0, added up from the levels. The stored RecordAllCount of 6 counts wins, not levels,
    // and is not used for this.
    EXPECT_EQ(table.All.LevelsWon, 3);
    EXPECT_EQ(table.All.Levels, 203);
    EXPECT_FLOAT_EQ(table.All.Fastest, 61.0f);
    for (const mj::StatsRow& r : table.Themes) {
        EXPECT_EQ(r.Started, 0);
        EXPECT_EQ(r.Won, 0);
        EXPECT_EQ(r.PlayTime, 0.0f);
        EXPECT_EQ(r.Streak, 0);
        EXPECT_EQ(r.BestStreak, 0);
    }
    EXPECT_EQ(table.All.Started + table.All.Won + table.All.Streak + table.All.BestStreak, 0);
    EXPECT_EQ(table.All.PlayTime, 0.0f);
}

TEST(Statistics, PlayTimesReadAsMinutesThenHours)
{
    // Parts of a second are cut off, not rounded, so 59.9 reads 00:59. From 3600 s on the hours
    // are added without a leading zero: 45296 = 12 * 3600 + 34 * 60 + 56. Negative and infinite
    // times read as 00:00.
    const std::pair<float, const char*> cases[] = {
        {0.0f, "00:00"},      {59.9f, "00:59"},
        {61.0f, "01:01"},     {3599.0f, "59:59"},
        {3600.0f, "1:00:00"}, {45296.0f, "12:34:56"},
        {-5.0f, "00:00"},     {std::numeric_limits<float>::infinity(), "00:00"}};
    for (const auto& [seconds, text] : cases) EXPECT_EQ(mj::StatsTime(seconds), text) << seconds;
}

TEST(Settings, StoredValuesReadAsTheirSettings)
{
    struct Case {
        const char* key;
        bool absent;
        int stored;
        int want; // the setting read: percent, 1/0 for on/off, the language's number
    };
    // A volume of 0 or less reads as the default of 100, not as silence. Other volumes go to the
    // nearest ten between 10 and 100, and the drag speed does the same between 20 and 200, so 144
    // reads 140. For the on/off settings 2 means off, while an absent key or a stray 7 reads as
    // on. A language other than 1 or 2 reads as 0.
    const Case cases[] = {
        {"SoundVolume", true, 0, 100},  {"SoundVolume", false, 0, 100}, {"SoundVolume", false, -5, 100},
        {"SoundVolume", false, 5, 10},  {"SoundVolume", false, 87, 90}, {"SoundVolume", false, 250, 100},
        {"DragSpeed", true, 0, 100},    {"DragSpeed", false, 15, 20},   {"DragSpeed", false, 144, 140},
        {"DragSpeed", false, 300, 200}, {"FreeTileCue", true, 0, 1},    {"FreeTileCue", false, 1, 1},
        {"FreeTileCue", false, 2, 0},   {"FreeTileCue", false, 7, 1},   {"SelSoundFlag", true, 0, 1},
        {"SelSoundFlag", false, 2, 0},  {"SelLanguage", true, 0, 0},    {"SelLanguage", false, 1, 1},
        {"SelLanguage", false, 2, 2},   {"SelLanguage", false, 3, 0},   {"SelLanguage", false, -1, 0},
    };
    for (const Case& c : cases) {
        auto store = engine::Store::OpenInMemory();
        // An absent key is left unwritten, which is a different case from a stored 0.
        if (!c.absent) store->SetInt(c.key, c.stored);
        const std::string k = c.key;
        // Picks the reader by key. The last branch takes whatever is left as the language, so a
        // row with a new key needs its own branch here.
        const int got = k == "SoundVolume"    ? settings::SoundVolume(*store)
                        : k == "DragSpeed"    ? settings::DragSpeed(*store)
                        : k == "FreeTileCue"  ? (settings::FreeTileCue(*store) ? 1 : 0)
                        : k == "SelSoundFlag" ? (settings::SoundOn(*store) ? 1 : 0)
                                              : static_cast<int>(settings::LanguageChoice(*store));
        EXPECT_EQ(got, c.want) << c.key << (c.absent ? " absent" : " = " + std::to_string(c.stored));
    }
}

TEST(Settings, StepsStayOnTheGridWithinTheRangeAndWritesReadBack)
{
    // The arguments are the value, the direction, the step, the lowest and the highest value. A
    // step past either end stays at that end.
    EXPECT_EQ(settings::Stepped(100, -1, 10, 10, 100), 90);
    EXPECT_EQ(settings::Stepped(10, -1, 10, 10, 100), 10);
    EXPECT_EQ(settings::Stepped(100, 1, 10, 10, 100), 100);
    // The value is brought to the grid before the step: 87 becomes 90, then 100. Adding 10
    // directly would give 97.
    EXPECT_EQ(settings::Stepped(87, 1, 10, 20, 200), 100);
    auto store = engine::Store::OpenInMemory();
    settings::SetSoundVolume(*store, 45);
    // Halfway values go up, so 45 reads as 50, and the gain is that percentage as a fraction.
    EXPECT_EQ(settings::SoundVolume(*store), 50);
    EXPECT_FLOAT_EQ(settings::SoundGain(*store), 0.5f);
    settings::SetDragSpeed(*store, 1000);
    EXPECT_EQ(settings::DragSpeed(*store), 200);
    settings::SetFreeTileCue(*store, false);
    // Off has to be stored as 2, because a key that was not written reads as on.
    EXPECT_EQ(store->GetInt("FreeTileCue"), 2);
    EXPECT_FALSE(settings::FreeTileCue(*store));
}

// With the choice on System the two exact Chinese names decide, by the same rule as at start-up,
// so the bare "Chinese" does not count. An explicit choice settles it whatever the system reports.
TEST(Settings, TheChosenLanguageWinsOverTheSystemsUnlessItIsTheSystems)
{
    using L = settings::Language;
    struct Case {
        const char* system;
        L choice;
        bool zh;
    };
    const Case cases[] = {{"English", L::System, false},
                          {"ChineseTraditional", L::System, true},
                          {"ChineseSimplified", L::System, true},
                          {"Chinese", L::System, false},
                          {"ChineseTraditional", L::English, false},
                          {"English", L::Chinese, true},
                          {"Japanese", L::Chinese, true}};
    for (const Case& c : cases)
        EXPECT_EQ(settings::ShowsChinese(c.system, c.choice), c.zh) << c.system << " " << static_cast<int>(c.choice);
}

} // namespace
