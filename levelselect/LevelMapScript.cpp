/*
 * Sets up the level map once in Start, then runs it by frames in Update. The pin table or the
 * working file fills the position and mark arrays, and the index in them is the level number, the
 * number in the pin's object name and the key of its stored record. A press is turned back into a
 * level by reading that name, and the level goes to the store and the shared menu state before the
 * play scene loads. Leaving for the menu goes through the shared RunStep, which OnGui and the home
 * button set and Update carries out.
 */
#include "levelselect/LevelMapScript.h"

#include "art/LevelMapArt.h"
#include "engine/Store.h"
#include "engine/Ui.h"
#include "levelselect/LevelMapTable.h"
#include "levelselect/LevelSelectCommon.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace mj {

using engine::GameObject;
using engine::Vec3;

namespace {

// Objects that engine::Exists rejects are passed over, so callers hand in the results of Find and
// FindChild unchecked; SetText does the same.
void Show(GameObject* o, bool on)
{
    if (engine::Exists(o)) o->SetActive(on);
}

void SetText(GameObject* o, const std::string& s)
{
    if (engine::Exists(o) && o->text) o->text->text = s;
}

// At least four digits, zero-padded, the sign in front ("-0005").
std::string D4(int v)
{
    // Widened to long long before the absolute value is taken, since the smallest int has no
    // positive counterpart in int.
    std::string s = std::to_string(std::llabs(static_cast<long long>(v)));
    if (s.size() < 4) s.insert(0, 4 - s.size(), '0');
    return v < 0 ? "-" + s : s;
}

// The added 0.001 keeps a float just under its decimal value from losing a hundredth to the
// truncation: 2.95 becomes about 295.1 and gives 295, even if the float is stored as slightly
// less.
int Hundredths(float v) { return static_cast<int>((v + 0.001f) * 100.0f); }

// Empty fields are kept, so "a,,b" gives three and an empty row gives one. The views point into
// the row, which must outlive them.
std::vector<std::string_view> SplitFields(std::string_view row)
{
    std::vector<std::string_view> out;
    size_t from = 0;
    for (;;) {
        const size_t at = row.find(',', from);
        if (at == std::string_view::npos) {
            out.push_back(row.substr(from));
            return out;
        }
        out.push_back(row.substr(from, at - from));
        from = at + 1;
    }
}

std::string_view Trim(std::string_view s)
{
    // Only the two ends are cleaned. A line such as "0001,0295,0410,0000" + with its quotes and
    // plus sign is cut down to the four bare fields; commas are not in the set and stay.
    constexpr std::string_view junk = "\" +\t\r\n'";
    const size_t a = s.find_first_not_of(junk);
    if (a == std::string_view::npos) return {};
    const size_t b = s.find_last_not_of(junk);
    return s.substr(a, b - a + 1);
}

} // namespace

// ---- Pin text fields ----

int LevelMapScript::String4ToInt(std::string_view s)
{
    // Only the first four characters count, and they are not checked to be digits: "12345" gives
    // 1234. A sign would be taken as a digit, so saved coordinates have to stay from 0 to 99.99.
    if (s.size() < 4) return 0;
    return 1000 * (s[0] - '0') + 100 * (s[1] - '0') + 10 * (s[2] - '0') + (s[3] - '0');
}

float LevelMapScript::String4ToFloat(std::string_view s) { return static_cast<float>(String4ToInt(s)) * 0.01f; }

std::string LevelMapScript::Int4ToString(int v) { return D4(v) + ","; }

std::string LevelMapScript::Float4ToString(const Vec3& v)
{
    // No comma after z: joined behind Int4ToString this makes exactly four fields, e.g. mark 1 at
    // (2.95, 4.1, 0) gives "0001,0295,0410,0000", which FileToPos reads back.
    return D4(Hundredths(v.x)) + "," + D4(Hundredths(v.y)) + "," + D4(Hundredths(v.z));
}

