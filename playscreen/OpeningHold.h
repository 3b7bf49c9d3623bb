// Holds the first frames of a play scene back until they show the board. For its first fraction of a
// second a level has no tiles yet (the controller starts the build after a short wait, and the first
// area becomes current a few frames later), and the camera looks at bare ground; presenting those
// frames would open the level on a close-up of the ground. The scene asks the engine to hold its
// frames when it is built, and this script releases them once the board has made its first area
// current and at least half of that area's tiles stand inside the camera's view. The engine's own cap
// (MaxHoldSeconds) shows the scene anyway when a level never gets there.
#pragma once

#include "state/GameScript.h"

namespace mj {

class OpeningHold : public GameScript {
public:
    static constexpr float MaxHoldSeconds = 3.0f;
    // Asks the engine to hold the scene's frames; call while building the scene.
    static void Begin(engine::Engine& e) { e.HoldPresent(MaxHoldSeconds); }

    // After the camera rig's late step, so that the check sees the camera where the frame draws it.
    void LateUpdate() override;

    // Tiles of the current area whose centre projects inside the main camera's view, and all its tiles.
    struct View {
        int inside = 0, tiles = 0;
    };
    View CurrentAreaInView() const;
};

} // namespace mj
