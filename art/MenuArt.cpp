/*
 * Paints the menu's title, help panel, theme cards, frames, arrows and style tiles in code, and
 * builds a few UI and tile templates. RegisterMenuArt is the way in: it hands the resource system
 * a path and a callback for each item. A picture callback makes a Canvas measured in design units,
 * paints it from back to front, so later shapes cover earlier ones, and returns its image. The
 * theme scenes share one card size and take a generator seeded from the theme number, so adding,
 * removing or reordering random draws changes whatever is painted after them. Text goes through
 * DrawLine, and callers must cope with a null font.
 */
#include "art/MenuArt.h"

#include "art/Canvas.h"
#include "art/Motifs.h"
#include "art/Fonts.h"
#include "art/Palette.h"
#include "art/Rng.h"
#include "art/TileFaces.h"
#include "engine/Engine.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace mj::art {

namespace {

using engine::ImageData;

constexpr float kPi = 3.14159265f;

// ---------------------------------------------------------------------------------------------
// Text drawn into pictures: one line of glyphs laid out by their ink widths.

std::u32string Utf32(const std::string& s)
{
    // Decodes UTF-8 by hand. The lead byte's high bits give the number of bytes that follow, and
    // each of those adds six bits. For example E4 B8 AD starts as 4, becomes 0x138 and ends as
    // 0x4E2D. The input is taken to be well-formed, since following bytes are masked but not
    // checked.
    std::u32string out;
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        char32_t cp = 0;
        int extra = 0;
        if (c < 0x80) cp = c;
        else if ((c >> 5) == 0x6) cp = c & 0x1F, extra = 1;
        else if ((c >> 4) == 0xE) cp = c & 0x0F, extra = 2;
        else cp = c & 0x07, extra = 3;
        ++i;
        // The size test stops a sequence cut off at the end of the string from reading past it;
        // the bits gathered so far are still pushed.
        for (int k = 0; k < extra && i < s.size(); ++k, ++i) cp = (cp << 6) | (static_cast<unsigned char>(s[i]) & 0x3F);
        out.push_back(cp);
    }
    return out;
}

// DrawLine takes this by value and may shrink em, outline and shadow in its own copy, so a
// caller's style stays as it was. Spacing needs no such scaling because it is a fraction of em.
struct TextStyle {
    float em = 100.0f;     // design units
    float spacing = 0.08f; // gap between glyphs, in em
    float maxWidth = 1e9f; // the line shrinks to fit
    Paint paint{Hex(0xFFFFFF)};
    float outline = 0.0f; // design units
    Color outlineColor{};
    Vec2 shadow{0.0f}; // offset of a soft dark copy below, none when zero
};

// Ink widths (design units) of each glyph; spaces are a fixed gap.
std::vector<float> GlyphWidths(const Canvas& c, const Font& f, const std::u32string& text, float em)
{
    // One entry per code point, spaces included, so that w[i] belongs to text[i] when the line is
    // laid out.
    std::vector<float> w;
    for (char32_t cp : text) {
        if (cp == U' ') {
            w.push_back(0.30f * em);
            continue;
        }
        // The glyph is rendered at the canvas's pixel size and its bitmap width divided back into
        // design units. Measuring therefore costs a render per glyph, and the width leaves out any
        // outline added when drawing.
        const Font::Bitmap bm = f.RenderCentred(cp, Vec2(em * c.Scale()), Vec2(0.0f));
        w.push_back(static_cast<float>(bm.width) / c.Scale());
    }
    return w;
}

void DrawLine(Canvas& c, const Font& f, const std::string& utf8, Vec2 centre, TextStyle st)
{
    const std::u32string text = Utf32(utf8);
    // Without this return an empty string would reach total(), where size() - 1 is unsigned and
    // would wrap to a huge gap count.
    if (text.empty()) return;
    auto total = [&](const std::vector<float>& w) {
        float t = 0.0f;
        for (float x : w) t += x;
        // A line of n glyphs has n - 1 gaps, so there is none after the last one.
        return t + st.spacing * st.em * static_cast<float>(w.size() - 1);
    };
    std::vector<float> w = GlyphWidths(c, f, text, st.em);
    // A line that is too wide is scaled once to fit: 800 units against a limit of 680 gives k =
    // 0.85, and an em of 172 becomes 146.2. A line that already fits is never enlarged.
    if (const float t = total(w); t > st.maxWidth) {
        const float k = st.maxWidth / t;
        st.em *= k;
        st.outline *= k;
        st.shadow *= k;
        // The widths are measured again rather than multiplied by k, because bitmap widths are
        // whole pixels and do not scale exactly.
        w = GlyphWidths(c, f, text, st.em);
    }
    // Lays the line out from left to right around centre.x. x is the left edge of the current
    // glyph, so half its width is added to find the point it is drawn at; a space draws nothing
    // but still moves x on.
    auto pass = [&](Vec2 offset, const Paint& paint, float outline, const Color& outlineColor) {
        float x = centre.x - 0.5f * total(w);
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] != U' ')
                c.Glyph(f, text[i], Vec2(x + 0.5f * w[i], centre.y) + offset, st.em, paint, outline, outlineColor);
            x += w[i] + st.spacing * st.em;
        }
    };
    // The shadow goes down first so that the text covers it. Its outline has the same dark colour
    // and width as the text's outline, which gives both the same silhouette.
    if (st.shadow != Vec2(0.0f)) {
        const Color dark{0.0f, 0.0f, 0.0f, 0.38f};
        pass(st.shadow, dark, st.outline, dark);
    }
    pass(Vec2(0.0f), st.paint, st.outline, st.outlineColor);
}

// ---------------------------------------------------------------------------------------------
// Shapes

// A canvas for a design of w x h units drawn at `scale` pixels per unit.
Canvas MakeCanvas(float w, float h, float scale, const Color& fill = Color{0, 0, 0, 0})
{
    // The pixel size is rounded to the nearest whole number, so 520 x 720 units at 0.8 make 416 x
    // 576 pixels. Setting the view here lets the painters work in design units whatever the scale.
    Canvas c(static_cast<int>(std::lround(w * scale)), static_cast<int>(std::lround(h * scale)), fill);
    c.SetView(Vec2(0.0f), scale);
    return c;
}

void Glow(Canvas& c, Vec2 centre, float r, const Color& col, float alpha)
{
    // The gradient reaches zero alpha exactly at the circle's radius, so no edge shows. Both ends
    // keep the same colour, and only the opacity changes.
    c.FillCircle(centre, r, Paint::Radial(centre, r, WithAlpha(col, alpha), WithAlpha(col, 0.0f)));
}

// The motifs of art/Motifs sized for the cards: a tree `height` from foot to the crown's middle, a
// pine `h` tall and slim, a cloud of the old scale s (1 = 124 units across).
void CardTree(Canvas& c, Rng& rng, Vec2 foot, float height, const Color& trunk, const std::vector<Color>& leaves,
              int discs)
{
    // RoundTree is given a unit size instead of a height, so a height of 270 becomes 100.
    RoundTree(c, foot, height / 2.7f, leaves, trunk, &rng, discs);
}
void CardPine(Canvas& c, Vec2 foot, float h, const Color& col, bool snow) { Pine(c, foot, h / 3.5f, col, snow, 0.7f); }
void CardCloud(Canvas& c, Vec2 at, float s, float alpha = 0.92f) { Cloud(c, at, 124.0f * s, Hex(0xFFFFFF, alpha)); }

// A mahjong tile seen from the front: green back, ivory body, and a face glyph.
void FrontTile(Canvas& c, const Font* font, Vec2 centre, Vec2 size, char32_t glyph, const Color& ink)
{
    // The green back is the same shape as the ivory front, moved down by a tenth of the height.
    // The front is painted over it and leaves just that strip visible: 15.6 units on a tile 156
    // high.
    const Vec2 h = size * 0.5f;
    const float r = 0.16f * size.x;
    c.FillRoundRect(centre - h + Vec2(0.0f, 0.1f * size.y), centre + h + Vec2(0.0f, 0.1f * size.y), r,
                    Paint::Linear(centre, Hex(0x3A9B68), centre + Vec2(0, h.y), Hex(0x1F6B45)));
    c.FillRoundRect(centre - h, centre + h, r,
                    Paint::Linear(centre - Vec2(0, h.y), Hex(0xFFFDF5), centre + Vec2(0, h.y), kTileIvory));
    c.StrokeRoundRect(centre - h, centre + h, r, 0.025f * size.x, WithAlpha(Hex(0x6B5A3A), 0.35f));
    // A missing font leaves a blank tile instead of failing, which DrawMenuTitle relies on.
    if (font) c.Glyph(*font, glyph, centre, 0.68f * size.y, ink);
}