// ---- Start ----

bool LevelMapScript::Zh() const { return S().StartScript.LangZhFlag; }

void LevelMapScript::Start()
{
    engine::Engine& e = GetEngine();
    RateWH = e.ScreenHeight() > 0 ? static_cast<float>(e.ScreenWidth()) / static_cast<float>(e.ScreenHeight()) : 1.0f;
    SelThemes = S().MenuScript.SelThemes;

    // Width over height picks the camera angle: 1536 x 2048 is 0.75 and wide (11.5), 1080 x 1920
    // is 0.5625 and in between (13), 1125 x 2436 is about 0.46 and tall (15).
    const bool wide = RateWH > 0.74f, tall = RateWH < 0.51f;
    if (GameObject* cam = e.Find(MainCameraPath); cam && cam->camera)
        cam->camera->fieldOfView = wide ? 11.5f : tall ? 15.0f : 13.0f;
    if (GameObject* back = e.Find("BackGround/Themes" + std::to_string(SelThemes) + "/Back Camera");
        back && back->camera)
        back->camera->fieldOfView = wide ? 17.5f : tall ? 21.0f : 19.0f;
    if (!_camPlayer) _camPlayer = e.Find(MainCameraPath);

    S().StartScript.BannerViewCloseFlag = true;
    S().LevelMapScript.RecordTime.assign(LevelMapScriptShared::RecordMax, 0.0f);
    S().LevelMapScript.RecordCount.assign(LevelMapScriptShared::RecordMax, 0);
    StepCount = 0.1f;
    S().StartScript.InterstitialShowFlag = true;
    // The order from here on matters. SetPushPinStatus compares each pin with SelLevelOld and the
    // record counts, so both are read before InitPushPin; ShowInfo needs the pin count that
    // InitPushPin loads, so it comes after.
    SelLevelOld = ReadCurrentLevel(SelThemes);
    ReadRecord();
    InitBackGround();
    InitMenuPanel();
    InitPushPin();
    ShowInfo();
    S().LevelMapScript.RunStep = MapStep::SetUp;
}

// Zero-based, one key for each theme. GotoPlay and OnButtonRandom write it when a level is
// started, so the pin marked as current is the level last started, whether or not it was cleared.
int LevelMapScript::ReadCurrentLevel(int theme) { return Store().GetInt("CurrentLevel" + std::to_string(theme)); }

void LevelMapScript::WriteCurrentLevel(int theme, int level)
{
    Store().SetInt("CurrentLevel" + std::to_string(theme), level);
}

void LevelMapScript::ReadRecord()
{
    const int t = SelThemes;
    LastSelLevel = Store().GetInt("LastSelLevel" + std::to_string(t));
    // The shared copy has a place for the eight themes only.
    if (levelselect::ThemeInRange(t)) S().MenuScript.LastSelLevel[static_cast<size_t>(t)] = LastSelLevel;
    S().MenuScript.RunMaxLevel = Store().GetInt("RunMaxLevel");

    auto& time = S().LevelMapScript.RecordTime;
    auto& count = S().LevelMapScript.RecordCount;
    // Start has already sized both lists; this covers a call of ReadRecord on its own, where the
    // loop below would otherwise write past a shorter list.
    if (time.size() < LevelMapScriptShared::RecordMax) time.assign(LevelMapScriptShared::RecordMax, 0.0f);
    if (count.size() < LevelMapScriptShared::RecordMax) count.assign(LevelMapScriptShared::RecordMax, 0);
    for (int i = 0; i < RecordReadMax; ++i) {
        // Anything not above zero becomes 0, which ShowInfo takes to mean that no best time
        // exists. Counts are held to at most 999.
        const float v = Store().GetFloat(levelselect::RecordTimeKey(t, i));
        time[static_cast<size_t>(i)] = v > 0.0f ? v : 0.0f;
        const int c = Store().GetInt(levelselect::RecordCountKey(t, i));
        count[static_cast<size_t>(i)] = c >= 1000 ? 999 : c;
    }
}

