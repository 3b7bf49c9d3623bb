/*
 * Paints trees, roofs, clouds and ridges onto a Canvas by laying filled shapes over one another,
 * so the order of the calls inside a function decides what covers what. Canopy is the building
 * block that RoundTree stacks into a crown; the other motifs draw straight on the canvas. Nothing
 * is remembered between calls: what changes is the canvas and, in RoundTree and Palm, the state of
 * the caller's random generator.
 */
#include "art/Motifs.h"

#include <cmath>
#include <vector>

namespace mj::art {

namespace {
constexpr float kPi = 3.14159265f;
}

void Canopy(Canvas& c, Vec2 centre, float r, const Color& col)
{
    // The dark disc sits 0.12 r lower and shows only where the lit disc leaves it free: it ends
    // 1.12 r below the centre, the lit one 0.96 r, so a shadow up to 0.16 r thick remains
    // underneath.
    c.FillCircle(centre + Vec2(0.0f, 0.12f * r), r, Shade(col, 0.72f));
    c.FillCircle(centre, r * 0.96f,
                 Paint::Radial(centre - Vec2(0.35f, 0.45f) * r, r * 1.5f, Shade(col, 1.18f), Shade(col, 0.86f)));
}

void RoundTree(Canvas& c, Vec2 foot, float u, const std::vector<Color>& leaves, const Color& trunk, Rng* rng, int extra)
{
    const Color leaf = leaves.empty() ? Hex(0x4F9E3F) : leaves[0];
    c.FillRoundRect(foot + Vec2(-0.17f * u, -1.5f * u), foot + Vec2(0.17f * u, 0.0f), 0.1f * u, trunk);
    const Vec2 top = foot + Vec2(0.0f, -2.25f * u);
    Canopy(c, top + Vec2(-0.55f * u, 0.35f * u), 0.72f * u, leaf);
    Canopy(c, top + Vec2(0.55f * u, 0.3f * u), 0.76f * u, leaf);
    Canopy(c, top + Vec2(0.0f, -0.3f * u), 0.86f * u, leaf);
    // Leaving here keeps the generator untouched for a plain tree, and an empty `leaves` must not
    // reach the modulo by its size below.
    if (!rng || leaves.empty()) return;
    for (int i = 0; i < extra; ++i) {
        // The square root spreads the discs evenly over the area; a plain uniform radius would
        // crowd them round the middle.
        const float a = rng->Range(0.0f, 2.0f * kPi), d = std::sqrt(rng->Uniform()) * 1.05f * u;
        const Vec2 p = top + Vec2(std::cos(a) * d, std::sin(a) * d * 0.75f);
        const Color& col = leaves[static_cast<size_t>(rng->Next() % leaves.size())];
        c.FillCircle(p, u * rng->Range(0.22f, 0.36f), col);
    }
}

void Pine(Canvas& c, Vec2 foot, float u, const Color& col, bool snow, float width)
{
    c.FillRect(foot + Vec2(-0.14f * u * width, -0.8f * u), foot + Vec2(0.14f * u * width, 0.0f), Hex(0x5C3D24));
    const float widths[3] = {1.05f, 0.85f, 0.62f};
    // Tiers go from the bottom up, so each covers the tip of the one below: bases lie 0.6, 1.4 and
    // 2.2 u above the foot, tips at 1.9, 2.7 and 3.5 u.
    for (int i = 0; i < 3; ++i) {
        const float base = -0.6f * u - static_cast<float>(i) * 0.8f * u;
        const float w = widths[i] * u * width, h = 1.3f * u;
        c.FillPolygon({foot + Vec2(-w, base), foot + Vec2(w, base), foot + Vec2(0.0f, base - h)}, Shade(col, 0.85f));
        c.FillPolygon({foot + Vec2(0.0f, base), foot + Vec2(w, base), foot + Vec2(0.0f, base - h)}, Shade(col, 1.1f));
        if (snow) {
            // A tier narrows evenly to its tip, so at 0.58 of its height the half width left is
            // 0.42 w. The two factors must add up to 1 for the snow cap to meet the sloping sides.
            c.FillPolygon({foot + Vec2(-0.42f * w, base - 0.58f * h), foot + Vec2(0.42f * w, base - 0.58f * h),
                           foot + Vec2(0.0f, base - h)},
                          Hex(0xF8FBFF));
            c.FillEllipse(foot + Vec2(-0.45f * w, base - 0.04f * u), Vec2(0.4f * w, 0.1f * u), 0.0f, Hex(0xEEF4FB));
        }
    }
}

void Palm(Canvas& c, Rng& rng, Vec2 foot, Vec2 top, float frond, const Color& leaf)
{
    // Derives the unit from the frond length, so trunk width and coconuts grow along with the
    // fronds.
    const float u = frond / 1.7f;
    // The trunk leans more towards its top: a curve that leaves the foot straight up.
    const auto trunk = Canvas::QuadBezier(foot, Vec2(foot.x, (foot.y + top.y) * 0.5f), top, 9);
    for (size_t i = 1; i < trunk.size(); ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(trunk.size() - 1);
        c.Line(trunk[i - 1], trunk[i], (0.34f - 0.12f * t) * u, i % 2 ? Hex(0x9A7346) : Hex(0x7E5B35));
    }
    for (int k = 0; k < 7; ++k) {
        // Angles run from -160 to -22 degrees in steps of 23, plus up to 6 of jitter; negative
        // ones point up the screen, so the fronds fan out above the trunk.
        const float a = (-160.0f + static_cast<float>(k) * 23.0f + rng.Range(-6.0f, 6.0f)) * kPi / 180.0f;
        const Vec2 dir(std::cos(a), std::sin(a));
        // Raising the middle by 0.25 u and dropping the tip by 0.55 u makes the straight-edged
        // frond look arched.
        const Vec2 tip = top + dir * 1.7f * u + Vec2(0.0f, 0.55f * u);
        const Vec2 mid = top + dir * 0.9f * u - Vec2(0.0f, 0.25f * u);
        const Vec2 side(-dir.y, dir.x);
        c.FillPolygon({top, mid + side * 0.3f * u, tip, mid - side * 0.3f * u}, k % 2 ? leaf : Shade(leaf, 1.15f));
    }
    c.FillCircle(top + Vec2(-0.15f * u, 0.2f * u), 0.17f * u, Hex(0x6B4A2A));
    c.FillCircle(top + Vec2(0.18f * u, 0.24f * u), 0.17f * u, Hex(0x5A3D22));
}

void Roof(Canvas& c, Vec2 centre, float halfW, float h, const Color& col, const Color& rim, float mirrorY)
{
    std::vector<Vec2> pts;
    pts.push_back(centre + Vec2(-halfW * 1.12f, -h * 0.1f));
    auto curve = Canvas::QuadBezier(centre + Vec2(-halfW * 1.12f, -h * 0.1f), centre + Vec2(-halfW * 0.55f, -h * 0.15f),
                                    centre + Vec2(-halfW * 0.25f, -h), 8);
    pts.insert(pts.end(), curve.begin(), curve.end());
    auto curve2 = Canvas::QuadBezier(centre + Vec2(halfW * 0.25f, -h), centre + Vec2(halfW * 0.55f, -h * 0.15f),
                                     centre + Vec2(halfW * 1.12f, -h * 0.1f), 8);
    pts.insert(pts.end(), curve2.begin(), curve2.end());
    pts.push_back(centre + Vec2(halfW * 0.9f, h * 0.12f));
    pts.push_back(centre + Vec2(-halfW * 0.9f, h * 0.12f));
    // The lower edge is kept as its own open line, so that the rim follows the eaves and leaves
    // the ridge bare.
    std::vector<Vec2> eave = {centre + Vec2(-halfW * 1.12f, -h * 0.1f), centre + Vec2(-halfW * 0.9f, h * 0.12f),
                              centre + Vec2(halfW * 0.9f, h * 0.12f), centre + Vec2(halfW * 1.12f, -h * 0.1f)};
    Vec2 light = centre - Vec2(0.0f, h), dark = centre;
    if (mirrorY > 0.0f) {
        // Reflects a height about the water line: with mirrorY 100, y 90 becomes 110. The
        // gradient's ends are flipped too, which keeps the light end at the ridge. A mirrorY of 0
        // or less means no reflection.
        auto flip = [mirrorY](Vec2& p) { p.y = 2.0f * mirrorY - p.y; };
        for (Vec2& p : pts) flip(p);
        for (Vec2& p : eave) flip(p);
        flip(light);
        flip(dark);
    }
    c.FillPolygon(pts, Paint::Linear(light, Shade(col, 1.2f), dark, Shade(col, 0.85f)));
    if (rim.a > 0.0f) c.Path(eave, 0.08f * h, rim);
}

void Cloud(Canvas& c, Vec2 at, float width, const Color& col)
{
    // The shape is laid out 124 wide, twice the base ellipse's half width of 62, and scaled from
    // there.
    const float s = width / 124.0f;
    const Color shade = WithAlpha(Mix(col, Hex(0xB8CFE6), 0.35f), col.a);
    c.FillEllipse(at + Vec2(0, 6) * s, Vec2(62, 18) * s, 0.0f, shade);
    c.FillCircle(at + Vec2(-28, -4) * s, 22 * s, col);
    c.FillCircle(at + Vec2(4, -16) * s, 30 * s, col);
    c.FillCircle(at + Vec2(34, -2) * s, 20 * s, col);
    c.FillEllipse(at + Vec2(0, 2) * s, Vec2(58, 15) * s, 0.0f, col);
}

void Ridge(Canvas& c, float x0, float x1, float y, float amp, float waves, float phase, const Paint& p, float bottom)
{
    std::vector<Vec2> pts;
    const int n = 64;
    const float w = x1 - x0;
    for (int i = 0; i <= n; ++i) {
        const float x = x0 + w * static_cast<float>(i) / static_cast<float>(n);
        const float t = (x - x0) * waves / w * 2.0f * kPi;
        // The weights 0.65 and 0.35 add up to 1, so the top stays within `amp` of y. The second
        // wave's factor of 2.3 keeps the hills from looking alike. x1 must differ from x0, as t
        // divides by the width.
        pts.emplace_back(x, y - amp * (0.65f * std::sin(t + phase) + 0.35f * std::sin(2.3f * t + 1.7f * phase)));
    }
    // Pushes both side edges 2 pixels outwards, so that they fall outside the range x0 to x1.
    pts.front().x = x0 - 2.0f;
    pts.back().x = x1 + 2.0f;
    pts.emplace_back(x1 + 2.0f, bottom);
    pts.emplace_back(x0 - 2.0f, bottom);
    c.FillPolygon(pts, p);
}

} // namespace mj::art
