/*
 * Builds layered tile shapes and picks the one whose tile count best fits a requested number. Each
 * generator draws into a Shape3 grid from the same inputs (width, rows, layers, Knobs), with layer
 * 0 at the bottom, and may leave cells or whole layers empty. The family tables pair a generator
 * with its proportions and size limits, and Families returns one table by letter. FitShape calls a
 * family's generator over a range of widths and layer counts, trims each result, makes its count
 * even and keeps the best score. Equal knobs give equal shapes, because the only random choices,
 * those in the maze, come from a stream seeded by the knobs.
 */
#include "catalogue/ShapeKit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>

namespace mj::design {

// ---------------------------------------------------------------------------------------------------
// Random stream and hash

uint64_t DesignRandom::Next()
{
    // This is the SplitMix64 step: the state advances by a fixed odd constant, and only the mixed
    // copy is returned. The additions and multiplications rely on unsigned wraparound. Equal
    // starting states give equal sequences, so the constants and shifts must stay as they are for
    // shapes to be reproducible.
    state_ += 0x9E3779B97F4A7C15ull;
    uint64_t z = state_;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

int DesignRandom::Range(int lo, int hi)
{
    // Both ends are inclusive. A range with one value or none returns lo without drawing, so the
    // stream does not advance for it.
    if (hi <= lo) return lo;
    // Range(2, 5) has span 4, so the remainder is 0 to 3 and the result 2 to 5. The difference is
    // taken in int and must fit there.
    const uint64_t span = static_cast<uint64_t>(hi - lo) + 1;
    return lo + static_cast<int>(Next() % span);
}

// Keeps the top 53 bits, the precision of a double, and scales them by 2 to the power -53, so the
// result is at least 0 and always below 1.
double DesignRandom::Unit() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }

uint64_t HashText(std::string_view text)
{
    uint64_t h = 1469598103934665603ull;
    for (char c : text) {
        // The cast stops characters above 127 from being sign-extended, so the hash is the same
        // whether char is signed or not. The xor comes before the multiply, which makes the result
        // depend on the order of the characters.
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    return h;
}

// ---------------------------------------------------------------------------------------------------
// Shape3

Shape3::Shape3(int w, int r, int l)
    : w_(std::max(0, w)), r_(std::max(0, r)), l_(std::max(0, l)), cells_(static_cast<std::size_t>(w_) * r_ * l_, 0)
{
}

bool Shape3::At(int c, int r, int l) const
{
    // Coordinates outside the grid read as empty, so neighbour tests such as the lone-tile pass in
    // Silhouette can look one cell past a border without checks of their own.
    if (c < 0 || c >= w_ || r < 0 || r >= r_ || l < 0 || l >= l_) return false;
    return cells_[Index(c, r, l)] != 0;
}

void Shape3::Set(int c, int r, int l, bool on)
{
    // Writes outside the grid are dropped, which lets generators draw or clear rectangles that
    // overhang it.
    if (c < 0 || c >= w_ || r < 0 || r >= r_ || l < 0 || l >= l_) return;
    cells_[Index(c, r, l)] = on ? 1 : 0;
}

// Counting the value 1 works because Set stores nothing but 0 and 1.
int Shape3::Count() const { return static_cast<int>(std::count(cells_.begin(), cells_.end(), uint8_t{1})); }

int Shape3::LayerCount(int l) const
{
    // A layer outside the grid counts as 0, since At reads empty there.
    int n = 0;
    for (int r = 0; r < r_; ++r)
        for (int c = 0; c < w_; ++c) n += At(c, r, l) ? 1 : 0;
    return n;
}

// Shrinks the grid to the bounding box of its tiles, so that afterwards every outer side touches
// at least one tile and W, R and L give the real extent. Gaps inside the box stay.
void Shape3::Trim()
{
    // The bounds start inverted, so the first tile found sets both ends, and c1 still at -1 after
    // the scan means there was no tile.
    int c0 = w_, c1 = -1, r0 = r_, r1 = -1, l0 = l_, l1 = -1;
    for (int l = 0; l < l_; ++l)
        for (int r = 0; r < r_; ++r)
            for (int c = 0; c < w_; ++c)
                if (At(c, r, l)) {
                    c0 = std::min(c0, c), c1 = std::max(c1, c);
                    r0 = std::min(r0, r), r1 = std::max(r1, r);
                    l0 = std::min(l0, l), l1 = std::max(l1, l);
                }
    if (c1 < 0) {
        *this = Shape3();
        return;
    }
    // Tiles in columns 2 to 6 give a width of 5, and the copy shifts column 2 to column 0; rows
    // and layers move the same way.
    Shape3 out(c1 - c0 + 1, r1 - r0 + 1, l1 - l0 + 1);
    for (int l = l0; l <= l1; ++l)
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c) out.Set(c - c0, r - r0, l - l0, At(c, r, l));
    *this = std::move(out);
}

// Drops one tile when the count is odd: in the highest layer that has tiles, the one nearest to
// that layer's centre of mass. An even count, zero included, leaves the shape alone.
void Shape3::MakeEven()
{
    if (Count() % 2 == 0) return;
    for (int l = l_ - 1; l >= 0; --l) {
        double sc = 0, sr = 0;
        int n = 0;
        for (int r = 0; r < r_; ++r)
            for (int c = 0; c < w_; ++c)
                if (At(c, r, l)) sc += c, sr += r, ++n;
        // Empty layers at the top are passed over, so the method also works on a shape that has
        // not been trimmed.
        if (n == 0) continue;
        sc /= n, sr /= n;
        int bc = -1, br = -1;
        double best = std::numeric_limits<double>::max();
        for (int r = 0; r < r_; ++r)
            for (int c = 0; c < w_; ++c)
                if (At(c, r, l)) {
                    const double d = (c - sc) * (c - sc) + (r - sr) * (r - sr);
                    // The small margin makes ties go to the first cell in row order despite
                    // rounding. In a 2 x 2 top layer all four cells lie equally far from the
                    // middle (0.5, 0.5), so column 0, row 0 is taken.
                    if (d < best - 1e-9) best = d, bc = c, br = r;
                }
        // This may take the last tile of a layer or of an outer column, which is why FitShape and
        // CapTiles trim after this method.
        Set(bc, br, l, false);
        return;
    }
}

// Removes surplus tiles from the top layer downward, row by row, so the lower layers keep their
// form longest.
void Shape3::CapTiles(int limit)
{
    // Zero or negative when the shape is within the limit; the loops then do nothing, but the
    // shape is still made even and trimmed.
    int excess = Count() - limit;
    for (int l = l_ - 1; l >= 0 && excess > 0; --l)
        for (int r = 0; r < r_ && excess > 0; ++r)
            for (int c = 0; c < w_ && excess > 0; ++c)
                if (At(c, r, l)) {
                    Set(c, r, l, false);
                    --excess;
                }
    // Comes after the cut, since the cut can leave an odd count. With an odd limit such as 241, a
    // larger shape ends at 240 tiles.
    MakeEven();
    Trim();
}

// Writes the layers from the bottom up, each row on its own line. A row ends in '-' when another
// row of the layer follows and in '/' when it is the layer's last; a line "z" closes the text. One
// full 2 x 2 layer gives the lines "##-", "##/" and "z".
std::string Shape3::Text() const
{
    std::string out;
    // Adds room for one newline per row to CleanLength. This affects allocation alone, not the
    // text.
    out.reserve(static_cast<std::size_t>(CleanLength()) + static_cast<std::size_t>(l_ * r_) + 2);
    for (int l = 0; l < l_; ++l)
        for (int r = 0; r < r_; ++r) {
            for (int c = 0; c < w_; ++c) out.push_back(At(c, r, l) ? '#' : '.');
            out.push_back(r + 1 < r_ ? '-' : '/');
            out.push_back('\n');
        }
    out += "z\n";
    return out;
}

// ---------------------------------------------------------------------------------------------------
// Geometry helpers. Normalised coordinates: x from -1 (first column) to 1 (last), y from -1 (last row)
// to 1 (first row), each measured at the cell's middle.

namespace {

constexpr double Pi = 3.14159265358979323846;

// With w = 5 the columns give -0.8, -0.4, 0, 0.4 and 0.8. An even width has no column at 0: with w
// = 4 the nearest are at -0.25 and 0.25, so a narrow feature on the axis can fall between columns.
double NX(int c, int w) { return (2.0 * c + 1.0 - w) / w; }
// The minus sign makes row 0 the top: 4 rows give 0.75, 0.25, -0.25 and -0.75.
double NY(int r, int rows) { return -(2.0 * r + 1.0 - rows) / rows; }

bool InDisc(double x, double y, double cx, double cy, double rad)
{
    // The edge counts as inside. Tested on normalised coordinates, a disc stretches with the grid
    // and covers more columns than rows when the grid is wide.
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= rad * rad;
}

bool InEllipse(double x, double y, double cx, double cy, double rx, double ry)
{
    // Both radii must be nonzero. The coordinates may be in any unit as long as all arguments
    // share it; Hourglass passes cell indexes.
    const double dx = (x - cx) / rx, dy = (y - cy) / ry;
    return dx * dx + dy * dy <= 1.0;
}

bool InBox(double x, double y, double x0, double y0, double x1, double y1)
{
    // The corners must be given low to high; swapped ones match nothing.
    return x >= x0 && x <= x1 && y >= y0 && y <= y1;
}

struct P2 {
    double x, y;
};

// Even-odd test: counts the edges that a ray from the point towards larger x crosses, and an odd
// number means inside. The corners may run either way round, and the outline may be concave.
bool InPolygon(double x, double y, const std::vector<P2>& poly)
{
    bool in = false;
    // j trails i by one and starts at the last corner, which closes the outline without repeating
    // its first corner. An empty polygon skips the loop and contains nothing.
    for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const P2& a = poly[i];
        const P2& b = poly[j];
        // Comparing both ends with the same strict test counts a corner lying exactly at y once,
        // and it skips horizontal edges, so the division never meets a zero height.
        if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) in = !in;
    }
    return in;
}

double SegmentDistance(double x, double y, double ax, double ay, double bx, double by)
{
    const double vx = bx - ax, vy = by - ay;
    const double len2 = vx * vx + vy * vy;
    // t is the position of the nearest point along the segment, 0 at a and 1 at b. A segment of no
    // length uses its start point.
    double t = len2 > 0 ? ((x - ax) * vx + (y - ay) * vy) / len2 : 0.0;
    // Clamping turns the distance to a line into the distance to a segment, with rounded ends.
    // From (2, 1) to the segment (0, 0)-(1, 0), t falls from 2 to 1 and the distance is about
    // 1.41.
    t = std::clamp(t, 0.0, 1.0);
    const double dx = x - (ax + t * vx), dy = y - (ay + t * vy);
    return std::sqrt(dx * dx + dy * dy);
}

