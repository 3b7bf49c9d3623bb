/*
 * Paints and builds the backdrop of a theme in code: a sky image, a ground texture, a ground disc,
 * one merged mesh of props and the light values. RegisterScenery gives the resource store
 * factories for these, and its template joins ground and props under one object. The ground
 * texture and the ground mesh meet through one radial warp, used when painting and again when
 * texture coordinates are made, so the two must change together. Random choices come from
 * generators seeded by the theme number, so adding or moving one draw changes what follows it in
 * that theme. Props are built once per theme and kept, because their mesh and their material list
 * are asked for separately and must agree in order.
 */
#include "art/Scenery.h"

#include "art/Canvas.h"
#include "art/Decorations.h"
#include "art/MeshKit.h"
#include "engine/Engine.h"

#include <array>
#include <cmath>
#include <map>
#include <memory>

namespace mj::art {

namespace {

constexpr float kPi = 3.14159265f;

// Theme names end in the plain number, with no padding; the texture, mesh, material and template
// names in RegisterScenery are all joined with it.
std::string ThemeSuffix(int theme) { return std::to_string(theme); }

// ---------------------------------------------------------------------------------------------
// Skies

struct SkyLook {
    // Packed as 0xRRGGBB and opened by Hex. SkyImage reaches middle at 55% of the height, so top
    // and bottom fade over unequal parts of the picture.
    uint32_t top, middle, bottom;
    int clouds;     // number of clouds
    uint32_t cloud; // cloud colour
    // Also changes what the sun is: with stars set, SkyImage adds darker spots to the disc and it
    // becomes the moon.
    bool stars;
    // When false, sunAt, sunRadius and sunColour are not read, so those looks leave them zero.
    bool sun;
    Vec2 sunAt; // in pixels
    float sunRadius;
    uint32_t sunColour;
    bool snow;
};

// The values are matched to SkyLook by position, so a field added in the middle of the struct must
// be added in the same place in every row. Any number outside 1 to 7 gets the night sky.
SkyLook SkyFor(int theme)
{
    switch (theme) {
    case 1: return {0x5FAEF0, 0x9CD0F7, 0xE3F4FF, 6, 0xFFFFFF, false, false, {}, 0, 0, false};
    case 2: return {0x7FB6EC, 0xF4C6D2, 0xFFE7C4, 4, 0xFFF4F4, false, true, {70, 380}, 22, 0xFFF1C8, false};
    case 3: return {0x3F93E6, 0x83BEF2, 0xD4EBFF, 3, 0xFFFFFF, false, true, {196, 90}, 20, 0xFFF8D8, false};
    case 4: return {0x4B5B98, 0xE2915A, 0xFFD590, 5, 0xF7C9A2, false, true, {150, 400}, 28, 0xFFE2A0, false};
    case 5: return {0x3489D8, 0x8EC1EA, 0xF3E2B8, 1, 0xFFFFFF, false, true, {128, 120}, 26, 0xFFFBE6, false};
    case 6: return {0x93A8BF, 0xC4D2E0, 0xEFF3F8, 7, 0xDDE4EC, false, false, {}, 0, 0, true};
    case 7: return {0x168CE2, 0x5DBCF2, 0xB4EBFF, 6, 0xFFFFFF, false, true, {60, 110}, 18, 0xFFFDEB, false};
    // Stars and sun are both true here, which is how the night sky gets its moon.
    default: return {0x070B26, 0x17204A, 0x2C3563, 2, 0x3A4470, true, true, {190, 110}, 18, 0xF4F0D8, false};
    }
}

// Takes its puff count and the size of each puff from the caller's generator, so a change here
// also moves the clouds drawn after this one. Here y grows downwards, as in the rest of the sky.
void Cloud(Canvas& c, Rng& rng, Vec2 at, float size, const Color& col)
{
    // A flat-bottomed heap of round puffs, lighter on top.
    const int puffs = 5 + static_cast<int>(rng.Uniform() * 3.0f);
    // Uniform stays below 1, so there are 5, 6 or 7 puffs. With 5 of them, t runs -0.4, -0.2, 0,
    // 0.2, 0.4. Before the jitter the radius is then 0.41 of size at the ends and 0.65 in the
    // middle, which gives the heap its hump.
    for (int i = 0; i < puffs; ++i) {
        const float t = (static_cast<float>(i) + 0.5f) / static_cast<float>(puffs) - 0.5f;
        const float r = size * (0.35f + 0.3f * (1.0f - std::fabs(t) * 2.0f)) * rng.Range(0.85f, 1.15f);
        // The centre is lifted by 0.55 of the puff's own radius, so larger puffs stand higher
        // instead of hanging lower.
        const Vec2 p = at + Vec2(t * size * 2.2f, -r * 0.55f);
        c.FillCircle(p, r,
                     Paint::Linear(p - Vec2(0, r), WithAlpha(Shade(col, 1.1f), 0.95f), p + Vec2(0, r),
                                   WithAlpha(Shade(col, 0.93f), 0.9f)));
    }
    // Drawn last, over the puffs, to tie their lower parts into one body. It is 2.2 sizes wide,
    // the same span over which the puff centres are spread.
    c.FillRoundRect(at - Vec2(size * 1.1f, size * 0.25f), at + Vec2(size * 1.1f, size * 0.08f), size * 0.15f,
                    WithAlpha(Shade(col, 0.95f), 0.92f));
}

// Paints from back to front: gradient, stars, sun or moon, clouds, snow. The order decides both
// what covers what and which random numbers each layer receives.
engine::ImageData SkyImage(int theme)
{
    const SkyLook look = SkyFor(theme);
    Canvas c(kSkyWidth, kSkyHeight, Hex(look.middle));
    const float h = static_cast<float>(kSkyHeight), w = static_cast<float>(kSkyWidth);
    // Two gradients meet at 55% of the height, and both have the middle colour there, so no step
    // shows at the join.
    c.FillRect(Vec2(0, 0), Vec2(w, h * 0.55f),
               Paint::Linear(Vec2(0, 0), Hex(look.top), Vec2(0, h * 0.55f), Hex(look.middle)));
    c.FillRect(Vec2(0, h * 0.55f), Vec2(w, h),
               Paint::Linear(Vec2(0, h * 0.55f), Hex(look.middle), Vec2(0, h), Hex(look.bottom)));
    Rng rng(static_cast<uint32_t>(theme) * 977u + 3u);
    if (look.stars) {
        // Stars keep to the upper 80% of the picture. About 7% of them, some 15 of the 220, pass
        // the 0.93 test and get the double radius.
        for (int i = 0; i < 220; ++i) {
            const Vec2 p(rng.Range(0, w), rng.Range(0, h * 0.8f));
            const float big = rng.Uniform();
            c.FillCircle(p, big > 0.93f ? 1.4f : 0.7f, Color{1, 1, 0.95f, rng.Range(0.4f, 1.0f)});
        }
    }
    if (look.sun) {
        const Color sun = Hex(look.sunColour);
        // The halo has the sun's colour at both ends and loses only its opacity, down to zero at
        // 3.2 radii, so its edge does not show. It goes under the solid disc.
        c.FillCircle(look.sunAt, look.sunRadius * 3.2f,
                     Paint::Radial(look.sunAt, look.sunRadius * 3.2f, WithAlpha(sun, 0.45f), WithAlpha(sun, 0.0f)));
        c.FillCircle(look.sunAt, look.sunRadius, sun);
        if (look.stars) { // the moon's seas
            c.FillCircle(look.sunAt + Vec2(-5, -4), look.sunRadius * 0.3f, WithAlpha(Shade(sun, 0.85f), 0.8f));
            c.FillCircle(look.sunAt + Vec2(6, 3), look.sunRadius * 0.22f, WithAlpha(Shade(sun, 0.85f), 0.8f));
            c.FillCircle(look.sunAt + Vec2(-2, 8), look.sunRadius * 0.15f, WithAlpha(Shade(sun, 0.88f), 0.8f));
        }
    }
    // Centres may lie 20 pixels outside either side, so some clouds are cut by the picture's edge
    // instead of all sitting neatly inside it.
    for (int i = 0; i < look.clouds; ++i) {
        const Vec2 p(rng.Range(-20, w + 20), rng.Range(h * 0.12f, h * 0.7f));
        Cloud(c, rng, p, rng.Range(18, 34), Hex(look.cloud));
    }
    // Comes after the clouds, so that flakes also fall in front of them.
    if (look.snow) {
        for (int i = 0; i < 160; ++i)
            c.FillCircle(Vec2(rng.Range(0, w), rng.Range(0, h)), rng.Range(0.8f, 1.8f), Color{1, 1, 1, 0.85f});
    }
    return c.ToImage();
}

// ---------------------------------------------------------------------------------------------
// Ground texture. The texture is warped radially so that the ground near the play area gets more
// texels than the far rim: a world point at distance r from the centre lies at texture distance
// R * Warp(r / R). Painting goes through GroundCanvas, which takes world (x, z) points, bends
// shapes through the warp and keeps line widths and radii true to their world size.

constexpr float kWarpPower = 0.6f, kWarpSoft = 0.01f;

// Maps 0 to 0 and 1 to 1 along a power curve that is steep at the centre. Warp(0.1) is (0.266 -
// 0.063) / 0.943, about 0.215, so the inner tenth of the radius gets more than a fifth of the
// texture's radius. kWarpSoft keeps the slope finite at 0, where it is about 4, against 0.63 at
// the rim. Negative input counts as 0; input above 1 is not clamped and lands outside the texture.
float Warp(float s)
{
    const float lo = std::pow(kWarpSoft, kWarpPower), hi = std::pow(1.0f + kWarpSoft, kWarpPower);
    return (std::pow(std::max(s, 0.0f) + kWarpSoft, kWarpPower) - lo) / (hi - lo);
}

// Texture uv of a world point (x, z) on the ground.
Vec2 GroundUv(float x, float z)
{
    // Must stay the same mapping as GroundCanvas::Map, or the painted shapes slide away from the
    // world places they were meant for. The centre gets k = 0 to avoid dividing by zero and lands
    // on (0.5, 0.5). A point at (kGroundRadius, 0) gets u = 1. The minus before z puts positive z
    // in the upper half of the picture.
    const float r = std::hypot(x, z);
    const float k = r > 1e-6f ? kGroundRadius * Warp(r / kGroundRadius) / r : 0.0f;
    return Vec2(0.5f + x * k / (2 * kGroundRadius), 0.5f - z * k / (2 * kGroundRadius));
}

// Wraps a Canvas it does not own, so the canvas must outlive it. Shapes are given in world units
// and turned into texture space here; pixel work such as Mottle goes straight to the Canvas and
// knows nothing of the warp.
class GroundCanvas {
public:
    // Changes the view of the canvas passed in: from here on the canvas's own shape calls also
    // count in ground units, with the origin at the texture's centre and -kGroundRadius to
    // kGroundRadius spanning its width.
    explicit GroundCanvas(Canvas& c) : c_(c)
    {
        c_.SetView(Vec2(kGroundTextureSize * 0.5f), kGroundTextureSize / (2.0f * kGroundRadius));
    }
    Canvas& Raw() { return c_; }

