#include "board/MakeCube.h"

#include "board/model/ProgressCheck.h"
#include "catalogue/TableName.h"
#include "engine/Store.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <span>
#include <string_view>

namespace mj {

using engine::GameObject;
using engine::Vec3;

namespace {

constexpr bool SameFaceOrder()
{
    for (int i = 0; i < FaceTypeCount; ++i)
        if (MakeCube::TabDefInit[static_cast<std::size_t>(i)] != FaceTypes[i]) return false;
    return MakeCube::TabDefInit[FaceTypeCount] == 0;
}
static_assert(SameFaceOrder(), "the deal order and the saved-progress check must know the same faces");

constexpr const char* kTileTemplate = "MjCube/MjCubeBox__space";
constexpr const char* kMaskTemplate = "MjCube/MjCubeBox__hint";
constexpr const char* kHintTemplate = "MjCube/MjCubeBox__mask";
constexpr const char* kMastTemplate = "Playing/MjMastObj";
constexpr const char* kShockwaveTemplate = "Playing/MyShockwave";

// Tiles and mask 0 stand turned 270 degrees about x.
engine::Quat TileTurn() { return engine::AngleAxis(270.0f, Vec3(1.0f, 0.0f, 0.0f)); }

// A tile name "MJ:" area ":" tile index ":" face ":" x ":" y ":" z split at ":", fields 1 to 6 read
// with Str2Int. Returns the number of fields of the name; Fields[1..6] are valid when it is 7 or more.
struct TileNameFields {
    int Count = 0;
    int Fields[7] = {};
};

// One pass over the name; each field is read with Str2Int's arithmetic (value * 10 + code - 48, wrapping).
// Tile names are parsed every time an area's faces are drawn, so this stays allocation- and call-free.
TileNameFields SplitTileName(std::string_view name)
{
    TileNameFields out;
    std::uint32_t value = 0;
    for (const char c : name) {
        if (c == ':') {
            if (out.Count >= 1 && out.Count <= 6)
                out.Fields[out.Count] = static_cast<int>(static_cast<std::int32_t>(value));
            ++out.Count;
            value = 0;
            continue;
        }
        value = value * 10u + (static_cast<std::uint32_t>(static_cast<unsigned char>(c)) - 48u);
    }
    if (out.Count >= 1 && out.Count <= 6) out.Fields[out.Count] = static_cast<int>(static_cast<std::int32_t>(value));
    ++out.Count;
    return out;
}

// Position of a face type in the face tables (-1 for none), for every value a face grid cell can hold.
constexpr std::array<int, 256> kFaceTableIndex = [] {
    std::array<int, 256> t{};
    t.fill(-1);
    for (int i = 0; i < 34; ++i)
        t[static_cast<std::size_t>(MakeCube::TabDefInit[static_cast<std::size_t>(i)] + 128)] = i;
    return t;
}();

int FaceTableIndex(int face)
{
    return face >= -128 && face <= 127 ? kFaceTableIndex[static_cast<std::size_t>(face + 128)] : -1;
}

void AppendNumber(std::string& s, int v)
{
    char buf[16];
    const auto res = std::to_chars(buf, buf + sizeof buf, v);
    s.append(buf, res.ptr);
}

std::string TileName(int area, int index, int face, int x, int y, int z)
{
    std::string s = "MJ";
    s.reserve(32);
    for (int v : {area, index, face, x, y, z}) {
        s.push_back(':');
        AppendNumber(s, v);
    }
    return s;
}

void SetActiveIfExists(GameObject* o, bool active)
{
    if (engine::Exists(o)) o->SetActive(active);
}

void SetMaterials(GameObject* o, const engine::MaterialPtr& slot0, const engine::MaterialPtr& slot1)
{
    if (!o->meshRenderer) return;
    auto& mats = o->meshRenderer->materials;
    if (mats.size() < 2) mats.resize(2);
    if (mats[0] != slot0) mats[0] = slot0;
    if (mats[1] != slot1) mats[1] = slot1;
}

} // namespace

const std::array<std::string, 34> MakeCube::TabMahjongMats = {
    "mjpng_w1", "mjpng_w2", "mjpng_w3", "mjpng_w4", "mjpng_w5", "mjpng_w6", "mjpng_w7", "mjpng_w8", "mjpng_w9",
    "mjpng_c1", "mjpng_c2", "mjpng_c3", "mjpng_c4", "mjpng_c5", "mjpng_c6", "mjpng_c7", "mjpng_c8", "mjpng_c9",
    "mjpng_t1", "mjpng_t2", "mjpng_t3", "mjpng_t4", "mjpng_t5", "mjpng_t6", "mjpng_t7", "mjpng_t8", "mjpng_t9",
    "mjpng_ee", "mjpng_ss", "mjpng_ww", "mjpng_nn", "mjpng_cc", "mjpng_ff", "mjpng_bb",
};

const std::array<std::string, 36> MakeCube::TabOracleMats = [] {
    std::array<std::string, 36> names;
    for (int i = 0; i < 36; ++i) names[static_cast<std::size_t>(i)] = "Orpng_c" + std::to_string(i + 1);
    return names;
}();

// plant_mat_01 ... plant_mat_36 without 24 and 33.
const std::array<std::string, 34> MakeCube::TabPlantMats = [] {
    std::array<std::string, 34> names;
    std::size_t n = 0;
    for (int i = 1; i <= 36; ++i) {
        if (i == 24 || i == 33) continue;
        names[n++] = std::string("plant_mat_") + (i < 10 ? "0" : "") + std::to_string(i);
    }
    return names;
}();

const std::array<std::string, 19> MakeCube::DecoraDefbuf = {
    "",       "Banyan", "JapaneseMaple", "ScotsPineTypeA", "ScotsPineTypeB", "Sycamore", "Palm",
    "Palm1",  "Willow", "Alder",         "fern",           "Mimosa",         "BushA1",   "BushA2",
    "BushA4", "BushA5", "Bush7",         "Bush9",          "Maple2",
};

MakeCube::MakeCube()
    : SegmentInfo(std::make_unique<std::array<std::array<int, SegmentInfoMax>, SegmentInfoMax>>()),
      OneSegmentLoc(std::make_unique<OneSegmentGrid>())
{
}

MakeCube::~MakeCube() = default;

// ---------------------------------------------------------------------------------------------------
// Creation and the per-frame step
// ---------------------------------------------------------------------------------------------------

void MakeCube::Awake()
{
    // The grids and tables are made with the script; here the scene links and the start values.
    MastTargetObj = GetEngine().Find("MastTargetObj");
    InitRemovedCube();
    auto& mc = S().MakeCube;
    CheckedProgressFlag = false;
    BoardBuilt = false;
    mc.ProgressWritedFlag = false;
    mc.RunStatus = 0;
    FinalDelayTime = -1.0f;
    mc.FinalFlag = false;
    SeledCount = 0;

    OnMessage("Start0", [this](int rel) { Start0(rel); });
    OnMessage("StartContinue", [this](int rel) { StartContinue(rel); });
    OnMessage("SetHint", [this](int rei) { SetHint(rei); });
    OnMessage("SetReshuffle", [this](int rei) { SetReshuffle(rei); });
    OnMessage("SeledObject", [this](const std::string& name) { SeledObject(name); });
    OnMessage("SaveOnAppClose", [this]() { SaveOnAppClose(); });
}

void MakeCube::Start()
{
    // The scene may have made "Scripts" before the camera target.
    if (!engine::Exists(MastTargetObj)) MastTargetObj = GetEngine().Find("MastTargetObj");
}

void MakeCube::Update()
{
    const float dt = DeltaTime();
    auto& mc = S().MakeCube;

    PreRemovedCubeProc(dt);
    CheckShakeCube(dt);

    if (mc.RunStatus == 100) {
        WriteProgressStart();
        mc.RunStatus = 0;
    }
    if (FinalDelayTime > 0.0f) {
        FinalDelayTime -= dt;
        if (FinalDelayTime <= 0.0f) {
            ClearProgress();
            mc.FinalFlag = true;
        }
    }
    if (ShowHintTime > 0.0f) {
        ShowHintTime -= dt;
        if (ShowHintTime < 0.0f) DestroyHints();
    }
    if (BusyTime >= 0.0f) BusyTime -= dt;
    if (RepTime > 0.0f) {
        RepTime -= dt;
        if (RepTime <= 0.0f) RunReshuffleLoop();
    }
    if (MaskCanbeSelectTime > 0.0f) {
        MaskCanbeSelectTime -= dt;
        if (MaskCanbeSelectTime <= 0.0f) CountPairsAfterChange();
    }
    if (RunTime > 0.0f) RunTime -= dt;
    BuildStep();
}

void MakeCube::RunReshuffleLoop()
{
    auto& play = S().PlayScript;
    for (int attempt = 0; attempt < 20; ++attempt) {
        RandomStartup();
        const int n = CheckAllEnPair();
        if (n >= 1) {
            play.EnPairCount = n;
            return;
        }
    }
    play.EnPairCount = 0;
    if (S().MakeCube.CardSeledAmount >= 1) play.UnablePairFlag = true;
}

void MakeCube::CountPairsAfterChange()
{
    const int n = CheckAllEnPair();
    if (n >= 1) {
        S().PlayScript.EnPairCount = n;
        BusyTime = 0.2f;
        return;
    }
    if (ShowHintTime > 0.1f) ShowHintTime = 0.1f;
    RepTime = 1.0f;
    BusyTime = 1.5f;
}

void MakeCube::BuildStep()
{
    auto& mc = S().MakeCube;
    switch (RunStep) {
    case 1000:
        if (RunTime <= 0.0f) {
            RunStep = 1001;
            RunTime = 0.1f;
        }
        break;
    case 1001:
        if (RunTime <= 0.0f) {
            RunStep = 1002;
            RunTime = 0.15f;
        }
        break;
    case 1002: RunStep = 1003; break;
    case 1003:
        RunStep = 1004;
        mc.TouchLocShape = GetShapeExist();
        if (mc.TouchLocShape + 1 >= MjMastObjAmount) {
            S().PlayScript.ErrorMessage += "\n Shape not fount";
            break;
        }
        ChangeShapeProc();
        mc.TouchLocShapeo = mc.TouchLocShape;
        MoveMastTarget(mc.TouchLocShape);
        if (CheckAllEnPair() == 0) RepTime = 0.3f;
        break;
    default: break;
    }
}

// ---------------------------------------------------------------------------------------------------
// Build
// ---------------------------------------------------------------------------------------------------

void MakeCube::Start0(int rel)
{
    auto& mc = S().MakeCube;
    mc.FinalFlag = false;
    SelThemes = S().MenuScript.SelThemes;
    SelStyle = S().MenuScript.SelStyle;
    RemarkCubeExistInit();
    InitCubeValue();
    CreateSpaceMaterial();
    InitDecoraObject();
    mc.CardDefAmount = 0;
    mc.CardAmount = 0;
    mc.TouchLocShapeo = -1;
    mc.TouchLocShape = GetLevelBufferInfo(rel, 0);
    CreateMaskCube();
    mc.CardDefAmount = mc.CardAmount;
    RunStep = 1000;
    BoardBuilt = true;
}

void MakeCube::StartContinue(int rel)
{
    auto& mc = S().MakeCube;
    mc.FinalFlag = false;
    SelThemes = S().MenuScript.SelThemes;
    SelStyle = S().MenuScript.SelStyle;
    // A saved string that does not fit this level would rebuild a board that cannot be won (faces that
    // do not exist, tiles the level does not have, or an area with an unpaired face): play it new instead.
    if (!ProgressFitsLevel(rel)) {
        Log("Saved progress does not fit level " + std::to_string(SelThemes) + "-" + std::to_string(rel) +
            "; starting it new");
        Start0(rel);
        return;
    }
    InitCubeValue();
    CreateSpaceMaterial();
    InitDecoraObject();
    mc.CardDefAmount = 0;
    mc.CardAmount = 0;
    mc.TouchLocShapeo = -1;
    mc.TouchLocShape = GetLevelBufferInfo(rel, 1);
    CreateMaskCube();
    mc.CardDefAmount = mc.CardAmount;
    RunStep = 1000;
    BoardBuilt = true;
}

bool MakeCube::ProgressFitsLevel(int rel)
{
    std::string levelText;
    const std::vector<std::string>* shapes = nullptr;
    if (rel == -1) {
        LoadLevelData();
        LoadShapeData();
        levelText = FileLevelTabDef;
        shapes = &FileShapeTabDefs;
    } else {
        GetLevelBuffers(SelThemes, rel);
        GetShapeBuffers(SelThemes, rel);
        levelText = LevelBuffersTemps;
        shapes = &ShapeBuffersTemps;
    }
    const ProgressFit fit = CheckProgressFits(LevelFields(levelText), *shapes, S().MakeCube.RemarkCubeExistVal);
    if (!fit.Fits) Log("Saved progress: " + fit.Reason);
    return fit.Fits;
}

int MakeCube::GetLevelBufferInfo(int rel, int ReloadType)
{
    auto& mc = S().MakeCube;
    if (rel == -1) {
        LoadLevelData();
        LoadShapeData();
    }
    for (int r = 0; r < 32; ++r) std::fill_n((*SegmentInfo)[static_cast<std::size_t>(r)].begin(), 32, 0);

    if (rel != -1) {
        GetLevelBuffers(SelThemes, rel);
        GetShapeBuffers(SelThemes, rel);
    }
    const LevelFields fields(rel != -1 ? LevelBuffersTemps : FileLevelTabDef);
    if (!fields.HasAreas()) return 0;

    const int result = fields.StartRecord();
    WorldOffsetX = fields.WorldOffsetX();
    WorldOffsetY = fields.WorldOffsetY();
    WorldOffsetZ = fields.WorldOffsetZ();

    for (int r = 0; r < LevelMaxRecords; ++r) {
        const LevelRecordKind kind = fields.Kind(r);
        if (kind == LevelRecordKind::End) {
            MjMastObjAmount = r;
            return result;
        }
        const auto values = fields.Record(r);
        std::copy(values.begin(), values.end(), (*SegmentInfo)[static_cast<std::size_t>(r)].begin());
        if (kind == LevelRecordKind::Decoration) {
            CreateDecoraObject(r);
            continue;
        }
        MastMatIdx[static_cast<std::size_t>(r)] = values[9] <= TextureColorMax ? values[9] : 0;
        const int amount = CopyLevelBuffer0(rel, r, values[2]);
        SetLevel0(amount);
        CreateMjMastObj(r);
        const int created = PreCreateCube(r, ReloadType);
        ChangeCubeMaterial(r, 1);
        mc.CardAmount += created;
        SetMjMastObjRotate(r);
    }
    MjMastObjAmount = LevelMaxRecords;
    return result;
}

// Areas of more than 272 tiles get no deal: the level tools never make them, and what such an area
// would need is not defined. Their tiles take whatever TabDefBuf holds.
void MakeCube::SetLevel0(int amount)
{
    auto& rnd = GetEngine().GetRandom();
    std::array<int, FaceTypeCount> faces{};
    std::copy_n(TabDefInit.begin(), FaceTypeCount, faces.begin());
    for (int i = 0; i < 300; ++i) {
        const int a = rnd.Range(0, FaceTypeCount);
        const int b = rnd.Range(0, FaceTypeCount);
        std::swap(faces[static_cast<std::size_t>(a)], faces[static_cast<std::size_t>(b)]);
    }
    auto put = [&](int pos, int faceIdx) {
        if (pos >= 0 && pos < TabDefBufMax)
            TabDefBuf[static_cast<std::size_t>(pos)] = faces[static_cast<std::size_t>(faceIdx)];
    };

    if (amount >= 2 && amount <= 60) {
        for (int k = 0; k < amount / 2; ++k) {
            put(2 * k, k);
            put(2 * k + 1, k);
        }
    } else if (amount >= 61 && amount <= 136) {
        const int quads = amount / 4;
        for (int k = 0; k < quads; ++k)
            for (int j = 0; j < 4; ++j) put(4 * k + j, k);
        if (amount % 4 != 0) {
            put(4 * quads, quads);
            put(4 * quads + 1, quads);
        }
    } else if (amount >= 137 && amount <= 204) {
        for (int k = 0; k < FaceTypeCount; ++k)
            for (int j = 0; j < 4; ++j) put(4 * k + j, k);
        for (int k = 0; k < (amount - 135) / 2; ++k) {
            put(136 + 2 * k, k);
            put(137 + 2 * k, k);
        }
    } else if (amount >= 205 && amount <= 272) {
        for (int k = 0; k < FaceTypeCount; ++k)
            for (int j = 0; j < 6; ++j) put(6 * k + j, k);
        for (int k = 0; k < (amount - 203) / 2; ++k) {
            put(204 + 2 * k, k);
            put(205 + 2 * k, k);
        }
    }

    const int n = std::min(amount, TabDefBufMax);
    if (n >= 2) {
        for (int i = 0; i < 500; ++i) {
            const int a = rnd.Range(0, n);
            const int b = rnd.Range(0, n);
            std::swap(TabDefBuf[static_cast<std::size_t>(a)], TabDefBuf[static_cast<std::size_t>(b)]);
        }
    }
}

void MakeCube::InitCubeValue() { childCubeObjIdx.Fill(-1); }

void MakeCube::RemarkCubeExistInit() { S().MakeCube.RemarkCubeExistVal.assign(DefChildCubeObjectsObjMax, '0'); }

void MakeCube::InitRemovedCube()
{
    for (int i = 0; i < RemovedQueueUsed; ++i) {
        childPreRemovedCubeIdx[static_cast<std::size_t>(i)] = -1;
        childPreRemovedCubeTime[static_cast<std::size_t>(i)] = 0.0f;
    }
}

// ---------------------------------------------------------------------------------------------------
// Level and shape texts
// ---------------------------------------------------------------------------------------------------

void MakeCube::GetLevelBuffers(int theme, int rel)
{
    const std::string path = S().MenuScript.DemoRunFlag ? std::string(TableName::DemoLevelTextPath)
                                                        : TableName::LevelTextPath(theme, rel);
    LevelBuffersTemps = MyTrimA(path.empty() ? std::string() : Res().LoadText(path));
}

void MakeCube::GetShapeBuffers(int theme, int rel)
{
    const std::string path = S().MenuScript.DemoRunFlag ? std::string(TableName::DemoShapeTextPath)
                                                        : TableName::ShapeTextPath(theme, rel);
    ShapeBuffersTemps = ShapeListFromResource(path.empty() ? std::string() : Res().LoadText(path));
}

void MakeCube::LoadLevelData()
{
    FileLevelTabDef = ParseLevelFileText(Res().ReadWorkingFile("mj_level.txt").value_or(std::string()));
}

void MakeCube::LoadShapeData()
{
    FileShapeTabDef = ParseShapeFileText(Res().ReadWorkingFile("mj_shape.txt").value_or(std::string()));
    FileShapeTabDefs = SplitShapeList(FileShapeTabDef);
}

int MakeCube::CopyLevelBuffer0(int rel, int r, int s)
{
    std::span<int> row;
    if (r >= 0 && r < SegmentInfoMax) row = std::span<int>((*SegmentInfo)[static_cast<std::size_t>(r)]);
    return CopyShapeToSegment(rel == -1 ? FileShapeTabDefs : ShapeBuffersTemps, s, r, *OneSegmentLoc, row,
                              S().PlayScript.ErrorMessage);
}

// ---------------------------------------------------------------------------------------------------
// Scene objects and materials
// ---------------------------------------------------------------------------------------------------

GameObject* MakeCube::MastObject(int r) const
{
    if (r < 0 || r >= MastMax) return nullptr;
    GameObject* o = MjMastObj[static_cast<std::size_t>(r)];
    return engine::Exists(o) ? o : nullptr;
}

GameObject* MakeCube::TileObject(int idx) const
{
    if (idx < 0 || idx >= DefChildCubeObjectsObjMax) return nullptr;
    GameObject* o = childCubeObjects[static_cast<std::size_t>(idx)];
    return engine::Exists(o) ? o : nullptr;
}

int MakeCube::Segment(int r, int column) const
{
    if (r < 0 || r >= SegmentInfoMax || column < 0 || column >= SegmentInfoMax) return 0;
    return (*SegmentInfo)[static_cast<std::size_t>(r)][static_cast<std::size_t>(column)];
}

void MakeCube::CreateSpaceMaterial()
{
    ObjMaterialEdge = Res().LoadMaterial("Materials/Genel/mjpng_xx");
    for (int n = 0; n < AreaColourCount; ++n)
        ObjMaterialSpace[static_cast<std::size_t>(n)] = Res().LoadMaterial("Materials/Genel/mp_mat_" +
                                                                           std::to_string(n));
}

void MakeCube::InitDecoraObject() { DecoraGroupObject = GetEngine().Find("DecoraGroup"); }

void MakeCube::CreateMjMastObj(int r)
{
    if (r < 0 || r >= MastMax) return;
    const int X = Segment(r, 3), Y = Segment(r, 4), Z = Segment(r, 5);
    const Vec3 pos(MasterStepX * static_cast<float>(X - 11) + MasterStepX * static_cast<float>(WorldOffsetX - 500 - 11),
                   MasterStepY * 0.5f + MasterStepY * static_cast<float>(Y) +
                       MasterStepY * static_cast<float>(WorldOffsetY) - 2.0f * MasterStepY,
                   MasterStepZ * static_cast<float>(Z - 8) + MasterStepZ * static_cast<float>(WorldOffsetZ - 500 - 8));
    GameObject* mast = Res().Instantiate(kMastTemplate, pos);
    MjMastObj[static_cast<std::size_t>(r)] = mast;
    if (mast) mast->SetName("PMjMast:" + std::to_string(r));
}

int MakeCube::PreCreateCube(int r, int ReLoadType)
{
    auto& mc = S().MakeCube;
    std::string& exist = mc.RemarkCubeExistVal;
    const bool resume = (ReLoadType & 1) != 0;
    const int X = Segment(r, 3), Y = Segment(r, 4), Z = Segment(r, 5);
    GameObject* mast = MastObject(r);
    const engine::Quat turn = TileTurn();
    // The tile keeps its world rotation when it joins its master.
    const engine::Quat localTurn = mast ? glm::normalize(glm::inverse(mast->Rotation()) * turn) : turn;
    int next = 0; // next entry of TabDefBuf
    int created = 0;

    ForEachTileCell(*OneSegmentLoc, [&](int x, int y, int z) {
        const int gx = X + x, gy = Y + y, gz = Z + z;
        const int tileIndex = childCubeObjCount;
        if (tileIndex >= DefChildCubeObjectsObjMax) {
            ++childCubeObjCount; // beyond the level limit: no room for the tile
            return;
        }
        if (childCubeObjIdx.Get(gx, gy, gz) >= 0) S().PlayScript.ErrorMessage += "Overlay " + std::to_string(r);

        int face = 0;
        if (!resume) {
            face = next < TabDefBufMax ? TabDefBuf[static_cast<std::size_t>(next)] : 0;
            ++next;
            RemarkCubeExist(tileIndex, face);
        } else {
            const char c = static_cast<std::size_t>(tileIndex) < exist.size()
                               ? exist[static_cast<std::size_t>(tileIndex)]
                               : '0';
            if (c == '0') {
                childCubeObjIdx.Set(gx, gy, gz, -1);
                childCubeObjType.Set(gx, gy, gz, -1);
                ++childCubeObjCount;
                return;
            }
            face = static_cast<unsigned char>(c) - '0';
        }

        GameObject* tile = Res().Instantiate(kTileTemplate, Vec3(0.0f), turn);
        childCubeObjects[static_cast<std::size_t>(tileIndex)] = tile;
        if (tile) {
            tile->SetName(TileName(r, tileIndex, face, gx, gy, gz));
            if (tile->meshRenderer) {
                auto& mats = tile->meshRenderer->materials;
                if (mats.size() < 2) mats.resize(2);
                mats[0] = ObjMaterialEdge;
            }
            if (mast) {
                tile->SetParent(mast, false);
                tile->SetLocalRotation(localTurn);
            }
            tile->SetLocalPosition(Vec3(MasterStepX * static_cast<float>(x - 11), MasterStepY * static_cast<float>(y),
                                        MasterStepZ * static_cast<float>(z - 8)));
        }
        childCubeObjIdx.Set(gx, gy, gz, tileIndex);
        childCubeObjType.Set(gx, gy, gz, face);
        childCubeObjMastId.Set(gx, gy, gz, r);
        ++created;
        ++childCubeObjCount;
    });
    // Tiles deep inside a stack are not drawn until a neighbour goes (a big board draws a quarter
    // fewer tiles). Only the drawing changes: picks go by the grid and the colliders.
    ForEachTileCell(*OneSegmentLoc, [&](int x, int y, int z) { UpdateTileShown(X + x, Y + y, Z + z); });
    return created;
}

void MakeCube::UpdateTileShown(int gx, int gy, int gz)
{
    const int idx = childCubeObjIdx.Get(gx, gy, gz);
    GameObject* tile = idx >= 0 ? TileObject(idx) : nullptr;
    if (tile && tile->meshRenderer)
        tile->meshRenderer->enabled = !TileEnclosed(childCubeObjIdx, childCubeObjMastId, gx, gy, gz);
}

void MakeCube::UpdateNeighboursShown(int gx, int gy, int gz)
{
    for (int d = -1; d <= 1; d += 2) {
        UpdateTileShown(gx + d, gy, gz);
        UpdateTileShown(gx, gy + d, gz);
        UpdateTileShown(gx, gy, gz + d);
    }
}

const engine::MaterialPtr& MakeCube::FaceMaterial(int i)
{
    static const engine::MaterialPtr none;
    if (i < 0 || i >= static_cast<int>(faceMaterials_.size())) return none;
    const auto k = static_cast<std::size_t>(i);
    if (!faceMaterialLoaded_[k]) {
        std::string path;
        if (SelStyle == 2) path = i < static_cast<int>(TabPlantMats.size()) ? "Materials/Plant/" + TabPlantMats[k] : "";
        else if (SelStyle == 1) path = "Materials/Oracle/" + TabOracleMats[k];
        else path = i < static_cast<int>(TabMahjongMats.size()) ? "Materials/Mahjong/" + TabMahjongMats[k] : "";
        faceMaterials_[k] = path.empty() ? nullptr : Res().LoadMaterial(path);
        faceMaterialLoaded_[k] = true;
    }
    return faceMaterials_[k];
}

int MakeCube::ChangeCubeMaterial(int r, int type)
{
    GameObject* mast = MastObject(r);
    if (!mast) return 0;
    const int matIdx = r >= 0 && r < MastMax ? MastMatIdx[static_cast<std::size_t>(r)] : 0;
    const engine::MaterialPtr space = matIdx >= 0 && matIdx < ObjMaterialSpaceMax
                                          ? ObjMaterialSpace[static_cast<std::size_t>(matIdx)]
                                          : nullptr;
    int count = 0;
    int faceIdx = 0; // a face not among the 34 shows the previous tile's face
    for (GameObject* child : mast->Children()) {
        const std::string& name = child->Name();
        if (name.size() < 3 || name[2] != ':') continue;
        ++count;
        if (type >= 1) {
            SetMaterials(child, space, space);
            continue;
        }
        const TileNameFields f = SplitTileName(name);
        if (f.Count >= 7) {
            const int i = FaceTableIndex(childCubeObjType.Get(f.Fields[4], f.Fields[5], f.Fields[6]));
            if (i >= 0) faceIdx = i;
        }
        SetMaterials(child, ObjMaterialEdge, FaceMaterial(faceIdx));
    }
    return count;
}

void MakeCube::SetMjMastObjRotate(int r)
{
    if (GameObject* mast = MastObject(r))
        mast->SetEulerAngles(Vec3(static_cast<float>(Segment(r, 6)), static_cast<float>(Segment(r, 7)),
                                  static_cast<float>(Segment(r, 8))));
}

void MakeCube::CreateDecoraObject(int r)
{
    const Vec3 groupPos(MasterStepX * static_cast<float>(WorldOffsetX - 500 - 11), 0.0f,
                        MasterStepZ * static_cast<float>(WorldOffsetZ - 500 - 8));
    if (engine::Exists(DecoraGroupObject)) DecoraGroupObject->SetPosition(groupPos);
    const int kind = Segment(r, 2);
    if (kind <= 0 || kind > 18) return;
    const int X = Segment(r, 3), Y = Segment(r, 4), Z = Segment(r, 5);
    const Vec3 pos(MasterStepX * static_cast<float>(X - 11),
                   MasterStepY * 0.5f + MasterStepY * static_cast<float>(WorldOffsetY) +
                       MasterStepY * static_cast<float>(Y) - 2.0f * MasterStepY,
                   MasterStepZ * static_cast<float>(Z - 8));
    GameObject* deco = Res().Instantiate("Decoration/" + DecoraDefbuf[static_cast<std::size_t>(kind)], pos);
    if (DecoraObjectMax >= 0 && DecoraObjectMax < MastMax)
        DecoraObjectObj[static_cast<std::size_t>(DecoraObjectMax)] = deco;
    if (deco) {
        if (engine::Exists(DecoraGroupObject)) deco->SetParent(DecoraGroupObject, true);
        deco->SetLocalPosition(pos);
        deco->SetLocalScale(Vec3(static_cast<float>(Segment(r, 6)), static_cast<float>(Segment(r, 7)),
                                 static_cast<float>(Segment(r, 8))) *
                            0.01f);
        deco->SetEulerAngles(Vec3(static_cast<float>(Segment(r, 9)), static_cast<float>(Segment(r, 10)),
                                  static_cast<float>(Segment(r, 11))));
    }
    ++DecoraObjectMax;
}

void MakeCube::CreateMaskCube()
{
    const Vec3 pos(MasterStepX * (0.0f - 11.0f), 0.0f, MasterStepZ * (0.0f - 8.0f));
    childCubeMask0 = Res().Instantiate(kMaskTemplate, pos, TileTurn());
    if (childCubeMask0) {
        childCubeMask0->SetName("MJMask0");
        childCubeMask0->SetActive(false);
    }
    childCubeMask1 = Res().Instantiate(kMaskTemplate, pos);
    if (childCubeMask1) {
        childCubeMask1->SetName("MJMask1");
        childCubeMask1->SetActive(false);
    }
}

// ---------------------------------------------------------------------------------------------------
// Selection and matching
// ---------------------------------------------------------------------------------------------------

int MakeCube::GetTouchedIndexXY(const std::string& str, bool flag)
{
    auto& mc = S().MakeCube;
    mc.TouchLocShape = -1;
    const TileNameFields f = SplitTileName(str);
    if (f.Count < 7) return 0;
    if (!flag) return f.Fields[2];
    mc.TouchLocShape = f.Fields[1];
    TouchLocIdx = f.Fields[2];
    TouchLocVal = f.Fields[3];
    TouchLocXR = f.Fields[4];
    TouchLocYR = f.Fields[5];
    TouchLocZR = f.Fields[6];
    return f.Fields[2];
}

int MakeCube::CheckOneCanbeSelect(int selx, int sely, int selz, int selc) const
{
    if (selc != 0) return 0;
    if (Occupied(selx, sely, selz - 1) && Occupied(selx, sely, selz + 1)) return -2;
    if (Occupied(selx - 1, sely, selz) && Occupied(selx + 1, sely, selz)) return -1;
    return 0;
}

bool MakeCube::AdjacentPairAccepts(int sx, int sy, int sz, int rx, int ry, int rz) const
{
    if (sy != ry) return false;
    if (sz == rz && (sx == rx + 1 || sx == rx - 1)) {
        const int far = sx == rx + 1 ? rx - 1 : rx + 1;
        return !Occupied(rx, ry, rz - 1) || !Occupied(rx, ry, rz + 1) || !Occupied(far, ry, rz);
    }
    if (sx == rx && (sz == rz + 1 || sz == rz - 1)) {
        const int far = sz == rz + 1 ? rz - 1 : rz + 1;
        return !Occupied(rx + 1, ry, rz) || !Occupied(rx - 1, ry, rz) || !Occupied(rx, ry, far);
    }
    return false;
}

int MakeCube::MaskCanbeSelectProc()
{
    UsedingOBjCanbeSelectIdx.fill(-1);
    int count = 0;
    for (int i = 0; i < UsedingchildCubeMax; ++i) {
        const auto k = static_cast<std::size_t>(i);
        if (UsedingchildCubeIdx[k] < 0) continue;
        if (CheckOneCanbeSelect(UsedingchildCubeLocX[k], UsedingchildCubeLocY[k], UsedingchildCubeLocZ[k], 0) == 0) {
            UsedingOBjCanbeSelectIdx[k] = 1;
            ++count;
        }
    }
    return count;
}

void MakeCube::GetUsedingObject(int rep)
{
    UsedingchildCubeMax = 0;
    GameObject* mast = MastObject(rep);
    if (!mast) return;
    for (GameObject* child : mast->Children()) {
        if (UsedingchildCubeMax >= UsedingMax) break;
        const TileNameFields f = SplitTileName(child->Name());
        if (f.Count < 7) continue; // not a tile, or a tile being removed ("Deaded" + index)
        const auto k = static_cast<std::size_t>(UsedingchildCubeMax++);
        UsedingchildCubeIdx[k] = f.Fields[2];
        UsedingchildCubeLocX[k] = f.Fields[4];
        UsedingchildCubeLocY[k] = f.Fields[5];
        UsedingchildCubeLocZ[k] = f.Fields[6];
        UsedingchildCubeType[k] = childCubeObjType.Get(f.Fields[4], f.Fields[5], f.Fields[6]);
    }
}

void MakeCube::MoveMastTarget(int area)
{
    if (!engine::Exists(MastTargetObj)) MastTargetObj = GetEngine().Find("MastTargetObj");
    GameObject* mast = MastObject(area);
    if (!engine::Exists(MastTargetObj) || !mast) return;
    Vec3 pos = mast->Position();
    pos.y -= 0.5f * MasterStepY * static_cast<float>(DefMaxZ - Segment(area, 17));
    MastTargetObj->SetPosition(pos);
}

void MakeCube::ChangeShapeProc()
{
    auto& mc = S().MakeCube;
    const int a = mc.TouchLocShape;
    MoveMastTarget(a);
    mc.CardSeledAmount = ChangeCubeMaterial(a, -1);
    if (mc.TouchLocShapeo >= 0) ChangeCubeMaterial(mc.TouchLocShapeo, 1);
    GetUsedingObject(a);
    MaskCanbeSelectTime = 0.1f;
}

int MakeCube::GetShapeExist()
{
    const int current = S().MakeCube.TouchLocShape;
    if (GameObject* m = MastObject(current); m && m->ChildCount() > 0) return current;
    for (int r = 0; r <= MjMastObjAmount - 2; ++r) {
        GameObject* m = MastObject(r);
        const int children = m ? m->ChildCount() : 0;
        Log("GetShapeExist " + std::to_string(children));
        if (children > 0) return r;
    }
    return 0;
}

void MakeCube::HideMasks()
{
    SetActiveIfExists(childCubeMask0, false);
    SetActiveIfExists(childCubeMask1, false);
}

void MakeCube::SeledObject(const std::string& str)
{
    auto& mc = S().MakeCube;
    auto& play = S().PlayScript;
    GameObject* picked = GetEngine().Find(str);
    const Vec3 pos = picked ? picked->Position() : Vec3(0.0f);
    if (BusyTime > 0.0f || str.empty() || str[0] != 'M') return;
    if (SplitTileName(str).Count < 7) return;
    GetTouchedIndexXY(str, true);

    if (mc.TouchLocShape != mc.TouchLocShapeo) {
        ChangeShapeProc();
        play.PlayAudioIndex = PlayScriptShared::AudioIdChange;
        mc.TouchLocShapeo = mc.TouchLocShape;
        SeledCount = 0;
        HideMasks();
        if (ShowHintTime > 0.1f) ShowHintTime = 0.1f;
        return;
    }

    const int rx = TouchLocXR, ry = TouchLocYR, rz = TouchLocZR;
    const int free = CheckOneCanbeSelect(rx, ry, rz, 0);
    if (free < 0) {
        const bool takenWithSelection = SeledCount == 1 &&
                                        childCubeObjType.Get(TouchLocX0, TouchLocY0, TouchLocZ0) ==
                                            childCubeObjType.Get(rx, ry, rz) &&
                                        AdjacentPairAccepts(TouchLocX0, TouchLocY0, TouchLocZ0, rx, ry, rz);
        if (!takenWithSelection) {
            CreateShakeCube(childCubeObjIdx.Get(rx, ry, rz), free);
            return;
        }
    }
    if (ShowHintTime > 0.01f) ShowHintTime = 0.01f;

    if (SeledCount == 0) {
        SelectTile(str, pos);
    } else if (SeledCount == 1) {
        if (str == SeledName0) return;
        TouchLocX1 = rx;
        TouchLocY1 = ry;
        TouchLocZ1 = rz;
        if (childCubeObjType.Get(TouchLocX0, TouchLocY0, TouchLocZ0) != childCubeObjType.Get(rx, ry, rz))
            SelectTile(str, pos);
        else RemovePair(str, pos);
    }
}

void MakeCube::SelectTile(const std::string& str, const Vec3& pos)
{
    TouchLocX0 = TouchLocXR;
    TouchLocY0 = TouchLocYR;
    TouchLocZ0 = TouchLocZR;
    SeledName0 = str;
    SeledPos0 = pos;
    SeledCount = 1;
    ShowMaskCube0(pos);
    SetActiveIfExists(childCubeMask1, false);
}

void MakeCube::RemovePair(const std::string& str, const Vec3& pos)
{
    auto& mc = S().MakeCube;
    auto& play = S().PlayScript;
    play.PlayAudioIndex = PlayScriptShared::AudioIdPaired;
    CreateExp0(SeledPos0);
    CreateExp1(pos);
    SeledPos1 = pos;
    SeledName1 = str;
    SeledCount = 2;

    mc.CardAmount -= 2;
    mc.CardSeledAmount -= 2;
    if (mc.CardSeledAmount == 0 && mc.CardAmount >= 1) {
        play.ReqSetLockStatus = 1;
        play.AreaClearFlag = true;
    }
    StartupRemovedCube(childCubeObjIdx.Get(TouchLocX0, TouchLocY0, TouchLocZ0));
    StartupRemovedCube(childCubeObjIdx.Get(TouchLocX1, TouchLocY1, TouchLocZ1));
    childCubeObjIdx.Set(TouchLocX0, TouchLocY0, TouchLocZ0, -1);
    childCubeObjType.Set(TouchLocX0, TouchLocY0, TouchLocZ0, -1);
    childCubeObjIdx.Set(TouchLocX1, TouchLocY1, TouchLocZ1, -1);
    childCubeObjType.Set(TouchLocX1, TouchLocY1, TouchLocZ1, -1);
    UpdateNeighboursShown(TouchLocX0, TouchLocY0, TouchLocZ0);
    UpdateNeighboursShown(TouchLocX1, TouchLocY1, TouchLocZ1);

    HideMasks();
    SeledCount = 0;
    if (mc.CardAmount != 0) {
        MaskCanbeSelectTime = 0.01f;
    } else {
        play.EnPairCount = 0;
        BusyTime = 2.0f;
        FinalDelayTime = 0.5f;
    }
}

void MakeCube::StartupRemovedCube(int rei)
{
    GameObject* tile = TileObject(rei);
    for (int i = 0; i < RemovedQueueUsed; ++i) {
        const auto k = static_cast<std::size_t>(i);
        if (childPreRemovedCubeIdx[k] >= 0) continue;
        childPreRemovedCubeIdx[k] = rei;
        if (tile) tile->SetName("Deaded" + std::to_string(rei));
        childPreRemovedCubeTime[k] = 0.5f;
        return;
    }
    // Every slot is animating: the tile goes at once. It leaves the existence string now too, or a
    // save would bring it back.
    if (tile) GetEngine().Destroy(tile);
    RemarkCubeExist(rei, -1);
}

void MakeCube::PreRemovedCubeProc(float dtime)
{
    for (int i = 0; i < RemovedQueueUsed; ++i) {
        const auto k = static_cast<std::size_t>(i);
        const int idx = childPreRemovedCubeIdx[k];
        if (idx < 0 || childPreRemovedCubeTime[k] <= 0.0f) continue;
        childPreRemovedCubeTime[k] -= dtime;
        GameObject* tile = TileObject(idx);
        if (tile) {
            Vec3 s = tile->LocalScale() * 0.7f;
            if (s.x <= 0.0f) s = Vec3(0.0f);
            tile->SetLocalScale(s);
        }
        if (childPreRemovedCubeTime[k] <= 0.0f) {
            if (tile) GetEngine().Destroy(tile);
            RemarkCubeExist(idx, -1);
            childPreRemovedCubeIdx[k] = -1;
        }
    }
}

void MakeCube::RemarkCubeExist(int idx, int rev)
{
    std::string& exist = S().MakeCube.RemarkCubeExistVal;
    if (idx < 0 || static_cast<std::size_t>(idx) >= exist.size()) return;
    exist[static_cast<std::size_t>(idx)] = rev < 0 ? '0' : static_cast<char>('0' + rev);
}

void MakeCube::ShowMaskCube0(const Vec3& pos)
{
    if (!engine::Exists(childCubeMask0)) return;
    if (GameObject* mast = MastObject(S().MakeCube.TouchLocShape))
        childCubeMask0->SetLocalRotation(mast->LocalRotation());
    childCubeMask0->SetPosition(pos);
    childCubeMask0->SetActive(true);
}

void MakeCube::CreateExp0(const Vec3& pos)
{
    if (engine::Exists(SeledExp0)) GetEngine().Destroy(SeledExp0);
    SeledExp0 = Res().Instantiate(kShockwaveTemplate, pos);
}

void MakeCube::CreateExp1(const Vec3& pos)
{
    if (engine::Exists(SeledExp1)) GetEngine().Destroy(SeledExp1);
    SeledExp1 = Res().Instantiate(kShockwaveTemplate, pos);
}

// ---------------------------------------------------------------------------------------------------
// Pair search, hint, reshuffle, shake
// ---------------------------------------------------------------------------------------------------

int MakeCube::CheckAllEnPair()
{
    for (int i = 0; i < UsedingchildCubeMax; ++i) UsedingOBjMaskId[static_cast<std::size_t>(i)] = -1;
    enPairHitX1 = enPairHitY1 = enPairHitZ1 = -1;
    enPairHitX2 = enPairHitY2 = enPairHitZ2 = -1;
    MaskCanbeSelectProc();
    if (UsedingchildCubeMax <= 0) {
        enPairAmount = 0;
        return 0;
    }

    // Free and live entries with their faces (read from the grid: reshuffles change them there). The
    // partner of an entry is the first other free live entry of its face in list order, so the first two
    // such entries of every face are all the search needs.
    std::array<int, UsedingMax> face{};
    std::array<bool, UsedingMax> usable{};
    std::array<int, 256> first, second;
    first.fill(-1);
    second.fill(-1);
    for (int i = 0; i < UsedingchildCubeMax; ++i) {
        const auto k = static_cast<std::size_t>(i);
        const int x = UsedingchildCubeLocX[k], y = UsedingchildCubeLocY[k], z = UsedingchildCubeLocZ[k];
        usable[k] = UsedingOBjCanbeSelectIdx[k] == 1 && childCubeObjIdx.Get(x, y, z) >= 0;
        if (!usable[k]) continue;
        face[k] = childCubeObjType.Get(x, y, z);
        const auto f = static_cast<std::size_t>(face[k] + 128);
        if (first[f] < 0) first[f] = i;
        else if (second[f] < 0) second[f] = i;
    }

    int c = 0;
    for (int j = 0; j < UsedingchildCubeMax; ++j) {
        const auto kj = static_cast<std::size_t>(j);
        if (!usable[kj]) continue;
        if (c == 0) {
            enPairHitX2 = UsedingchildCubeLocX[kj];
            enPairHitY2 = UsedingchildCubeLocY[kj];
            enPairHitZ2 = UsedingchildCubeLocZ[kj];
            enPairSel2 = UsedingchildCubeIdx[kj];
        }
        const auto f = static_cast<std::size_t>(face[kj] + 128);
        const int partner = first[f] != j ? first[f] : second[f];
        if (partner < 0) continue;
        const auto kp = static_cast<std::size_t>(partner);
        UsedingOBjMaskId[kj] = c;
        UsedingOBjMaskId[kp] = c;
        if (c == 0) {
            enPairHitX1 = UsedingchildCubeLocX[kp];
            enPairHitY1 = UsedingchildCubeLocY[kp];
            enPairHitZ1 = UsedingchildCubeLocZ[kp];
            enPairSel1 = UsedingchildCubeIdx[kp];
        }
        ++c;
    }

    // Side-by-side pairs: a free tile without a free twin, whose twin beside it is blocked only by it.
    int p = c / 2;
    static constexpr int kSides[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    for (int j = 0; j < UsedingchildCubeMax; ++j) {
        const auto kj = static_cast<std::size_t>(j);
        if (!usable[kj] || UsedingOBjMaskId[kj] != -1) continue;
        const int x = UsedingchildCubeLocX[kj], y = UsedingchildCubeLocY[kj], z = UsedingchildCubeLocZ[kj];
        const int area = childCubeObjMastId.Get(x, y, z);
        const int f = childCubeObjType.Get(x, y, z);
        for (const auto& side : kSides) {
            const int nx = x + side[0], nz = z + side[1];
            if (childCubeObjMastId.Get(nx, y, nz) != area || childCubeObjType.Get(nx, y, nz) != f) continue;
            if (!AdjacentPairAccepts(x, y, z, nx, y, nz)) continue;
            if (p == 0) {
                enPairHitX2 = x;
                enPairHitY2 = y;
                enPairHitZ2 = z;
                enPairSel2 = UsedingchildCubeIdx[kj];
                enPairHitX1 = nx;
                enPairHitY1 = y;
                enPairHitZ1 = nz;
                enPairSel1 = childCubeObjIdx.Get(nx, y, nz);
            }
            ++p;
            break;
        }
    }
    enPairAmount = p;
    return p;
}

void MakeCube::DestroyHints()
{
    if (engine::Exists(childCubeHint0)) GetEngine().Destroy(childCubeHint0);
    if (engine::Exists(childCubeHint1)) GetEngine().Destroy(childCubeHint1);
    childCubeHint0 = nullptr;
    childCubeHint1 = nullptr;
}

void MakeCube::SetHint(int /*rei*/)
{
    auto& mc = S().MakeCube;
    auto& play = S().PlayScript;
    if (BusyTime > 0.0f || enPairHitX1 < 0 || mc.TouchLocShape < 0 || ShowHintTime > 0.0f) return;
    GameObject* mast = MastObject(mc.TouchLocShape);
    auto place = [&](GameObject*& hint, int tileIndex, bool log) {
        if (engine::Exists(hint)) GetEngine().Destroy(hint);
        GameObject* tile = TileObject(tileIndex);
        const Vec3 p = tile ? tile->Position() : Vec3(0.0f);
        if (log) Log("SetHint " + engine::ToString(p));
        hint = Res().Instantiate(kHintTemplate, p);
        if (hint && mast) hint->SetLocalRotation(mast->LocalRotation());
    };
    place(childCubeHint0, enPairSel1, true);
    place(childCubeHint1, enPairSel2, false);
    HideMasks();
    SeledCount = 0;
    ShowHintTime = 10.5f;
    BusyTime = 0.15f;
    play.PlayAudioIndex = PlayScriptShared::AudioIdHint;
    if (play.HintCount >= 1) --play.HintCount;
}

void MakeCube::SetReshuffle(int /*rei*/)
{
    auto& play = S().PlayScript;
    if (BusyTime > 0.0f) return;
    RepTime = 0.5f;
    Log("SetReshuffle");
    BusyTime = 1.2f;
    HideMasks();
    SeledCount = 0;
    DestroyHints();
    play.PlayAudioIndex = PlayScriptShared::AudioIdReshuffle;
    if (play.ReshuffleCount >= 1) --play.ReshuffleCount;
}

void MakeCube::RandomStartup()
{
    std::array<int, TabDefBufMax> faces{};
    std::array<int, TabDefBufMax> entries{};
    int n = 0;
    for (int i = 0; i < UsedingchildCubeMax && n < TabDefBufMax; ++i) {
        const auto k = static_cast<std::size_t>(i);
        const int x = UsedingchildCubeLocX[k], y = UsedingchildCubeLocY[k], z = UsedingchildCubeLocZ[k];
        if (UsedingchildCubeIdx[k] < 0 || childCubeObjIdx.Get(x, y, z) < 0) continue;
        entries[static_cast<std::size_t>(n)] = i;
        faces[static_cast<std::size_t>(n)] = childCubeObjType.Get(x, y, z);
        ++n;
    }
    if (n > 0) {
        auto& rnd = GetEngine().GetRandom();
        for (int s = 0; s < 300; ++s) {
            const int a = rnd.Range(0, n);
            const int b = rnd.Range(0, n);
            std::swap(faces[static_cast<std::size_t>(a)], faces[static_cast<std::size_t>(b)]);
        }
    }
    for (int i = 0; i < n; ++i) {
        const auto k = static_cast<std::size_t>(entries[static_cast<std::size_t>(i)]);
        const int face = faces[static_cast<std::size_t>(i)];
        childCubeObjType.Set(UsedingchildCubeLocX[k], UsedingchildCubeLocY[k], UsedingchildCubeLocZ[k], face);
        UsedingchildCubeType[k] = face;
        // The existence string follows the faces the player sees, so a saved game continues with the
        // reshuffled board (with the dealt faces a later removal could leave an area unwinnable).
        RemarkCubeExist(UsedingchildCubeIdx[k], face);
    }
    ChangeCubeMaterial(S().MakeCube.TouchLocShape, -1);
}

void MakeCube::CreateShakeCube(int idx, int arr)
{
    for (int i = 0; i < ShakeMax; ++i)
        if (ShakeCubeExist[static_cast<std::size_t>(i)] && ShakeCubeIdx[static_cast<std::size_t>(i)] == idx) return;
    for (int i = 0; i < ShakeMax; ++i) {
        const auto k = static_cast<std::size_t>(i);
        if (ShakeCubeExist[k]) continue;
        GameObject* tile = TileObject(idx);
        ShakeCubeIdx[k] = idx;
        ShakeCubeOrgPos[k] = tile ? tile->Position() : Vec3(0.0f);
        ShakeCubeStep[k] = 0;
        ShakeCubeCount[k] = 0;
        ShakeCubeExist[k] = true;
        if (arr == -2) ShakeCubeShiftPos[k] = Vec3(0.0f, 0.0f, 0.02f);
        else if (arr == -1) ShakeCubeShiftPos[k] = Vec3(0.02f, 0.0f, 0.0f);
        return;
    }
}

void MakeCube::CheckShakeCube(float dtime)
{
    for (int i = 0; i < ShakeMax; ++i) {
        const auto k = static_cast<std::size_t>(i);
        if (!ShakeCubeExist[k]) continue;
        GameObject* tile = TileObject(ShakeCubeIdx[k]);
        if (!tile) { // the tile went (taken beside its twin): nothing left to shake
            ShakeCubeExist[k] = false;
            continue;
        }
        switch (ShakeCubeStep[k]) {
        case 0:
            ShakeCubePos[k] = ShakeCubeOrgPos[k] + ShakeCubeShiftPos[k];
            ShakeCubeStep[k] = 1;
            ShakeCubeOneTime[k] = 0.03f;
            break;
        case 1:
            tile->SetPosition(engine::MoveTowards(tile->Position(), ShakeCubePos[k], dtime * 100.0f));
            ShakeCubeOneTime[k] -= dtime;
            if (ShakeCubeOneTime[k] < 0.0f) {
                ShakeCubePos[k] = ShakeCubeOrgPos[k] - 2.0f * ShakeCubeShiftPos[k];
                ShakeCubeStep[k] = 2;
                ShakeCubeOneTime[k] = 0.03f;
            }
            break;
        default:
            tile->SetPosition(engine::MoveTowards(tile->Position(), ShakeCubePos[k], dtime * 100.0f));
            ShakeCubeOneTime[k] -= dtime;
            if (ShakeCubeOneTime[k] < 0.0f) {
                if (++ShakeCubeCount[k] >= 4) {
                    tile->SetPosition(ShakeCubeOrgPos[k]);
                    ShakeCubeExist[k] = false;
                } else {
                    ShakeCubeStep[k] = 0;
                }
            }
            break;
        }
    }
}

// ---------------------------------------------------------------------------------------------------
// Saved progress
// ---------------------------------------------------------------------------------------------------

void MakeCube::WriteProgressStart()
{
    auto& mc = S().MakeCube;
    auto& menu = S().MenuScript;
    if (mc.ProgressWritedFlag || menu.DemoRunFlag) return;
    WriteSetting();
    const int over = S().PlayScript.GameOverType;
    if (over == 0 && mc.CardAmount >= 1 && BoardBuilt) {
        // A slot the store refused would lose the game in progress: stay in the level, have the play
        // screen say so, and let the next exit or pause try again.
        if (!WriteProgress()) {
            S().PlayScript.SaveFailedFlag = true;
            return;
        }
        mc.ProgressWritedFlag = true;
        GetEngine().LoadScene("Menu");
    } else if (over == 2) {
        mc.ProgressWritedFlag = true;
        CleanFinalProgress();
        GetEngine().LoadScene("Menu");
        menu.SelContinue = false;
    } else {
        menu.SelContinue = false;
        GetEngine().LoadScene("LevelMap");
    }
}

bool MakeCube::WriteProgress()
{
    const auto& menu = S().MenuScript;
    const auto& play = S().PlayScript;
    if (menu.DemoRunFlag) return true;
    const int p = menu.SelProgress != -1 ? menu.SelProgress : (menu.MinProgressIdx < 0 ? 4 : menu.MinProgressIdx);
    const std::string slot = std::to_string(p);
    const engine::Clock& clock = GetEngine().GetClock();

    engine::Store::Batch batch;
    batch.SetInt("RecordLastCheck", p + 90);
    batch.SetInt("RecordDateYY" + slot, clock.Now().year);
    batch.SetInt("RecordDateMM" + slot, clock.Now().month);
    batch.SetInt("RecordDateDD" + slot, clock.Now().day);
    batch.SetInt("RecordTimeHH" + slot, clock.Now().hour);
    batch.SetInt("RecordTimeMM" + slot, clock.Now().minute);
    batch.SetInt("RecordTimeSS" + slot, clock.Now().second);
    batch.SetInt("RecordLastLevel" + slot, menu.SelLevel);
    batch.SetFloat("RecordLastTime" + slot, play.CurrentRunTime);
    batch.SetInt("RecordSelThemes" + slot, menu.SelThemes);
    batch.SetInt("RecordSelLevel" + slot, menu.SelLevel);
    batch.SetInt("RecordHintCount" + slot, play.HintCount);
    batch.SetInt("RecordReshuffleCount" + slot, play.ReshuffleCount);
    std::string exist = S().MakeCube.RemarkCubeExistVal;
    exist.resize(DefChildCubeObjectsObjMax, '0');
    batch.SetString("RecordProgressVal" + slot, exist);
    if (!Store().Write(batch)) {
        // Nothing was stored: leave the flag clear so that the next pause tries again.
        Log("WriteProgress failed for slot " + slot);
        return false;
    }
    CheckedProgressFlag = true;
    return true;
}

void MakeCube::CleanFinalProgress()
{
    const auto& menu = S().MenuScript;
    if (menu.DemoRunFlag) return;
    if (menu.SelProgress != -1) Store().SetInt("RecordDateYY" + std::to_string(menu.SelProgress), 0);
}

void MakeCube::ClearProgress()
{
    if (!S().MenuScript.DemoRunFlag) CheckedProgressFlag = true;
}

void MakeCube::WriteSetting()
{
    auto& menu = S().MenuScript;
    auto& play = S().PlayScript;
    if (menu.SelSoundFlag == play.SelSoundFlago) return;
    Store().SetInt("SelSoundFlag", menu.SelSoundFlag ? 1 : 2);
    play.SelSoundFlago = menu.SelSoundFlag;
}

// Called on pause and again on resume.
void MakeCube::OnApplicationPause(bool /*paused*/)
{
    const auto& menu = S().MenuScript;
    if (menu.DemoRunFlag || menu.ScriptPage != 100) return;
    WriteSetting();
    if (!CheckedProgressFlag && BoardBuilt && S().PlayScript.GameOverType == 0 && S().MakeCube.CardAmount >= 1)
        WriteProgress();
}

// Closing the window ends the run for good, so the level in progress is saved as it stands now, even
// when an earlier pause already saved it (the pause save is only the first one of a level).
void MakeCube::SaveOnAppClose()
{
    const auto& menu = S().MenuScript;
    if (menu.DemoRunFlag || menu.ScriptPage != 100) return;
    WriteSetting();
    if (BoardBuilt && S().PlayScript.GameOverType == 0 && S().MakeCube.CardAmount >= 1) WriteProgress();
}

} // namespace mj