// Lays 2 * points corners around the origin, outer and inner in turn, beginning with an outer one
// straight up when turn is 0. Five points put a corner every 36 degrees. Equal radii give a
// regular polygon with twice as many corners.
std::vector<P2> StarPolygon(int points, double outer, double inner, double turn)
{
    std::vector<P2> poly;
    for (int i = 0; i < 2 * points; ++i) {
        const double a = turn + Pi / 2 + i * Pi / points;
        const double rad = i % 2 == 0 ? outer : inner;
        poly.push_back({rad * std::cos(a), rad * std::sin(a)});
    }
    return poly;
}

// Ring index of a cell in a w x r rectangle: 0 on the border, 1 just inside, ...
int RectRing(int c, int r, int w, int rows) { return std::min(std::min(c, r), std::min(w - 1 - c, rows - 1 - r)); }

void FillRect(Shape3& s, int l, int c0, int r0, int c1, int r1)
{
    // The corners are inclusive and clipped to the grid. When an inset grows so large that the
    // corners cross, nothing is drawn.
    for (int r = std::max(0, r0); r <= std::min(s.R() - 1, r1); ++r)
        for (int c = std::max(0, c0); c <= std::min(s.W() - 1, c1); ++c) s.Set(c, r, l);
}

void RingRect(Shape3& s, int l, int c0, int r0, int c1, int r1)
{
    // There is no clipping here, because Set ignores cells outside. A rectangle one cell wide or
    // tall comes out solid.
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c)
            if (r == r0 || r == r1 || c == c0 || c == c1) s.Set(c, r, l);
}

// Chamfer (3, 4) distance of every cell of a mask to the nearest cell outside it, in cells.
std::vector<double> Distance(const std::vector<uint8_t>& mask, int w, int rows)
{
    // Larger than any distance a grid of this size can hold, yet far enough below the int limit
    // that adding 3 or 4 cannot overflow.
    const int big = 1 << 20;
    std::vector<int> d(mask.size());
    for (std::size_t i = 0; i < mask.size(); ++i) d[i] = mask[i] ? big : 0;
    auto at = [&](int c, int r) -> int {
        // Beyond the grid counts as outside the mask, so a masked cell on the grid's border gets
        // distance 1.
        if (c < 0 || c >= w || r < 0 || r >= rows) return 0;
        return d[static_cast<std::size_t>(r * w + c)];
    };
    // The first pass takes in the neighbours above and to the left, the second those below and to
    // the right. Each relies on values it has already updated, so the scan directions must stay
    // opposite. In a full 3 x 3 mask the border cells end at 3 and the middle at 6, that is 1 and
    // 2 cells.
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < w; ++c) {
            int& v = d[static_cast<std::size_t>(r * w + c)];
            if (v == 0) continue;
            v = std::min({v, at(c - 1, r) + 3, at(c, r - 1) + 3, at(c - 1, r - 1) + 4, at(c + 1, r - 1) + 4});
        }
    for (int r = rows - 1; r >= 0; --r)
        for (int c = w - 1; c >= 0; --c) {
            int& v = d[static_cast<std::size_t>(r * w + c)];
            if (v == 0) continue;
            v = std::min({v, at(c + 1, r) + 3, at(c, r + 1) + 3, at(c + 1, r + 1) + 4, at(c - 1, r + 1) + 4});
        }
    std::vector<double> out(d.size());
    // Dividing by 3 makes a straight step count 1 and a diagonal one about 1.33.
    for (std::size_t i = 0; i < d.size(); ++i) out[i] = d[i] / 3.0;
    return out;
}

// A silhouette: parts of a flat outline, each raised into a mound (highest far from its edge) or a flat
// slab, to a share of the layers; holes cut through every layer.
using Region = std::function<bool(double x, double y)>;
// In is given the middle of a cell in normalised coordinates. A Height worth less than one layer
// still yields one layer, because Silhouette raises it.
struct Part {
    Region In;
    double Height; // share of the layers, 0 to 1
    bool Mound;
};

// Turns the parts into a height per cell and then fills the columns. Where parts overlap the
// greater height wins, so their order does not matter. Each part measures distance on its own mask
// with the hole already taken out, so a mound also slopes down towards a hole.
Shape3 Silhouette(int w, int rows, int layers, const std::vector<Part>& parts, const Region& hole = {})
{
    Shape3 s(w, rows, layers);
    std::vector<int> height(static_cast<std::size_t>(w * rows), 0);
    for (const Part& p : parts) {
        std::vector<uint8_t> mask(static_cast<std::size_t>(w * rows), 0);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < w; ++c) {
                const double x = NX(c, w), y = NY(r, rows);
                // Testing hole first matters because the default is an empty function, and calling
                // that would throw.
                mask[static_cast<std::size_t>(r * w + c)] = p.In(x, y) && !(hole && hole(x, y)) ? 1 : 0;
            }
        const std::vector<double> dist = Distance(mask, w, rows);
        // Needs a grid of at least one cell. A part that covers no cell gives 0 here and adds
        // nothing below.
        const double maxD = *std::max_element(dist.begin(), dist.end());
        // With 5 layers, Height 1 and a greatest distance of 3, a mound has 1, 3 and 5 layers at
        // distances 1, 2 and 3. A flat part with Height 0.6 has 3 layers throughout.
        const double top = std::max(1.0, p.Height * layers);
        for (std::size_t i = 0; i < mask.size(); ++i) {
            if (!mask[i]) continue;
            // A mound rises from one layer at the edge to the part's full height where it is thickest.
            const int h = p.Mound ? 1 + static_cast<int>(
                                            std::lround((top - 1.0) * (dist[i] - 1.0) / std::max(1.0, maxD - 1.0)))
                                  : static_cast<int>(std::lround(top));
            height[i] = std::max(height[i], std::clamp(h, 1, layers));
        }
    }
    // Columns are filled from layer 0 without gaps. The pass that follows runs from the top down,
    // so dropping a peak uncovers the cell beneath it for the same test: a thin spire wears down
    // until it has a side neighbour or reaches layer 0, which is left alone.
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < w; ++c)
            for (int l = 0; l < height[static_cast<std::size_t>(r * w + c)]; ++l) s.Set(c, r, l);
    // A mound's highest points can be single cells; a lone tile perched on top looks lost, so drop it.
    for (int l = layers - 1; l >= 1; --l)
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < w; ++c)
                if (s.At(c, r, l) && !s.At(c, r, l + 1) && !s.At(c - 1, r, l) && !s.At(c + 1, r, l) &&
                    !s.At(c, r - 1, l) && !s.At(c, r + 1, l))
                    s.Set(c, r, l, false);
    return s;
}

// Cells of a layer by a test on normalised coordinates.
template <typename Fn>
void FillWhere(Shape3& s, int l, Fn&& in)
{
    // Adds the cells for which the test holds and never clears any, so it can be combined with
    // earlier drawing on the same layer.
    for (int r = 0; r < s.R(); ++r)
        for (int c = 0; c < s.W(); ++c)
            if (in(c, r, NX(c, s.W()), NY(r, s.R()))) s.Set(c, r, l);
}

// ---------------------------------------------------------------------------------------------------
// T: towers and buildings

Shape3 Pyramid(int w, int rows, int layers, const Knobs& k)
{
    Shape3 s(w, rows, layers);
    const bool terraced = k.Variant % 2 == 1;
    // Hollow steps keep a frame two cells thick and are cut where at least 5 cells remain each
    // way, so there is an inside to remove.
    const bool hollowSteps = k.Hard < 0.45 && k.A % 2 == 0;
    for (int l = 0; l < layers; ++l) {
        // The terraced variant narrows every second layer, giving insets 0, 0, 1, 1, 2.
        const int inset = terraced ? l / 2 : l;
        // A base at least one and a half times as wide as deep shrinks twice as fast along the
        // columns; 12 x 8 qualifies, since 8 * 3 / 2 is 12.
        const int ix = inset * (w >= rows * 3 / 2 ? 2 : 1), iz = inset;
        // Stops when the next step would have no cells. The layers above stay empty and are
        // trimmed by FitShape.
        if (ix > (w - 1) / 2 || iz > (rows - 1) / 2) break;
        FillRect(s, l, ix, iz, w - 1 - ix, rows - 1 - iz);
        // Easier levels: every other step is a hollow frame.
        if (hollowSteps && l % 2 == 0 && w - 2 * ix >= 5 && rows - 2 * iz >= 5)
            for (int r = iz + 2; r <= rows - 3 - iz; ++r)
                for (int c = ix + 2; c <= w - 3 - ix; ++c) s.Set(c, r, l, false);
    }
    return s;
}

Shape3 SteppedTower(int w, int rows, int layers, const Knobs& k)
{
    Shape3 s(w, rows, layers);
    const int baseLayers = std::max(1, layers / 4);
    const int steps = 2 + k.Variant % 2;
    for (int l = 0; l < layers; ++l) {
        // The step number grows from 1 to steps over the shaft and is multiplied before the
        // division. With 8 layers, a 12 x 12 base and 2 steps, layers 0 and 1 have inset 0, layers
        // 2 to 4 inset 2, layers 5 and 6 inset 4, and the top layer inset 5, which leaves 2 x 2.
        int inset;
        if (l < baseLayers) inset = 0;
        else if (l >= layers - 1 && layers >= 4) inset = std::min(w, rows) / 2 - 1;
        else
            inset = std::min(steps, 1 + (l - baseLayers) * steps / std::max(1, layers - baseLayers)) *
                    std::min(w, rows) / (2 * steps + 2);
        // On a wide base the part above it loses a further quarter of the surplus width on each
        // side, which brings the shaft closer to a square.
        const int ix = inset + (w - rows) / 4 * (inset > 0 ? 1 : 0);
        FillRect(s, l, ix, inset, w - 1 - ix, rows - 1 - inset);
        if (l < baseLayers && k.A % 2 == 1 && l > 0)
            for (int r = 2; r < rows - 2; ++r)
                for (int c = 2; c < w - 2; ++c) s.Set(c, r, l, false);
    }
    return s;
}

