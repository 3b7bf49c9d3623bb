/*
 * Works out a set of area colours that are easy to tell apart and registers one material for each.
 * Distances are measured in Oklab, where they follow perceived difference better than in sRGB, so
 * the conversions underlie the whole search. The search runs once, on the first call of
 * AreaColours, and the materials and the minimum distance read that stored result.
 */
#include "art/Palette.h"

#include "engine/Resources.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace mj::art {

namespace {

float ToLinear(float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }
float ToGamma(float c)
{
    // Oklab can describe colours outside sRGB; the clamp brings such channels back into 0..1.
    c = std::clamp(c, 0.0f, 1.0f);
    return c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f;
}

// Greedy search, free of randomness: the colours come out the same on each run, and a larger count
// only appends to the earlier ones. The filters must leave at least kAreaColourCount candidates,
// or colours would repeat.
std::array<Color, kAreaColourCount> ChooseAreaColours()
{
    // Candidates: a grid over the sRGB cube, without the very dark and the very light (they read
    // as shadow or as the ivory face) and without colours close to the tile itself.
    std::vector<Color> cand;
    // Runs parallel to `cand`: entry i of both is the same colour, so they must be filled
    // together.
    std::vector<Oklab> lab;
    // 20 steps give 21 values a channel, 9261 grid points before filtering.
    const int steps = 20;
    const Oklab ivory = ToOklab(kTileIvory);
    for (int r = 0; r <= steps; ++r) {
        for (int g = 0; g <= steps; ++g) {
            for (int b = 0; b <= steps; ++b) {
                const Color c{r / float(steps), g / float(steps), b / float(steps), 1.0f};
                const Oklab l = ToOklab(c);
                if (l.L < 0.36f || l.L > 0.93f) continue;
                const float di = std::hypot(l.L - ivory.L, std::hypot(l.a - ivory.a, l.b - ivory.b));
                if (di < 0.10f) continue;
                cand.push_back(c);
                lab.push_back(l);
            }
        }
    }
    auto dist = [&](size_t i, size_t j) {
        return std::hypot(lab[i].L - lab[j].L, std::hypot(lab[i].a - lab[j].a, lab[i].b - lab[j].b));
    };
    // Start from a warm red, then always take the candidate farthest from all chosen ones.
    size_t first = 0;
    // The start is the grid candidate closest to the seed red, not the seed itself.
    float best = std::numeric_limits<float>::max();
    const Oklab seed = ToOklab(Hex(0xD23C32));
    for (size_t i = 0; i < cand.size(); ++i) {
        const float d = std::hypot(lab[i].L - seed.L, std::hypot(lab[i].a - seed.a, lab[i].b - seed.b));
        if (d < best) {
            best = d;
            first = i;
        }
    }
    std::vector<float> nearest(cand.size(), std::numeric_limits<float>::max());
    std::array<Color, kAreaColourCount> out{};
    size_t pick = first;
    for (int k = 0; k < kAreaColourCount; ++k) {
        out[static_cast<size_t>(k)] = cand[pick];
        size_t next = 0;
        float far = -1.0f;
        for (size_t i = 0; i < cand.size(); ++i) {
            // nearest[i] is the distance from candidate i to its closest chosen colour, so only
            // the newest pick needs comparing: 0.30 so far and 0.12 to the new pick gives 0.12. A
            // chosen candidate drops to 0 and is passed over while others remain. On a tie the
            // earlier one wins.
            nearest[i] = std::min(nearest[i], dist(i, pick));
            if (nearest[i] > far) {
                far = nearest[i];
                next = i;
            }
        }
        pick = next;
    }
    return out;
}

} // namespace

Oklab ToOklab(const Color& c)
{
    const float r = ToLinear(c.r), g = ToLinear(c.g), b = ToLinear(c.b);
    const float l = std::cbrt(0.4122214708f * r + 0.5363325363f * g + 0.0514459929f * b);
    const float m = std::cbrt(0.2119034982f * r + 0.6806995451f * g + 0.1073969566f * b);
    const float s = std::cbrt(0.0883024619f * r + 0.2817188376f * g + 0.6299787005f * b);
    return Oklab{0.2104542553f * l + 0.7936177850f * m - 0.0040720468f * s,
                 1.9779984951f * l - 2.4285922050f * m + 0.4505937099f * s,
                 0.0259040371f * l + 0.7827717662f * m - 0.8086757660f * s};
}

Color FromOklab(const Oklab& p)
{
    // Cubing undoes the cube roots of ToOklab. Alpha is not part of Oklab, so the result is
    // opaque.
    const float l = std::pow(p.L + 0.3963377774f * p.a + 0.2158037573f * p.b, 3.0f);
    const float m = std::pow(p.L - 0.1055613458f * p.a - 0.0638541728f * p.b, 3.0f);
    const float s = std::pow(p.L - 0.0894841775f * p.a - 1.2914855480f * p.b, 3.0f);
    return Color{ToGamma(4.0767416621f * l - 3.3077115913f * m + 0.2309699292f * s),
                 ToGamma(-1.2684380046f * l + 2.6097574011f * m - 0.3413193965f * s),
                 ToGamma(-0.0041960863f * l - 0.7034186147f * m + 1.7076147010f * s), 1.0f};
}

float OklabDistance(const Color& x, const Color& y)
{
    const Oklab a = ToOklab(x), b = ToOklab(y);
    return std::sqrt((a.L - b.L) * (a.L - b.L) + (a.a - b.a) * (a.a - b.a) + (a.b - b.b) * (a.b - b.b));
}

const std::array<Color, kAreaColourCount>& AreaColours()
{
    // A local static is built on first use, and safely so if several threads arrive at once.
    static const std::array<Color, kAreaColourCount> colours = ChooseAreaColours();
    return colours;
}

float AreaColourMinDistance()
{
    const auto& c = AreaColours();
    float m = std::numeric_limits<float>::max();
    for (size_t i = 0; i < c.size(); ++i)
        for (size_t j = i + 1; j < c.size(); ++j) m = std::min(m, OklabDistance(c[i], c[j]));
    return m;
}

void RegisterPalette(engine::Resources& res)
{
    for (int n = 0; n < kAreaColourCount; ++n) {
        // n is captured by value because the factory may outlive the loop. The colour is looked up
        // inside it, so registering alone does not start the search.
        res.RegisterMaterial("Materials/Genel/mp_mat_" + std::to_string(n), [n] {
            const Color c = AreaColours()[static_cast<size_t>(n)];
            engine::Material m;
            m.color = engine::Vec4(c.r, c.g, c.b, 1.0f);
            return m;
        });
    }
}

} // namespace mj::art
