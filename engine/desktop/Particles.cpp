/*
 * Turns an emitter's age, seed and count into a list of quads. AppendParticles picks the effect by
 * name and hands it the fraction t of its life, or the plain age for "final". The effects place
 * their particles in the emitter's own frame and pass them to Emit::Add, which drops the invisible
 * ones, applies the world matrix and appends the rest. Rand gives the same value for the same
 * seed, particle and draw number, so a particle keeps its path from frame to frame.
 */
#include "engine/desktop/Particles.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979f;

// A repeatable random number in [0, 1) for particle i, draw k.
float Rand(unsigned seed, int i, int k)
{
    unsigned h = seed * 0x9E3779B1u ^ (static_cast<unsigned>(i) * 0x85EBCA77u) ^
                 (static_cast<unsigned>(k) * 0xC2B2AE3Du);
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    // The top 24 bits fit a float exactly, so the largest result is 16777215 / 16777216; dividing
    // all 32 bits could round up to 1.
    return static_cast<float>(h >> 8) / 16777216.0f;
}

// An even height z with an even angle spreads directions evenly over the sphere. Draws 11 and 12
// differ from those Sparks takes for the same particle, so direction is not tied to speed.
Vec3 RandomDirection(unsigned seed, int i)
{
    const float z = Rand(seed, i, 11) * 2.0f - 1.0f;
    const float a = Rand(seed, i, 12) * 2.0f * kPi;
    const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return Vec3(r * std::cos(a), r * std::sin(a), z);
}

// A fully saturated colour for h on a wheel of length 1: h = 0 gives (3, 1, 1) after the abs, so
// (1, 0, 0), red; h = 1/3 gives green.
Vec3 Hue(float h)
{
    const Vec3 k(0.0f, 2.0f / 3.0f, 1.0f / 3.0f);
    Vec3 p = glm::abs(glm::fract(Vec3(h) + k) * 6.0f - 3.0f);
    return glm::clamp(p - 1.0f, 0.0f, 1.0f);
}

struct Emit {
    const Mat4& world;
    float scale;
    std::vector<ParticleQuad>& out;

    void Add(const Vec3& local, float halfSize, const Vec4& color, ParticleShape shape, float rotation = 0.0f,
             float shapeParam = 0.0f, float additive = 1.0f) const
    {
        // An alpha of 0.004 is about one step of 255, so faded particles cost no quad.
        if (color.w <= 0.004f || halfSize <= 0.0f) return;
        const Vec3 p = Vec3(world * Vec4(local, 1.0f));
        out.push_back(
            {Vec4(p, halfSize * scale), color, Vec4(static_cast<float>(shape), rotation, shapeParam, additive)});
    }
};

float EaseOut(float t) { return 1.0f - (1.0f - t) * (1.0f - t); }

void Sparks(const Emit& e, const ParticleEmitter& pe, float t, float life, float reach, float gravity, float size,
            int count, int salt)
{
    const Vec3 base(pe.color);
    for (int i = 0; i < count; ++i) {
        const Vec3 dir = RandomDirection(pe.seed + salt, i);
        const float speed = reach * (0.55f + 0.45f * Rand(pe.seed + salt, i, 1));
        // Each spark ages 0.8 to 1.2 times as fast as the effect, so they do not die together: the
        // fastest is gone at t = 0.83.
        const float own = std::clamp(t * (0.8f + 0.4f * Rand(pe.seed + salt, i, 2)), 0.0f, 1.0f);
        if (own >= 1.0f) continue;
        const float secs = own * life;
        Vec3 p = dir * speed * EaseOut(own);
        // The fall uses seconds, not the fraction, so a longer life drops sparks further: gravity
        // 3 after 0.5 s is 0.375 units.
        p.y -= 0.5f * gravity * secs * secs;
        const Vec3 c = glm::mix(base, Vec3(1.0f), 0.35f * Rand(pe.seed + salt, i, 3));
        e.Add(p, size * (1.0f - 0.7f * own), Vec4(c, pe.color.w * (1.0f - own)), ParticleShape::Spark);
    }
}

void Shockwave(const Emit& e, const ParticleEmitter& pe, float t, float life)
{
    const Vec3 c(pe.color);
    // The base must not be negative, or this power is NaN; AppendParticles passes t below 1.
    const float fade = std::pow(1.0f - t, 1.3f);
    e.Add(Vec3(0.0f), 0.35f + 2.0f * EaseOut(t), Vec4(c, pe.color.w * fade), ParticleShape::Ring, 0.0f,
          0.18f - 0.1f * t);
    if (t < 0.3f)
        e.Add(Vec3(0.0f), 0.9f * (1.0f - t / 0.3f) + 0.3f,
              Vec4(glm::mix(c, Vec3(1.0f), 0.5f), 0.8f * (1.0f - t / 0.3f)), ParticleShape::Glow);
    Sparks(e, pe, t, life, 1.8f, 0.0f, 0.09f, std::max(0, pe.count), 0);
}