// Each tier takes two layers, a roof and a body drawn two cells further in, so the roofs stand out
// as eaves. Variant decides which of the two lies lower.
Shape3 Pagoda(int w, int rows, int layers, const Knobs& k)
{
    Shape3 s(w, rows, layers);
    const int tiers = std::max(1, (layers + 1) / 2);
    const int stepIn = std::max(1, std::min(w, rows) / (2 * tiers + 1));
    for (int l = 0; l < layers; ++l) {
        const int tier = l / 2;
        const int roof = tier * stepIn;
        const bool isRoof = l % 2 == (k.Variant % 2);
        const int inset = isRoof ? roof : roof + 2;
        // Skips the layer instead of ending the loop, because a body that is too small can be
        // followed by a roof of the same tier that still fits.
        if (inset > (std::min(w, rows) - 1) / 2) continue;
        if (isRoof || k.A % 2 == 0) FillRect(s, l, inset, inset, w - 1 - inset, rows - 1 - inset);
        else RingRect(s, l, inset, inset, w - 1 - inset, rows - 1 - inset);
    }
    return s;
}

Shape3 Bridge(int w, int rows, int layers, const Knobs& k)
{
    Shape3 s(w, rows, layers);
    const int deck = layers >= 5 ? 2 : 1;
    const int pillar = std::max(2, w / 5);
    // Half the width of the opening in normalised x. With w = 10 the pillars are 2 columns each
    // and a is 0.6, so column 1 at -0.7 is pillar and column 2 at -0.5 lies under the arch.
    const double a = 1.0 - 2.0 * pillar / w;
    const int under = layers - deck;
    for (int l = 0; l < layers; ++l)
        FillWhere(s, l, [&](int c, int r, double x, double) {
            if (l >= under) {
                // Railing variant: the top layer keeps only its edges and posts.
                if (l == layers - 1 && deck > 1 && k.Variant % 2 == 1) return r == 0 || r == rows - 1 || c % 3 == 0;
                return true;
            }
            // For widths of 4 or less a is zero or negative and every cell returns here, so the
            // division by a below is not reached.
            if (std::fabs(x) > a) return true;
            // The opening is half an ellipse standing on the ground, and cells outside it are
            // solid. The layer is measured at its middle, and rows play no part, so the arch runs
            // through the full depth.
            const double ax = x / a, ay = (l + 0.5) / std::max(1, under);
            return ax * ax + ay * ay > 1.0;
        });
    return s;
}

Shape3 Stairs(int w, int rows, int layers, const Knobs& k)
{
    Shape3 s(w, rows, layers);
    const int kind = k.Variant % 3;
    for (int l = 0; l < layers; ++l)
        FillWhere(s, l, [&](int c, int, double x, double y) {
            switch (kind) {
            case 0: // one flight rising along the columns
                // Each layer starts further along: 10 columns and 5 layers give first columns 0,
                // 2, 4, 6 and 8.
                return c >= l * w / layers;
            case 1: // two flights meeting at a ridge
                return std::fabs(x) <= 1.0 - static_cast<double>(l) / layers + 1e-9;
            default: { // a winding stair around a central column
                const double rho = std::sqrt(x * x + y * y);
                if (rho > 1.0) return false;
                if (rho < 0.3) return true;
                // Each layer turns the tread by 45 degrees.
                double ang = std::atan2(y, x) - l * (2 * Pi / 8);
                // fmod keeps the sign of its first argument, so four full turns are added first to
                // keep the angle from going negative.
                ang = std::fmod(ang + 8 * Pi, 2 * Pi);
                // A tread spans 144 degrees, so neighbouring layers overlap by 99 degrees.
                return ang < 2 * Pi * 0.4;
            }
            }
        });
    return s;
}

Shape3 Colonnade(int w, int rows, int layers, const Knobs& k)
{
    Shape3 s(w, rows, layers);
    const bool perimeter = k.Variant % 2 == 1;
    // Shifts the pillar pattern so both side edges look alike. With w = 12 the shift gives columns
    // 0, 3, 4, 7, 8 and 11; with w = 10 no shift is needed, and the columns are 0, 1, 4, 5, 8 and
    // 9.
    const int ox = (w % 4 == 2 || w % 4 == 1) ? 0 : 1;
    for (int l = 0; l < layers; ++l) {
        if (l == layers - 1 && layers > 1) {
            // The top layer is the roof: a full slab, or every second ring when A is odd and Hard
            // is at most 0.6.
            if (k.A % 2 == 0 || k.Hard > 0.6) FillRect(s, l, 0, 0, w - 1, rows - 1);
            else
                for (int r = 0; r < rows; ++r)
                    for (int c = 0; c < w; ++c)
                        if (RectRing(c, r, w, rows) % 2 == 0) s.Set(c, r, l);
            continue;
        }
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < w; ++c) {
                // Pillars are 2 x 2 cells, repeated every 4. The last row carries pillar cells
                // only when rows % 4 is 1.
                const bool pillar = (c + ox) % 4 < 2 && r % 4 < 2 && r + 1 < rows + (rows % 4 == 1 ? 1 : 0);
                if (!pillar) continue;
                if (perimeter && RectRing(c, r, w, rows) > 1) continue;
                s.Set(c, r, l);
            }
    }
    return s;
}

Shape3 Hourglass(int w, int rows, int layers, const Knobs& k)
{
    Shape3 s(w, rows, layers);
    const int pinch = std::max(1, std::min(w, rows) / std::max(2, layers));
    for (int l = 0; l < layers; ++l) {
        // The inset peaks halfway up: with 5 layers and a pinch of 2 it runs 0, 2, 4, 2, 0.
        const int inset = std::min(l, layers - 1 - l) * pinch;
        // Continues instead of stopping, because the layers above widen again.
        if (inset > (std::min(w, rows) - 1) / 2) continue;
        if (k.Variant % 2 == 0) FillRect(s, l, inset, inset, w - 1 - inset, rows - 1 - inset);
        else
            FillWhere(s, l, [&](int c, int r, double, double) {
                // The ellipse is worked out in cell units. The check on inset above leaves at
                // least one cell each way, so neither radius is below 0.5 and InEllipse does not
                // divide by zero.
                const double cx = (w - 1) / 2.0, cz = (rows - 1) / 2.0;
                const double rx = (w - 2.0 * inset) / 2.0, rz = (rows - 2.0 * inset) / 2.0;
                return InEllipse(c, r, cx, cz, rx, rz);
            });
    }
    return s;
}

Shape3 Dome(int w, int rows, int layers, const Knobs& k)
{
    Shape3 s(w, rows, layers);
    const bool oculus = k.Variant % 2 == 1;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < w; ++c) {
            const double x = NX(c, w), y = NY(r, rows);
            const double q = 1.0 - x * x - y * y;
            if (q < 0) continue;
            // The column height follows a half sphere and is rounded up: 5 layers at q = 0.5 give
            // 3.54, so 4. The small subtraction stops rounding error from lifting an exact whole
            // height by one.
            int h = std::max(1, static_cast<int>(std::ceil(layers * std::sqrt(q) - 1e-9)));
            // The opening lowers the middle columns to a third of the layers instead of removing
            // them, so the floor stays closed.
            if (oculus && x * x + y * y < 0.08) h = std::min(h, std::max(1, layers / 3));
            for (int l = 0; l < h; ++l) s.Set(c, r, l);
        }
    return s;
}

Shape3 Castle(int w, int rows, int layers, const Knobs& k)
{
    Shape3 s(w, rows, layers);
    const int wallTop = std::max(1, layers - 2);
    const int tower = std::min(w, rows) >= 9 ? 3 : 2;
    const int gate = w / 2;
    for (int l = 0; l < layers; ++l) {
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < w; ++c) {
                // The branches below go by priority: a corner cell belongs to the tower even where
                // it is also on the wall, and the keep gets what is left.
                const bool inTower = (c < tower || c >= w - tower) && (r < tower || r >= rows - tower);
                const bool onWall = RectRing(c, r, w, rows) == 0;
                const int kx = w / 3, kz = rows / 3;
                // The keep is the middle third each way. It is solid up to layer layers - 3, a
                // ring on the next, and absent from the top layer; when A % 3 is 2 there is no
                // keep.
                const bool inKeep = c >= kx && c < w - kx && r >= kz && r < rows - kz;
                bool on = false;
                // The top layer of a tower is a checkerboard of battlements unless Variant is odd.
                if (inTower) on = l < layers && (l < layers - 1 || (c + r) % 2 == 0 || k.Variant % 2 == 1);
                else if (onWall) on = l < wallTop || (l == wallTop && c % 2 == 0 && r % 2 == 0);
                else if (inKeep && k.A % 3 != 2)
                    on = l < layers - 1 && (l < layers - 2 || RectRing(c - kx, r - kz, w - 2 * kx, rows - 2 * kz) == 0);
                // Tested last, so the opening wins over wall and tower cells alike. It is three
                // columns wide and two layers high, or one layer when the wall is that low.
                if (on && r == rows - 1 && std::abs(c - gate) <= 1 && l < std::min(2, wallTop)) on = false; // the gate
                if (on) s.Set(c, r, l);
            }
    }
    return s;
}

Shape3 Obelisk(int w, int rows, int layers, const Knobs& k)
{
    Shape3 s(w, rows, layers);
    // A plinth of two steps, then a shaft that narrows once halfway up and ends in a point.
    const int side = std::max(2, std::min(w, rows) / 3);
    auto centred = [&](int l, int width, int depth) {
        // An odd remainder goes to the far side: a width of 4 in 9 columns starts at column 2 and
        // leaves 3 columns free on the right.
        const int c0 = (w - width) / 2, r0 = (rows - depth) / 2;
        FillRect(s, l, c0, r0, c0 + width - 1, r0 + depth - 1);
    };
    for (int l = 0; l < layers; ++l) {
        if (l == 0) {
            if (k.Variant % 2 == 0) FillRect(s, l, 0, 0, w - 1, rows - 1);
            else
                for (int r = 0; r < rows; ++r)
                    for (int c = 0; c < w; ++c)
                        if (RectRing(c, r, w, rows) % 2 == 0) s.Set(c, r, l);
        } else if (l == 1) {
            FillRect(s, l, 1, 1, w - 2, rows - 2);
        } else if (l == layers - 1) {
            centred(l, std::max(1, side - 2), std::max(1, side - 2));
        } else {
            // The shaft is two cells wider in the lower half of the layers, and the tip two cells
            // narrower than the shaft, though at least one.
            const int extra = l < layers / 2 ? 2 : 0;
            centred(l, side + extra, side + extra);
        }
    }
    return s;
}

