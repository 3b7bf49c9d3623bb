// The particle effects of ParticleEmitter, worked out from the emitter's age alone (no state kept
// between frames), as camera-facing quads for GlRenderer.
//
//   "shockwave"  an expanding ring with a flash and sparks, over the emitter's duration (0.6 s for the tile pair)
//   "explosion"  a flash and a burst of sparks and embers falling under gravity
//   "final"      confetti falling through the view and fireworks bursting, looping
// Any other effect name draws as a plain burst of sparks.
#pragma once

#include "engine/Components.h"
#include "engine/Math.h"

#include <vector>

namespace engine {

enum class ParticleShape { Glow = 0, Ring = 1, Confetti = 2, Spark = 3 };

struct ParticleQuad {
    Vec4 posSize; // world position, half size in world units
    Vec4 color;   // straight alpha
    Vec4 params;  // shape, rotation (radians), shape parameter (ring width / confetti aspect), additive 0..1
};

// Appends the particles alive at the emitter's age; `world` is the emitter object's world matrix.
void AppendParticles(const ParticleEmitter& emitter, const Mat4& world, std::vector<ParticleQuad>& out);

} // namespace engine
