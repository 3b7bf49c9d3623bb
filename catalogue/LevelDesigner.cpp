#include "catalogue/LevelDesigner.h"

#include "catalogue/ShapeKit.h"
#include "catalogue/TableName.h"
#include "board/model/LevelFormat.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

namespace mj {

using design::DesignRandom;
using design::Family;
using design::Knobs;
using design::Shape3;

namespace {

// The board grid and the area box, in cells.
constexpr int BoardX = 210, BoardZ = 210;
constexpr int BoxX = 22, BoxZ = 16;
constexpr int LevelTileLimit = 1570;
constexpr int MaxAreas = 8;
constexpr int MaxRecords = 40;
constexpr int MaterialCount = 79; // area colours 0 to 78

// Where the areas of a level stand: slots in half-pitch steps along x and whole pitch steps along z.
// Slots of one row are at least two half steps apart and rows differ in z, so area boxes never overlap.
struct Arrangement {
    std::vector<std::pair<int, int>> Slots;
    int Centre; // slot that holds the main shape, or -1
};

const std::vector<Arrangement>& Arrangements(int areas)
{
    static const std::vector<std::vector<Arrangement>> table = {
        {},
        {{{{0, 0}}, 0}},
        {{{{0, 0}, {2, 0}}, -1}, {{{0, 0}, {0, 1}}, -1}, {{{0, 0}, {1, 1}}, -1}},
        {{{{0, 0}, {2, 0}, {4, 0}}, 1},
         {{{0, 0}, {2, 0}, {1, 1}}, -1},
         {{{1, 0}, {0, 1}, {2, 1}}, -1},
         {{{0, 0}, {1, 1}, {2, 2}}, 1}},
        {{{{0, 0}, {2, 0}, {0, 1}, {2, 1}}, -1},
         {{{1, 0}, {0, 1}, {2, 1}, {1, 2}}, -1},
         {{{0, 0}, {2, 0}, {1, 1}, {3, 1}}, -1},
         {{{0, 0}, {2, 0}, {4, 0}, {2, 1}}, 3}},
        {{{{2, 0}, {0, 1}, {2, 1}, {4, 1}, {2, 2}}, 2},
         {{{0, 0}, {4, 0}, {2, 1}, {0, 2}, {4, 2}}, 2},
         {{{0, 0}, {2, 0}, {4, 0}, {1, 1}, {3, 1}}, -1},
         {{{1, 0}, {3, 0}, {0, 1}, {2, 1}, {4, 1}}, 3}},
        {{{{0, 0}, {2, 0}, {4, 0}, {0, 1}, {2, 1}, {4, 1}}, -1},
         {{{0, 0}, {2, 0}, {4, 0}, {1, 1}, {3, 1}, {2, 2}}, -1},
         {{{1, 0}, {3, 0}, {0, 1}, {4, 1}, {1, 2}, {3, 2}}, -1}},
        {{{{1, 0}, {3, 0}, {0, 1}, {2, 1}, {4, 1}, {1, 2}, {3, 2}}, 3},
         {{{0, 0}, {0, 1}, {0, 2}, {2, 1}, {4, 0}, {4, 1}, {4, 2}}, 3},
         {{{0, 0}, {2, 0}, {4, 0}, {6, 0}, {1, 1}, {3, 1}, {5, 1}}, -1}},
        {{{{0, 0}, {2, 0}, {4, 0}, {0, 1}, {4, 1}, {0, 2}, {2, 2}, {4, 2}}, -1},
         {{{0, 0}, {2, 0}, {4, 0}, {6, 0}, {0, 1}, {2, 1}, {4, 1}, {6, 1}}, -1},
         {{{0, 0}, {2, 0}, {4, 0}, {1, 1}, {3, 1}, {0, 2}, {2, 2}, {4, 2}}, 3}},
    };
    return table[static_cast<std::size_t>(std::clamp(areas, 1, MaxAreas))];
}

// Decoration kinds that suit each theme (1 to 18).
const std::vector<int>& DecorationPalette(int theme)
{
    static const std::vector<std::vector<int>> palettes = {
        {1, 6, 7, 10, 12, 13}, {2, 18, 11, 10, 14, 16},
        {3, 4, 9, 15, 17, 10}, {5, 8, 9, 12, 13, 16},
        {6, 7, 11, 14, 15, 1}, {2, 8, 18, 16, 17, 10},
        {3, 4, 5, 13, 15, 12}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18},
    };
    static const std::vector<int> tutorial = {6, 12, 13, 10};
    if (theme < 0 || theme >= static_cast<int>(palettes.size())) return tutorial;
    return palettes[static_cast<std::size_t>(theme)];
}

struct AreaPlacement {
    int Shape = 0;
    int X = 0, Y = 0, Z = 0;          // box origin in the board grid
    int RotX = 0, RotY = 0, RotZ = 0; // degrees
    int Material = 0;
};

struct Decoration {
    int Kind = 0;
    int X = 0, Y = 0, Z = 0; // record values: board cell minus 11 (x) and minus 8 (z)
    int Scale = 100;
    int RotY = 0;
};

struct LevelLayout {
    std::vector<Shape3> Shapes;
    std::vector<AreaPlacement> Areas;
    std::vector<Decoration> Decorations;
    int Start = 0;
    int Theme = 0, Level = 0;
};

// Footprint of an area after its turn about y, in cells along x and z.
std::pair<int, int> Footprint(const Shape3& s, int rotY)
{
    const bool quarter = (rotY / 90) % 2 == 1;
    return quarter ? std::pair{s.R(), s.W()} : std::pair{s.W(), s.R()};
}

// Board cells covered by an area's shape, unturned: the shape is centred in its box.
struct CellBox {
    double X0, X1, Z0, Z1;
};

CellBox ShapeCells(const AreaPlacement& a, const Shape3& s)
{
    const int xo = (BoxX - s.W() + 1) / 2, zo = (BoxZ - s.R() + 1) / 2;
    return {static_cast<double>(a.X + xo), static_cast<double>(a.X + xo + s.W() - 1), static_cast<double>(a.Z + zo),
            static_cast<double>(a.Z + zo + s.R() - 1)};
}

// Places the areas of an arrangement; every pitch leaves a gap of `gap` cells between turned footprints.
void PlaceAreas(LevelLayout& layout, const Arrangement& arr, int gap, bool raiseCentre)
{
    // The pitch keeps the turned footprints `gap` cells apart in the world, and the unturned cells at
    // least one empty cell apart in the board grid, so that no area's tiles ever block another's.
    int footX = 0, footZ = 0, cellsX = 0, cellsZ = 0;
    for (const AreaPlacement& a : layout.Areas) {
        const Shape3& s = layout.Shapes[static_cast<std::size_t>(a.Shape)];
        const auto [fx, fz] = Footprint(s, a.RotY);
        footX = std::max(footX, fx);
        footZ = std::max(footZ, fz);
        cellsX = std::max(cellsX, s.W());
        cellsZ = std::max(cellsZ, s.R());
    }
    int pitchX = std::max({BoxX, footX + gap, cellsX + 2});
    pitchX += pitchX % 2; // half pitches stay whole cells
    const int pitchZ = std::max({BoxZ, footZ + gap, cellsZ + 2});
    int maxI = 0, maxJ = 0;
    for (const auto& [i, j] : arr.Slots) maxI = std::max(maxI, i), maxJ = std::max(maxJ, j);
    const int width = maxI * pitchX / 2 + BoxX, depth = maxJ * pitchZ + BoxZ;
    const int baseX = (BoardX - width) / 2, baseZ = (BoardZ - depth) / 2;
    for (std::size_t k = 0; k < layout.Areas.size(); ++k) {
        AreaPlacement& a = layout.Areas[k];
        a.X = baseX + arr.Slots[k].first * pitchX / 2;
        a.Z = baseZ + arr.Slots[k].second * pitchZ;
        a.Y = raiseCentre && static_cast<int>(k) == arr.Centre ? 2 : 0;
    }
}

int Degrees(int angle) { return ((angle % 360) + 360) % 360; }

// Decorations frame the scene from outside it: the playing camera orbits the current area, looking down
// at about 28 degrees from some 84 units away, and the player turns it all the way round, so anything
// close to an area ends up between the camera and the tiles at some angle. They therefore stand on a
// ring well beyond the box around every area's tiles: most on a near band, kept no taller than the
// stacks beside them, and a few, the tallest kinds, larger on a far band.
constexpr double CellPitch = 0.81;  // world units per board cell
constexpr double NearGap = 10.0;    // cells from the tiles' bounding box to the nearest crown edge
constexpr double NearBand = 5.0;    // depth of the near band, in cells
constexpr double FarGap = 22.0;     // the far band starts here ...
constexpr double FarBand = 12.0;    // ... and is this deep
constexpr double NearReach = 20.0;  // within this many cells of an area a decoration keeps below its stack
constexpr double SightSlope = 0.45; // and everywhere below this rise per unit of distance from the tiles
constexpr int MinScale = 40;        // smaller than this a decoration moves farther out instead
constexpr int MaxScale = 160;

// Height above its base and reach of the crown from the trunk of every decoration kind at scale 100,
// in world units (taken from the decoration meshes, rounded up).
struct DecorationSize {
    double Height, Reach;
};

const DecorationSize& SizeOf(int kind)
{
    static const DecorationSize sizes[] = {
        {0.0, 0.0}, // no kind 0
        {5.1, 3.3}, {3.3, 2.0}, {5.9, 1.9}, {5.0, 1.5}, {5.9, 2.4}, {5.4, 4.4}, {3.6, 1.5}, {4.6, 2.2}, {5.4, 1.2},
        {1.9, 1.9}, {3.7, 2.8}, {2.3, 1.7}, {1.8, 1.6}, {3.2, 1.0}, {2.5, 2.1}, {2.1, 1.9}, {2.6, 1.6}, {5.2, 1.6},
    };
    return sizes[std::clamp(kind, 0, 18)];
}

// Trees, palms and ferns take smaller scales than bushes.
bool IsTree(int kind) { return kind <= 11; }

// A rectangle of board cells, edges included as the cells' outer sides.
struct CellRect {
    double X0, X1, Z0, Z1;
    double Distance(double x, double z) const
    {
        const double dx = std::max({X0 - x, 0.0, x - X1}), dz = std::max({Z0 - z, 0.0, z - Z1});
        return std::hypot(dx, dz);
    }
};

// The cells an area's tiles cover once the area is turned about its master's cell [11, 0, 8], and the
// height of its stack's top above the decorations' ground, in world units.
struct AreaReach {
    CellRect Cells;
    double Top;
};

AreaReach ReachOf(const AreaPlacement& a, const Shape3& s)
{
    const CellBox b = ShapeCells(a, s);
    const double px = a.X + 11.0, pz = a.Z + 8.0;
    CellRect r{b.X0 - 0.5, b.X1 + 0.5, b.Z0 - 0.5, b.Z1 + 0.5};
    switch (Degrees(a.RotY) / 90) {
    case 1:
    case 3: { // either way round: take both, the difference is a cell at most
        const double hx = std::max(std::fabs(r.Z0 - pz), std::fabs(r.Z1 - pz));
        const double hz = std::max(std::fabs(r.X0 - px), std::fabs(r.X1 - px));
        r = {px - hx, px + hx, pz - hz, pz + hz};
        break;
    }
    case 2: r = {2 * px - r.X1, 2 * px - r.X0, 2 * pz - r.Z1, 2 * pz - r.Z0}; break;
    default: break;
    }
    return {r, CellPitch * (a.Y + s.L())};
}

// The point at fraction f (0 to 1) of the way round the rounded rectangle `gap` cells outside b,
// starting at b's corner of least x and z and going along +x.
std::pair<double, double> RingPoint(const CellRect& b, double gap, double f)
{
    constexpr double quarter = 1.5707963267948966;
    const double w = b.X1 - b.X0, h = b.Z1 - b.Z0, arc = quarter * gap;
    double s = (f - std::floor(f)) * (2 * (w + h) + 4 * arc);
    const double legs[4] = {w, h, w, h};
    // Corners of the rectangle in walking order, and the outward normal of the edge that starts there.
    const double cx[4] = {b.X0, b.X1, b.X1, b.X0}, cz[4] = {b.Z0, b.Z0, b.Z1, b.Z1};
    const double dx[4] = {1, 0, -1, 0}, dz[4] = {0, 1, 0, -1};
    for (int e = 0; e < 4; ++e) {
        if (s <= legs[e]) return {cx[e] + dx[e] * s + dz[e] * gap, cz[e] + dz[e] * s - dx[e] * gap};
        s -= legs[e];
        if (s <= arc || e == 3) { // round the next corner
            const int n = (e + 1) % 4;
            const double a0 = std::atan2(-dx[e], dz[e]); // outward normal of edge e
            const double ang = a0 + std::min(s, arc) / gap;
            return {cx[n] + gap * std::cos(ang), cz[n] + gap * std::sin(ang)};
        }
        s -= arc;
    }
    return {b.X0, b.Z0 - gap};
}

// The largest scale, in percent, at which a decoration of `kind` at cell (x, z) stays out of the way:
// no taller than the stack of any area within NearReach cells, and below the camera's sight lines to
// the nearest tiles.
double ScaleLimit(int kind, double x, double z, const std::vector<AreaReach>& areas)
{
    const DecorationSize& size = SizeOf(kind);
    double limit = MaxScale, nearest = 1e9;
    for (const AreaReach& a : areas) {
        const double d = a.Cells.Distance(x, z);
        nearest = std::min(nearest, d);
        if (d < NearReach) limit = std::min(limit, 100.0 * a.Top / size.Height);
    }
    return std::min(limit, 100.0 * SightSlope * nearest * CellPitch / (size.Height + SightSlope * size.Reach));
}

void PlaceDecorations(LevelLayout& layout, DesignRandom& rnd, int count, const std::vector<int>& palette)
{
    std::vector<AreaReach> areas;
    CellRect all{1e9, -1e9, 1e9, -1e9};
    for (const AreaPlacement& a : layout.Areas) {
        const AreaReach r = ReachOf(a, layout.Shapes[static_cast<std::size_t>(a.Shape)]);
        all = {std::min(all.X0, r.Cells.X0), std::max(all.X1, r.Cells.X1), std::min(all.Z0, r.Cells.Z0),
               std::max(all.Z1, r.Cells.Z1)};
        areas.push_back(r);
    }
    count = std::max(count, 1);
    std::vector<Decoration> decos(static_cast<std::size_t>(count));
    for (Decoration& d : decos)
        d.Kind = palette[static_cast<std::size_t>(rnd.Range(0, static_cast<int>(palette.size()) - 1))];

    // The tallest kinds go to the far band, about a third of them, spread evenly round the ring; the
    // others fill the slots between them in the order drawn.
    const int far = std::max(1, (count + 1) / 3);
    std::vector<int> byHeight(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) byHeight[static_cast<std::size_t>(i)] = i;
    std::stable_sort(byHeight.begin(), byHeight.end(), [&](int p, int q) {
        return SizeOf(decos[static_cast<std::size_t>(p)].Kind).Height >
               SizeOf(decos[static_cast<std::size_t>(q)].Kind).Height;
    });
    std::vector<bool> isFar(static_cast<std::size_t>(count), false);
    for (int j = 0; j < far; ++j) isFar[static_cast<std::size_t>(byHeight[static_cast<std::size_t>(j)])] = true;
    std::vector<int> slotOf(static_cast<std::size_t>(count), -1);
    std::vector<bool> taken(static_cast<std::size_t>(count), false);
    for (int j = 0; j < far; ++j) {
        const int slot = j * count / far;
        slotOf[static_cast<std::size_t>(byHeight[static_cast<std::size_t>(j)])] = slot;
        taken[static_cast<std::size_t>(slot)] = true;
    }
    for (int i = 0, slot = 0; i < count; ++i) {
        if (isFar[static_cast<std::size_t>(i)]) continue;
        while (taken[static_cast<std::size_t>(slot)]) ++slot;
        slotOf[static_cast<std::size_t>(i)] = slot;
        taken[static_cast<std::size_t>(slot)] = true;
    }

    struct Kept {
        double X, Z, Reach;
    };
    std::vector<Kept> kept;
    std::vector<Decoration> placed;
    const double offset = rnd.Unit();
    for (int i = 0; i < count; ++i) {
        Decoration d = decos[static_cast<std::size_t>(i)];
        const bool farOne = isFar[static_cast<std::size_t>(i)];
        const double gap = farOne ? FarGap + FarBand * rnd.Unit() : NearGap + NearBand * rnd.Unit();
        const double f = offset + (slotOf[static_cast<std::size_t>(i)] + 0.6 * (rnd.Unit() - 0.5)) / count;
        const int wanted = farOne ? (IsTree(d.Kind) ? rnd.Range(110, 150) : rnd.Range(130, 180))
                                  : (IsTree(d.Kind) ? rnd.Range(60, 100) : rnd.Range(90, 140));
        d.RotY = rnd.Range(0, 359);
        const double reach = SizeOf(d.Kind).Reach * wanted / 100.0 / CellPitch; // crown radius in cells
        // Walk outwards, and a little to either side, until the spot is clear and the decoration can
        // keep a fair size there.
        bool done = false;
        for (int step = 0; step < 16 && !done; ++step) {
            for (const double side : {0.0, 0.3, -0.3}) {
                const auto [px, pz] = RingPoint(all, gap + reach + 3.0 * step, f + side / count);
                const int cx = static_cast<int>(std::lround(px)), cz = static_cast<int>(std::lround(pz));
                if (cx < 1 || cz < 1 || cx > BoardX - 2 || cz > BoardZ - 2) continue;
                bool clear = true;
                for (const AreaPlacement& a : layout.Areas) // never inside an area's box
                    if (cx >= a.X - 1 && cx <= a.X + BoxX && cz >= a.Z - 1 && cz <= a.Z + BoxZ) clear = false;
                for (const Kept& k : kept)
                    if (std::hypot(cx - k.X, cz - k.Z) < 0.7 * (reach + k.Reach) + 1.5) clear = false;
                const double limit = ScaleLimit(d.Kind, cx, cz, areas);
                if (!clear || limit < MinScale) continue;
                d.X = cx - 11;
                d.Z = cz - 8;
                d.Y = 0;
                d.Scale = std::min(wanted, static_cast<int>(std::floor(limit)));
                kept.push_back({static_cast<double>(cx), static_cast<double>(cz), reach});
                placed.push_back(d);
                done = true;
                break;
            }
        }
    }
    if (placed.empty()) { // a decoration record must follow the areas: a small one far out in front
        Decoration d;
        d.Kind = decos.front().Kind;
        const int cx = static_cast<int>(std::lround((all.X0 + all.X1) / 2));
        const int cz = static_cast<int>(std::lround(std::max(1.0, all.Z0 - FarGap - FarBand)));
        d.X = cx - 11;
        d.Z = cz - 8;
        d.Scale = MinScale;
        placed.push_back(d);
    }
    layout.Decorations = std::move(placed);
}

std::string Field(int value)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%03d", std::clamp(value, 0, 999));
    return buf;
}

