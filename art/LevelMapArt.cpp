/*
 * Paints the level maps' backgrounds from code and registers the map's meshes, textures and
 * materials. DrawLevelMap makes one MapPainter, which turns world points into pixels, shrinks
 * sizes with distance and holds the random generator the painting steps share, so an added or
 * removed random call shifts what follows it. Sky, horizon, ground and road go straight onto the
 * canvas, back to front. Landmarks and scattered decorations are first queued as closures, then
 * sorted by map height and drawn from far to near. Landmarks must be queued first, because
 * scattering reads the areas they reserve.
 */
#include "art/LevelMapArt.h"

#include "art/Canvas.h"
#include "art/MeshKit.h"
#include "art/Motifs.h"
#include "art/Rng.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace mj::art {

namespace {

using engine::Vec3;

constexpr float kPi = 3.14159265f;

// ---------------------------------------------------------------------------------------------
// The painter: world points of the map's plane to picture pixels, perspective sizes, the road.

struct Item {
    float y; // world y of the item's foot; far (high) items are drawn first
    // Runs after the whole list is sorted, so random values used inside it are taken in depth
    // order, not in the order of queueing.
    std::function<void()> draw;
};

// Shared state of one picture. World y grows upwards and away from the viewer while pixel y grows
// downwards, so P() flips it. The canvas is held by reference and must outlive the painter; the
// pins are copied out of the caller's span.
class MapPainter {
public:
    // The seed depends on the theme alone (theme 0 gives 17, theme 1 gives 7936), so moving a pin
    // does not reseed the scenery, though it can change which decorations find room.
    MapPainter(Canvas& c, int theme, std::span<const Vec2> pins)
        : c_(c), theme_(theme), rng_(static_cast<uint32_t>(theme) * 7919u + 17u), pins_(pins.begin(), pins.end())
    {
        const engine::Vec2 size = MapWorldSize();
        x0_ = kMapCentre.x - size.x * 0.5f;
        x1_ = kMapCentre.x + size.x * 0.5f;
        y0_ = kMapCentre.y - size.y * 0.5f;
        y1_ = kMapCentre.y + size.y * 0.5f;
        // Needs pins_, which the initialiser list has filled by now.
        BuildRoad();
    }

    Canvas& C() { return c_; }
    Rng& R() { return rng_; }
    int Theme() const { return theme_; }
    const std::vector<Vec2>& Pins() const { return pins_; }
    float X0() const { return x0_; }
    float X1() const { return x1_; }
    float Y0() const { return y0_; }

    // Pixel of a world point.
    Vec2 P(float x, float y) const { return Vec2((x - x0_) * kMapPixelsPerUnit, (y1_ - y) * kMapPixelsPerUnit); }
    Vec2 P(Vec2 w) const { return P(w.x, w.y); }
    // The horizon's distance from the top edge of the picture, in pixels: the sky lies above this
    // row and the ground below it.
    float HorizonPx() const { return (y1_ - kMapHorizon) * kMapPixelsPerUnit; }
    // Size factor at world height y: 1 at the near edge of the pins, smaller towards the horizon,
    // the same law as the pins' own scale.
    static float K(float y) { return (1.0f - std::clamp(y, 3.0f, kMapHorizon) / 17.0f) / (1.0f - 3.0f / 17.0f); }
    // Pixels of one decoration unit (0.1 world units at the near edge) at world height y.
    static float U(float y) { return 0.1f * K(y) * kMapPixelsPerUnit; }

    // Shortest distance in world units from w to the road's line of segments. A road of fewer than
    // two points has no segment and yields 1e9, so distance checks against it pass.
    float RoadDistance(Vec2 w) const
    {
        float d = 1e9f;
        for (size_t i = 1; i < road_.size(); ++i) {
            const Vec2 a = road_[i - 1], b = road_[i], ab = b - a;
            // Projects w onto the segment and clamps to its ends, so the nearest point cannot lie
            // on the line beyond them. The lower bound on the divisor avoids 0/0 where two
            // neighbouring road points coincide.
            const float t = std::clamp(glm::dot(w - a, ab) / std::max(glm::dot(ab, ab), 1e-9f), 0.0f, 1.0f);
            d = std::min(d, glm::length(w - (a + ab * t)));
        }
        return d;
    }
    // Gives 1e9 when there are no pins, so nothing is turned away for being near one.
    float PinDistance(Vec2 w) const
    {
        float d = 1e9f;
        for (Vec2 p : pins_) d = std::min(d, glm::length(w - p));
        return d;
    }
    const std::vector<Vec2>& Road() const { return road_; }

    struct KeepOut {
        Vec2 centre, radii;
    };
    // Reserves an ellipse, in world units, for a landmark. It affects only positions that are
    // tested with Kept() afterwards.
    void Keep(Vec2 centre, Vec2 radii) { keep_.push_back({centre, radii}); }
    bool Kept(Vec2 w) const
    {
        for (const KeepOut& k : keep_) {
            // Dividing by the radii turns the ellipse into a unit circle. With radii (0.3, 0.42),
            // a point 0.15 right and 0.21 up becomes (0.5, 0.5), whose squared length 0.5 is below
            // 1, so it is inside. A radius of zero must not be passed in.
            const Vec2 d = (w - k.centre) / k.radii;
            if (glm::dot(d, d) < 1.0f) return true;
        }
        return false;
    }

    // Filled by AddLandmarks and Scatter, then sorted and run by DrawLevelMap. The closures hold
    // references to this painter, so they must run while it is alive and must not be copied out to
    // something that lives longer.
    std::vector<Item> items;

private:
    // Lays a smooth Catmull-Rom curve through the pins in their given order. n pins give 10 * (n -
    // 1) + 1 points, and pin j sits exactly at index 10 * j; the lantern spacing in Scatter builds
    // on this density.
    void BuildRoad()
    {
        // A curve needs two ends. With one pin the road is a single point and with none it is
        // empty; the loops over road segments then do nothing.
        if (pins_.size() < 2) {
            road_ = pins_;
            return;
        }
        std::vector<Vec2> p;
        // Each curve piece needs a neighbour on both sides, so the first and last pins get a
        // mirrored one beyond them. Pins at (0, 0) and (1, 0) give extra points at (-1, 0) and (2,
        // 0). The road itself does not reach these points.
        p.push_back(pins_[0] * 2.0f - pins_[1]);
        p.insert(p.end(), pins_.begin(), pins_.end());
        p.push_back(pins_.back() * 2.0f - pins_[pins_.size() - 2]);
        // i is the start of a piece and i + 2 its far neighbour, so p[i - 1] to p[i + 2] stay in
        // range. The index starts at 1 because p[0] is the extra point.
        for (size_t i = 1; i + 2 < p.size(); ++i) {
            for (int k = 0; k < 10; ++k) {
                const float t = static_cast<float>(k) / 10.0f, t2 = t * t, t3 = t2 * t;
                // At t = 0 only 0.5 * 2 * p[i] is left, which is why the road meets the pin
                // exactly. The other terms set the slope there to half the vector between the two
                // neighbours, so pieces join without a corner.
                road_.push_back(0.5f * ((2.0f * p[i]) + (-p[i - 1] + p[i + 1]) * t +
                                        (2.0f * p[i - 1] - 5.0f * p[i] + 4.0f * p[i + 1] - p[i + 2]) * t2 +
                                        (-p[i - 1] + 3.0f * p[i] - 3.0f * p[i + 1] + p[i + 2]) * t3));
            }
        }
        // The inner loop stops at t = 0.9, since t = 1 is the next piece's first point; the last
        // piece has no successor, so its end is added here.
        road_.push_back(pins_.back());
    }

