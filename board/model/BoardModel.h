// BoardModel: the rules of one level's board as plain data, with no engine behind them.
//
// It holds what the board knows: the three board grids, the area table read from the level text, one
// entry per tile index (area, cell, face, whether it still stands), the list of the current area's tiles,
// the selection, the removal queue, the existence string and the timers that refuse picks, count pairs,
// reshuffle and end the level. Its operations are the rules: the build from the level and shape texts
// with the face deal, freeness and the adjacent-pair rule, the pair search, the reshuffle, a pick, a hint
// or reshuffle request, and the frame step of the timers. Each returns what happened, and the caller
// (MakeCube in the play scenes, the board bot and the level tools without any scene) shows it. The state
// is private: the callers read it through queries (a cell's tile, face and area, freeness, the counts,
// the current area, the timers, the area list, the pairs that can be taken now) and change it only through
// the operations, so every rule stays in here once.
//
// Tile identity is the tile index: tiles are numbered in build order (areas in record order, inside an
// area z outermost, then y, then x), the same in a new and in a continued game. The private fields keep
// the board's own names (see docs/ARCHITECTURE.md for the odd ones); the timers count down in seconds
// and act when they reach 0, exactly as the frame step of the play scene always did.
//
// Random numbers come from the BoardRandom passed to the build and to the frame step; nothing else in here
// is random, so a seed decides a whole game.
//
// The model serves one level: build it once. It is large (the grids are 7 MB of untouched zero pages), so
// it lives on the heap or inside the object that owns it.
#pragma once

#include "board/model/BoardGrids.h"
#include "board/model/BoardRandom.h"
#include "board/model/LevelFormat.h"

#include <array>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace mj {

// The build steps after "Start0" / "StartContinue", with the numbers the logs and dumps have always shown.
enum class BuildStep : int {
    None = 0,
    Built = 1000,      // built this frame; starts a 0.1 s wait
    FirstWait = 1001,  // waits out the 0.1 s, then starts a 0.15 s wait that nothing waits for
    SecondWait = 1002, // moves on at the next frame
    FirstArea = 1003,  // makes the first area with tiles current and checks it has a pair
    Playing = 1004,    // the rest of the level
};

// Sound requests of the board, as the play screen numbers them.
enum class BoardSound : int {
    None = 0,
    Paired = 1,
    Reshuffle = 3,
    Hint = 9,
    AreaChange = 11,
};

enum class BuildKind {
    New,      // deal every tile and write the deal into the existence string
    Continue, // build only the tiles the existence string still holds, with the faces it holds
};

// One tile index of the level.
struct BoardTile {
    int Area = -1;
    int X = 0, Y = 0, Z = 0; // board-grid cell
    int Face = 0;            // face it was built with (a reshuffle changes the grid, not this)
    bool Built = false;      // the build made this tile (a continued game skips removed ones)
    bool Listed = false;     // built and not yet taken: it belongs to its area's list
    bool Standing = false;   // built and not yet gone at the end of its removal (or taken with the queue full)
};

enum class PickOutcome {
    Ignored,     // busy, or no such tile: nothing changed
    AreaChanged, // a tile of another area: that area is current now, nothing is selected
    Refused,     // a blocked tile: it shakes (Shake holds the freeness code), nothing else changes
    Selected,    // the tile is selected now (a first pick, or another face than the selection)
    Kept,        // the selected tile again: nothing changes
    Paired,      // the pair is taken
};

struct PickResult {
    PickOutcome Outcome = PickOutcome::Ignored;
    BoardSound Sound = BoardSound::None;
    int Tile = -1;         // the picked tile; for Refused the tile in the picked cell
    int Shake = 0;         // Refused: -1 blocked along x, -2 along z
    int PreviousArea = -1; // AreaChanged: the area that was current before
    // Paired: the selected tile and the picked one, each queued for its removal animation, or (when the
    // queue was full) gone at once.
    std::array<int, 2> Removed{-1, -1};
    std::array<bool, 2> RemovedAtOnce{};
    bool AreaCleared = false;  // Paired: the current area is empty and other tiles remain
    bool LevelCleared = false; // Paired: the last pair of the level; the win follows in 0.5 s
};

