#include "playscreen/Autoplay.h"

#include "board/MakeCube.h"
#include "board/model/TileName.h"
#include "catalogue/TableName.h"
#include "engine/Ui.h"
#include "playscreen/OrbitCameraRig.h"
#include "playscreen/PlayScript.h"
#include "state/Game.h"

#include <cmath>
#include <map>
#include <cstdio>
#include <sstream>

namespace mj {

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

namespace {

constexpr float kHold = 0.12f;     // a tap's hold: longer than the pick's 0.05 s guard after a press
constexpr float kDragHold = 0.16f; // before a drag moves: the drag turns the camera after 0.1 s only
constexpr float kStuckWait = 2.5f; // an area without a pair gets this long for the board's own reshuffle

} // namespace

Autoplay::Autoplay(Game& game, int theme, int level, std::FILE* out)
    : game_(game), theme_(theme), level_(level), out_(out ? out : stdout)
{
}

float Autoplay::Now() const { return game_.engine.GetTime().time; }

Vec2 Autoplay::SafePoint(const PlayScript& play) const
{
    engine::Engine& e = game_.engine;
    const float w = static_cast<float>(e.ScreenWidth()), h = static_cast<float>(e.ScreenHeight());
    if (play.PanelLimitPos.y < h - 4.0f) {
        for (const float fx : {0.5f, 0.25f, 0.75f, 0.05f, 0.95f}) {
            const Vec2 p(std::round(w * fx), std::round((play.PanelLimitPos.y + h) * 0.5f));
            if (!engine::UiButtonAt(e, p)) return p;
        }
    }
    return e.GetInput().MousePosition();
}

float Autoplay::MouseScale() const
{
    GameObject* o = game_.engine.Find("PlayScript");
    const PlayScript* p = engine::Exists(o) ? o->GetScript<PlayScript>() : nullptr;
    return p ? p->MouseMoveScale : 1.0f;
}

void Autoplay::Line(const std::string& s)
{
    std::fprintf(out_, "%s\n", s.c_str());
    std::fflush(out_);
}

bool Autoplay::Begin(std::string& error)
{
    if (TableName::Name(theme_, level_).empty()) {
        error = "no level " + std::to_string(theme_ + 1) + "-" + std::to_string(level_ + 1);
        return false;
    }
    auto& menu = game_.state.MenuScript;
    menu.SelThemes = theme_;
    menu.SelLevel = level_;
    menu.SelProgress = -1;
    menu.SelContinue = false;
    menu.DemoRunFlag = false;
    if (!game_.engine.LoadSceneNow("MainGame_Paradise")) {
        error = "no play scene";
        return false;
    }
    phase_ = Phase::WaitPlay;
    return true;
}

void Autoplay::Finish(bool won, const std::string& why)
{
    const auto& ps = game_.state.PlayScript;
    std::ostringstream o;
    o << (won ? "won" : "lost") << " level " << theme_ + 1 << "-" << level_ + 1 << " in "
      << PlayScript::FormatMinSec(ps.CurrentRunTime);
    char secs[32];
    std::snprintf(secs, sizeof secs, " (%.2f s)", ps.CurrentRunTime);
    o << secs << ", " << pairs_ << " pairs, " << hintsAtStart_ - ps.HintCount << " hints, "
      << reshufflesAtStart_ - ps.ReshuffleCount << " reshuffles";
    if (!why.empty()) o << ": " << why;
    Line(o.str());
    finished_ = true;
    won_ = won;
    phase_ = Phase::Done;
    game_.engine.Quit();
}

bool Autoplay::InputReady(const MakeCube& board, const PlayScript& play) const
{
    return cameraStill_ && play.StartRunFlag && play.BusyTime <= 0.0f && play.KeyBusyTime <= 0.0f &&
           play.CheckRayTime < 0.0f && !play.MouseDownFlag && board.Model().ReadyForPick();
}

bool Autoplay::TapPoint(const GameObject& tile, const PlayScript& play, Vec2& point, bool* offScreen) const
{
    engine::Engine& e = game_.engine;
    GameObject* cam = play._camPlayer;
    if (!engine::Exists(cam) || !cam->camera) return false;
    const Vec3 centre = tile.Position();
    const Vec3 toCam = cam->Position() - centre;
    // The centre first, then points on the three faces that look at the camera: each face's middle
    // and four points towards its corners.
    Vec3 candidates[16] = {centre};
    int n = 1;
    const Vec3 axes[3] = {tile.Right(), tile.Up(), tile.Forward()};
    for (int a = 0; a < 3; ++a) {
        const Vec3 d = glm::dot(axes[a], toCam) >= 0.0f ? axes[a] : -axes[a];
        const Vec3 face = centre + d * 0.3f;
        const Vec3& u = axes[(a + 1) % 3];
        const Vec3& v = axes[(a + 2) % 3];
        candidates[n++] = face;
        for (const float su : {-0.22f, 0.22f})
            for (const float sv : {-0.22f, 0.22f}) candidates[n++] = face + u * su + v * sv;
    }
    const float w = static_cast<float>(e.ScreenWidth()), h = static_cast<float>(e.ScreenHeight());
    for (int i = 0; i < n; ++i) {
        const Vec3 s = e.WorldToScreenPoint(*cam, candidates[i]);
        const Vec2 p(std::round(s.x), std::round(s.y));
        if (s.z <= cam->camera->nearClip || p.x < 4.0f || p.y < 4.0f || p.x > w - 4.0f || p.y > h - 4.0f ||
            p.y >= play.PanelLimitPos.y - 2.0f) {
            // Outside the playing field: the top panel takes no picks either.
            if (offScreen) *offScreen = true;
            continue;
        }
        if (engine::UiButtonAt(e, p) != nullptr) {
            // The bottom bar would take the tap.
            if (offScreen) *offScreen = true;
            continue;
        }
        // The point and the pixels around it must all reach the tile: a tap on a tile's very edge
        // could pick its neighbour once anything moves by a hair.
        auto reaches = [&](Vec2 q) {
            engine::RaycastHit hit;
            return e.GetPhysics().Raycast(e.ScreenPointToRay(*cam, q), play._fDistance, hit) && hit.object == &tile;
        };
        if (!reaches(p) || !reaches(p + Vec2(2.0f, 0.0f)) || !reaches(p - Vec2(2.0f, 0.0f)) ||
            !reaches(p + Vec2(0.0f, 2.0f)) || !reaches(p - Vec2(0.0f, 2.0f)))
            continue;
        point = p;
        return true;
    }
    return false;
}

// A pair of the current area that can be tapped, from the pairs the board's model says a pick would take.
bool Autoplay::ChoosePair(MakeCube& board, const PlayScript& play, Tap& first, Tap& second, bool& anyPair,
                          bool& offScreen) const
{
    anyPair = false;
    offScreen = false;
    const BoardModel& model = board.Model();
    std::vector<BoardMove> moves;
    model.ListMoves(moves);
    struct Look {
        int tap = 0; // 0 not looked at, 1 tappable at `point`, -1 not tappable
        Vec2 point{0.0f};
    };
    std::map<int, Look> looks;
    auto object = [&](int idx) -> GameObject* {
        GameObject* obj = board.TileObject(idx);
        return engine::Exists(obj) && LooksLikeTileName(obj->Name()) ? obj : nullptr;
    };
    auto tappable = [&](int idx, GameObject& obj) -> const Look* {
        Look& l = looks[idx];
        if (l.tap == 0) l.tap = TapPoint(obj, play, l.point, &offScreen) ? 1 : -1;
        return l.tap > 0 ? &l : nullptr;
    };
    // A tile already selected goes first: only its partner needs a tap then.
    const int selected = model.SelectedTile();
    auto tryPair = [&](int a, int b) {
        GameObject* oa = object(a);
        GameObject* ob = object(b);
        if (!oa || !ob) return false;
        anyPair = true;
        const Look* la = a == selected ? nullptr : tappable(a, *oa);
        if (a != selected && !la) return false;
        const Look* lb = tappable(b, *ob);
        if (!lb) return false;
        first = {la ? la->point : Vec2(-1.0f), oa->Name()};
        second = {lb->point, ob->Name()};
        return true;
    };
    // Either tile of two free twins may go first; a blocked twin only second.
    auto bothFree = [&](const BoardMove& mv) {
        const BoardTile& t = model.Tile(mv.Second);
        return model.CheckOneCanbeSelect(t.X, t.Y, t.Z, 0) == 0;
    };
    if (selected >= 0)
        for (const BoardMove& mv : moves)
            if ((mv.First == selected && tryPair(mv.First, mv.Second)) ||
                (mv.Second == selected && bothFree(mv) && tryPair(mv.Second, mv.First)))
                return true;
    for (const BoardMove& mv : moves)
        if (tryPair(mv.First, mv.Second) || (bothFree(mv) && tryPair(mv.Second, mv.First))) return true;
    return false;
}

bool Autoplay::ChooseOtherArea(MakeCube& board, const PlayScript& play, Tap& tap) const
{
    const int current = game_.state.MakeCube.TouchLocShapeo;
    for (int r = 0; r < board.Model().RecordCount() && r < MakeCube::MastMax; ++r) {
        if (r == current) continue;
        GameObject* mast = board.MastObject(r);
        if (!engine::Exists(mast)) continue;
        for (GameObject* c : mast->Children()) {
            Vec2 p;
            if (!c->IsDestroyed() && LooksLikeTileName(c->Name()) && TapPoint(*c, play, p, nullptr)) {
                tap = {p, c->Name()};
                return true;
            }
        }
    }
    return false;
}

void Autoplay::StartTap(Action a, const Tap& tap)
{
    action_ = a;
    point_ = tap.point;
    step_ = 0;
    phase_ = Phase::Acting;
}

void Autoplay::StartDrag(Vec2 delta)
{
    action_ = Action::Drag;
    const engine::Engine& e = game_.engine;
    // Start low in the middle of the playing field, away from the buttons.
    point_ = Vec2(std::round(e.ScreenWidth() * 0.5f), std::round(e.ScreenHeight() * 0.45f));
    // Steps of one unit on the pointer's 720-pixel scale: inside the drag window of the controller.
    const float stepX = e.ScreenWidth() / 72.0f, stepY = e.ScreenHeight() / 72.0f;
    const float frames = std::max(std::fabs(delta.x) / stepX, std::fabs(delta.y) / stepY);
    dragFrames_ = std::max(1, static_cast<int>(std::ceil(frames)));
    dragStep_ = delta / static_cast<float>(dragFrames_);
    step_ = 0;
    phase_ = Phase::Acting;
}

void Autoplay::StartWheel(int notches)
{
    action_ = Action::Wheel;
    wheelNotches_ = notches;
    step_ = 0;
    phase_ = Phase::Acting;
}

void Autoplay::StartClick(const std::string& uiPath)
{
    GameObject* o = game_.engine.Find(uiPath);
    if (!engine::Exists(o) || !o->rect) return;
    const engine::Vec4 r = engine::UiScreenRect(*o);
    StartTap(Action::ClickButton, {Vec2(r.x + r.z * 0.5f, r.y + r.w * 0.5f), uiPath});
}

// One frame of the running action.
void Autoplay::RunAction()
{
    engine::Input& in = game_.engine.GetInput();
    switch (action_) {
    case Action::TapFirst:
    case Action::TapSecond:
    case Action::SwitchArea:
    case Action::ClickButton:
    case Action::ResetPointer:
        if (step_ == 0) {
            in.FeedPointerMove(point_);
            step_ = 1;
        } else if (step_ == 1) {
            in.FeedPointerButton(0, true);
            stepTime_ = Now();
            step_ = 2;
        } else if (Now() - stepTime_ >= kHold) {
            in.FeedPointerButton(0, false);
            phase_ = Phase::Verify;
        }
        break;
    case Action::Drag:
        if (step_ == 0) {
            in.FeedPointerMove(point_);
            step_ = 1;
        } else if (step_ == 1) {
            in.FeedPointerButton(0, true);
            stepTime_ = Now();
            step_ = 2;
        } else if (step_ == 2) {
            if (Now() - stepTime_ >= kDragHold) step_ = 3;
        } else if (step_ == 3) {
            if (dragFrames_-- > 0) {
                in.FeedPointerMove(in.MousePosition() + dragStep_);
            } else {
                in.FeedPointerButton(0, false);
                phase_ = Phase::Verify;
            }
        }
        break;
    case Action::Wheel:
        // One notch every other frame: the controller zooms once per frame it sees the wheel.
        if (step_++ % 2 == 0) {
            in.FeedWheel(wheelNotches_ > 0 ? 1.0f : -1.0f);
            wheelNotches_ += wheelNotches_ > 0 ? -1 : 1;
        }
        if (wheelNotches_ == 0) phase_ = Phase::Verify;
        break;
    case Action::None: phase_ = Phase::Decide; break;
    }
}

// The camera shows no tappable pair: back out when tiles are off screen, otherwise go through a round
// of views, eight directions at each of five tilts, until something can be tapped.
void Autoplay::Adjust(bool offScreen)
{
    ++adjustments_;
    engine::Engine& e = game_.engine;
    if (offScreen && game_.state.Rig.closestDistance1 < 110.0f && zoomOuts_ < 8) {
        ++zoomOuts_;
        StartWheel(-3);
        return;
    }
    GameObject* rigObj = e.Find("Cameras/CameraRig");
    const OrbitCameraRig* rig = engine::Exists(rigObj) ? rigObj->GetScript<OrbitCameraRig>() : nullptr;
    if (!rig) {
        StartDrag(Vec2(0.2f * e.ScreenWidth(), 0.0f));
        return;
    }
    static constexpr float kTilts[] = {28.0f, 8.0f, 52.0f, -20.0f, 72.0f};
    // Degrees the rig turns per pixel of drag: axis 0.1 per pixel, times 1.25, times its turn speed,
    // with the movement counted on the 540 x 960 window.
    const float perPixel = 0.1f * 1.25f * MouseScale() * rig->m_TurnSpeed;
    const float perPixelX = perPixel * 540.0f / static_cast<float>(e.ScreenWidth());
    const float perPixelY = perPixel * 960.0f / static_cast<float>(e.ScreenHeight());
    for (int tries = 0; tries < 2; ++tries) {
        if (viewReached_) {
            ++viewIndex_;
            viewReached_ = false;
        }
        // A tilt the ground does not allow is looked from as low as the rig goes.
        const float tilt = std::max(kTilts[(viewIndex_ / 8) % 5], rig->LowestTilt());
        const float yaw = 45.0f * static_cast<float>(viewIndex_ % 8);
        const float dTilt = tilt - rig->m_TiltAngle;
        float dYaw = std::fmod(yaw - rig->m_LookAngle, 360.0f);
        if (dYaw > 180.0f) dYaw -= 360.0f;
        if (dYaw < -180.0f) dYaw += 360.0f;
        if (std::fabs(dTilt) > 3.0f) {
            StartDrag(Vec2(0.0f, -dTilt / perPixelY));
            return;
        }
        if (std::fabs(dYaw) > 3.0f) {
            StartDrag(Vec2(dYaw / perPixelX, 0.0f));
            return;
        }
        viewReached_ = true;
    }
}

void Autoplay::Decide(MakeCube& board, PlayScript& play)
{
    auto& shared = game_.state;
    if (shared.PlayScript.GameOverType >= 1) {
        phase_ = Phase::Ending;
        return;
    }
    if (play.MouseDownFlag && !game_.engine.GetInput().GetMouseButton(0) && play.KeyBusyTime <= 0.0f &&
        play.CheckRayTime < 0.0f) {
        // The controller missed a release (a button took it): press and release on the top panel, where
        // a tap picks nothing, to clear it.
        StartTap(Action::ResetPointer, {SafePoint(play), ""});
        return;
    }
    if (!InputReady(board, play)) return;
    if (shared.MakeCube.CardAmount <= 0) return; // the last pair is gone: the win follows

    cardsBefore_ = shared.MakeCube.CardAmount;
    areaBefore_ = shared.MakeCube.TouchLocShapeo;

    Tap tap;
    if (misses_ >= 3) {
        // Taps keep landing elsewhere: look from another side.
        misses_ = 0;
        Adjust(false);
        return;
    }
    if (shared.MakeCube.CardSeledAmount <= 0) {
        if (ChooseOtherArea(board, play, tap)) StartTap(Action::SwitchArea, tap);
        else Adjust(true);
        return;
    }

    bool anyPair = false, offScreen = false;
    if (ChoosePair(board, play, first_, second_, anyPair, offScreen)) {
        stuckSince_ = -1.0f;
        if (first_.point.x < 0.0f) StartTap(Action::TapSecond, second_);
        else StartTap(Action::TapFirst, first_);
        return;
    }
    if (anyPair) {
        stuckSince_ = -1.0f;
        // After a whole round of views, try elsewhere: another area, or new faces here.
        if (adjustments_ > 45) {
            adjustments_ = 0;
            if (ChooseOtherArea(board, play, tap)) {
                StartTap(Action::SwitchArea, tap);
                return;
            }
            if (shared.PlayScript.ReshuffleCount > 0) {
                StartClick(std::string(PlayScript::PanelPrefix) + "ButtonReshuffle");
                return;
            }
        }
        Adjust(offScreen);
        return;
    }
    // No pair in this area: give the board time for its own reshuffle, then go elsewhere, and as a last
    // resort ask for a reshuffle.
    if (stuckSince_ < 0.0f) stuckSince_ = Now();
    if (Now() - stuckSince_ < kStuckWait) return;
    stuckSince_ = -1.0f;
    if (ChooseOtherArea(board, play, tap)) {
        StartTap(Action::SwitchArea, tap);
    } else if (shared.PlayScript.ReshuffleCount > 0) {
        StartClick(std::string(PlayScript::PanelPrefix) + "ButtonReshuffle");
    } else {
        Adjust(true);
    }
}

void Autoplay::AfterAction(MakeCube& board)
{
    auto& shared = game_.state;
    switch (action_) {
    case Action::TapFirst:
        if (board.Model().SelectedTile() >= 0 && board.SeledName0 == first_.name) {
            // The partner's tap follows as soon as the controller takes picks again.
            haveSecond_ = true;
        } else {
            ++misses_;
        }
        break;
    case Action::TapSecond:
        haveSecond_ = false;
        if (shared.MakeCube.CardAmount == cardsBefore_ - 2) {
            ++pairs_;
            misses_ = 0;
            adjustments_ = 0;
            zoomOuts_ = 0;
            std::ostringstream o;
            o << "pair " << pairs_ << ": area " << shared.MakeCube.TouchLocShapeo << ", " << first_.name << " + "
              << second_.name << ", " << shared.MakeCube.CardAmount << " tiles left, "
              << PlayScript::FormatMinSec(shared.PlayScript.CurrentRunTime);
            Line(o.str());
        } else {
            ++misses_;
        }
        break;
    case Action::SwitchArea:
        if (shared.MakeCube.TouchLocShapeo != areaBefore_) adjustments_ = 0;
        else ++misses_;
        break;
    default: break;
    }
    action_ = Action::None;
    phase_ = Phase::Decide;
}

void Autoplay::BeforeFrame()
{
    if (finished_) return;
    ++frames_;
    engine::Engine& e = game_.engine;
    GameObject* scripts = e.Find("Scripts");
    GameObject* controller = e.Find("PlayScript");
    MakeCube* board = engine::Exists(scripts) ? scripts->GetScript<MakeCube>() : nullptr;
    PlayScript* play = engine::Exists(controller) ? controller->GetScript<PlayScript>() : nullptr;

    if (frames_ > frameBudget) {
        Finish(false, "gave up after " + std::to_string(frameBudget) + " frames");
        return;
    }
    if (!board || !play) {
        if (frames_ > 600) Finish(false, "the play scene has no board or no controller");
        return;
    }
    const auto& shared = game_.state;
    // A tap goes where the camera shows the tile: wait while the rig still glides to a new area.
    if (engine::Exists(play->_camPlayer)) {
        const Vec3 p = play->_camPlayer->Position();
        const Vec3 f = play->_camPlayer->Forward();
        cameraStill_ = glm::length(p - lastCamPos_) < 0.0005f && glm::length(f - lastCamForward_) < 2e-5f;
        lastCamPos_ = p;
        lastCamForward_ = f;
    }

    switch (phase_) {
    case Phase::WaitPlay:
        if (play->StartRunFlag && play->BusyTime <= 0.0f && board->Model().Stage() >= BuildStep::Playing) {
            playOpenedAt_ = Now();
            // Large levels take longer: about a second and a half per tile at most.
            frameBudget = std::max(frameBudget, frames_ + 3600 + 90LL * shared.MakeCube.CardAmount);
            hintsAtStart_ = shared.PlayScript.HintCount;
            reshufflesAtStart_ = shared.PlayScript.ReshuffleCount;
            Line("playing level " + std::to_string(theme_ + 1) + "-" + std::to_string(level_ + 1) + ": " +
                 std::to_string(shared.MakeCube.CardAmount) + " tiles");
            phase_ = Phase::Decide;
        } else if (play->StartRunFlag && Now() > 30.0f) {
            Finish(false, "the board was not built" + (shared.PlayScript.ErrorMessage.empty()
                                                           ? std::string()
                                                           : " (" + shared.PlayScript.ErrorMessage.substr(1) + ")"));
            return;
        }
        if (phase_ != Phase::Decide) return;
        [[fallthrough]];
    case Phase::Decide:
        if (shared.MakeCube.CardAmount <= 0 && shared.PlayScript.GameOverType == 0 && Now() - playOpenedAt_ > 3.0f &&
            pairs_ == 0) {
            Finish(false, "the level has no tiles");
            return;
        }
        if (haveSecond_ && InputReady(*board, *play) && shared.PlayScript.GameOverType == 0) {
            // Look again: the first tap may have changed what the ray sees.
            Vec2 p;
            GameObject* partner = e.Find(second_.name);
            if (engine::Exists(partner) && board->Model().SelectedTile() >= 0 && board->SeledName0 == first_.name &&
                TapPoint(*partner, *play, p, nullptr)) {
                second_.point = p;
                cardsBefore_ = shared.MakeCube.CardAmount;
                StartTap(Action::TapSecond, second_);
            } else {
                haveSecond_ = false;
            }
            break;
        }
        if (!haveSecond_) Decide(*board, *play);
        break;
    case Phase::Acting: RunAction(); break;
    case Phase::Verify:
        // The release went in last frame and the controller has handled it: judge the result.
        AfterAction(*board);
        break;
    case Phase::Ending:
        if (shared.PlayScript.GameOverType >= 2) Finish(true, "");
        break;
    case Phase::Done: break;
    }
}

} // namespace mj
