// The eight themed settings around the play area: a ground disc at y = -4 with a painted texture,
// props far from the centre (trees, buildings, mountains, ...), and a sky picture.
//
// "Scenery/Theme<n>" (n = 1..8) builds a root "SceneryTheme<n>" with two children: "Ground"
// (mesh "Ground_<n>", material "Materials/Scenery/Ground<n>" on texture "Tex/Ground_<n>") and
// "Props" (mesh "SceneryProps_<n>", one submesh per look). "Sky/Theme<n>" is the sky texture
// (kSkyWidth x kSkyHeight, top row at the zenith side) that a camera names in Camera.sky.
//
// Themes: 1 spring garden, 2 pavilion by a lake, 3 farm fields, 4 autumn forest, 5 desert oasis,
// 6 snowy mountains, 7 tropical beach, 8 night temple.
#pragma once

#include "engine/Resources.h"

#include <string>
#include <vector>

namespace mj::art {

inline constexpr int kThemeCount = 8;
inline constexpr float kGroundY = -4.0f;
inline constexpr float kGroundRadius = 400.0f;
inline constexpr float kPropMinRadius = 60.0f; // nothing stands nearer to the centre
inline constexpr int kSkyWidth = 256;
inline constexpr int kSkyHeight = 512;
inline constexpr int kGroundTextureSize = 1024;

// The light of a theme: the sun's (or the moon's) colour, strength and direction, and the ambient
// light of its sky.
struct SceneLight {
    engine::Vec3 color{1.0f, 0.97f, 0.9f};
    float intensity = 1.0f;
    engine::Vec3 ambient{0.35f, 0.37f, 0.42f};
    engine::Vec3 sunEuler{50.0f, -35.0f, 0.0f}; // degrees
};
SceneLight LightFor(int theme); // theme 1..8

engine::ImageData DrawSky(int theme);    // theme 1..8
engine::ImageData DrawGround(int theme); // the ground texture
engine::MeshData BuildGround(int theme);
engine::MeshData BuildProps(int theme);
// The material paths of the props mesh's submeshes, in submesh order.
std::vector<std::string> PropMaterials(int theme);

void RegisterScenery(engine::Resources& res);

} // namespace mj::art
