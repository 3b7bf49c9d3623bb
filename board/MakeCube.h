// MakeCube: the board engine of one level. It lives on the scene object "Scripts" of the play scenes and
// of the tutorial scene.
//
// The play screen and the tutorial drive it by named messages only:
//   "Start0" (int level)        build a new board
//   "StartContinue" (int level) rebuild the saved board from MakeCube.RemarkCubeExistVal
//   "SetHint" (int, unused)     show the remembered pair
//   "SetReshuffle" (int, unused) reshuffle the current area half a second later
//   "SeledObject" (text)        a pick: the name of the scene object the pointer ray hit
//   "SaveOnAppClose" (none)     the window is being closed: save the level in progress
// and everything else passes through the shared state (S().MakeCube, S().PlayScript, S().MenuScript).
//
// The board's rules and state are the board model (board/model/BoardModel.h): MakeCube is its view and the
// script around it. It reads the level texts, hands them to the model, makes the scene objects (masters,
// tiles, decorations, masks), keeps the tile objects in an array by tile index, turns what the model's
// picks and frame steps return into animations, sounds and shared-state writes, and saves the game.
// Tile names ("MJ:" area ":" index ":" face ":" x ":" y ":" z, board/model/TileName.h) stay for reading;
// a pick's name gives the tile index, and everything else comes from the model's queries. The view never
// writes into the model: what it shares (the counts, the current area, the existence string) it copies
// into the shared state after every operation that changed them.
//
// A board serves one level: the scene is loaded anew for every level.
#pragma once

#include "board/model/BoardModel.h"
#include "engine/Store.h"
#include "state/GameScript.h"

#include <array>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace mj {

class MakeCube : public GameScript {
    // The board's rules and state; the view reads it through its queries.
    std::unique_ptr<BoardModel> model_ = std::make_unique<BoardModel>();

public:
    // Area box, board grid and cell pitch.
    static constexpr int DefMaxX = BoardModel::DefMaxX, DefMaxY = BoardModel::DefMaxY, DefMaxZ = BoardModel::DefMaxZ;
    static constexpr int DefMaxAX = BoardModel::DefMaxAX, DefMaxAY = BoardModel::DefMaxAY,
                         DefMaxAZ = BoardModel::DefMaxAZ;
    static constexpr float MasterStepX = 0.81f, MasterStepY = 0.81f, MasterStepZ = 0.81f;
    static constexpr int DefChildCubeObjectsObjMax = MakeCubeShared::DefChildCubeObjectsObjMax;
    static constexpr int TextureColorMax = MakeCubeShared::TextureColorMax;
    static_assert(DefChildCubeObjectsObjMax == BoardModel::DefChildCubeObjectsObjMax);
    static_assert(TextureColorMax == BoardModel::TextureColorMax);
    // The 34 face types in deal order, then a 0 that is never dealt.
    static constexpr std::array<int, 35> TabDefInit = BoardModel::TabDefInit;
    // Sizes of the fixed arrays.
    static constexpr int SegmentInfoMax = BoardModel::SegmentInfoMax;
    static constexpr int MastMax = BoardModel::MastMax;
    static constexpr int TabDefBufMax = BoardModel::TabDefBufMax;
    static constexpr int RemovedQueueMax = BoardModel::RemovedQueueMax;
    static constexpr int RemovedQueueUsed = BoardModel::RemovedQueueUsed;
    static constexpr int UsedingMax = BoardModel::UsedingMax;
    static constexpr int ShakeMax = 10;
    static constexpr int ObjMaterialSpaceMax = 120;
    static constexpr int AreaColourCount = 79; // materials mp_mat_0 ... mp_mat_78

    MakeCube();
    ~MakeCube() override;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;

    BoardModel& Model() { return *model_; }
    const BoardModel& Model() const { return *model_; }

    // Build.
    void Start0(int rel);
    void StartContinue(int rel);
    // Deals an area of `amount` tiles into TabDefBuf with the engine's random stream.
    void SetLevel0(int amount);

    // Level and shape texts.
    void GetLevelBuffers(int theme, int rel);
    void GetShapeBuffers(int theme, int rel);
    void LoadLevelData();
    void LoadShapeData();