void LevelMapScript::InitBackGround()
{
    // Only hides: the chosen theme's picture is left as the scene has it. A theme outside 0 to 7
    // would leave all eight hidden.
    for (int i = 0; i < 8; ++i)
        if (i != SelThemes) Show(GetEngine().Find("BackGround/Themes" + std::to_string(i)), false);
}

void LevelMapScript::InitMenuPanel()
{
    engine::Engine& e = GetEngine();
    const std::string number = std::to_string(SelThemes + 1);
    SetText(e.Find(LevelTextPath), Zh() ? "主題 " + number : "Theme " + number);
    Show(e.Find(SaveButtonPath), EDITOR_MODE != 0);

    if (RateWH >= 0.51f) return;
    // Tall screens: lower the panel's elements below the notch.
    GameObject* panel = e.Find(PanelPath);
    if (!engine::Exists(panel)) return;
    // The shift scales with the screen height in whole pixels: 87 at a height of 2436, and 2400 *
    // 87 / 2436 = 85 at 2400.
    const int d = e.ScreenHeight() * 87 / 2436;
    const Vec3 down(0.0f, static_cast<float>(d), 0.0f);
    panel->SetPosition(panel->Position() - down);
    // Every object of the panel's hierarchy, hidden ones (the save button) included.
    std::vector<GameObject*> all;
    auto walk = [&all](auto&& self, GameObject* o) -> void {
        if (o->IsDestroyed()) return;
        all.push_back(o);
        for (GameObject* c : o->Children()) self(self, c);
    };
    walk(walk, panel);
    // Objects named "Text" get no shift of their own. The list starts with the panel itself, so
    // the panel is moved once more here.
    for (GameObject* o : all)
        if (o->Name() != "Text") o->SetPosition(o->Position() - down);
}

// ---- Pins ----

void LevelMapScript::InitPushPin()
{
    // The drop is held off while the pins are built and started only once each has its place,
    // height and speed.
    PushPinMoveTime = -1.0f;
    LoadData();
    for (int i = 0; i < PushPingMax; ++i) {
        CreatePushPing(i);
        SetPushPinStatus(i);
        // A pin falls its own height times this factor each second, so the slowest needs 1 / 0.75
        // = 1.33 seconds and the fastest 0.8. Both fit in the 1.5 seconds set below; a larger
        // spread of speeds needs a longer time there.
        PushPinMoveSpeed[static_cast<size_t>(i)] = GetEngine().GetRandom().Range(0.75f, 1.25f);
    }
    PushPinMoveTime = 1.5f;
}

void LevelMapScript::LoadData()
{
    if (EDITOR_MODE != 0) {
        LoadFileData();
        return;
    }
    const auto table = LevelMapTable::Table(SelThemes);
    FileToPos(std::vector<std::string>(table.begin(), table.end()));
}

void LevelMapScript::FileToPos(const std::vector<std::string>& rows)
{
    int n = 0;
    for (const std::string& row : rows) {
        const auto f = SplitFields(row);
        // A skipped row takes no number, so the rows after it move up by one level. The stored
        // records go by that number, so dropping or inserting a row in a table shifts which level
        // they belong to.
        if (f.size() < 4) continue;
        // Room for PushPingObjMax pins; further rows are left out.
        if (n >= PushPingObjMax) {
            Log("FileToPos: more than " + std::to_string(PushPingObjMax) + " pins, the rest left out");
            break;
        }
        PushPingTargetIdx[static_cast<size_t>(n)] = String4ToInt(f[0]);
        Vec3 p(String4ToFloat(f[1]), String4ToFloat(f[2]), String4ToFloat(f[3]));
        p.z = 0.0f; // every pin lies on the map's plane
        PushPingPos[static_cast<size_t>(n)] = p;
        ++n;
    }
    PushPingMax = n;
}

