// Building blocks of the level designer: a layered shape of cells, a small deterministic random stream,
// and the shape families the designer draws from.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mj::design {

// Limits every generated shape keeps: the area box and the reader's scan window.
inline constexpr int ShapeMaxW = 22;
inline constexpr int ShapeMaxR = 16;
inline constexpr int ShapeMaxL = 20;
inline constexpr int ShapeTextLimit = 5000; // characters of one shape, "z" included, after cleaning
inline constexpr int AreaTileLimit = 272;   // the face deal covers areas of up to 272 tiles

// A deterministic random stream (splitmix64). Not the engine's generator: levels must not depend on it.
class DesignRandom {
public:
    explicit DesignRandom(uint64_t seed) : state_(seed) {}
    uint64_t Next();
    // Integer in [lo, hi], both included.
    int Range(int lo, int hi);
    // Number in [0, 1).
    double Unit();
    bool Chance(double p) { return Unit() < p; }

private:
    uint64_t state_;
};

// FNV-1a of a text: the seed of a level's stream comes from its name.
uint64_t HashText(std::string_view text);

// Cells of one area's shape: W columns (c), R rows (r), L layers (l, the first is the lowest).
class Shape3 {
public:
    Shape3() = default;
    Shape3(int w, int r, int l);

    int W() const { return w_; }
    int R() const { return r_; }
    int L() const { return l_; }

    bool At(int c, int r, int l) const;
    void Set(int c, int r, int l, bool on = true);
    int Count() const;
    int LayerCount(int l) const;

    // Drops empty layers at the bottom and top, and columns and rows that are empty in every layer.
    void Trim();
    // Removes one tile when the count is odd: from the highest layer, the tile nearest that layer's middle.
    void MakeEven();
    // Removes the highest tiles until at most `limit` remain (then MakeEven).
    void CapTiles(int limit);

    // Length of Text() once line breaks are removed: what the reader scans.
    int CleanLength() const { return l_ * r_ * (w_ + 1) + 1; }
    // Rows of "#" and ".", each ended by "-" (the last row of a layer by "/"), one row per line, and "z".
    std::string Text() const;

private:
    std::size_t Index(int c, int r, int l) const
    {
        return (static_cast<std::size_t>(l) * r_ + static_cast<std::size_t>(r)) * w_ + static_cast<std::size_t>(c);
    }
    int w_ = 0, r_ = 0, l_ = 0;
    std::vector<uint8_t> cells_;
};

// Parameters of one shape beyond its size.
struct Knobs {
    int Variant = 0;         // from the level's number: which variant of the family
    int A = 0, B = 0, C = 0; // free choices drawn from the level's stream
    double Hard = 0.0;       // 0 easy to 1 hard: denser layers, tighter patterns
    uint64_t Seed = 0;       // for families that draw (mazes)
};

using MakeShape = Shape3 (*)(int w, int r, int l, const Knobs& k);

struct Family {
    const char* Name;
    char Letter; // 'T', 'S' or 'L'
    MakeShape Make;
    double Aspect;  // preferred width / rows
    int Lmin, Lmax; // layers tried
    int Ldef;       // preferred layers for an area of about 150 tiles
    int Wmin;       // narrowest width tried
};

// Families of a group ('T', 'S', 'L'), in a fixed order.
const std::vector<Family>& Families(char letter);

// The member of `family` whose tile count comes closest to `target` (even, at most AreaTileLimit, within
// the box and the scan window), preferring layer counts near `preferredLayers`.
Shape3 FitShape(const Family& family, const Knobs& knobs, int target, int preferredLayers);

} // namespace mj::design