std::string Record(std::initializer_list<int> values, bool lastComma = true)
{
    std::string line;
    int i = 0;
    const int n = static_cast<int>(values.size());
    for (int v : values) {
        line += Field(v);
        if (++i < n || lastComma) line += ",";
    }
    line += "\n";
    return line;
}

// The level text: a header, one record per area, the decorations, and the end record. The world offset
// puts the middle of the tiles at the world origin: a board cell gx lies at world x = 0.81 (gx + WX - 533)
// and gz at world z = 0.81 (gz + WZ - 524); layer y of an area at height Y lies at 0.81 (Y + y + WY - 1.5).
std::string LevelText(const LevelLayout& layout)
{
    double x0 = 1e9, x1 = -1e9, z0 = 1e9, z1 = -1e9;
    int tallest = 0, lowest = 99;
    for (const AreaPlacement& a : layout.Areas) {
        const Shape3& s = layout.Shapes[static_cast<std::size_t>(a.Shape)];
        const CellBox b = ShapeCells(a, s);
        x0 = std::min(x0, b.X0), x1 = std::max(x1, b.X1), z0 = std::min(z0, b.Z0), z1 = std::max(z1, b.Z1);
        tallest = std::max(tallest, s.L());
        lowest = std::min(lowest, a.Y);
    }
    const int wx = static_cast<int>(std::lround(533.0 - (x0 + x1) / 2));
    const int wz = static_cast<int>(std::lround(524.0 - (z0 + z1) / 2));
    const int wy = std::max(0, static_cast<int>(std::lround(1.5 - (tallest - 1) / 2.0)) - lowest);

    std::string text;
    text += Record({0, static_cast<int>(layout.Areas.size()), static_cast<int>(layout.Decorations.size()), layout.Start,
                    layout.Theme + 1, layout.Level + 1, 0, 0, 0, wx, wy, wz});
    for (const AreaPlacement& a : layout.Areas)
        text += Record({0, 0, a.Shape, a.X + 50, a.Y, a.Z + 50, Degrees(a.RotX), Degrees(a.RotY), Degrees(a.RotZ),
                        a.Material, 0, 0});
    for (const Decoration& d : layout.Decorations)
        text += Record({800, 0, d.Kind, d.X + 50, d.Y, d.Z + 50, d.Scale, d.Scale, d.Scale, 0, Degrees(d.RotY), 0});
    text += Record({999, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, false);
    return text;
}

std::string ShapeText(const LevelLayout& layout)
{
    std::string text;
    for (std::size_t i = 0; i < layout.Shapes.size(); ++i) {
        if (i > 0) text += "\n";
        text += layout.Shapes[i].Text();
    }
    return text;
}

// The code of a level name: "3-14_T28" gives 'T' and 28.
bool ParseCode(std::string_view name, char& letter, int& number)
{
    const std::size_t us = name.find('_');
    if (us == std::string_view::npos || us + 2 > name.size()) return false;
    letter = name[us + 1];
    number = 0;
    for (char c : name.substr(us + 2))
        if (c >= '0' && c <= '9') number = number * 10 + (c - '0');
    return letter == 'T' || letter == 'S' || letter == 'L';
}

// Everything a level's size follows from: its theme and its place in the theme.
struct Size {
    double Progress; // 0 first level of the theme, 1 last
    double Hard;
    int Target;
    int Areas;
};

Size LevelSize(int t, int n, DesignRandom& rnd)
{
    const int count = std::max(1, TableName::LevelCount(t));
    Size s;
    s.Progress = count > 1 ? static_cast<double>(n) / (count - 1) : 0.0;
    s.Hard = std::clamp(0.1 + 0.55 * s.Progress + 0.05 * t, 0.0, 1.0);
    const double lo = 50.0 + 45.0 * t;
    const double hi = std::min(1500.0, 280.0 + 175.0 * t);
    double target = lo + (hi - lo) * std::pow(s.Progress, 1.25);
    if (n > 0) target *= 0.93 + 0.14 * rnd.Unit();
    s.Target = static_cast<int>(std::lround(target));
    const double perArea = 28.0 + 165.0 * std::min(1.0, 0.55 * s.Progress + 0.065 * t);
    int areas = static_cast<int>(std::lround(target / perArea)) + (n > 0 ? rnd.Range(-1, 1) : 0);
    areas = std::max(areas, static_cast<int>(std::ceil(target / 235.0)));
    s.Areas = std::clamp(areas, n == 0 ? 2 : 1, MaxAreas);
    return s;
}

int PreferredLayers(const Family& f, int target, double hard)
{
    // Bigger areas stack higher; harder levels spread flatter.
    const double scale = std::sqrt(std::max(20, target) / 150.0) * (1.2 - 0.4 * hard);
    return std::clamp(static_cast<int>(std::lround(f.Ldef * scale)), f.Lmin, f.Lmax);
}

struct Designed {
    LevelLayout Layout;
    LevelPlan Plan;
};

// `salt` only changes the shapes' free choices: the catalogue raises it for a level whose shapes would
// repeat an earlier level's.
Designed DesignLevel(int t, int n, int salt)
{
    Designed out;
    const std::string_view name = TableName::Name(t, n);
    char letter = 'T';
    int number = 0;
    if (name.empty() || !ParseCode(name, letter, number)) return out;
    DesignRandom rnd(design::HashText(name));
    const Size size = LevelSize(t, n, rnd);

    // Families: the main one from the number, a companion of the same group, and on levels of three or
    // more areas a guest from the next group.
    const std::vector<Family>& group = design::Families(letter);
    const int groupSize = static_cast<int>(group.size());
    const Family& main = group[static_cast<std::size_t>(number % groupSize)];
    int second = (number * 7 + number / groupSize + 3) % groupSize;
    if (second == number % groupSize) second = (second + 1) % groupSize;
    const char guestLetter = letter == 'T' ? 'S' : letter == 'S' ? 'L' : 'T';
    const std::vector<Family>& guests = design::Families(guestLetter);
    const Family& guest = guests[static_cast<std::size_t>((number * 5 + t) % static_cast<int>(guests.size()))];
    std::vector<const Family*> families = {&main};
    if (size.Areas >= 2 && (size.Areas >= 3 || number % 2 == 1))
        families.push_back(&group[static_cast<std::size_t>(second)]);
    if (size.Areas >= 3 && number % 3 != 0) families.push_back(&guest);

    // The arrangement, and which area shows which shape: the centre slot the main shape, the others
    // the companions in turn.
    const std::vector<Arrangement>& choices = Arrangements(size.Areas);
    const Arrangement& arr = choices[static_cast<std::size_t>(rnd.Range(0, static_cast<int>(choices.size()) - 1))];
    std::vector<int> role(static_cast<std::size_t>(size.Areas), 0);
    const int shapes = static_cast<int>(families.size());
    for (int k = 0, next = 0; k < size.Areas; ++k) {
        int& r = role[static_cast<std::size_t>(k)];
        if (k == arr.Centre) r = 0;
        else if (arr.Centre >= 0 && shapes > 1) r = 1 + next++ % (shapes - 1);
        else r = next++ % shapes;
    }
    // Tile targets: the centre shape a little larger; the whole level within the board's tile limit.
    std::vector<int> uses(static_cast<std::size_t>(shapes), 0);
    for (int r : role) ++uses[static_cast<std::size_t>(r)];
    const double perArea = static_cast<double>(std::min(size.Target, LevelTileLimit - 30)) / size.Areas;
    std::vector<int> target(static_cast<std::size_t>(shapes));
    for (int s = 0; s < shapes; ++s) {
        double f = 1.0;
        if (arr.Centre >= 0 && shapes > 1) f = s == 0 ? 1.25 : (size.Areas - 1.25) / (size.Areas - 1.0);
        target[static_cast<std::size_t>(s)] = std::clamp(static_cast<int>(std::lround(perArea * f)), 8, 250);
    }

    LevelLayout& layout = out.Layout;
    layout.Theme = t;
    layout.Level = n;
    DesignRandom knobs(design::HashText(name) * 31 + static_cast<uint64_t>(salt) * 0x9E3779B97F4A7C15ull + 7);
    for (int s = 0; s < shapes; ++s) {
        const Family& f = *families[static_cast<std::size_t>(s)];
        Knobs k;
        k.Variant = number / groupSize + s + salt;
        k.A = knobs.Range(0, 5);
        k.B = knobs.Range(0, 5);
        k.C = knobs.Range(0, 5);
        k.Hard = size.Hard;
        k.Seed = design::HashText(name) + static_cast<uint64_t>(s) * 1000003u;
        const int tgt = target[static_cast<std::size_t>(s)];
        // One layer more or fewer than usual now and then, so that levels of one family differ.
        const int layers = std::clamp(PreferredLayers(f, tgt, size.Hard) + k.C % 3 - 1, f.Lmin, f.Lmax);
        layout.Shapes.push_back(design::FitShape(f, k, tgt, layers));
        out.Plan.Families.push_back(f.Name);
    }
    // Keep the whole level within the tile limit: shave the most used shape until it fits.
    auto total = [&] {
        int sum = 0;
        for (int s = 0; s < shapes; ++s)
            sum += layout.Shapes[static_cast<std::size_t>(s)].Count() * uses[static_cast<std::size_t>(s)];
        return sum;
    };
    while (total() > LevelTileLimit) {
        const int s = static_cast<int>(std::max_element(uses.begin(), uses.end()) - uses.begin());
        Shape3& sh = layout.Shapes[static_cast<std::size_t>(s)];
        sh.CapTiles(sh.Count() - 2);
    }

    // Turns, tilts and colours.
    const int firstColour = rnd.Range(0, MaterialCount - 1);
    const int colourStep = 1 + 2 * rnd.Range(3, 17); // odd and below 79: the areas get distinct colours
    for (int k = 0; k < size.Areas; ++k) {
        AreaPlacement a;
        a.Shape = role[static_cast<std::size_t>(k)];
        a.RotY = 90 * rnd.Range(0, 3);
        if (size.Progress > 0.25 && rnd.Chance(0.35)) {
            const int tilts[] = {3, 4, 5, -3, -4, -5};
            (rnd.Chance(0.5) ? a.RotX : a.RotZ) = tilts[rnd.Range(0, 5)];
        }
        a.Material = (firstColour + k * colourStep) % MaterialCount;
        layout.Areas.push_back(a);
    }
    PlaceAreas(layout, arr, 3 + rnd.Range(0, 2), size.Areas >= 3 && arr.Centre >= 0 && rnd.Chance(0.4));
    layout.Start = arr.Centre >= 0 ? arr.Centre : 0;

    const int decorations = std::min(MaxRecords - size.Areas, 3 + size.Areas + rnd.Range(0, 4));
    PlaceDecorations(layout, rnd, decorations, DecorationPalette(t));

    out.Plan.Name = std::string(name);
    out.Plan.Theme = t;
    out.Plan.Level = n;
    out.Plan.TargetTiles = size.Target;
    out.Plan.Areas = size.Areas;
    return out;
}

// The tutorial: three small areas in a row, one to learn picking pairs on, one to switch to, and one to
// lock and zoom; few enough tiles to finish in a minute.
Designed DesignTutorialLevel()
{
    Designed out;
    LevelLayout& layout = out.Layout;
    layout.Theme = -1;
    layout.Level = -1;
    DesignRandom rnd(design::HashText("demo"));

    Shape3 pyramid(4, 4, 2);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) pyramid.Set(c, r, 0);
    for (int r = 1; r < 3; ++r)
        for (int c = 1; c < 3; ++c) pyramid.Set(c, r, 1);

    Shape3 ring(5, 5, 2);
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c)
            if (r == 0 || r == 4 || c == 0 || c == 4) ring.Set(c, r, 0);
    ring.Set(2, 2, 1);
    ring.Set(2, 1, 1);

    Shape3 cross(5, 5, 2);
    for (int i = 0; i < 5; ++i) {
        cross.Set(i, 2, 0);
        cross.Set(2, i, 0);
    }
    cross.Set(2, 2, 1);
    cross.Set(1, 2, 1);
    cross.Set(3, 2, 1);
    cross.Set(2, 1, 1);
    cross.Set(2, 3, 1);
    cross.MakeEven();

    layout.Shapes = {pyramid, ring, cross};
    out.Plan.Families = {"pyramid", "rings", "cross"};
    const int colours[] = {12, 37, 61};
    for (int k = 0; k < 3; ++k) {
        AreaPlacement a;
        a.Shape = k;
        a.Material = colours[k];
        layout.Areas.push_back(a);
    }
    PlaceAreas(layout, Arrangements(3)[0], 2, false);
    layout.Start = 0;
    PlaceDecorations(layout, rnd, 5, DecorationPalette(-1));

    out.Plan.Name = "demo";
    out.Plan.Theme = -1;
    out.Plan.Level = 0;
    out.Plan.Areas = 3;
    for (const AreaPlacement& a : layout.Areas)
        out.Plan.TargetTiles += layout.Shapes[static_cast<std::size_t>(a.Shape)].Count();
    return out;
}