void LevelMapScript::LoadFileData()
{
    const auto content = Res().ReadWorkingFile(MapFileName);
    if (!content) {
        Log(std::string("LoadFileData: no ") + MapFileName);
        PushPingMax = 0;
        return;
    }
    // Lines trimmed of quotes, blanks and plus signs, empty ones skipped, joined with carriage
    // returns and split again: what remains is one row per usable line.
    std::string joined;
    std::string_view text = *content;
    size_t from = 0;
    // The <= lets a last line without a line break through; from then becomes size + 1 and ends
    // the loop. The pair "\r\n" yields an empty line in between, which is dropped.
    while (from <= text.size()) {
        size_t at = text.find_first_of("\r\n", from);
        if (at == std::string_view::npos) at = text.size();
        const std::string_view line = Trim(text.substr(from, at - from));
        if (!line.empty()) {
            joined.append(line);
            joined.push_back('\r');
        }
        from = at + 1;
    }
    std::vector<std::string> rows;
    size_t start = 0;
    // Each kept line was given its own carriage return above, so the last row is closed too and
    // nothing is left over after the loop.
    for (size_t i = 0; i < joined.size(); ++i) {
        if (joined[i] != '\r') continue;
        rows.push_back(joined.substr(start, i - start));
        start = i + 1;
    }
    FileToPos(rows);
}

void LevelMapScript::SaveFileData()
{
    GameObject* group = GetEngine().Find(PinGroupPath);
    std::string out;
    int k = 0;
    if (engine::Exists(group)) {
        for (GameObject* c : group->Children()) {
            if (c->IsDestroyed() || c->Name().empty() || c->Name()[0] != 'P') continue;
            // Marks are matched by counting the group's children whose names begin with 'P', not
            // by the number in the name. This relies on the children standing in the order in
            // which the pins were created.
            const int mark = k < PushPingMax ? PushPingTargetIdx[static_cast<size_t>(k)] : 0;
            out += Int4ToString(mark) + Float4ToString(c->LocalPosition()) + "\n";
            ++k;
        }
    }
    if (Res().WriteWorkingFile(MapFileName, out)) Log("SaveFileData " + std::to_string(k) + " pins");
    else Log(std::string("SaveFileData: cannot write ") + MapFileName);
}

void LevelMapScript::CreatePushPing(int i)
{
    const size_t k = static_cast<size_t>(i);
    const float h = GetEngine().GetRandom().Range(7.0f, 11.0f);
    PushPingDistance[k] = h;
    // Cleared before the template is instantiated, so a pin that could not be made stays null and
    // the methods that walk the pins skip it.
    PushPingObject[k] = PushPingName[k] = PushPingVal[k] = nullptr;
    GameObject* pin = Res().Instantiate(PinTemplate);
    if (!pin) return;
    pin->SetName("PushPin" + std::to_string(i));
    pin->SetParent(GetEngine().Find(PinGroupPath), false);
    const Vec3 target = PushPingPos[k];
    pin->SetLocalPosition(target + Vec3(0.0f, h, 0.0f));
    // Pins higher on the map are drawn smaller, as if further away: y = 3 or less gives a scale of
    // about 0.187, y = 6 or more about 0.147.
    const float c = std::clamp(target.y, 3.0f, 6.0f);
    pin->SetLocalScale(Vec3((1.0f - c / 17.0f) * 1.3f * 0.175f));
    PushPingObject[k] = pin;
    PushPingName[k] = pin->FindChild("NameText");
    PushPingVal[k] = pin->FindChild("ValText");
}

