/*
 * Puts a mahjong board into the scene and keeps it in step with the board model, which decides the
 * rules. Named messages start a level, pick tiles, ask for a hint or reshuffle and walk the
 * history; each asks the model first and then shows its answer with objects, materials and sounds.
 * Update drives the rest in a fixed order: removals, shakes, a pending save, the model's step,
 * growing tiles and the tile tints. SyncShared copies the model's counts and existence string into
 * the shared state, and the saves read them from there, so it has to follow a change to the board
 * before a save does.
 */
#include "board/MakeCube.h"

#include "board/SavedGame.h"
#include "board/model/ProgressCheck.h"
#include "board/model/TileName.h"
#include "catalogue/TableName.h"
#include "engine/Store.h"
#include "state/GameSettings.h"

#include <algorithm>
#include <chrono>
#include <span>
#include <string_view>

namespace mj {

using engine::GameObject;
using engine::Vec3;
using engine::Vec4;

namespace {

// The code below casts BoardSound straight to PlayAudioIndex, which works only while both sets of
// numbers agree. Renumbering one side stops the build here instead of playing the wrong sound.
static_assert(static_cast<int>(BoardSound::Paired) == PlayScriptShared::AudioIdPaired &&
                  static_cast<int>(BoardSound::Reshuffle) == PlayScriptShared::AudioIdReshuffle &&
                  static_cast<int>(BoardSound::Hint) == PlayScriptShared::AudioIdHint &&
                  static_cast<int>(BoardSound::AreaChange) == PlayScriptShared::AudioIdChange,
              "the board's sounds are the play screen's sound requests");

// The engine's random stream, as the board model draws from it.
class EngineRandom final : public BoardRandom {
public:
    // Holds a reference, so draws advance the engine's own stream. The adapter keeps no state, and
    // a new one on the stack for each call continues where the last one stopped.
    explicit EngineRandom(engine::Random& random) : random_(random) {}
    int Range(int minInclusive, int maxExclusive) override { return random_.Range(minInclusive, maxExclusive); }

private:
    engine::Random& random_;
};

constexpr const char* kTileTemplate = "MjCube/MjCubeBox__space";
// The resource names run the other way round: the selection masks are the "__hint" boxes and the hint
// boxes are the "__mask" ones.
constexpr const char* kSelectionMaskTemplate = "MjCube/MjCubeBox__hint";
constexpr const char* kHintBoxTemplate = "MjCube/MjCubeBox__mask";
constexpr const char* kMastTemplate = "Playing/MjMastObj";
constexpr const char* kShockwaveTemplate = "Playing/MyShockwave";

// Tiles and mask 0 stand turned 270 degrees about x.
engine::Quat TileTurn() { return engine::AngleAxis(270.0f, Vec3(1.0f, 0.0f, 0.0f)); }

// Position of a face type in the face tables (-1 for none), for every value a face grid cell can hold.
constexpr std::array<int, 256> kFaceTableIndex = [] {
    // Faces are signed and array slots are not, hence the shift by 128: face -128 uses slot 0 and
    // face 127 uses slot 255. Slots that no entry of TabDefInit claims keep -1.
    std::array<int, 256> t{};
    t.fill(-1);
    for (int i = 0; i < 34; ++i)
        t[static_cast<std::size_t>(MakeCube::TabDefInit[static_cast<std::size_t>(i)] + 128)] = i;
    return t;
}();

// Gives -1 both for a number outside the signed byte range and for one that is not in TabDefInit,
// so callers need a single test.
int FaceTableIndex(int face)
{
    return face >= -128 && face <= 127 ? kFaceTableIndex[static_cast<std::size_t>(face + 128)] : -1;
}

void SetActiveIfExists(GameObject* o, bool active)
{
    if (engine::Exists(o)) o->SetActive(active);
}

// Slot 0 is the tile's edge and slot 1 its face. A slot is written only when its material differs,
// and a tile without a renderer is left alone.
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
        // The gap closes up in the list: plant_mat_25 lands at position 23 and plant_mat_36 at
        // position 33, which fills the 34 places exactly.
        if (i == 24 || i == 33) continue;
        names[n++] = std::string("plant_mat_") + (i < 10 ? "0" : "") + std::to_string(i);
    }
    return names;
}();

// Indexed by segment 2 of a decoration record. Position 0 is a filler, as CreateDecoraObject turns
// away kind 0, so the order here must match the numbers used in the level texts.
const std::array<std::string, 19> MakeCube::DecoraDefbuf = {
    "",       "Banyan", "JapaneseMaple", "ScotsPineTypeA", "ScotsPineTypeB", "Sycamore", "Palm",
    "Palm1",  "Willow", "Alder",         "fern",           "Mimosa",         "BushA1",   "BushA2",
    "BushA4", "BushA5", "Bush7",         "Bush9",          "Maple2",
};

MakeCube::MakeCube() = default;

MakeCube::~MakeCube() = default;

// ---------------------------------------------------------------------------------------------------
// Creation and the per-frame step
// ---------------------------------------------------------------------------------------------------

void MakeCube::Awake()
{
    // The model is made with the script (grids, tables, an empty removal queue); here the scene links
    // and the start values.
    MastTargetObj = GetEngine().Find("MastTargetObj");
    auto& mc = S().MakeCube;
    CheckedProgressFlag = false;
    // Until Build sets this again, the save paths write no slot and UpdateTileLooks dims no tile.
    BoardBuilt = false;
    mc.ProgressWritedFlag = false;
    mc.RunStatus = 0;
    mc.FinalFlag = false;
    // The model has no access to the engine's log, so its lines are passed on through the script.
    model_->Log = [this](const std::string& line) { Log(line); };

    // These names are the board's interface to the rest of the scene: a sender needs only the
    // text, so renaming one here silently cuts off its senders. Undo and Redo take a number and
    // ignore it.
    OnMessage("Start0", [this](int rel) { Start0(rel); });
    OnMessage("StartContinue", [this](int rel) { StartContinue(rel); });
    OnMessage("SetHint", [this](int rei) { SetHint(rei); });
    OnMessage("SetReshuffle", [this](int rei) { SetReshuffle(rei); });
    OnMessage("Undo", [this](int) { UndoStep(); });
    OnMessage("Redo", [this](int) { RedoStep(); });
    OnMessage("SeledObject", [this](const std::string& name) { SeledObject(name); });
    OnMessage("SaveOnAppClose", [this]() { SaveOnAppClose(); });
}

void MakeCube::Start()
{
    // The scene may have made "Scripts" before the camera target.
    if (!engine::Exists(MastTargetObj)) MastTargetObj = GetEngine().Find("MastTargetObj");
    // The setting is read from the store once, as the script starts. UpdateTileLooks includes the
    // field in its comparison, so a change made to it later shows at the next frame.
    FreeTileCue = settings::FreeTileCue(Store());
}

// Copies the model's counts and areas to the shared state, where the saves and other scripts read
// them. Callers run it after they have changed the model; without it a save would store the board
// as it was before the change.
void MakeCube::SyncShared()
{
    const BoardModel& m = *model_;
    if (m.Stage() == BuildStep::None) return; // nothing built: the shared state is not ours yet
    auto& mc = S().MakeCube;
    mc.CardDefAmount = m.TilesAtStart();
    mc.CardAmount = m.TilesLeft();
    mc.CardSeledAmount = m.AreaTilesLeft();
    mc.TouchLocShape = m.PickedArea();
    mc.TouchLocShapeo = m.CurrentArea();
    // The existence string covers the whole board, so it is fetched only when the model's change
    // counter has moved since the last copy.
    if (existSynced_ != m.ExistChanges()) {
        mc.RemarkCubeExistVal = m.ExistString();
        existSynced_ = m.ExistChanges();
    }
}