// What one frame step did, in the order it happened.
struct StepResult {
    bool Won = false;             // the final delay ran out
    bool HintExpired = false;     // the hint time ran out: take the hint boxes down
    bool Reshuffled = false;      // the reshuffle loop ran: the current area shows new faces
    bool SelfReshuffled = false;  // Reshuffled on the board's own, no pair being left (no reshuffle was asked)
    bool Stuck = false;           // twenty reshuffles found no pair in an area that still has tiles
    int PairCount = -1;           // the number of pairs to show, when the step counted them (else -1)
    bool AreaMadeCurrent = false; // the build steps made TouchLocShapeo current
    int PreviousArea = -1;        // AreaMadeCurrent: the area that was current before (-1 for none)
    bool ShapeNotFound = false;   // the build steps found no area to make current
};

// What a level grants the player, and the rules that spend it. The counts themselves are the play
// screen's (shown on its buttons, saved with a slot); these are the only places that know the numbers.
struct Allowances {
    static constexpr int HintsPerLevel = 5;
    static constexpr int ReshufflesPerLevel = 3;
    int Hints = HintsPerLevel;
    int Reshuffles = ReshufflesPerLevel;

    // A new level: the full allowance.
    static constexpr Allowances NewLevel() { return {}; }
    // The values of a saved slot, clamped to what a level grants (a damaged store can hold anything).
    static constexpr Allowances Saved(int hints, int reshuffles)
    {
        return {hints < 0 ? 0 : (hints > HintsPerLevel ? HintsPerLevel : hints),
                reshuffles < 0 ? 0 : (reshuffles > ReshufflesPerLevel ? ReshufflesPerLevel : reshuffles)};
    }
    // The play screen asks the board only while some are left.
    static constexpr bool CanAsk(int left) { return left != 0; }
    // What is left after the board has given one.
    static constexpr int Spend(int left) { return left >= 1 ? left - 1 : left; }
};

// A play of a level shorter than this is no record: not stored, and not shown as the best time.
inline constexpr float ShortestRecordSeconds = 5.0f;
constexpr bool CountsAsRecord(float seconds) { return seconds >= ShortestRecordSeconds; }

// The timers of the frame step, in seconds; each acts when it runs down to 0.
struct BoardTimers {
    float RunTime = 0.0f;             // the build steps' wait
    float RepTime = 0.0f;             // until the reshuffle loop runs
    float BusyTime = 0.0f;            // while above 0, picks, hints and reshuffles are refused
    float MaskCanbeSelectTime = 0.0f; // until the pairs of the current area are counted again
    float ShowHintTime = 0.0f;        // the hint boxes stay up this long
    float FinalDelayTime = -1.0f;     // until the win, once the last pair is gone
};

// A pair the player can take now, by tile index: First is free, Second is free too or the blocked twin
// beside First that the adjacent-pair rule lets go with it.
struct BoardMove {
    int First = -1;
    int Second = -1;
    bool operator==(const BoardMove&) const = default;
};

// What an undo or a redo did.
enum class HistoryOutcome {
    Refused,    // busy, a reshuffle on its way, the level won (or being won), or nothing to undo or redo
    PairBack,   // undo of a pair: both tiles stand in their cells again with their faces
    FacesBack,  // undo of a reshuffle: its tiles show the faces they had before it
    PairTaken,  // redo of a pair: taken again, as a pick takes it (removal animation, counts, win)
    Reshuffled, // redo of a reshuffle: its tiles show the faces it gave them
};

struct HistoryResult {
    HistoryOutcome Outcome = HistoryOutcome::Refused;
    std::array<int, 2> Tiles{-1, -1};    // a pair: the two tiles (back in their cells, or taken again)
    std::array<int, 2> Faces{};          // a pair: their faces
    std::array<bool, 2> RemovedAtOnce{}; // PairTaken: the removal queue was full, the tile is gone at once
    bool AreaCleared = false;            // PairTaken: as a pick's
    bool LevelCleared = false;           // PairTaken: as a pick's; the win follows in 0.5 s
    std::vector<int> FacesChanged;       // a reshuffle: the tiles whose faces changed (FaceOf gives them)
    int Area = -1;                       // the current area afterwards: the one the step was made in
    int PreviousArea = -1;               // the area that was current before, when it changed (else -1)
};