// Light and deep gold are the two ends of the gradients on rings, arrows, the panel border and
// headings, so a change here recolours them together.
const Color kGoldLight = Hex(0xFFF1A8);
const Color kGoldDeep = Hex(0xE59A1C);
const Color kGoldRim = Hex(0xF4C24A);
const Color kInkBrown = Hex(0x4A1F08);

// ---------------------------------------------------------------------------------------------
// Theme pictures (520 x 720 design units, y down)

constexpr float W = kThemeCardW, H = kThemeCardH;

// Sky, sun and clouds come first, then three ridges from far to near, the path, the trees and
// finally the flowers and petals. The larger tree is painted before the smaller one, and both draw
// on the shared generator ahead of the flowers.
void SpringGarden(Canvas& c, Rng& rng)
{
    c.FillRect(Vec2(0), Vec2(W, 480), Paint::Linear(Vec2(0, 0), Hex(0x7CC8F2), Vec2(0, 480), Hex(0xE9F7FF)));
    Glow(c, Vec2(410, 110), 150, Hex(0xFFF4C2), 0.9f);
    c.FillCircle(Vec2(410, 110), 38, Hex(0xFFF8DC));
    CardCloud(c, Vec2(120, 120), 1.0f);
    CardCloud(c, Vec2(300, 210), 0.7f);
    Ridge(c, 0.0f, W, 420, 28, 1.3f, 0.4f, Hex(0xB5DDA4), H);
    Ridge(c, 0.0f, W, 468, 22, 1.8f, 2.1f, Hex(0x8CCB74), H);
    Ridge(c, 0.0f, W, 530, 14, 1.1f, 4.0f, Paint::Linear(Vec2(0, 520), Hex(0x6CBF55), Vec2(0, H), Hex(0x3F9140)), H);
    // A path winding to the hills.
    c.FillPolygon({Vec2(170, H), Vec2(250, 600), Vec2(300, 540), Vec2(282, 530), Vec2(228, 590), Vec2(120, H)},
                  Paint::Linear(Vec2(0, 530), Hex(0xE9DDB0), Vec2(0, H), Hex(0xD9C48A)));
    // Cherry trees.
    const std::vector<Color> pinks = {Hex(0xF7B6C8), Hex(0xF291B0), Hex(0xFFD3E0), Hex(0xE97FA0)};
    CardTree(c, rng, Vec2(115, 640), 270, Hex(0x6B4030), pinks, 46);
    CardTree(c, rng, Vec2(420, 560), 150, Hex(0x6B4030), {Hex(0xFFD9E4), Hex(0xF7B6C8), Hex(0xFBC4D4)}, 26);
    // Flowers on the meadow and petals in the air.
    const Color petals[] = {Hex(0xFFFFFF), Hex(0xFFD84D), Hex(0xFF8FB1), Hex(0xE2483D), Hex(0xB889F0)};
    for (int i = 0; i < 70; ++i) {
        const Vec2 p(rng.Range(0, W), rng.Range(560, H));
        // Keeps flowers off the path. The limit slopes from y = 560 at x = 120 to y = 596 at x =
        // 300, so a point at (200, 650) is below its limit of 576 and is dropped. Dropped points
        // still count towards the 70, so fewer flowers appear.
        if (p.x > 120 && p.x < 300 && p.y > 560 + (p.x - 120) * 0.2f) continue;
        // Flowers grow towards the viewer: the factor is about 0.67 at y = 560 and 1.2 at y = 720,
        // so radii run from about 2.7 to 9.6.
        const float r = rng.Range(4, 8) * (0.6f + 0.6f * (p.y - 540) / 180.0f);
        // The 5 is the number of entries in petals, so the two must change together.
        c.FillCircle(p, r, petals[rng.Next() % 5]);
        c.FillCircle(p, r * 0.35f, Hex(0xFFE27A));
    }
    for (int i = 0; i < 18; ++i)
        c.FillEllipse(Vec2(rng.Range(20, W - 20), rng.Range(80, 520)), Vec2(6, 3.5f), rng.Range(0, 180),
                      WithAlpha(Hex(0xF7A8C0), 0.9f));
}

// The sky ends at 410 while the water starts at 405, and the waterline of the pavilion is y = 500,
// which both the mirrored shapes and the mirrored roof depend on.
void LakesidePavilion(Canvas& c, Rng& rng)
{
    c.FillRect(Vec2(0), Vec2(W, 410), Paint::Linear(Vec2(0, 0), Hex(0x5E93D1), Vec2(0, 410), Hex(0xFBD5B0)));
    Glow(c, Vec2(370, 350), 170, Hex(0xFFD9A0), 0.8f);
    c.FillCircle(Vec2(370, 350), 34, Hex(0xFFF0C8));
    CardCloud(c, Vec2(110, 150), 0.8f, 0.75f);
    Ridge(c, 0.0f, W, 330, 55, 1.2f, 1.0f, Hex(0x9CB0CF), 420);
    Ridge(c, 0.0f, W, 372, 30, 2.0f, 3.0f, Hex(0x7890B6), 420);
    c.FillRect(Vec2(0, 405), Vec2(W, H), Paint::Linear(Vec2(0, 405), Hex(0x8DBFE0), Vec2(0, H), Hex(0x24598C)));
    // This thin strip covers the seam where the water's top edge overlaps the sky and serves as
    // the far shore.
    c.FillRect(Vec2(0, 402), Vec2(W, 408), Hex(0x5C6F8E));
    // The sun's glitter on the water.
    for (int i = 0; i < 14; ++i) {
        // The glints run from y = 420 to 602 under the sun's x of 370, and their half-width tapers
        // from 40 to 16.6 on the way down.
        const float y = 420 + static_cast<float>(i) * 14.0f;
        c.FillEllipse(Vec2(370 + rng.Range(-10, 10), y), Vec2(40.0f - static_cast<float>(i) * 1.8f, 2.5f), 0.0f,
                      WithAlpha(Hex(0xFFE2A8), 0.55f));
    }
    // The pavilion over the water and its reflection.
    auto pavilion = [&](float flip, float alpha) {
        // For the reflection, y is mirrored about 500: the deck's top at 488 goes to 512 and the
        // eaves' 395 to 605. For the upright building y is returned as it is.
        auto Y = [&](float y) { return flip > 0 ? y : 2.0f * 500.0f - y; };
        const Color wood = WithAlpha(Hex(0x6E3F24), alpha), red = WithAlpha(Hex(0xB5372A), alpha);
        const Color roof = WithAlpha(Hex(0x2E4A47), alpha), rim = WithAlpha(Hex(0xD7A64A), alpha);
        // Mirroring swaps which of the two y values is smaller, so min and max restore the
        // top-left, bottom-right order for the rectangle.
        c.FillRect(Vec2(240, std::min(Y(488), Y(500))), Vec2(500, std::max(Y(488), Y(500))), wood);
        for (float x : {262.0f, 322.0f, 418.0f, 478.0f})
            c.FillRect(Vec2(x - 6, std::min(Y(395), Y(488))), Vec2(x + 6, std::max(Y(395), Y(488))), red);
        c.FillRect(Vec2(250, std::min(Y(430), Y(438))), Vec2(490, std::max(Y(430), Y(438))), wood);
        if (flip > 0) {
            Roof(c, Vec2(370, 398), 290.0f / 2.24f, 92, roof, rim);
            c.FillCircle(Vec2(370, 300), 8, rim);
        } else {
            // The roof cannot go through Y, so it is given the mirror line itself as an extra
            // argument. That 500 must match the one in Y.
            Roof(c, Vec2(370, 398), 290.0f / 2.24f, 92, roof, rim, 500.0f);
        }
    };
    // The faint reflection is painted before the solid building, so the real one stays on top
    // wherever they touch.
    pavilion(-1.0f, 0.28f);
    pavilion(1.0f, 1.0f);
    // A willow on the left bank.
    c.FillPolygon({Vec2(30, H), Vec2(62, 360), Vec2(86, 360), Vec2(84, H)}, Hex(0x4F3524));
    // Sixteen strands leave the same point in the crown and end 9 units apart at x = 20 to 155,
    // each hanging 160 to 260 units below its own random y0.
    for (int i = 0; i < 16; ++i) {
        const float x0 = 20 + static_cast<float>(i) * 9.0f, y0 = 330 + rng.Range(-30, 20);
        const auto branch = Canvas::QuadBezier(Vec2(74, 350), Vec2(x0 + 20, y0 - 40),
                                               Vec2(x0, y0 + rng.Range(160, 260)), 12);
        c.Path(branch, 4.0f, WithAlpha(i % 2 ? Hex(0x7DB548) : Hex(0x5E9A3A), 0.95f));
    }
    // Lotus leaves.
    for (int i = 0; i < 7; ++i)
        c.FillEllipse(Vec2(rng.Range(110, 330), rng.Range(600, 700)), Vec2(rng.Range(18, 30), rng.Range(6, 9)), 0.0f,
                      i % 3 ? Hex(0x4E9A4A) : Hex(0x6DB35A));
    c.FillCircle(Vec2(230, 640), 8, Hex(0xF59AB8));
}