    // Design point (texture space, y down) of the world point p = (x, z).
    Vec2 Map(Vec2 p) const
    {
        // Stretches p along its own direction, so angles round the centre are kept and only
        // distances change. The sign of the second coordinate is turned because texture y runs
        // down while world z is drawn upwards.
        const float r = glm::length(p);
        if (r < 1e-6f) return Vec2(0.0f);
        const float k = kGroundRadius * Warp(r / kGroundRadius) / r;
        return Vec2(p.x * k, -p.y * k);
    }
    // How much a small world length grows in texture space at p.
    float ScaleAt(Vec2 p) const
    {
        // The distance is held at 0.5 or more, so that r - e stays positive and the division below
        // is defined at the centre.
        const float r = std::max(glm::length(p), 0.5f);
        const float e = 0.25f;
        // The stretch along the radius, measured as a central difference over half a unit. Across
        // the radius the stretch is another one, the plain ratio of warped to true distance.
        const float radial = (Warp((r + e) / kGroundRadius) - Warp((r - e) / kGroundRadius)) * kGroundRadius / (2 * e);
        const float tangential = kGroundRadius * Warp(r / kGroundRadius) / r;
        // The geometric mean keeps area: the warp turns a small circle into an ellipse with axes r
        // * radial and r * tangential, and a circle of radius r * sqrt(radial * tangential) covers
        // the same area.
        return std::sqrt(radial * tangential);
    }
    // Only the gradient's anchor points are warped; between them the colours run evenly in texture
    // space. A radial gradient also needs its radius scaled, by the factor at its own centre, to
    // fit a Circle drawn round the same point.
    Paint MapPaint(const Paint& p) const
    {
        Paint q = p;
        q.p0 = Map(p.p0);
        q.p1 = Map(p.p1);
        if (p.kind == Paint::Kind::Radial) q.radius = p.radius * ScaleAt(p.p0);
        return q;
    }
    // One scale, taken at the centre, serves the whole circle and it stays round in the texture.
    // Polygon bends its outline point by point and suits wide shapes better.
    void Circle(Vec2 p, float r, const Paint& paint) { c_.FillCircle(Map(p), r * ScaleAt(p), MapPaint(paint)); }
    // The outline is closed for the caller: the edge from the last point back to the first is
    // added, so the first point need not be repeated.
    void Polygon(const std::vector<Vec2>& pts, const Paint& paint) { c_.FillPolygon(Bend(pts, true), MapPaint(paint)); }
    // Takes two opposite corners and goes through Polygon, so that long sides follow the warp
    // instead of being cut straight across it.
    void Rect(Vec2 a, Vec2 b, const Paint& paint) { Polygon({a, Vec2(b.x, a.y), b, Vec2(a.x, b.y)}, paint); }
    // A stroke whose width stays `width` world units along its whole length.
    void Path(const std::vector<Vec2>& pts, float width, const Paint& paint)
    {
        // Each short piece gets its own width, from the scale at its middle. Near the board the
        // stroke thus covers more texels than far out, which makes it look evenly wide on the
        // ground. The path is open; a loop must end on its first point.
        const std::vector<Vec2> fine = Densify(pts, false);
        for (size_t i = 0; i + 1 < fine.size(); ++i) {
            const Vec2 mid = (fine[i] + fine[i + 1]) * 0.5f;
            c_.Line(Map(fine[i]), Map(fine[i + 1]), width * ScaleAt(mid), MapPaint(paint));
        }
    }

private:
    // Splits edges into short steps in world space. An edge emits its start and inner points but
    // not its end, since the next edge begins there; an open line therefore adds its last point by
    // hand. An edge of zero length emits nothing, which drops repeated points.
    static std::vector<Vec2> Densify(const std::vector<Vec2>& pts, bool closed)
    {
        std::vector<Vec2> out;
        const size_t n = pts.size();
        for (size_t i = 0; i < n; ++i) {
            if (!closed && i + 1 == n) {
                out.push_back(pts[i]);
                break;
            }
            // The warp bends lines most near the centre: short steps there, long ones far out.
            const Vec2 a = pts[i], b = pts[(i + 1) % n];
            float t = 0.0f;
            const float len = glm::length(b - a);
            while (t < len) {
                const Vec2 p = a + (b - a) * (t / std::max(len, 1e-6f));
                out.push_back(p);
                // The step is 3 units up to 25 units from the centre and 12% of the distance
                // beyond that, for example 12 units at a distance of 100.
                t += std::max(3.0f, 0.12f * glm::length(p));
            }
        }
        return out;
    }
    std::vector<Vec2> Bend(const std::vector<Vec2>& pts, bool closed) const
    {
        // Splitting must come before mapping. Mapped first, the corners would be joined by
        // straight lines in the texture, which are not straight on the ground.
        std::vector<Vec2> out = Densify(pts, closed);
        for (Vec2& p : out) p = Map(p);
        return out;
    }

