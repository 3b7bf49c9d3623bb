#include "catalogue/LayoutPattern.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace mj {

namespace {

constexpr int LayerCount = 5;

// A set of cells that are mirror images of each other: (dx, dz) away from the centre, 4 cells when both
// are non-zero, 2 cells on an axis.
struct Orbit {
    int dx, dz;
    int score;
};

std::uint32_t Mix(std::uint32_t v)
{
    v ^= v >> 16;
    v *= 0x7feb352du;
    v ^= v >> 15;
    v *= 0x846ca68bu;
    v ^= v >> 16;
    return v;
}

int FootprintScore(int pattern, int dx, int dz)
{
    const int lo = std::min(dx, dz), hi = std::max(dx, dz);
    switch (pattern) {
    case 0: return (dx + dz) * 16;          // diamond
    case 1: return hi * 16;                 // square
    case 2: return (8 - hi) * 16;           // frame: outer rings first
    case 3: return (dx * dx + dz * dz) * 4; // disc
    default: return lo * 32 + hi * 8;       // cross
    }
}

// Layer weights, lowest layer first; never increasing upwards.
constexpr std::array<std::array<int, LayerCount>, 3> Profiles = {{
    {5, 4, 3, 2, 1}, // pyramid
    {4, 4, 3, 3, 2}, // terraces
    {3, 3, 3, 3, 2}, // block
}};

} // namespace

std::string MakeLayoutShape(int size, int tiles, int variant)
{
    if (size < 3 || size % 2 == 0 || tiles < 0 || tiles % 2 != 0 || variant < 0) return {};
    const int half = size / 2;
    const int pattern = variant % 5;
    const auto& profile = Profiles[static_cast<std::size_t>(variant / 5 % 3)];

    // Every orbit but the centre (pairs on the axes, quadruples elsewhere) in footprint order. The centre
    // cell is a column of its own through the lowest centreLayers layers, an even number of them.
    const int centreLayers = variant % 3 * 2;
    std::vector<Orbit> orbits;
    for (int dx = 0; dx <= half; ++dx) {
        for (int dz = 0; dz <= half; ++dz) {
            if (dx == 0 && dz == 0) continue;
            const std::uint32_t jitter = Mix(static_cast<std::uint32_t>(variant * 977 + dx * 31 + dz)) % 8;
            orbits.push_back({dx, dz, FootprintScore(pattern, dx, dz) + static_cast<int>(jitter)});
        }
    }
    std::sort(orbits.begin(), orbits.end(), [](const Orbit& a, const Orbit& b) {
        return a.score != b.score ? a.score < b.score : (a.dx != b.dx ? a.dx < b.dx : a.dz < b.dz);
    });
    const auto cellsOf = [](const Orbit& o) { return (o.dx != 0 ? 2 : 1) * (o.dz != 0 ? 2 : 1); };
    std::vector<int> prefix(orbits.size() + 1, 0); // cells of the first k orbits
    for (std::size_t k = 0; k < orbits.size(); ++k) prefix[k + 1] = prefix[k] + cellsOf(orbits[k]);
    const auto longestPrefix = [&](int target) {
        std::size_t k = 0;
        while (k < orbits.size() && prefix[k + 1] <= target) ++k;
        return k;
    };

    // The upper layers take the longest prefix of the order within their share, so each one lies on the
    // layer below; the lowest layer takes the cells of the layer above, then further orbits in order, each
    // taken when the tiles still missing can be made up from the orbits after it. When the rest cannot be
    // made up (a pair is missing), one upper layer takes a few orbits more or fewer.
    int weightSum = 0;
    for (int w : profile) weightSum += w;
    const std::size_t count = orbits.size();
    std::vector<int> cellsAfter(count + 1, 0), pairsAfter(count + 1, 0);
    for (std::size_t k = count; k-- > 0;) {
        cellsAfter[k] = cellsAfter[k + 1] + cellsOf(orbits[k]);
        pairsAfter[k] = pairsAfter[k + 1] + (cellsOf(orbits[k]) == 2 ? 1 : 0);
    }
    const auto reachable = [&](int rest, std::size_t from) {
        return rest >= 0 && rest % 2 == 0 && rest <= cellsAfter[from] && (rest % 4 == 0 || pairsAfter[from] > 0);
    };

    std::array<std::size_t, LayerCount> prefixLength{};
    std::vector<std::size_t> lowestExtra;
    bool placed = false;
    for (int attempt = 0; attempt < 7 * (LayerCount - 1) && !placed; ++attempt) {
        // Attempts: no change, then -1, +1, -2, +2, -3, +3 orbits for the top layer, the next one, ...
        const int step = attempt / (LayerCount - 1);
        const int changedLayer = LayerCount - 1 - attempt % (LayerCount - 1);
        const long long change = step == 0 ? 0 : (step % 2 == 1 ? -(step + 1) / 2 : step / 2);
        int upper = 0;
        std::size_t below = count;
        for (int l = 1; l < LayerCount; ++l) {
            const int centre = l < centreLayers ? 1 : 0;
            long long k = static_cast<long long>(
                longestPrefix(tiles * profile[static_cast<std::size_t>(l)] / weightSum - centre));
            if (l == changedLayer) k = std::clamp(k + change, 0LL, static_cast<long long>(count));
            k = static_cast<long long>(std::min(static_cast<std::size_t>(k), below));
            below = static_cast<std::size_t>(k);
            prefixLength[static_cast<std::size_t>(l)] = static_cast<std::size_t>(k);
            upper += prefix[static_cast<std::size_t>(k)] + centre;
        }
        const std::size_t minimum = prefixLength[1];
        int rest = tiles - upper - (centreLayers > 0 ? 1 : 0) - prefix[minimum];
        if (!reachable(rest, minimum)) continue;
        prefixLength[0] = minimum;
        lowestExtra.clear();
        for (std::size_t k = minimum; k < count && rest > 0; ++k) {
            if (reachable(rest - cellsOf(orbits[k]), k + 1)) {
                lowestExtra.push_back(k);
                rest -= cellsOf(orbits[k]);
            }
        }
        placed = true;
    }
    if (!placed) return {};

    std::array<std::vector<std::size_t>, LayerCount> chosen;
    for (int l = 0; l < LayerCount; ++l)
        for (std::size_t k = 0; k < prefixLength[static_cast<std::size_t>(l)]; ++k)
            chosen[static_cast<std::size_t>(l)].push_back(k);
    chosen[0].insert(chosen[0].end(), lowestExtra.begin(), lowestExtra.end());

    std::vector<char> cells(static_cast<std::size_t>(LayerCount * size * size), '.');
    for (int l = 0; l < centreLayers; ++l) cells[static_cast<std::size_t>((l * size + half) * size + half)] = '#';
    for (int l = 0; l < LayerCount; ++l) {
        for (std::size_t i : chosen[static_cast<std::size_t>(l)]) {
            const Orbit& o = orbits[i];
            for (int sx : {-1, 1})
                for (int sz : {-1, 1})
                    cells[static_cast<std::size_t>((l * size + half + sz * o.dz) * size + half + sx * o.dx)] = '#';
        }
    }

    std::string text;
    text.reserve(static_cast<std::size_t>(LayerCount * size * (size + 1) + 1));
    for (int l = 0; l < LayerCount; ++l) {
        for (int z = 0; z < size; ++z) {
            if (z > 0) text.push_back('-');
            const auto row = cells.begin() + (l * size + z) * size;
            text.append(row, row + size);
        }
        text.push_back('/');
    }
    text.push_back('z');
    return text;
}

} // namespace mj