void FarmFields(Canvas& c, Rng& rng)
{
    c.FillRect(Vec2(0), Vec2(W, 420), Paint::Linear(Vec2(0, 0), Hex(0x58B9EE), Vec2(0, 420), Hex(0xD6F2FF)));
    Glow(c, Vec2(100, 110), 140, Hex(0xFFF2B0), 0.9f);
    c.FillCircle(Vec2(100, 110), 40, Hex(0xFFF6C8));
    CardCloud(c, Vec2(330, 130), 0.9f);
    CardCloud(c, Vec2(190, 230), 0.55f);
    struct Band {
        float y;
        uint32_t rgb;
        bool rows;
    };
    // Listed from far to near, because each band is painted over the lower part of the one before.
    // The index also drives the look: nearer bands get larger waves, wider row spacing and thicker
    // row lines.
    const Band bands[] = {{380, 0xA4CF64, false},
                          {420, 0xEAC95A, true},
                          {480, 0x86B94B, true},
                          {555, 0xDDA443, true},
                          {640, 0x62A03C, true}};
    for (size_t i = 0; i < std::size(bands); ++i) {
        const Band& b = bands[i];
        const Color col = Hex(b.rgb);
        Ridge(c, 0.0f, W, b.y, 10.0f + static_cast<float>(i) * 3.0f, 1.0f + 0.3f * static_cast<float>(i),
              static_cast<float>(i) * 1.3f, Paint::Linear(Vec2(0, b.y - 20), Shade(col, 1.08f), Vec2(0, b.y + 90), col),
              H);
        if (b.rows) {
            // Crop rows converging towards the horizon.
            for (int k = -6; k <= 6; ++k) {
                // Rows start 18 units apart at the top of the band and spread to 30 + 12i at the
                // bottom, so band 1 ends at 42 and band 4 at 78. In the nearest band the outer
                // rows run off the card.
                const float x0 = 260 + static_cast<float>(k) * (30 + 12 * static_cast<float>(i));
                c.Line(Vec2(260 + static_cast<float>(k) * 18, b.y + 6), Vec2(x0, b.y + 70),
                       2.0f + static_cast<float>(i) * 0.6f, WithAlpha(Shade(col, 0.78f), 0.55f));
            }
        }
    }
    // The barn and its silo.
    c.FillRect(Vec2(412, 290), Vec2(446, 392), Paint::Linear(Vec2(412, 0), Hex(0xC9CED6), Vec2(446, 0), Hex(0x8D96A3)));
    c.FillEllipse(Vec2(429, 290), Vec2(17, 12), 0.0f, Hex(0x9BA3AF));
    c.FillRect(Vec2(300, 330), Vec2(410, 400), Hex(0xB8322B));
    c.FillPolygon({Vec2(290, 334), Vec2(355, 280), Vec2(420, 334)}, Hex(0x5A2A22));
    // The white rectangle is 5 units larger than the door on the left, right and top, which leaves
    // a frame. Both end at y = 400, so there is none at the foot.
    c.FillRect(Vec2(335, 352), Vec2(375, 400), Hex(0xF3E9DA));
    c.FillRect(Vec2(340, 357), Vec2(370, 400), Hex(0x8E2520));
    c.Line(Vec2(340, 357), Vec2(370, 400), 3, Hex(0xF3E9DA));
    c.Line(Vec2(370, 357), Vec2(340, 400), 3, Hex(0xF3E9DA));
    // A fence and hay bales.
    for (int i = 0; i < 11; ++i) {
        const float x = 10 + static_cast<float>(i) * 50;
        c.FillRect(Vec2(x - 4, 600), Vec2(x + 4, 650), Hex(0x8A5B34));
    }
    c.Line(Vec2(0, 614), Vec2(W, 610), 5, Hex(0x9D6B3F));
    c.Line(Vec2(0, 634), Vec2(W, 630), 5, Hex(0x9D6B3F));
    for (Vec2 p : {Vec2(110, 520), Vec2(190, 535), Vec2(420, 690)}) {
        c.FillCircle(p, 26, Hex(0xE8C36A));
        c.StrokeCircle(p, 14, 3, Hex(0xC99A3E));
        c.StrokeCircle(p, 6, 3, Hex(0xC99A3E));
    }
    for (int i = 0; i < 5; ++i) {
        // One random point anchors the whole bird, and the other two points are offsets from it.
        // The middle one is 4 units higher because y points down.
        const Vec2 p(rng.Range(40, 480), rng.Range(70, 250));
        c.Path({p, p + Vec2(6, -4), p + Vec2(12, 0)}, 2.0f, Hex(0x3B4A5A));
    }
}

// The trees stand in two layers: four small pale ones with 16 discs each, then three larger ones
// in stronger colours. Fallen leaves are scattered over their feet, and the leaves in the air go
// on last.
void AutumnForest(Canvas& c, Rng& rng)
{
    c.FillRect(Vec2(0), Vec2(W, 500), Paint::Linear(Vec2(0, 0), Hex(0xF09A4E), Vec2(0, 500), Hex(0xFCE5B4)));
    Glow(c, Vec2(270, 330), 200, Hex(0xFFF0C0), 0.85f);
    c.FillCircle(Vec2(270, 330), 42, Hex(0xFFF3D0));
    Ridge(c, 0.0f, W, 400, 22, 3.0f, 0.7f, Hex(0xD08A55), H);
    Ridge(c, 0.0f, W, 450, 18, 4.0f, 1.9f, Hex(0xB86A3C), H);
    Ridge(c, 0.0f, W, 560, 10, 1.2f, 0.2f, Paint::Linear(Vec2(0, 550), Hex(0xC0702A), Vec2(0, H), Hex(0x7A3D14)), H);
    const std::vector<Color> far = {Hex(0xE69A55), Hex(0xD87F45), Hex(0xEDB065)};
    for (float x : {60.0f, 200.0f, 330.0f, 470.0f}) CardTree(c, rng, Vec2(x, 520), 110, Hex(0x7A4A30), far, 16);
    const std::vector<Color> warm = {Hex(0xE8742A), Hex(0xC8412B), Hex(0xF2B134), Hex(0xD95B2B), Hex(0xF49A3A)};
    CardTree(c, rng, Vec2(90, 660), 250, Hex(0x4E2C1C), warm, 40);
    CardTree(c, rng, Vec2(420, 650), 230, Hex(0x4E2C1C), warm, 36);
    CardTree(c, rng, Vec2(265, 610), 150, Hex(0x5A3420), {Hex(0xF2B134), Hex(0xF7C85A), Hex(0xE8742A)}, 22);
    // A carpet of leaves and leaves in the air.
    const Color leaves[] = {Hex(0xE8742A), Hex(0xC8412B), Hex(0xF2B134), Hex(0x9E3A1E)};
    // The ground leaves start at y = 640, and the modulus of 4 here and in the next loop must
    // equal the number of entries in leaves.
    for (int i = 0; i < 60; ++i)
        c.FillEllipse(Vec2(rng.Range(0, W), rng.Range(640, H)), Vec2(rng.Range(6, 11), rng.Range(3, 5)),
                      rng.Range(0, 180), leaves[rng.Next() % 4]);
    for (int i = 0; i < 24; ++i)
        c.FillEllipse(Vec2(rng.Range(10, W - 10), rng.Range(60, 600)), Vec2(8, 4), rng.Range(0, 180),
                      leaves[rng.Next() % 4]);
}