    Canvas& c_;
};

// Short form for a ground point; the second member of the Vec2 holds world z throughout the ground
// painting.
Vec2 P(float x, float z) { return Vec2(x, z); }

// Smooth value noise over a 256 x 256 lattice of random values (made once), shifted per seed.
float Noise2(float x, float y, uint32_t seed)
{
    // Filled once on the first call from a fixed seed, then shared by all callers. The seed
    // argument does not make new values, it only slides the place that is read.
    static const std::vector<float> lattice = [] {
        std::vector<float> v(256 * 256);
        Rng r(12345u);
        for (float& f : v) f = r.Uniform();
        return v;
    }();
    // The mask wraps indices into 0 to 255, negative ones too, so the pattern repeats after 256
    // cells. Seed 101 shifts by 101 * 37 = 3737, or 153 after the mask, and by 9191, or 231. Seeds
    // 256 apart give the same noise.
    auto at = [&](int i, int j) {
        return lattice[static_cast<size_t>(((i + static_cast<int>(seed * 37u)) & 255) +
                                           256 * ((j + static_cast<int>(seed * 91u)) & 255))];
    };
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
    // The smoothstep weights have zero slope at both ends, so neighbouring cells join without a
    // visible crease. The result is a blend of four lattice values and so stays between 0 and 1.
    const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const float a = at(x0, y0), b = at(x0 + 1, y0), c = at(x0, y0 + 1), d = at(x0 + 1, y0 + 1);
    const float top = a + (b - a) * sx, bottom = c + (d - c) * sx;
    return top + (bottom - top) * sy;
}

// Mottles the whole texture by +-amount with two octaves of noise.
void Mottle(Canvas& c, float amount, uint32_t seed)
{
    // Works in pixels and so ignores the warp: a patch covers less ground near the centre than at
    // the rim. It changes what is already painted, so its place among the drawing calls decides
    // which shapes get mottled.
    for (int y = 0; y < c.Height(); ++y) {
        for (int x = 0; x < c.Width(); ++x) {
            // The weights add up to 1, so n stays between 0 and 1 and k between -amount and
            // amount. With n = 0.8 and amount = 0.07, k is 0.042: a 4.2% blend towards white.
            const float n = 0.65f * Noise2(x / 24.0f, y / 24.0f, seed) + 0.35f * Noise2(x / 5.0f, y / 5.0f, seed + 1);
            const float k = (n - 0.5f) * 2.0f * amount;
            c.Blend(x, y, k > 0 ? Color{1, 1, 1, 1} : Color{0, 0, 0, 1}, std::fabs(k));
        }
    }
}

// Mottles the whole texture towards `light` and `dark` by up to `amount`, in broad patches.
void MottleTint(Canvas& c, float amount, uint32_t seed, const Color& light, const Color& dark, float scale = 40.0f)
{
    // Works like Mottle, with the caller's two colours in place of white and black and a cell
    // width of `scale` pixels for the broad layer. The finer layer stays at 7 pixels whatever the
    // scale.
    for (int y = 0; y < c.Height(); ++y) {
        for (int x = 0; x < c.Width(); ++x) {
            const float n = 0.7f * Noise2(x / scale, y / scale, seed) + 0.3f * Noise2(x / 7.0f, y / 7.0f, seed + 2);
            const float k = (n - 0.5f) * 2.0f * amount;
            c.Blend(x, y, k > 0 ? light : dark, std::fabs(k));
        }
    }
}

// A lotus leaf: a round pad with its notch and a lighter rim, sometimes with a flower.
void LotusLeaf(GroundCanvas& g, Rng& rng, Vec2 at, float r)
{
    const Color leaf = rng.Uniform() < 0.5f ? Hex(0x3F8F45) : Hex(0x57A54C);
    // The rim is a disc 8% larger in a darker shade, laid under the leaf.
    g.Circle(at, r * 1.08f, Shade(leaf, 0.7f));
    g.Circle(at, r, leaf);
    const float a = rng.Range(0, 2 * kPi);
    // The notch is a wedge of about 29 degrees painted in a water colour, not a real gap, so the
    // leaf has to lie on water of a similar blue. It reaches 1.1 radii to cut through the rim as
    // well.
    g.Polygon({at, at + r * 1.1f * Vec2(std::cos(a - 0.25f), std::sin(a - 0.25f)),
               at + r * 1.1f * Vec2(std::cos(a + 0.25f), std::sin(a + 0.25f))},
              Hex(0x2C6F98));
    g.Circle(at, r * 0.18f, Shade(leaf, 1.25f));
    if (rng.Uniform() < 0.3f) {
        g.Circle(at + Vec2(r * 0.3f, 0), r * 0.45f, Hex(0xF59AB8));
        g.Circle(at + Vec2(r * 0.3f, 0), r * 0.2f, Hex(0xFFE27A));
    }
}

// A warm pool of light on the ground round a lantern.
void LightPool(GroundCanvas& g, Vec2 at, float r, float strength)
{
    // Fades to nothing exactly at radius r, so pools overlap and end without a hard edge.
    g.Circle(at, r, Paint::Radial(at, r, Hex(0xFFC070, strength), Hex(0xFF9A40, 0.0f)));
}

// Scatters dots between rMin and rMax round the world centre. The colour list must not be empty,
// as its size is used as a divisor. Drawing the squared radius makes outer dots more frequent:
// from 0 to 300, half of them fall beyond 212.
void Speckle(GroundCanvas& g, Rng& rng, int count, float rMin, float rMax, float size,
             const std::vector<uint32_t>& colours)
{
    for (int i = 0; i < count; ++i) {
        // Evenly spread over the area of the ring.
        const float a = rng.Range(0, 2 * kPi), r = std::sqrt(rng.Range(rMin * rMin, rMax * rMax));
        const Color col = Hex(colours[rng.Next() % colours.size()]);
        g.Circle(P(r * std::cos(a), r * std::sin(a)), size * rng.Range(0.6f, 1.2f), col);
    }
}

std::vector<Vec2> Blobby(Vec2 centre, Vec2 radii, Rng& rng, float wobble, int n = 28)
{
    std::vector<Vec2> pts;
    const float p1 = rng.Range(0, 6.28f), p2 = rng.Range(0, 6.28f);
    for (int i = 0; i < n; ++i) {
        const float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(n);
        const float k = 1.0f + wobble * (0.6f * std::sin(3 * a + p1) + 0.4f * std::sin(5 * a + p2));
        pts.push_back(centre + radii * k * Vec2(std::cos(a), std::sin(a)));
    }
    return pts;
}

void Pond(GroundCanvas& g, Rng& rng, float x, float z, Vec2 radii, uint32_t shore, uint32_t deep, uint32_t shallow)
{
    // Shore and water are separate blobs with phases of their own, so the strip of shore varies in
    // width. The shore must come first, since the water is laid over its middle.
    g.Polygon(Blobby(P(x, z), radii * 1.12f, rng, 0.08f), Hex(shore));
    g.Polygon(Blobby(P(x, z), radii, rng, 0.08f),
              Paint::Radial(P(x, z), std::max(radii.x, radii.y), Hex(deep), Hex(shallow)));
}

// Paints one theme's ground from the bottom layer up. The cases share one generator, canvas and
// wrapper, and later shapes cover earlier ones, so moving a call changes the picture in two ways:
// by what it hides and by the random numbers left for the rest.
engine::ImageData GroundImage(int theme)
{
    Canvas c(kGroundTextureSize, kGroundTextureSize);
    // Has to exist before `base` is called, since `base` fills the square from -R to R in the view
    // that this constructor sets.
    GroundCanvas g(c);
    Rng rng(static_cast<uint32_t>(theme) * 7919u + 17u);
    const float R = kGroundRadius;
    // Fills the whole square, corners beyond the disc included. It draws on the canvas directly,
    // so the gradient runs over warped distance, not true distance.
    auto base = [&](uint32_t inner, uint32_t outer) {
        c.FillRect(Vec2(-R, -R), Vec2(R, R), Paint::Radial(Vec2(0, 0), R, Hex(inner), Hex(outer)));
    };
    switch (theme) {
    case 1: { // spring garden: lawn, flower meadow, a winding path and a pond
        base(0x74B84E, 0x5E9E45);
        Mottle(c, 0.07f, 101);
        for (int i = 0; i < 10; ++i) {
            const float a = rng.Range(0, 2 * kPi), r = rng.Range(50, 200);
            g.Polygon(Blobby(P(r * std::cos(a), r * std::sin(a)), Vec2(rng.Range(14, 30)), rng, 0.2f),
                      Hex(0x8CC95A, 0.6f));
        }
        Speckle(g, rng, 9000, 12, 260, 0.45f, {0xF5A3C7, 0xFFE36E, 0xFFFFFF, 0xE86A8E});
        // The two curves form one path: both pass through (60, 40), and both have the direction
        // (20, 80) there, so the join shows no kink. Move the control points on either side of it
        // together.
        g.Path(Canvas::Bezier(P(-30, -250), P(-20, -60), P(40, -40), P(60, 40), 24), 3.5f, Hex(0xDCCB9E));
        g.Path(Canvas::Bezier(P(60, 40), P(80, 120), P(-40, 160), P(-30, 300), 24), 3.5f, Hex(0xDCCB9E));
        Pond(g, rng, -85, 55, Vec2(22, 15), 0xB9B08A, 0x3F86C0, 0x74B7E0);
        break;
    }
    case 2: { // the lake under the board: lotus leaves, glitter, a shore of sand and lawn far out
        base(0x80B65A, 0x6A9E4C);
        Mottle(c, 0.06f, 202);
        // Sand first, then water with radii about 12 units smaller on the same centre. The willows
        // in MakeProps are placed by numbers that follow this outline.
        g.Polygon(Blobby(P(10, 40), Vec2(205, 180), rng, 0.05f, 48), Hex(0xD8C79A));
        g.Polygon(Blobby(P(10, 40), Vec2(192, 168), rng, 0.05f, 48),
                  Paint::Radial(P(0, 0), 190, Hex(0x2F7EA8), Hex(0x4FA0C8)));
        // Darker water where the depth is, and wind streaks on the surface.
        for (int i = 0; i < 14; ++i) {
            const float a = rng.Range(0, 2 * kPi), r = rng.Range(0, 120);
            g.Polygon(Blobby(P(r * std::cos(a), r * std::sin(a)), Vec2(rng.Range(18, 40), rng.Range(8, 18)), rng, 0.2f),
                      Hex(0x22668F, 0.35f));
        }
        for (int i = 0; i < 260; ++i) {
            const float a = rng.Range(0, 2 * kPi), r = std::sqrt(rng.Range(0.0f, 150.0f * 150.0f));
            const Vec2 p = P(r * std::cos(a), r * std::sin(a));
            const float len = rng.Range(1.5f, 4.0f);
            g.Path({p - Vec2(len, 0), p + Vec2(len, 0)}, 0.35f, Hex(0xCFE9F5, rng.Range(0.35f, 0.7f)));
        }
        // Clusters of lotus leaves, thickest between the stacks.
        for (int k = 0; k < 16; ++k) {
            const float a = rng.Range(0, 2 * kPi), r = rng.Range(8, 140);
            const Vec2 centre = P(r * std::cos(a), r * std::sin(a));
            // Gives 3 to 8 leaves per cluster, each up to 9 units from its centre along either
            // axis.
            const int n = 3 + static_cast<int>(rng.Uniform() * 6.0f);
            for (int i = 0; i < n; ++i)
                LotusLeaf(g, rng, centre + Vec2(rng.Range(-9, 9), rng.Range(-9, 9)), rng.Range(1.4f, 2.8f));
        }
        Speckle(g, rng, 3000, 205, 320, 0.4f, {0xFFFFFF, 0xF7D86A});
        break;
    }
    case 3: { // a patchwork of fields with dirt tracks
        base(0x86B852, 0x729E48);
        const uint32_t crops[5] = {0xE6C65A, 0x9CCB55, 0x9A6A42, 0xC9DA6A, 0xB58BCB};
        // Fields lie 62 by 48 units apart and measure 58 by 44, so lanes 4 units wide stay open
        // between them.
        for (int i = -6; i <= 6; ++i) {
            for (int j = -9; j <= 9; ++j) {
                const float x = i * 62.0f, z = j * 48.0f;
                // The extra 60 units keep fields that only partly reach the disc, whose corners
                // lie about 36 from their centre. The test comes before the crop is drawn, so
                // changing the limit also changes the crops of later fields.
                if (std::hypot(x, z) > R + 60.0f) continue;
                const int crop = static_cast<int>(rng.Next() % 5);
                const Color col = Hex(crops[crop]);
                g.Rect(P(x - 29, z - 22), P(x + 29, z + 22), col);
                // Every field shows its rows: furrows in the bare and the lavender ones, crop rows in the rest.
                for (int k = -5; k <= 5; ++k)
                    g.Path({P(x - 27, z + k * 4.0f), P(x + 27, z + k * 4.0f)}, crop == 2 || crop == 4 ? 1.0f : 1.4f,
                           Shade(col, crop == 2 || crop == 4 ? 0.82f : 0.78f));
            }
        }
        // The tracks run down the middle of the lanes: a field ends 29 units from its centre, the
        // next begins at 33, and the track is at 31.
        for (int i = -6; i <= 6; ++i) g.Path({P(i * 62.0f + 31, -R), P(i * 62.0f + 31, R)}, 3.0f, Hex(0xB89A6A));
        // Near the middle, where the camera looks, small plots in rows with grass margins between.
        g.Rect(P(-93, -96), P(93, 96), Hex(0x7FAE4C));
        // Small plots of 15.2 by 12.2 units on a 17 by 14 grid. The outermost edges come to 92.6
        // and 90.1, just inside the grass rectangle laid over the large fields above.
        for (int i = -5; i <= 5; ++i) {
            for (int j = -6; j <= 6; ++j) {
                const float x = i * 17.0f, z = j * 14.0f;
                const int crop = static_cast<int>(rng.Next() % 5);
                const Color col = Hex(crops[crop]);
                g.Rect(P(x - 7.6f, z - 6.1f), P(x + 7.6f, z + 6.1f), col);
                // Plots alternate like a chessboard between rows along x and rows along z.
                const bool alongX = (i + j) % 2 == 0;
                for (int k = -5; k <= 5; ++k) {
                    const float o = k * 1.1f;
                    if (alongX) g.Path({P(x - 7.2f, z + o), P(x + 7.2f, z + o)}, 0.35f, Shade(col, 0.74f));
                    else if (std::fabs(o) < 7.0f)
                        g.Path({P(x + o, z - 5.8f), P(x + o, z + 5.8f)}, 0.35f, Shade(col, 0.74f));
                }
            }
        }
        // One track more than there are columns of plots: 12 lines from -93.5 to 93.5, running
        // between the columns and along both outer sides.
        for (int i = -5; i <= 6; ++i) g.Path({P(i * 17.0f - 8.5f, -96), P(i * 17.0f - 8.5f, 96)}, 0.8f, Hex(0xB89A6A));
        // Comes last here, unlike in the other themes that use it, so that crops, rows and tracks
        // are mottled together.
        Mottle(c, 0.05f, 303);
        break;
    }
    case 4: { // leaf litter of an autumn forest
        base(0xB9803E, 0x8F5E30);
        Mottle(c, 0.1f, 404);
        Speckle(g, rng, 16000, 0, 300, 0.45f, {0xD9622B, 0xE9A23B, 0xA8401F, 0xF2C14E, 0x7A4A24});
        // Laid after the leaves, so the path stays clear of them.
        g.Path(Canvas::Bezier(P(-300, -40), P(-100, 20), P(80, -120), P(300, 60), 32), 4.0f, Hex(0x8A6A4A));
        break;
    }
    case 5: { // the oasis under the board, rippled dunes round it
        base(0xEBC585, 0xD9AE6C);
        for (int y = 0; y < c.Height(); ++y) {
            for (int x = 0; x < c.Width(); ++x) {
                // The noise bends the stripes by up to 6 radians, nearly one full wave. Without it
                // they would be straight bands about 39 pixels apart along x.
                const float warp = 6.0f * Noise2(x / 70.0f, y / 70.0f, 55);
                const float s = std::sin(x * 0.16f + warp + y * 0.05f);
                const float dune = Noise2(x / 110.0f, y / 110.0f, 56);
                c.Blend(x, y, s > 0 ? Color{1, 0.96f, 0.86f, 1} : Color{0.6f, 0.42f, 0.22f, 1}, std::fabs(s) * 0.13f);
                // Darkens only where the broad noise passes 0.55, and by less than 23% even at its
                // peak, so the shaded hollows stay scattered.
                c.Blend(x, y, Color{0.62f, 0.42f, 0.22f, 1}, std::max(0.0f, dune - 0.55f) * 0.5f);
            }
        }
        // Wind ripples round the middle, drawn at their true size so that the camera near the board sees them.
        for (int k = -90; k <= 90; ++k) {
            const float z0 = 1.5f * static_cast<float>(k);
            std::vector<Vec2> line;
            for (float x = -150.0f; x <= 150.0f; x += 3.0f)
                line.push_back(P(x, z0 + 1.6f * std::sin(x * 0.09f + k * 0.7f) + 4.0f * std::sin(x * 0.021f)));
            g.Path(line, 0.28f, Hex(0xB98A4E, 0.55f));
            // The same line is moved 0.4 towards positive z and drawn again in a light colour, so
            // each dark ripple gets a bright edge. The points are changed in place, so the dark
            // stroke must come first.
            for (Vec2& q : line) q += Vec2(0, 0.4f);
            g.Path(line, 0.22f, Hex(0xFFF0CF, 0.5f));
        }
        // Pebbles and dry tufts on the sand.
        Speckle(g, rng, 1800, 40, 300, 0.35f, {0xA88457, 0x8E6B45, 0xC9A574});
        for (int i = 0; i < 60; ++i) {
            const float a = rng.Range(0, 2 * kPi), r = rng.Range(50, 220);
            const Vec2 p = P(r * std::cos(a), r * std::sin(a));
            for (int k = 0; k < 5; ++k) {
                const float b = rng.Range(0, 2 * kPi);
                g.Path({p, p + 1.4f * Vec2(std::cos(b), std::sin(b))}, 0.25f, Hex(0x8A8A3E));
            }
        }
        // The pool with its rim of grass and reeds.
        g.Polygon(Blobby(P(0, 6), Vec2(22, 17), rng, 0.08f, 36), Hex(0x6FA04A));
        g.Polygon(Blobby(P(0, 6), Vec2(18.5f, 14), rng, 0.08f, 36), Hex(0x8FBF5A));
        g.Polygon(Blobby(P(0, 6), Vec2(15, 11), rng, 0.07f, 36),
                  Paint::Radial(P(0, 6), 15, Hex(0x1C7AA0), Hex(0x4CC0CC)));
        for (int i = 0; i < 120; ++i) {
            // Reeds start between 0.98 and 1.3 times the pool's radii of 15 and 11, that is from
            // just inside the plain ellipse of the water out over the green rim.
            const float a = rng.Range(0, 2 * kPi), k = rng.Range(0.98f, 1.3f);
            const Vec2 p = P(15 * k * std::cos(a), 6 + 11 * k * std::sin(a));
            g.Path({p, p + Vec2(rng.Range(-0.3f, 0.3f), 0.9f)}, 0.22f, Hex(0x4E8A3A));
        }
        for (int i = 0; i < 30; ++i) {
            const Vec2 p = P(rng.Range(-11, 11), rng.Range(-2, 13));
            g.Path({p - Vec2(1.2f, 0), p + Vec2(1.2f, 0)}, 0.2f, Hex(0xDDF6FA, 0.6f));
        }
        break;
    }
    case 6: { // snow in drifts with blue shade, a frozen pond, tracks and rocks poking through
        base(0xEEF3FA, 0xDCE5F0);
        MottleTint(c, 0.16f, 606, Hex(0xFFFFFF), Hex(0x9DB3D0), 36.0f);
        // Wind-blown drifts: long soft blue bands.
        for (int i = 0; i < 22; ++i) {
            const float a = rng.Range(0, 2 * kPi), r = rng.Range(10, 260);
            const Vec2 p = P(r * std::cos(a), r * std::sin(a));
            g.Polygon(Blobby(p, Vec2(rng.Range(20, 45), rng.Range(4, 8)), rng, 0.25f), Hex(0xB7C8DF, 0.45f));
        }
        // The frozen pond, with cracks in the ice.
        Pond(g, rng, -42, 38, Vec2(30, 20), 0xC6D6E8, 0x8FB8DA, 0xBFDCF0);
        for (int i = 0; i < 9; ++i) {
            Vec2 p = P(-42 + rng.Range(-18, 18), 38 + rng.Range(-10, 10));
            std::vector<Vec2> crack = {p};
            // Each step is added to p itself, so the crack is a random walk of four joined pieces,
            // not four lines from one point.
            for (int k = 0; k < 4; ++k) crack.push_back(p += Vec2(rng.Range(-5, 5), rng.Range(-4, 4)));
            g.Path(crack, 0.3f, Hex(0xF4FAFF, 0.9f));
        }
        // Rocks and dry stalks through the snow.
        for (int i = 0; i < 40; ++i) {
            const float a = rng.Range(0, 2 * kPi), r = rng.Range(15, 280);
            const Vec2 p = P(r * std::cos(a), r * std::sin(a));
            const Vec2 size(rng.Range(1.5f, 5.0f), rng.Range(1.0f, 3.0f));
            // Three blobs make a rock: a bluish shadow 30% larger and set to one side, the stone,
            // and a smaller patch of snow on the opposite side. They must be drawn in this order.
            g.Polygon(Blobby(p + Vec2(0.6f, -0.6f), size * 1.3f, rng, 0.3f), Hex(0xA9BBD4, 0.7f));
            g.Polygon(Blobby(p, size, rng, 0.3f), Hex(i % 3 ? 0x6F747C : 0x8A8E94));
            g.Polygon(Blobby(p + Vec2(-0.2f * size.x, 0.3f * size.y), size * 0.55f, rng, 0.3f), Hex(0xF4F8FC));
        }
        Speckle(g, rng, 1500, 20, 250, 0.3f, {0x5F5A4A, 0x7A6A50});
        // A line of footprints and two ski tracks across the field.
        const auto trail = Canvas::Bezier(P(-260, -120), P(-60, -40), P(40, 60), P(240, 140), 80);
        for (size_t i = 0; i + 1 < trail.size(); ++i) {
            // `side` is the walking direction turned by 90 degrees; odd and even points go to
            // opposite sides of the trail, 0.6 from its middle, as left and right feet do.
            const Vec2 d = glm::normalize(trail[i + 1] - trail[i]), side(-d.y, d.x);
            g.Circle(trail[i] + side * ((i % 2) ? 0.6f : -0.6f), 0.45f, Hex(0x9FB4D2));
        }
        for (float off : {-1.2f, 1.2f}) {
            std::vector<Vec2> ski;
            for (const Vec2& q : Canvas::Bezier(P(-240, 160), P(-80, 90), P(60, -20), P(260, -150), 40))
                ski.push_back(q + Vec2(0, off));
            g.Path(ski, 0.35f, Hex(0xA8BCD8));
        }
        break;
    }
    case 7: { // beach: sand, wet sand, foam and the sea beyond
        base(0xF2DFAA, 0xE8D094);
        Mottle(c, 0.05f, 707);
        std::vector<Vec2> shore;
        // The shoreline runs from -1.5 R to 1.5 R, past the disc on both sides, so the ends of the
        // bands built on it stay out of sight.
        for (int i = 0; i <= 48; ++i) {
            const float x = -1.5f * R + 3.0f * R * static_cast<float>(i) / 48.0f;
            shore.push_back(P(x, 18.0f + 9.0f * std::sin(x * 0.03f) + 5.0f * std::sin(x * 0.11f)));
        }
        // Fills everything from the shoreline, moved by dz, out to z = 3 R. Each later band covers
        // most of the one before and leaves a strip: 8 units of wet sand, then 3 of foam, then the
        // sea. The calls below must keep that order.
        auto band = [&](float dz, const Paint& p) {
            std::vector<Vec2> poly;
            for (const Vec2& s : shore) poly.push_back(s + Vec2(0, dz));
            poly.push_back(P(1.5f * R, 3 * R));
            poly.push_back(P(-1.5f * R, 3 * R));
            g.Polygon(poly, p);
        };
        band(-8, Hex(0xD6C08A));
        band(0, Hex(0xF8FBF8));
        band(3, Paint::Linear(P(0, 22), Hex(0x45D0CF), P(0, 200), Hex(0x0F5A9C)));
        // Rows of breaking waves out on the sea, and foam edges near the shore.
        for (int row = 0; row < 7; ++row) {
            std::vector<Vec2> wave;
            // Rows start 12 units from the shoreline and lie 16 apart, so the seventh is at 108.
            // The extra sine keeps them from being exact copies of the shore; the two nearest rows
            // are wider and stronger.
            for (const Vec2& q : shore) wave.push_back(q + Vec2(0, 12.0f + 16.0f * row + 4.0f * std::sin(q.x * 0.07f)));
            g.Path(wave, row < 2 ? 0.9f : 0.6f, Hex(0xFFFFFF, row < 2 ? 0.7f : 0.4f));
        }
        // Shells, starfish and footprints on the sand.
        Speckle(g, rng, 900, 0, 300, 0.35f, {0xFFF4E8, 0xE9B8A0, 0xC8A070});
        for (int i = 0; i < 14; ++i) {
            // With z at most 0 the stars stay off the foam: the shoreline does not come nearer
            // than 18 - 9 - 5 = 4, and a star reaches out 1.5 at most.
            const Vec2 p = P(rng.Range(-110, 110), rng.Range(-120, 0));
            std::vector<Vec2> star;
            const float turn = rng.Range(0, 1.3f), size = rng.Range(0.9f, 1.5f);
            // Ten points, 36 degrees apart, alternate between full and 0.4 size and make five
            // arms. A turn of up to 1.3 is slightly more than the 1.257 between two arms, which is
            // enough for every position.
            for (int k = 0; k < 10; ++k) {
                const float a = turn + kPi * k / 5.0f, r = (k % 2 ? 0.4f : 1.0f) * size;
                star.push_back(p + r * Vec2(std::cos(a), std::sin(a)));
            }
            g.Polygon(star, Hex(i % 2 ? 0xF08A3A : 0xE5603D));
        }
        g.Rect(P(-22, -30), P(-12, -25), Hex(0x3AA0D8));
        g.Rect(P(-22, -28.5f), P(-12, -27.5f), Hex(0xFFFFFF));
        break;
    }
    default: { // night: a paved temple court lit by lanterns, raked gravel round it, dark moss beyond
        base(0x24403A, 0x152A26);
        MottleTint(c, 0.12f, 808, Hex(0x4A6A78), Hex(0x0A1614), 30.0f);
        // Raked gravel in rings round the court.
        g.Circle(P(0, 20), 112, Hex(0x4E5566));
        for (int k = 0; k < 24; ++k) {
            // The rings have radii 64 to 110 in steps of 2 and so stay inside the gravel disc of
            // 112.
            const float r = 64.0f + 2.0f * k;
            std::vector<Vec2> ring;
            // Runs to 96 inclusive, so the last point falls on the first; Path does not close a
            // line by itself.
            for (int i = 0; i <= 96; ++i) {
                const float a = 2 * kPi * i / 96.0f;
                ring.push_back(P(r * std::cos(a), 20 + r * std::sin(a)));
            }
            g.Path(ring, 0.45f, Hex(0x3E4454));
        }
        // The court: flagstones in rows, each a little different, moss in the joints.
        g.Rect(P(-60, -40), P(60, 80), Hex(0x23302A));
        // Sixty rows, each 2 units deep, fill the court from z = -40 to 80. The random start of up
        // to 2 units keeps the joints of neighbouring rows from lining up.
        for (int j = 0; j < 60; ++j) {
            float x0 = -60.0f + rng.Range(0.0f, 2.0f);
            const float z0 = -40.0f + 2.0f * j;
            // Stones are inset by 0.15 on each side, which leaves joints of 0.3 where the dark
            // ground shows. Stopping at 59 keeps the last stone, cut off at 60, wider than zero:
            // one started at 59.9 would have its left edge at 60.05.
            while (x0 < 59.0f) {
                const float w = rng.Range(1.8f, 3.2f);
                const float v = rng.Range(0.8f, 1.12f);
                g.Rect(P(x0 + 0.15f, z0 + 0.15f), P(std::min(x0 + w - 0.15f, 60.0f), z0 + 1.85f),
                       Shade(Hex(0x4E5058), v));
                x0 += w;
            }
        }
        for (int i = 0; i < 30; ++i) {
            const Vec2 p = P(rng.Range(-58, 58), rng.Range(-38, 78));
            g.Polygon(Blobby(p, Vec2(rng.Range(1.5f, 4.0f), rng.Range(1.0f, 2.5f)), rng, 0.35f), Hex(0x2F4A30, 0.7f));
        }
        // The path of stones up to the pagoda.
        g.Path({P(0, 80), P(0, 118)}, 10, Hex(0x5E626E));
        // Lantern light on the court and along the path.
        for (int i = 0; i < 8; ++i) {
            LightPool(g, P(-9, 64.0f + 7.0f * i), 7.0f, 0.55f);
            LightPool(g, P(9, 64.0f + 7.0f * i), 7.0f, 0.55f);
        }
        for (int i = 0; i < 6; ++i) LightPool(g, P(-120.0f + 48.0f * i, 68), 9.0f, 0.5f);
        for (int i = 0; i < 10; ++i) { // round the lanterns that ring the court
            const float a = 2 * kPi * (static_cast<float>(i) + 0.5f) / 10.0f;
            LightPool(g, P(64 * std::cos(a), 64 * std::sin(a)), 13.0f, 0.6f);
        }
        // Light of the lanterns hung over the court, and the moon's on it.
        for (int i = 0; i < 36; ++i) LightPool(g, P(rng.Range(-55, 55), rng.Range(-35, 75)), rng.Range(4, 7), 0.75f);
        // Moonlight on the court.
        g.Circle(P(-10, 10), 70, Paint::Radial(P(-10, 10), 70, Hex(0xBFD4FF, 0.18f), Hex(0xBFD4FF, 0.0f)));
        // Fireflies over the moss.
        Speckle(g, rng, 400, 115, 300, 0.4f, {0xFFF27A, 0xE8FF8A});
        Pond(g, rng, -90, -70, Vec2(26, 18), 0x3B4A40, 0x101C38, 0x23355E);
        break;
    }
    }
    return c.ToImage();
}

// ---------------------------------------------------------------------------------------------
// Ground mesh: a disc, flat out to kFlatRadius and rising into low hills towards the rim.

constexpr float kFlatRadius = 130.0f;

// Gives the height above kGroundY; the beach stays level so that its sea does too. Squaring t
// makes the slope start at zero, so the hills leave the flat part without a crease. With a rise of
// 22, halfway to the rim the height is 5.5 * wave, between 1.1 and 5.5.
float HillHeight(int theme, float x, float z)
{
    const float r = std::hypot(x, z);
    if (r <= kFlatRadius) return 0.0f;
    const float t = (r - kFlatRadius) / (kGroundRadius - kFlatRadius);
    const float rise = theme == 7 ? 0.0f : (theme == 6 ? 40.0f : 22.0f);
    const float a = std::atan2(z, x);
    // Stays between 0.2 and 1, so the ground does not dip below the flat part. Whole multiples of
    // the angle make the value the same on both sides of the jump in atan2, so the hills have no
    // seam.
    const float wave = 0.6f + 0.4f * std::sin(3.0f * a + static_cast<float>(theme)) * std::sin(5.0f * a + 1.3f);
    return rise * t * t * wave;
}

// Builds a single centre vertex and then rings of 64. Texture coordinates come from the position,
// not from the angle, so the last vertex of a ring can join straight to the first without a
// doubled seam.
engine::MeshData GroundMesh(int theme)
{
    MeshKit k(1);
    // Rings are close together near the board and wide apart far out. The value 130 equals
    // kFlatRadius and should follow it, so that the hills begin exactly on a ring and the
    // triangles inside stay flat.
    const std::vector<float> rings = {0,  3,  6,   10,  15,  21,  28,  36,  46,  58,
                                      72, 88, 108, 130, 160, 195, 240, 290, 345, 400};
    const int seg = 64;
    std::vector<std::vector<uint32_t>> idx(rings.size());
    auto pos = [&](float r, float a) {
        const float x = r * std::cos(a), z = r * std::sin(a);
        return Vec3(x, kGroundY + HillHeight(theme, x, z), z);
    };
    for (size_t i = 0; i < rings.size(); ++i) {
        const int count = i == 0 ? 1 : seg;
        for (int j = 0; j < count; ++j) {
            const float a = 2 * kPi * static_cast<float>(j) / static_cast<float>(seg);
            const Vec3 p = pos(rings[i], a);
            // Normal from the slope of the height field.
            const float e = 1.0f;
            // Height differences over 2 * e units in x and in z. The vector (-hx, 2e, -hz) is the
            // normal (-dh/dx, 1, -dh/dz) times 2e, so on flat ground it comes out as straight up.
            const float hx = HillHeight(theme, p.x + e, p.z) - HillHeight(theme, p.x - e, p.z);
            const float hz = HillHeight(theme, p.x, p.z + e) - HillHeight(theme, p.x, p.z - e);
            const Vec3 n = glm::normalize(Vec3(-hx, 2 * e, -hz));
            const Vec2 uv = GroundUv(p.x, p.z);
            idx[i].push_back(k.Vertex(p, n, uv));
        }
    }
    // A fan closes the middle, where the centre has one vertex. The quads below go round in the
    // same sense, which keeps all triangles facing one way.
    for (int j = 0; j < seg; ++j)
        k.Index(idx[0][0], idx[1][static_cast<size_t>(j)], idx[1][static_cast<size_t>((j + 1) % seg)]);
    for (size_t i = 1; i + 1 < rings.size(); ++i) {
        for (int j = 0; j < seg; ++j) {
            const size_t a = static_cast<size_t>(j), b = static_cast<size_t>((j + 1) % seg);
            k.Index(idx[i][a], idx[i + 1][a], idx[i + 1][b]);
            k.Index(idx[i][a], idx[i + 1][b], idx[i][b]);
        }
    }
    return k.Take();
}

// ---------------------------------------------------------------------------------------------
// Props: everything merged into one mesh per theme, one submesh per look.

std::string SceneLook(const std::string& name) { return "Materials/Scenery/" + name; }

// The names that PropSet::Scene accepts. RegisterScenery makes one material from each entry, so a
// new look used by a prop needs its colour here too.
const std::map<std::string, uint32_t>& SceneLooks()
{
    static const std::map<std::string, uint32_t> looks = {
        {"Rock", 0x8A8A86},     {"RockDark", 0x5E5F63}, {"Snow", 0xF4F8FC},    {"Hill", 0x5F9448},
        {"HillFar", 0x7FA3A8},  {"Mountain", 0x7C8594}, {"RedWood", 0xB8322A}, {"RoofTeal", 0x2F5E5A},
        {"RoofDark", 0x33343C}, {"Stone", 0xB9B2A4},    {"BarnRed", 0xA8322C}, {"White", 0xF2EEE4},
        {"Hay", 0xE2BE5A},      {"Silo", 0x9FB2C0},     {"Sand", 0xE3C58A},    {"Mesa", 0xC0703E},
        {"Canvas", 0xE8463C},   {"Wood", 0x8B6440},     {"Island", 0x4E9A48},  {"Lantern", 0xFFD27A},
        {"Gold", 0xD9A53A},     {"Fence", 0xD8CBB0},
    };
    return looks;
}

// Collects the props of a theme in one MeshKit. looks_ lists material paths in the order of their
// first use, and the index in that list is the submesh number, so mesh and list belong together.
class PropSet {
public:
    PropSet() : kit_(1) {}

