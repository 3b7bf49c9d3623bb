// The play screen's view turns: the camera turns by itself (the rig's yaw, through S().Rig.AutoYaw,
// which the rig takes smoothly in well under a second) so that the player sees what the game points at.
// - A hint: when either tile of the hinted pair is hidden (behind other tiles, or off the playing field
//   between the top panel and the bottom bar), the smallest turn after which both show.
// - A cleared area: when no tile of another area is in view once the current one is empty, the smallest
//   turn that brings the nearest remaining area into view, zooming out (up to the wheel's limit) when no
//   turn at the present distance does.
// A tile shows when a ray from the camera to its centre or to the middle of one of its sides meets it
// first. Candidate turns are tried in steps of 5 degrees either way, smallest first; the camera's pose
// after a turn is the present one turned about the rig's vertical axis, so no camera moves to look.
// A drag of the player's own during a turn ends it.
#pragma once

#include "state/GameScript.h"

#include <optional>
#include <vector>

namespace mj {

class ViewTurn : public GameScript {
public:
    // Seconds after the current area emptied before the view is checked (its last pair shrinks away).
    static constexpr float AreaCheckDelay = 0.6f;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // The smallest turn (degrees of rig yaw) after which every point of each group shows, 0 when they
    // show already; none when no turn of the search does. Public for tests.
    std::optional<float> TurnToShow(const std::vector<std::vector<engine::GameObject*>>& tiles) const;

private:
    struct Pose {
        engine::Vec3 position;
        engine::Quat rotation;
    };
    struct Field {
        float left, right, bottom, top; // screen pixels, origin bottom left
    };
    engine::GameObject* Camera() const;
    Pose Turned(float degrees, float extraDistance) const;
    Field PlayingField() const;
    bool InField(const Pose& pose, const engine::Vec3& world, const Field& field) const;
    bool Shows(const Pose& pose, engine::GameObject& tile, const Field& field) const;
    void TurnToHint();
    void TurnToNextArea();

    int lastAreaTiles_ = 0;
    float areaCheckIn_ = -1.0f;
};

} // namespace mj
