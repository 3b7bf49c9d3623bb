#include "catalogue/LevelDesigner.h"

#include "catalogue/ShapeKit.h"
#include "catalogue/TableName.h"
#include "board/LevelFormat.h"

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
        {1, 6, 7, 10, 12, 13},     {2, 18, 11, 10, 14, 16}, {3, 4, 9, 15, 17, 10}, {5, 8, 9, 12, 13, 16},
        {6, 7, 11, 14, 15, 1},     {2, 8, 18, 16, 17, 10},  {3, 4, 5, 13, 15, 12},
        {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18},
    };
    static const std::vector<int> tutorial = {6, 12, 13, 10};
    if (theme < 0 || theme >= static_cast<int>(palettes.size()))
        return tutorial;
    return palettes[static_cast<std::size_t>(theme)];
}

bool IsTree(int kind) { return kind <= 11; }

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
    for (const auto& [i, j] : arr.Slots)
        maxI = std::max(maxI, i), maxJ = std::max(maxJ, j);
    const int width = maxI * pitchX / 2 + BoxX, depth = maxJ * pitchZ + BoxZ;
    const int baseX = (BoardX - width) / 2, baseZ = (BoardZ - depth) / 2;
    for (std::size_t k = 0; k < layout.Areas.size(); ++k) {
        AreaPlacement& a = layout.Areas[k];
        a.X = baseX + arr.Slots[k].first * pitchX / 2;
        a.Z = baseZ + arr.Slots[k].second * pitchZ;
        a.Y = raiseCentre && static_cast<int>(k) == arr.Centre ? 2 : 0;
    }
}

// Decorations around the areas: points on circles about every area, clear of every footprint and of
// each other.
void PlaceDecorations(LevelLayout& layout, DesignRandom& rnd, int count, const std::vector<int>& palette)
{
    struct Disc {
        double X, Z, Rad;
    };
    std::vector<Disc> areas;
    for (const AreaPlacement& a : layout.Areas) {
        const Shape3& s = layout.Shapes[static_cast<std::size_t>(a.Shape)];
        const CellBox b = ShapeCells(a, s);
        const double rad = 0.5 * std::sqrt(static_cast<double>(s.W() * s.W() + s.R() * s.R()));
        areas.push_back({(b.X0 + b.X1) / 2, (b.Z0 + b.Z1) / 2, rad});
    }
    struct Spot {
        double X, Z;
    };
    std::vector<Spot> candidates;
    for (const Disc& d : areas) {
        const double offset = rnd.Unit() * 6.283185307179586;
        const int around = 10;
        for (int m = 0; m < around; ++m) {
            const double ang = offset + m * 6.283185307179586 / around;
            const double rad = d.Rad + 1.5 + rnd.Unit() * 2.5;
            candidates.push_back({d.X + rad * std::cos(ang), d.Z + rad * std::sin(ang)});
        }
    }
    // Shuffle the candidates, then keep those clear of the areas and of the decorations kept so far.
    for (std::size_t i = candidates.size(); i > 1; --i)
        std::swap(candidates[i - 1], candidates[static_cast<std::size_t>(rnd.Range(0, static_cast<int>(i) - 1))]);
    std::vector<Spot> kept;
    for (const Spot& c : candidates) {
        if (static_cast<int>(kept.size()) >= count)
            break;
        bool clear = true;
        for (const Disc& d : areas)
            if (std::hypot(c.X - d.X, c.Z - d.Z) < d.Rad + 1.2)
                clear = false;
        for (const Spot& k : kept)
            if (std::hypot(c.X - k.X, c.Z - k.Z) < 4.0)
                clear = false;
        if (clear)
            kept.push_back(c);
    }
    if (kept.empty()) // a decoration record must follow the areas: fall back to a spot beside the first area
        kept.push_back({areas[0].X + areas[0].Rad + 2.0, areas[0].Z});
    for (const Spot& c : kept) {
        Decoration d;
        d.Kind = palette[static_cast<std::size_t>(rnd.Range(0, static_cast<int>(palette.size()) - 1))];
        d.X = static_cast<int>(std::lround(c.X)) - 11;
        d.Z = static_cast<int>(std::lround(c.Z)) - 8;
        d.Y = 0;
        d.Scale = IsTree(d.Kind) ? rnd.Range(70, 125) : rnd.Range(100, 170);
        d.RotY = rnd.Range(0, 359);
        layout.Decorations.push_back(d);
    }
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
        if (++i < n || lastComma)
            line += ",";
    }
    line += "\n";
    return line;
}

