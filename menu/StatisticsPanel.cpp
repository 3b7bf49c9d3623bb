/*
 * Gathers the play counters and level records into one row per theme plus a total, and shows them
 * as text. ReadStatsTable does the reading and adding up, Fill turns the result into strings, and
 * BuildStatisticsPanel creates the labels that Fill later finds by name. The column order is
 * shared by the layout, the headings, the object names and the cell texts, so a change to one has
 * to be made in all of them. The texts are a snapshot: they change only when Fill runs.
 */
#include "menu/StatisticsPanel.h"

#include "board/model/BoardModel.h"
#include "catalogue/TableName.h"
#include "catalogue/ThemeNames.h"
#include "menu/MenuScript.h"
#include "state/PlayStats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace mj {

using namespace menu_ui;

namespace {

// StatsTable holds eight theme rows, so this must not exceed 8.
constexpr int kThemes = stats::Themes;

// Column centres and widths of the table, in the panel's units.
struct Column {
    // `x` is the column's centre measured from the middle of the row, `w` its full width.
    float x, w;
    TextAlign align;
};
// The columns join without gaps across the 960 units of a row: the first spans -480 to -190, the
// second -190 to -50, and the last ends at 420 + 60 = 480.
constexpr Column kColumns[] = {{-335.0f, 290.0f, TextAlign::Left},  {-120.0f, 140.0f, TextAlign::Center},
                               {20.0f, 140.0f, TextAlign::Center},  {165.0f, 150.0f, TextAlign::Center},
                               {300.0f, 120.0f, TextAlign::Center}, {420.0f, 120.0f, TextAlign::Center}};
// Theme 0 lies at 112 and theme 7 at 112 - 7 * 70 = -378, which keeps the table above the legend
// at -500.
constexpr float kRowTop = 112.0f, kRowStep = 70.0f;

std::string Of(int a, int b)
{
    std::string s = std::to_string(a);
    s.append(" / ").append(std::to_string(b));
    return s;
}

// A time of 0 stands for no win on record and shows as a dash, not as "00:00".
std::string Fastest(float seconds) { return seconds > 0.0f ? StatsTime(seconds) : "—"; }

void SetText(GameObject* o, const std::string& text)
{
    if (o && o->text) o->text->text = text;
}

} // namespace

std::string StatsTime(float seconds)
{
    // Negative, infinite and NaN times count as 0 and give "00:00". The cap on the next line keeps
    // the conversion to an integer in range, as a float can hold far more than a long long, and it
    // keeps the text well within the buffer.
    const double s = std::isfinite(seconds) && seconds > 0.0f ? std::floor(static_cast<double>(seconds)) : 0.0;
    const long long total = static_cast<long long>(std::min(s, 9.0e12));
    char buf[40];
    // 3599 s gives "59:59", 3600 s gives "1:00:00" and 3725 s gives "1:02:05".
    if (total < 3600) std::snprintf(buf, sizeof buf, "%02lld:%02lld", total / 60, total % 60);
    else std::snprintf(buf, sizeof buf, "%lld:%02lld:%02lld", total / 3600, total / 60 % 60, total % 60);
    return buf;
}