Shape3 TwinTowers(int w, int rows, int layers, const Knobs& k)
{
    Shape3 s(w, rows, layers);
    const int tw = std::max(2, w / 3);
    const int mid = layers / 2;
    for (int l = 0; l < layers; ++l) {
        // With five or more layers the two top ones step in by a cell on each side.
        const int inset = l >= layers - 2 && layers >= 5 ? 1 : 0;
        const bool rightShort = k.Variant % 2 == 1 && l == layers - 1;
        FillRect(s, l, inset, inset, tw - 1 - inset, rows - 1 - inset);
        if (!rightShort) FillRect(s, l, w - tw + inset, inset, w - 1 - inset, rows - 1 - inset);
        // The walkway fills the middle rows between the towers at half height, and is two layers
        // thick when A is even.
        if (l == mid || (l == mid + 1 && k.A % 2 == 0)) FillRect(s, l, tw, rows / 3, w - tw - 1, rows - 1 - rows / 3);
        // Hollow shafts on easier levels.
        if (k.Hard < 0.5 && l > 0 && l < layers - 1 && tw >= 4) {
            // Runs after the walkway is drawn, but clears only columns inside the towers, so the
            // link stays whole. The right tower is cleared by mirroring the column.
            for (int r = 1; r < rows - 1; ++r)
                for (int c = 1; c < tw - 1; ++c) s.Set(c, r, l, false), s.Set(w - 1 - c, r, l, false);
        }
    }
    return s;
}

Shape3 PlusZiggurat(int w, int rows, int layers, const Knobs& k)
{
    Shape3 s(w, rows, layers);
    for (int l = 0; l < layers; ++l) {
        // The extra half layer in the divisor keeps the reach above zero: with 5 layers the top
        // one still reaches 0.27.
        const double reach = 1.0 - static_cast<double>(l) / (layers + 0.5);
        // The arms also lose 30 to 40 percent of their width in proportion to height, depending on
        // A.
        const double arm = (k.Variant % 2 == 0 ? 0.36 : 0.28) * (1.0 - (0.3 + 0.05 * (k.A % 3)) * l / layers);
        FillWhere(s, l, [&](int, int, double x, double y) {
            return (std::fabs(x) <= reach && std::fabs(y) <= arm) || (std::fabs(y) <= reach && std::fabs(x) <= arm);
        });
    }
    return s;
}

Shape3 TieredCake(int w, int rows, int layers, const Knobs& k)
{
    Shape3 s(w, rows, layers);
    const int tierLayers = k.Variant % 2 == 0 ? 2 : 1;
    // Rounds up, so a last tier with a single layer still counts as a tier.
    const int tiers = (layers + tierLayers - 1) / tierLayers;
    for (int l = 0; l < layers; ++l) {
        const int tier = l / tierLayers;
        // Six layers in tiers of two give the radii 1, 0.75 and 0.5.
        const double rad = 1.0 - 0.75 * tier / std::max(1, tiers);
        // Only the lowest layer of a tier above the first is hollowed, so where a tier has two
        // layers a full disc closes it from above.
        const bool hollow = k.A % 2 == 1 && l % tierLayers == 0 && tier > 0 && k.Hard < 0.6;
        FillWhere(s, l, [&](int, int, double x, double y) {
            const double q = x * x + y * y;
            return q <= rad * rad && (!hollow || q >= (rad - 0.35) * (rad - 0.35));
        });
    }
    return s;
}

Shape3 Aqueduct(int w, int rows, int layers, const Knobs& k)
{
    Shape3 s(w, rows, layers);
    const int period = k.Variant % 2 == 0 ? 4 : 5;
    const int top = layers >= 4 ? 2 : 1;
    for (int l = 0; l < layers; ++l)
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < w; ++c) {
                const int p = c % period;
                bool on;
                // The deck covers the top one or two layers. Just under it, a period of 5 leaves a
                // single open column per bay, while a period of 4 leaves none. Lower down stand
                // piers two columns wide, and the last column is always filled so the end has
                // support.
                if (l >= layers - top) on = true;
                else if (l >= layers - top - 1 && layers >= 4) on = p != period / 2 + 1 || period == 4;
                else on = p < 2 || c == w - 1;
                // Overrides the deck choice above: the top layer keeps its two long edges and
                // every second column.
                if (k.A % 2 == 1 && l == layers - 1) on = r == 0 || r == rows - 1 || c % 2 == 0;
                if (on) s.Set(c, r, l);
            }
    return s;
}

// ---------------------------------------------------------------------------------------------------
// S: silhouettes

Shape3 House(int w, int rows, int layers, const Knobs& k)
{
    Shape3 s(w, rows, layers);
    // The limit of layers - 1 leaves at least one layer for the roof.
    const int walls = std::max(1, std::min(layers - 1, layers / 2 + (k.Variant % 2)));
    const int door = w / 2;
    for (int l = 0; l < walls; ++l) {
        if (l == 0 && (k.A % 2 == 0 || k.Hard > 0.6)) FillRect(s, l, 0, 0, w - 1, rows - 1);
        else RingRect(s, l, 0, 0, w - 1, rows - 1);
        // Windows on the long walls.
        if (l == walls - 1 && walls >= 2)
            for (int c = 2; c < w - 2; c += 4)
                if (std::abs(c - door) > 1) s.Set(c, 0, l, false), s.Set(c, rows - 1, l, false);
    }
    // The doorway is cut after the walls are drawn, or they would close it again. It is two
    // columns wide in the last row and at most two layers high.
    for (int l = 0; l < std::min(2, walls); ++l)
        for (int c = door - 1; c <= door; ++c) s.Set(c, rows - 1, l, false);
    // A gable roof: slabs narrowing along the rows up to the ridge.
    for (int l = walls; l < layers; ++l) {
        const int in = l - walls;
        // The roof closes when the slabs meet in the middle; layers above that hold only the
        // chimney.
        if (in > (rows - 1) / 2) break;
        FillRect(s, l, 0, in, w - 1, rows - 1 - in);
        if (k.B % 2 == 1 && rows - 2 * in >= 5 && in > 0)
            for (int r = in + 2; r <= rows - 3 - in; ++r)
                for (int c = 2; c < w - 2; ++c) s.Set(c, r, l, false);
    }
    // The chimney rises one layer above the roof.
    const int cc = std::max(1, w / 5), cr = std::max(1, rows / 4);
    // Drawn last and up to the top layer, so it also fills cells that the hollow roof variant
    // cleared.
    for (int l = walls; l < layers; ++l) FillRect(s, l, cc, cr, cc + 1, cr + 1);
    return s;
}

Shape3 Turtle(int w, int rows, int layers, const Knobs& k)
{
    // The shell is the only mound; head, feet and tail are flat. Testing |x| and |y| against one
    // disc sets a foot in each of the four corners.
    const double lift = k.Variant % 2 == 0 ? 0.34 : 0.2;
    return Silhouette(
        w, rows, layers,
        {
            {[](double x, double y) { return InEllipse(x, y, 0, -0.02, 0.6, 0.6); }, 1.0, true},
            {[](double x, double y) { return InDisc(x, y, 0, 0.8, 0.2); }, lift, false},
            {[](double x, double y) { return InDisc(std::fabs(x), std::fabs(y), 0.58, 0.52, 0.18); }, 0.22, false},
            {[](double x, double y) { return InDisc(x, y, 0, -0.82, 0.1); }, 0.15, false},
        },
        [&](double x, double y) {
            // Shell plates on the harder variants: thin seams that let the shell open up.
            return k.Hard > 0.5 && k.A % 2 == 1 && std::fabs(y + 0.02) < 0.04 && std::fabs(x) < 0.45;
        });
}

Shape3 Heart(int w, int rows, int layers, const Knobs& k)
{
    const double s = k.Variant % 2 == 0 ? 1.25 : 1.3;
    return Silhouette(w, rows, layers,
                      {{[s](double x, double y) {
                            // Scaling the coordinates up makes the outline smaller, so a larger s
                            // gives a smaller heart. Adding 0.2 moves it down by 0.2 / s, which is
                            // 0.16 for s = 1.25.
                            const double X = x * s, Y = y * s + 0.2;
                            const double a = X * X + Y * Y - 1.0;
                            // The inside of the curve (X^2 + Y^2 - 1)^3 = X^2 * Y^3, the
                            // well-known implicit heart.
                            return a * a * a - X * X * Y * Y * Y <= 0.0;
                        },
                        1.0, true}},
                      [&](double x, double y) { return k.A % 3 == 1 && InDisc(x, y, 0, 0.1, 0.14); });
}

Shape3 Star(int w, int rows, int layers, const Knobs& k)
{
    const int points = k.Variant % 2 == 0 ? 5 : 6;
    // The six-pointed star has a larger inner radius, so its narrower points stay thick enough to
    // cover cells.
    const std::vector<P2> poly = StarPolygon(points, 1.0, points == 5 ? 0.45 : 0.55, 0.0);
    return Silhouette(w, rows, layers,
                      {{[poly](double x, double y) { return InPolygon(x, y * 1.05 + 0.04, poly); }, 1.0, true}},
                      [&](double x, double y) { return k.A % 2 == 1 && InDisc(x, y, 0, 0, 0.12); });
}

Shape3 Fish(int w, int rows, int layers, const Knobs& k)
{
    const std::vector<P2> tail = {{0.36, 0.0}, {1.0, 0.62}, {0.86, 0.0}, {1.0, -0.62}};
    return Silhouette(w, rows, layers,
                      {
                          {[](double x, double y) { return InEllipse(x, y, -0.18, 0, 0.64, 0.58); }, 1.0, true},
                          {[tail](double x, double y) { return InPolygon(x, y, tail); }, 0.3, false},
                          {[&k](double x, double y) {
                               // With an even Variant this part matches no cell and adds nothing.
                               // Holding k by reference is fine here, since Silhouette calls the
                               // tests before it returns.
                               return k.Variant % 2 == 1 && InPolygon(x, y, {{-0.3, 0.45}, {0.1, 0.45}, {-0.1, 0.85}});
                           },
                           0.25, false},
                      },
                      [](double x, double y) { return InDisc(x, y, -0.55, 0.14, 0.09); });
}

Shape3 Butterfly(int w, int rows, int layers, const Knobs& k)
{
    // The height share of the wings; |x| in the tests mirrors one wing to both sides. The narrow
    // body needs a column near the axis: every odd width has one, an even width only from 12 up.
    const double wing = k.Variant % 2 == 0 ? 0.4 : 0.6;
    return Silhouette(w, rows, layers,
                      {
                          {[](double x, double y) {
                               return InEllipse(std::fabs(x), y, 0.5, 0.36, 0.44, 0.42) ||
                                      InEllipse(std::fabs(x), y, 0.38, -0.45, 0.32, 0.36);
                           },
                           wing, k.A % 2 == 0},
                          {[](double x, double y) { return std::fabs(x) <= 0.09 && std::fabs(y) <= 0.8; }, 1.0, true},
                      },
                      [](double x, double y) {
                          return InDisc(std::fabs(x), y, 0.52, 0.42, 0.1) || InDisc(std::fabs(x), y, 0.36, -0.48, 0.07);
                      });
}