class BoardModel {
public:
    // Area box, board grid, the limits of a level.
    static constexpr int DefMaxX = AreaBoxX, DefMaxY = AreaBoxY, DefMaxZ = AreaBoxZ;
    static constexpr int DefMaxAX = 210, DefMaxAY = 40, DefMaxAZ = 210;
    static constexpr int DefChildCubeObjectsObjMax = 1570;
    static constexpr int TextureColorMax = 79;
    // The 34 face types in deal order, then a 0 that is never dealt.
    static constexpr std::array<int, 35> TabDefInit = {1,  2,  3,  4,  5,  6,  7,  8,  9,  17, 18, 19,
                                                       20, 21, 22, 23, 24, 25, 33, 34, 35, 36, 37, 38,
                                                       39, 40, 41, 49, 50, 51, 52, 53, 54, 55, 0};
    static constexpr int SegmentInfoMax = 132;
    static constexpr int MastMax = 50;
    static constexpr int TabDefBufMax = 500;
    static constexpr int RemovedQueueMax = 22;
    static constexpr int RemovedQueueUsed = 10;
    static constexpr int UsedingMax = 300;

    BoardModel();
    BoardModel(const BoardModel&) = delete;
    BoardModel& operator=(const BoardModel&) = delete;

    // ---- Build ----

    // Builds the level from its level text and shape list (GetLevelBufferInfo): clears the tile grid,
    // reads the records, parses and deals every area, places its tiles. Build errors are appended to
    // `errors`. For BuildKind::New the existence string is reset first; for Continue it must hold the saved
    // string (LoadSaved). Afterwards the build steps start (Stage Built) and PickedArea is the header's area.
    void Build(std::string_view levelText, const std::vector<std::string>& shapes, BuildKind kind, BoardRandom& rnd,
               std::string& errors);
    // The existence string of a saved game, for a Continue build (its first 1570 characters count).
    void LoadSaved(std::string_view exist);
    // Deals the faces of an area of `amount` tiles (SetLevel0); Deal() shows them.
    void SetLevel0(int amount, BoardRandom& rnd);
    // Every character of the existence string becomes "0".
    void RemarkCubeExistInit();

    // ---- What the build read ----

    // Records of the level text, areas and decorations (MjMastObjAmount).
    int RecordCount() const { return MjMastObjAmount; }
    // Per record r (0 to RecordCount() - 1).
    LevelRecordKind RecordKind(int r) const;
    bool IsArea(int r) const { return RecordKind(r) == LevelRecordKind::Area; }
    int Segment(int r, int column) const;
    // The colour of area r while it is not current (column 9, clamped; MastMatIdx).
    int AreaMaterial(int r) const;
    int WorldOffsetX() const { return worldOffsetX_; }
    int WorldOffsetY() const { return worldOffsetY_; }
    int WorldOffsetZ() const { return worldOffsetZ_; }
    // Tile indexes handed out, built or not (childCubeObjCount).
    int TileIndexCount() const { return childCubeObjCount; }
    // The tile indexes of area r are FirstTile(r) to FirstTile(r) + TileCells(r) - 1, built or not.
    int FirstTile(int r) const;
    int TileCells(int r) const;
    const BoardTile& Tile(int idx) const;
    bool ValidTile(int idx) const { return idx >= 0 && idx < DefChildCubeObjectsObjMax; }
    // The deal of the last area dealt (TabDefBuf).
    const std::array<int, TabDefBufMax>& Deal() const { return TabDefBuf; }

    // ---- The board now ----

    // The tile in a cell (-1 none), its face (1 or more; 0 never a tile, -1 taken) and its area.
    int TileAt(int x, int y, int z) const { return childCubeObjIdx.Get(x, y, z); }
    int FaceAt(int x, int y, int z) const { return childCubeObjType.Get(x, y, z); }
    int AreaAt(int x, int y, int z) const { return childCubeObjMastId.Get(x, y, z); }
    // The face tile idx shows now (a reshuffle changes it), -1 once it is taken.
    int FaceOf(int idx) const;
    // A cell holds a tile for the pair rules (face type 1 or more).
    bool Occupied(int x, int y, int z) const { return childCubeObjType.Get(x, y, z) >= 1; }
    // Tiles of its own area enclose the tile of a cell on all six sides (it need not be drawn).
    bool Enclosed(int x, int y, int z) const { return TileEnclosed(childCubeObjIdx, childCubeObjMastId, x, y, z); }
    // The existence string: one character per tile index, "0" for no tile, else "0" + its face.
    const std::string& ExistString() const { return RemarkCubeExistVal; }
    // Grows with every write of the existence string, so a copy of it knows when to follow.
    unsigned ExistChanges() const { return existChanges_; }