// The order of the steps matters. Finished removals go first so that a pending save stores the
// board without them; the model steps next, and its result is turned into scene changes and shared
// flags; the tints come last, when the frame's changes to the model are known.
void MakeCube::Update()
{
    const float dt = DeltaTime();
    auto& mc = S().MakeCube;
    auto& play = S().PlayScript;

    // The removal animation: the queued tiles shrink each frame; those whose half second is up go.
    int shrinking = 0;
    const auto& queue = model_->RemovalQueue();
    for (int i = 0; i < RemovedQueueUsed; ++i) {
        const int idx = queue[static_cast<std::size_t>(i)];
        // A negative entry is an unused place in the queue. Entries need not be packed together,
        // so the loop goes on to the end.
        if (idx < 0) continue;
        ++shrinking;
        if (GameObject* tile = TileObject(idx)) {
            // The factor applies once a frame and does not depend on dt: after ten frames a tile
            // is at about 0.028 of its size. The time at which the object is destroyed comes from
            // PreRemovedCubeProc instead.
            Vec3 s = tile->LocalScale() * 0.7f;
            if (s.x <= 0.0f) s = Vec3(0.0f);
            tile->SetLocalScale(s);
        }
    }
    std::array<int, RemovedQueueUsed> gone;
    // The model counts down the removal times and fills `gone` with the tiles that are finished,
    // returning how many. The call is skipped when the queue holds nothing.
    if (const int goneCount = shrinking > 0 ? model_->PreRemovedCubeProc(dt, gone) : 0; goneCount > 0) {
        for (int i = 0; i < goneCount; ++i)
            if (GameObject* tile = TileObject(gone[static_cast<std::size_t>(i)])) GetEngine().Destroy(tile);
        SyncShared(); // a save below must see them gone
    }
    CheckShakeCube(dt);

    if (mc.RunStatus == MakeCubeShared::RunStatusSaveAndLeave) {
        // Cleared before the call, because WriteProgressStart sets the same status again when it
        // has to wait for the store. Clearing it afterwards would drop that request and the exit
        // would never be retried.
        mc.RunStatus = 0;
        WriteProgressStart(); // asks again for the next frame while another program holds the store
    }

    EngineRandom rnd(GetEngine().GetRandom());
    const StepResult r = model_->Step(dt, rnd);
    // ClearProgress marks the progress as dealt with before the win is announced, so a pause after
    // this point does not save the finished board as a game in progress.
    if (r.Won) {
        ClearProgress();
        mc.FinalFlag = true;
    }
    if (r.HintExpired) DestroyHints();
    // The model has already moved the faces; the tiles keep their old pictures until they are
    // painted again here.
    if (r.Reshuffled) ChangeCubeMaterial(model_->PickedArea(), -1);
    if (r.SelfReshuffled) {
        // No pair was left: the player hears and reads that the board dealt the faces again.
        play.SelfReshuffleFlag = true;
        play.PlayAudioIndex = static_cast<int>(BoardSound::Reshuffle);
    }
    // A negative count means this step did not count the pairs, so the value shown before is kept.
    if (r.PairCount >= 0) play.EnPairCount = r.PairCount;
    if (r.Stuck) play.UnablePairFlag = true;
    if (r.ShapeNotFound) play.ErrorMessage += "\n Shape not fount";
    if (r.AreaMadeCurrent) ShowCurrentArea(model_->CurrentArea(), r.PreviousArea);
    // A step changes the current area, the counts or the existence string only in these cases.
    if (r.AreaMadeCurrent || r.ShapeNotFound || r.Reshuffled) SyncShared();
    // Tiles an undo put back grow into their cells in a fifth of a second.
    for (std::size_t i = 0; i < growing_.size();) {
        // The scale is the elapsed time over 0.2 s, so 0.05 s gives a quarter of full size. At
        // full size the entry is erased and the index stays put, since the next entry has moved
        // into its place.
        growing_[i].second += dt;
        const float k = std::min(growing_[i].second / 0.2f, 1.0f);
        if (GameObject* tile = TileObject(growing_[i].first)) tile->SetLocalScale(Vec3(k));
        if (k >= 1.0f) growing_.erase(growing_.begin() + static_cast<long>(i));
        else ++i;
    }
    // UndoStep and RedoStep refuse under the same ViewBusy test, so what the shared flags offer is
    // what a message would be allowed to do.
    mc.CanUndo = model_->CanUndo() && !ViewBusy();
    mc.CanRedo = model_->CanRedo() && !ViewBusy();
    mc.UndoSteps = model_->UndoSteps();
    mc.RedoSteps = model_->RedoSteps();
    UpdateTileLooks(dt);
}

// The cue follows the model every frame (a pair, a reshuffle, an area change or a selection can each
// change what a pick takes); only tiles whose look changes are touched, so still stacks stay batched.
void MakeCube::UpdateTileLooks(float dt)
{
    const auto n = static_cast<std::size_t>(DefChildCubeObjectsObjMax);
    // One state per tile: 0 for its plain look, 1 for dimmed, and 2 only during the update below.
    // The array gets its size on the first frame, before anything indexes it.
    if (isDim_.size() != n) isDim_.assign(n, 0);
    // Runs ahead of the early return below, since a flash has to fade on frames where nothing else
    // about the board changes.
    if (flashTile_ >= 0) RunFlash(dt);
    // What a pick takes changes only with the current area, its tiles, the selection or the faces (the
    // twin rule), and the setting: the cue is worked out again only then.
    const std::array<long long, 7> look = {model_->CurrentArea(),
                                           model_->TilesLeft(),
                                           model_->AreaTilesLeft(),
                                           model_->SelectedTile(),
                                           model_->ExistChanges(),
                                           model_->UndoSteps() * 4096 + model_->RedoSteps(),
                                           (FreeTileCue ? 1 : 0) + (BoardBuilt ? 2 : 0)};
    // The array holds all that the cue depends on, so equal arrays mean equal tints. Undo and redo
    // counts share one number: 3 undo and 2 redo steps give 3 * 4096 + 2 = 12290, which stays
    // unambiguous while there are fewer than 4096 redo steps.
    if (look == lookShown_) return;
    lookShown_ = look;
    wanted_.clear();
    // With the cue off, or before a board is built, the wanted list stays empty, and the passes
    // below then give each dimmed tile its plain look back.
    if (FreeTileCue && BoardBuilt && model_->CurrentArea() >= 0) {
        for (const int idx : model_->AreaList())
            if (model_->ValidTile(idx) && model_->Tile(idx).Listed && !model_->PickAccepts(idx)) wanted_.push_back(idx);
    }
    const Vec4 dim(DimTint, DimTint, DimTint, 1.0f);
    // The three passes find the difference between the old and the new list. A tile in both goes
    // 1, 2, 1 and is not touched; one only in the old list stays at 2 and is brightened; one only
    // in the new list starts at 0 and is dimmed.
    for (const int idx : dimmed_) isDim_[static_cast<std::size_t>(idx)] = 2; // 2: dimmed, not yet wanted again
    for (const int idx : wanted_) {
        unsigned char& d = isDim_[static_cast<std::size_t>(idx)];
        if (d == 0) SetTileTint(idx, dim);
        d = 1;
    }
    for (const int idx : dimmed_) {
        unsigned char& d = isDim_[static_cast<std::size_t>(idx)];
        if (d == 2) {
            SetTileTint(idx, Vec4(1.0f));
            d = 0;
        }
    }
    // The wanted list becomes the record of what is dimmed now. Swapping keeps the storage of both
    // vectors for the next update.
    dimmed_.swap(wanted_);
    if (flashTile_ >= 0) RunFlash(0.0f); // the flashing tile's own look may have changed under it
}