Shape3 Tree(int w, int rows, int layers, const Knobs& k)
{
    const int tiers = 2 + k.Variant % 2;
    return Silhouette(
        w, rows, layers,
        {
            {[tiers](double x, double y) {
                 for (int i = 0; i < tiers; ++i) {
                     // Two tiers have apexes 0.98 and 0.33, bases 0.23 and -0.42, and half widths
                     // 0.55 and 0.75. Each tier starts above the base of the one before, so the
                     // tree has no gaps.
                     const double apex = 0.98 - i * 1.3 / tiers;
                     const double base = apex - 0.75;
                     const double half = 0.55 + i * 0.4 / tiers;
                     if (y <= apex && y >= base && std::fabs(x) <= half * (apex - y) / (apex - base)) return true;
                 }
                 return false;
             },
             1.0, true},
            {[](double x, double y) { return std::fabs(x) <= 0.13 && y >= -1.0 && y <= -0.4; }, 0.4, false},
        });
}

Shape3 Moon(int w, int rows, int layers, const Knobs& k)
{
    // Position of the disc that is cut out. At 0.3 it begins at x = -0.46 instead of -0.36, which
    // leaves a thinner crescent on the left.
    const double cut = k.Variant % 2 == 0 ? 0.4 : 0.3;
    const std::vector<P2> star = StarPolygon(5, 0.22, 0.09, 0.0);
    return Silhouette(
        w, rows, layers,
        {
            {[cut](double x, double y) { return InDisc(x, y, 0, 0, 0.96) && !InDisc(x, y, cut, 0.2, 0.76); }, 1.0,
             true},
            {[&k, star](double x, double y) { return k.A % 2 == 1 && InPolygon(x - 0.5, y - 0.3, star); }, 0.3, false},
        });
}

Shape3 Flower(int w, int rows, int layers, const Knobs& k)
{
    const int petals = 5 + k.Variant % 2;
    return Silhouette(w, rows, layers,
                      {
                          {[petals](double x, double y) {
                               for (int i = 0; i < petals; ++i) {
                                   // The petals are discs centred 0.6 from the middle, the first
                                   // straight up. They begin at 0.23, inside the central disc of
                                   // radius 0.34, so flower and petals join.
                                   const double a = Pi / 2 + i * 2 * Pi / petals;
                                   if (InDisc(x, y, 0.6 * std::cos(a), 0.6 * std::sin(a), 0.37)) return true;
                               }
                               return false;
                           },
                           0.45, k.A % 2 == 0},
                          {[](double x, double y) { return InDisc(x, y, 0, 0, 0.34); }, 1.0, true},
                      });
}

Shape3 Cat(int w, int rows, int layers, const Knobs& k)
{
    return Silhouette(w, rows, layers,
                      {{[](double x, double y) {
                            return InEllipse(x, y, 0, -0.12, 0.8, 0.76) ||
                                   InPolygon(std::fabs(x), y, {{0.72, 0.25}, {0.62, 0.98}, {0.22, 0.55}});
                        },
                        1.0, true}},
                      [&k](double x, double y) {
                          // The eyes, and the mouth of the odd variant, go through every layer,
                          // and the mound slopes down around them.
                          return InEllipse(std::fabs(x), y, 0.32, 0.0, 0.11, 0.13) ||
                                 (k.Variant % 2 == 1 && InBox(x, y, -0.08, -0.42, 0.08, -0.3));
                      });
}

Shape3 Crown(int w, int rows, int layers, const Knobs& k)
{
    const int spikes = 3 + 2 * (k.Variant % 2);
    return Silhouette(w, rows, layers,
                      {{[spikes](double x, double y) {
                            if (InBox(x, y, -0.94, -0.92, 0.94, -0.3)) return true;
                            for (int i = 0; i < spikes; ++i) {
                                // Three spikes stand at -0.8, 0 and 0.8. The count is odd, so the
                                // tall ones at even i include both ends.
                                const double cx = -0.8 + 1.6 * i / (spikes - 1);
                                const double apex = i % 2 == 0 ? 0.92 : 0.55;
                                // Slightly more than half the spacing, so the spikes overlap at
                                // the base: three spikes are 0.8 apart with a half width of 0.45.
                                const double half = 0.8 / (spikes - 1) + 0.05;
                                // The half width falls in a straight line from half at y = -0.3 to
                                // zero at the apex.
                                if (y >= -0.3 && y <= apex && std::fabs(x - cx) <= half * (apex - y) / (apex + 0.3))
                                    return true;
                            }
                            return false;
                        },
                        1.0, true}},
                      [&k](double x, double y) {
                          // Jewel holes along the band: the remainder test leaves gaps at |x| from
                          // 0.3 to 0.42 and from 0.8 to 0.92.
                          return k.A % 2 == 0 && std::fabs(y + 0.61) < 0.1 && std::fmod(std::fabs(x) + 0.2, 0.5) < 0.12;
                      });
}

Shape3 Mushroom(int w, int rows, int layers, const Knobs& k)
{
    return Silhouette(
        w, rows, layers,
        {
            {[](double x, double y) { return y >= -0.1 && InEllipse(x, y, 0, -0.1, 0.98, 1.06); }, 1.0, true},
            {[](double x, double y) { return std::fabs(x) <= 0.3 && y <= -0.05 && y >= -1.0; }, 0.45, false},
        },
        [&k](double x, double y) {
            // The spots are holes through all layers, unlike the stalk, which is a lower flat part
            // that runs up under the cap so the two connect.
            return k.Variant % 2 == 1 &&
                   (InDisc(x, y, -0.45, 0.35, 0.12) || InDisc(x, y, 0.4, 0.5, 0.1) || InDisc(x, y, 0.05, 0.7, 0.1));
        });
}

Shape3 Gem(int w, int rows, int layers, const Knobs& k)
{
    const std::vector<P2> poly = {{-0.55, 0.82}, {0.55, 0.82}, {0.98, 0.3}, {0.0, -0.98}, {-0.98, 0.3}};
    // The seam of the odd variant lies at 0.3, the height of the two widest corners.
    return Silhouette(
        w, rows, layers, {{[poly](double x, double y) { return InPolygon(x, y, poly); }, 1.0, true}},
        [&k](double x, double y) { return k.Variant % 2 == 1 && std::fabs(y - 0.3) < 0.06 && std::fabs(x) < 0.7; });
}

Shape3 Bell(int w, int rows, int layers, const Knobs& k)
{
    return Silhouette(
        w, rows, layers,
        {
            {[](double x, double y) {
                 // The range check also keeps t from going negative, where pow with a fractional
                 // exponent has no real result.
                 if (y >= -0.72 && y <= 0.74) {
                     const double t = (0.74 - y) / 1.46;
                     // The half width grows from 0.3 at the top to 0.9 at the bottom. The exponent
                     // puts most of the flare low down: halfway it is still about 0.5.
                     return std::fabs(x) <= 0.3 + 0.6 * std::pow(t, 1.6);
                 }
                 return InBox(x, y, -0.97, -0.86, 0.97, -0.72) || InDisc(x, y, 0, 0.84, 0.16);
             },
             1.0, true},
            {[&k](double x, double y) { return k.Variant % 2 == 0 && InDisc(x, y, 0, -0.93, 0.1); }, 0.3, false},
        });
}

Shape3 Apple(int w, int rows, int layers, const Knobs& k)
{
    return Silhouette(
        w, rows, layers,
        {
            {[](double x, double y) {
                 // Two overlapping discs form the body, and a smaller one taken out at the top
                 // makes the dip for the stem.
                 return (InDisc(x, y, -0.32, -0.08, 0.62) || InDisc(x, y, 0.32, -0.08, 0.62)) &&
                        !InDisc(x, y, 0, 0.7, 0.2);
             },
             1.0, true},
            {[](double x, double y) { return InBox(x, y, -0.02, 0.45, 0.1, 0.98); }, 0.5, false},
            {[&k](double x, double y) { return InEllipse(x, y, k.Variant % 2 == 0 ? 0.34 : -0.3, 0.8, 0.24, 0.11); },
             0.3, false},
        });
}

Shape3 Cloud(int w, int rows, int layers, const Knobs& k)
{
    return Silhouette(w, rows, layers,
                      {{[&k](double x, double y) {
                            // In the odd variant the left puff rises by 0.1 and the right one
                            // sinks by as much.
                            const double lift = k.Variant % 2 == 0 ? 0.0 : 0.1;
                            return InDisc(x, y, -0.56, -0.12 + lift, 0.4) || InDisc(x, y, -0.05, 0.22, 0.56) ||
                                   InDisc(x, y, 0.52, 0.0 - lift, 0.45) || InDisc(x, y, 0.25, -0.4, 0.36) ||
                                   InDisc(x, y, -0.28, -0.45, 0.34);
                        },
                        1.0, true}},
                      [&k](double x, double y) { return k.A % 2 == 1 && InDisc(x, y, 0.0, 0.0, 0.13); });
}

Shape3 Boat(int w, int rows, int layers, const Knobs& k)
{
    const std::vector<P2> hull = {{-0.98, -0.4}, {0.98, -0.4}, {0.66, -0.95}, {-0.66, -0.95}};
    // The two variants mirror the sails about the mast, so both triangles must change together.
    // The mast has the full height and stands out above the sails next to it.
    const std::vector<P2> sail = k.Variant % 2 == 0 ? std::vector<P2>{{0.12, 0.92}, {0.12, -0.28}, {0.85, -0.28}}
                                                    : std::vector<P2>{{-0.12, 0.92}, {-0.12, -0.28}, {-0.85, -0.28}};
    const std::vector<P2> jib = k.Variant % 2 == 0 ? std::vector<P2>{{-0.1, 0.7}, {-0.1, -0.28}, {-0.6, -0.28}}
                                                   : std::vector<P2>{{0.1, 0.7}, {0.1, -0.28}, {0.6, -0.28}};
    return Silhouette(
        w, rows, layers,
        {
            {[hull](double x, double y) { return InPolygon(x, y, hull); }, 0.6, true},
            {[](double x, double y) { return std::fabs(x) <= 0.05 && y >= -0.4 && y <= 0.98; }, 1.0, false},
            {[sail](double x, double y) { return InPolygon(x, y, sail); }, 0.5, true},
            {[jib](double x, double y) { return InPolygon(x, y, jib); }, 0.35, false},
        });
}