    // The counts and the areas, as the play screen mirrors them.
    int TilesAtStart() const { return CardDefAmount; }    // tiles the build made (CardDefAmount)
    int TilesLeft() const { return CardAmount; }          // tiles not yet taken (CardAmount)
    int AreaTilesLeft() const { return CardSeledAmount; } // of them, in the current area (CardSeledAmount)
    int CurrentArea() const { return TouchLocShapeo; }    // TouchLocShapeo; -1 until the build steps choose one
    int PickedArea() const { return TouchLocShape; }      // TouchLocShape: the area of the last tile picked

    BuildStep Stage() const { return RunStep; }
    const BoardTimers& Timers() const { return timers_; }
    // Picks, hints and reshuffles are refused.
    bool Busy() const { return timers_.BusyTime > 0.0f; }
    // Built, and no refusal, pair count, reshuffle or win pending: a pick now does what the rules say.
    bool ReadyForPick() const;

    // The selected tile, -1 for none, and how many are selected (0 or 1 between operations).
    int SelectedTile() const { return SeledCount == 1 ? SeledTile0 : -1; }
    int SelectionCount() const { return SeledCount; }
    // The tiles of the current area that are not being taken, in build order (the area list).
    std::span<const int> AreaList() const;
    // The tiles being taken (queued for their removal animation), one entry per slot, -1 for a free one.
    const std::array<int, RemovedQueueMax>& RemovalQueue() const { return childPreRemovedCubeIdx; }

    // ---- Rules ----

    // Freeness: 0 free, -2 both z sides taken, -1 both x sides taken; a non-zero selc counts as free.
    int CheckOneCanbeSelect(int selx, int sely, int selz, int selc) const;
    // The adjacent-pair rule: the blocked tile at R may go with the selected tile at S beside it.
    bool AdjacentPairAccepts(int sx, int sy, int sz, int rx, int ry, int rz) const;
    // Whether a pick of tile idx of the current area would be taken (selected or paired) rather than
    // refused: free by itself, or the twin beside the selected tile that the adjacent-pair rule accepts.
    bool PickAccepts(int idx) const;
    // Every pair of the current area that picks would take now: free twins (each pair once, grouped by
    // face, in list order), then a free tile with a blocked twin beside it that the adjacent-pair rule
    // accepts. `freeCount`, when given, gets the number of free tiles of the area.
    void ListMoves(std::vector<BoardMove>& out, int* freeCount = nullptr) const;
    // The same for the board as it would be once `move` is taken, without taking it.
    void ListMovesAfter(const BoardMove& move, std::vector<BoardMove>& out, int* freeCount = nullptr);
    // Counts the pairs of the current area and remembers one for a hint.
    int CheckAllEnPair();
    // The last count of CheckAllEnPair (enPairAmount), and the pair it remembered (enPairSel1, enPairSel2;
    // both -1 when it found none).
    int PairCount() const { return enPairAmount; }
    BoardMove RememberedPair() const;
    // Marks the free entries of the area list and counts them.
    int MaskCanbeSelectProc();
    // The area list of area rep: its tiles that are not being taken, in build order.
    void GetUsedingObject(int rep);
    // One reshuffle of the current area's faces.
    void RandomStartup(BoardRandom& rnd);
    // The area to play first: the current one if it still has tiles, else the first with tiles.
    int GetShapeExist();
    // Tiles of area r that still stand (its tile objects).
    int StandingTiles(int r) const;
    // Tiles of area r that are listed (not being taken).
    int ListedTiles(int r) const;
    // The first listed tile of area r in build order, -1 for none.
    int FirstListedTile(int r) const;

    // ---- Play ----