    // Sets the current look (a material path) and returns the kit to build with.
    MeshKit& Look(const std::string& path)
    {
        // Known paths go back to their old slot; a new one takes the next number. The reference
        // returned is the same kit each time, so a later Look or Scene call also redirects a
        // reference taken earlier. Finish one look's shapes before asking for the next.
        auto it = slot_.find(path);
        int s;
        if (it == slot_.end()) {
            s = static_cast<int>(looks_.size());
            looks_.push_back(path);
            slot_.emplace(path, s);
        } else {
            s = it->second;
        }
        kit_.Use(s);
        return kit_;
    }
    MeshKit& Scene(const std::string& name) { return Look(SceneLook(name)); }

    // A decoration, scaled and turned about y, standing on the ground at (x, z).
    void Tree(const std::string& name, float x, float z, float scale, float yawDeg)
    {
        // Copies the decoration's triangles into this set, submesh by submesh, under the
        // decoration's own materials. If the numbers of submeshes and materials differ, the
        // surplus is left out.
        const engine::MeshData m = BuildDecoration(name);
        const std::vector<std::string> mats = DecorationMaterials(name);
        const Quat q = engine::AngleAxis(yawDeg, Vec3(0, 1, 0));
        // Sunk by 0.2 so that the foot does not hover over the ground.
        const Vec3 at(x, kGroundY - 0.2f, z);
        for (size_t s = 0; s < m.submeshes.size() && s < mats.size(); ++s) {
            MeshKit& k = Look(mats[s]);
            // Maps old vertex numbers to new ones within one submesh. Triangles that share a
            // vertex go on sharing it, and vertices no triangle uses are not copied; one used by
            // two submeshes is copied for both.
            std::map<uint32_t, uint32_t> remap;
            const auto& list = m.submeshes[s];
            for (size_t i = 0; i + 2 < list.size(); i += 3) {
                uint32_t v[3];
                for (int c = 0; c < 3; ++c) {
                    const uint32_t src = list[i + static_cast<size_t>(c)];
                    auto it = remap.find(src);
                    if (it == remap.end()) {
                        const auto& vert = m.vertices[src];
                        // The scale is the same along all axes, so normals need only the turn and
                        // keep their length.
                        it = remap.emplace(src, k.Vertex(at + q * (vert.position * scale), q * vert.normal, vert.uv))
                                 .first;
                    }
                    v[c] = it->second;
                }
                k.Index(v[0], v[1], v[2]);
            }
        }
    }