// Heads are only switched off here, never on, so this expects a fresh pin with all three showing
// and leaves one of them. To change the status of a pin already marked, the wanted head would have
// to be shown again first.
void LevelMapScript::SetPushPinStatus(int i)
{
    const size_t k = static_cast<size_t>(i);
    GameObject* pin = PushPingObject[k];
    if (!engine::Exists(pin)) return;
    GameObject* look0 = pin->FindChild("PushPin0");
    GameObject* look1 = pin->FindChild("PushPin1");
    GameObject* look2 = pin->FindChild("PushPin2");
    SetText(PushPingName[k], std::to_string(i + 1));
    if (EDITOR_MODE != 0) {
        Show(look1, false);
        Show(look2, false);
        SetText(PushPingVal[k], std::to_string(PushPingTargetIdx[k]));
        if (GameObject* name = PushPingName[k]; engine::Exists(name) && name->text) {
            name->text->color = engine::Vec4(0.16f, 0.2f, 0.32f, 1.0f);
            name->text->outline = engine::Vec4(0.0f);
        }
        return;
    }
    const auto& count = S().LevelMapScript.RecordCount;
    const int played = k < count.size() ? count[k] : 0;
    bool dark = false; // a light head: a dark number
    // Tested before the play count, so the current level keeps its own head even when it has been
    // played.
    if (i == SelLevelOld) {
        Show(look0, false);
        Show(look2, false);
    } else if (played <= 0) {
        Show(look1, false);
        Show(look2, false);
        dark = true;
    } else {
        Show(look0, false);
        Show(look1, false);
    }
    SetText(PushPingVal[k], "");
    if (GameObject* name = PushPingName[k]; engine::Exists(name) && name->text) {
        name->text->color = dark ? engine::Vec4(0.16f, 0.2f, 0.32f, 1.0f) : engine::Vec4(1.0f);
        name->text->outline = dark ? engine::Vec4(0.0f) : engine::Vec4(0.1f, 0.12f, 0.2f, 0.75f);
    }
}

void LevelMapScript::UpdatePushPins(float deltaTime)
{
    if (PushPinMoveTime <= 0.0f) return;
    PushPinMoveTime -= deltaTime;
    for (int i = 0; i < PushPingMax; ++i) {
        const size_t k = static_cast<size_t>(i);
        GameObject* pin = PushPingObject[k];
        if (!engine::Exists(pin)) continue;
        const Vec3 target = PushPingPos[k];
        Vec3 p = engine::MoveTowards(pin->LocalPosition(), target,
                                     PushPingDistance[k] * PushPinMoveSpeed[k] * deltaTime);
        const Vec3 gap = p - target;
        // When the time runs out the pin is put exactly on its target, however long the last frame
        // was. After that the early return above leaves the pins alone.
        if (PushPinMoveTime <= 0.0f || glm::dot(gap, gap) < 1e-10f) p = target;
        pin->SetLocalPosition(p);
    }
}

// ---- Frame ----

void LevelMapScript::Update()
{
    const float dt = DeltaTime();
    // The drop runs before the drag, so a pin held by the pointer ends the frame where the pointer
    // has it. Checkray comes last: a pin picked up there first moves in the next frame.
    UpdatePushPins(dt);
    if (EDITOR_MODE != 0) DragPin();
    Checkray();
    if (KeyBusyTime > 0.0f) KeyBusyTime -= dt;
    if (StepCount >= 0.0f) StepCount -= dt;

    MapStep& step = S().LevelMapScript.RunStep;
    switch (step) {
    case MapStep::None: step = MapStep::FirstFrame; break;
    case MapStep::SetUp:
        StepCount = 0.1f;
        step = MapStep::Wait;
        break;
    // SetUp has put 0.1 seconds on StepCount, and the map counts as Idle once they have run down.
    // The -1 then stops the countdown.
    case MapStep::Wait:
        if (StepCount <= 0.0f) {
            StepCount = -1.0f;
            step = MapStep::Idle;
        }
        break;
    // Moving on to Left in the same frame makes the scene load be requested once, not again in
    // each frame until the scene is gone.
    case MapStep::Home:
        GetEngine().LoadScene(MenuScene);
        step = MapStep::Left;
        break;
    default: break;
    }
    if (KeyBusyTime >= 0.0f) KeyBusyTime -= dt;
}