// Moves the flash on by dt and paints the tile. It expects flashTile_ to name a tile, which
// callers check first. A dt of 0 repaints without using up time, which UpdateTileLooks needs after
// changing the tint underneath.
void MakeCube::RunFlash(float dt)
{
    flashTime_ -= dt;
    // The base look is worked out anew on each call, so a tile that becomes dimmed during its
    // flash fades to the dimmed tint and not to white.
    const Vec4 base = TileDimmed(flashTile_) ? Vec4(DimTint, DimTint, DimTint, 1.0f) : Vec4(1.0f);
    if (flashTime_ <= 0.0f) {
        SetTileTint(flashTile_, base);
        flashTile_ = -1;
    } else {
        // Red at once, fading back to the tile's own look.
        const float k = flashTime_ / FlashSeconds;
        // k runs from 1 down to 0. Halfway through, an undimmed tile has k = 0.5 and a green part
        // of 0.625, midway between 1 and 0.25.
        SetTileTint(flashTile_, glm::mix(base, Vec4(1.0f, 0.25f, 0.2f, 1.0f), k));
    }
}

// Only one tile flashes at a time. When another takes over, the earlier one gets its own look back
// at once, since RunFlash will no longer visit it and it would stay red.
void MakeCube::FlashTile(int idx)
{
    if (flashTile_ >= 0 && flashTile_ != idx)
        SetTileTint(flashTile_, TileDimmed(flashTile_) ? Vec4(DimTint, DimTint, DimTint, 1.0f) : Vec4(1.0f));
    flashTile_ = idx;
    flashTime_ = FlashSeconds;
    SetTileTint(idx, Vec4(1.0f, 0.25f, 0.2f, 1.0f));
}

// A tile that is already destroyed is skipped, so the dimmed list may still hold tiles that have
// been taken since it was made.
void MakeCube::SetTileTint(int idx, const Vec4& tint)
{
    if (GameObject* tile = TileObject(idx); tile && tile->meshRenderer) tile->meshRenderer->tint = tint;
}

// Any index may be asked for, including -1 and one asked before the state array has its size;
// those count as not dimmed.
bool MakeCube::TileDimmed(int idx) const
{
    return idx >= 0 && static_cast<std::size_t>(idx) < isDim_.size() && isDim_[static_cast<std::size_t>(idx)] != 0;
}

// ---------------------------------------------------------------------------------------------------
// Build
// ---------------------------------------------------------------------------------------------------

void MakeCube::Start0(int rel)
{
    // A win left over from the level before would otherwise end this one as soon as the flag is
    // read.
    S().MakeCube.FinalFlag = false;
    // Theme and style are copied because the text loading and FaceMaterial read these members, not
    // the menu's values.
    SelThemes = S().MenuScript.SelThemes;
    SelStyle = S().MenuScript.SelStyle;
    Build(rel, BuildKind::New);
}

void MakeCube::StartContinue(int rel)
{
    S().MakeCube.FinalFlag = false;
    // Has to come before the check below, which looks up the level by SelThemes.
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
    // The saved string goes into the model before the build, which is told by its kind to continue
    // that board instead of dealing a new one.
    model_->LoadSaved(S().MakeCube.RemarkCubeExistVal);
    Build(rel, BuildKind::Continue);
}

// The model reads and deals the level; then the scene objects follow it, record by record, and the masks.
void MakeCube::Build(int rel, BuildKind kind)
{
    // The shape list comes back as a pointer to one of the script's own vectors, so it must be
    // used before the next load of texts replaces the contents.
    const auto [levelText, shapes] = LevelTexts(rel);
    // The materials and the decoration parent must be in place before CreateObjects, which puts
    // the first on the tiles and hangs decorations under the second.
    CreateSpaceMaterial();
    InitDecoraObject();
    EngineRandom rnd(GetEngine().GetRandom());
    model_->Build(levelText, *shapes, kind, rnd, S().PlayScript.ErrorMessage);
    CreateObjects();
    CreateMaskCube();
    // One less than the real counter is certain to differ from it, so the SyncShared below copies
    // the string even if the counter happens to equal the one from an earlier board.
    existSynced_ = model_->ExistChanges() - 1; // the shared string follows the build in any case
    SyncShared();
    // Set last, because the saves take this flag to mean that the model and the shared counts
    // describe a complete board.
    BoardBuilt = true;
}

std::pair<std::string, const std::vector<std::string>*> MakeCube::LevelTexts(int rel)
{
    // Level -1 is read from text files in the working folder; other numbers go through the
    // resources. Both ways fill a text and a shape list of their own and return those.
    if (rel == -1) {
        LoadLevelData();
        LoadShapeData();
        return {FileLevelTabDef, &FileShapeTabDefs};
    }
    GetLevelBuffers(SelThemes, rel);
    GetShapeBuffers(SelThemes, rel);
    return {LevelBuffersTemps, &ShapeBuffersTemps};
}

void MakeCube::CreateObjects()
{
    for (int r = 0; r < model_->RecordCount(); ++r) {
        const LevelRecordKind kind = model_->RecordKind(r);
        if (kind == LevelRecordKind::Decoration) {
            CreateDecoraObject(r);
            continue;
        }
        if (kind != LevelRecordKind::Area) continue;
        // The area's master stands unturned while its tiles are attached, and is turned last so
        // that the tiles turn with it. Turned first, it would have its rotation cancelled, since
        // PreCreateCube chooses local rotations that keep each tile's world rotation.
        CreateMjMastObj(r);
        PreCreateCube(r);
        // Each area starts in its plain colour. The faces appear when the model's step reports
        // which area has become the current one.
        ChangeCubeMaterial(r, 1);
        SetMjMastObjRotate(r);
    }
}

bool MakeCube::ProgressFitsLevel(int rel)
{
    std::string reason;
    // The check reads the shared existence string, so that string must already hold the saved game
    // when StartContinue is called.
    const bool fits = SavedGameFitsLevel(Res(), SelThemes, rel, S().MenuScript.DemoRunFlag,
                                         S().MakeCube.RemarkCubeExistVal, reason);
    if (!fits) Log("Saved progress: " + reason);
    return fits;
}

void MakeCube::SetLevel0(int amount)
{
    EngineRandom rnd(GetEngine().GetRandom());
    model_->SetLevel0(amount, rnd);
}

// ---------------------------------------------------------------------------------------------------
// Level and shape texts
// ---------------------------------------------------------------------------------------------------

