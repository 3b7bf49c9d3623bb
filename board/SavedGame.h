// A saved game in the store: the keys of one slot, how they are read and written, and whether what a slot
// holds can be continued. Every reader and writer of a slot goes through here, so the stored key names live
// in one place: "RecordLastCheck" (90 + the slot last written) and, per slot p, "RecordDateYY" p ...
// "RecordProgressVal" p. A slot whose year is 0 is free.
//
// A won level's slot is freed in the same transaction that counts the win (WriteWin), so a kill between
// them leaves either both or neither; a win the store refused stays in the shared state and is written
// again at the next chance (WriteUnsavedWin).
#pragma once

#include "engine/Store.h"

#include <string>
#include <string_view>

namespace engine {
class Resources;
}

namespace mj {

struct SharedState;
struct WinRecord;

inline constexpr int SavedSlotCount = 5;
// "RecordLastCheck" is 90 plus the slot last written; below 90 no game was ever saved.
inline constexpr int SavedSlotCheckBase = 90;

struct SavedGame {
    int Year = 0, Month = 0, Day = 0, Hour = 0, Minute = 0, Second = 0; // local time of the save
    int Theme = 0, Level = 0;
    int LastLevel = 0; // the level index again, as it has always been stored
    float RunTime = 0.0f;
    int Hints = 0, Reshuffles = 0;
    std::string Existence; // one character per tile index: "0" or "0" + face
};

// Whether any slot was ever written ("RecordLastCheck" at least 90).
bool AnySlotWritten(engine::Store& store);
SavedGame ReadSlot(engine::Store& store, int slot);
// Adds every key of the slot, "RecordLastCheck" first.
void WriteSlot(engine::Store::Batch& batch, int slot, const SavedGame& game);
// Marks the slot free (its year 0); its other keys stay until the next save into it.
void FreeSlot(engine::Store::Batch& batch, int slot);
// True when the slot was never written or has been freed.
inline bool SlotIsFree(const SavedGame& game) { return game.Year == 0; }

// Why a slot that is not free holds no game the game itself could have saved (a date and time of the
// clock, a level of the catalogue, a play time, an existence string of one character per tile index with at
// least one tile left); empty when it holds one. The menu lists only slots that hold a game.
std::string SlotProblem(const SavedGame& game);

// Whether an existence string can be continued on a level (the level and shape texts as the board reads
// them: the development files for level -1, the tutorial's in the tutorial). Reason says why not.
bool SavedGameFitsLevel(engine::Resources& res, int theme, int level, bool tutorial, std::string_view existence,
                        std::string& reason);

// Records a win (PlayScript's WriteRecord rules: no record under 5 s, an equal time is no new best, counts
// stop at 999999) and frees the slot that holds the level's game, if it still holds that level, in one
// transaction. Returns false when the store refused it (nothing is written then). newBest is set when the
// time is the level's new best.
bool WriteWin(engine::Store& store, const WinRecord& win, bool* newBest = nullptr);

// Tries once more to write the win the store refused (PlayScriptShared::UnsavedWin), if there is one.
// True when nothing is left waiting.
bool WriteUnsavedWin(engine::Store& store, SharedState& state);

} // namespace mj