LevelTexts Texts(const Designed& d)
{
    if (d.Layout.Areas.empty()) return {};
    return {LevelText(d.Layout), ShapeText(d.Layout)};
}

// Every level of the catalogue, designed once, in catalogue order. A level whose shape list would repeat
// an earlier level's is designed again with other free choices, so no two levels share a shape list.
struct CatalogueLevel {
    LevelTexts Texts;
    LevelPlan Plan;
};

const std::vector<std::vector<CatalogueLevel>>& Catalogue()
{
    static const std::vector<std::vector<CatalogueLevel>> all = [] {
        std::vector<std::vector<CatalogueLevel>> themes(TableName::Themes);
        std::set<std::string> shapeLists;
        for (int t = 0; t < TableName::Themes; ++t)
            for (int n = 0; n < TableName::LevelCount(t); ++n) {
                Designed d;
                LevelTexts texts;
                for (int salt = 0; salt < 64; ++salt) {
                    d = DesignLevel(t, n, salt);
                    texts = Texts(d);
                    if (!shapeLists.count(MyTrimB(texts.ShapeText))) break;
                }
                shapeLists.insert(MyTrimB(texts.ShapeText));
                themes[static_cast<std::size_t>(t)].push_back({std::move(texts), std::move(d.Plan)});
            }
        return themes;
    }();
    return all;
}