void MakeCube::GetLevelBuffers(int theme, int rel)
{
    // In a demo run the theme and level are ignored and the tutorial's text is used.
    // GetShapeBuffers makes the same choice, which keeps level and shapes from the same source.
    const std::string path = S().MenuScript.DemoRunFlag ? std::string(TableName::DemoLevelTextPath)
                                                        : TableName::LevelTextPath(theme, rel);
    // A level without a path gives an empty text, the same as an empty resource, and the loader is
    // not called.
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
    // A missing file counts as an empty text, so the build runs and reports on it in the ordinary
    // way.
    FileLevelTabDef = ParseLevelFileText(Res().ReadWorkingFile("mj_level.txt").value_or(std::string()));
}

void MakeCube::LoadShapeData()
{
    FileShapeTabDef = ParseShapeFileText(Res().ReadWorkingFile("mj_shape.txt").value_or(std::string()));
    FileShapeTabDefs = SplitShapeList(FileShapeTabDef);
}

// ---------------------------------------------------------------------------------------------------
// Scene objects and materials
// ---------------------------------------------------------------------------------------------------

GameObject* MakeCube::MastObject(int r) const
{
    // Gives null for a number out of range, a record that has no master and a master that was
    // destroyed, so callers test only the pointer.
    if (r < 0 || r >= MastMax) return nullptr;
    GameObject* o = MjMastObj[static_cast<std::size_t>(r)];
    return engine::Exists(o) ? o : nullptr;
}

// Entries are not cleared when a tile is destroyed; the Exists test here is what turns such an
// entry into null. Reading the array directly would skip that test.
GameObject* MakeCube::TileObject(int idx) const
{
    if (idx < 0 || idx >= DefChildCubeObjectsObjMax) return nullptr;
    GameObject* o = childCubeObjects[static_cast<std::size_t>(idx)];
    return engine::Exists(o) ? o : nullptr;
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
    // Segments 3 to 5 of the record are the area's place in the grid.
    const int X = Segment(r, 3), Y = Segment(r, 4), Z = Segment(r, 5);
    // Grid place and world offset add up in steps. X = 11 with a world offset of 511 gives 0 in x,
    // and Z = 8 with an offset of 508 gives 0 in z; in y, Y = 2 with no offset gives half a step
    // above zero.
    const Vec3 pos(
        MasterStepX * static_cast<float>(X - 11) + MasterStepX * static_cast<float>(model_->WorldOffsetX() - 500 - 11),
        MasterStepY * 0.5f + MasterStepY * static_cast<float>(Y) +
            MasterStepY * static_cast<float>(model_->WorldOffsetY()) - 2.0f * MasterStepY,
        MasterStepZ * static_cast<float>(Z - 8) + MasterStepZ * static_cast<float>(model_->WorldOffsetZ() - 500 - 8));
    GameObject* mast = Res().Instantiate(kMastTemplate, pos);
    MjMastObj[static_cast<std::size_t>(r)] = mast;
    if (mast) mast->SetName("PMjMast:" + std::to_string(r));
}

int MakeCube::PreCreateCube(int r)
{
    const int X = Segment(r, 3), Y = Segment(r, 4), Z = Segment(r, 5);
    GameObject* mast = MastObject(r);
    const engine::Quat turn = TileTurn();
    // The tile keeps its world rotation when it joins its master.
    const engine::Quat localTurn = mast ? glm::normalize(glm::inverse(mast->Rotation()) * turn) : turn;
    // The cells of a record take one unbroken run of tile indices. A cell without a built tile
    // keeps its index but gets no object, so index and array position stay the same thing all
    // through the board.
    const int first = model_->FirstTile(r), end = first + model_->TileCells(r);
    int created = 0;
    for (int idx = first; idx < end; ++idx) {
        if (!model_->Tile(idx).Built) continue;
        CreateTileObject(idx, X, Y, Z, mast, turn, localTurn);
        ++created;
    }
    // Tiles deep inside a stack are not drawn until a neighbour goes (a big board draws a quarter
    // fewer tiles). Only the drawing changes: picks go by the grid and the colliders.
    for (int idx = first; idx < end; ++idx) {
        const BoardTile& t = model_->Tile(idx);
        if (t.Built) UpdateTileShown(t.X, t.Y, t.Z);
    }
    return created;
}

GameObject* MakeCube::CreateTileObject(int idx, int X, int Y, int Z, GameObject* mast, const engine::Quat& turn,
                                       const engine::Quat& localTurn)
{
    const BoardTile& t = model_->Tile(idx);
    GameObject* tile = Res().Instantiate(kTileTemplate, Vec3(0.0f), turn);
    childCubeObjects[static_cast<std::size_t>(idx)] = tile;
    if (!tile) return nullptr;
    // The name carries the index, and a pick arrives as nothing but this name. SeledObject reads
    // the index back from it, so the format here and ReadTileName must agree.
    tile->SetName(TileName(t.Area, idx, t.Face, t.X, t.Y, t.Z));
    if (tile->meshRenderer) {
        auto& mats = tile->meshRenderer->materials;
        if (mats.size() < 2) mats.resize(2);
        // Only the edge is set here; the face slot is filled by ChangeCubeMaterial, which knows
        // whether the area shows faces or its plain colour.
        mats[0] = ObjMaterialEdge;
    }
    if (mast) {
        // Joining the master comes before the local rotation and position, as both are measured
        // from the parent.
        tile->SetParent(mast, false);
        tile->SetLocalRotation(localTurn);
    }
    // The 11 and 8 are the grid's centring in x and z: in an area at X = 5, the tile at grid x 16
    // stands level with the master. Rows in y are counted from the area's own Y with no such
    // shift.
    tile->SetLocalPosition(Vec3(MasterStepX * static_cast<float>(t.X - X - 11),
                                MasterStepY * static_cast<float>(t.Y - Y),
                                MasterStepZ * static_cast<float>(t.Z - Z - 8)));
    return tile;
}

// A tile an undo puts back: its object again (made anew when its removal had ended), growing into its cell.
void MakeCube::BringTileBack(int idx)
{
    const BoardTile& t = model_->Tile(idx);
    GameObject* tile = TileObject(idx);
    if (tile) {
        // The object is still there if its removal animation was running. ShowPair renamed it when
        // it was taken, so it needs its tile name again before a pick can find it.
        tile->SetName(TileName(t.Area, idx, t.Face, t.X, t.Y, t.Z));
    } else {
        GameObject* mast = MastObject(t.Area);
        const engine::Quat turn = TileTurn();
        const engine::Quat localTurn = mast ? glm::normalize(glm::inverse(mast->Rotation()) * turn) : turn;
        tile = CreateTileObject(idx, Segment(t.Area, 3), Segment(t.Area, 4), Segment(t.Area, 5), mast, turn, localTurn);
    }
    if (!tile) return;
    tile->SetLocalScale(Vec3(0.0f));
    // Update scales the tiles in this list up to full size. While the list holds anything,
    // ViewBusy keeps further history steps waiting.
    growing_.push_back({idx, 0.0f});
    UpdateTileShown(t.X, t.Y, t.Z);
    // The returned tile can enclose neighbours that were in view while it was gone, so their
    // drawing is worked out again too.
    UpdateNeighboursShown(t.X, t.Y, t.Z);
}

void MakeCube::UndoStep()
{
    // A step taken now could move tiles that are still being animated. The request is dropped, not
    // kept for later.
    if (ViewBusy()) return;
    ShowHistory(model_->Undo());
}

