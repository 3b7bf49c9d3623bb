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
// A board serves one level: the scene is loaded anew for every level.
#pragma once

#include "board/model/BoardGrids.h"
#include "board/model/LevelFormat.h"
#include "state/GameScript.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace mj {

class MakeCube : public GameScript {
public:
    // Area box, board grid and cell pitch.
    static constexpr int DefMaxX = 22, DefMaxY = 20, DefMaxZ = 16;
    static constexpr int DefMaxAX = 210, DefMaxAY = 40, DefMaxAZ = 210;
    static constexpr float MasterStepX = 0.81f, MasterStepY = 0.81f, MasterStepZ = 0.81f;
    static constexpr int DefChildCubeObjectsObjMax = MakeCubeShared::DefChildCubeObjectsObjMax;
    static constexpr int TextureColorMax = MakeCubeShared::TextureColorMax;
    // The 34 face types in deal order, then a 0 that is never dealt.
    static constexpr std::array<int, 35> TabDefInit = {1,  2,  3,  4,  5,  6,  7,  8,  9,  17, 18, 19,
                                                       20, 21, 22, 23, 24, 25, 33, 34, 35, 36, 37, 38,
                                                       39, 40, 41, 49, 50, 51, 52, 53, 54, 55, 0};
    // Sizes of the fixed arrays.
    static constexpr int SegmentInfoMax = 132;
    static constexpr int MastMax = 50;
    static constexpr int TabDefBufMax = 500;
    static constexpr int RemovedQueueMax = 22;
    static constexpr int RemovedQueueUsed = 10;
    static constexpr int UsedingMax = 300;
    static constexpr int ShakeMax = 10;
    static constexpr int ObjMaterialSpaceMax = 120;
    static constexpr int AreaColourCount = 79; // materials mp_mat_0 ... mp_mat_78

    MakeCube();
    ~MakeCube() override;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;

    // Build.
    void Start0(int rel);
    void StartContinue(int rel);
    int GetLevelBufferInfo(int rel, int ReloadType);
    void SetLevel0(int amount);
    void InitCubeValue();
    void RemarkCubeExistInit();
    void InitRemovedCube();

    // Level and shape texts.
    void GetLevelBuffers(int theme, int rel);
    void GetShapeBuffers(int theme, int rel);
    void LoadLevelData();
    void LoadShapeData();
    int CopyLevelBuffer0(int rel, int r, int s);

    // Scene objects and materials.
    void CreateSpaceMaterial();
    void InitDecoraObject();
    void CreateMjMastObj(int r);
    int PreCreateCube(int r, int ReLoadType);
    int ChangeCubeMaterial(int r, int type);
    void SetMjMastObjRotate(int r);
    void CreateDecoraObject(int r);
    void CreateMaskCube();

    // Selection and matching.
    void SeledObject(const std::string& str);
    int GetTouchedIndexXY(const std::string& str, bool flag);
    int CheckOneCanbeSelect(int selx, int sely, int selz, int selc) const;
    int MaskCanbeSelectProc();
    void GetUsedingObject(int rep);
    void ChangeShapeProc();
    int GetShapeExist();
    void StartupRemovedCube(int rei);
    // Draws the tile of a cell unless tiles of its area enclose it on all six sides.
    void UpdateTileShown(int gx, int gy, int gz);
    void UpdateNeighboursShown(int gx, int gy, int gz);
    void PreRemovedCubeProc(float dtime);
    void RemarkCubeExist(int idx, int rev);
    void ShowMaskCube0(const engine::Vec3& pos);
    void CreateExp0(const engine::Vec3& pos);
    void CreateExp1(const engine::Vec3& pos);

    // Pairs, hint, reshuffle, shake.
    int CheckAllEnPair();
    void SetHint(int rei);
    void SetReshuffle(int rei);
    void RandomStartup();
    void CreateShakeCube(int idx, int arr);
    void CheckShakeCube(float dtime);

    // Saved progress.
    void WriteProgressStart();
    // False when the store refused the slot (disk full, read-only store): nothing of it was kept.
    bool WriteProgress();
    void CleanFinalProgress();
    void ClearProgress();
    void WriteSetting();
    // The desktop window is being closed: save a level in progress whatever an earlier pause saved.
    void SaveOnAppClose();

    // The adjacent-pair rule: the blocked tile at R may go with the selected tile at S.
    bool AdjacentPairAccepts(int sx, int sy, int sz, int rx, int ry, int rz) const;
    // A cell holds a tile for the pair rules (face type 1 or more).
    bool Occupied(int x, int y, int z) const { return childCubeObjType.Get(x, y, z) >= 1; }
    // Safe look-ups (nullptr / empty outside the arrays).
    engine::GameObject* MastObject(int r) const;
    engine::GameObject* TileObject(int idx) const;
    int Segment(int r, int column) const;