// Walks all levels of each theme once, filling the theme's row and adding it to the total as it
// goes.
StatsTable ReadStatsTable(engine::Store& store)
{
    StatsTable table;
    StatsRow& all = table.All;
    for (int t = 0; t < kThemes; ++t) {
        StatsRow& row = table.Themes[static_cast<size_t>(t)];
        const stats::ThemeStats kept = stats::ReadTheme(store, t);
        row.Started = kept.Started;
        row.Won = kept.Won;
        row.PlayTime = kept.PlayTime;
        row.Streak = kept.Streak;
        row.BestStreak = kept.BestStreak;
        row.Levels = TableName::LevelCount(t);
        // Record keys end in theme and level, both counted from 0: the win count of the first
        // level of theme 2 is under "RecordCount2_0".
        const std::string theme = std::to_string(t) + "_";
        for (int l = 0; l < row.Levels; ++l) {
            std::string level = theme;
            level.append(std::to_string(l));
            if (store.GetInt(std::string("RecordCount").append(level)) > 0) ++row.LevelsWon;
            // Only times of at least 5 s are ever stored as a best time.
            const float best = store.GetFloat(std::string("RecordTime").append(level));
            // A Fastest of 0 means none found yet, so the first valid time is taken as it is and
            // later ones only when shorter: 42, 30 and 61 s leave 30.
            if (std::isfinite(best) && CountsAsRecord(best) && (row.Fastest <= 0.0f || best < row.Fastest))
                row.Fastest = best;
        }
        all.LevelsWon += row.LevelsWon;
        all.Levels += row.Levels;
        // The totals of games are held to CountMax for each theme, the most that themes with full
        // counters could add up to.
        all.Started = std::min(all.Started + row.Started, stats::CountMax * kThemes);
        all.Won = std::min(all.Won + row.Won, stats::CountMax * kThemes);
        all.PlayTime += row.PlayTime;
        // Themes without a time are left out, or their 0 would pass for the shortest.
        if (row.Fastest > 0.0f && (all.Fastest <= 0.0f || row.Fastest < all.Fastest)) all.Fastest = row.Fastest;
    }
    // The overall streaks are read separately because the rows cannot give them: runs of 2 and 1
    // wins in two themes do not tell whether the three games followed each other without a loss.
    const stats::Streaks streaks = stats::ReadAllStreaks(store);
    all.Streak = streaks.Streak;
    all.BestStreak = streaks.BestStreak;
    return table;
}

void StatisticsPanel::Fill()
{
    const StatsTable table = ReadStatsTable(Store());
    GameObject& panel = Object();
    const StatsRow& all = table.All;
    // The order is that of the tiles in BuildStatisticsPanel, which are numbered "Summary0" to
    // "Summary5".
    const std::string summary[] = {Of(all.LevelsWon, all.Levels), Of(all.Won, all.Started),
                                   StatsTime(all.PlayTime),       Fastest(all.Fastest),
                                   std::to_string(all.Streak),    std::to_string(all.BestStreak)};
    for (int i = 0; i < 6; ++i) SetText(panel.FindChild("Panel/Summary" + std::to_string(i) + "/Value"), summary[i]);
    for (int t = 0; t < kThemes; ++t) {
        const StatsRow& r = table.Themes[static_cast<size_t>(t)];
        GameObject* row = panel.FindChild("Panel/Theme" + std::to_string(t));
        if (!row) continue;
        // One text for each entry of Columns, in the same order. The theme's name is put in here
        // as well, so it follows the menu's language each time the table is filled.
        const std::string cells[] = {ThemeNameOf(t, S().StartScript.LangZhFlag),
                                     Of(r.LevelsWon, r.Levels),
                                     Of(r.Won, r.Started),
                                     StatsTime(r.PlayTime),
                                     Fastest(r.Fastest),
                                     Of(r.Streak, r.BestStreak)};
        for (int c = 0; c < 6; ++c) SetText(row->FindChild(Columns[c]), cells[c]);
    }
}

