// Where on the screen a tap picks a given object: a point whose pick ray, through the camera, hits that
// object's collider before any other. Scripted taps aim there, and the test dump tells the same points.
//
// The candidates are the object's centre and the points at `reach` world units from it along the six
// world directions (a tile sits in a cell of 0.81 units, so 0.25 to 0.36 stays on its visible faces),
// in that order. With a `margin`, the rays through the four points that many pixels diagonally around
// the candidate must hit the object too: such a "firm" point still picks its object when a touch lands a
// pixel or two off it (a browser hands touches on in whole CSS pixels). A point under a retained-UI button
// is no tap point: the button would take the tap.
#pragma once

#include "engine/Math.h"

#include <optional>

namespace engine {

class Engine;
class GameObject;

// The object whose collider a pick of `target` hits: the target itself or its nearest ancestor with a
// box collider; nullptr when none has one.
const GameObject* PickedBody(const GameObject& target);

// The first candidate point that picks `target` (screen pixels, origin bottom left), or nullopt when
// none does (hidden behind other objects, off the screen, behind the camera, or no collider at all).
std::optional<Vec2> FindTapPoint(Engine& engine, const GameObject& camera, const GameObject& target, float reach,
                                 float margin);

// The tap point that scripted taps and the dump use: with `firmFirst`, a firm point well inside the
// faces (reach 0.25, margin 2 pixels) first; then any point just inside a face (reach 0.36). `firm` (when
// given) says whether the point found is firm.
std::optional<Vec2> BestTapPoint(Engine& engine, const GameObject& camera, const GameObject& target, bool firmFirst,
                                 bool* firm = nullptr);

} // namespace engine