    // Scene objects and materials.
    void CreateSpaceMaterial();
    void InitDecoraObject();
    void CreateMjMastObj(int r);
    // The tile objects of area r, one per tile the model built; returns how many were made.
    int PreCreateCube(int r);
    int ChangeCubeMaterial(int r, int type);
    void SetMjMastObjRotate(int r);
    void CreateDecoraObject(int r);
    void CreateMaskCube();

    // Selection and matching.
    void SeledObject(const std::string& str);
    // Reads a tile name: returns its tile index (0 for a name that is not a tile's).
    int GetTouchedIndexXY(const std::string& str) const;
    int CheckOneCanbeSelect(int selx, int sely, int selz, int selc) const
    {
        return model_->CheckOneCanbeSelect(selx, sely, selz, selc);
    }
    // Makes area a current as the player sees it: camera target, faces, the previous area's colour.
    void ShowCurrentArea(int a, int previous);
    void StartupRemovedCube(int rei);
    // Draws the tile of a cell unless tiles of its area enclose it on all six sides.
    void UpdateTileShown(int gx, int gy, int gz);
    void UpdateNeighboursShown(int gx, int gy, int gz);
    void ShowMaskCube0(const engine::Vec3& pos);
    void CreateExp0(const engine::Vec3& pos);
    void CreateExp1(const engine::Vec3& pos);

    // Pairs, hint, reshuffle, shake.
    void SetHint(int rei);
    void SetReshuffle(int rei);
    // One reshuffle of the current area with the engine's random stream, and its new faces shown.
    void RandomStartup();
    void CreateShakeCube(int idx, int arr);
    void CheckShakeCube(float dtime);

    // Saved progress.
    void WriteProgressStart();
    // False when the store refused the slot (disk full, read-only store, held by another program): nothing
    // of it was kept. busyWait: how long to wait for a store another program holds (the exit waits in short
    // steps over several frames, so that the screen keeps drawing).
    bool WriteProgress(std::chrono::milliseconds busyWait = engine::Store::kBusyWait);
    // Leaving a won level: its slot was freed with its win; a win the store refused is tried again here.
    void CleanFinalProgress();
    // The slot a save of this level goes into: the continued game's own, else the one the menu chose.
    int SaveSlot() const;
    void ClearProgress();
    void WriteSetting();
    // The desktop window is being closed: save a level in progress whatever an earlier pause saved.
    void SaveOnAppClose();

    bool AdjacentPairAccepts(int sx, int sy, int sz, int rx, int ry, int rz) const
    {
        return model_->AdjacentPairAccepts(sx, sy, sz, rx, ry, rz);
    }
    bool Occupied(int x, int y, int z) const { return model_->Occupied(x, y, z); }
    // Safe look-ups (nullptr / 0 outside the arrays).
    engine::GameObject* MastObject(int r) const;
    engine::GameObject* TileObject(int idx) const;
    int Segment(int r, int column) const { return model_->Segment(r, column); }

    // ---- View: scene objects by tile index and by record ----
    std::array<engine::GameObject*, DefChildCubeObjectsObjMax> childCubeObjects{};
    std::array<engine::GameObject*, MastMax> MjMastObj{};
    std::array<engine::GameObject*, MastMax> DecoraObjectObj{};
    int DecoraObjectMax = 0;
    std::string LevelBuffersTemps;
    std::vector<std::string> ShapeBuffersTemps;
    std::string FileLevelTabDef;
    std::string FileShapeTabDef;
    std::vector<std::string> FileShapeTabDefs;
    int SelThemes = 0;
    int SelStyle = 0;
    engine::GameObject* MastTargetObj = nullptr;
    engine::GameObject* DecoraGroupObject = nullptr;

    // ---- Selection as shown ----
    std::string SeledName0, SeledName1;
    engine::Vec3 SeledPos0{0.0f}, SeledPos1{0.0f};
    engine::GameObject* childCubeMask0 = nullptr;
    engine::GameObject* childCubeMask1 = nullptr;
    engine::GameObject* SeledExp0 = nullptr;
    engine::GameObject* SeledExp1 = nullptr;

    // ---- Hint boxes ----
    engine::GameObject* childCubeHint0 = nullptr;
    engine::GameObject* childCubeHint1 = nullptr;