void DesertOasis(Canvas& c, Rng& rng)
{
    c.FillRect(Vec2(0), Vec2(W, 470), Paint::Linear(Vec2(0, 0), Hex(0x4CAEE6), Vec2(0, 470), Hex(0xFCE8B8)));
    Glow(c, Vec2(390, 150), 190, Hex(0xFFF5C8), 0.95f);
    c.FillCircle(Vec2(390, 150), 52, Hex(0xFFF8DE));
    Ridge(c, 0.0f, W, 410, 24, 1.1f, 0.9f, Hex(0xEFC38A), H);
    Ridge(c, 0.0f, W, 470, 40, 0.9f, 2.4f, Paint::Linear(Vec2(0, 420), Hex(0xF0B86E), Vec2(0, 560), Hex(0xDB9A52)), H);
    // The pool with its rim of grass.
    c.FillEllipse(Vec2(265, 565), Vec2(190, 60), 0.0f, Hex(0x6FAE47));
    // The water lies inside the grass ellipse and 5 units lower, so the green rim is 25 units deep
    // at the back, 15 at the front and 40 at the sides.
    c.FillEllipse(Vec2(265, 570), Vec2(150, 40), 0.0f,
                  Paint::Linear(Vec2(0, 530), Hex(0x7FD0E8), Vec2(0, 610), Hex(0x2A86B5)));
    c.FillEllipse(Vec2(230, 560), Vec2(50, 5), 0.0f, WithAlpha(Hex(0xFFFFFF), 0.5f));
    Ridge(c, 0.0f, W, 650, 22, 1.4f, 4.2f, Paint::Linear(Vec2(0, 620), Hex(0xF4C67F), Vec2(0, H), Hex(0xD9994F)), H);
    Palm(c, rng, Vec2(130, 575), Vec2(110, 360), 120, Hex(0x3E8E3A));
    Palm(c, rng, Vec2(400, 570), Vec2(430, 395), 100, Hex(0x4A9C40));
    Palm(c, rng, Vec2(330, 555), Vec2(320, 440), 70, Hex(0x5AAE4A));
    // Ripples in the sand.
    for (int i = 0; i < 6; ++i) {
        // Six ripples, 9 units apart from y = 665 to 710. The control point lies 14 units higher
        // than the ends, which bows each line upwards.
        const float y = 665 + static_cast<float>(i) * 9;
        c.Path(Canvas::QuadBezier(Vec2(rng.Range(0, 100), y), Vec2(260, y - 14), Vec2(rng.Range(420, 520), y), 14),
               2.0f, WithAlpha(Hex(0xB87A3A), 0.35f));
    }
}

void SnowyMountains(Canvas& c, Rng& rng)
{
    c.FillRect(Vec2(0), Vec2(W, 500), Paint::Linear(Vec2(0, 0), Hex(0x2F62AE), Vec2(0, 500), Hex(0xD5EAF8)));
    // Builds a mountain from three polygons: the whole triangle, a darker slice on its right, then
    // the snow. The snow is last so that it covers both the lit and the shaded side.
    auto peak = [&](Vec2 apex, float halfBase, float baseY, const Color& rock, float cap) {
        c.FillPolygon({Vec2(apex.x - halfBase, baseY), apex, Vec2(apex.x + halfBase, baseY)}, rock);
        c.FillPolygon({apex, Vec2(apex.x + halfBase, baseY), Vec2(apex.x + halfBase * 0.15f, baseY)},
                      Shade(rock, 0.82f));
        const float k = cap;
        // l and r are the points on the two slopes at the fraction cap of the way down. For the
        // middle peak, with apex (260, 140), base y 520 and cap 0.32, they are (176.8, 261.6) and
        // (343.2, 261.6).
        const Vec2 l = apex + (Vec2(apex.x - halfBase, baseY) - apex) * k;
        const Vec2 r = apex + (Vec2(apex.x + halfBase, baseY) - apex) * k;
        // From r the lower edge runs back to l through points 14 above, 10 below and 10 above the
        // snow line, which gives a ragged edge instead of a straight cut.
        c.FillPolygon({l, apex, r, Vec2(apex.x + 0.25f * (r.x - apex.x), r.y - 14), Vec2(apex.x, l.y + 10),
                       Vec2(apex.x - 0.4f * (apex.x - l.x), l.y - 10)},
                      Hex(0xF7FBFF));
    };
    peak(Vec2(90, 250), 170, 500, Hex(0x8FA8CC), 0.3f);
    peak(Vec2(430, 230), 190, 500, Hex(0x8FA8CC), 0.3f);
    peak(Vec2(260, 140), 260, 520, Hex(0x6A82A6), 0.32f);
    // Painted after the peaks so that the snowfield hides their flat bases.
    Ridge(c, 0.0f, W, 500, 16, 1.3f, 1.1f, Paint::Linear(Vec2(0, 480), Hex(0xFFFFFF), Vec2(0, H), Hex(0xCFE0F2)), H);
    Ridge(c, 0.0f, W, 590, 12, 1.8f, 3.3f, Paint::Linear(Vec2(0, 570), Hex(0xF7FBFF), Vec2(0, H), Hex(0xDCE8F5)), H);
    // A pine's height depends on how far down its foot is: the factor is 1 at y = 640 but about
    // 0.64 at y = 560, where the trees come out 76 to 108 units tall. A foot at or above y = 420
    // would give zero or a negative height.
    for (Vec2 p : {Vec2(60, 610), Vec2(130, 640), Vec2(400, 620), Vec2(470, 665), Vec2(300, 690), Vec2(200, 560)})
        CardPine(c, p, rng.Range(120, 170) * (p.y - 420) / 220.0f, Hex(0x2F5D50), true);
    // The flakes go on after the trees and slopes, so snow falls in front of the whole scene.
    for (int i = 0; i < 90; ++i)
        c.FillCircle(Vec2(rng.Range(0, W), rng.Range(0, H)), rng.Range(1.5f, 4.0f),
                     WithAlpha(Hex(0xFFFFFF), rng.Range(0.5f, 0.95f)));
}