    // A pick of tile idx (SeledObject).
    PickResult Pick(int idx);
    // Makes area a current (the model's part of ChangeShapeProc and of the area switch of a pick).
    void MakeAreaCurrent(int a);
    // A hint (SetHint): false when refused. The pair to show is RememberedPair().
    bool SetHint();
    // A reshuffle request (SetReshuffle): false when refused.
    bool SetReshuffle();
    // Queues tile rei for its removal animation (StartupRemovedCube); false when the queue was full and
    // the tile is gone at once.
    bool StartupRemovedCube(int rei);
    // The removal animation's clock (PreRemovedCubeProc): the tiles whose time ran out are gone; their
    // indexes are written to `gone` (up to RemovedQueueUsed), and their count is returned.
    int PreRemovedCubeProc(float dtime, std::array<int, RemovedQueueUsed>& gone);
    // The timers and build steps of one frame (after the removal animation).
    StepResult Step(float dt, BoardRandom& rnd);
    // Writes the character of tile idx in the existence string: "0" + rev, or "0" when rev < 0.
    void RemarkCubeExist(int idx, int rev);

    // ---- History ----
    // One step is one pair taken or one reshuffle (asked for or the board's own, all its tries together).
    // Undo puts the last step back exactly as it was: the pair's two tiles in their cells with their faces,
    // or the faces before the reshuffle, and the area the step was made in becomes current again. The
    // board's own reshuffle came because no pair was left: undoing it undoes the step before it as well
    // (a board without a pair would only reshuffle again), and redoing that step redoes the reshuffle
    // with the faces it gave. A reshuffle of the board's own before any step is part of the deal and is
    // not kept. Redo does the undone step again; a new pair or reshuffle clears what could be redone.
    // Both are refused while the board is busy (a pair still in its removal animation included), while a
    // reshuffle is on its way and once the last pair is gone. Hints and reshuffles spent stay spent (the allowances are not the board's). The pairs are
    // counted again on the next frame step, as after a pick.
    HistoryResult Undo();
    HistoryResult Redo();
    bool CanUndo() const { return HistoryReady() && !history_.empty(); }
    bool CanRedo() const { return HistoryReady() && !redo_.empty(); }
    int UndoSteps() const { return static_cast<int>(history_.size()); }
    int RedoSteps() const { return static_cast<int>(redo_.size()); }

    // Gives the tile of a cell another face, in the grid and the existence string: for tests and tools
    // that lay out a board by hand (the play never calls it).
    void OverrideFace(int x, int y, int z, int face)
    {
        childCubeObjType.Set(x, y, z, face);
        if (const int idx = childCubeObjIdx.Get(x, y, z); idx >= 0) RemarkCubeExist(idx, face);
    }
    // Sets the timers of the frame step: for tests that put a board in a state by hand (the play never
    // calls it).
    void OverrideTimers(const BoardTimers& timers) { timers_ = timers; }
    // Puts tile idx (or -1) in a slot of the removal queue with that much time left: for benchmarks that
    // hold tiles in their removal animation (the play never calls it).
    void OverrideRemovalSlot(int slot, int idx, float seconds)
    {
        if (slot < 0 || slot >= RemovedQueueUsed) return;
        childPreRemovedCubeIdx[static_cast<std::size_t>(slot)] = idx;
        childPreRemovedCubeTime[static_cast<std::size_t>(slot)] = seconds;
    }

    // Where the model's log lines go (the engine's log in the play scene); none by default.
    std::function<void(const std::string&)> Log;

private:
    int GetLevelBufferInfo(std::string_view levelText, const std::vector<std::string>& shapes, bool resume,
                           BoardRandom& rnd, std::string& errors);
    int PreCreateCube(int r, bool resume, std::string& errors);
    void RemovePair(PickResult& result);
    bool TakenWithSelection(int rx, int ry, int rz) const;
    void RunReshuffleLoop(BoardRandom& rnd, StepResult& result);
    void CountPairsAfterChange(StepResult& result);
    void BuildStepFrame(StepResult& result);

