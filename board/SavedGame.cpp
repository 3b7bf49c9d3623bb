/*
 * Keeps saved games and wins in a key-value store and judges whether a stored game can go on. A
 * slot is read whole into a SavedGame; SlotProblem checks its values on their own,
 * SavedGameFitsLevel checks its board against the level's texts. The slot writers only add to a
 * batch, so whoever opened the transaction decides what lands together, and WriteWin opens its
 * own. Wins the store refused wait in the shared state until WriteUnsavedWin gets them written.
 */
#include "board/SavedGame.h"

#include "board/model/BoardModel.h"
#include "board/model/LevelFormat.h"
#include "board/model/ProgressCheck.h"
#include "catalogue/TableName.h"
#include "engine/Resources.h"
#include "state/SharedState.h"

#include <vector>

namespace mj {

namespace {

std::string Key(const char* prefix, int slot) { return prefix + std::to_string(slot); }

// The stored keys, as the game has always written them; each slot's key is the name and the slot's digit.
constexpr const char* kLastCheck = "RecordLastCheck";
constexpr const char* kYear = "RecordDateYY";
constexpr const char* kMonth = "RecordDateMM";
constexpr const char* kDay = "RecordDateDD";
constexpr const char* kHour = "RecordTimeHH";
constexpr const char* kMinute = "RecordTimeMM";
constexpr const char* kSecond = "RecordTimeSS";
constexpr const char* kTheme = "RecordSelThemes";
constexpr const char* kLevel = "RecordSelLevel";
constexpr const char* kLastLevel = "RecordLastLevel";
constexpr const char* kRunTime = "RecordLastTime";
constexpr const char* kHints = "RecordHintCount";
constexpr const char* kReshuffles = "RecordReshuffleCount";
constexpr const char* kExistence = "RecordProgressVal";

} // namespace

bool AnySlotWritten(engine::Store& store) { return store.GetInt(kLastCheck) >= SavedSlotCheckBase; }

// Copies the values unchecked. A freed slot still yields its old level and board, so test
// SlotIsFree and then SlotProblem before using the rest.
SavedGame ReadSlot(engine::Store& store, int slot)
{
    SavedGame g;
    g.Year = store.GetInt(Key(kYear, slot));
    g.Month = store.GetInt(Key(kMonth, slot));
    g.Day = store.GetInt(Key(kDay, slot));
    g.Hour = store.GetInt(Key(kHour, slot));
    g.Minute = store.GetInt(Key(kMinute, slot));
    g.Second = store.GetInt(Key(kSecond, slot));
    g.Theme = store.GetInt(Key(kTheme, slot));
    g.Level = store.GetInt(Key(kLevel, slot));
    g.LastLevel = store.GetInt(Key(kLastLevel, slot));
    g.RunTime = store.GetFloat(Key(kRunTime, slot));
    g.Hints = store.GetInt(Key(kHints, slot));
    g.Reshuffles = store.GetInt(Key(kReshuffles, slot));
    g.Existence = store.GetString(Key(kExistence, slot));
    return g;
}

// Adds to the caller's batch and commits nothing itself. The keys must match those ReadSlot asks
// for, or a field is lost between save and load. For slot 2, "RecordLastCheck" becomes 92 and the
// year goes to "RecordDateYY2".
void WriteSlot(engine::Store::Batch& batch, int slot, const SavedGame& g)
{
    batch.SetInt(kLastCheck, slot + SavedSlotCheckBase);
    batch.SetInt(Key(kYear, slot), g.Year);
    batch.SetInt(Key(kMonth, slot), g.Month);
    batch.SetInt(Key(kDay, slot), g.Day);
    batch.SetInt(Key(kHour, slot), g.Hour);
    batch.SetInt(Key(kMinute, slot), g.Minute);
    batch.SetInt(Key(kSecond, slot), g.Second);
    batch.SetInt(Key(kLastLevel, slot), g.LastLevel);
    batch.SetFloat(Key(kRunTime, slot), g.RunTime);
    batch.SetInt(Key(kTheme, slot), g.Theme);
    batch.SetInt(Key(kLevel, slot), g.Level);
    batch.SetInt(Key(kHints, slot), g.Hints);
    batch.SetInt(Key(kReshuffles, slot), g.Reshuffles);
    batch.SetString(Key(kExistence, slot), g.Existence);
}

// Leaves "RecordLastCheck" alone, so AnySlotWritten stays true even after the last saved game has
// been freed.
void FreeSlot(engine::Store::Batch& batch, int slot) { batch.SetInt(Key(kYear, slot), 0); }

// Stops at the first rule that fails and returns its text. It is meant for slots in use: a free
// one, with year 0, comes back as a year out of range.
std::string SlotProblem(const SavedGame& g)
{
    if (g.Year < 2020 || g.Year > 2299) return "year " + std::to_string(g.Year) + " is out of range";
    if (g.Month < 1 || g.Month > 12 || g.Day < 1 || g.Day > 31 || g.Hour < 0 || g.Hour > 23 || g.Minute < 0 ||
        g.Minute > 59 || g.Second < 0 || g.Second > 60)
        return "its date or time is no time of day";
    // No level count for a theme out of range either.
    if (g.Level < 0 || g.Level >= TableName::LevelCount(g.Theme))
        return "level " + std::to_string(g.Theme) + "-" + std::to_string(g.Level) + " is no level of the game";
    // Written as a negated range so that a NaN, which fails both comparisons, is reported too.
    if (!(g.RunTime >= 0.0f && g.RunTime <= PlayScriptShared::MaxSavedRunTime))
        return "its play time " + std::to_string(g.RunTime) + " is out of range";
    if (g.Existence.size() != static_cast<size_t>(MakeCubeShared::DefChildCubeObjectsObjMax))
        return "its board holds " + std::to_string(g.Existence.size()) + " characters, not " +
               std::to_string(MakeCubeShared::DefChildCubeObjectsObjMax);
    bool tile = false;
    for (size_t i = 0; i < g.Existence.size(); ++i) {
        // A face is stored as '0' plus its number, so face 17 is the character 'A' (48 + 17 = 65).
        const char c = g.Existence[i];
        if (c == '0') continue;
        if (!IsFaceType(c - '0')) return "its board holds a character that is no face at tile " + std::to_string(i);
        tile = true;
    }
    return tile ? std::string() : "its board holds no tile";
}

// An existence string has meaning only against the tile order of its level, so the texts are
// fetched first and CheckProgressFits compares. reason is overwritten on success as well.
bool SavedGameFitsLevel(engine::Resources& res, int theme, int level, bool tutorial, std::string_view existence,
                        std::string& reason)
{
    std::string levelText;
    std::vector<std::string> shapes;
    // With tutorial set, even level -1 reads the demo texts. A working file that gives no text
    // counts as empty, and the fit check decides on that.
    if (level == -1 && !tutorial) {
        // The development files, as the board reads them for level -1.
        levelText = ParseLevelFileText(res.ReadWorkingFile("mj_level.txt").value_or(std::string()));
        shapes = SplitShapeList(ParseShapeFileText(res.ReadWorkingFile("mj_shape.txt").value_or(std::string())));
    } else {
        const std::string levelPath = tutorial ? std::string(TableName::DemoLevelTextPath)
                                               : TableName::LevelTextPath(theme, level);
        const std::string shapePath = tutorial ? std::string(TableName::DemoShapeTextPath)
                                               : TableName::ShapeTextPath(theme, level);
        levelText = MyTrimA(levelPath.empty() ? std::string() : res.LoadText(levelPath));
        shapes = ShapeListFromResource(shapePath.empty() ? std::string() : res.LoadText(shapePath));
    }
    const ProgressFit fit = CheckProgressFits(LevelFields(levelText), shapes, existence);
    reason = fit.Reason;
    return fit.Fits;
}

// Returns the store's verdict on the whole transaction. newBest starts as false and turns true
// only after the commit, so a refused win is not reported as a best time.
bool WriteWin(engine::Store& store, const WinRecord& win, bool* newBest)
{
    const bool record = CountsAsRecord(win.Time); // a shorter time is no record and no count
    if (newBest != nullptr) *newBest = false;
    // No record, no slot to free and no open statistics: having nothing to write counts as
    // success, not as a refusal.
    if (!record && win.Slot < 0 && !win.Stats.Open) return true;
    bool best = false;
    // One transaction from the first read to the write: another game on the same store cannot count in
    // between, and the win and the freed slot land together or not at all.
    const bool ok = store.Update([&](engine::Store::Batch& batch) {
        // The statistics count every win, the records only those of at least 5 s.
        stats::Run run = win.Stats;
        stats::CountWin(store, batch, run, win.Time);
        if (record) {
            const std::string level = std::to_string(win.Theme) + "_" + std::to_string(win.Level);
            const float old = store.GetFloat("RecordTime" + level);
            // A stored time below 2 s stands for no best time yet and is replaced. Otherwise the
            // win must be strictly shorter: 61.5 s against 61.5 s changes nothing.
            if (old < 2.0f || win.Time < old) {
                batch.SetFloat("RecordTime" + level, win.Time);
                best = true;
            }
            const int count = store.GetInt("RecordCount" + level);
            if (count <= 999998) batch.SetInt("RecordCount" + level, count + 1);
            const int all = store.GetInt("RecordAllCount");
            if (all <= 999998) batch.SetInt("RecordAllCount", all + 1);
        }
        // Only while the slot still holds this level: another game on the same store may have saved into it.
        if (win.Slot >= 0 && win.Slot < SavedSlotCount) {
            const SavedGame held = ReadSlot(store, win.Slot);
            if (!SlotIsFree(held) && held.Theme == win.Theme && held.Level == win.Level) FreeSlot(batch, win.Slot);
        }
    });
    if (ok && newBest != nullptr) *newBest = best;
    return ok;
}

bool WriteUnsavedWin(engine::Store& store, SharedState& state)
{
    std::vector<WinRecord>& wins = state.PlayScript.UnsavedWins;
    while (!wins.empty()) {
        if (!WriteWin(store, wins.front())) return false;
        // Removed only once written: a refusal leaves this win and those behind it in place, and a
        // written win is not counted again.
        wins.erase(wins.begin());
    }
    return true;
}

} // namespace mj