void TropicalBeach(Canvas& c, Rng& rng)
{
    c.FillRect(Vec2(0), Vec2(W, 390), Paint::Linear(Vec2(0, 0), Hex(0x1FA8E0), Vec2(0, 390), Hex(0xBDEBFA)));
    Glow(c, Vec2(120, 120), 150, Hex(0xFFF6C8), 0.9f);
    c.FillCircle(Vec2(120, 120), 40, Hex(0xFFFBE6));
    CardCloud(c, Vec2(350, 110), 0.8f);
    CardCloud(c, Vec2(250, 260), 0.5f, 0.8f);
    // The sea starts 5 units above the end of the sky, so no gap can show between them.
    c.FillRect(Vec2(0, 385), Vec2(W, 580), Paint::Linear(Vec2(0, 385), Hex(0x1596BA), Vec2(0, 580), Hex(0x5AD6D6)));
    for (int i = 0; i < 12; ++i) {
        const float y = rng.Range(400, 560), x = rng.Range(0, W);
        c.Path(Canvas::QuadBezier(Vec2(x - 24, y), Vec2(x, y - 5), Vec2(x + 24, y), 8), 2.5f,
               WithAlpha(Hex(0xFFFFFF), 0.45f));
    }
    // A sail on the horizon.
    c.FillPolygon({Vec2(300, 378), Vec2(318, 330), Vec2(322, 378)}, Hex(0xFFFFFF));
    c.FillRect(Vec2(292, 378), Vec2(330, 384), Hex(0x7A5A40));
    Ridge(c, 0.0f, W, 590, 14, 1.2f, 0.5f, Paint::Linear(Vec2(0, 570), Hex(0xF6E2AE), Vec2(0, H), Hex(0xE6C586)), H);
    c.Path(Canvas::QuadBezier(Vec2(-5, 585), Vec2(260, 560), Vec2(525, 590), 24), 6.0f,
           WithAlpha(Hex(0xFFFFFF), 0.85f));
    // Parasol, towel and a starfish.
    c.Line(Vec2(140, 690), Vec2(160, 540), 5, Hex(0x6E5A4A));
    // The canopy is six slices of 30 degrees from 180 to 360, which is the upper half because y
    // points down, in alternating colours.
    for (int i = 0; i < 6; ++i) {
        const float a0 = 180.0f + static_cast<float>(i) * 30.0f;
        // A slice starts at the hub and then follows its arc, so the polygon closes back to the
        // hub.
        std::vector<Vec2> wedge = {Vec2(160, 548)};
        const auto arc = Canvas::ArcPoints(Vec2(160, 548), Vec2(80, 46), a0, a0 + 30.0f, 6);
        wedge.insert(wedge.end(), arc.begin(), arc.end());
        c.FillPolygon(wedge, i % 2 ? Hex(0xFFFFFF) : Hex(0xE5483D));
    }
    c.FillPolygon({Vec2(60, 690), Vec2(200, 670), Vec2(230, 705), Vec2(90, 725)}, Hex(0x3AA0D8));
    std::vector<Vec2> star;
    for (int i = 0; i < 10; ++i) {
        // Ten points 36 degrees apart alternate between radius 20 and 8. The first, at -90
        // degrees, is the upward tip at (300, 640); the next is the notch near (304.7, 653.5).
        const float a = (-90.0f + 36.0f * static_cast<float>(i)) * kPi / 180.0f, r = i % 2 ? 8.0f : 20.0f;
        star.emplace_back(300 + std::cos(a) * r, 660 + std::sin(a) * r);
    }
    c.FillPolygon(star, Hex(0xF08A3A));
    Palm(c, rng, Vec2(450, 720), Vec2(360, 330), 150, Hex(0x2F8F3A));
}

// Stars, moon and hills are painted first, the pagoda is stacked from the ground up, and the
// lanterns and fireflies come last so that their glow falls over the dark ground.
void NightTemple(Canvas& c, Rng& rng)
{
    c.FillRect(Vec2(0), Vec2(W, 520), Paint::Linear(Vec2(0, 0), Hex(0x080C2A), Vec2(0, 520), Hex(0x43307A)));
    for (int i = 0; i < 90; ++i) {
        const Vec2 p(rng.Range(0, W), rng.Range(0, 420));
        c.FillCircle(p, rng.Range(0.8f, 2.4f), WithAlpha(Hex(0xFFFFFF), rng.Range(0.4f, 1.0f)));
    }
    Glow(c, Vec2(400, 125), 130, Hex(0xFFF1C0), 0.55f);
    c.FillCircle(Vec2(400, 125), 44, Hex(0xFFF6D8));
    c.FillCircle(Vec2(388, 112), 8, Hex(0xEFE2B8));
    c.FillCircle(Vec2(414, 138), 6, Hex(0xEFE2B8));
    Ridge(c, 0.0f, W, 450, 40, 1.1f, 0.6f, Hex(0x221C48), H);
    Ridge(c, 0.0f, W, 560, 10, 0.8f, 2.0f, Paint::Linear(Vec2(0, 540), Hex(0x1B1533), Vec2(0, H), Hex(0x0E0A1E)), H);
    // The pagoda: three storeys, lit windows, upturned roofs.
    const Color wall = Hex(0x5E1E2C), roof = Hex(0x1B1428), rim = Hex(0xC08A3A), lit = Hex(0xFFC15E);
    c.FillRect(Vec2(150, 548), Vec2(370, 575), Hex(0x2C2140));
    // Each storey is 38 units narrower and 92 higher than the one below. With walls 62 high, they
    // span y = 548 to 486, 456 to 394 and 364 to 302, and the 30 units between them are left for
    // the roof. Going upwards lets a wall overlap the roof beneath it.
    for (int s = 0; s < 3; ++s) {
        const float w = 170.0f - 38.0f * static_cast<float>(s);
        const float y1 = 548.0f - 92.0f * static_cast<float>(s), y0 = y1 - 62.0f;
        c.FillRect(Vec2(260 - w * 0.5f, y0), Vec2(260 + w * 0.5f, y1), wall);
        for (int k = -1; k <= 1; ++k) {
            const float x = 260.0f + static_cast<float>(k) * w * 0.28f;
            // The halo is painted before its window, so the pane stays crisp. The windows keep
            // their place as storeys narrow, since their spacing is 0.28 of the width.
            Glow(c, Vec2(x, y0 + 32), 26, lit, 0.35f);
            c.FillRect(Vec2(x - 9, y0 + 18), Vec2(x + 9, y0 + 48), lit);
        }
        Roof(c, Vec2(260, y0 + 4), (w + 90) / 2.24f, 46, roof, rim);
    }
    c.Line(Vec2(260, 278), Vec2(260, 215), 6, rim);
    for (int k = 0; k < 3; ++k) c.FillCircle(Vec2(260, 268 - 16 * static_cast<float>(k)), 7, rim);
    // Stairs and lanterns.
    for (int k = 0; k < 5; ++k)
        c.FillRect(Vec2(225 - 8 * static_cast<float>(k), 575 + 14 * static_cast<float>(k)),
                   Vec2(295 + 8 * static_cast<float>(k), 583 + 14 * static_cast<float>(k)), Hex(0x3A2D55));
    for (Vec2 p : {Vec2(70, 420), Vec2(450, 430), Vec2(110, 520), Vec2(410, 525)}) {
        // The cord stops at the top of the lantern's body, 24 units above the centre, and the dark
        // caps painted last cover the joins at both ends.
        c.Line(p + Vec2(0, -90), p + Vec2(0, -24), 2, Hex(0x6A5A80));
        Glow(c, p, 60, Hex(0xFF7A3A), 0.55f);
        c.FillEllipse(p, Vec2(18, 24), 0.0f,
                      Paint::Linear(p - Vec2(0, 24), Hex(0xFF9A4A), p + Vec2(0, 24), Hex(0xD9322A)));
        c.FillRect(p + Vec2(-10, -28), p + Vec2(10, -22), Hex(0x3A2A20));
        c.FillRect(p + Vec2(-10, 22), p + Vec2(10, 28), Hex(0x3A2A20));
    }
    for (int i = 0; i < 16; ++i) Glow(c, Vec2(rng.Range(20, W - 20), rng.Range(470, 700)), 7, Hex(0xFFF27A), 0.9f);
}

// ---------------------------------------------------------------------------------------------
// Help picture icons, drawn round a centre in a disc of radius 64.

void IconTile(Canvas& c, Vec2 centre, Vec2 size, const Color& body)
{
    // The green edge shows by a fixed 5 units and the corner radius is fixed too, unlike
    // FrontTile, where both follow the size.
    const Vec2 h = size * 0.5f;
    c.FillRoundRect(centre - h + Vec2(0, 5), centre + h + Vec2(0, 5), 7, Hex(0x2F8F5B));
    c.FillRoundRect(centre - h, centre + h, 7, body);
}