    // ---- Model ----
    std::array<engine::GameObject*, DefChildCubeObjectsObjMax> childCubeObjects{};
    TileIndexGrid childCubeObjIdx{-1, -1};
    FaceTypeGrid childCubeObjType{0, 0};
    AreaGrid childCubeObjMastId{0, 0};
    std::unique_ptr<std::array<std::array<int, SegmentInfoMax>, SegmentInfoMax>> SegmentInfo;
    std::unique_ptr<OneSegmentGrid> OneSegmentLoc;
    std::array<int, MastMax> MastMatIdx{};
    std::array<engine::GameObject*, MastMax> MjMastObj{};
    int MjMastObjAmount = 0;
    int childCubeObjCount = 0;
    std::array<int, TabDefBufMax> TabDefBuf{};
    std::array<engine::GameObject*, MastMax> DecoraObjectObj{};
    int DecoraObjectMax = 0;
    int WorldOffsetX = 0, WorldOffsetY = 0, WorldOffsetZ = 0;
    std::string LevelBuffersTemps;
    std::vector<std::string> ShapeBuffersTemps;
    std::string FileLevelTabDef;
    std::string FileShapeTabDef;
    std::vector<std::string> FileShapeTabDefs;
    int SelThemes = 0;
    int SelStyle = 0;

    // ---- Removal queue (slots 0 to 9 used) ----
    std::array<int, RemovedQueueMax> childPreRemovedCubeIdx{};
    std::array<float, RemovedQueueMax> childPreRemovedCubeTime{};

    // ---- Steps and timers ----
    int RunStep = 0;
    float RunTime = 0.0f;
    float RepTime = 0.0f;
    float BusyTime = 0.0f;
    float MaskCanbeSelectTime = 0.0f;
    float ShowHintTime = 0.0f;
    float FinalDelayTime = -1.0f;
    engine::GameObject* MastTargetObj = nullptr;
    engine::GameObject* DecoraGroupObject = nullptr;

    // ---- Selection ----
    int SeledCount = 0;
    std::string SeledName0, SeledName1;
    engine::Vec3 SeledPos0{0.0f}, SeledPos1{0.0f};
    int TouchLocX0 = 0, TouchLocY0 = 0, TouchLocZ0 = 0;
    int TouchLocX1 = 0, TouchLocY1 = 0, TouchLocZ1 = 0;
    int TouchLocIdx = 0, TouchLocVal = 0;
    int TouchLocXR = 0, TouchLocYR = 0, TouchLocZR = 0;
    engine::GameObject* childCubeMask0 = nullptr;
    engine::GameObject* childCubeMask1 = nullptr;
    engine::GameObject* SeledExp0 = nullptr;
    engine::GameObject* SeledExp1 = nullptr;

    // ---- Area list: the tiles of the current area, in child order ----
    std::array<int, UsedingMax> UsedingchildCubeIdx{};
    std::array<int, UsedingMax> UsedingchildCubeType{};
    std::array<int, UsedingMax> UsedingchildCubeLocX{};
    std::array<int, UsedingMax> UsedingchildCubeLocY{};
    std::array<int, UsedingMax> UsedingchildCubeLocZ{};
    std::array<int, UsedingMax> UsedingOBjCanbeSelectIdx{};
    std::array<int, UsedingMax> UsedingOBjMaskId{};
    int UsedingchildCubeMax = 0;

    // ---- Pair search and hint ----
    int enPairAmount = 0;
    int enPairHitX1 = -1, enPairHitY1 = -1, enPairHitZ1 = -1;
    int enPairHitX2 = -1, enPairHitY2 = -1, enPairHitZ2 = -1;
    int enPairSel1 = -1, enPairSel2 = -1;
    engine::GameObject* childCubeHint0 = nullptr;
    engine::GameObject* childCubeHint1 = nullptr;

    // ---- Shake slots ----
    std::array<bool, ShakeMax> ShakeCubeExist{};
    std::array<int, ShakeMax> ShakeCubeIdx{};
    std::array<int, ShakeMax> ShakeCubeStep{};
    std::array<int, ShakeMax> ShakeCubeCount{};
    std::array<float, ShakeMax> ShakeCubeOneTime{};
    std::array<engine::Vec3, ShakeMax> ShakeCubeOrgPos{};
    std::array<engine::Vec3, ShakeMax> ShakeCubeShiftPos{};
    std::array<engine::Vec3, ShakeMax> ShakeCubePos{};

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

private:
    void HideMasks();
    void DestroyHints();
    void SelectTile(const std::string& str, const engine::Vec3& pos);
    void RemovePair(const std::string& str, const engine::Vec3& pos);
    void RunReshuffleLoop();
    void CountPairsAfterChange();
    void BuildStep();
    void MoveMastTarget(int area);
    bool ProgressFitsLevel(int rel);
    // Face material of face-table entry i in the current style, looked up once per board.
    const engine::MaterialPtr& FaceMaterial(int i);

    std::array<engine::MaterialPtr, 36> faceMaterials_{};
    std::array<bool, 36> faceMaterialLoaded_{};
};

} // namespace mj
