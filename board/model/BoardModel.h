// BoardModel: the rules of one level's board as plain data, with no engine behind them.
//
// It holds what the board knows: the three board grids, the area table read from the level text, one
// entry per tile index (area, cell, face, whether it still stands), the list of the current area's tiles,
// the selection, the removal queue, the existence string and the timers that refuse picks, count pairs,
// reshuffle and end the level. Its operations are the rules: the build from the level and shape texts
// with the face deal, freeness and the adjacent-pair rule, the pair search, the reshuffle, a pick, a hint
// or reshuffle request, and the frame step of the timers. Each returns what happened, and the caller
// (MakeCube in the play scenes, the board bot and the level tools without any scene) shows it.
//
// Tile identity is the tile index: tiles are numbered in build order (areas in record order, inside an
// area z outermost, then y, then x), the same in a new and in a continued game. The field names are the
// board's own (see docs/ARCHITECTURE.md for the odd ones); the timers count down in seconds and act when
// they reach 0, exactly as the frame step of the play scene always did.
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
    // string. Afterwards the build steps start (RunStep Built) and TouchLocShape is the header's area.
    void Build(std::string_view levelText, const std::vector<std::string>& shapes, BuildKind kind, BoardRandom& rnd,
               std::string& errors);
    // Deals the faces of an area of `amount` tiles into TabDefBuf (SetLevel0).
    void SetLevel0(int amount, BoardRandom& rnd);
    // Every character of the existence string becomes "0".
    void RemarkCubeExistInit();

    // What the build read, per record r (0 to MjMastObjAmount - 1).
    LevelRecordKind RecordKind(int r) const;
    bool IsArea(int r) const { return RecordKind(r) == LevelRecordKind::Area; }
    int Segment(int r, int column) const;
    // The tile indexes of area r are FirstTile(r) to FirstTile(r) + TileCells(r) - 1, built or not.
    int FirstTile(int r) const;
    int TileCells(int r) const;
    const BoardTile& Tile(int idx) const;
    bool ValidTile(int idx) const { return idx >= 0 && idx < DefChildCubeObjectsObjMax; }

    // ---- Rules ----

    // A cell holds a tile for the pair rules (face type 1 or more).
    bool Occupied(int x, int y, int z) const { return childCubeObjType.Get(x, y, z) >= 1; }
    // Freeness: 0 free, -2 both z sides taken, -1 both x sides taken; a non-zero selc counts as free.
    int CheckOneCanbeSelect(int selx, int sely, int selz, int selc) const;
    // The adjacent-pair rule: the blocked tile at R may go with the selected tile at S beside it.
    bool AdjacentPairAccepts(int sx, int sy, int sz, int rx, int ry, int rz) const;
    // Marks the free entries of the area list (UsedingOBjCanbeSelectIdx) and counts them.
    int MaskCanbeSelectProc();
    // The area list of area rep: its tiles that are not being taken, in build order.
    void GetUsedingObject(int rep);
    // Counts the pairs of the current area and remembers one (enPairHit..., enPairSel...).
    int CheckAllEnPair();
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
    // A hint (SetHint): false when refused. The pair to show is enPairSel1 and enPairSel2.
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

    // Where the model's log lines go (the engine's log in the play scene); none by default.
    std::function<void(const std::string&)> Log;

    // ---- Model ----
    TileIndexGrid childCubeObjIdx{-1, -1};
    FaceTypeGrid childCubeObjType{0, 0};
    AreaGrid childCubeObjMastId{0, 0};
    std::unique_ptr<std::array<std::array<int, SegmentInfoMax>, SegmentInfoMax>> SegmentInfo;
    std::unique_ptr<OneSegmentGrid> OneSegmentLoc;
    std::array<int, MastMax> MastMatIdx{};
    int MjMastObjAmount = 0;
    int childCubeObjCount = 0;
    std::array<int, TabDefBufMax> TabDefBuf{};
    int WorldOffsetX = 0, WorldOffsetY = 0, WorldOffsetZ = 0;
    // The existence string: one character per tile index, "0" for no tile, else "0" + its face.
    std::string RemarkCubeExistVal;
    // Grows with every write of the existence string, so a copy of it knows when to follow.
    unsigned ExistChanges = 0;

    // ---- Counts and the current area (mirrored into the shared state by the play scene) ----
    int CardDefAmount = 0;
    int CardAmount = 0;
    int CardSeledAmount = 0;
    int TouchLocShape = -1;  // area of the last tile picked
    int TouchLocShapeo = -1; // the current area; -1 until the build steps choose one

    // ---- Removal queue (slots 0 to 9 used) ----
    std::array<int, RemovedQueueMax> childPreRemovedCubeIdx{};
    std::array<float, RemovedQueueMax> childPreRemovedCubeTime{};

    // ---- Steps and timers ----
    BuildStep RunStep = BuildStep::None;
    float RunTime = 0.0f;
    float RepTime = 0.0f;
    float BusyTime = 0.0f;
    float MaskCanbeSelectTime = 0.0f;
    float ShowHintTime = 0.0f;
    float FinalDelayTime = -1.0f;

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

private:
    int GetLevelBufferInfo(std::string_view levelText, const std::vector<std::string>& shapes, bool resume,
                           BoardRandom& rnd, std::string& errors);
    int PreCreateCube(int r, bool resume, std::string& errors);
    void RemovePair(PickResult& result);
    void RunReshuffleLoop(BoardRandom& rnd, StepResult& result);
    void CountPairsAfterChange(StepResult& result);
    void BuildStepFrame(StepResult& result);

    std::array<BoardTile, DefChildCubeObjectsObjMax> tiles_{};
    std::array<LevelRecordKind, LevelMaxRecords> kinds_{};
    std::array<int, LevelMaxRecords> firstTile_{};
    std::array<int, LevelMaxRecords> tileCells_{};
    bool reshuffleAsked_ = false; // SetReshuffle was accepted and its reshuffle has not run yet
};

} // namespace mj