    struct HistoryStep {
        enum KindOf { Pair, Reshuffle } Kind = Pair;
        bool Automatic = false;  // a reshuffle the board made by itself, because no pair was left
        int Area = -1;           // the current area when it was made
        std::vector<int> Tiles;  // the pair's two tiles, or the reshuffled tiles
        std::vector<int> Before; // their faces before the step
        std::vector<int> After;  // a reshuffle: their faces after it
    };
    void TakePair(int first, int second, std::array<bool, 2>& atOnce, bool& areaCleared, bool& levelCleared);
    void Record(HistoryStep step);
    bool HistoryReady() const;
    void ReturnToArea(int area, HistoryResult& result);
    void AfterHistoryChange(int area, bool tilesChanged);
    void SetFaces(const std::vector<int>& tiles, const std::vector<int>& faces);
    template <class More>
    int BlockedTwinBeside(int x, int y, int z, More&& more) const;
    // The free live tiles of the area list (not being taken, still in their cell), chained by face in
    // list order: Head[face + 128], then Next[entry]. The one freeness scan of the pair search and the
    // move list.
    struct FreeTiles {
        std::array<int, 256> Head;
        std::array<int, UsedingMax> Next, Face;
        std::array<bool, UsedingMax> Usable;
    };
    void CollectFree(FreeTiles& ft) const;

    // ---- Grids and what the build read ----
    TileIndexGrid childCubeObjIdx{-1, -1};
    FaceTypeGrid childCubeObjType{0, 0};
    AreaGrid childCubeObjMastId{0, 0};
    std::unique_ptr<std::array<std::array<int, SegmentInfoMax>, SegmentInfoMax>> SegmentInfo;
    std::unique_ptr<OneSegmentGrid> OneSegmentLoc;
    std::array<int, MastMax> MastMatIdx{};
    int MjMastObjAmount = 0;
    int childCubeObjCount = 0;
    std::array<int, TabDefBufMax> TabDefBuf{};
    int worldOffsetX_ = 0, worldOffsetY_ = 0, worldOffsetZ_ = 0;
    std::string RemarkCubeExistVal;
    unsigned existChanges_ = 0;

    // ---- Counts and the current area ----
    int CardDefAmount = 0;
    int CardAmount = 0;
    int CardSeledAmount = 0;
    int TouchLocShape = -1;  // area of the last tile picked
    int TouchLocShapeo = -1; // the current area ("o": the last copy of TouchLocShape)

    // ---- Removal queue (slots 0 to 9 used) ----
    std::array<int, RemovedQueueMax> childPreRemovedCubeIdx{};
    std::array<float, RemovedQueueMax> childPreRemovedCubeTime{};

    // ---- Steps and timers ----
    BuildStep RunStep = BuildStep::None;
    BoardTimers timers_;

    // ---- Selection ----
    int SeledCount = 0;
    int SeledTile0 = -1; // the selected tile
    int SeledTile1 = -1; // the second tile of the last pair
    int TouchLocX0 = 0, TouchLocY0 = 0, TouchLocZ0 = 0;
    int TouchLocX1 = 0, TouchLocY1 = 0, TouchLocZ1 = 0;
    int TouchLocIdx = 0, TouchLocVal = 0;
    int TouchLocXR = 0, TouchLocYR = 0, TouchLocZR = 0;

    // ---- Area list: the tiles of the current area, in build order ----
    std::array<int, UsedingMax> UsedingchildCubeIdx{};
    std::array<int, UsedingMax> UsedingchildCubeType{};
    std::array<int, UsedingMax> UsedingchildCubeLocX{};
    std::array<int, UsedingMax> UsedingchildCubeLocY{};
    std::array<int, UsedingMax> UsedingchildCubeLocZ{};
    std::array<int, UsedingMax> UsedingOBjCanbeSelectIdx{};
    std::array<int, UsedingMax> UsedingOBjMaskId{};
    int UsedingchildCubeMax = 0;

    // ---- Pair search ----
    int enPairAmount = 0;
    int enPairHitX1 = -1, enPairHitY1 = -1, enPairHitZ1 = -1;
    int enPairHitX2 = -1, enPairHitY2 = -1, enPairHitZ2 = -1;
    int enPairSel1 = -1, enPairSel2 = -1;

    std::vector<HistoryStep> history_, redo_;
    void UndoStep(HistoryStep& step, HistoryResult& result);
    void RedoStep(HistoryStep& step, HistoryResult& result);

    std::array<BoardTile, DefChildCubeObjectsObjMax> tiles_{};
    std::array<LevelRecordKind, LevelMaxRecords> kinds_{};
    std::array<int, LevelMaxRecords> firstTile_{};
    std::array<int, LevelMaxRecords> tileCells_{};
    bool reshuffleAsked_ = false; // SetReshuffle was accepted and its reshuffle has not run yet
};

} // namespace mj
