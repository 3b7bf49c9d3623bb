/*
 * Watches two triggers each frame, a raised hint flag and a countdown begun when the current area
 * runs out of tiles, and answers each with a search for a camera yaw. Both searches gather the
 * live tiles by their names, build trial poses with Turned and test them against the part of the
 * screen left free by the bars. The hint search also casts rays to the tiles, while the area
 * search only projects points. The result goes to S().Rig.AutoYaw, and the area search may also
 * raise the rig's distance.
 */
#include "playscreen/ViewTurn.h"

#include "engine/Ui.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

namespace mj {

using engine::GameObject;
using engine::Vec3;

namespace {

constexpr const char* kCameraPath = "Cameras/CameraRig/Pivot/MainCamera";
constexpr const char* kRigPath = "Cameras/CameraRig";
constexpr float kStep = 5.0f;
constexpr float kFarthest = 120.0f; // the wheel's and the pinch's far limit

// Fields of a live tile's name "MJ:area:index:face:x:y:z": area and index; false for anything else.
bool TileFields(const std::string& name, int& area, int& index)
{
    // For "MJ:3:17:2:0:1:0" the colons sit at a = 4 and b = 7, giving area 3 and index 17. The
    // colon after the index is required, so "MJ:3:17" is refused.
    if (name.rfind("MJ:", 0) != 0) return false;
    const size_t a = name.find(':', 3);
    if (a == std::string::npos) return false;
    const size_t b = name.find(':', a + 1);
    if (b == std::string::npos) return false;
    // stoi throws on text that is no number or out of range. The area may already be written when
    // the index fails, so the outputs count only when the result is true.
    try {
        area = std::stoi(name.substr(3, a - 3));
        index = std::stoi(name.substr(a + 1, b - a - 1));
    } catch (...) {
        return false;
    }
    return true;
}

} // namespace

// AutoYaw lives in the shared state and outlasts this script, so it is cleared at both ends to
// keep an unfinished turn out of the next scene.
void ViewTurn::Start() { S().Rig.AutoYaw = 0.0f; }

void ViewTurn::OnDestroy() { S().Rig.AutoYaw = 0.0f; }

void ViewTurn::Update()
{
    auto& rig = S().Rig;
    // The player's own drag takes the camera back.
    if (rig.RotXVal != 0.0f || rig.RotYVal != 0.0f) rig.AutoYaw = 0.0f;

    auto& play = S().PlayScript;
    // The flag is lowered before the search, so one hint gives one search even if no turn is
    // found. The drag test above comes first, so it cannot cancel a turn found in the same frame.
    if (play.HintShownFlag) {
        play.HintShownFlag = false;
        TurnToHint();
    }

    const auto& board = S().MakeCube;
    // Only the change from some tiles to none starts the countdown: 2 in the last frame and 0 now,
    // with CardAmount still above 0. A finished board starts nothing.
    if (lastAreaTiles_ > 0 && board.CardSeledAmount == 0 && board.CardAmount > 0) areaCheckIn_ = AreaCheckDelay;
    lastAreaTiles_ = board.CardSeledAmount;
    // Below zero means not running. The counts are tested again at the end because a new area may
    // have been taken up during the delay.
    if (areaCheckIn_ >= 0.0f) {
        areaCheckIn_ -= DeltaTime();
        if (areaCheckIn_ < 0.0f && board.CardSeledAmount == 0 && board.CardAmount > 0) TurnToNextArea();
    }
}

// Looked up afresh on each call. Turned and InField use the result without a test, so their
// callers must make sure first that a camera exists.
GameObject* ViewTurn::Camera() const
{
    GameObject* cam = GetEngine().Find(kCameraPath);
    return engine::Exists(cam) && cam->camera ? cam : nullptr;
}

// Position and rotation take the same turn, so the camera keeps its height and its view of the
// axis. With the rig at the origin and a level camera at (0, 0, -10) facing it, 180 degrees gives
// (0, 0, 10), and an extra distance of 5 makes that (0, 0, 15).
ViewTurn::Pose ViewTurn::Turned(float degrees, float extraDistance) const
{
    GameObject* cam = Camera();
    GameObject* rig = GetEngine().Find(kRigPath);
    Pose p{cam->Position(), cam->Rotation()};
    if (!engine::Exists(rig)) return p;
    const engine::Quat turn = engine::EulerToQuat(0.0f, degrees, 0.0f);
    const Vec3 axis = rig->Position();
    p.position = axis + turn * (p.position - axis);
    p.rotation = turn * p.rotation;
    // Further out along the camera's own backward axis.
    p.position -= (p.rotation * Vec3(0.0f, 0.0f, 1.0f)) * extraDistance;
    return p;
}

// Starts from the screen less 8 pixels a side; the bars can only narrow it. A bottom bar at y 0
// and 150 high lifts the lower edge from 8 to 150.
ViewTurn::Field ViewTurn::PlayingField() const
{
    engine::Engine& e = GetEngine();
    Field f{8.0f, static_cast<float>(e.ScreenWidth()) - 8.0f, 8.0f, static_cast<float>(e.ScreenHeight()) - 8.0f};
    if (GameObject* bar = e.Find("UiPanel/MenuPanel/Canvas/BottomBack"); engine::Exists(bar) && bar->rect) {
        const engine::Vec4 r = engine::UiScreenRect(*bar);
        f.bottom = std::max(f.bottom, r.y + r.w);
    }
    if (GameObject* top = e.Find("UiPanel/MenuPanel/Canvas/TopBack"); engine::Exists(top) && top->rect)
        f.top = std::min(f.top, engine::UiScreenRect(*top).y);
    return f;
}

bool ViewTurn::InField(const Pose& pose, const Vec3& world, const Field& field) const
{
    GameObject* cam = Camera();
    const engine::Camera& c = *cam->camera;
    const engine::Vec4 px = GetEngine().CameraPixelRect(c);
    // As the engine projects (engine::Engine::WorldToScreenPoint), for the pose given.
    const Vec3 local = glm::inverse(pose.rotation) * (world - pose.position);
    // Points behind the camera must go before the division below, which would mirror them onto the
    // screen.
    if (local.z <= c.nearClip) return false;
    // The field of view is vertical, so only x is corrected for the aspect. At 90 degrees t is 1,
    // and local (2, 1, 4) in a 200 by 100 rectangle at the origin lands on (125, 62.5).
    const float t = std::tan(glm::radians(c.fieldOfView) * 0.5f);
    const float x = px.x + (local.x / (local.z * t * px.z / px.w) + 1.0f) * 0.5f * px.z;
    const float y = px.y + (local.y / (local.z * t) + 1.0f) * 0.5f * px.w;
    return x >= field.left && x <= field.right && y >= field.bottom && y <= field.top;
}

bool ViewTurn::Shows(const Pose& pose, GameObject& tile, const Field& field) const
{
    constexpr float h = 0.36f; // just inside a side of a tile in its cell of 0.81
    const Vec3 offsets[] = {{0, 0, 0}, {0, h, 0}, {-h, 0, 0}, {h, 0, 0}, {0, 0, -h}, {0, 0, h}, {0, -h, 0}};
    // One point that is in the field and hit first is enough, so a partly covered tile still
    // shows. The offsets follow the world's axes, not the tile's.
    for (const Vec3& d : offsets) {
        const Vec3 p = tile.Position() + d;
        if (!InField(pose, p, field)) continue;
        const Vec3 to = p - pose.position;
        const float dist = glm::length(to);
        if (dist < 1e-4f) continue;
        engine::RaycastHit hit;
        // The ray runs 1 unit past the point so that rounding cannot end it short of the tile.
        if (GetEngine().GetPhysics().Raycast(engine::Ray{pose.position, to / dist}, dist + 1.0f, hit) &&
            hit.object == &tile)
            return true;
    }
    return false;
}

std::optional<float> ViewTurn::TurnToShow(const std::vector<std::vector<GameObject*>>& groups) const
{
    if (!Camera()) return std::nullopt;
    const Field field = PlayingField();
    // Tries 0, 5, -5, 10, -10 and so on to 180 and -180, so the first success is the smallest turn
    // and a tie goes to the positive side.
    for (int i = 0; i <= static_cast<int>(180.0f / kStep); ++i) {
        for (const float sign : {1.0f, -1.0f}) {
            if (i == 0 && sign < 0.0f) continue;
            const float turn = sign * kStep * static_cast<float>(i);
            const Pose pose = Turned(turn, 0.0f);
            const bool all = std::all_of(groups.begin(), groups.end(), [&](const std::vector<GameObject*>& g) {
                return std::all_of(g.begin(), g.end(), [&](GameObject* t) { return Shows(pose, *t, field); });
            });
            if (all) return turn;
        }
    }
    return std::nullopt;
}

void ViewTurn::TurnToHint()
{
    const auto& pair = S().PlayScript.HintPair;
    std::vector<GameObject*> tiles;
    GetEngine().ForEachActiveObject([&](GameObject& o) {
        int area = 0, index = 0;
        if (TileFields(o.Name(), area, index) && (index == pair[0] || index == pair[1])) tiles.push_back(&o);
    });
    // Does nothing unless both tiles of the pair are still active.
    if (tiles.size() != 2) return;
    const std::optional<float> turn = TurnToShow({tiles});
    if (turn && *turn != 0.0f) {
        Log("Hint view turn " + std::to_string(static_cast<int>(*turn)));
        S().Rig.AutoYaw = *turn;
    }
}

void ViewTurn::TurnToNextArea()
{
    GameObject* rig = GetEngine().Find(kRigPath);
    if (!Camera() || !engine::Exists(rig)) return;
    std::map<int, std::vector<GameObject*>> areas;
    GetEngine().ForEachActiveObject([&](GameObject& o) {
        int area = 0, index = 0;
        if (TileFields(o.Name(), area, index)) areas[area].push_back(&o);
    });
    if (areas.empty()) return;
    const Field field = PlayingField();
    const Pose now = Turned(0.0f, 0.0f);
    // Only the tiles' centres are projected here; a tile hidden behind others still counts as in
    // view.
    for (const auto& [area, tiles] : areas)
        for (GameObject* t : tiles)
            if (InField(now, t->Position(), field)) return; // another area is in view already

    // The nearest remaining area, by the distance of its middle from the point the camera turns round.
    const Vec3 centre = rig->Position();
    Vec3 goal(0.0f);
    float nearest = 1e30f;
    for (const auto& [area, tiles] : areas) {
        Vec3 mid(0.0f);
        for (GameObject* t : tiles) mid += t->Position();
        mid /= static_cast<float>(tiles.size());
        const float d = glm::length(mid - centre);
        // The map runs in rising area number and the test is strict, so at equal distance the
        // lower number wins.
        if (d < nearest) {
            nearest = d;
            goal = mid;
        }
    }
    // A reference into the rig's state: adding to it below is what zooms the camera out.
    float& distance = S().Rig.closestDistance1;
    // All turns are tried at one distance before the next. From 40 the step is 10, so the extra
    // runs from 0 to 80; the small tolerance lets exactly 120 through despite rounding. If nothing
    // fits, the view stays as it is.
    for (float extra = 0.0f; distance + extra <= kFarthest + 1e-3f; extra += std::max(8.0f, distance * 0.25f)) {
        for (int i = 0; i <= static_cast<int>(180.0f / kStep); ++i) {
            for (const float sign : {1.0f, -1.0f}) {
                if (i == 0 && sign < 0.0f) continue;
                const float turn = sign * kStep * static_cast<float>(i);
                if (!InField(Turned(turn, extra), goal, field)) continue;
                Log("Area view turn " + std::to_string(static_cast<int>(turn)) + ", zoom +" +
                    std::to_string(static_cast<int>(extra)));
                S().Rig.AutoYaw = turn;
                distance += extra;
                return;
            }
        }
    }
}

} // namespace mj