// Paints the symbol for one help row around o. The row number also picks the disc colour in
// kHelpAccents, so reordering rows means changing both. Rows past 5 all get the cube.
void HelpIcon(Canvas& c, int row, Vec2 o)
{
    const Color white = Hex(0xFFFFFF), ivory = Hex(0xFFF8E6);
    switch (row) {
    case 0: // a free tile: the left neighbour is gone, so it slides out
        // The grey neighbour touches the gold outline at x = 7, so the right side reads as blocked
        // while the arrow points out through the open left.
        IconTile(c, o + Vec2(24, 0), Vec2(34, 46), Hex(0xB9C2CF));
        IconTile(c, o + Vec2(-12, 0), Vec2(34, 46), ivory);
        c.StrokeRoundRect(o + Vec2(-31, -25), o + Vec2(7, 25), 8, 4, kGoldRim);
        c.Path({o + Vec2(-36, -12), o + Vec2(-50, 0), o + Vec2(-36, 12)}, 6, white);
        break;
    case 1: // a pair of equal faces
        for (float dx : {-21.0f, 21.0f}) {
            IconTile(c, o + Vec2(dx, -2), Vec2(36, 50), ivory);
            c.StrokeCircle(o + Vec2(dx, -2), 10, 4, Hex(0xD9433A));
            c.FillCircle(o + Vec2(dx, -2), 4, Hex(0x2F6FB8));
        }
        break;
    case 2: // separate stacks of tiles
        for (const auto& [p, col] : {std::pair{Vec2(-22, 14), Hex(0xF2B134)}, std::pair{Vec2(22, 14), Hex(0x4FC3E8)},
                                     std::pair{Vec2(0, -20), Hex(0xF07AA0)}}) {
            c.FillRoundRect(o + p - Vec2(17, 15), o + p + Vec2(17, 15), 5, col);
            // A lighter strip over the top 9 of the 30 units makes each block look lit from above.
            c.FillRoundRect(o + p - Vec2(17, 15), o + p + Vec2(17, -6), 5, Shade(col, 1.25f));
        }
        break;
    case 3: // a padlock
        // The arc is the upper half of a circle and the two lines lengthen it into a shackle. The
        // body starts at y = -2, above the ends of the legs at y = 2, and is painted later to hide
        // them.
        c.Arc(o + Vec2(0, -6), 17, 180, 360, 8, white);
        c.Line(o + Vec2(-17, -6), o + Vec2(-17, 2), 8, white);
        c.Line(o + Vec2(17, -6), o + Vec2(17, 2), 8, white);
        c.FillRoundRect(o + Vec2(-27, -2), o + Vec2(27, 34), 8, white);
        c.FillCircle(o + Vec2(0, 12), 6, Hex(0xB86A12));
        c.FillRect(o + Vec2(-2.5f, 14), o + Vec2(2.5f, 25), Hex(0xB86A12));
        break;
    case 4: // a light bulb
        for (int k = 0; k < 7; ++k) {
            // Seven rays, 23 degrees apart, fan from 200 to 338 degrees, roughly centred on
            // straight up at 270. They start at radius 33, which leaves a gap of 10 around the
            // bulb's radius of 23.
            const float a = (200.0f + 23.0f * static_cast<float>(k)) * kPi / 180.0f;
            c.Line(o + Vec2(0, -8) + Vec2(std::cos(a), std::sin(a)) * 33.0f,
                   o + Vec2(0, -8) + Vec2(std::cos(a), std::sin(a)) * 44.0f, 4, Hex(0xFFF0A0));
        }
        c.FillCircle(o + Vec2(0, -8), 23, Hex(0xFFF6C2));
        c.FillPolygon({o + Vec2(-13, 6), o + Vec2(13, 6), o + Vec2(10, 20), o + Vec2(-10, 20)}, Hex(0xFFF6C2));
        c.FillRoundRect(o + Vec2(-11, 21), o + Vec2(11, 34), 4, Hex(0xD5DCE6));
        c.Line(o + Vec2(-10, 27), o + Vec2(10, 27), 2, Hex(0x8D97A6));
        break;
    case 5: { // two turning arrows
        c.Arc(o, 30, 200, 330, 8, white);
        c.Arc(o, 30, 20, 150, 8, white);
        // Places an arrowhead on the ring at the given angle. t is the direction of growing angle,
        // turned round if dir is negative, and n points outwards. The tip lies 16 units ahead and
        // the base 4 behind, 12 to either side. The angles used below are the ends of the two
        // arcs, so they must change with them.
        auto head = [&](float deg, float dir) {
            const float a = deg * kPi / 180.0f;
            const Vec2 p = o + Vec2(std::cos(a), std::sin(a)) * 30.0f;
            const Vec2 t = Vec2(-std::sin(a), std::cos(a)) * dir; // along the turn
            const Vec2 n(std::cos(a), std::sin(a));
            c.FillPolygon({p + t * 16.0f, p + n * 12.0f - t * 4.0f, p - n * 12.0f - t * 4.0f}, white);
        };
        head(330, 1.0f);
        head(150, 1.0f);
        break;
    }
    default: { // a cube and an orbit round it
        // Corners in the order back, right, front, left. The side faces reuse these points, so
        // their edges meet the top without gaps.
        const Vec2 top[] = {o + Vec2(0, -26), o + Vec2(22, -14), o + Vec2(0, -2), o + Vec2(-22, -14)};
        c.FillPolygon({top[0], top[1], top[2], top[3]}, Hex(0xFFF8E6));
        c.FillPolygon({top[3], top[2], o + Vec2(0, 24), o + Vec2(-22, 12)}, Hex(0xD9CFB5));
        c.FillPolygon({top[2], top[1], o + Vec2(22, 12), o + Vec2(0, 24)}, Hex(0xBDB295));
        const auto orbit = Canvas::ArcPoints(o + Vec2(0, 4), Vec2(48, 16), 10, 300, 30);
        c.Path(orbit, 5, white);
        // The heading is taken from the last point and the one two before it, so the arc must have
        // at least three points and they must not coincide, or normalize would divide by zero.
        const Vec2 end = orbit.back(), prev = orbit[orbit.size() - 3];
        const Vec2 t = glm::normalize(end - prev), n(-t.y, t.x);
        c.FillPolygon({end + t * 12.0f, end + n * 8.0f, end - n * 8.0f}, white);
        break;
    }
    }
}

// Disc colours as RGB values, indexed by the same row number as HelpIcon.
const uint32_t kHelpAccents[kHelpRows] = {0x2E9BD6, 0xD9534F, 0x8A63D2, 0xED9421, 0x3385EB, 0x299E73, 0x1FA3A3};

// ---------------------------------------------------------------------------------------------
// Small pictures: rings, arrows, style tiles.

ImageData DrawRing(float w, float h, float inset, float radius, float scale)
{
    Canvas c = MakeCanvas(w, h, scale);
    const Vec2 a(inset, inset), b(w - inset, h - inset);
    // The halo is three strokes from wide to narrow: widths 29, 22 and 15 with opacities 0.07,
    // 0.14 and 0.21. Their overlap makes it brightest near the ring. The inset has to leave room
    // for the widest one.
    for (int k = 3; k >= 1; --k)
        c.StrokeRoundRect(a, b, radius, 8.0f + 7.0f * static_cast<float>(k),
                          WithAlpha(Hex(0xFFD25A), 0.07f * static_cast<float>(4 - k)));
    c.StrokeRoundRect(a, b, radius, 9.0f, Paint::Linear(Vec2(0, 0), kGoldLight, Vec2(0, h), kGoldDeep));
    // The highlight is moved in by 6 units and its radius is reduced by the same 6, which keeps
    // its corners concentric with the ring.
    c.StrokeRoundRect(a + Vec2(6), b - Vec2(6), radius - 6, 2.0f, WithAlpha(Hex(0xFFFFFF), 0.55f));
    return c.ToImage();
}

ImageData DrawArrow(bool right)
{
    Canvas c = MakeCanvas(140, 140, 1.0f);
    const Vec2 o(70, 70);
    c.FillCircle(o + Vec2(0, 4), 62, WithAlpha(Hex(0x000000), 0.3f));
    c.FillCircle(o, 62, Paint::Linear(Vec2(0, 8), Hex(0x2A3C6B), Vec2(0, 132), Hex(0x121B36)));
    c.StrokeCircle(o, 60, 5, Paint::Linear(Vec2(0, 8), kGoldLight, Vec2(0, 132), kGoldDeep));
    // The sign mirrors the chevron about the centre: its tip is at x = 86 for the right arrow and
    // x = 54 for the left. The disc is the same for both.
    const float s = right ? 1.0f : -1.0f;
    c.Path({o + Vec2(-12 * s, -28), o + Vec2(16 * s, 0), o + Vec2(-12 * s, 28)}, 14, Hex(0xFFFFFF));
    return c.ToImage();
}