const CatalogueLevel* Find(int t, int n)
{
    if (t < 0 || t >= TableName::Themes || n < 0 || n >= TableName::LevelCount(t)) return nullptr;
    return &Catalogue()[static_cast<std::size_t>(t)][static_cast<std::size_t>(n)];
}

} // namespace

LevelTexts LevelDesigner::Design(int t, int n)
{
    const CatalogueLevel* level = Find(t, n);
    return level ? level->Texts : LevelTexts{};
}

LevelTexts LevelDesigner::DesignTutorial() { return Texts(DesignTutorialLevel()); }

LevelPlan LevelDesigner::Plan(int t, int n)
{
    if (t < 0) return DesignTutorialLevel().Plan;
    const CatalogueLevel* level = Find(t, n);
    return level ? level->Plan : LevelPlan{};
}

std::vector<DesignedFile> LevelDesigner::AllFiles()
{
    std::vector<DesignedFile> files;
    for (int t = 0; t < TableName::Themes; ++t)
        for (int n = 0; n < TableName::LevelCount(t); ++n) {
            LevelTexts texts = Design(t, n);
            files.push_back({TableName::LevelTextPath(t, n) + ".txt", std::move(texts.LevelText)});
            files.push_back({TableName::ShapeTextPath(t, n) + ".txt", std::move(texts.ShapeText)});
        }
    LevelTexts demo = DesignTutorial();
    files.push_back({std::string(TableName::DemoLevelTextPath) + ".txt", std::move(demo.LevelText)});
    files.push_back({std::string(TableName::DemoShapeTextPath) + ".txt", std::move(demo.ShapeText)});
    return files;
}

std::vector<std::string> LevelDesigner::FamilyNames(char letter)
{
    std::vector<std::string> names;
    for (const Family& f : design::Families(letter)) names.push_back(f.Name);
    return names;
}

} // namespace mj