    Canvas& c_;
    int theme_;
    Rng rng_;
    std::vector<Vec2> pins_;
    float x0_ = 0.0f, x1_ = 0.0f, y0_ = 0.0f, y1_ = 0.0f;
    std::vector<Vec2> road_;
    std::vector<KeepOut> keep_;
};

// ---------------------------------------------------------------------------------------------
// Decorations, drawn at a foot point b in pixels with a unit u in pixels.

void Shadow(Canvas& c, Vec2 b, float u, float w = 1.1f)
{
    // A flat, translucent ellipse set slightly to the right of the foot. Callers draw it before
    // the object so that the object covers its middle.
    c.FillEllipse(b + Vec2(0.15f * u, 0.05f * u), Vec2(w * u, 0.32f * u), 0.0f, Color{0.05f, 0.08f, 0.04f, 0.22f});
}

// The shared motifs standing on the map's ground, each with its shadow.
void MapTree(Canvas& c, Vec2 b, float u, const Color& leaf, const Color& trunk = Hex(0x7A5230))
{
    Shadow(c, b, u);
    art::RoundTree(c, b, u, {leaf}, trunk);
}

void MapPine(Canvas& c, Vec2 b, float u, const Color& col, bool snow)
{
    Shadow(c, b, u, 0.9f);
    art::Pine(c, b, u, col, snow);
}

void MapPalm(Canvas& c, Rng& rng, Vec2 b, float u)
{
    // The shadow is wider than a tree's and shifted right, whichever way the trunk leans.
    Shadow(c, b + Vec2(0.6f * u, 0.0f), u, 1.4f);
    // The trunk's top ends up to 0.7 * 1.2 = 0.84 units left or right of its foot, at a fixed
    // height of 3.4 units.
    const float lean = rng.Range(-0.7f, 0.7f);
    art::Palm(c, rng, b, b + Vec2(lean * u * 1.2f, -3.4f * u), 1.7f * u, Hex(0x2F9E44));
}

void BlossomTree(Canvas& c, Rng& rng, Vec2 b, float u)
{
    MapTree(c, b, u, Hex(0xF4A6C6), Hex(0x6B4430));
    // Blossoms are strewn over the finished crown. Those with i = 0, 3 and 6 are pink and the
    // other six white.
    for (int i = 0; i < 9; ++i) {
        const Vec2 p = b + Vec2(rng.Range(-1.1f, 1.1f) * u, rng.Range(-3.0f, -1.7f) * u);
        c.FillCircle(p, 0.12f * u, i % 3 ? Hex(0xFFFFFF, 0.9f) : Hex(0xE0568E, 0.9f));
    }
}

void Willow(Canvas& c, Rng& rng, Vec2 b, float u)
{
    Shadow(c, b, u, 1.2f);
    c.FillRoundRect(b + Vec2(-0.18f * u, -1.8f * u), b + Vec2(0.18f * u, 0.0f), 0.1f * u, Hex(0x6E5434));
    const Vec2 top = b + Vec2(0.0f, -2.6f * u);
    Canopy(c, top, 0.9f * u, Hex(0x8CC152));
    // Nine strands hang from the crown, evenly spread from one unit left to one unit right and
    // splayed by a tenth towards their ends. The crown's centre is 2.6 units up and the longest
    // strand 1.8, so the tips stay at least 0.8 units above the ground.
    for (int i = 0; i < 9; ++i) {
        const float x = (static_cast<float>(i) / 8.0f - 0.5f) * 2.0f * u;
        const float len = rng.Range(1.1f, 1.8f) * u;
        c.Line(top + Vec2(x, -0.1f * u), top + Vec2(x * 1.1f, len), 0.22f * u,
               Shade(Hex(0x7DB544), rng.Range(0.85f, 1.1f)));
    }
}

void Bush(Canvas& c, Vec2 b, float u, const Color& col)
{
    Shadow(c, b, u, 0.9f);
    Canopy(c, b + Vec2(-0.45f * u, -0.35f * u), 0.45f * u, col);
    Canopy(c, b + Vec2(0.45f * u, -0.33f * u), 0.45f * u, col);
    // The middle clump is drawn last and higher, so it covers the inner edges of the two side
    // clumps and the three read as one bush.
    Canopy(c, b + Vec2(0.0f, -0.6f * u), 0.55f * u, col);
}

void Flowers(Canvas& c, Rng& rng, Vec2 b, float u, const Color& petal)
{
    c.FillEllipse(b + Vec2(0.0f, -0.15f * u), Vec2(0.75f * u, 0.3f * u), 0.0f, Hex(0x3F8F36));
    for (int i = 0; i < 6; ++i) {
        const Vec2 p = b + Vec2(rng.Range(-0.6f, 0.6f) * u, rng.Range(-0.55f, -0.05f) * u);
        c.FillCircle(p, 0.17f * u, petal);
        c.FillCircle(p, 0.06f * u, Hex(0xFFE066));
    }
}

void Rock(Canvas& c, Rng& rng, Vec2 b, float u, const Color& col)
{
    Shadow(c, b, u, 0.8f);
    std::vector<Vec2> pts;
    for (int i = 0; i < 7; ++i) {
        // Angles run from pi to 2 pi, which is the upper half because pixel y points down. The
        // outline goes from (-0.75u, 0) over the top at (0, -0.65u) to (0.75u, 0), so the closing
        // edge forms a flat base on the ground. The random factor scales the offset from b, which
        // roughens the outline but keeps both ends on the ground line.
        const float a = kPi + kPi * static_cast<float>(i) / 6.0f;
        pts.push_back(b + Vec2(std::cos(a) * 0.75f * u, std::sin(a) * 0.65f * u) * rng.Range(0.85f, 1.1f));
    }
    c.FillPolygon(pts, Paint::Linear(b - Vec2(0.0f, 0.7f * u), Shade(col, 1.2f), b, Shade(col, 0.8f)));
    c.FillEllipse(b + Vec2(-0.22f * u, -0.42f * u), Vec2(0.22f * u, 0.1f * u), -20.0f,
                  WithAlpha(Shade(col, 1.5f), 0.6f));
}

void Cactus(Canvas& c, Vec2 b, float u)
{
    Shadow(c, b, u, 0.7f);
    const Color g = Hex(0x4E9A48);
    c.FillRoundRect(b + Vec2(-0.25f * u, -2.2f * u), b + Vec2(0.25f * u, 0.0f), 0.25f * u, g);
    c.FillRoundRect(b + Vec2(-0.85f * u, -1.6f * u), b + Vec2(-0.45f * u, -0.8f * u), 0.2f * u, g);
    c.FillRect(b + Vec2(-0.65f * u, -1.0f * u), b + Vec2(-0.2f * u, -0.75f * u), g);
    c.FillRoundRect(b + Vec2(0.45f * u, -1.9f * u), b + Vec2(0.82f * u, -1.1f * u), 0.18f * u, g);
    c.FillRect(b + Vec2(0.2f * u, -1.3f * u), b + Vec2(0.6f * u, -1.08f * u), g);
    c.Line(b + Vec2(0.05f * u, -2.0f * u), b + Vec2(0.05f * u, -0.2f * u), 0.06f * u, Shade(g, 1.3f));
}

void Haystack(Canvas& c, Vec2 b, float u)
{
    Shadow(c, b, u, 1.0f);
    c.FillEllipse(b + Vec2(0.0f, -0.5f * u), Vec2(0.9f * u, 0.8f * u), 0.0f,
                  Paint::Linear(b - Vec2(0.0f, 1.3f * u), Hex(0xF2D06B), b, Hex(0xC99A33)));
    c.FillRect(b + Vec2(-0.95f * u, -0.5f * u), b + Vec2(0.95f * u, 0.0f), Hex(0xD9AE45));
    for (int i = 0; i < 3; ++i)
        c.Line(b + Vec2(-0.8f * u, -0.25f * u - 0.35f * u * static_cast<float>(i)),
               b + Vec2(0.8f * u, -0.25f * u - 0.35f * u * static_cast<float>(i)), 0.06f * u, Hex(0xB58A2C, 0.7f));
}

void Mushroom(Canvas& c, Vec2 b, float u)
{
    c.FillRoundRect(b + Vec2(-0.12f * u, -0.5f * u), b + Vec2(0.12f * u, 0.0f), 0.08f * u, Hex(0xF4E9D6));
    c.FillEllipse(b + Vec2(0.0f, -0.55f * u), Vec2(0.42f * u, 0.3f * u), 0.0f, Hex(0xD2382E));
    c.FillCircle(b + Vec2(-0.15f * u, -0.65f * u), 0.07f * u, Hex(0xFFFFFF));
    c.FillCircle(b + Vec2(0.14f * u, -0.6f * u), 0.06f * u, Hex(0xFFFFFF));
}

void StoneLantern(Canvas& c, Vec2 b, float u)
{
    // The glow comes first so that the stone stands in front of it. Its outer colour has alpha 0
    // at the circle's own radius, so no rim shows.
    c.FillCircle(b + Vec2(0.0f, -1.3f * u), 1.6f * u,
                 Paint::Radial(b + Vec2(0.0f, -1.3f * u), 1.6f * u, Hex(0xFFD36B, 0.38f), Hex(0xFFB84A, 0.0f)));
    const Color stone = Hex(0x8B90A6);
    c.FillRect(b + Vec2(-0.4f * u, -0.25f * u), b + Vec2(0.4f * u, 0.0f), Shade(stone, 0.8f));
    c.FillRect(b + Vec2(-0.14f * u, -1.0f * u), b + Vec2(0.14f * u, -0.25f * u), stone);
    c.FillRect(b + Vec2(-0.42f * u, -1.15f * u), b + Vec2(0.42f * u, -1.0f * u), Shade(stone, 0.9f));
    c.FillRect(b + Vec2(-0.3f * u, -1.65f * u), b + Vec2(0.3f * u, -1.15f * u), Hex(0xFFD978));
    c.FillRect(b + Vec2(-0.1f * u, -1.6f * u), b + Vec2(0.1f * u, -1.2f * u), Hex(0xFFF4C8));
    c.FillPolygon({b + Vec2(-0.65f * u, -1.65f * u), b + Vec2(0.65f * u, -1.65f * u), b + Vec2(0.0f, -2.2f * u)},
                  Shade(stone, 0.75f));
}

void Reeds(Canvas& c, Rng& rng, Vec2 b, float u)
{
    for (int i = 0; i < 5; ++i) {
        const Vec2 foot = b + Vec2(rng.Range(-0.5f, 0.5f) * u, 0.0f);
        const Vec2 tip = foot + Vec2(rng.Range(-0.2f, 0.2f) * u, -rng.Range(1.0f, 1.6f) * u);
        c.Line(foot, tip, 0.07f * u, Hex(0x5E8C3A));
        c.FillEllipse(tip + Vec2(0.0f, 0.15f * u), Vec2(0.07f * u, 0.2f * u), 0.0f, Hex(0x7A4E2A));
    }
}

void Shell(Canvas& c, Rng& rng, Vec2 b, float u)
{
    // About half of the calls draw a starfish and the rest a shell. The choice is made while
    // drawing, so it depends on the random values used by the items drawn before.
    if (rng.Uniform() < 0.5f) {
        std::vector<Vec2> star;
        // Ten points at 36 degree steps alternate between radius 0.38u and 0.16u, which makes five
        // arms with the first pointing up. The 0.7 flattens the star as if it lay on the sand.
        for (int i = 0; i < 10; ++i) {
            const float a = -kPi / 2 + kPi * static_cast<float>(i) / 5.0f;
            const float r = (i % 2 ? 0.16f : 0.38f) * u;
            star.push_back(b + Vec2(std::cos(a) * r, std::sin(a) * r * 0.7f - 0.2f * u));
        }
        c.FillPolygon(star, Hex(0xF08A4B));
    } else {
        c.FillEllipse(b + Vec2(0.0f, -0.2f * u), Vec2(0.3f * u, 0.22f * u), 0.0f, Hex(0xFBE3D0));
        for (int i = -1; i <= 1; ++i)
            c.Line(b + Vec2(0.0f, -0.05f * u), b + Vec2(0.18f * u * static_cast<float>(i), -0.38f * u), 0.04f * u,
                   Hex(0xD9A88A));
    }
}

void GrassTuft(Canvas& c, Vec2 b, float u, const Color& col)
{
    for (int i = -1; i <= 1; ++i) c.Line(b, b + Vec2(0.18f * u * static_cast<float>(i), -0.45f * u), 0.07f * u, col);
}

// ---------------------------------------------------------------------------------------------
// Landmarks

void Pagoda(MapPainter& m, Vec2 w)
{
    Canvas& c = m.C();
    const float u = MapPainter::U(w.y);
    const Vec2 b = m.P(w);
    Shadow(c, b, u, 2.4f);
    c.FillRect(b + Vec2(-1.9f * u, -0.35f * u), b + Vec2(1.9f * u, 0.0f), Hex(0xBFB7A6));
    // y is the running top of what has been built, negative because it goes up in pixels. Each
    // tier adds 0.85u of wall and 0.5u of roof, so after three tiers it stands at -0.35u - 3 *
    // 1.35u = -4.4u, where the spire begins.
    float y = -0.35f * u;
    for (int tier = 0; tier < 3; ++tier) {
        // Half widths of the tiers are 1.3u, 1.02u and 0.74u. Doors and roofs are sized from this
        // value and taper with it.
        const float hw = (1.3f - 0.28f * static_cast<float>(tier)) * u;
        const float wallH = 0.85f * u;
        c.FillRect(b + Vec2(-hw, y - wallH), b + Vec2(hw, y), Hex(0xC8443A));
        c.FillRect(b + Vec2(-0.25f * hw, y - wallH * 0.8f), b + Vec2(0.25f * hw, y), Hex(0x5B2A22));
        y -= wallH;
        Roof(c, b + Vec2(0.0f, y), hw * 1.35f, 0.6f * u, Hex(0x2F4858));
        // Steps up by less than the 0.6u given to Roof, so the next storey is painted over the tip
        // of the roof and leaves no gap.
        y -= 0.5f * u;
    }
    c.Line(b + Vec2(0.0f, y), b + Vec2(0.0f, y - 0.9f * u), 0.12f * u, Hex(0xD9B44A));
    c.FillCircle(b + Vec2(0.0f, y - 0.95f * u), 0.14f * u, Hex(0xF2CF5B));
}

void Pavilion(Canvas& c, Vec2 b, float u)
{
    c.FillRect(b + Vec2(-1.4f * u, -0.3f * u), b + Vec2(1.4f * u, 0.0f), Hex(0xA87A4F));
    for (int i = 0; i < 4; ++i) {
        // Posts stand at -1.1u, -0.37u, 0.37u and 1.1u, symmetric about the foot point.
        const float x = -1.1f * u + static_cast<float>(i) * (2.2f / 3.0f) * u;
        c.FillRect(b + Vec2(x - 0.1f * u, -1.6f * u), b + Vec2(x + 0.1f * u, -0.3f * u), Hex(0xB8362E));
    }
    c.FillRect(b + Vec2(-1.3f * u, -0.75f * u), b + Vec2(1.3f * u, -0.62f * u), Hex(0x8E2A24));
    Roof(c, b + Vec2(0.0f, -1.6f * u), 1.55f * u, 1.1f * u, Hex(0x2E7D6B));
    c.FillCircle(b + Vec2(0.0f, -2.75f * u), 0.16f * u, Hex(0xE8C14E));
}

// Centre and radii are in world units. The radii are turned into pixels without the distance
// factor K, so the caller gives the size as it should appear at that height.
void Lake(MapPainter& m, Vec2 w, Vec2 radii)
{
    Canvas& c = m.C();
    const Vec2 p = m.P(w);
    const Vec2 r = radii * kMapPixelsPerUnit;
    // Bank, shallow edge and water are three ellipses from large to small; each covers the middle
    // of the one before and leaves a ring of it. The rings are a fixed number of pixels wide,
    // whatever the size of the lake.
    c.FillEllipse(p, r + Vec2(8.0f, 6.0f), 0.0f, Hex(0xC9B98A));
    c.FillEllipse(p, r + Vec2(3.0f, 2.0f), 0.0f, Hex(0x6FAF8F));
    c.FillEllipse(p, r, 0.0f, Paint::Linear(p - Vec2(0.0f, r.y), Hex(0x7CC4E6), p + Vec2(0.0f, r.y), Hex(0x2F86BE)));
    Rng& rng = m.R();
    for (int i = 0; i < 14; ++i) {
        const Vec2 q = p + Vec2(rng.Range(-0.75f, 0.75f) * r.x, rng.Range(-0.6f, 0.7f) * r.y);
        const float len = rng.Range(10.0f, 26.0f);
        c.Line(q - Vec2(len, 0.0f), q + Vec2(len, 0.0f), 2.2f, Hex(0xFFFFFF, 0.45f));
    }
    for (int i = 0; i < 6; ++i) {
        const Vec2 q = p + Vec2(rng.Range(-0.8f, 0.8f) * r.x, rng.Range(-0.4f, 0.75f) * r.y);
        c.FillEllipse(q, Vec2(9.0f, 5.0f), 0.0f, Hex(0x4E9E4A));
        // Every second lily pad carries a flower, three of the six.
        if (i % 2) c.FillCircle(q + Vec2(2.0f, -2.0f), 2.6f, Hex(0xF7A8C8));
    }
}

void Barn(MapPainter& m, Vec2 w)
{
    Canvas& c = m.C();
    const float u = MapPainter::U(w.y);
    const Vec2 b = m.P(w);
    Shadow(c, b, u, 2.8f);
    // Silo.
    const Vec2 s = b + Vec2(2.0f * u, 0.0f);
    c.FillRect(s + Vec2(-0.55f * u, -3.0f * u), s + Vec2(0.55f * u, 0.0f),
               Paint::Linear(s - Vec2(0.55f * u, 0.0f), Hex(0xB9C2CC), s + Vec2(0.55f * u, 0.0f), Hex(0x7F8A96)));
    c.FillEllipse(s + Vec2(0.0f, -3.0f * u), Vec2(0.55f * u, 0.45f * u), 0.0f, Hex(0x8E3B2E));
    // Barn.
    const float hw = 1.5f * u;
    c.FillPolygon({b + Vec2(-hw, 0.0f), b + Vec2(hw, 0.0f), b + Vec2(hw, -1.6f * u), b + Vec2(0.0f, -2.6f * u),
                   b + Vec2(-hw, -1.6f * u)},
                  Hex(0xC0392B));
    // The roof line is drawn over the wall's upper edges and overhangs them by 0.15u on both
    // sides.
    c.Path({b + Vec2(-hw - 0.15f * u, -1.5f * u), b + Vec2(0.0f, -2.75f * u), b + Vec2(hw + 0.15f * u, -1.5f * u)},
           0.3f * u, Hex(0x5D2A22));
    // d0 is the door's upper left corner and d1 its lower right. The second brace swaps their y
    // values to get the other diagonal, so the cross follows when the door is resized.
    const Vec2 d0 = b + Vec2(-0.6f * u, -1.3f * u), d1 = b + Vec2(0.6f * u, 0.0f);
    c.FillRect(d0, d1, Hex(0x8E2A20));
    c.StrokeRoundRect(d0, d1, 0.0f, 0.14f * u, Hex(0xF4EDE0));
    c.Line(d0, d1, 0.12f * u, Hex(0xF4EDE0));
    c.Line(Vec2(d0.x, d1.y), Vec2(d1.x, d0.y), 0.12f * u, Hex(0xF4EDE0));
    c.FillRect(b + Vec2(-0.3f * u, -2.15f * u), b + Vec2(0.3f * u, -1.65f * u), Hex(0xF4EDE0));
}

void Cabin(MapPainter& m, Vec2 w, bool snow)
{
    Canvas& c = m.C();
    const float u = MapPainter::U(w.y);
    const Vec2 b = m.P(w);
    Shadow(c, b, u, 2.4f);
    const float hw = 1.5f * u;
    const Color logs = snow ? Hex(0x8A5A3A) : Hex(0x9B6638);
    c.FillRect(b + Vec2(-hw, -1.5f * u), b + Vec2(hw, 0.0f), logs);
    // The gaps between logs lie at 0.3u, 0.6u, 0.9u and 1.2u above the foot. They are drawn before
    // the door and windows, which cover them.
    for (int i = 1; i < 5; ++i)
        c.Line(b + Vec2(-hw, -0.3f * u * static_cast<float>(i)), b + Vec2(hw, -0.3f * u * static_cast<float>(i)),
               0.06f * u, Shade(logs, 0.7f));
    c.FillRect(b + Vec2(-0.35f * u, -1.0f * u), b + Vec2(0.35f * u, 0.0f), Hex(0x5A3820));
    c.FillRect(b + Vec2(0.65f * u, -1.1f * u), b + Vec2(1.15f * u, -0.6f * u), Hex(0xFFD866));
    c.FillRect(b + Vec2(-1.15f * u, -1.1f * u), b + Vec2(-0.65f * u, -0.6f * u), Hex(0xFFD866));
    // The chimney must come before the roof, which hides its foot. At the chimney's right edge, x
    // = 1.15u, the roof slope is about 1.93u high, just above the chimney's lower end at 1.9u, so
    // no gap shows under it.
    c.FillRect(b + Vec2(0.8f * u, -3.0f * u), b + Vec2(1.15f * u, -1.9f * u), Hex(0x7B6E66));
    c.FillPolygon(
        {b + Vec2(-hw - 0.35f * u, -1.4f * u), b + Vec2(hw + 0.35f * u, -1.4f * u), b + Vec2(0.0f, -2.8f * u)},
        snow ? Hex(0xF4F8FC) : Hex(0x6B3E26));
    if (snow)
        c.FillPolygon({b + Vec2(-hw - 0.35f * u, -1.4f * u), b + Vec2(hw + 0.35f * u, -1.4f * u),
                       b + Vec2(hw + 0.2f * u, -1.25f * u), b + Vec2(-hw - 0.2f * u, -1.25f * u)},
                      Hex(0xD4E0EC));
    // Three smoke puffs drift up and to the right while they grow and fade: radii 0.22u, 0.32u and
    // 0.42u with alphas 0.6, 0.45 and 0.3. A fourth would still be visible at 0.15, but a fifth
    // would reach zero.
    for (int i = 0; i < 3; ++i)
        c.FillCircle(
            b + Vec2(1.0f * u + 0.3f * u * static_cast<float>(i), -3.3f * u - 0.45f * u * static_cast<float>(i)),
            (0.22f + 0.1f * static_cast<float>(i)) * u, Hex(0xE8E8E8, 0.6f - 0.15f * static_cast<float>(i)));
}

void Umbrella(MapPainter& m, Vec2 w)
{
    Canvas& c = m.C();
    const float u = MapPainter::U(w.y);
    const Vec2 b = m.P(w);
    c.FillRoundRect(b + Vec2(-1.6f * u, -0.3f * u), b + Vec2(0.2f * u, 0.35f * u), 0.1f * u, Hex(0x3E8ED0));
    c.FillRect(b + Vec2(-1.6f * u, -0.1f * u), b + Vec2(0.2f * u, 0.05f * u), Hex(0xFFFFFF, 0.8f));
    c.Line(b + Vec2(0.6f * u, 0.2f * u), b + Vec2(0.4f * u, -2.4f * u), 0.1f * u, Hex(0xEDE3D0));
    const Vec2 top = b + Vec2(0.4f * u, -2.5f * u);
    // The canopy is a fan of six slices around `top`, each spanning 30 degrees of a flattened half
    // circle moved down by 0.6u. Its ends lie at 1.7u to the side and 0.6u below `top`, and the
    // middle of the rim 0.335u above it.
    for (int k = 0; k < 6; ++k) {
        const float a0 = kPi + kPi * static_cast<float>(k) / 6.0f, a1 = kPi + kPi * static_cast<float>(k + 1) / 6.0f;
        c.FillPolygon({top, top + Vec2(std::cos(a0), std::sin(a0) * 0.55f) * 1.7f * u + Vec2(0.0f, 0.6f * u),
                       top + Vec2(std::cos(a1), std::sin(a1) * 0.55f) * 1.7f * u + Vec2(0.0f, 0.6f * u)},
                      k % 2 ? Hex(0xF7F3E8) : Hex(0xE8463A));
    }
}

void Temple(MapPainter& m, Vec2 w)
{
    Canvas& c = m.C();
    const float u = MapPainter::U(w.y);
    const Vec2 b = m.P(w);
    // The warm halo is painted first, behind the building, and fades to alpha 0 at its edge.
    c.FillCircle(b + Vec2(0.0f, -1.5f * u), 3.4f * u,
                 Paint::Radial(b + Vec2(0.0f, -1.5f * u), 3.4f * u, Hex(0xFFC861, 0.22f), Hex(0xFFC861, 0.0f)));
    for (int i = 0; i < 3; ++i)
        c.FillRect(b + Vec2(-(2.2f - 0.25f * static_cast<float>(i)) * u, -0.18f * u * static_cast<float>(i + 1)),
                   b + Vec2((2.2f - 0.25f * static_cast<float>(i)) * u, -0.18f * u * static_cast<float>(i)),
                   Hex(0x6E7088));
    // The top of the three steps, 3 * 0.18u. Walls, windows and roofs are measured from here, so a
    // change to the steps has to change this value too.
    const float base = -0.54f * u;
    c.FillRect(b + Vec2(-1.6f * u, base - 1.3f * u), b + Vec2(1.6f * u, base), Hex(0x5B2430));
    for (int i = 0; i < 3; ++i) {
        const float x = -1.0f * u + static_cast<float>(i) * u;
        c.FillRect(b + Vec2(x - 0.32f * u, base - 1.0f * u), b + Vec2(x + 0.32f * u, base), Hex(0xFFC861));
        c.FillRect(b + Vec2(x - 0.03f * u, base - 1.0f * u), b + Vec2(x + 0.03f * u, base), Hex(0x8A4A30));
    }
    Roof(c, b + Vec2(0.0f, base - 1.3f * u), 2.1f * u, 0.9f * u, Hex(0x232B44));
    // The upper storey goes on after the lower roof and partly covers it; its own roof follows on
    // top.
    c.FillRect(b + Vec2(-0.9f * u, base - 2.9f * u), b + Vec2(0.9f * u, base - 2.1f * u), Hex(0x5B2430));
    c.FillRect(b + Vec2(-0.3f * u, base - 2.75f * u), b + Vec2(0.3f * u, base - 2.25f * u), Hex(0xFFC861));
    Roof(c, b + Vec2(0.0f, base - 2.9f * u), 1.3f * u, 0.75f * u, Hex(0x232B44));
}

void Oasis(MapPainter& m, Vec2 w)
{
    Canvas& c = m.C();
    const Vec2 p = m.P(w);
    // A fixed size in world units, independent of the distance factor K. The key and the keep-out
    // area in AddLandmarks are chosen for this size.
    const Vec2 r = Vec2(0.42f, 0.17f) * kMapPixelsPerUnit;
    c.FillEllipse(p, r + Vec2(22.0f, 12.0f), 0.0f, Hex(0x86B24E));
    c.FillEllipse(p, r + Vec2(8.0f, 5.0f), 0.0f, Hex(0xDCC48E));
    c.FillEllipse(p, r, 0.0f, Paint::Linear(p - Vec2(0.0f, r.y), Hex(0x6FD3D8), p + Vec2(0.0f, r.y), Hex(0x1F8FB0)));
    for (int i = 0; i < 6; ++i) {
        const Vec2 q = p + Vec2(m.R().Range(-0.7f, 0.7f) * r.x, m.R().Range(-0.5f, 0.6f) * r.y);
        c.Line(q - Vec2(14.0f, 0.0f), q + Vec2(14.0f, 0.0f), 2.0f, Hex(0xFFFFFF, 0.5f));
    }
}

// ---------------------------------------------------------------------------------------------
// Sky and horizon

void Clouds(MapPainter& m, int count, const Color& col)
{
    Canvas& c = m.C();
    const float h = m.HorizonPx();
    for (int i = 0; i < count; ++i) {
        // Clouds keep between 20 and 75 percent of the sky's height, clear of the upper edge and
        // of the hills near the horizon. Both coordinates come from the shared generator.
        const Vec2 at(m.R().Range(0.0f, static_cast<float>(c.Width())), m.R().Range(h * 0.2f, h * 0.75f));
        const float s = m.R().Range(14.0f, 26.0f);
        Cloud(c, at, 4.0f * s, col);
    }
}

// A band of rounded hills along the horizon.
void Hills(MapPainter& m, float height, float bump, const Color& col, uint32_t seed)
{
    Canvas& c = m.C();
    const float h = m.HorizonPx() + 2.0f;
    // A generator of its own, with a seed fixed by the caller, keeps the hills' shape apart from
    // the shared sequence. A band can be added or retuned without moving clouds or decorations.
    Rng rng(seed);
    const float w = static_cast<float>(c.Width());
    // About 0.011 radians per pixel: one wave every 570 pixels.
    Ridge(c, 0.0f, w, h - height - 0.75f * bump, 0.75f * bump, w * 0.011f / (2.0f * kPi), rng.Range(0.0f, 6.0f), col,
          h + 4.0f);
}

void Mountains(MapPainter& m, float height, const Color& rock, bool snowCaps, uint32_t seed)
{
    Canvas& c = m.C();
    const float h = m.HorizonPx() + 2.0f;
    Rng rng(seed);
    // Starts left of the picture and runs past its right edge so that no mountain is cut off at a
    // visible foot. Like the hills, the range uses its own seeded generator.
    float x = -60.0f;
    while (x < static_cast<float>(c.Width()) + 60.0f) {
        const float w = rng.Range(110.0f, 190.0f), ph = height * rng.Range(0.6f, 1.0f);
        const Vec2 peak(x + w * 0.5f, h - ph);
        // The triangle reaches 0.2w beyond the cell on both sides while x advances by 0.75w. For w
        // = 120 the base is 168 pixels and the step 90, so neighbours overlap and the range has no
        // gaps at its foot.
        c.FillPolygon({Vec2(x - w * 0.2f, h), peak, Vec2(x + w * 1.2f, h)}, Shade(rock, rng.Range(0.85f, 1.05f)));
        c.FillPolygon({peak, Vec2(x + w * 1.2f, h), Vec2(x + w * 0.55f, h)}, WithAlpha(Shade(rock, 0.75f), 0.6f));
        if (snowCaps) {
            // The cap follows both slopes for 32 percent of their length. The two inner points lie
            // at different depths, which gives the snow a ragged lower edge instead of a straight
            // one.
            const float k = 0.32f;
            c.FillPolygon({peak, peak + (Vec2(x - w * 0.2f, h) - peak) * k, peak + Vec2(-w * 0.05f, ph * k * 0.8f),
                           peak + Vec2(w * 0.08f, ph * k), peak + (Vec2(x + w * 1.2f, h) - peak) * k},
                          Hex(0xF6F9FC));
        }
        x += w * 0.75f;
    }
}

void Pyramids(MapPainter& m)
{
    Canvas& c = m.C();
    const float h = m.HorizonPx() + 2.0f;
    // Positions and half widths are fixed pixels of the picture, not world units. Each height is
    // 0.8 times the half width, so the first pyramid is 72 pixels high.
    const float xs[3] = {560.0f, 690.0f, 770.0f}, ws[3] = {90.0f, 60.0f, 40.0f};
    for (int i = 0; i < 3; ++i) {
        const Vec2 peak(xs[i], h - ws[i] * 0.8f);
        c.FillPolygon({Vec2(xs[i] - ws[i], h), peak, Vec2(xs[i] + ws[i], h)}, Hex(0xD8A65C));
        c.FillPolygon({peak, Vec2(xs[i] + ws[i], h), Vec2(xs[i] + ws[i] * 0.25f, h)}, Hex(0xB98646));
    }
}

// ---------------------------------------------------------------------------------------------
// Theme looks

struct Look {
    // Colours are 0xRRGGBB values for Hex(). LookOf fills this struct by position, so a field that
    // is added or moved has to be changed in all of its rows as well.
    uint32_t skyTop, skyLow;
    uint32_t groundFar, groundNear;
    uint32_t speckA, speckB;
    uint32_t roadEdge, roadFill, roadMark;
    uint32_t station;
    // Switches on stars and moon in place of sun and clouds, the opaque road edge and the
    // fireflies. The lanterns and night decorations go by the theme number instead.
    bool night;
};

// Theme 0 has no case of its own and takes the default. DrawLevelMap has clamped the number to
// 0..7 before, so no other value arrives from there.
Look LookOf(int theme)
{
    switch (theme) {
    case 1:
        return {0x6FB7EA, 0xD9EEF9, 0xA9D98A, 0x5DAE55, 0x4E9A45, 0x8ACB6B,
                0x9C8A62, 0xEADFC2, 0xD2C39E, 0xF7F0DC, false};
    case 2:
        return {0x4C9FE6, 0xCFE8FA, 0xC9DC82, 0x86B84A, 0x6E9F3C, 0xA8CB62,
                0x8C6238, 0xD6AE70, 0xBD9256, 0xF1DCAE, false};
    case 3:
        return {0x6E8FC9, 0xF6D6A8, 0xDDAA62, 0xB0692A, 0x9A5423, 0xD98F3E,
                0x6F4A2A, 0xEBD8B2, 0xD3BC8E, 0xF8EBD0, false};
    case 4:
        return {0x3B92DB, 0xF4E6C4, 0xF3DDA6, 0xE1AE62, 0xCC9A52, 0xF1CB85,
                0xA97B45, 0xF6E6C3, 0xE2CC9C, 0xFFF4DA, false};
    case 5:
        return {0x8DAED0, 0xE7EFF6, 0xF3F7FB, 0xDCE7F2, 0xC2D3E6, 0xFFFFFF,
                0x8FA4BE, 0xC8D6E6, 0xB3C4D8, 0xF9FBFE, false};
    case 6:
        return {0x2B9BE3, 0xBDEBFF, 0xF8EBC6, 0xEDD39A, 0xDCBE7E, 0xFFF3D2,
                0x7C5230, 0xC48D55, 0xA8733F, 0xFFF6DE, false};
    case 7:
        return {0x0A1030, 0x2B3766, 0x3E4F7C, 0x27365E, 0x1E2B4E, 0x3C4E80,
                0x4B5068, 0x8D92AA, 0x777C96, 0xC9CDE0, true};
    default:
        return {0x7CC4F2, 0xE0F4FF, 0xB5DF7E, 0x6DBE45, 0x5AAA3A, 0x8FD062,
                0x9E8660, 0xEFE2C0, 0xD8C8A0, 0xFAF3DE, false};
    }
}

void PaintSky(MapPainter& m, const Look& look)
{
    Canvas& c = m.C();
    // The sky runs four pixels past the horizon so that rounding cannot leave an empty row; the
    // ground painted later covers the surplus.
    const float h = m.HorizonPx() + 4.0f;
    const float w = static_cast<float>(c.Width());
    c.FillRect(Vec2(0.0f), Vec2(w, h), Paint::Linear(Vec2(0.0f), Hex(look.skyTop), Vec2(0.0f, h), Hex(look.skyLow)));
    if (look.night) {
        // About one star in ten is large. The random brightness goes into alpha, so faint stars
        // take on the colour of the sky behind them.
        for (int i = 0; i < 160; ++i)
            c.FillCircle(Vec2(m.R().Range(0.0f, w), m.R().Range(0.0f, h * 0.9f)), m.R().Uniform() > 0.9f ? 1.8f : 1.0f,
                         Color{1.0f, 1.0f, 0.92f, m.R().Range(0.4f, 1.0f)});
        const Vec2 moon(770.0f, h * 0.42f);
        c.FillCircle(moon, 90.0f, Paint::Radial(moon, 90.0f, Hex(0xFFF6D8, 0.35f), Hex(0xFFF6D8, 0.0f)));
        c.FillCircle(moon, 34.0f, Hex(0xFFF4D2));
        c.FillCircle(moon + Vec2(-9.0f, -6.0f), 8.0f, Hex(0xE9DDB8));
        c.FillCircle(moon + Vec2(10.0f, 8.0f), 6.0f, Hex(0xE9DDB8));
    } else {
        // The sun stands on the right except in theme 3, where it is on the left. The clouds come
        // after it and may pass in front.
        const Vec2 sun(m.Theme() == 3 ? 300.0f : 800.0f, h * 0.45f);
        c.FillCircle(sun, 80.0f, Paint::Radial(sun, 80.0f, Hex(0xFFF7D6, 0.55f), Hex(0xFFF7D6, 0.0f)));
        c.FillCircle(sun, 26.0f, Hex(0xFFF3C4));
        Clouds(m, 7, Hex(0xFFFFFF, 0.92f));
    }
}

void PaintHorizon(MapPainter& m, const Look& look)
{
    // Within a theme the farther layer is drawn first and the nearer, lower band covers its foot.
    // Each band has its own seed, as two equal seeds would give both the same random start.
    // PaintGround must follow, since it trims what reaches below the horizon.
    switch (m.Theme()) {
    case 0:
        Hills(m, 26.0f, 40.0f, Hex(0xA6D38A), 3);
        Hills(m, 6.0f, 26.0f, Hex(0x8CC86A), 4);
        break;
    case 1:
        Mountains(m, 120.0f, Hex(0x9BB5CF), false, 5);
        Hills(m, 6.0f, 24.0f, Hex(0x8CC87A), 6);
        break;
    case 2: Hills(m, 16.0f, 34.0f, Hex(0xB0CF6E), 7); break;
    case 3:
        Hills(m, 20.0f, 30.0f, Hex(0xC0703A), 8);
        Hills(m, 4.0f, 22.0f, Hex(0xD28A45), 9);
        break;
    case 4:
        Pyramids(m);
        Hills(m, 0.0f, 18.0f, Hex(0xEFD399), 10);
        break;
    case 5:
        Mountains(m, 220.0f, Hex(0x8596B3), true, 11);
        Hills(m, 0.0f, 22.0f, Hex(0xE9F0F7), 12);
        break;
    case 6: {
        // The sea runs to the horizon; the shore is painted with the ground.
        Canvas& c = m.C();
        const float h = m.HorizonPx();
        // A strip of deep blue across the horizon row; its lower half is painted over by the sea
        // in PaintGround.
        c.FillRect(Vec2(0.0f, h - 3.0f), Vec2(static_cast<float>(c.Width()), h + 3.0f), Hex(0x1577B8));
        break;
    }
    default:
        Hills(m, 30.0f, 40.0f, Hex(0x1B2446), 13);
        Hills(m, 6.0f, 22.0f, Hex(0x222E54), 14);
        break;
    }
    (void)look;
}

void PaintGround(MapPainter& m, const Look& look)
{
    Canvas& c = m.C();
    const float h = m.HorizonPx();
    const float w = static_cast<float>(c.Width()), H = static_cast<float>(c.Height());
    // The near colour is reached at 85 percent of the picture's height, and the rest below keeps
    // it.
    c.FillRect(Vec2(0.0f, h), Vec2(w, H),
               Paint::Linear(Vec2(0.0f, h), Hex(look.groundFar), Vec2(0.0f, H * 0.85f), Hex(look.groundNear)));
    if (m.Theme() == 6) {
        // Sea above a wavy shore line.
        std::vector<Vec2> sea{Vec2(0.0f, h)};
        // Samples the shore in steps of 8 pixels. The height swings between 6.54 and 6.62 world
        // units, and one wave takes 2 pi / 0.02, about 314 pixels. The corner at (0, h) before the
        // loop and the one at (w, h) after it close the shape along the horizon.
        for (int x = 0; x <= c.Width(); x += 8) {
            const float fx = static_cast<float>(x);
            sea.push_back(Vec2(fx, m.P(0.0f, 6.58f + 0.04f * std::sin(fx * 0.02f)).y));
        }
        sea.push_back(Vec2(w, h));
        c.FillPolygon(sea, Paint::Linear(Vec2(0.0f, h), Hex(0x1A83C4), Vec2(0.0f, sea[1].y), Hex(0x43C6E0)));
        std::vector<Vec2> foam;
        // Leaves out the two horizon corners, so the foam follows the shore alone and does not
        // outline the whole sea.
        for (size_t i = 1; i + 1 < sea.size(); ++i) foam.push_back(sea[i]);
        for (size_t i = 1; i < foam.size(); ++i) c.Line(foam[i - 1], foam[i], 7.0f, Hex(0xFFFFFF, 0.85f));
        for (int i = 0; i < 18; ++i) {
            // sea[1] is the shore at x = 0, where the sine is 0. Keeping wave marks 14 pixels
            // above that height holds them off the foam.
            const Vec2 q(m.R().Range(0.0f, w), m.R().Range(h + 6.0f, sea[1].y - 14.0f));
            c.Line(q, q + Vec2(m.R().Range(10.0f, 24.0f), 0.0f), 2.0f, Hex(0xFFFFFF, 0.5f));
        }
    }
    if (m.Theme() == 2) {
        // Patchwork fields: rows of cells, each a crop in stripes, with hedges between.
        const uint32_t crops[4] = {0xE8C85A, 0x6FA83E, 0xA9734A, 0x93C25A};
        // Rows get lower towards the horizon by the same factor as the pins. At y = 3 a row is
        // 0.34 world units deep, at y = 6 it is 0.34 * 11 / 14, about 0.27. The step and rowH must
        // use the same formula, or rows would overlap or leave gaps.
        for (float y = kMapHorizon - 0.02f; y > m.Y0(); y -= 0.34f * MapPainter::K(y)) {
            const float rowH = 0.34f * MapPainter::K(y);
            // Each row starts up to 0.3 units left of the picture, so the field borders do not
            // line up from row to row and the left edge stays covered.
            float x = m.X0() + m.R().Range(-0.3f, 0.0f);
            while (x < m.X0() + MapWorldSize().x) {
                const float cw = m.R().Range(0.35f, 0.6f) * MapPainter::K(y);
                const Color crop = Hex(crops[m.R().Next() % 4]);
                // a is the upper left and b the lower right corner in pixels. The inset of 0.012
                // on each side leaves a strip of 0.024 units between fields where the ground
                // colour shows through as a hedge.
                const Vec2 a = m.P(x + 0.012f, y - 0.012f), b = m.P(x + cw - 0.012f, y - rowH + 0.012f);
                c.FillRect(a, b, crop);
                for (float sx = a.x + 5.0f; sx < b.x; sx += 9.0f * MapPainter::K(y))
                    c.Line(Vec2(sx, a.y + 2.0f), Vec2(sx, b.y - 2.0f), 2.2f * MapPainter::K(y), Shade(crop, 0.85f));
                x += cw;
            }
        }
    }
    // Speckles: grass, sand grains, snow sparkle, fallen leaves.
    const int count = 3200;
    for (int i = 0; i < count; ++i) {
        const Vec2 wpos(m.R().Range(m.X0(), m.X0() + MapWorldSize().x), m.R().Range(m.Y0(), kMapHorizon - 0.01f));
        // Keeps specks off the water by dropping those above 6.55, close to the lowest point of
        // the shore line. This theme therefore gets fewer than `count` of them.
        if (m.Theme() == 6 && wpos.y > 6.55f) continue;
        const float u = MapPainter::U(wpos.y);
        const Vec2 p = m.P(wpos);
        const Color col = Hex(m.R().Uniform() < 0.5f ? look.speckA : look.speckB, m.R().Range(0.35f, 0.8f));
        switch (m.Theme()) {
        case 0:
        case 1: GrassTuft(c, p, u * 0.6f, col); break;
        case 3:
            c.FillEllipse(p, Vec2(0.16f, 0.08f) * u, m.R().Range(0.0f, 180.0f),
                          Hex(m.R().Uniform() < 0.5f ? 0xE2792B : 0xC9452E, 0.7f));
            break;
        case 4: c.Arc(p, 0.4f * u, 200.0f, 340.0f, 0.05f * u, Hex(0xC9975A, 0.45f)); break;
        default: c.FillEllipse(p, Vec2(0.07f, 0.035f) * u, 0.0f, col); break;
        }
    }
}

void PaintRoad(MapPainter& m, const Look& look)
{
    Canvas& c = m.C();
    const auto& road = m.Road();
    // Draws the whole road once in one colour. Each segment is scaled by K at its middle height,
    // so the road narrows with distance in small steps; ten segments between two pins keep these
    // steps from showing.
    auto pass = [&](float widthWorld, const Color& col) {
        for (size_t i = 1; i < road.size(); ++i) {
            const float k = MapPainter::K(0.5f * (road[i - 1].y + road[i].y));
            c.Line(m.P(road[i - 1]), m.P(road[i]), widthWorld * k * kMapPixelsPerUnit, col);
        }
    };
    // The edge has to be finished for the whole road before the fill starts, or each new edge
    // segment would cover the fill of the one before. The difference in width, 0.13 against 0.108,
    // leaves a border of 0.011 units on each side.
    pass(0.13f, Hex(look.roadEdge, look.night ? 1.0f : 0.6f));
    pass(0.108f, Hex(look.roadFill));
    // Marks along the middle: paving stones, dashes or planks.
    for (size_t i = 3; i + 1 < road.size(); i += 4) {
        const Vec2 a = m.P(road[i - 1]), b = m.P(road[i + 1]);
        const float k = MapPainter::K(road[i].y);
        if (m.Theme() == 6) {
            // The small offset keeps the direction defined when both neighbours fall on the same
            // pixel, since normalising a zero vector gives NaN. `side` is that direction turned by
            // 90 degrees, so the planks lie across the road.
            const Vec2 d = glm::normalize(b - a + Vec2(1e-4f)), side(-d.y, d.x);
            const Vec2 mid = m.P(road[i]);
            c.Line(mid - side * 9.0f * k, mid + side * 9.0f * k, 2.0f * k, Hex(look.roadMark));
        } else {
            c.FillEllipse(m.P(road[i]), Vec2(3.4f, 2.2f) * k, 0.0f, Hex(look.roadMark, 0.8f));
        }
    }
    // A round stop where each pin stands.
    for (Vec2 p : m.Pins()) {
        // Stops come after the road and hide the line beneath them. They use the same K as the
        // pins' scale, so stop and pin keep their proportion at any height.
        const float k = MapPainter::K(p.y);
        const Vec2 q = m.P(p);
        c.FillEllipse(q, Vec2(0.075f, 0.042f) * k * kMapPixelsPerUnit, 0.0f, Hex(look.roadEdge, 0.8f));
        c.FillEllipse(q, Vec2(0.064f, 0.034f) * k * kMapPixelsPerUnit, 0.0f, Hex(look.station));
    }
}

using DecoFn = std::function<void(MapPainter&, Vec2 foot, float u)>;

// One kind of decoration and its share. Weights are relative and need not add up to a fixed sum,
// because Scatter totals them; `draw` gets the foot in pixels and the unit size in pixels.
struct Deco {
    float weight;
    DecoFn draw;
};

// The closures take canvas and generator from the painter they are given at drawing time, and they
// capture `leaf` by value, so they stay usable after this function returns. Theme 0 uses the
// default list.
std::vector<Deco> DecosOf(int theme)
{
    auto leaf = [](uint32_t c) { return Hex(c); };
    switch (theme) {
    case 1:
        return {{3.0f, [](MapPainter& m, Vec2 b, float u) { Willow(m.C(), m.R(), b, u); }},
                {2.0f, [leaf](MapPainter& m, Vec2 b, float u) { MapTree(m.C(), b, u, leaf(0x4F9E3F)); }},
                {2.0f, [leaf](MapPainter& m, Vec2 b, float u) { Bush(m.C(), b, u, leaf(0x5BAA48)); }},
                {2.0f, [](MapPainter& m, Vec2 b, float u) { Flowers(m.C(), m.R(), b, u, Hex(0xF5F0FF)); }},
                {1.0f, [](MapPainter& m, Vec2 b, float u) { Reeds(m.C(), m.R(), b, u); }}};
    case 2:
        return {{3.0f, [](MapPainter& m, Vec2 b, float u) { Haystack(m.C(), b, u); }},
                {2.0f, [leaf](MapPainter& m, Vec2 b, float u) { MapTree(m.C(), b, u, leaf(0x4C9A3A)); }},
                {1.5f, [leaf](MapPainter& m, Vec2 b, float u) { Bush(m.C(), b, u, leaf(0x5E9E3A)); }},
                {1.0f, [](MapPainter& m, Vec2 b, float u) { Flowers(m.C(), m.R(), b, u, Hex(0xF7D94C)); }}};
    case 3:
        return {{3.0f, [leaf](MapPainter& m, Vec2 b, float u) { MapTree(m.C(), b, u, leaf(0xE27A2A)); }},
                {3.0f, [leaf](MapPainter& m, Vec2 b, float u) { MapTree(m.C(), b, u, leaf(0xC8402E)); }},
                {2.0f, [leaf](MapPainter& m, Vec2 b, float u) { MapTree(m.C(), b, u, leaf(0xE9B53A)); }},
                {1.0f, [leaf](MapPainter& m, Vec2 b, float u) { MapPine(m.C(), b, u, leaf(0x3E6B3A), false); }},
                {1.5f, [](MapPainter& m, Vec2 b, float u) { Mushroom(m.C(), b, u); }},
                {1.0f, [](MapPainter& m, Vec2 b, float u) { Rock(m.C(), m.R(), b, u, Hex(0x9A8F84)); }}};
    case 4:
        return {{2.5f, [](MapPainter& m, Vec2 b, float u) { Cactus(m.C(), b, u); }},
                {2.0f, [](MapPainter& m, Vec2 b, float u) { Rock(m.C(), m.R(), b, u, Hex(0xB97D4B)); }},
                {1.0f, [](MapPainter& m, Vec2 b, float u) { MapPalm(m.C(), m.R(), b, u); }},
                {1.5f, [](MapPainter& m, Vec2 b, float u) { GrassTuft(m.C(), b, u, Hex(0xA09A4A)); }}};
    case 5:
        return {{5.0f, [leaf](MapPainter& m, Vec2 b, float u) { MapPine(m.C(), b, u, leaf(0x2F6B4F), true); }},
                {1.5f, [](MapPainter& m, Vec2 b, float u) { Rock(m.C(), m.R(), b, u, Hex(0x8E9AAB)); }},
                {1.0f, [](MapPainter& m, Vec2 b, float u) { Bush(m.C(), b, u, Hex(0xE6EEF6)); }}};
    case 6:
        return {{3.0f, [](MapPainter& m, Vec2 b, float u) { MapPalm(m.C(), m.R(), b, u); }},
                {2.0f, [](MapPainter& m, Vec2 b, float u) { Shell(m.C(), m.R(), b, u); }},
                {1.0f, [](MapPainter& m, Vec2 b, float u) { Rock(m.C(), m.R(), b, u, Hex(0xA89C8C)); }},
                {1.0f, [leaf](MapPainter& m, Vec2 b, float u) { Bush(m.C(), b, u, leaf(0x3FAE57)); }}};
    case 7:
        return {{2.5f, [leaf](MapPainter& m, Vec2 b, float u) { MapPine(m.C(), b, u, leaf(0x1F3B3A), false); }},
                {2.0f, [leaf](MapPainter& m, Vec2 b, float u) { MapTree(m.C(), b, u, leaf(0x2C4A52), Hex(0x3A2C2A)); }},
                {1.0f, [](MapPainter& m, Vec2 b, float u) { Rock(m.C(), m.R(), b, u, Hex(0x5B6078)); }},
                {1.0f, [leaf](MapPainter& m, Vec2 b, float u) { Bush(m.C(), b, u, leaf(0x2A4A4E)); }}};
    default:
        return {{3.0f, [](MapPainter& m, Vec2 b, float u) { BlossomTree(m.C(), m.R(), b, u); }},
                {2.0f, [leaf](MapPainter& m, Vec2 b, float u) { MapTree(m.C(), b, u, leaf(0x4E9A3A)); }},
                {2.0f, [](MapPainter& m, Vec2 b, float u) { Flowers(m.C(), m.R(), b, u, Hex(0xF7A1C4)); }},
                {2.0f, [](MapPainter& m, Vec2 b, float u) { Flowers(m.C(), m.R(), b, u, Hex(0xFFE45C)); }},
                {1.5f, [leaf](MapPainter& m, Vec2 b, float u) { Bush(m.C(), b, u, leaf(0x5DAE48)); }}};
    }
}

// Landmarks of a theme: drawn among the decorations at their foot's height, with a keep-out area.
void AddLandmarks(MapPainter& m)
{
    auto add = [&m](Vec2 w, Vec2 keep, std::function<void()> f) {
        // The area is moved up by 0.6 of its height radius because the picture of a tall landmark
        // rises above its foot. For the pagoda, with its foot at 5.98 and radius 0.42, the centre
        // is 6.232 and the area runs from about 5.81 to 6.65.
        m.Keep(w + Vec2(0.0f, keep.y * 0.6f), keep);
        m.items.push_back({w.y, std::move(f)});
    };
    switch (m.Theme()) {
    case 0: add(Vec2(3.62f, 5.98f), Vec2(0.3f, 0.42f), [&m] { Pagoda(m, Vec2(3.62f, 5.98f)); }); break;
    case 1: {
        const Vec2 lake(2.34f, 6.16f);
        m.Keep(lake, Vec2(0.62f, 0.34f));
        // Water lies flat, so it is sorted by its far side and not by its centre. The lake reaches
        // up to 6.16 + 0.26 = 6.42; with the key 6.5, anything standing on its shore is drawn
        // later and in front. Lake and pavilion share one item, which keeps the pavilion above the
        // water.
        m.items.push_back({6.5f, [&m, lake] {
                               Lake(m, lake, Vec2(0.52f, 0.26f));
                               Pavilion(m.C(), m.P(lake + Vec2(0.0f, -0.04f)), MapPainter::U(lake.y));
                           }});
        break;
    }
    case 2: add(Vec2(2.42f, 5.84f), Vec2(0.45f, 0.45f), [&m] { Barn(m, Vec2(2.42f, 5.84f)); }); break;
    case 3: add(Vec2(2.48f, 5.98f), Vec2(0.38f, 0.4f), [&m] { Cabin(m, Vec2(2.48f, 5.98f), false); }); break;
    case 4: {
        const Vec2 pond(2.5f, 5.92f);
        m.Keep(pond, Vec2(0.62f, 0.3f));
        // The key 6.4 lies above the keys of the three palms (6.02, 6.06 and 6.14), so the pond is
        // painted before them and they stand in front of the water.
        m.items.push_back({6.4f, [&m, pond] { Oasis(m, pond); }});
        const Vec2 palms[3] = {pond + Vec2(-0.42f, 0.1f), pond + Vec2(0.46f, 0.14f), pond + Vec2(0.1f, 0.22f)};
        // The palms are queued singly so that each is sorted at its own foot. The closure copies
        // p, because the loop variable is gone by the time it runs.
        for (Vec2 p : palms)
            m.items.push_back({p.y, [&m, p] { MapPalm(m.C(), m.R(), m.P(p), MapPainter::U(p.y) * 1.1f); }});
        break;
    }
    case 5: add(Vec2(2.36f, 5.86f), Vec2(0.36f, 0.4f), [&m] { Cabin(m, Vec2(2.36f, 5.86f), true); }); break;
    case 6: add(Vec2(2.42f, 5.9f), Vec2(0.3f, 0.35f), [&m] { Umbrella(m, Vec2(2.42f, 5.9f)); }); break;
    default: add(Vec2(2.3f, 5.95f), Vec2(0.42f, 0.45f), [&m] { Temple(m, Vec2(2.3f, 5.95f)); }); break;
    }
}

// Throws random points at the ground and keeps those with enough room. Spacing is scaled by K so
// that far decorations, being smaller, may stand closer. Accepted ones are queued and not drawn
// here.
void Scatter(MapPainter& m)
{
    const std::vector<Deco> decos = DecosOf(m.Theme());
    float total = 0.0f;
    for (const Deco& d : decos) total += d.weight;
    std::vector<Vec2> placed;
    // On the beach nothing is planted above 6.5, which is below the lowest point of the shore line
    // at 6.54.
    const float top = m.Theme() == 6 ? 6.5f : kMapHorizon - 0.06f;
    // The limit on tries ends the loop even when road, pins and landmarks leave too little room
    // for 150 decorations.
    for (int i = 0; i < 1400 && placed.size() < 150; ++i) {
        const Vec2 w(m.R().Range(m.X0() + 0.05f, m.X0() + MapWorldSize().x - 0.05f), m.R().Range(m.Y0() + 0.04f, top));
        const float k = MapPainter::K(w.y);
        // Clear of the road, the pins and the landmarks, also where the decoration rises above its foot.
        bool blocked = m.Kept(w) || m.PinDistance(w) < 0.2f * k;
        // Tests the foot and points up to 0.3 units above it, scaled by distance, since a tree
        // just below the road would cover it with its crown. At y = 6 the clearance is 0.13 * 11 /
        // 14, about 0.10 units.
        for (float up = 0.0f; up <= 0.3f && !blocked; up += 0.1f)
            blocked = m.RoadDistance(w + Vec2(0.0f, up * k)) < 0.13f * k;
        if (blocked) continue;
        // The distance is scaled with the new point's K: 0.2 units at the near edge, about 0.16 at
        // y = 6.
        bool crowded = false;
        for (Vec2 p : placed)
            if (glm::length(p - w) < 0.2f * k) crowded = true;
        if (crowded) continue;
        placed.push_back(w);
        // Weighted choice by walking down the list. In theme 2 the weights 3, 2, 1.5 and 1 add up
        // to 7.5; a pick of 5.4 leaves 2.4 after the haystack and 0.4 after the tree, and lands on
        // the bush. The index test makes the last entry take what rounding may leave over.
        float pick = m.R().Range(0.0f, total);
        size_t which = 0;
        while (which + 1 < decos.size() && pick > decos[which].weight) pick -= decos[which++].weight;
        // Copied, because `decos` is destroyed when this function returns and the queued closure
        // runs after that.
        const DecoFn fn = decos[which].draw;
        // Chosen now and stored with the item, unlike the random values used inside the drawing
        // functions. Sizes vary by 15 percent either way.
        const float scale = m.R().Range(0.85f, 1.15f);
        m.items.push_back({w.y, [&m, fn, w, scale] { fn(m, m.P(w), MapPainter::U(w.y) * scale); }});
    }
    // Night: stone lanterns light the road.
    if (m.Theme() == 7) {
        const auto& road = m.Road();
        // Starts midway between the first two pins, at index 5 of ten points per gap, and goes on
        // by one and a half gaps.
        for (size_t i = 5; i + 1 < road.size(); i += 15) {
            // The direction of the road at point i, taken from its two neighbours; i + 1 stays in
            // range through the loop's test. The tiny offset guards against a zero vector.
            const Vec2 d = glm::normalize(road[i + 1] - road[i - 1] + Vec2(1e-5f));
            const Vec2 side = Vec2(-d.y, d.x) * (i / 15 % 2 ? 1.0f : -1.0f);
            const Vec2 w = road[i] + side * 0.11f * MapPainter::K(road[i].y);
            // Drops lanterns that would crowd a stop. Index 20 is the third pin itself, and a
            // lantern at most 0.11 units beside it fails the 0.12 limit, while index 35 lies
            // between two pins.
            if (m.PinDistance(w) < 0.12f) continue;
            m.items.push_back({w.y, [&m, w] { StoneLantern(m.C(), m.P(w), MapPainter::U(w.y) * 0.8f); }});
        }
    }
}

// Drawn last, over all decorations and without depth order, because the lights float in the air.
// Each is a soft halo with a bright core, anywhere below the horizon.
void PaintFireflies(MapPainter& m)
{
    Canvas& c = m.C();
    for (int i = 0; i < 60; ++i) {
        const Vec2 p(m.R().Range(0.0f, static_cast<float>(c.Width())),
                     m.R().Range(m.HorizonPx(), static_cast<float>(c.Height())));
        c.FillCircle(p, 7.0f, Paint::Radial(p, 7.0f, Hex(0xE8FF9A, 0.6f), Hex(0xE8FF9A, 0.0f)));
        c.FillCircle(p, 1.6f, Hex(0xF8FFD0));
    }
}

// ---------------------------------------------------------------------------------------------
// Small pictures: pin shadow and glow, button faces.

// A glossy ball seen from the front, as the pin's head.
engine::ImageData Ball(int size, const Color& base)
{
    Canvas c(size, size);
    // The ball stays 2 pixels inside the image so its edge can be smoothed. For size 128, r is 62
    // and the lit disc below has radius 59, which leaves a dark rim of 3 pixels.
    const float h = static_cast<float>(size) * 0.5f, r = h - 2.0f;
    c.FillCircle(Vec2(h), r, Shade(base, 0.62f));
    // The gradient's centre sits up and to the left, so the bright side faces a light from there;
    // the highlight that follows lies near the same spot.
    c.FillCircle(Vec2(h), r - 3.0f,
                 Paint::Radial(Vec2(h) - Vec2(0.32f, 0.38f) * r, r * 1.6f, Shade(base, 1.3f), Shade(base, 0.86f)));
    c.FillEllipse(Vec2(h) - Vec2(0.3f, 0.42f) * r, Vec2(0.3f, 0.18f) * r, -30.0f, Color{1.0f, 1.0f, 1.0f, 0.75f});
    // A faint light patch opposite the highlight makes the ball look round. It ends at alpha 0 and
    // has no visible border.
    c.FillCircle(Vec2(h) + Vec2(0.28f, 0.34f) * r, 0.35f * r,
                 Paint::Radial(Vec2(h) + Vec2(0.28f, 0.34f) * r, 0.35f * r, WithAlpha(Shade(base, 1.15f), 0.35f),
                               WithAlpha(base, 0.0f)));
    return c.ToImage();
}

engine::ImageData SoftDisc(int size, const Color& inner, const Color& outer)
{
    Canvas c(size, size);
    const float h = static_cast<float>(size) * 0.5f;
    // The disc touches the image's edges, so `outer` should have alpha 0, as both uses pass it;
    // otherwise a hard circle would show on the quad.
    c.FillCircle(Vec2(h), h, Paint::Radial(Vec2(h), h, inner, outer));
    return c.ToImage();
}

enum class Icon { Home, Random, Save, Left, Right };

// `s` is roughly half the icon's size, and shapes are given as multiples of it around `centre`.
// `col` fills the main shape; some details have colours of their own.
void DrawIcon(Canvas& c, Icon icon, Vec2 centre, float s, const Color& col)
{
    switch (icon) {
    case Icon::Home:
        c.FillPolygon(
            {centre + Vec2(-1.0f, -0.05f) * s, centre + Vec2(0.0f, -0.95f) * s, centre + Vec2(1.0f, -0.05f) * s}, col);
        c.FillRect(centre + Vec2(-0.68f, -0.15f) * s, centre + Vec2(0.68f, 0.8f) * s, col);
        c.FillRoundRect(centre + Vec2(-0.2f, 0.22f) * s, centre + Vec2(0.2f, 0.8f) * s, 0.08f * s,
                        Color{0.0f, 0.0f, 0.0f, 0.3f});
        break;
    case Icon::Random: {
        // The pips are a fixed green made to go with the green button, as the orange details of
        // Icon::Save go with its orange one. They do not follow the button's base colour, so a new
        // base needs new values here.
        const Color dot = Hex(0x1E8A61);
        c.FillRoundRect(centre - Vec2(0.85f) * s, centre + Vec2(0.85f) * s, 0.28f * s, col);
        const Vec2 pips[5] = {{-0.45f, -0.45f}, {0.45f, -0.45f}, {0.0f, 0.0f}, {-0.45f, 0.45f}, {0.45f, 0.45f}};
        for (Vec2 p : pips) c.FillCircle(centre + p * s, 0.15f * s, dot);
        break;
    }
    case Icon::Save:
        c.FillRoundRect(centre - Vec2(0.8f) * s, centre + Vec2(0.8f) * s, 0.12f * s, col);
        c.FillRect(centre + Vec2(-0.45f, -0.8f) * s, centre + Vec2(0.45f, -0.3f) * s, Hex(0xC7781E));
        c.FillRect(centre + Vec2(-0.5f, 0.1f) * s, centre + Vec2(0.5f, 0.8f) * s, Hex(0xC7781E));
        break;
    case Icon::Left:
    case Icon::Right: {
        // Mirrors one triangle for both arrows: the tip is at 0.75 * d, so it points left for -1
        // and right for 1.
        const float d = icon == Icon::Left ? -1.0f : 1.0f;
        c.FillPolygon({centre + Vec2(0.75f * d, 0.0f) * s, centre + Vec2(-0.45f * d, -0.8f) * s,
                       centre + Vec2(-0.45f * d, 0.8f) * s},
                      col);
        break;
    }
    }
}

// A button face: a rounded plate in the play screen's button colours with a white icon at the left
// (the label is the button's text) or centred when `centred`.
engine::ImageData ButtonFace(int w, int h, const Color& base, Icon icon, bool centred)
{
    Canvas c(w, h);
    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    const float r = fh * 0.22f;
    // A darker plate lies underneath and reaches the bottom of the image. The bright one above it
    // ends 4 pixels earlier and leaves a lip that makes the button look raised.
    c.FillRoundRect(Vec2(0.0f, 2.0f), Vec2(fw, fh), r, Shade(base, 0.7f));
    c.FillRoundRect(Vec2(0.0f), Vec2(fw, fh - 4.0f), r,
                    Paint::Linear(Vec2(0.0f), Shade(base, 1.12f), Vec2(0.0f, fh), Shade(base, 0.92f)));
    c.StrokeRoundRect(Vec2(1.5f), Vec2(fw - 1.5f, fh - 5.5f), r, 2.0f, WithAlpha(Shade(base, 1.4f), 0.6f));
    // Beside a label the icon's distance from the left edge depends on the height, not the width.
    // A 400 by 140 face puts it at (77, 65.8) with a size of 36.4. It sits slightly above the
    // middle because of the lip below.
    const Vec2 at = centred ? Vec2(fw * 0.5f, fh * 0.47f) : Vec2(fh * 0.55f, fh * 0.47f);
    DrawIcon(c, icon, at, fh * 0.26f, Hex(0xFFFFFF));
    return c.ToImage();
}

// A world-space banner for the browsers' titles.
engine::ImageData Banner(int w, int h, const Color& base)
{
    Canvas c(w, h);
    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    c.FillRoundRect(Vec2(0.0f), Vec2(fw, fh), fh * 0.3f,
                    Paint::Linear(Vec2(0.0f), Shade(base, 1.15f), Vec2(0.0f, fh), Shade(base, 0.85f)));
    c.StrokeRoundRect(Vec2(4.0f), Vec2(fw - 4.0f, fh - 4.0f), fh * 0.26f, 4.0f, Hex(0xFFE08A, 0.9f));
    return c.ToImage();
}

// ---------------------------------------------------------------------------------------------
// Meshes

engine::MeshData QuadMesh()
{
    // A unit square in the xy plane facing the camera (-z), uv v = 0 at the top.
    MeshKit k(1);
    const Vec3 n(0.0f, 0.0f, -1.0f);
    const uint32_t a = k.Vertex(Vec3(-0.5f, 0.5f, 0.0f), n, Vec2(0.0f, 0.0f));
    const uint32_t b = k.Vertex(Vec3(0.5f, 0.5f, 0.0f), n, Vec2(1.0f, 0.0f));
    const uint32_t c = k.Vertex(Vec3(0.5f, -0.5f, 0.0f), n, Vec2(1.0f, 1.0f));
    const uint32_t d = k.Vertex(Vec3(-0.5f, -0.5f, 0.0f), n, Vec2(0.0f, 1.0f));
    // Both triangles go round in the same direction and share the diagonal from a to c, so they
    // face the same way.
    k.Index(a, b, c);
    k.Index(a, c, d);
    return k.Take();
}

engine::MeshData NeedleMesh()
{
    // The pin's metal: a needle from the tip at the origin up into a collar under the head.
    MeshKit k(1);
    // Radius 0.075 at the upper end shrinks to 0 at the origin, so placing the mesh at a point
    // puts the tip exactly there.
    k.Frustum(Vec3(0.0f, 0.95f, 0.0f), Vec3(0.0f, 0.0f, 0.0f), 0.075f, 0.0f, 12, true);
    // The collar starts at 0.82, below the needle's upper end at 0.95, so the two parts overlap
    // and show no gap. It widens upwards from 0.17 to 0.27 to carry the head.
    k.Frustum(Vec3(0.0f, 0.82f, 0.0f), Vec3(0.0f, 0.98f, 0.0f), 0.17f, 0.27f, 16, true);
    return k.Take();
}

// ---------------------------------------------------------------------------------------------
// Materials and templates

engine::Material Lit(const Color& col)
{
    // Plain colour without a texture. Alpha is set to 1 whatever `col` holds.
    engine::Material m;
    m.color = engine::Vec4(col.r, col.g, col.b, 1.0f);
    return m;
}

engine::Material Picture(const std::string& texture, bool transparent)
{
    engine::Material m;
    m.texture = texture;
    // The pictures have their light and shade painted in, so scene lighting on top would shade
    // them twice.
    m.unlit = true;
    m.transparent = transparent;
    return m;
}

} // namespace