    const std::vector<std::string>& Looks() const { return looks_; }
    engine::MeshData Take() { return kit_.Take(); }

private:
    MeshKit kit_;
    std::vector<std::string> looks_;
    std::map<std::string, int> slot_;
};

Vec3 Ground(float x, float z, float dy = 0.0f) { return Vec3(x, kGroundY + dy, z); }
// Polar form of Ground, in degrees: 0 points along +x and 90 along +z.
Vec3 At(float r, float deg, float dy = 0.0f)
{
    return Ground(r * std::cos(deg * engine::kDeg2Rad), r * std::sin(deg * engine::kDeg2Rad), dy);
}

// A jagged cone: a ring of jittered points rising to a peak, with an optional snow cap.
void Mountain(PropSet& ps, const Vec3& base, float radius, float height, uint32_t seed, const std::string& look,
              bool cap)
{
    // Has its own generator, so the number of draws in here does not disturb the caller's
    // sequence, which gave up just one value for the seed.
    Rng rng(seed);
    const int n = 9;
    std::vector<Vec3> ring, mid;
    const Vec3 peak = base + Vec3(rng.Range(-0.1f, 0.1f) * radius, height, rng.Range(-0.1f, 0.1f) * radius);
    for (int i = 0; i < n; ++i) {
        const float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(n) + rng.Range(-0.15f, 0.15f);
        const float r = radius * rng.Range(0.8f, 1.15f);
        // The foot lies 2 units below the base, so that no gap opens between it and the ground.
        ring.push_back(base + Vec3(r * std::cos(a), -2.0f, r * std::sin(a)));
        // t is both the height of the middle ring and the share by which it is drawn in. At t =
        // 0.5 and r = 80 the point is 40 from the axis at half height.
        const float t = rng.Range(0.5f, 0.62f);
        mid.push_back(base + Vec3(r * (1 - t) * std::cos(a), height * t, r * (1 - t) * std::sin(a)));
    }
    const Vec3 inside = base + Vec3(0, height * 0.3f, 0);
    MeshKit& k = ps.Scene(look);
    for (int i = 0; i < n; ++i) {
        const size_t a = static_cast<size_t>(i), b = static_cast<size_t>((i + 1) % n);
        k.Quad(ring[a], ring[b], mid[b], mid[a], inside);
    }
    // This is the same kit as `k`, now switched to another look, so the lower faces must be
    // finished before this call. Without a cap the tip keeps the mountain's own look.
    MeshKit& top = ps.Scene(cap ? "Snow" : look);
    for (int i = 0; i < n; ++i) {
        const size_t a = static_cast<size_t>(i), b = static_cast<size_t>((i + 1) % n);
        top.Tri(mid[a], mid[b], peak, inside);
    }
}

// The centre is 0.3 of size above `at` and the vertical radius is 0.7, so about 0.4 of size is
// buried and the rock looks set into the ground.
void Rock(PropSet& ps, const Vec3& at, float size, uint32_t seed, const std::string& look = "Rock")
{
    ps.Scene(look).Blob(at + Vec3(0, size * 0.3f, 0), Vec3(size, size * 0.7f, size * 0.85f), 0, 0.25f, seed);
}

// The parts overlap a little in height so that no gaps show: the posts end at 5.0 s, the beam
// spans 4.8 to 5.2 s and the roof starts at 5.1 s.
void Pavilion(PropSet& ps, const Vec3& at, float s)
{
    ps.Scene("Stone").Frustum(at, at + Vec3(0, 0.8f * s, 0), 4.6f * s, 4.3f * s, 6);
    for (int i = 0; i < 6; ++i) {
        const float a = 60.0f * i * engine::kDeg2Rad;
        const Vec3 p = at + Vec3(3.5f * s * std::cos(a), 0.8f * s, 3.5f * s * std::sin(a));
        ps.Scene("RedWood").Frustum(p, p + Vec3(0, 4.2f * s, 0), 0.28f * s, 0.24f * s, 6);
    }
    ps.Scene("RedWood").Frustum(at + Vec3(0, 4.8f * s, 0), at + Vec3(0, 5.2f * s, 0), 4.0f * s, 4.0f * s, 6);
    ps.Scene("RoofTeal").HipRoof(at + Vec3(0, 5.1f * s, 0), 4.2f * s, 3.4f * s, 1.6f * s, 6);
    ps.Scene("Gold").Frustum(at + Vec3(0, 8.3f * s, 0), at + Vec3(0, 9.4f * s, 0), 0.3f * s, 0.0f, 6);
}

// Follows half a sine wave, 2.5 high, with 8 straight boxes. yaw is in degrees, and each box is
// first tilted along the arch and then turned with the whole bridge.
void Bridge(PropSet& ps, const Vec3& at, float yaw, float len)
{
    const Quat q = engine::AngleAxis(yaw, Vec3(0, 1, 0));
    MeshKit& k = ps.Scene("RedWood");
    const int n = 8;
    for (int i = 0; i < n; ++i) {
        const float t0 = static_cast<float>(i) / n, t1 = static_cast<float>(i + 1) / n;
        const float x0 = (t0 - 0.5f) * len, x1 = (t1 - 0.5f) * len;
        const float y0 = 2.5f * std::sin(t0 * kPi), y1 = 2.5f * std::sin(t1 * kPi);
        const Vec3 c((x0 + x1) * 0.5f, (y0 + y1) * 0.5f + 0.4f, 0);
        const float ang = std::atan2(y1 - y0, x1 - x0) * engine::kRad2Deg;
        // Box takes half sizes, so 0.5 would make the pieces just touch; 0.55 lets them overlap
        // and closes the wedges where the slope changes.
        k.Box(at + q * c, Vec3((x1 - x0) * 0.55f, 0.25f, 1.6f), q * engine::AngleAxis(ang, Vec3(0, 0, 1)));
        k.Box(at + q * (c + Vec3(0, 1.0f, 1.5f)), Vec3((x1 - x0) * 0.55f, 0.12f, 0.12f),
              q * engine::AngleAxis(ang, Vec3(0, 0, 1)));
        k.Box(at + q * (c + Vec3(0, 1.0f, -1.5f)), Vec3((x1 - x0) * 0.55f, 0.12f, 0.12f),
              q * engine::AngleAxis(ang, Vec3(0, 0, 1)));
    }
}

void Barn(PropSet& ps, const Vec3& at, float yaw)
{
    const Quat q = engine::AngleAxis(yaw, Vec3(0, 1, 0));
    ps.Scene("BarnRed").Box(at + q * Vec3(0, 3.5f, 0), Vec3(7, 3.5f, 5), q);
    // The panel reaches from 4.95 to 5.15 with the wall at 5, so it stands out in front and does
    // not flicker against the wall.
    ps.Scene("White").Box(at + q * Vec3(0, 2.4f, -5.05f), Vec3(2.2f, 2.4f, 0.1f), q);
    // The roof is built along x and then turned with the barn.
    MeshKit tmpKit(1);
    // Built in a kit of its own, because the triangles still have to be turned and moved before
    // they join the set. The copy gives each triangle the normal of its first corner, which is
    // right for flat roof faces.
    tmpKit.GableRoof(Vec3(0, 7.0f, 0), 7.0f, 5.0f, 3.6f, 0.6f);
    const engine::MeshData roof = tmpKit.Take();
    MeshKit& k = ps.Scene("RoofDark");
    for (size_t i = 0; i + 2 < roof.submeshes[0].size(); i += 3) {
        const auto& a = roof.vertices[roof.submeshes[0][i]];
        const auto& b = roof.vertices[roof.submeshes[0][i + 1]];
        const auto& c = roof.vertices[roof.submeshes[0][i + 2]];
        k.TriN(at + q * a.position, at + q * b.position, at + q * c.position, q * a.normal);
    }
}

void Haystack(PropSet& ps, const Vec3& at, float s)
{
    ps.Scene("Hay").Frustum(at, at + Vec3(0, 2.0f * s, 0), 1.6f * s, 1.5f * s, 8);
    ps.Scene("Hay").Frustum(at + Vec3(0, 2.0f * s, 0), at + Vec3(0, 3.2f * s, 0), 1.5f * s, 0.0f, 8);
}

void Silo(PropSet& ps, const Vec3& at)
{
    ps.Scene("Silo").Frustum(at, at + Vec3(0, 12, 0), 2.4f, 2.4f, 10);
    // The dome is 0.05 wider than the wall, so it covers the wall's upper edge.
    ps.Scene("RoofDark").Blob(at + Vec3(0, 12, 0), Vec3(2.45f, 1.6f, 2.45f), 1, 0.0f, 5);
}

void Fence(PropSet& ps, const Vec3& a, const Vec3& b)
{
    MeshKit& k = ps.Scene("Fence");
    const float len = glm::length(b - a);
    // Counts the gaps, at least 2, and the loop sets one post more. A fence 140 long gets 46 gaps
    // of 3.04 units and 47 posts.
    const int posts = std::max(2, static_cast<int>(len / 3.0f));
    for (int i = 0; i <= posts; ++i) {
        const Vec3 p = a + (b - a) * (static_cast<float>(i) / posts);
        k.Box(p + Vec3(0, 0.7f, 0), Vec3(0.12f, 0.7f, 0.12f));
    }
    // The sign is turned because a positive turn about y carries +x towards -z. The rails are
    // turned about y alone and so stay level; a and b should have the same height.
    const float yaw = -std::atan2(b.z - a.z, b.x - a.x) * engine::kRad2Deg;
    const Quat q = engine::AngleAxis(yaw, Vec3(0, 1, 0));
    for (float h : {0.55f, 1.1f}) k.Box((a + b) * 0.5f + Vec3(0, h, 0), Vec3(len * 0.5f, 0.07f, 0.06f), q);
}

void Umbrella(PropSet& ps, const Vec3& at, float s)
{
    ps.Scene("White").Frustum(at, at + Vec3(0.3f * s, 3.4f * s, 0), 0.07f * s, 0.06f * s, 5);
    ps.Scene("Canvas").Frustum(at + Vec3(0.3f * s, 2.9f * s, 0), at + Vec3(0.3f * s, 3.7f * s, 0), 2.4f * s, 0.0f, 8);
}

void Pagoda(PropSet& ps, const Vec3& at, float s)
{
    ps.Scene("Stone").Box(at + Vec3(0, 0.8f * s, 0), Vec3(7.5f * s, 0.8f * s, 7.5f * s));
    // y climbs from part to part and half shrinks: 5.0, 3.7 and 2.74 times s. After three storeys
    // y is 15.3 s, so the spire runs from 16.3 to 20.3 s, or up to about 32.5 units at the scale
    // of 1.6 used by the night theme.
    float y = 1.6f * s, half = 5.0f * s;
    for (int tier = 0; tier < 3; ++tier) {
        const float wall = (tier == 0 ? 4.2f : 2.8f) * s;
        ps.Scene("RedWood").Box(at + Vec3(0, y + wall * 0.5f, 0), Vec3(half, wall * 0.5f, half));
        y += wall;
        ps.Scene("RoofDark").HipRoof(at + Vec3(0, y, 0), half, 2.6f * s, 2.2f * s, 4);
        // The next storey starts only 1.3 s above the eaves, so its walls rise out of the roof
        // below.
        y += 1.3f * s;
        half *= 0.74f;
    }
    ps.Scene("Gold").Frustum(at + Vec3(0, y + 1.0f * s, 0), at + Vec3(0, y + 5.0f * s, 0), 0.25f * s, 0.05f * s, 6);
}

void Torii(PropSet& ps, const Vec3& at, float s, float yaw)
{
    const Quat q = engine::AngleAxis(yaw, Vec3(0, 1, 0));
    for (float x : {-3.0f, 3.0f}) {
        const Vec3 p = at + q * Vec3(x * s, 0, 0);
        ps.Scene("RedWood").Frustum(p, p + Vec3(0, 7.0f * s, 0), 0.36f * s, 0.3f * s, 8);
    }
    ps.Scene("RedWood").Box(at + Vec3(0, 5.6f * s, 0), Vec3(3.8f * s, 0.28f * s, 0.25f * s), q);
    // The top beam spans 6.8 to 7.6 s and takes in the pillar ends at 7.0 s.
    ps.Scene("RoofDark").Box(at + Vec3(0, 7.2f * s, 0), Vec3(4.8f * s, 0.4f * s, 0.45f * s), q);
}

void Lantern(PropSet& ps, const Vec3& at)
{
    ps.Scene("Stone").Frustum(at, at + Vec3(0, 1.6f, 0), 0.35f, 0.25f, 6);
    // The one part that uses the "Lantern" look, which RegisterScenery makes unlit; post and roof
    // are shaded as usual.
    ps.Scene("Lantern").Box(at + Vec3(0, 2.1f, 0), Vec3(0.5f, 0.5f, 0.5f));
    ps.Scene("RoofDark").HipRoof(at + Vec3(0, 2.6f, 0), 0.55f, 0.7f, 0.3f, 4);
}

void RingOfTrees(PropSet& ps, Rng& rng, const std::vector<std::string>& names, int count, float rMin, float rMax,
                 float sMin, float sMax, float skipFrom = 0.0f, float skipTo = 0.0f)
{
    for (int i = 0; i < count; ++i) {
        const float a = rng.Range(0.0f, 360.0f);
        // A position in the skipped sector is dropped, not drawn again, so fewer than count trees
        // appear: skipping 20 to 160 degrees loses about 39% of them. The sector cannot run across
        // 0 degrees, and the default of 0 to 0 skips nothing.
        if (skipTo > skipFrom && a >= skipFrom && a <= skipTo) continue;
        const float r = rng.Range(rMin, rMax);
        ps.Tree(names[rng.Next() % names.size()], r * std::cos(a * engine::kDeg2Rad),
                r * std::sin(a * engine::kDeg2Rad), rng.Range(sMin, sMax), rng.Range(0.0f, 360.0f));
    }
}

void DistantHills(PropSet& ps, Rng& rng, const std::string& look, int count, float height)
{
    for (int i = 0; i < count; ++i) {
        // Each hill may leave its place by 0.3 of a step, so neighbours stay at least 0.4 of a
        // step apart. With 9 hills the step is 40 degrees and the shift at most 12.
        const float a = 360.0f * (static_cast<float>(i) + rng.Range(-0.3f, 0.3f)) / static_cast<float>(count);
        const Vec3 p = At(rng.Range(330, 380), a, 10.0f);
        ps.Scene(look).Blob(p, Vec3(rng.Range(60, 90), height * rng.Range(0.7f, 1.2f), rng.Range(40, 60)), 1, 0.1f,
                            rng.Next());
    }
}

// looks[i] is the material path for submesh i of mesh; neither is of use without the other.
struct BuiltProps {
    engine::MeshData mesh;
    std::vector<std::string> looks;
};

// Places the props of a theme. Its generator is not the one used by GroundImage, so anything that
// must stand on a painted spot, such as a lantern on its light, uses fixed numbers instead of
// random ones.
BuiltProps MakeProps(int theme)
{
    PropSet ps;
    Rng rng(static_cast<uint32_t>(theme) * 104729u + 5u);
    switch (theme) {
    case 1:
        RingOfTrees(ps, rng, {"Sycamore", "JapaneseMaple", "Mimosa", "BushA2", "BushA1", "BushA4", "Bush9"}, 46, 75,
                    170, 2.0f, 3.2f);
        for (int i = 0; i < 8; ++i)
            Rock(ps, At(rng.Range(70, 140), rng.Range(0, 360)), rng.Range(1.2f, 2.6f), rng.Next());
        DistantHills(ps, rng, "Hill", 9, 40);
        break;
    case 2: { // the lake fills the middle: the pavilion and a bridge stand in it, willows on its shore
        Pavilion(ps, Ground(48, 68), 1.0f);
        Bridge(ps, Ground(-70, 100), 25.0f, 26.0f);
        for (int i = 0; i < 16; ++i) {
            // Willows go round an ellipse centred on (10, 40), as the lake is painted. With the
            // factor 0.88 their smallest radii are 200 and 176, between the water's 192 by 168 and
            // the sand's 205 by 180.
            const float a = 360.0f * (static_cast<float>(i) + rng.Range(-0.3f, 0.3f)) / 16.0f;
            const float r = rng.Range(200, 212);
            ps.Tree("Willow", 10.0f + r * std::cos(a * engine::kDeg2Rad),
                    40.0f + 0.88f * r * std::sin(a * engine::kDeg2Rad), rng.Range(2.2f, 3.0f), rng.Range(0, 360));
        }
        RingOfTrees(ps, rng, {"Sycamore", "Alder", "BushA1", "JapaneseMaple"}, 30, 225, 290, 2.0f, 3.0f);
        for (int i = 0; i < 6; ++i) // rocks breaking the surface
            Rock(ps, At(rng.Range(70, 150), rng.Range(0, 360), -0.6f), rng.Range(1.0f, 2.0f), rng.Next());
        // Peaks from 30 to 150 degrees, so they stand on the +z side, centred on 90.
        for (int i = 0; i < 7; ++i)
            Mountain(ps, At(rng.Range(300, 360), 30.0f + 20.0f * i), rng.Range(50, 80), rng.Range(55, 95), rng.Next(),
                     "HillFar", false);
        DistantHills(ps, rng, "Hill", 6, 30);
        break;
    }
    case 3: {
        Barn(ps, Ground(80, 55), 20.0f);
        Silo(ps, Ground(98, 40));
        for (int i = 0; i < 14; ++i) Haystack(ps, At(rng.Range(70, 160), rng.Range(0, 360)), rng.Range(0.9f, 1.3f));
        Fence(ps, Ground(-70, -62), Ground(70, -62));
        Fence(ps, Ground(-70, 62), Ground(40, 62));
        // A straight row of ten trees from x = -180 to 180.
        for (int i = 0; i < 10; ++i) ps.Tree("Alder", -180.0f + 40.0f * i, -120.0f, 2.6f, rng.Range(0, 360));
        RingOfTrees(ps, rng, {"Sycamore", "BushA1", "Bush7"}, 18, 150, 220, 2.2f, 3.2f);
        DistantHills(ps, rng, "Hill", 10, 36);
        break;
    }
    case 4:
        // "Maple2" is named twice on purpose of weight: a name is picked evenly from the list, so
        // it gets two chances in six.
        RingOfTrees(ps, rng, {"Maple2", "JapaneseMaple", "Maple2", "Sycamore", "Alder", "ScotsPineTypeB"}, 90, 68, 210,
                    2.2f, 3.6f);
        RingOfTrees(ps, rng, {"Bush7", "BushA1", "fern"}, 24, 64, 120, 1.4f, 2.2f);
        for (int i = 0; i < 10; ++i)
            Rock(ps, At(rng.Range(65, 150), rng.Range(0, 360)), rng.Range(1.0f, 2.4f), rng.Next(), "RockDark");
        DistantHills(ps, rng, "Mesa", 8, 30);
        break;
    case 5: {
        // Palms round the pool under the board.
        const Vec3 pool = Ground(0, 6);
        for (int i = 0; i < 12; ++i) {
            const float a = 30.0f * i + rng.Range(-8, 8);
            const float r = rng.Range(72, 82);
            ps.Tree(i % 3 ? "Palm" : "Palm1", r * std::cos(a * engine::kDeg2Rad), r * std::sin(a * engine::kDeg2Rad),
                    rng.Range(2.4f, 3.2f), rng.Range(0, 360));
        }
        for (int i = 0; i < 14; ++i) {
            const Vec3 p = At(rng.Range(110, 260), rng.Range(0, 360), -3.0f);
            if (glm::length(Vec2(p.x - pool.x, p.z - pool.z)) < 50.0f) continue;
            ps.Scene("Sand").Blob(p, Vec3(rng.Range(20, 40), rng.Range(6, 11), rng.Range(12, 22)), 1, 0.05f,
                                  rng.Next());
        }
        for (int i = 0; i < 5; ++i) {
            const Vec3 p = At(rng.Range(250, 330), 70.0f * i + 20.0f);
            ps.Scene("Mesa").Frustum(p, p + Vec3(0, rng.Range(25, 45), 0), rng.Range(22, 34), rng.Range(14, 22), 7);
        }
        for (int i = 0; i < 8; ++i)
            Rock(ps, At(rng.Range(70, 160), rng.Range(0, 360)), rng.Range(1.5f, 3.0f), rng.Next(), "Mesa");
        break;
    }
    case 6:
        // One peak per 30 degrees, up to 8 degrees off, makes a closed ring round the board with
        // snow on every tip.
        for (int i = 0; i < 12; ++i)
            Mountain(ps, At(rng.Range(230, 330), 30.0f * i + rng.Range(-8, 8)), rng.Range(55, 90), rng.Range(70, 130),
                     rng.Next(), "Mountain", true);
        RingOfTrees(ps, rng, {"ScotsPineTypeB", "ScotsPineTypeB", "ScotsPineTypeA"}, 60, 70, 200, 2.4f, 3.6f);
        for (int i = 0; i < 12; ++i)
            Rock(ps, At(rng.Range(65, 180), rng.Range(0, 360)), rng.Range(1.2f, 3.0f), rng.Next(), "RockDark");
        break;
    case 7:
        for (int i = 0; i < 12; ++i) { // palms along the shore, either side of the board
            // Odd numbers go right and even ones left, in pairs at 72, 96 and so on up to 192
            // units, before a shift of up to 5.
            const float x = (i % 2 ? 1.0f : -1.0f) * (72.0f + 24.0f * static_cast<float>(i / 2) + rng.Range(-5, 5));
            ps.Tree(i % 2 ? "Palm" : "Palm1", x, rng.Range(0, 8), rng.Range(2.4f, 3.4f), rng.Range(0, 360));
        }
        Umbrella(ps, Ground(-65, -22), 1.4f);
        Umbrella(ps, Ground(70, -16), 1.4f);
        Umbrella(ps, Ground(86, -36), 1.4f);
        for (int i = 0; i < 8; ++i)
            Rock(ps, Ground(rng.Range(-200, 200), rng.Range(75, 95)), rng.Range(1.5f, 3.5f), rng.Next(), "RockDark");
        ps.Scene("Island").Blob(Ground(-120, 260, -6), Vec3(50, 14, 30), 1, 0.12f, 77);
        ps.Scene("Island").Blob(Ground(170, 300, -6), Vec3(40, 18, 26), 1, 0.12f, 78);
        ps.Tree("Palm", -120, 255, 4.0f, 30);
        ps.Tree("Palm", -105, 262, 3.4f, 140);
        ps.Tree("Palm", 170, 298, 4.2f, 90);
        // The skipped sector round 90 degrees is the sea side, so these plants stay on the sand.
        RingOfTrees(ps, rng, {"BushA5", "Palm1", "BushA1"}, 20, 100, 180, 2.0f, 3.0f, 20, 160);
        break;
    default:
        Pagoda(ps, Ground(0, 125), 1.6f);
        Torii(ps, Ground(0, 72), 1.5f, 0.0f);
        // Lanterns in two rows, a row at z = 68 and a ring at radius 64; GroundImage paints a pool
        // of light under each of them from the same numbers.
        for (int i = 0; i < 8; ++i) {
            Lantern(ps, Ground(-9, 64.0f + 7.0f * i));
            Lantern(ps, Ground(9, 64.0f + 7.0f * i));
        }
        for (int i = 0; i < 6; ++i) Lantern(ps, Ground(-120.0f + 48.0f * i, 68));
        for (int i = 0; i < 10; ++i) { // a ring of lanterns round the court
            const float a = 360.0f * (static_cast<float>(i) + 0.5f) / 10.0f;
            Lantern(ps, At(64, a));
        }
        // Leaves out 60 to 120 degrees, which keeps the path, the gate and the pagoda, all near 90
        // degrees, free of trees.
        RingOfTrees(ps, rng, {"ScotsPineTypeA", "ScotsPineTypeB", "JapaneseMaple", "BushA4"}, 50, 75, 210, 2.2f, 3.4f,
                    60, 120);
        for (int i = 0; i < 8; ++i)
            Rock(ps, At(rng.Range(70, 150), rng.Range(0, 360)), rng.Range(1.0f, 2.2f), rng.Next(), "RockDark");
        DistantHills(ps, rng, "RoofDark", 9, 45);
        break;
    }
    BuiltProps out;
    out.looks = ps.Looks();
    out.mesh = ps.Take();
    return out;
}

// Builds a theme's props on first request and keeps them for the rest of the run, so BuildProps
// and PropMaterials read one and the same build. The slot is not replaced later, so the reference
// stays valid.
const BuiltProps& Props(int theme)
{
    static std::array<std::unique_ptr<BuiltProps>, kThemeCount> cache;
    auto& slot = cache[static_cast<size_t>(std::clamp(theme, 1, kThemeCount) - 1)];
    if (!slot) slot = std::make_unique<BuiltProps>(MakeProps(std::clamp(theme, 1, kThemeCount)));
    return *slot;
}

} // namespace

// Clamps the theme like the other public functions here, so an out-of-range number still gives
// matching parts: 0 gives the light, sky, ground and props of theme 1. The values are matched to
// SceneLight by position.
SceneLight LightFor(int theme)
{
    using engine::Vec3;
    switch (std::clamp(theme, 1, kThemeCount)) {
    case 1: return {Vec3(1.0f, 0.97f, 0.9f), 1.0f, Vec3(0.36f, 0.38f, 0.42f), Vec3(50, -35, 0)};
    case 2: return {Vec3(1.0f, 0.88f, 0.74f), 1.0f, Vec3(0.36f, 0.37f, 0.46f), Vec3(38, -60, 0)}; // late afternoon
    case 3: return {Vec3(1.0f, 0.97f, 0.86f), 1.05f, Vec3(0.36f, 0.38f, 0.40f), Vec3(55, -25, 0)};
    case 4: return {Vec3(1.0f, 0.80f, 0.58f), 1.0f, Vec3(0.42f, 0.34f, 0.30f), Vec3(35, -50, 0)};  // golden, low
    case 5: return {Vec3(1.0f, 0.95f, 0.82f), 1.1f, Vec3(0.42f, 0.37f, 0.30f), Vec3(65, -20, 0)};  // high desert sun
    case 6: return {Vec3(0.90f, 0.95f, 1.0f), 0.95f, Vec3(0.40f, 0.44f, 0.54f), Vec3(40, -40, 0)}; // cold and clear
    case 7: return {Vec3(1.0f, 0.98f, 0.92f), 1.05f, Vec3(0.36f, 0.40f, 0.44f), Vec3(60, -30, 0)};
    default: return {Vec3(0.70f, 0.77f, 1.0f), 0.7f, Vec3(0.22f, 0.22f, 0.33f), Vec3(45, 20, 0)}; // moonlight
    }
}

engine::ImageData DrawSky(int theme) { return SkyImage(std::clamp(theme, 1, kThemeCount)); }
engine::ImageData DrawGround(int theme)
{
    engine::ImageData image = GroundImage(std::clamp(theme, 1, kThemeCount));
    image.compressible = true;
    return image;
}
engine::MeshData BuildGround(int theme) { return GroundMesh(std::clamp(theme, 1, kThemeCount)); }
// Returns a copy; the cached mesh stays whole for later calls.
engine::MeshData BuildProps(int theme) { return Props(theme).mesh; }
std::vector<std::string> PropMaterials(int theme) { return Props(theme).looks; }

void RegisterScenery(engine::Resources& res)
{
    for (const auto& [look, rgb] : SceneLooks()) {
        // look and rgb are copied into the lambda by name because structured bindings cannot be
        // captured directly before C++20. The copies also let the factory run after this loop has
        // ended.
        res.RegisterMaterial(SceneLook(look), [look = look, rgb = rgb] {
            const Color c = Hex(rgb);
            engine::Material m;
            m.color = engine::Vec4(c.r, c.g, c.b, 1.0f);
            m.unlit = look == "Lantern"; // lanterns glow at night
            return m;
        });
    }
    // The factories capture t and n by value, since they may be called long after this loop. The
    // names built here are looked up again in the template below, so both spellings must stay
    // equal.
    for (int t = 1; t <= kThemeCount; ++t) {
        const std::string n = ThemeSuffix(t);
        res.RegisterTexture("Sky/Theme" + n, [t] { return DrawSky(t); });
        res.RegisterTexture("Tex/Ground_" + n, [t] { return DrawGround(t); });
        res.RegisterMaterial("Materials/Scenery/Ground" + n, [n] {
            engine::Material m;
            m.texture = "Tex/Ground_" + n;
            return m;
        });
        res.RegisterMesh("Ground_" + n, [t] { return BuildGround(t); });
        res.RegisterMesh("SceneryProps_" + n, [t] { return BuildProps(t); });
        res.RegisterTemplate("Scenery/Theme" + n, [t, n](engine::Engine& engine) {
            engine::Resources& r = engine.GetResources();
            engine::GameObject* root = engine.CreateObject("SceneryTheme" + n);
            engine::GameObject* ground = engine.CreateObject("Ground", root);
            engine::MeshRenderer gm;
            gm.mesh = "Ground_" + n;
            gm.materials.push_back(r.LoadMaterial("Materials/Scenery/Ground" + n));
            // The ground has nothing beneath it to shade, so it is left out of the shadow casters.
            gm.castShadow = false;
            ground->meshRenderer = gm;
            engine::GameObject* props = engine.CreateObject("Props", root);
            engine::MeshRenderer pm;
            pm.mesh = "SceneryProps_" + n;
            // Materials are added in the order of PropMaterials, which is the submesh order;
            // sorting or skipping one would put wrong colours on the props.
            for (const std::string& path : PropMaterials(t)) pm.materials.push_back(r.LoadMaterial(path));
            props->meshRenderer = pm;
            return root;
        });
    }
}

} // namespace mj::art