ImageData DrawStyleTile(FaceStyle style)
{
    const float scale = 1.2f;
    Canvas c = MakeCanvas(200, 200, scale);
    c.FillRoundRect(Vec2(34, 32), Vec2(170, 192), 22,
                    Paint::Linear(Vec2(0, 100), Hex(0x3A9B68), Vec2(0, 192), Hex(0x1F6B45)));
    c.FillRoundRect(Vec2(30, 14), Vec2(166, 178), 22,
                    Paint::Linear(Vec2(0, 14), Hex(0xFFFDF5), Vec2(0, 178), kTileIvory));
    c.FillRoundRect(Vec2(40, 28), Vec2(156, 152), 12, kFacePanel);
    // The style's own face, drawn by the face painter in its 100 x 100 design space.
    c.SetView(Vec2(42.0f, 30.0f) * scale, 1.12f * scale);
    if (style == FaceStyle::Mahjong) DrawMahjongFace(c, 31);
    else if (style == FaceStyle::Oracle) DrawOracleFace(c, 6);
    else DrawGemFace(c, 3);
    // The normal view must be restored here, or the outline below would be drawn in the face
    // painter's coordinates.
    c.SetView(Vec2(0.0f), scale);
    c.StrokeRoundRect(Vec2(30, 14), Vec2(166, 178), 22, 2.0f, WithAlpha(Hex(0x6B5A3A), 0.35f));
    return c.ToImage();
}

// ---------------------------------------------------------------------------------------------
// Templates

engine::GameObject* UiObject(engine::Engine& e, const std::string& name, engine::GameObject* parent, engine::Vec2 pos,
                             engine::Vec2 size)
{
    // A null parent makes the object the root of a template. The rect carries just the size; the
    // position goes through the local transform, relative to the parent.
    engine::GameObject* o = e.CreateObject(name, parent);
    engine::RectTransform r;
    r.size = size;
    o->rect = r;
    o->SetLocalPosition(engine::Vec3(pos, 0.0f));
    return o;
}

// Sets the look of a label with one shared dark outline, but leaves its string as constructed, so
// the templates hold no wording of their own.
void UiText(engine::GameObject* o, float size, engine::Vec4 color, engine::TextAlign align, bool bold)
{
    engine::Text t;
    t.fontSize = size;
    t.color = color;
    t.align = align;
    t.bold = bold;
    t.outline = engine::Vec4(0.0f, 0.0f, 0.0f, 0.45f);
    o->text = t;
}

// A card with a picture and a button, plus a dark band and a label on top. The sprite is the first
// theme's picture, one of the paths that RegisterMenuArt registers.
engine::GameObject* BuildThemeButton(engine::Engine& e)
{
    engine::GameObject* root = UiObject(e, "PbThemes", nullptr, engine::Vec2(0.0f),
                                        engine::Vec2(kThemeCardW, kThemeCardH));
    engine::Image img;
    img.sprite = "Menu/Themes/pb_rides_01";
    img.cornerRadius = 44.0f;
    root->image = img;
    root->button.emplace();
    engine::GameObject* band = UiObject(e, "Band", root, engine::Vec2(0.0f, -292.0f), engine::Vec2(400.0f, 104.0f));
    engine::Image bi;
    bi.color = engine::Vec4(0.04f, 0.06f, 0.14f, 0.62f);
    // Half of the band's height of 104, which rounds its ends into full semicircles.
    bi.cornerRadius = 52.0f;
    band->image = bi;
    // Has the same position and size as the band so that the label stays centred on it; move or
    // resize the two together. It is created after the band.
    engine::GameObject* text = UiObject(e, "Text", root, engine::Vec2(0.0f, -292.0f), engine::Vec2(400.0f, 104.0f));
    UiText(text, 60.0f, engine::Vec4(1.0f, 0.93f, 0.62f, 1.0f), engine::TextAlign::Center, true);
    return root;
}

engine::GameObject* BuildProgressEntry(engine::Engine& e)
{
    engine::GameObject* root = UiObject(e, "PbProgressObject", nullptr, engine::Vec2(0.0f),
                                        engine::Vec2(880.0f, 94.0f));
    engine::Image img;
    img.color = engine::Vec4(0.17f, 0.27f, 0.50f, 0.96f);
    img.cornerRadius = 30.0f;
    root->image = img;
    root->button.emplace();
    using engine::TextAlign;
    using engine::Vec2;
    using engine::Vec4;
    // Positions are relative to the middle of the 880-wide row. Taken as centres, the columns run
    // from -426 to -330, -325 to 5, 0 to 80 and 36 to 436, within the limits of 440 either way.
    // The date's box overlaps the amount's, but its text is right-aligned.
    UiText(UiObject(e, "NoText", root, Vec2(-378.0f, 0.0f), Vec2(96.0f, 80.0f)), 44.0f, Vec4(1.0f, 0.84f, 0.35f, 1.0f),
           TextAlign::Center, true);
    UiText(UiObject(e, "LevelText", root, Vec2(-160.0f, 0.0f), Vec2(330.0f, 80.0f)), 42.0f, Vec4(1.0f), TextAlign::Left,
           true);
    UiText(UiObject(e, "AmountText", root, Vec2(40.0f, 0.0f), Vec2(80.0f, 80.0f)), 36.0f, Vec4(1.0f), TextAlign::Center,
           false);
    UiText(UiObject(e, "DateText", root, Vec2(236.0f, 0.0f), Vec2(400.0f, 80.0f)), 38.0f,
           Vec4(0.78f, 0.85f, 0.97f, 1.0f), TextAlign::Right, false);
    return root;
}

} // namespace

engine::ImageData DrawMenuTitle(bool zh)
{
    Canvas c = MakeCanvas(kMenuTitleW, kMenuTitleH, 1.0f);
    const Font* font = CjkFont(true);
    FrontTile(c, font, Vec2(92, 178), Vec2(116, 156), U'中', Hex(0xC8282A));
    FrontTile(c, font, Vec2(908, 178), Vec2(116, 156), U'發', Hex(0x1F8A4C));
    // Without a font the picture is still returned, with two blank tiles and no words.
    if (!font) return c.ToImage();
    TextStyle big;
    // The gradient is placed in picture coordinates, so it runs once down the whole line instead
    // of restarting in each glyph.
    big.paint = Paint::Linear(Vec2(0, 60), kGoldLight, Vec2(0, 250), kGoldDeep);
    big.outline = 9.0f;
    big.outlineColor = kInkBrown;
    big.shadow = Vec2(5, 9);
    // Copied after the shared paint, outline and shadow are set and before the sizes are, so each
    // branch below has to set just what differs. The English subtitle keeps the large shadow.
    TextStyle small = big;
    if (zh) {
        big.em = 172.0f;
        big.spacing = 0.10f;
        // Centred on x = 500, a line of 680 spans 160 to 840, which clears the tiles' inner edges
        // at 150 and 850. A wider limit would let long text run into them.
        big.maxWidth = 680.0f;
        DrawLine(c, *font, "麻將方塊", Vec2(500, 160), big);
        small.em = 58.0f;
        small.spacing = 0.16f;
        small.maxWidth = 640.0f;
        small.outline = 6.0f;
        small.shadow = Vec2(3, 5);
        small.paint = Paint(Hex(0xFFF8E8));
        DrawLine(c, *font, "MAHJONG CUBE 3D", Vec2(500, 312), small);
    } else {
        big.em = 150.0f;
        big.spacing = 0.06f;
        big.maxWidth = 660.0f;
        DrawLine(c, *font, "MAHJONG", Vec2(500, 140), big);
        small.em = 104.0f;
        small.spacing = 0.08f;
        small.maxWidth = 560.0f;
        small.outline = 8.0f;
        small.paint = Paint::Linear(Vec2(0, 250), Hex(0xFFFFFF), Vec2(0, 340), Hex(0xCFE3FF));
        DrawLine(c, *font, "CUBE 3D", Vec2(500, 292), small);
    }
    return c.ToImage();
}

