// Where the board's random numbers come from. The deal and the reshuffle draw integers through this
// interface, so that whoever owns the board decides the stream: the play scene hands it the engine's
// generator (shared with every script), the level tools and the benchmarks a SeededBoardRandom of their own.
//
// SeededBoardRandom draws exactly as the engine's generator does (a 32-bit Mersenne Twister read through
// std::uniform_int_distribution, default seed 12345), so the same seed deals the same board either way.
#pragma once

#include <cstdint>
#include <random>

namespace mj {

class BoardRandom {
public:
    virtual ~BoardRandom() = default;
    // Integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    virtual int Range(int minInclusive, int maxExclusive) = 0;
};

class SeededBoardRandom final : public BoardRandom {
public:
    explicit SeededBoardRandom(uint32_t seed = 12345u) : gen_(seed) {}
    void Seed(uint32_t seed) { gen_.seed(seed); }
    int Range(int minInclusive, int maxExclusive) override
    {
        if (maxExclusive <= minInclusive) return minInclusive;
        std::uniform_int_distribution<int> d(minInclusive, maxExclusive - 1);
        return d(gen_);
    }

private:
    std::mt19937 gen_;
};

} // namespace mj