Shape3 Leaf(int w, int rows, int layers, const Knobs& k)
{
    const double turn = (k.Variant % 2 == 0 ? 35.0 : -35.0) * Pi / 180.0;
    return Silhouette(w, rows, layers,
                      {
                          {[turn](double x, double y) {
                               // Turns the point into the leaf's own axes, px along the midrib and
                               // py across it. The same turn must be used for blade, stalk and
                               // midrib, or they drift apart.
                               const double px = x * std::cos(turn) + y * std::sin(turn);
                               const double py = -x * std::sin(turn) + y * std::cos(turn);
                               // The overlap of two discs makes a lens with pointed ends, about
                               // 0.93 long and 0.4 wide each way from the centre.
                               return InDisc(px, py * 1.25, 0, 0.62, 1.12) && InDisc(px, py * 1.25, 0, -0.62, 1.12);
                           },
                           1.0, true},
                          {[turn](double x, double y) {
                               const double px = x * std::cos(turn) + y * std::sin(turn);
                               const double py = -x * std::sin(turn) + y * std::cos(turn);
                               return std::fabs(py) < 0.07 && px > 0.45 && px < 1.2;
                           },
                           0.2, false},
                      },
                      [turn](double x, double y) {
                          const double px = x * std::cos(turn) + y * std::sin(turn);
                          const double py = -x * std::sin(turn) + y * std::cos(turn);
                          // The midrib is a narrow slot through every layer, shorter than the
                          // blade, so the two halves stay joined at its ends.
                          return std::fabs(py) < 0.05 && std::fabs(px) < 0.5;
                      });
}

Shape3 Snowflake(int w, int rows, int layers, const Knobs& k)
{
    // Six arms with side branches around a hexagonal heart; the arms fall away from the middle.
    const double thick = k.Hard > 0.5 ? 0.12 : 0.09;
    // With equal radii, as in the odd variant, the star outline becomes a regular twelve-sided
    // one.
    const std::vector<P2> heart = StarPolygon(6, k.Variant % 2 == 0 ? 0.3 : 0.26, 0.26, Pi / 6);
    auto onArm = [&](double x, double y) {
        for (int i = 0; i < 6; ++i) {
            const double a = i * Pi / 3 + Pi / 2;
            if (SegmentDistance(x, y, 0, 0, 0.98 * std::cos(a), 0.98 * std::sin(a)) <= thick) return true;
            // Side branches leave the arm at 0.45 and 0.7 of the radius, 45 degrees to either
            // side.
            for (double at : {0.45, 0.7}) {
                const double bx = at * std::cos(a), by = at * std::sin(a);
                for (double side : {-1.0, 1.0}) {
                    const double b = a + side * Pi / 4;
                    if (SegmentDistance(x, y, bx, by, bx + 0.26 * std::cos(b), by + 0.26 * std::sin(b)) <= thick)
                        return true;
                }
            }
        }
        return false;
    };
    Shape3 s(w, rows, layers);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < w; ++c) {
            const double x = NX(c, w), y = NY(r, rows);
            // Arm heights fall with the distance from the middle: with 8 layers, a cell at 0.5
            // gets lround(3.2) = 3. At least one layer is kept, so the tips do not vanish.
            int h = 0;
            if (InPolygon(x, y, heart)) h = layers;
            else if (onArm(x, y))
                h = std::max(1, static_cast<int>(std::lround(layers * (1.0 - std::sqrt(x * x + y * y)) * 0.8)));
            for (int l = 0; l < h; ++l) s.Set(c, r, l);
        }
    return s;
}

// ---------------------------------------------------------------------------------------------------
// L: lattices, rings and patterned layers

Shape3 Rings(int w, int rows, int layers, const Knobs& k)
{
    Shape3 s(w, rows, layers);
    const bool round = k.Variant % 2 == 1;
    const double bands = std::min(w, rows) / 2.0;
    for (int l = 0; l < layers; ++l)
        FillWhere(s, l, [&](int c, int r, double x, double y) {
            int ring;
            if (round) {
                const double rho = std::sqrt(x * x + y * y);
                if (rho > 1.0) return false;
                // Gives round rings the same numbering as RectRing, 0 at the rim: with bands at 6,
                // a cell at rho = 0.5 is in ring 3.
                ring = static_cast<int>((1.0 - rho) * bands);
            } else {
                ring = RectRing(c, r, w, rows);
            }
            if (ring < l / 2) return false; // the stack narrows upward
            // Layer 0 uses rings 0, 2, 4 and layer 1 rings 1, 3, 5, so each ring lies over a gap.
            // Above a Hard of 0.7, rings 1, 5, 9 are filled on every layer.
            return (ring + l) % 2 == 0 || (k.Hard > 0.7 && ring % 4 == 1);
        });
    return s;
}

Shape3 HollowBox(int w, int rows, int layers, const Knobs& k)
{
    Shape3 s(w, rows, layers);
    for (int l = 0; l < layers; ++l) {
        if (l == 0 || l == layers - 1) {
            const int in = l == layers - 1 && k.Variant % 2 == 1 ? 1 : 0;
            // Floor and lid are full slabs on harder levels. Otherwise they are alternate rings,
            // starting at the outermost one drawn, joined by bars along the middle column and row.
            if (k.Hard > 0.55 || (l == 0 && k.A % 2 == 0)) FillRect(s, l, in, in, w - 1 - in, rows - 1 - in);
            else
                for (int r = in; r < rows - in; ++r)
                    for (int c = in; c < w - in; ++c)
                        if (RectRing(c, r, w, rows) % 2 == in % 2 || c == w / 2 || r == rows / 2) s.Set(c, r, l);
            continue;
        }
        RingRect(s, l, 0, 0, w - 1, rows - 1);
        if (l % 2 == 1 && k.B % 2 == 0) // windows
            for (int c = 2; c < w - 2; c += 3) s.Set(c, 0, l, false), s.Set(c, rows - 1, l, false);
    }
    return s;
}

Shape3 Cross(int w, int rows, int layers, const Knobs& k)
{
    Shape3 s(w, rows, layers);
    const int kind = k.Variant % 3;
    const double arm = k.Hard > 0.5 ? 0.3 : 0.22;
    for (int l = 0; l < layers; ++l)
        FillWhere(s, l, [&](int, int, double x, double y) {
            switch (kind) {
            case 0: // a plus, every layer
                return std::fabs(x) <= arm || std::fabs(y) <= arm;
            case 1: // a double cross, like a hash sign
                // The bars are centred at 0.45 on both sides of each axis and are thinner than in
                // the plain plus, since there are four of them.
                return std::fabs(std::fabs(x) - 0.45) <= arm * 0.6 || std::fabs(std::fabs(y) - 0.45) <= arm * 0.6;
            default: // bars that alternate direction from layer to layer
                return l % 2 == 0 ? std::fabs(y) <= arm : std::fabs(x) <= arm;
            }
        });
    return s;
}

Shape3 Checker(int w, int rows, int layers, const Knobs& k)
{
    Shape3 s(w, rows, layers);
    // Harder levels use larger blocks, 1, 2 or 3 cells wide; a Hard of 0.5 gives 2.
    const int block = 1 + (k.Hard > 0.4 ? 1 : 0) + (k.Hard > 0.75 ? 1 : 0);
    const bool round = k.Variant % 2 == 1;
    for (int l = 0; l < layers; ++l) {
        const double shrink = 1.0 - 0.5 * l / std::max(1, layers);
        FillWhere(s, l, [&](int c, int r, double x, double y) {
            if (round ? x * x + y * y > shrink * shrink : std::max(std::fabs(x), std::fabs(y)) > shrink + 0.02)
                return false;
            // Adding the layer number swaps filled and empty blocks on each layer, so a block
            // rests above a gap.
            return (c / block + r / block + l) % 2 == 0;
        });
    }
    return s;
}

Shape3 Spiral(int w, int rows, int layers, const Knobs& k)
{
    // A square spiral walked inward, keeping one empty cell between its turns.
    std::vector<uint8_t> path(static_cast<std::size_t>(w * rows), 0);
    auto filled = [&](int c, int r) {
        return c >= 0 && c < w && r >= 0 && r < rows && path[static_cast<std::size_t>(r * w + c)];
    };
    auto inside = [&](int c, int r) { return c >= 0 && c < w && r >= 0 && r < rows; };
    // The directions run right, down, left, up, so d + 1 turns inward on a walk that starts at the
    // top left corner.
    const int dc[4] = {1, 0, -1, 0}, dr[4] = {0, 1, 0, -1};
    int c = 0, r = 0, d = 0;
    path[0] = 1;
    // The loop normally ends when no step is possible; the bound only guarantees that it ends.
    for (int guard = 0; guard < w * rows * 4; ++guard) {
        bool moved = false;
        // Tries straight on, then once after a turn. If both fail the spiral is finished.
        for (int turn = 0; turn < 2 && !moved; ++turn) {
            const int nc = c + dc[d], nr = r + dr[d];
            // The next cell, the one beyond it and the one on its inner side must all be free,
            // which keeps the gap between turns. Cells outside count as free here, so the path may
            // run along the border. On a 5 x 5 grid it ends in the middle.
            const bool ok = inside(nc, nr) && !filled(nc, nr) && !filled(nc + dc[d], nr + dr[d]) &&
                            !filled(nc + dc[(d + 1) % 4], nr + dr[(d + 1) % 4]);
            if (ok) {
                c = nc, r = nr;
                path[static_cast<std::size_t>(r * w + c)] = 1;
                moved = true;
            } else if (turn == 0) {
                d = (d + 1) % 4;
            }
        }
        if (!moved) break;
    }
    Shape3 s(w, rows, layers);
    for (int l = 0; l < layers; ++l)
        for (int rr = 0; rr < rows; ++rr)
            for (int cc = 0; cc < w; ++cc) {
                // Every layer turns the spiral: mirrored along the columns, the rows, or both.
                const int m = (l + k.Variant) % 4;
                const int sc = (m & 1) ? w - 1 - cc : cc;
                const int sr = (m & 2) ? rows - 1 - rr : rr;
                // The stack loses its outer ring after every third layer.
                if (path[static_cast<std::size_t>(sr * w + sc)] && RectRing(cc, rr, w, rows) >= l / 3) s.Set(cc, rr, l);
            }
    return s;
}

