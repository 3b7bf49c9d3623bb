// A small deterministic random generator (xorshift) for jitter, placement and noise, so that
// every piece of art comes out the same on every run.
#pragma once

#include <cstdint>
#include <string>

namespace mj::art {

class Rng {
public:
    explicit Rng(uint32_t seed) : s_(seed * 2654435761u + 1u) {}
    uint32_t Next()
    {
        s_ ^= s_ << 13;
        s_ ^= s_ >> 17;
        s_ ^= s_ << 5;
        return s_;
    }
    float Uniform() { return static_cast<float>(Next() >> 8) / 16777216.0f; } // [0, 1)
    float Range(float lo, float hi) { return lo + (hi - lo) * Uniform(); }

private:
    uint32_t s_;
};

// FNV-1a of a name, for per-name seeds.
inline uint32_t HashName(const std::string& s)
{
    uint32_t h = 2166136261u;
    for (unsigned char ch : s) h = (h ^ ch) * 16777619u;
    return h;
}

} // namespace mj::art
