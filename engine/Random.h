// The engine's random generator: one seedable stream shared by every script.
#pragma once

#include <cstdint>
#include <random>

namespace engine {

class Random {
public:
    explicit Random(uint32_t seed = 12345u) : gen_(seed) {}
    void Seed(uint32_t seed) { gen_.seed(seed); }
    // Integer in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
    int Range(int minInclusive, int maxExclusive)
    {
        if (maxExclusive <= minInclusive) return minInclusive;
        std::uniform_int_distribution<int> d(minInclusive, maxExclusive - 1);
        return d(gen_);
    }
    // Float in [minInclusive, maxInclusive].
    float Range(float minInclusive, float maxInclusive)
    {
        std::uniform_real_distribution<float> d(0.0f, 1.0f);
        return minInclusive + (maxInclusive - minInclusive) * d(gen_);
    }
    float Value() { return Range(0.0f, 1.0f); }

private:
    std::mt19937 gen_;
};

} // namespace engine