void MakeCube::RedoStep()
{
    if (ViewBusy()) return;
    ShowHistory(model_->Redo());
}

// A tile still shaking from a refused pick, or growing back from an undo, keeps the history waiting.
bool MakeCube::ViewBusy() const
{
    for (int i = 0; i < ShakeMax; ++i)
        if (ShakeCubeExist[static_cast<std::size_t>(i)]) return true;
    return !growing_.empty();
}

void MakeCube::ShowHistory(const HistoryResult& r)
{
    auto& play = S().PlayScript;
    // The model changed nothing, so a selection mask or a hint on screen still holds and stays.
    if (r.Outcome == HistoryOutcome::Refused) return;
    // Masks and hints mark tiles of the board before the step and would point at the wrong ones
    // after it.
    HideMasks();
    DestroyHints();
    switch (r.Outcome) {
    case HistoryOutcome::Refused: break;
    case HistoryOutcome::PairBack:
        for (const int idx : r.Tiles)
            if (idx >= 0) BringTileBack(idx);
        play.PlayAudioIndex = static_cast<int>(BoardSound::AreaChange);
        break;
    case HistoryOutcome::FacesBack:
    case HistoryOutcome::Reshuffled: play.PlayAudioIndex = static_cast<int>(BoardSound::Reshuffle); break;
    case HistoryOutcome::PairTaken: {
        // As a pick of the pair shows it.
        PickResult taken;
        // The redo's outcome is copied into a PickResult so that ShowPair can present it just like
        // a pair the player picked.
        taken.Outcome = PickOutcome::Paired;
        taken.Sound = BoardSound::Paired;
        taken.Removed = r.Tiles;
        taken.RemovedAtOnce = r.RemovedAtOnce;
        taken.AreaCleared = r.AreaCleared;
        taken.LevelCleared = r.LevelCleared;
        GameObject* a = TileObject(r.Tiles[0]);
        GameObject* b = TileObject(r.Tiles[1]);
        // ShowPair puts its first shockwave at SeledPos0, which a pick sets on the first tile. A
        // redo has no such first pick, so the position is set here before the call.
        SeledPos0 = a ? a->Position() : Vec3(0.0f);
        ShowPair(b ? b->Name() : std::string(), b ? b->Position() : Vec3(0.0f), taken);
        break;
    }
    }
    // The area the step was made in shows its faces again (the one seen last its plain colour); the
    // faces of the current area follow the model (a pair back, a reshuffle undone or redone).
    if (r.PreviousArea >= 0 && r.PreviousArea != r.Area) ShowCurrentArea(r.Area, r.PreviousArea);
    else ChangeCubeMaterial(r.Area, -1);
    SyncShared();
}

// Sets whether the tile in this cell is drawn, from the model's grid as it is now. A cell without
// a tile, or with one whose object is gone, is passed over.
void MakeCube::UpdateTileShown(int gx, int gy, int gz)
{
    const int idx = model_->TileAt(gx, gy, gz);
    GameObject* tile = idx >= 0 ? TileObject(idx) : nullptr;
    if (tile && tile->meshRenderer) tile->meshRenderer->enabled = !model_->Enclosed(gx, gy, gz);
}

void MakeCube::UpdateNeighboursShown(int gx, int gy, int gz)
{
    // With d at -1 and +1 this reaches the six cells that share a side with the given one. Those
    // are looked at whenever a tile goes or returns, since its presence can decide whether they
    // are enclosed.
    for (int d = -1; d <= 1; d += 2) {
        UpdateTileShown(gx + d, gy, gz);
        UpdateTileShown(gx, gy + d, gz);
        UpdateTileShown(gx, gy, gz + d);
    }
}

const engine::MaterialPtr& MakeCube::FaceMaterial(int i)
{
    // The function returns a reference, so the empty answer needs an object that outlives the
    // call.
    static const engine::MaterialPtr none;
    if (i < 0 || i >= static_cast<int>(faceMaterials_.size())) return none;
    const auto k = static_cast<std::size_t>(i);
    // Materials are loaded on first use. The flag is kept apart from the pointer so that a face
    // without a material is remembered as well and not looked up for every tile.
    if (!faceMaterialLoaded_[k]) {
        std::string path;
        // Style 2 takes the plant names, style 1 the oracle names and any other value the mahjong
        // ones. The plant and mahjong lists end at position 33, so a higher position gives an
        // empty path and no material.
        if (SelStyle == 2) path = i < static_cast<int>(TabPlantMats.size()) ? "Materials/Plant/" + TabPlantMats[k] : "";
        else if (SelStyle == 1) path = "Materials/Oracle/" + TabOracleMats[k];
        else path = i < static_cast<int>(TabMahjongMats.size()) ? "Materials/Mahjong/" + TabMahjongMats[k] : "";
        faceMaterials_[k] = path.empty() ? nullptr : Res().LoadMaterial(path);
        faceMaterialLoaded_[k] = true;
    }
    return faceMaterials_[k];
}

// The tiles of area r that are not being taken, in build order (the order of the master's children).
int MakeCube::ChangeCubeMaterial(int r, int type)
{
    // Paints the area in one of two ways: type 1 or more puts the area's plain colour on both
    // slots, anything lower shows edge and face. Returns the number of tiles painted, 0 when the
    // record is not an area or has no master.
    GameObject* mast = MastObject(r);
    if (!mast || !model_->IsArea(r)) return 0;
    const int matIdx = model_->AreaMaterial(r);
    const engine::MaterialPtr space = matIdx >= 0 && matIdx < ObjMaterialSpaceMax
                                          ? ObjMaterialSpace[static_cast<std::size_t>(matIdx)]
                                          : nullptr;
    int count = 0;
    int faceIdx = 0; // a face not among the 34 shows the previous tile's face
    const int first = model_->FirstTile(r), end = first + model_->TileCells(r);
    for (int idx = first; idx < end; ++idx) {
        const BoardTile& t = model_->Tile(idx);
        // A tile on its way out is no longer listed and keeps the look it had, so it shrinks with
        // its own face.
        if (!t.Listed) continue;
        GameObject* tile = TileObject(idx);
        if (!tile) continue;
        ++count;
        if (type >= 1) {
            SetMaterials(tile, space, space);
            continue;
        }
        // The face is read from the grid and not from the tile's name, because a reshuffle moves
        // faces in the grid while the objects keep their names.
        const int i = FaceTableIndex(model_->FaceAt(t.X, t.Y, t.Z));
        if (i >= 0) faceIdx = i;
        SetMaterials(tile, ObjMaterialEdge, FaceMaterial(faceIdx));
    }
    return count;
}

void MakeCube::SetMjMastObjRotate(int r)
{
    // Segments 6 to 8 are the area's rotation. The tiles are children of the master, so turning it
    // turns the whole stack.
    if (GameObject* mast = MastObject(r))
        mast->SetEulerAngles(Vec3(static_cast<float>(Segment(r, 6)), static_cast<float>(Segment(r, 7)),
                                  static_cast<float>(Segment(r, 8))));
}