void BuildStatisticsPanel(UiBuilder& ui, GameObject* canvas, MenuScript* menu, Vec2 full)
{
    GameObject* layer = ui.Full("StatisticsPanel", canvas, full);
    ui.Blocker(layer, 0.55f);
    GameObject* panel = ui.Rect("Panel", layer, Vec2(0.0f, 30.0f), Vec2(1000.0f, 1480.0f));
    engine::SetImage(panel, kDialog, 48.0f);
    engine::SetLabel(ui.Rect("Title", panel, Vec2(0.0f, 660.0f), Vec2(900.0f, 100.0f)), ui.Pick("Statistics", "統計"),
                     66.0f, kGold, TextAlign::Center, true, kOutline);

    // The summary over all themes: six tiles of a value over its caption.
    struct Tile {
        // A pair of texts in both languages, used for the tiles' captions and again for the
        // table's headings.
        const char* en;
        const char* zh;
    };
    const Tile tiles[] = {{"Levels won", "已過關卡"},  {"Games won", "勝局／開局"},   {"Play time", "遊戲時間"},
                          {"Fastest win", "最快過關"}, {"Wins in a row", "目前連勝"}, {"Best run", "最佳連勝"}};
    for (int i = 0; i < 6; ++i) {
        const Vec2 at(-320.0f + 320.0f * static_cast<float>(i % 3), 500.0f - 170.0f * static_cast<float>(i / 3));
        GameObject* tile = ui.Rect("Summary" + std::to_string(i), panel, at, Vec2(300.0f, 150.0f));
        engine::SetImage(tile, kPanel, 28.0f);
        engine::SetLabel(ui.Rect("Value", tile, Vec2(0.0f, 20.0f), Vec2(280.0f, 70.0f)), "0", 52.0f, kWhite,
                         TextAlign::Center, true, kOutline);
        engine::SetLabel(ui.Rect("Caption", tile, Vec2(0.0f, -42.0f), Vec2(280.0f, 44.0f)),
                         ui.Pick(tiles[i].en, tiles[i].zh), 30.0f, kCaption, TextAlign::Center, false);
    }

    // The table: a header, then one row per theme.
    const Tile heads[] = {{"Theme", "主題"}, {"Levels", "過關"},  {"Games", "勝局"},
                          {"Time", "時間"},  {"Fastest", "最快"}, {"Streak", "連勝"}};
    GameObject* header = ui.Rect("Header", panel, Vec2(0.0f, kRowTop + 74.0f), Vec2(960.0f, 56.0f));
    // The headings use the same child names as the cells, but under "Header", where Fill does not
    // look.
    for (int c = 0; c < 6; ++c)
        engine::SetLabel(
            ui.Rect(StatisticsPanel::Columns[c], header, Vec2(kColumns[c].x, 0.0f), Vec2(kColumns[c].w, 50.0f)),
            ui.Pick(heads[c].en, heads[c].zh), 30.0f, kGold, kColumns[c].align, true);
    for (int t = 0; t < kThemes; ++t) {
        GameObject* row = ui.Rect("Theme" + std::to_string(t), panel,
                                  Vec2(0.0f, kRowTop - kRowStep * static_cast<float>(t)), Vec2(960.0f, 62.0f));
        // Every other row gets a stripe, starting with theme 0.
        if (t % 2 == 0) engine::SetImage(row, kRowStripe, 18.0f);
        // The cells start empty and get their texts from Fill.
        for (int c = 0; c < 6; ++c)
            engine::SetLabel(
                ui.Rect(StatisticsPanel::Columns[c], row, Vec2(kColumns[c].x, 0.0f), Vec2(kColumns[c].w, 56.0f)), "",
                30.0f, kWhite, kColumns[c].align, c == 0);
    }
    engine::SetLabel(ui.Rect("Legend", panel, Vec2(0.0f, -500.0f), Vec2(940.0f, 80.0f)),
                     ui.Pick("Levels: won of all. Games: won of started. Streak: wins in a row now / at best.",
                             "過關：已過關／全部；勝局：獲勝／開局；連勝：目前／最佳。"),
                     28.0f, kCaption, TextAlign::Center, false);
    ui.Button("PbReturn", panel, Vec2(0.5f), Vec2(0.0f, -640.0f), Vec2(420.0f, 120.0f), kNo, ui.Pick("Back", "返回"),
              48.0f, [menu] { menu->OnButtonCloseOverlay(); });
    // The script sits on the layer, not on the panel inside it, which is why Fill's paths begin
    // with "Panel/".
    layer->AddScript<StatisticsPanel>();
    layer->SetActive(false);
}

} // namespace mj