Shape3 Lattice(int w, int rows, int layers, const Knobs& k)
{
    Shape3 s(w, rows, layers);
    const int pitch = k.Hard > 0.6 ? 3 : 4;
    // Splits the leftover cells between both sides: 11 columns with a pitch of 4 give lines at 1,
    // 5 and 9, with one free column at each edge.
    const int oc = (w - 1) % pitch / 2, orr = (rows - 1) % pitch / 2;
    for (int l = 0; l < layers; ++l) {
        // The odd variant moves every second layer by half a pitch, so its lines run over the
        // openings below.
        const int shift = k.Variant % 2 == 1 ? (l % 2) * (pitch / 2) : 0;
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < w; ++c) {
                // The operands can be negative left of the first line. A C++ remainder may then be
                // negative too, but a comparison with 0 still holds.
                const bool line = (c - oc + shift) % pitch == 0 || (r - orr + shift) % pitch == 0;
                if (line && RectRing(c, r, w, rows) >= l) s.Set(c, r, l);
            }
    }
    return s;
}

Shape3 Saltire(int w, int rows, int layers, const Knobs& k)
{
    Shape3 s(w, rows, layers);
    const double band = k.Hard > 0.5 ? 0.2 : 0.15;
    for (int l = 0; l < layers; ++l) {
        const double reach = 1.0 - 0.45 * l / std::max(1, layers);
        FillWhere(s, l, [&](int c, int r, double x, double y) {
            if (std::max(std::fabs(x), std::fabs(y)) > reach + 0.02) return false;
            // Comparing |x| with |y| covers both diagonals at once. In normalised coordinates they
            // run from corner to corner whatever the grid's proportions.
            const bool diag = std::fabs(std::fabs(x) - std::fabs(y)) <= band;
            const bool frame = k.Variant % 2 == 1 && l == 0 && RectRing(c, r, w, rows) == 0;
            return diag || frame;
        });
    }
    return s;
}

Shape3 Zigzag(int w, int rows, int layers, const Knobs& k)
{
    Shape3 s(w, rows, layers);
    const int period = 4 + k.Variant % 3;
    for (int l = 0; l < layers; ++l)
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < w; ++c) {
                const int phase = (c + l * 2) % (2 * period);
                // Folds the phase into a triangle wave: a period of 4 gives 0, 1, 2, 3, 4, 3, 2,
                // 1. Half of it shifts the stripes, which repeat every third row.
                const int tooth = phase < period ? phase : 2 * period - phase;
                const bool on = (r + tooth / 2) % 3 == 0 || (k.Hard > 0.6 && (r + tooth / 2) % 3 == 1 && c % 2 == 0);
                if (on && RectRing(c, r, w, rows) >= l / 2) s.Set(c, r, l);
            }
    return s;
}

Shape3 Maze(int w, int rows, int layers, const Knobs& k)
{
    Shape3 s(w, rows, layers);
    // Number of rooms each way. Room (x, y) sits at column 2x + 1, row 2y + 1, with walls between;
    // 11 columns hold 5 rooms.
    const int cw = (w - 1) / 2, cr = (rows - 1) / 2;
    for (int l = 0; l < layers; ++l) {
        if (cw < 1 || cr < 1) break;
        // Walls everywhere, then a depth-first walk carves the passages; every layer its own maze.
        std::vector<uint8_t> wall(static_cast<std::size_t>(w * rows), 1);
        std::vector<uint8_t> seen(static_cast<std::size_t>(cw * cr), 0);
        // Each layer has its own seed, so a change in the number of layers leaves the lower mazes
        // as they were.
        DesignRandom rnd(k.Seed * 31 + static_cast<uint64_t>(l) * 7919 + 17);
        std::vector<std::pair<int, int>> stack = {{0, 0}};
        seen[0] = 1;
        wall[static_cast<std::size_t>(1 * w + 1)] = 0;
        while (!stack.empty()) {
            // Copies the pair, because push_back below may move the stack's storage.
            const auto [x, y] = stack.back();
            int options[4], n = 0;
            const int dx[4] = {1, -1, 0, 0}, dy[4] = {0, 0, 1, -1};
            for (int d = 0; d < 4; ++d) {
                const int nx = x + dx[d], ny = y + dy[d];
                if (nx >= 0 && nx < cw && ny >= 0 && ny < cr && !seen[static_cast<std::size_t>(ny * cw + nx)])
                    options[n++] = d;
            }
            // A dead end goes back to the previous room. The walk ends when the stack is empty,
            // and by then every room has been reached once.
            if (n == 0) {
                stack.pop_back();
                continue;
            }
            const int d = options[rnd.Range(0, n - 1)];
            const int nx = x + dx[d], ny = y + dy[d];
            seen[static_cast<std::size_t>(ny * cw + nx)] = 1;
            // Opens the wall between the two rooms, then the new room itself. Going from room (0,
            // 0) to (1, 0) clears columns 2 and 3 of row 1.
            wall[static_cast<std::size_t>((2 * y + 1 + dy[d]) * w + 2 * x + 1 + dx[d])] = 0;
            wall[static_cast<std::size_t>((2 * ny + 1) * w + 2 * nx + 1)] = 0;
            stack.push_back({nx, ny});
        }
        // Extra openings on easier levels break up long walls.
        const int openings = static_cast<int>((1.0 - k.Hard) * w * rows / 10);
        for (int i = 0; i < openings; ++i) {
            const int c = rnd.Range(1, w - 2), r = rnd.Range(1, rows - 2);
            wall[static_cast<std::size_t>(r * w + c)] = 0;
        }
        // The maze spans 2 cw + 1 columns and 2 cr + 1 rows; an even width or row count leaves one spare.
        for (int r = 0; r < 2 * cr + 1; ++r)
            for (int c = 0; c < 2 * cw + 1; ++c)
                if (wall[static_cast<std::size_t>(r * w + c)] && RectRing(c, r, 2 * cw + 1, 2 * cr + 1) >= l)
                    s.Set(c, r, l);
    }
    return s;
}

Shape3 Woven(int w, int rows, int layers, const Knobs& k)
{
    Shape3 s(w, rows, layers);
    const int gap = k.Hard > 0.55 ? 3 : 2;
    for (int l = 0; l < layers; ++l)
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < w; ++c) {
                // Stripes along the columns on one layer, along the rows on the next; the harder variant
                // lays them two cells wide.
                const bool across = (l + k.Variant) % 2 == 0;
                const int at = across ? r : c;
                // Single stripes with single gaps, or stripes of two cells with one cell between.
                // The direction changes per layer, so each stripe bridges the gaps under it.
                const bool on = gap == 2 ? at % 2 == 0 : at % 3 != 2;
                if (on && RectRing(c, r, w, rows) >= l / 2) s.Set(c, r, l);
            }
    return s;
}

Shape3 Frames(int w, int rows, int layers, const Knobs& k)
{
    Shape3 s(w, rows, layers);
    const int thick = k.Hard > 0.5 ? 2 : 1;
    for (int l = 0; l < layers; ++l) {
        const int inset = k.Variant % 2 == 0 ? l : l / 2;
        if (l % 2 == 1 && k.A % 2 == 0) {
            // Diamond frames between the square ones.
            FillWhere(s, l, [&](int, int, double x, double y) {
                // The inset is converted to normalised units, where one cell on the shorter side
                // is 2 / min(w, rows). The band is then measured inward from there.
                const double reach = 1.0 - 2.0 * inset / std::min(w, rows);
                const double d = std::fabs(x) + std::fabs(y);
                return d <= reach && d >= reach - 0.25 * thick;
            });
            continue;
        }
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < w; ++c) {
                const int ring = RectRing(c, r, w, rows);
                if (ring >= inset && ring < inset + thick) s.Set(c, r, l);
            }
    }
    return s;
}

Shape3 Donut(int w, int rows, int layers, const Knobs& k)
{
    Shape3 s(w, rows, layers);
    const double ring = k.Variant % 2 == 0 ? 0.62 : 0.58, tube = 0.38;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < w; ++c) {
            const double x = NX(c, w), y = NY(r, rows);
            // Position across the tube: 0 on its centre line, -1 and 1 at its edges. A ring of
            // 0.62 reaches from 0.24 to the full radius of 1.
            const double t = (std::sqrt(x * x + y * y) - ring) / tube;
            if (std::fabs(t) > 1.0) continue;
            // The cross-section is a half circle, highest on the centre line and at least one
            // layer at the edges. With an odd A, every second column higher than 2 loses its top
            // tile.
            const int h = std::max(1, static_cast<int>(std::ceil(layers * std::sqrt(1.0 - t * t) - 1e-9)));
            for (int l = 0; l < h; ++l)
                if (!(k.A % 2 == 1 && l == h - 1 && h > 2 && (c + r) % 2 == 1)) s.Set(c, r, l);
        }
    return s;
}

Shape3 LogCabin(int w, int rows, int layers, const Knobs& k)
{
    Shape3 s(w, rows, layers);
    const int step = k.Hard > 0.6 ? 2 : 3;
    for (int l = 0; l < layers; ++l) {
        const int in = l / 2;
        for (int r = in; r < rows - in; ++r)
            for (int c = in; c < w - in; ++c) {
                const bool along = (l + k.Variant) % 2 == 0;
                // Two rails on opposite sides with rungs between them. The next layer swaps the
                // direction, so its rungs lie across these.
                const bool rail = along ? (r == in || r == rows - 1 - in) : (c == in || c == w - 1 - in);
                const bool rung = along ? (c - in) % step == 0 : (r - in) % step == 0;
                if (rail || rung) s.Set(c, r, l);
            }
    }
    return s;
}

Shape3 Comb(int w, int rows, int layers, const Knobs& k)
{
    Shape3 s(w, rows, layers);
    const bool doubled = k.Variant % 2 == 1;
    for (int l = 0; l < layers; ++l) {
        const bool flip = l % 2 == 1;
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < w; ++c) {
                // Odd layers are mirrored, so their spine lies on the opposite side from the layer
                // below.
                const int rr = flip ? rows - 1 - r : r;
                const bool spine = rr == 0 || (doubled && rr == rows - 1);
                // Teeth move by one column per layer. The doubled form breaks them at the middle
                // row, which leaves two combs facing each other.
                const bool tooth = (c + l) % 2 == 0 && (!doubled || rr != rows / 2);
                if ((spine || tooth) && RectRing(c, r, w, rows) >= l / 2) s.Set(c, r, l);
            }
    }
    return s;
}

Shape3 Diamonds(int w, int rows, int layers, const Knobs& k)
{
    Shape3 s(w, rows, layers);
    const int band = k.Hard > 0.6 ? 2 : 3;
    const int cx = w / 2, cz = rows / 2;
    for (int l = 0; l < layers; ++l)
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < w; ++c) {
                // Steps along columns plus rows from the centre, so equal values form a diamond in
                // cells, not in normalised units.
                const int d = std::abs(c - cx) + std::abs(r - cz);
                const int reach = std::max(w, rows) - 2 * l;
                if (d > reach / 2 + 2 + (k.Variant % 2) * 3) continue;
                // The rings lie 2 or 3 steps apart and move inward by one step on each layer.
                if ((d + l) % band == 0) s.Set(c, r, l);
            }
    return s;
}