void MakeCube::CreateDecoraObject(int r)
{
    const Vec3 groupPos(MasterStepX * static_cast<float>(model_->WorldOffsetX() - 500 - 11), 0.0f,
                        MasterStepZ * static_cast<float>(model_->WorldOffsetZ() - 500 - 8));
    // The group carries the board's x and z offset, and each decoration its own place within it.
    // Setting it again for each record gives the same position and does no harm.
    if (engine::Exists(DecoraGroupObject)) DecoraGroupObject->SetPosition(groupPos);
    const int kind = Segment(r, 2);
    // The upper limit is the last position of DecoraDefbuf; other kinds make no object and do not
    // count.
    if (kind <= 0 || kind > 18) return;
    const int X = Segment(r, 3), Y = Segment(r, 4), Z = Segment(r, 5);
    const Vec3 pos(MasterStepX * static_cast<float>(X - 11),
                   MasterStepY * 0.5f + MasterStepY * static_cast<float>(model_->WorldOffsetY()) +
                       MasterStepY * static_cast<float>(Y) - 2.0f * MasterStepY,
                   MasterStepZ * static_cast<float>(Z - 8));
    GameObject* deco = Res().Instantiate("Decoration/" + DecoraDefbuf[static_cast<std::size_t>(kind)], pos);
    // Past the end of the array a decoration is still made and shown, only without an entry here.
    if (DecoraObjectMax >= 0 && DecoraObjectMax < MastMax)
        DecoraObjectObj[static_cast<std::size_t>(DecoraObjectMax)] = deco;
    if (deco) {
        if (engine::Exists(DecoraGroupObject)) deco->SetParent(DecoraGroupObject, true);
        // Joining the group keeps the world position, so the local one is set afterwards; that is
        // what makes the group's offset apply to the decoration.
        deco->SetLocalPosition(pos);
        // Scales are whole percentages in the level text: 150 becomes 1.5.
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
    childCubeMask0 = Res().Instantiate(kSelectionMaskTemplate, pos, TileTurn());
    if (childCubeMask0) {
        childCubeMask0->SetName("MJMask0");
        // Masks are made once per build and then switched on and off. They start hidden because
        // nothing is selected on a fresh board.
        childCubeMask0->SetActive(false);
    }
    childCubeMask1 = Res().Instantiate(kSelectionMaskTemplate, pos);
    if (childCubeMask1) {
        childCubeMask1->SetName("MJMask1");
        childCubeMask1->SetActive(false);
    }
}

// ---------------------------------------------------------------------------------------------------
// Selection and matching
// ---------------------------------------------------------------------------------------------------

int MakeCube::GetTouchedIndexXY(const std::string& str) const
{
    // A name that cannot be read gives 0, the same answer as for a name that carries index 0.
    const auto parts = ReadTileName(str);
    return parts ? parts->Index : 0;
}

void MakeCube::MoveMastTarget(int area)
{
    // Looked up again if the object was missing or has gone since.
    if (!engine::Exists(MastTargetObj)) MastTargetObj = GetEngine().Find("MastTargetObj");
    GameObject* mast = MastObject(area);
    if (!engine::Exists(MastTargetObj) || !mast) return;
    Vec3 pos = mast->Position();
    // Lowers the camera target by half a step for each layer that segment 17 is short of DefMaxZ:
    // two layers short puts it one whole MasterStepY lower, so flatter areas are looked at further
    // down.
    pos.y -= 0.5f * MasterStepY * static_cast<float>(DefMaxZ - Segment(area, 17));
    MastTargetObj->SetPosition(pos);
}

// Moves the camera target, shows the faces of `a` and gives `previous` its plain colour; -1 means
// there was none. The two must differ, as the plain colour is painted last and would cover the
// faces.
void MakeCube::ShowCurrentArea(int a, int previous)
{
    MoveMastTarget(a);
    ChangeCubeMaterial(a, -1);
    if (previous >= 0) ChangeCubeMaterial(previous, 1);
}

void MakeCube::HideMasks()
{
    SetActiveIfExists(childCubeMask0, false);
    SetActiveIfExists(childCubeMask1, false);
}

// The entry point for a pick: the object's name is turned into a tile index, the model judges the
// pick, and the switch only shows the verdict. Messages that come while the model is busy are
// dropped.
void MakeCube::SeledObject(const std::string& str)
{
    auto& play = S().PlayScript;
    GameObject* picked = GetEngine().Find(str);
    // Taken before the pick, since a pair renames or destroys the object that was found.
    const Vec3 pos = picked ? picked->Position() : Vec3(0.0f);
    // The first letter sorts out other objects, among them tiles already taken, whose names now
    // begin with "Deaded".
    if (model_->Busy() || str.empty() || str[0] != 'M') return;
    const auto parts = ReadTileName(str);
    if (!parts) return;

    const PickResult r = model_->Pick(parts->Index);
    switch (r.Outcome) {
    case PickOutcome::Ignored:
    case PickOutcome::Kept: break;
    case PickOutcome::AreaChanged:
        ShowCurrentArea(model_->CurrentArea(), r.PreviousArea);
        play.PlayAudioIndex = static_cast<int>(r.Sound);
        HideMasks();
        break;
    case PickOutcome::Refused:
        // The model says which way the tile is to shake. Shake, vibration and red flash together
        // tell the player that the tile was seen but is blocked.
        CreateShakeCube(r.Tile, r.Shake);
        play.VibrateMs = PlayScriptShared::VibrateBlockedMs;
        FlashTile(r.Tile);
        break;
    case PickOutcome::Selected:
        // Kept for the second pick: if it makes a pair, ShowPair needs the place of this first
        // tile.
        SeledName0 = str;
        SeledPos0 = pos;
        ShowMaskCube0(pos);
        SetActiveIfExists(childCubeMask1, false);
        break;
    case PickOutcome::Paired: ShowPair(str, pos, r); break;
    }
    SyncShared();
}

// Shows a pair that the model has already taken, from a pick or from a redo. SeledPos0 must hold
// the first tile's place on entry; `str` and `pos` are the second tile's.
void MakeCube::ShowPair(const std::string& str, const Vec3& pos, const PickResult& r)
{
    auto& play = S().PlayScript;
    play.PlayAudioIndex = static_cast<int>(r.Sound);
    CreateExp0(SeledPos0);
    CreateExp1(pos);
    SeledPos1 = pos;
    SeledName1 = str;
    // Two separate requests to the play screen, raised only when the pair was the last of its
    // area.
    if (r.AreaCleared) {
        play.ReqSetLockStatus = 1;
        play.AreaClearFlag = true;
    }
    for (std::size_t k = 0; k < 2; ++k) {
        const int idx = r.Removed[k];
        GameObject* tile = TileObject(idx);
        if (!tile) continue;
        // A tile the model removed at once has no place in the removal queue, so nothing would
        // destroy it later. The other kind is left for Update to shrink, under a new name that
        // picks no longer accept.
        if (r.RemovedAtOnce[k]) GetEngine().Destroy(tile);
        else tile->SetName("Deaded" + std::to_string(idx));
    }
    for (const int idx : r.Removed) {
        // The tile's record still gives its cell after the object is gone, so neighbours that have
        // just come into view can be found and drawn.
        const BoardTile& t = model_->Tile(idx);
        UpdateNeighboursShown(t.X, t.Y, t.Z);
    }
    HideMasks();
    // The count on screen would otherwise stay at its last value, as no pair is left to be
    // counted.
    if (r.LevelCleared) play.EnPairCount = 0;
}

void MakeCube::StartupRemovedCube(int rei)
{
    // Fetched before the model is asked. A true answer leaves the tile to the shrinking in Update,
    // so it is only renamed; on false its object is destroyed here.
    GameObject* tile = TileObject(rei);
    if (model_->StartupRemovedCube(rei)) {
        if (tile) tile->SetName("Deaded" + std::to_string(rei));
    } else if (tile) {
        GetEngine().Destroy(tile);
    }
    SyncShared();
}

void MakeCube::ShowMaskCube0(const Vec3& pos)
{
    if (!engine::Exists(childCubeMask0)) return;
    // The mask takes over the rotation of the picked area's master, so it turns with the area. It
    // is placed before it is shown, so it never appears at the last selection.
    if (GameObject* mast = MastObject(model_->PickedArea())) childCubeMask0->SetLocalRotation(mast->LocalRotation());
    childCubeMask0->SetPosition(pos);
    childCubeMask0->SetActive(true);
}

void MakeCube::CreateExp0(const Vec3& pos)
{
    // One shockwave is kept for each half of a pair. The one from the pair before is removed
    // first, so quick pairs do not pile up objects.
    if (engine::Exists(SeledExp0)) GetEngine().Destroy(SeledExp0);
    SeledExp0 = Res().Instantiate(kShockwaveTemplate, pos);
}

void MakeCube::CreateExp1(const Vec3& pos)
{
    if (engine::Exists(SeledExp1)) GetEngine().Destroy(SeledExp1);
    SeledExp1 = Res().Instantiate(kShockwaveTemplate, pos);
}

// ---------------------------------------------------------------------------------------------------
// Hint, reshuffle, shake
// ---------------------------------------------------------------------------------------------------

void MakeCube::DestroyHints()
{
    if (engine::Exists(childCubeHint0)) GetEngine().Destroy(childCubeHint0);
    if (engine::Exists(childCubeHint1)) GetEngine().Destroy(childCubeHint1);
    // Cleared as well as destroyed, so that nothing reads a box that has gone.
    childCubeHint0 = nullptr;
    childCubeHint1 = nullptr;
}

void MakeCube::SetHint(int /*rei*/)
{
    auto& play = S().PlayScript;
    // The model refuses when it cannot give a hint now. Returning here leaves the allowance
    // unspent and the screen as it was.
    if (!model_->SetHint()) return;
    GameObject* mast = MastObject(model_->PickedArea());
    // Takes the member pointer by reference so that the same code fills either hint box, replacing
    // a box that is still there from an earlier hint.
    auto place = [&](GameObject*& hint, int tileIndex, bool log) {
        if (engine::Exists(hint)) GetEngine().Destroy(hint);
        GameObject* tile = TileObject(tileIndex);
        const Vec3 p = tile ? tile->Position() : Vec3(0.0f);
        if (log) Log("SetHint " + engine::ToString(p));
        hint = Res().Instantiate(kHintBoxTemplate, p);
        if (hint && mast) hint->SetLocalRotation(mast->LocalRotation());
    };
    const BoardMove pair = model_->RememberedPair();
    place(childCubeHint0, pair.First, true);
    place(childCubeHint1, pair.Second, false);
    HideMasks();
    // The pair goes to the play screen as tile indices, and the flag after it says that they are
    // new.
    play.HintPair = {pair.First, pair.Second};
    play.HintShownFlag = true;
    play.PlayAudioIndex = static_cast<int>(BoardSound::Hint);
    // Paid only at the end, once the model has accepted the request.
    play.HintCount = Allowances::Spend(play.HintCount);
}

void MakeCube::SetReshuffle(int /*rei*/)
{
    auto& play = S().PlayScript;
    // The model only takes note of the request here. The new faces come with a later step, when
    // Update sees Reshuffled and paints the area again; this message just clears the masks and
    // hints, plays the sound and charges for it.
    if (!model_->SetReshuffle()) return;
    Log("SetReshuffle");
    HideMasks();
    DestroyHints();
    play.PlayAudioIndex = static_cast<int>(BoardSound::Reshuffle);
    play.ReshuffleCount = Allowances::Spend(play.ReshuffleCount);
}

void MakeCube::RandomStartup()
{
    EngineRandom rnd(GetEngine().GetRandom());
    // Unlike SetReshuffle, this deals the faces within the call, so the area is painted and the
    // shared state copied straight afterwards.
    model_->RandomStartup(rnd);
    ChangeCubeMaterial(model_->PickedArea(), -1);
    SyncShared();
}

void MakeCube::CreateShakeCube(int idx, int arr)
{
    // A tile that is already shaking is left to finish. Starting again would record its shifted
    // place as the original one, and the tile would come to rest beside its cell.
    for (int i = 0; i < ShakeMax; ++i)
        if (ShakeCubeExist[static_cast<std::size_t>(i)] && ShakeCubeIdx[static_cast<std::size_t>(i)] == idx) return;
    for (int i = 0; i < ShakeMax; ++i) {
        const auto k = static_cast<std::size_t>(i);
        // Takes the first free place. With all ShakeMax places in use the request is dropped, and
        // the tile simply does not shake.
        if (ShakeCubeExist[k]) continue;
        GameObject* tile = TileObject(idx);
        ShakeCubeIdx[k] = idx;
        ShakeCubeOrgPos[k] = tile ? tile->Position() : Vec3(0.0f);
        ShakeCubeStep[k] = ShakeStep::Aim;
        ShakeCubeCount[k] = 0;
        ShakeCubeExist[k] = true;
        // The two codes choose the axis: -2 shakes along z and -1 along x, by 0.02 units.
        if (arr == -2) ShakeCubeShiftPos[k] = Vec3(0.0f, 0.0f, 0.02f);
        else if (arr == -1) ShakeCubeShiftPos[k] = Vec3(0.02f, 0.0f, 0.0f);
        return;
    }
}

void MakeCube::CheckShakeCube(float dtime)
{
    // Each place runs through Aim, Out and Back. At 1/60 s a frame Aim takes one frame and the two
    // moves two frames each, so four rounds last 20 frames, a third of a second.
    for (int i = 0; i < ShakeMax; ++i) {
        const auto k = static_cast<std::size_t>(i);
        if (!ShakeCubeExist[k]) continue;
        GameObject* tile = TileObject(ShakeCubeIdx[k]);
        if (!tile) { // the tile went (taken beside its twin): nothing left to shake
            ShakeCubeExist[k] = false;
            continue;
        }
        switch (ShakeCubeStep[k]) {
        case ShakeStep::Aim:
            ShakeCubePos[k] = ShakeCubeOrgPos[k] + ShakeCubeShiftPos[k];
            ShakeCubeStep[k] = ShakeStep::Out;
            ShakeCubeOneTime[k] = 0.03f;
            break;
        case ShakeStep::Out:
            // The speed of 100 units a second covers about 1.67 units in a frame of 1/60 s, far
            // more than the shift, so the tile reaches its target in one frame and waits there for
            // the rest of the 0.03 s.
            tile->SetPosition(engine::MoveTowards(tile->Position(), ShakeCubePos[k], dtime * 100.0f));
            ShakeCubeOneTime[k] -= dtime;
            if (ShakeCubeOneTime[k] < 0.0f) {
                // The way back overshoots: with a shift of 0.02 the tile goes from +0.02 to -0.04,
                // both measured from its original place.
                ShakeCubePos[k] = ShakeCubeOrgPos[k] - 2.0f * ShakeCubeShiftPos[k];
                ShakeCubeStep[k] = ShakeStep::Back;
                ShakeCubeOneTime[k] = 0.03f;
            }
            break;
        case ShakeStep::Back:
            tile->SetPosition(engine::MoveTowards(tile->Position(), ShakeCubePos[k], dtime * 100.0f));
            ShakeCubeOneTime[k] -= dtime;
            if (ShakeCubeOneTime[k] < 0.0f) {
                if (++ShakeCubeCount[k] >= 4) {
                    // Set exactly, since the last move ended on the far side of the cell. Freeing
                    // the place also lets ViewBusy allow undo and redo again.
                    tile->SetPosition(ShakeCubeOrgPos[k]);
                    ShakeCubeExist[k] = false;
                } else {
                    ShakeCubeStep[k] = ShakeStep::Aim;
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
    // Leaves the level. A game in progress is saved first and then goes to the menu, a
    // GameOverType of 2 goes to the menu without saving a board, and anything else goes to the
    // level map. The written flag keeps a second call from saving and loading the scene twice.
    auto& mc = S().MakeCube;
    auto& menu = S().MenuScript;
    if (mc.ProgressWritedFlag || menu.DemoRunFlag) return;
    WriteSetting();
    const int over = S().PlayScript.GameOverType;
    if (over == 0 && mc.CardAmount >= 1 && BoardBuilt) {
        // Another program holding the store is waited for in short steps, one a frame, up to the store's
        // own wait, so that the screen keeps drawing meanwhile.
        constexpr std::chrono::milliseconds kStep{40};
        // Real time from a clock that never jumps back, so the wait is measured rightly even if
        // the system time is changed meanwhile.
        const double now = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
        if (!WriteProgress(kStep)) {
            engine::Store& store = Store();
            if (store.LastWriteBusy()) {
                // A negative value means that no wait has begun. The first busy attempt notes the
                // time and later ones measure from it, so the total wait stays limited across
                // frames.
                if (ExitBusySince < 0.0) ExitBusySince = now;
                if (now - ExitBusySince < std::chrono::duration<double>(engine::Store::kBusyWait).count()) {
                    // Update sees this status on the next frame and calls the function again.
                    mc.RunStatus = MakeCubeShared::RunStatusSaveAndLeave;
                    return;
                }
            }
            // Reset so that the next exit gets the full waiting time and is not counted from this
            // attempt.
            ExitBusySince = -1.0;
            // A slot the store refused would lose the game in progress: stay in the level, have the play
            // screen say why, and let the next exit or pause try again.
            S().PlayScript.SaveFailedFlag = true;
            S().PlayScript.SaveFailedBusy = store.LastWriteBusy();
            GetEngine().GetLog().Report("could not save the game in slot " + std::to_string(SaveSlot()) + ": " +
                                        store.LastWriteError() +
                                        (store.LastWriteBusy() ? " (another program holds the saved games)" : ""));
            return;
        }
        ExitBusySince = -1.0;
        WriteUnsavedWin(Store(), S()); // the store works again: a win it refused earlier goes in now
        // Set only after a save that worked; after a failed one the player can ask to leave again.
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

int MakeCube::SaveSlot() const
{
    const auto& menu = S().MenuScript;
    // A chosen slot comes first, then the menu's MinProgressIdx, then slot 4. For example, -1 with
    // a MinProgressIdx of 2 gives 2, and -1 with a negative MinProgressIdx gives 4.
    return menu.SelProgress != -1 ? menu.SelProgress : (menu.MinProgressIdx < 0 ? 4 : menu.MinProgressIdx);
}

bool MakeCube::WriteProgress(std::chrono::milliseconds busyWait)
{
    const auto& menu = S().MenuScript;
    auto& play = S().PlayScript;
    // A demo run stores nothing but answers true, so callers do not treat it as a failed save.
    if (menu.DemoRunFlag) return true;
    const int p = SaveSlot();
    const engine::Clock& clock = GetEngine().GetClock();

    SavedGame game;
    game.Year = clock.Now().year;
    game.Month = clock.Now().month;
    game.Day = clock.Now().day;
    game.Hour = clock.Now().hour;
    game.Minute = clock.Now().minute;
    game.Second = clock.Now().second;
    game.LastLevel = menu.SelLevel;
    game.RunTime = play.CurrentRunTime;
    game.Theme = menu.SelThemes;
    game.Level = menu.SelLevel;
    game.Hints = play.HintCount;
    game.Reshuffles = play.ReshuffleCount;
    game.Existence = S().MakeCube.RemarkCubeExistVal;
    // Brings the string to one fixed length, filling up with '0', so that a slot has the same size
    // for small and large levels.
    game.Existence.resize(DefChildCubeObjectsObjMax, '0');
    // The whole slot goes to the store in one write, so that its values belong to the same moment.
    engine::Store::Batch batch;
    WriteSlot(batch, p, game);
    if (!Store().Write(batch, busyWait)) {
        // Nothing was stored: leave the flag clear so that the next pause tries again. A short wait on a
        // held store is tried again next frame and said once by the exit when it gives up.
        if (!(Store().LastWriteBusy() && busyWait < engine::Store::kBusyWait))
            Log("WriteProgress failed for slot " + std::to_string(p));
        return false;
    }
    play.SavedSlot = p; // this level's win frees it
    // Stops further pauses from saving this level again. SaveOnAppClose ignores the flag and
    // writes the latest state.
    CheckedProgressFlag = true;
    return true;
}

// The slot of a won level is freed together with its win; what is left here is a win the store refused.
void MakeCube::CleanFinalProgress()
{
    if (S().MenuScript.DemoRunFlag) return;
    WriteUnsavedWin(Store(), S());
}

void MakeCube::ClearProgress()
{
    // Nothing is erased from the store here. The flag alone keeps a pause from saving the board
    // that has just been won.
    if (!S().MenuScript.DemoRunFlag) CheckedProgressFlag = true;
}

void MakeCube::WriteSetting()
{
    auto& menu = S().MenuScript;
    auto& play = S().PlayScript;
    // SelSoundFlago holds the value last written, so an unchanged setting costs no write. In the
    // store, on is 1 and off is 2, not 0.
    if (menu.SelSoundFlag == play.SelSoundFlago) return;
    Store().SetInt(settings::SoundKey, menu.SelSoundFlag ? 1 : 2);
    play.SelSoundFlago = menu.SelSoundFlag;
}

// Called on pause and again on resume.
void MakeCube::OnApplicationPause(bool /*paused*/)
{
    const auto& menu = S().MenuScript;
    // Demo runs and other script pages store nothing at all, not even the sound setting.
    if (menu.DemoRunFlag || menu.ScriptPage != 100) return;
    WriteSetting();
    WriteUnsavedWin(Store(), S());
    // Saves only a board that is built, still in play and not empty, and only if no earlier save
    // or win has set the flag. That also makes the second call, on resume, do nothing after a good
    // save.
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
    WriteUnsavedWin(Store(), S());
    // The same conditions as for a pause, but without the flag, so moves made since the pause save
    // are kept too.
    if (BoardBuilt && S().PlayScript.GameOverType == 0 && S().MakeCube.CardAmount >= 1) WriteProgress();
}

} // namespace mj
