// The engine's random generator: one seedable stream shared by every script.
#pragma once

#include <cstdint>
#include <random>
#include <sstream>
#include <string>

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
    // The whole state of the stream as text, and the stream set back to such a state (false, and the
    // stream unchanged, for a text that is none): what was drawn after it is drawn again.
    std::string State() const
    {
        std::ostringstream o;
        o << gen_;
        return o.str();
    }
    bool SetState(const std::string& state)
    {
        std::istringstream in(state);
        std::mt19937 g;
        if (!(in >> g)) return false;
        gen_ = g;
        return true;
    }

private:
    std::mt19937 gen_;
};

} // namespace engine
