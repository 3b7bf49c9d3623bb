// The Gem faces: seven cuts (silhouettes) in five colours, each with a numeral in its table.
// Cut and numeral alone identify a gem (for players who cannot tell the colours apart); the
// colour goes with the numeral, so it is a second, redundant cue.
#include "art/TileFaces.h"

#include "art/Fonts.h"
#include "art/Palette.h"

namespace mj::art {

namespace {

using Pts = std::vector<Vec2>;

struct Cut {
    Pts outline;
    Vec2 centre; // the point facets converge to; the numeral sits here
};

Cut MakeCut(int shape)
{
    Cut cut;
    switch (shape) {
    case 0: // round brilliant
        cut.outline = Canvas::ArcPoints(Vec2(50, 50), Vec2(38), -90, 240, 11);
        cut.centre = Vec2(50, 50);
        break;
    case 1: // cushion: a square with cut corners
        cut.outline = {Vec2(28, 15), Vec2(72, 15), Vec2(85, 28), Vec2(85, 72),
                       Vec2(72, 85), Vec2(28, 85), Vec2(15, 72), Vec2(15, 28)};
        cut.centre = Vec2(50, 50);
        break;
    case 2: // trillion: a triangle with blunt corners
        cut.outline = {Vec2(45, 13), Vec2(55, 13), Vec2(92, 76), Vec2(87, 85), Vec2(13, 85), Vec2(8, 76)};
        cut.centre = Vec2(50, 60);
        break;
    case 3: { // heart
        for (int i = 0; i < 26; ++i) {
            const float t = static_cast<float>(i) / 26.0f * 6.2831853f;
            const float x = 16.0f * std::pow(std::sin(t), 3.0f);
            const float y = 13.0f * std::cos(t) - 5.0f * std::cos(2 * t) - 2.0f * std::cos(3 * t) - std::cos(4 * t);
            cut.outline.push_back(Vec2(50.0f + 2.6f * x, 45.0f - 2.6f * y));
        }
        cut.centre = Vec2(50, 52);
        break;
    }
    case 4: { // pear: a drop with the point up
        cut.outline.push_back(Vec2(50, 8));
        const Pts arc = Canvas::ArcPoints(Vec2(50, 62), Vec2(28), -31.2f, 211.2f, 10);
        cut.outline.insert(cut.outline.end(), arc.begin(), arc.end());
        cut.centre = Vec2(50, 60);
        break;
    }
    case 5: // lozenge
        cut.outline = {Vec2(50, 7), Vec2(83, 50), Vec2(50, 93), Vec2(17, 50)};
        cut.centre = Vec2(50, 50);
        break;
    default: // the brilliant seen from the side: flat crown, pointed pavilion
        cut.outline = {Vec2(30, 18), Vec2(70, 18), Vec2(91, 39), Vec2(50, 90), Vec2(9, 39)};
        cut.centre = Vec2(50, 42);
        break;
    }
    return cut;
}

Pts ScaleAbout(const Pts& pts, Vec2 c, float k)
{
    Pts out;
    out.reserve(pts.size());
    for (const Vec2& p : pts) out.push_back(c + (p - c) * k);
    return out;
}

void Sparkle(Canvas& c, Vec2 p, float r)
{
    Pts star;
    for (int i = 0; i < 8; ++i) {
        const float a = static_cast<float>(i) * 45.0f * engine::kDeg2Rad;
        const float rr = i % 2 ? r * 0.22f : r;
        star.push_back(p + rr * Vec2(std::cos(a), std::sin(a)));
    }
    c.FillPolygon(star, Color{1, 1, 1, 0.95f});
}

void DrawGem(Canvas& c, const Cut& cut, const Color& col, int mark)
{
    const Vec2 light = glm::normalize(Vec2(-0.6f, -0.8f));
    // The shadow is the same shape, offset down and right.
    Pts shadow = cut.outline;
    for (Vec2& p : shadow) p += Vec2(2.5f, 3.5f);
    c.FillPolygon(shadow, Color{0.2f, 0.12f, 0.05f, 0.22f});
    c.FillPolygon(cut.outline, Shade(col, 0.42f));
    const Pts rim = ScaleAbout(cut.outline, cut.centre, 0.93f);
    const Pts table = ScaleAbout(cut.outline, cut.centre, 0.56f);
    const size_t n = rim.size();
    for (size_t i = 0; i < n; ++i) {
        const size_t j = (i + 1) % n;
        const Vec2 e = rim[j] - rim[i];
        Vec2 normal = glm::normalize(Vec2(e.y, -e.x));
        if (glm::dot(normal, (rim[i] + rim[j]) * 0.5f - cut.centre) < 0.0f) normal = -normal;
        const float k = glm::dot(normal, light);
        c.FillPolygon({rim[i], rim[j], table[j], table[i]}, Shade(col, k >= 0.0f ? 1.0f + 0.5f * k : 1.0f + 0.4f * k));
    }
    const Vec2 lo = cut.centre - Vec2(20), hi = cut.centre + Vec2(20);
    c.FillPolygon(table, Paint::Linear(lo, Shade(col, 1.35f), hi, Shade(col, 0.9f)));
    c.StrokePolygon(table, 1.2f, WithAlpha(Shade(col, 1.6f), 0.7f));
    c.StrokePolygon(cut.outline, 1.6f, Shade(col, 0.35f));
    Sparkle(c, cut.centre + Vec2(-22, -19), 7.0f);
    // The numeral is the gem's largest mark, in heavy white with a dark rim, so that it still reads
    // when the tile is only some twenty pixels across.
    if (const Font* f = CjkFont(true))
        c.Glyph(*f, static_cast<char32_t>(U'0' + mark), cut.centre + Vec2(0, 1.0f), Vec2(56), Color{1, 1, 1, 1}, 7.5f,
                Shade(col, 0.22f));
}

} // namespace

const std::array<GemSpec, kGemFaceCount>& GemTable()
{
    static const std::array<GemSpec, kGemFaceCount> table = [] {
        std::array<GemSpec, kGemFaceCount> t{};
        // Numeral k (1..5) in every cut; the last cut has no 5.
        for (int i = 0; i < kGemFaceCount; ++i)
            t[static_cast<size_t>(i)] = GemSpec{i % kGemShapeCount, i / kGemShapeCount, i / kGemShapeCount + 1};
        return t;
    }();
    return table;
}

Color GemColour(int colour)
{
    static constexpr Color kColours[kGemColourCount] = {Hex(0xDC1E3C), Hex(0xF0A010), Hex(0x16A552), Hex(0x1F63D6),
                                                        Hex(0x9440CC)};
    return kColours[std::clamp(colour, 0, kGemColourCount - 1)];
}

void DrawGemFace(Canvas& c, int index)
{
    if (index < 0 || index >= kGemFaceCount) return;
    const GemSpec& g = GemTable()[static_cast<size_t>(index)];
    DrawGem(c, MakeCut(g.shape), GemColour(g.colour), g.mark);
}

} // namespace mj::art