void LevelMapScript::OnGui()
{
    if (GetEngine().GetInput().GetKeyDown(engine::Key::Escape)) S().LevelMapScript.RunStep = MapStep::Home;
}

void LevelMapScript::Checkray()
{
    if (KeyBusyTime > 0.0f) return;
    // CheckRayTime starts at 0, so the first call only takes it below zero and returns; presses
    // are looked at from then on.
    if (CheckRayTime >= 0.0f) {
        CheckRayTime -= DeltaTime();
        return;
    }
    engine::Engine& e = GetEngine();
    const engine::Input& in = e.GetInput();
    if (!in.GetMouseButtonDown(0) || !engine::Exists(_camPlayer) || !_camPlayer->camera) return;
    // A press on one of the panel's buttons belongs to the button, not to a pin under it.
    if (engine::UiButtonAt(e, in.MousePosition())) return;
    engine::RaycastHit hit;
    if (!e.GetPhysics().Raycast(e.ScreenPointToRay(*_camPlayer, in.MousePosition()), _fDistance, hit) || !hit.object)
        return;
    const std::string& name = hit.object->Name();
    // "PushPin" has seven letters, so 8 to 10 characters leave one to three digits: "PushPin12"
    // gives level 12. An object with another character from the eighth on, such as "PushPins", is
    // turned down in the loop.
    if (name.empty() || name[0] != 'P' || name.size() < 8 || name.size() > 10) return;
    int level = 0;
    for (size_t i = 7; i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9') return;
        level = level * 10 + (name[i] - '0');
    }
    if (EDITOR_MODE != 0) {
        // The editor places pins: the press picks the pin up instead of starting its level.
        Vec3 at;
        if (level < PushPingMax && engine::Exists(PushPingObject[static_cast<size_t>(level)]) &&
            MapPoint(in.MousePosition(), at)) {
            dragPin_ = level;
            // The offset between the pointer and the pin's origin is kept, so the pin does not
            // jump when it is picked up: pressed at (3.2, 4.1) with the pin at (3.0, 4.0), it
            // stays (0.2, 0.1) behind the pointer.
            dragGrab_ = at - PushPingObject[static_cast<size_t>(level)]->LocalPosition();
        }
        return;
    }
    GotoPlay(level);
}

// The point of the map's plane (z = 0 in the pin group) under a screen point, in the group's frame.
bool LevelMapScript::MapPoint(const engine::Vec2& screen, Vec3& local) const
{
    engine::Engine& e = GetEngine();
    GameObject* group = e.Find(PinGroupPath);
    if (!engine::Exists(group) || !engine::Exists(_camPlayer) || !_camPlayer->camera) return false;
    const engine::Ray ray = e.ScreenPointToRay(*_camPlayer, screen);
    const Vec3 o = group->InverseTransformPoint(ray.origin);
    // A second point on the ray is transformed and the first subtracted, which leaves the
    // direction in the group's frame without its offset.
    const Vec3 d = group->InverseTransformPoint(ray.origin + ray.direction) - o;
    if (std::fabs(d.z) < 1e-6f) return false;
    // Solves o.z + t * d.z = 0: with o.z = -10 and d.z = 0.5, t is 20. A ray parallel to the plane
    // or a plane behind the origin returns false and leaves local untouched.
    const float t = -o.z / d.z;
    if (t < 0.0f) return false;
    local = o + d * t;
    return true;
}