void Explosion(const Emit& e, const ParticleEmitter& pe, float t, float life)
{
    const Vec3 c(pe.color);
    if (t < 0.35f) {
        const float k = t / 0.35f;
        e.Add(Vec3(0.0f), 0.6f + 2.4f * EaseOut(k), Vec4(glm::mix(c, Vec3(1.0f), 0.6f), 0.9f * (1.0f - k)),
              ParticleShape::Glow);
    }
    e.Add(Vec3(0.0f), 0.5f + 3.2f * EaseOut(t), Vec4(c, 0.6f * std::pow(1.0f - t, 2.0f)), ParticleShape::Ring, 0.0f,
          0.08f);
    Sparks(e, pe, t, life, 3.5f, 3.0f, 0.14f, std::max(0, pe.count), 0);
    // The salt gives these slower, larger sparks other directions than the first burst, which has
    // the same seed.
    Sparks(e, pe, t, life, 1.6f, 1.5f, 0.22f, std::max(0, pe.count / 2), 101);
}

// Confetti over a 50 x 60 unit view-sized box in the emitter's frame, and three fireworks per period.
void Final(const Emit& e, const ParticleEmitter& pe, float age, float period)
{
    const int confetti = std::max(40, pe.count * 2);
    const float fallTime = 4.5f;
    for (int i = 0; i < confetti; ++i) {
        // Each piece falls in 3.6 to 5.4 s and starts at its own point of the fall, then wraps
        // back to the top.
        const float phase = std::fmod(age / (fallTime * (0.8f + 0.4f * Rand(pe.seed, i, 1))) + Rand(pe.seed, i, 2),
                                      1.0f);
        const float x = (Rand(pe.seed, i, 3) - 0.5f) * 50.0f + 1.5f * std::sin(age * 1.7f + i);
        const float y = 30.0f - phase * 62.0f;
        const float z = (Rand(pe.seed, i, 4) - 0.5f) * 10.0f;
        const Vec3 col = Hue(Rand(pe.seed, i, 5));
        const float spin = age * (2.0f + 4.0f * Rand(pe.seed, i, 6)) + Rand(pe.seed, i, 7) * 6.28f;
        // The flutter: the visible width swings as the paper turns.
        const float aspect = 0.35f + 0.3f * std::fabs(std::cos(age * 3.0f + i));
        e.Add(Vec3(x, y, z), 0.45f, Vec4(col * 0.9f + 0.1f, 0.95f), ParticleShape::Confetti, spin, aspect, 0.0f);
    }
    for (int b = 0; b < 3; ++b) {
        // The three bursts run a third of a period apart. With period 3 and age 3.7, b = 0 gives
        // local 0.233 and cycle 1: 0.7 s in, so burst is 0.5.
        const float local = std::fmod(age / period + b / 3.0f, 1.0f);
        const int cycle = static_cast<int>(std::floor(age / period + b / 3.0f));
        // A new cycle changes the seed, and with it the burst's place, colour and directions.
        const unsigned s = pe.seed * 31u + static_cast<unsigned>(cycle * 3 + b);
        const float burst = std::min(1.0f, local * period / 1.4f);
        if (burst >= 1.0f) continue;
        const Vec3 centre((Rand(s, 0, 1) - 0.5f) * 30.0f, 2.0f + Rand(s, 0, 2) * 14.0f, 0.0f);
        const Vec3 col = glm::mix(Hue(Rand(s, 0, 3)), Vec3(1.0f), 0.25f);
        const Emit at{e.world, e.scale, e.out};
        if (burst < 0.15f) at.Add(centre, 2.5f * (1.0f - burst / 0.15f) + 0.8f, Vec4(col, 0.8f), ParticleShape::Glow);
        for (int i = 0; i < 28; ++i) {
            const Vec3 dir = RandomDirection(s, i);
            Vec3 p = centre + dir * 7.0f * EaseOut(burst);
            p.y -= 3.0f * burst * burst;
            at.Add(p, 0.35f * (1.0f - 0.6f * burst), Vec4(col, 1.0f - burst), ParticleShape::Spark);
        }
    }
}

} // namespace

void AppendParticles(const ParticleEmitter& pe, const Mat4& world, std::vector<ParticleQuad>& out)
{
    const float scale = glm::length(Vec3(world[0]));
    if (scale <= 0.0f) return;
    const Emit e{world, scale, out};
    const float life = pe.duration > 0.0f ? pe.duration : 1.0f;
    // This effect wraps time itself, so it gets the unwrapped age and runs on whatever pe.loop
    // says. The period of at least 1.5 s leaves room for a 1.4 s burst.
    if (pe.effect == "final") {
        Final(e, pe, std::max(0.0f, pe.age), std::max(1.5f, life));
        return;
    }
    float t = pe.age / life;
    if (t < 0.0f) return;
    // Age 2.5 with life 2 wraps from 1.25 to 0.25; the seed stays, so each loop repeats the same
    // sparks.
    if (pe.loop) t = std::fmod(t, 1.0f);
    else if (t >= 1.0f) return;
    if (pe.effect == "shockwave") Shockwave(e, pe, t, life);
    else if (pe.effect == "explosion") Explosion(e, pe, t, life);
    else Sparks(e, pe, t, life, 2.0f, 1.0f, 0.12f, std::max(0, pe.count), 0);
}

} // namespace engine
