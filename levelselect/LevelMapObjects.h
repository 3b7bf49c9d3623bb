// The objects of the level map and the level browsers, registered as templates under the paths the
// scripts instantiate, and the map pictures with their roads through the built-in pin tables:
//
//   texture + template "BackGround/Themes<t>" (t = 0..7): the painted landscape of a theme, and an
//                      object "Themes<t>" with that picture on a quad, "Picture", and a switched-off
//                      "Back Camera"
//   template "Level/PushPins": root "PushPins" with the needle and the collider; children "Shadow",
//                      "PushPin0" ivory head = not yet played, "PushPin1" red head with a glow = current,
//                      "PushPin2" green head = played, "NameText" and "ValText" scene texts. The heads
//                      are painted balls on quads facing the map camera
//   templates "Level/pblv_left", "pblv_right", "pblv_menu", "pblv_random": the browsers' world-space
//                      buttons (quads with colliders, named "<name>(Clone)")
//   templates "Level/pblv_randomtile" and "Level/LevelView4Fix/lv_1".."lv_4": the random browser's
//                      title and the theme titles
#pragma once

#include "engine/Math.h"
#include "engine/Resources.h"

#include <vector>

namespace mj {

// The pins of a theme's built-in table as world x and y, in level order (rows of fewer than four
// fields left out, as the map leaves them out).
std::vector<engine::Vec2> LevelMapPins(int theme);

void RegisterLevelMapObjects(engine::Resources& res);

} // namespace mj