engine::ImageData DrawLevelMap(int theme, std::span<const Vec2> pins)
{
    // Out-of-range numbers fall back to the nearest theme: -1 becomes 0 and 12 becomes 7. The
    // painter must get the clamped value, because its theme number picks the seed and all theme
    // cases.
    theme = std::clamp(theme, 0, 7);
    Canvas c(kMapWidth, kMapHeight);
    MapPainter m(c, theme, pins);
    const Look look = LookOf(theme);
    PaintSky(m, look);
    PaintHorizon(m, look);
    PaintGround(m, look);
    PaintRoad(m, look);
    // Must come before Scatter, which asks Kept() about the landmarks' areas; in the other order
    // trees could grow inside a building.
    AddLandmarks(m);
    Scatter(m);
    // A greater y is farther away and goes first, so nearer items cover it. The stable sort keeps
    // items with equal y in the order they were queued, which also keeps their use of the random
    // generator in a fixed order.
    std::stable_sort(m.items.begin(), m.items.end(), [](const Item& a, const Item& b) { return a.y > b.y; });
    for (const Item& it : m.items) it.draw();
    if (look.night) PaintFireflies(m);
    return c.ToImage();
}

// Registers functions that make the assets rather than finished assets. They capture by value, so
// none of them depends on a local variable of this function.
void RegisterLevelMapArt(engine::Resources& res)
{
    res.RegisterMesh("LevelMap/Quad", [] { return QuadMesh(); });
    res.RegisterMesh("LevelMap/PinNeedle", [] { return NeedleMesh(); });

    // Eight materials, one for each theme number that DrawLevelMap accepts. They are opaque
    // because the map fills its whole picture.
    for (int t = 0; t < 8; ++t)
        res.RegisterMaterial("Materials/LevelMap/Themes" + std::to_string(t),
                             [t] { return Picture("BackGround/Themes" + std::to_string(t), false); });

    res.RegisterTexture("LevelMap/PinShadow", [] {
        return SoftDisc(64, Color{0.0f, 0.0f, 0.0f, 0.45f}, Color{0.0f, 0.0f, 0.0f, 0.0f});
    });
    res.RegisterTexture("LevelMap/PinGlow", [] { return SoftDisc(128, Hex(0xFFE27A, 0.85f), Hex(0xFFB02E, 0.0f)); });
    res.RegisterMaterial("Materials/LevelMap/PinShadow", [] { return Picture("LevelMap/PinShadow", true); });
    res.RegisterMaterial("Materials/LevelMap/PinGlow", [] { return Picture("LevelMap/PinGlow", true); });
    const std::pair<const char*, uint32_t> heads[3] = {
        {"PinIvory", 0xF2ECDA}, {"PinRed", 0xE2332C}, {"PinGreen", 0x35A852}};
    for (const auto& [name, rgb] : heads) {
        // The same string registers the texture and is looked up by the material, so it is built
        // once here. Both are copied into the closures, since they last for one turn of the loop
        // only.
        const std::string tex = std::string("LevelMap/") + name;
        const Color col = Hex(rgb);
        res.RegisterTexture(tex, [col] { return Ball(128, col); });
        res.RegisterMaterial(std::string("Materials/LevelMap/") + name, [tex] { return Picture(tex, true); });
    }
    res.RegisterMaterial("Materials/LevelMap/PinMetal", [] { return Lit(Hex(0xB9C0CC)); });

    // Button faces in the play screen's colours.
    const Color blue = Color{0.20f, 0.52f, 0.92f, 1.0f}, green = Color{0.16f, 0.62f, 0.45f, 1.0f};
    const Color orange = Color{0.93f, 0.58f, 0.13f, 1.0f}, slate = Color{0.33f, 0.38f, 0.50f, 1.0f};
    // These wide faces have their icon at the left and leave room for the button's text; the two
    // arrow faces further down have no label and centre it.
    res.RegisterTexture("LevelTexture2D/level_home", [blue] { return ButtonFace(400, 140, blue, Icon::Home, false); });
    res.RegisterTexture("LevelTexture2D/level_random",
                        [green] { return ButtonFace(400, 140, green, Icon::Random, false); });
    res.RegisterTexture("LevelTexture2D/level_save",
                        [orange] { return ButtonFace(400, 140, orange, Icon::Save, false); });
    res.RegisterTexture("LevelTexture2D/level_left", [slate] { return ButtonFace(160, 130, slate, Icon::Left, true); });
    res.RegisterTexture("LevelTexture2D/level_right",
                        [slate] { return ButtonFace(160, 130, slate, Icon::Right, true); });

    // The faces of the browsers' world-space buttons and titles.
    struct WorldDef {
        const char* name;
        Icon icon;
        Color base;
        int w, h;
    };
    const WorldDef defs[4] = {{"pblv_left", Icon::Left, slate, 256, 128},
                              {"pblv_right", Icon::Right, slate, 256, 128},
                              {"pblv_menu", Icon::Home, blue, 128, 128},
                              {"pblv_random", Icon::Random, green, 128, 128}};
    // The closure copies the whole entry, because `defs` is gone after this function. The copied
    // name pointer stays valid, as it points to a string literal.
    for (const WorldDef& d : defs) {
        const std::string name = d.name, tex = std::string("Level/") + d.name;
        res.RegisterTexture(tex, [d] { return ButtonFace(d.w, d.h, d.base, d.icon, true); });
        res.RegisterMaterial("Materials/Level/" + name, [tex] { return Picture(tex, true); });
    }
    // The title's texture and material follow the same naming scheme as the loop above, but its
    // face is a banner without an icon.
    res.RegisterTexture("Level/pblv_title", [] { return Banner(512, 128, Hex(0x8E3B2E)); });
    res.RegisterMaterial("Materials/Level/pblv_title", [] { return Picture("Level/pblv_title", true); });
}

} // namespace mj::art
