// Colours: the perceptual colour space used to spread colours apart, the tile's ivory, and the 79
// plain area colours registered as "Materials/Genel/mp_mat_0".."mp_mat_78".
#pragma once

#include "art/Canvas.h"

#include <array>

namespace engine {
class Resources;
}

namespace mj::art {

struct Oklab {
    float L = 0.0f, a = 0.0f, b = 0.0f;
};
Oklab ToOklab(const Color& srgb);
Color FromOklab(const Oklab& lab); // clamped to the sRGB gamut
float OklabDistance(const Color& x, const Color& y);

inline constexpr int kAreaColourCount = 79;
// Chosen once (farthest-point sampling over the sRGB gamut in Oklab) and then remembered.
const std::array<Color, kAreaColourCount>& AreaColours();
// The smallest Oklab distance between two area colours (what the choice maximises).
float AreaColourMinDistance();

// The tile: ivory body, a warmer white face panel (the background of every face cell).
inline constexpr Color kTileIvory = Hex(0xEFE4C8);
inline constexpr Color kFacePanel = Hex(0xFBF6E9);

void RegisterPalette(engine::Resources& res);

} // namespace mj::art