    // ---- Shake slots ----
    // The phase of one swing: set the target out, move out to it, then move back past the start.
    enum class ShakeStep : int { Aim = 0, Out = 1, Back = 2 };
    std::array<bool, ShakeMax> ShakeCubeExist{};
    std::array<int, ShakeMax> ShakeCubeIdx{};
    std::array<ShakeStep, ShakeMax> ShakeCubeStep{};
    std::array<int, ShakeMax> ShakeCubeCount{};
    std::array<float, ShakeMax> ShakeCubeOneTime{};
    std::array<engine::Vec3, ShakeMax> ShakeCubeOrgPos{};
    std::array<engine::Vec3, ShakeMax> ShakeCubeShiftPos{};
    std::array<engine::Vec3, ShakeMax> ShakeCubePos{};

    // ---- Tile looks ----
    // The free-tile cue: tiles of the current area that a pick would refuse now are drawn dimmer (on
    // unless the player's setting turns it off). A refused pick flashes its tile red for a moment.
    static constexpr float DimTint = 0.58f;
    static constexpr float FlashSeconds = 0.35f;
    bool FreeTileCue = true;
    // Whether tile idx is drawn dimmed now (for tests and the dump).
    bool TileDimmed(int idx) const;

    // ---- Materials ----
    engine::MaterialPtr ObjMaterialEdge;
    std::array<engine::MaterialPtr, ObjMaterialSpaceMax> ObjMaterialSpace{};
    static const std::array<std::string, 34> TabMahjongMats;
    static const std::array<std::string, 36> TabOracleMats;
    static const std::array<std::string, 34> TabPlantMats;
    static const std::array<std::string, 19> DecoraDefbuf;

    // ---- Saved progress ----
    bool CheckedProgressFlag = false;
    // Set once "Start0" or "StartContinue" has built this level's board. Before that the shared
    // counts and the existence string still hold the previous level's board, so nothing is saved.
    bool BoardBuilt = false;
    // When the exit's save first found the store held by another program (steady-clock seconds), -1 while
    // it did not.
    double ExitBusySince = -1.0;

private:
    void HideMasks();
    void DestroyHints();
    void Build(int rel, BuildKind kind);
    // The level text and shape list of level rel (the development files for -1).
    std::pair<std::string, const std::vector<std::string>*> LevelTexts(int rel);
    void CreateObjects();
    void ShowPair(const std::string& str, const engine::Vec3& pos, const PickResult& r);
    void MoveMastTarget(int area);
    bool ProgressFitsLevel(int rel);
    // The model's counts, current area and existence string into the shared state.
    void SyncShared();
    // Face material of face-table entry i in the current style, looked up once per board.
    const engine::MaterialPtr& FaceMaterial(int i);

    // Dims and undims the tiles as the cue says and runs the red flash; every frame.
    void UpdateTileLooks(float dt);
    void SetTileTint(int idx, const engine::Vec4& tint);
    void FlashTile(int idx);
    void RunFlash(float dt);
    std::array<long long, 7> lookShown_{-9, -9, -9, -9, -9, -9, -9}; // what the cue was last worked out for
    // Undo and redo ("Undo", "Redo"): the model's history, shown.
    void UndoStep();
    void RedoStep();
    bool ViewBusy() const;
    void ShowHistory(const HistoryResult& r);
    void BringTileBack(int idx);
    engine::GameObject* CreateTileObject(int idx, int X, int Y, int Z, engine::GameObject* mast,
                                         const engine::Quat& turn, const engine::Quat& localTurn);

    std::vector<std::pair<int, float>> growing_; // tiles growing back after an undo: index, seconds

    std::vector<int> dimmed_;          // tile indexes drawn dimmed now
    std::vector<unsigned char> isDim_; // per tile index: 1 while dimmed
    std::vector<int> wanted_;          // scratch: the tiles the cue dims this frame
    int flashTile_ = -1;
    float flashTime_ = 0.0f;
    std::array<engine::MaterialPtr, 36> faceMaterials_{};
    std::array<bool, 36> faceMaterialLoaded_{};
    unsigned existSynced_ = 0; // the model's ExistChanges when the shared string last followed it
};

} // namespace mj