int Degrees(int angle) { return ((angle % 360) + 360) % 360; }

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
        if (i > 0)
            text += "\n";
        text += layout.Shapes[i].Text();
    }
    return text;
}

// The code of a level name: "3-14_T28" gives 'T' and 28.
bool ParseCode(std::string_view name, char& letter, int& number)
{
    const std::size_t us = name.find('_');
    if (us == std::string_view::npos || us + 2 > name.size())
        return false;
    letter = name[us + 1];
    number = 0;
    for (char c : name.substr(us + 2))
        if (c >= '0' && c <= '9')
            number = number * 10 + (c - '0');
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
    if (n > 0)
        target *= 0.93 + 0.14 * rnd.Unit();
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
    if (name.empty() || !ParseCode(name, letter, number))
        return out;
    DesignRandom rnd(design::HashText(name));
    const Size size = LevelSize(t, n, rnd);

    // Families: the main one from the number, a companion of the same group, and on levels of three or
    // more areas a guest from the next group.
    const std::vector<Family>& group = design::Families(letter);
    const int groupSize = static_cast<int>(group.size());
    const Family& main = group[static_cast<std::size_t>(number % groupSize)];
    int second = (number * 7 + number / groupSize + 3) % groupSize;
    if (second == number % groupSize)
        second = (second + 1) % groupSize;
    const char guestLetter = letter == 'T' ? 'S' : letter == 'S' ? 'L' : 'T';
    const std::vector<Family>& guests = design::Families(guestLetter);
    const Family& guest = guests[static_cast<std::size_t>((number * 5 + t) % static_cast<int>(guests.size()))];
    std::vector<const Family*> families = {&main};
    if (size.Areas >= 2 && (size.Areas >= 3 || number % 2 == 1))
        families.push_back(&group[static_cast<std::size_t>(second)]);
    if (size.Areas >= 3 && number % 3 != 0)
        families.push_back(&guest);

    // The arrangement, and which area shows which shape: the centre slot the main shape, the others
    // the companions in turn.
    const std::vector<Arrangement>& choices = Arrangements(size.Areas);
    const Arrangement& arr = choices[static_cast<std::size_t>(rnd.Range(0, static_cast<int>(choices.size()) - 1))];
    std::vector<int> role(static_cast<std::size_t>(size.Areas), 0);
    const int shapes = static_cast<int>(families.size());
    for (int k = 0, next = 0; k < size.Areas; ++k) {
        int& r = role[static_cast<std::size_t>(k)];
        if (k == arr.Centre)
            r = 0;
        else if (arr.Centre >= 0 && shapes > 1)
            r = 1 + next++ % (shapes - 1);
        else
            r = next++ % shapes;
    }
    // Tile targets: the centre shape a little larger; the whole level within the board's tile limit.
    std::vector<int> uses(static_cast<std::size_t>(shapes), 0);
    for (int r : role)
        ++uses[static_cast<std::size_t>(r)];
    const double perArea = static_cast<double>(std::min(size.Target, LevelTileLimit - 30)) / size.Areas;
    std::vector<int> target(static_cast<std::size_t>(shapes));
    for (int s = 0; s < shapes; ++s) {
        double f = 1.0;
        if (arr.Centre >= 0 && shapes > 1)
            f = s == 0 ? 1.25 : (size.Areas - 1.25) / (size.Areas - 1.0);
        target[static_cast<std::size_t>(s)] =
            std::clamp(static_cast<int>(std::lround(perArea * f)), 8, 250);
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
        for (int c = 0; c < 4; ++c)
            pyramid.Set(c, r, 0);
    for (int r = 1; r < 3; ++r)
        for (int c = 1; c < 3; ++c)
            pyramid.Set(c, r, 1);

    Shape3 ring(5, 5, 2);
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c)
            if (r == 0 || r == 4 || c == 0 || c == 4)
                ring.Set(c, r, 0);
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
    if (d.Layout.Areas.empty())
        return {};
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
                    if (!shapeLists.count(MyTrimB(texts.ShapeText)))
                        break;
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
    if (t < 0 || t >= TableName::Themes || n < 0 || n >= TableName::LevelCount(t))
        return nullptr;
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
    if (t < 0)
        return DesignTutorialLevel().Plan;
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
    for (const Family& f : design::Families(letter))
        names.push_back(f.Name);
    return names;
}

} // namespace mj