Shape3 Bricks(int w, int rows, int layers, const Knobs& k)
{
    Shape3 s(w, rows, layers);
    const int course = 3, brick = k.Variant % 2 == 0 ? 4 : 5;
    for (int l = 0; l < layers; ++l)
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < w; ++c) {
                const int row = (r + l) / course;
                const bool mortar = (r + l) % course == 0;
                // Alternate courses shift their joints by half a brick, as in a real wall. Adding
                // l moves the whole pattern on each layer, so joints do not stack.
                const bool joint = (c + (row % 2) * (brick / 2) + l) % brick == 0;
                // Harder levels leave out the points where mortar and joint cross, and fill a
                // third of the brick faces instead.
                const bool on = k.Hard > 0.6 ? !(mortar && joint) && (mortar || joint || (c + r) % 3 == 0)
                                             : mortar || joint;
                if (on && RectRing(c, r, w, rows) >= l / 2) s.Set(c, r, l);
            }
    return s;
}

Shape3 Pinwheel(int w, int rows, int layers, const Knobs& k)
{
    Shape3 s(w, rows, layers);
    const double arm = k.Hard > 0.5 ? 0.32 : 0.24;
    const bool turnLayers = k.Variant % 2 == 1;
    for (int l = 0; l < layers; ++l) {
        const double reach = 1.0 - 0.4 * l / std::max(1, layers);
        FillWhere(s, l, [&](int, int, double x, double y) {
            for (int q = 0; q < 4; ++q) {
                // Arm q: along +x on one side of the axis, turned by q quarters (and by the layer).
                const int t = (q + (turnLayers ? l : 0)) % 4;
                double px = x, py = y;
                for (int i = 0; i < t; ++i) {
                    // A quarter turn maps (x, y) to (-y, x), so one test for a single arm serves
                    // all four.
                    const double nx = -py, ny = px;
                    px = nx, py = ny;
                }
                // The arm lies on one side of the axis, which gives the pinwheel its sense of
                // rotation, and starts a little behind the centre so the arms meet.
                if (px >= -arm && px <= reach && py >= 0 && py <= arm * 1.4) return true;
            }
            return false;
        });
    }
    return s;
}

// FitShape divides the width by the aspect to get the rows: a pyramid at 1.3 and 13 columns has 10
// rows, an aqueduct at 3.0 and 15 columns has 5. A new shape needs a function with the common
// signature and a row here.
const std::vector<Family> TowerFamilies = {
    {"pyramid", 'T', Pyramid, 1.3, 2, 8, 5, 5},         {"stepped tower", 'T', SteppedTower, 1.2, 3, 12, 7, 6},
    {"pagoda", 'T', Pagoda, 1.2, 3, 11, 7, 6},          {"bridge", 'T', Bridge, 2.4, 3, 8, 5, 8},
    {"stairs", 'T', Stairs, 1.4, 3, 10, 6, 6},          {"colonnade", 'T', Colonnade, 1.4, 2, 8, 5, 6},
    {"hourglass", 'T', Hourglass, 1.2, 3, 11, 7, 6},    {"dome", 'T', Dome, 1.3, 2, 8, 5, 6},
    {"castle", 'T', Castle, 1.3, 3, 8, 5, 7},           {"obelisk", 'T', Obelisk, 1.0, 4, 14, 8, 6},
    {"twin towers", 'T', TwinTowers, 2.0, 3, 12, 7, 8}, {"stepped cross", 'T', PlusZiggurat, 1.0, 2, 8, 5, 7},
    {"tiered cake", 'T', TieredCake, 1.2, 2, 10, 6, 6}, {"aqueduct", 'T', Aqueduct, 3.0, 3, 10, 5, 10},
};

const std::vector<Family> SilhouetteFamilies = {
    {"turtle", 'S', Turtle, 1.2, 2, 8, 5, 7},
    {"heart", 'S', Heart, 1.15, 2, 8, 5, 6},
    {"star", 'S', Star, 1.05, 2, 8, 5, 7},
    {"house", 'S', House, 1.4, 3, 12, 7, 6},
    {"fish", 'S', Fish, 1.7, 2, 8, 5, 8},
    {"butterfly", 'S', Butterfly, 1.4, 2, 8, 5, 8},
    {"tree", 'S', Tree, 0.9, 2, 8, 5, 6},
    {"moon", 'S', Moon, 1.0, 2, 8, 5, 7},
    {"flower", 'S', Flower, 1.05, 2, 8, 5, 7},
    {"cat", 'S', Cat, 1.1, 2, 8, 5, 7},
    {"crown", 'S', Crown, 1.4, 2, 8, 5, 7},
    {"mushroom", 'S', Mushroom, 1.05, 2, 8, 5, 6},
    {"gem", 'S', Gem, 1.2, 2, 8, 5, 6},
    {"bell", 'S', Bell, 1.0, 2, 8, 5, 6},
    {"apple", 'S', Apple, 1.1, 2, 8, 5, 6},
    {"cloud", 'S', Cloud, 1.5, 2, 7, 4, 8},
    {"boat", 'S', Boat, 1.3, 2, 8, 5, 7},
    {"leaf", 'S', Leaf, 1.2, 2, 8, 5, 7},
    {"snowflake", 'S', Snowflake, 1.1, 2, 8, 5, 9},
};

const std::vector<Family> LatticeFamilies = {
    {"rings", 'L', Rings, 1.3, 2, 10, 5, 6},        {"hollow box", 'L', HollowBox, 1.3, 3, 12, 6, 5},
    {"cross", 'L', Cross, 1.2, 2, 10, 5, 7},        {"checkerboard", 'L', Checker, 1.3, 2, 10, 6, 6},
    {"spiral", 'L', Spiral, 1.3, 2, 10, 5, 7},      {"lattice", 'L', Lattice, 1.3, 2, 10, 5, 7},
    {"saltire", 'L', Saltire, 1.2, 2, 10, 5, 7},    {"zigzag", 'L', Zigzag, 1.3, 2, 10, 5, 7},
    {"maze", 'L', Maze, 1.35, 1, 6, 3, 7},          {"woven", 'L', Woven, 1.3, 2, 12, 6, 6},
    {"frames", 'L', Frames, 1.3, 2, 10, 6, 6},      {"donut", 'L', Donut, 1.2, 2, 8, 5, 7},
    {"log cabin", 'L', LogCabin, 1.3, 2, 12, 6, 6}, {"comb", 'L', Comb, 1.4, 2, 10, 5, 6},
    {"diamonds", 'L', Diamonds, 1.3, 2, 10, 5, 7},  {"bricks", 'L', Bricks, 1.4, 2, 10, 5, 7},
    {"pinwheel", 'L', Pinwheel, 1.1, 2, 10, 5, 7},
};

} // namespace

// Returns a reference to a table that lives as long as the program. The tables are built during
// static initialisation, so initialisers of globals in other source files must not rely on them.
const std::vector<Family>& Families(char letter)
{
    switch (letter) {
    case 'T': return TowerFamilies;
    case 'S': return SilhouetteFamilies;
    // Any letter other than 'T' and 'S' gets the lattices, so an unknown letter is not reported.
    default: return LatticeFamilies;
    }
}

// Searches widths and layer counts for the shape closest to target. The result is trimmed and has
// an even count, but it is empty when no candidate fits the size limits, so callers should allow
// for that.
Shape3 FitShape(const Family& family, const Knobs& knobs, int target, int preferredLayers)
{
    // Keeps target at 2 or more, which also makes the division in the score valid.
    target = std::clamp(target, 2, AreaTileLimit);
    Shape3 best;
    double bestScore = std::numeric_limits<double>::max();
    // Builds and scores one candidate, and returns its tile count even when the candidate is
    // rejected, because the width search steers by that count.
    auto consider = [&](int w, int layers) -> int {
        const int rows = std::clamp(static_cast<int>(std::lround(w / family.Aspect)), 3, ShapeMaxR);
        Shape3 s = family.Make(w, rows, layers, knobs);
        // The second trim is needed because the tile dropped by MakeEven may have been the last
        // one in an outer layer, row or column.
        s.Trim();
        s.MakeEven();
        s.Trim();
        const int n = s.Count();
        if (n < 2 || s.W() > ShapeMaxW || s.R() > ShapeMaxR || s.L() > ShapeMaxL || s.CleanLength() > ShapeTextLimit)
            return n;
        // Relative miss plus 0.035 for each layer away from the preferred number. For target 100,
        // a shape of 94 tiles one layer off scores 0.06 + 0.035 = 0.095. The lowest score wins,
        // and on a tie the earlier candidate stays.
        double score = std::fabs(static_cast<double>(n - target)) / target + 0.035 * std::abs(layers - preferredLayers);
        // Oversize shapes stay in the running with a heavy penalty, as a fallback that CapTiles
        // cuts down at the end.
        if (n > AreaTileLimit) score += 100.0;
        if (score < bestScore) {
            bestScore = score;
            best = std::move(s);
        }
        return n;
    };
    // The window is two layers either way within the family's limits. It can be empty: limits 2 to
    // 8 with 12 preferred give 10 to 8, the loop does not run, and the fallback below takes over.
    const int lo = std::max(family.Lmin, preferredLayers - 2);
    const int hi = std::min(family.Lmax, preferredLayers + 2);
    // Small areas may go below the family's usual width; its pattern then simply has less room.
    const int wMin = target < 80 ? 3 : family.Wmin;
    for (int layers = lo; layers <= hi; ++layers) {
        // Tile counts grow with the width: find the first width that reaches the target, try its neighbours.
        int a = wMin, b = ShapeMaxW;
        // Each probe also enters its shape as a candidate. When no width reaches the target, the
        // search ends at ShapeMaxW.
        while (a < b) {
            const int m = (a + b) / 2;
            if (consider(m, layers) >= target) b = m;
            else a = m + 1;
        }
        // Counts do not grow evenly, because insets and patterns jump with the width, so the two
        // widths below the found one and the one above are scored as well.
        for (int w = std::max(wMin, a - 2); w <= std::min(ShapeMaxW, a + 1); ++w) consider(w, layers);
    }
    if (best.Count() == 0) {
        // Nothing fitted near the preferred layers: take any layer count of the family.
        for (int layers = family.Lmin; layers <= family.Lmax; ++layers)
            for (int w = 3; w <= ShapeMaxW; ++w) consider(w, layers);
    }
    if (best.Count() > AreaTileLimit) best.CapTiles(AreaTileLimit);
    return best;
}

} // namespace mj::design