void LevelMapScript::DragPin()
{
    if (dragPin_ < 0) return;
    const engine::Input& in = GetEngine().GetInput();
    const size_t k = static_cast<size_t>(dragPin_);
    GameObject* pin = k < PushPingObject.size() ? PushPingObject[k] : nullptr;
    Vec3 at;
    if (engine::Exists(pin) && MapPoint(in.MousePosition(), at)) {
        Vec3 p = at - dragGrab_;
        p.z = 0.0f; // pins lie on the map's plane
        // A pin stays on the map's picture. Its place is saved as four unsigned digits of hundredths;
        // off the picture's left or bottom edge it would go negative and read back as another place.
        const engine::Vec2 half = art::MapWorldSize() * 0.5f;
        p.x = std::clamp(p.x, art::kMapCentre.x - half.x, art::kMapCentre.x + half.x);
        p.y = std::clamp(p.y, art::kMapCentre.y - half.y, art::kMapCentre.y + half.y);
        pin->SetLocalPosition(p);
        PushPingPos[k] = p; // a drop still running ends here, not at the old place
    }
    // Checked after the move, so the pin also follows the pointer in the frame of the release. If
    // the pointer misses the plane the pin waits where it is and the drag goes on.
    if (!in.GetMouseButton(0)) dragPin_ = -1;
}

void LevelMapScript::GotoPlay(int level)
{
    S().MenuScript.SelLevel = level;
    // Stored before the scene changes, so the next Start of the map finds this level and marks its
    // pin as current.
    WriteCurrentLevel(SelThemes, level);
    GetEngine().LoadScene(PlayScene);
}

void LevelMapScript::OnButtonRandom()
{
    if (KeyBusyTime > 0.0f) return;
    KeyBusyTime = 1.2f;
    // Without pins the level falls back to 0, so no random number is drawn from an empty range.
    const int level = PushPingMax > 0 ? GetEngine().GetRandom().Range(0, PushPingMax) : 0;
    SelLevel = level;
    S().MenuScript.SelLevel = level;
    WriteCurrentLevel(SelThemes, level);
    GetEngine().LoadScene(PlayScene);
}

void LevelMapScript::OnButtonHome()
{
    if (KeyBusyTime > 0.0f) return;
    KeyBusyTime = 1.5f;
    // Only the step is set; Update does the loading, on the same path as the Escape key.
    S().LevelMapScript.RunStep = MapStep::Home;
}

// ---- Panel texts ----

void LevelMapScript::ShowInfo()
{
    engine::Engine& e = GetEngine();
    const bool zh = Zh();
    const int t = SelThemes;
    SetText(e.Find(ThemeTextPath), ThemeNameOf(t, zh));
    if (EDITOR_MODE != 0) {
        SetText(e.Find(InfoTextPath),
                (zh ? "編輯模式：" : "Editor: ") + std::to_string(PushPingMax) + (zh ? " 個圖釘" : " pins"));
        return;
    }
    const auto& time = S().LevelMapScript.RecordTime;
    const auto& count = S().LevelMapScript.RecordCount;
    int cleared = 0;
    for (int i = 0; i < PushPingMax; ++i)
        if (count[static_cast<size_t>(i)] > 0) ++cleared;
    std::string info;
    // The stored level may lie outside this theme's pins; then the line about it is left out and
    // only the cleared count is shown. Levels are shown from one, so index 4 reads "Level 5".
    if (SelLevelOld >= 0 && SelLevelOld < PushPingMax) {
        const std::string n = std::to_string(SelLevelOld + 1);
        const float best = time[static_cast<size_t>(SelLevelOld)];
        if (zh) info = "第 " + n + " 關  " + (best > 0.0f ? "最佳 " + levelselect::MinSec(best) : "尚未過關");
        else info = "Level " + n + "  " + (best > 0.0f ? "Best " + levelselect::MinSec(best) : "Not cleared yet");
        info += "\n";
    }
    info += (zh ? "已過關 " : "Cleared ") + std::to_string(cleared) + " / " + std::to_string(PushPingMax);
    SetText(e.Find(InfoTextPath), info);
}

} // namespace mj
