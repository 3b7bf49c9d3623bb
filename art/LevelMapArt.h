// The art of the level map and the level browsers.
//
// Map pictures: "BackGround/Themes<t>" (t = 0..7) is both a texture (the painted landscape of the
// theme, kMapWidth x kMapHeight) and a template (an object "Themes<t>" with the picture on a quad,
// "Picture", and a switched-off "Back Camera"). The picture covers the world rectangle of MapWorldSize()
// centred on kMapCentre at z = kMapZ; the map's pins stand in front of it at z = 0. Each picture paints
// a road through the pins of its theme's built-in table, so pins and road always agree.
// Themes: 1 spring garden, 2 lakeside pavilion, 3 farm fields, 4 autumn forest, 5 desert oasis,
// 6 snowy mountains, 7 tropical beach, 8 night temple.
//
// Pin: template "Level/PushPins" (root "PushPins" with the needle and the collider; children
// "Shadow", "PushPin0" ivory head = not yet played, "PushPin1" red head with a glow = current,
// "PushPin2" green head = played, "NameText" and "ValText" scene texts). The heads are painted balls
// on quads facing the map camera.
//
// Buttons: the map's button pictures "LevelTexture2D/level_home", "level_random", "level_save",
// "level_left", "level_right"; the browsers' world-space buttons "Level/pblv_left", "pblv_right",
// "pblv_menu", "pblv_random" (quads with colliders, named "<name>(Clone)"), the random browser's title
// "Level/pblv_randomtile" and the theme titles "Level/LevelView4Fix/lv_1".."lv_4".
#pragma once

#include "engine/Math.h"
#include "engine/Resources.h"

namespace mj::art {

inline constexpr int kMapWidth = 1024;
inline constexpr int kMapHeight = 1408;
inline constexpr float kMapPixelsPerUnit = 243.0f;
inline constexpr engine::Vec2 kMapCentre{2.955f, 5.0f};
inline constexpr float kMapZ = 0.5f;
// World height of the horizon on every map picture; sky above it.
inline constexpr float kMapHorizon = 6.86f;
inline engine::Vec2 MapWorldSize()
{
    return engine::Vec2(static_cast<float>(kMapWidth), static_cast<float>(kMapHeight)) / kMapPixelsPerUnit;
}

// The picture of theme t (0..7).
engine::ImageData DrawLevelMap(int theme);

void RegisterLevelMapArt(engine::Resources& res);

} // namespace mj::art