// Paints the panel, the heading and the row icons, but not the explanations beside them. The zh
// flag affects the heading alone, and a missing font drops the heading while the rest is still
// drawn.
engine::ImageData DrawMenuHelp(bool zh)
{
    const float scale = 0.8f;
    Canvas c = MakeCanvas(kMenuHelpW, kMenuHelpH, scale);
    c.FillRoundRect(Vec2(0), Vec2(kMenuHelpW, kMenuHelpH), 56,
                    Paint::Linear(Vec2(0, 0), Hex(0x22386A), Vec2(0, kMenuHelpH), Hex(0x0E1730)));
    c.StrokeRoundRect(Vec2(6), Vec2(kMenuHelpW - 6, kMenuHelpH - 6), 52, 6,
                      Paint::Linear(Vec2(0, 0), kGoldLight, Vec2(0, kMenuHelpH), kGoldDeep));
    c.StrokeRoundRect(Vec2(22), Vec2(kMenuHelpW - 22, kMenuHelpH - 22), 42, 2, WithAlpha(kGoldRim, 0.35f));
    // Heading and its divider.
    if (const Font* font = CjkFont(true)) {
        TextStyle st;
        st.em = zh ? 88.0f : 78.0f;
        st.spacing = zh ? 0.14f : 0.07f;
        st.maxWidth = 760.0f;
        st.paint = Paint::Linear(Vec2(0, 60), kGoldLight, Vec2(0, 140), kGoldDeep);
        st.outline = 5.0f;
        st.outlineColor = kInkBrown;
        st.shadow = Vec2(3, 5);
        DrawLine(c, *font, zh ? "遊戲說明" : "HOW TO PLAY", Vec2(500, 100), st);
    }
    // The two rules stop at 440 and 560, which leaves 46 units free on either side of the diamond
    // from 486 to 514.
    c.Line(Vec2(170, 176), Vec2(440, 176), 3, WithAlpha(kGoldRim, 0.7f));
    c.Line(Vec2(560, 176), Vec2(830, 176), 3, WithAlpha(kGoldRim, 0.7f));
    c.FillPolygon({Vec2(500, 162), Vec2(514, 176), Vec2(500, 190), Vec2(486, 176)}, kGoldRim);
    for (int i = 0; i < kHelpRows; ++i) {
        // The disc, icon and divider all follow this centre, so a change to HelpRowCentre moves a
        // row as a whole.
        const float y = HelpRowCentre(i);
        // The divider lies 84 units above the centre, 20 clear of the disc's radius of 64. The
        // first row has none because the heading's rule is already above it.
        if (i > 0) c.Line(Vec2(70, y - 84), Vec2(930, y - 84), 1.5f, WithAlpha(Hex(0xFFFFFF), 0.12f));
        const Color accent = Hex(kHelpAccents[i]);
        const Vec2 o(112, y);
        c.FillCircle(o + Vec2(0, 4), 64, WithAlpha(Hex(0x000000), 0.3f));
        // The gradient's centre is up and to the left of the disc's, so the disc looks like a ball
        // lit from that side.
        c.FillCircle(o, 64, Paint::Radial(o - Vec2(18, 22), 100, Shade(accent, 1.35f), Shade(accent, 0.8f)));
        c.StrokeCircle(o, 62, 3, WithAlpha(Hex(0xFFFFFF), 0.35f));
        HelpIcon(c, i, o);
    }
    return c.ToImage();
}

engine::ImageData DrawThemePicture(int theme)
{
    Canvas c = MakeCanvas(W, H, 0.8f, Hex(0x87CEEB));
    // The seed depends on the theme number alone, so a theme looks the same each time it is drawn,
    // while different themes get different sequences.
    Rng rng(0x5EED0000u + static_cast<uint32_t>(theme) * 7919u);
    // Themes 1 to 7 have their own case; 8 and any number outside that range get the night temple.
    switch (theme) {
    case 1: SpringGarden(c, rng); break;
    case 2: LakesidePavilion(c, rng); break;
    case 3: FarmFields(c, rng); break;
    case 4: AutumnForest(c, rng); break;
    case 5: DesertOasis(c, rng); break;
    case 6: SnowyMountains(c, rng); break;
    case 7: TropicalBeach(c, rng); break;
    default: NightTemple(c, rng); break;
    }
    // A soft vignette and a thin light rim, so every card reads as a framed picture.
    c.StrokeRoundRect(Vec2(10), Vec2(W - 10, H - 10), 36, 20, WithAlpha(Hex(0x000000), 0.12f));
    c.StrokeRoundRect(Vec2(3), Vec2(W - 3, H - 3), 42, 3, WithAlpha(Hex(0xFFFFFF), 0.45f));
    return c.ToImage();
}

// Hands over callbacks instead of finished images, so this function paints nothing itself. The
// lambdas hold their own copies of what they need and stay valid after it returns.
void RegisterMenuArt(engine::Resources& res)
{
    res.RegisterTexture("Menu/title_en", [] { return DrawMenuTitle(false); });
    res.RegisterTexture("Menu/title_zh", [] { return DrawMenuTitle(true); });
    res.RegisterTexture("Menu/help_en", [] { return DrawMenuHelp(false); });
    res.RegisterTexture("Menu/help_zh", [] { return DrawMenuHelp(true); });
    for (int t = 1; t <= 8; ++t) {
        char path[40];
        // Two digits with a leading zero, so theme 1 becomes "Menu/Themes/pb_rides_01", the name
        // BuildThemeButton uses. The path is 23 characters long and fits the buffer with room to
        // spare.
        std::snprintf(path, sizeof path, "Menu/Themes/pb_rides_%02d", t);
        // t is captured by value because the loop variable no longer exists when the callback runs
        // later.
        res.RegisterTexture(path, [t] { return DrawThemePicture(t); });
    }
    // The picture is 40 units larger than the card each way and the inset is 20, so the ring runs
    // exactly along the card's 520 x 720 edge and the halo has room outside it.
    res.RegisterTexture("Menu/Themes/frame", [] { return DrawRing(kThemeCardW + 40, kThemeCardH + 40, 20, 48, 0.8f); });
    res.RegisterTexture("Menu/Style/frame", [] { return DrawRing(330, 230, 15, 36, 1.0f); });
    res.RegisterTexture("Menu/Style/mahjong", [] { return DrawStyleTile(FaceStyle::Mahjong); });
    res.RegisterTexture("Menu/Style/oracle", [] { return DrawStyleTile(FaceStyle::Oracle); });
    res.RegisterTexture("Menu/Style/gem", [] { return DrawStyleTile(FaceStyle::Gem); });
    res.RegisterTexture("Menu/arrow_left", [] { return DrawArrow(false); });
    res.RegisterTexture("Menu/arrow_right", [] { return DrawArrow(true); });

    res.RegisterTemplate("Menu/Themes/PbThemes", BuildThemeButton);
    res.RegisterTemplate("Menu/Progress/PbProgressObject", BuildProgressEntry);

    // The menu pile's tiles: the play tile's mesh and materials at the pile's small pitch.
    for (const std::string& face : FaceNames(FaceStyle::Mahjong)) {
        // A name without an underscore is kept whole, because find returns npos and adding 1 wraps
        // it to 0.
        const std::string suffix = face.substr(face.find('_') + 1); // "mjpng_w1" -> "w1"
        const std::string name = "Mjbox_" + suffix;
        // Both strings are copied into the callback: name is local to the loop body, and face
        // refers to an element of a list that is gone after the loop.
        res.RegisterTemplate("MjBox/" + name, [name, face](engine::Engine& e) {
            engine::GameObject* o = e.CreateObject(name);
            engine::MeshRenderer mr;
            mr.mesh = "MjCube";
            // The shared material goes in slot 0 and the tile's own face in slot 1, so the order
            // of these two calls decides which part of the mesh shows the face.
            mr.materials.push_back(e.GetResources().LoadMaterial("Materials/Genel/mjpng_xx"));
            mr.materials.push_back(e.GetResources().LoadMaterial(FaceMaterialFolder(FaceStyle::Mahjong) + face));
            o->meshRenderer = mr;
            o->SetLocalScale(engine::Vec3(0.33f, 0.45f, 0.24f));
            return o;
        });
    }
}

} // namespace mj::art
