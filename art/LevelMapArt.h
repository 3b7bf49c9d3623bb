// The pictures of the level map and the level browsers (the objects built from them, the pin and the
// world-space buttons, live with the level map in levelselect/LevelMapObjects).
//
// Map pictures: DrawLevelMap paints the landscape of a theme, kMapWidth x kMapHeight, with a road
// through the pins it is given, so pins and road always agree. The picture covers the world rectangle
// of MapWorldSize() centred on kMapCentre at z = kMapZ; the map's pins stand in front of it at z = 0.
// Themes: 1 spring garden, 2 lakeside pavilion, 3 farm fields, 4 autumn forest, 5 desert oasis,
// 6 snowy mountains, 7 tropical beach, 8 night temple.
//
// Registered here: the meshes "LevelMap/Quad" (a unit square facing -z) and "LevelMap/PinNeedle"; the
// materials "Materials/LevelMap/Themes<t>" (showing the texture "BackGround/Themes<t>", which the level
// map registers with its pins), the pin's "PinShadow", "PinGlow", "PinIvory" (not yet played), "PinRed"
// (current), "PinGreen" (played) and "PinMetal"; the map's button pictures "LevelTexture2D/level_home",
// "level_random", "level_save", "level_left", "level_right"; the faces of the browsers' world-space
// buttons "Level/pblv_left", "pblv_right", "pblv_menu", "pblv_random" (materials "Materials/Level/<name>")
// and the title plate "Level/pblv_title".
#pragma once

#include "engine/Math.h"
#include "engine/Resources.h"

#include <span>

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

// The picture of theme t (0..7) with a road through `pins` (world x and y, in level order).
engine::ImageData DrawLevelMap(int theme, std::span<const engine::Vec2> pins);

void RegisterLevelMapArt(engine::Resources& res);

} // namespace mj::art
