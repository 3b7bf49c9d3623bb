// The classic Mahjong faces: characters (a numeral over a red 萬), circles, bamboo, winds and
// dragons. Drawn bold and with few, large parts so that they still read on a small tile.
#include "art/TileFaces.h"

#include "art/Fonts.h"
#include "art/Palette.h"

namespace mj::art {

namespace {

// These colours serve all the faces below, and the darker rims and lighter streaks come from them
// through Shade, so changing one moves its rims as well.
constexpr Color kInk = Hex(0x151C34);
constexpr Color kRed = Hex(0xC8142E);
constexpr Color kGreen = Hex(0x0E7A3A);
constexpr Color kBlue = Hex(0x1D4CA6);
constexpr Color kBamboo = Hex(0x1E9046);
constexpr Color kBambooDark = Hex(0x0A4F25);
constexpr Color kGold = Hex(0xF0AE1C);

// A null font skips the glyph, so callers need no check of their own. The tile then shows nothing
// from this call.
void GlyphOrMark(Canvas& c, char32_t cp, Vec2 centre, Vec2 size, const Color& col)
{
    if (const Font* f = CjkFont(true)) c.Glyph(*f, cp, centre, size, col);
}

// One coin of the circle suit: coloured disc, a panel ring, a coloured core and a light eye.
void Coin(Canvas& c, Vec2 p, float r, const Color& col)
{
    // Painted from the outside in, each shape covering part of the last. The dark disc stays
    // visible as a rim of a tenth of r: 1.9 for a coin of radius 19.
    c.FillCircle(p, r, Shade(col, 0.72f));
    c.FillCircle(p, r * 0.9f, col);
    c.StrokeCircle(p, r * 0.62f, r * 0.17f, kFacePanel);
    c.FillCircle(p, r * 0.2f, kFacePanel);
}

// One bamboo stick from its centre, length and angle (degrees from vertical).
void Stick(Canvas& c, Vec2 centre, float len, float width, float angleDeg, const Color& col)
{
    const float a = angleDeg * engine::kDeg2Rad;
    // y grows downwards, hence the minus: angle 0 gives (0, -1), and a positive angle tips the top
    // end to the right.
    const Vec2 dir(std::sin(a), -std::cos(a)); // towards the top end
    const Vec2 side(dir.y * -1.0f, dir.x);
    // Both ends are pulled in by half the width, so len should exceed width. With len 44 and width
    // 17 the centre line reaches 13.5 either side of the centre.
    const Vec2 top = centre + dir * (len * 0.5f - width * 0.5f);
    const Vec2 bottom = centre - dir * (len * 0.5f - width * 0.5f);
    c.Line(top, bottom, width, Shade(col, 0.55f));
    // The narrower line leaves 0.14 of the width dark along each side, which outlines the stick.
    c.Line(top, bottom, width * 0.72f, col);
    // A light streak down one side.
    c.Line(top + side * (width * 0.16f), bottom + side * (width * 0.16f), width * 0.16f, Shade(col, 1.45f));
    // Nodes: dark bands at the middle and near both ends.
    for (float t : {-0.5f, 0.0f, 0.5f}) {
        // t * 2 turns the three values into -1, 0 and 1. For len 44 and width 17 the outer nodes
        // sit 12.65 from the centre, just inside the line ends at 13.5.
        const Vec2 m = centre + dir * ((len * 0.5f - width * 0.55f) * t * 2.0f);
        c.Line(m - side * (width * 0.44f), m + side * (width * 0.44f), width * 0.2f, Shade(col, 0.5f));
    }
}

// n must be 1 to 9, because it indexes the numeral table unchecked.
void DrawCharacters(Canvas& c, int n)
{
    static constexpr char32_t kNumerals[9] = {U'一', U'二', U'三', U'四', U'五', U'六', U'七', U'八', U'九'};
    GlyphOrMark(c, kNumerals[n - 1], Vec2(50, 27), Vec2(62, 48), kInk);
    GlyphOrMark(c, U'萬', Vec2(50, 72), Vec2(58, 44), kRed);
}

void DrawCircles(Canvas& c, int n)
{
    switch (n) {
    case 1:
        c.FillCircle(Vec2(50, 50), 40, Shade(kGreen, 0.7f));
        c.FillCircle(Vec2(50, 50), 38, kGreen);
        // Twelve dots, 30 degrees apart, cover radii 25.8 to 34.2, so they stay between the panel
        // disc of 22 and the green edge at 38.
        for (int i = 0; i < 12; ++i) {
            const float a = static_cast<float>(i) * 30.0f * engine::kDeg2Rad;
            c.FillCircle(Vec2(50, 50) + 30.0f * Vec2(std::cos(a), std::sin(a)), 4.2f, kFacePanel);
        }
        c.FillCircle(Vec2(50, 50), 22, kFacePanel);
        Coin(c, Vec2(50, 50), 19, kRed);
        break;
    case 2:
        Coin(c, Vec2(50, 27), 18, kBlue);
        Coin(c, Vec2(50, 73), 18, kGreen);
        break;
    case 3:
        Coin(c, Vec2(24, 23), 15, kBlue);
        Coin(c, Vec2(50, 50), 15, kRed);
        Coin(c, Vec2(76, 77), 15, kGreen);
        break;
    case 4:
    case 5: {
        // Five needs smaller coins set further out. Its corner centres lie 36.8 from the middle,
        // more than two radii (30). The values for four would give 32.5 against 34, and the middle
        // coin would overlap the others.
        const float r = n == 4 ? 17.0f : 15.0f;
        const float d = n == 4 ? 23.0f : 26.0f;
        Coin(c, Vec2(50 - d, 50 - d), r, kBlue);
        Coin(c, Vec2(50 + d, 50 - d), r, kGreen);
        Coin(c, Vec2(50 - d, 50 + d), r, kGreen);
        Coin(c, Vec2(50 + d, 50 + d), r, kBlue);
        if (n == 5) Coin(c, Vec2(50, 50), r, kRed);
        break;
    }
    case 6:
        Coin(c, Vec2(30, 20), 13, kGreen);
        Coin(c, Vec2(70, 20), 13, kGreen);
        // i % 2 picks the column and i < 2 the row, so the coins run (30, 52), (70, 52), (30, 80),
        // (70, 80).
        for (int i = 0; i < 4; ++i) Coin(c, Vec2(i % 2 ? 70.0f : 30.0f, i < 2 ? 52.0f : 80.0f), 13, kRed);
        break;
    case 7:
        Coin(c, Vec2(22, 16), 11.5f, kGreen);
        Coin(c, Vec2(50, 26), 11.5f, kGreen);
        Coin(c, Vec2(78, 36), 11.5f, kGreen);
        // The lowest green coin ends at y 47.5 and the upper reds begin at 48.5, so there is
        // hardly room to enlarge or move either group.
        for (int i = 0; i < 4; ++i) Coin(c, Vec2(i % 2 ? 70.0f : 30.0f, i < 2 ? 60.0f : 84.0f), 11.5f, kRed);
        break;
    case 8:
        // The integer division i / 2 gives rows 0 to 3 at y 14, 38, 62 and 86. Radius 11 leaves a
        // gap of 2 between rows.
        for (int i = 0; i < 8; ++i)
            Coin(c, Vec2(i % 2 ? 70.0f : 30.0f, 14.0f + 24.0f * static_cast<float>(i / 2)), 11.0f, kBlue);
        break;
    case 9:
        for (int i = 0; i < 9; ++i) {
            const Color col = i / 3 == 0 ? kBlue : (i / 3 == 1 ? kRed : kGreen);
            Coin(c, Vec2(20.0f + 30.0f * static_cast<float>(i % 3), 20.0f + 30.0f * static_cast<float>(i / 3)), 12.5f,
                 col);
        }
        break;
    default: break;
    }
}

// The one of bamboo: a bird with a fanned tail, sitting on a short stick.
void DrawBird(Canvas& c)
{
    // Tail feathers fanning to the lower left.
    const Vec2 root(40, 60);
    const Color tail[3] = {kBlue, kRed, kGreen};
    for (int i = 0; i < 3; ++i) {
        // The feathers point at 150, 174 and 198 degrees. With y downwards the first tip is near
        // (14, 75) and the last near (11.5, 50.7). The trigonometry needs radians, while
        // FillEllipse is given the same angle in degrees.
        const float a = (150.0f + 24.0f * static_cast<float>(i)) * engine::kDeg2Rad;
        const Vec2 tip = root + 30.0f * Vec2(std::cos(a), std::sin(a));
        c.FillEllipse((root + tip) * 0.5f, Vec2(17, 6.5f), 150.0f + 24.0f * static_cast<float>(i),
                      Shade(tail[i], 0.7f));
        c.FillEllipse((root + tip) * 0.5f, Vec2(15.5f, 5.0f), 150.0f + 24.0f * static_cast<float>(i), tail[i]);
        c.FillCircle(tip + (root - tip) * 0.18f, 2.6f, kFacePanel);
    }
    // Legs and perch.
    c.Line(Vec2(30, 88), Vec2(76, 88), 5, kBambooDark);
    c.Line(Vec2(50, 68), Vec2(47, 87), 3.2f, kGold);
    c.Line(Vec2(58, 68), Vec2(60, 87), 3.2f, kGold);
    // Neck, body and wing.
    c.Line(Vec2(56, 54), Vec2(66, 34), 12, Shade(kBamboo, 0.7f));
    c.FillEllipse(Vec2(53, 58), Vec2(21, 14), -18, Shade(kBamboo, 0.7f));
    c.FillEllipse(Vec2(53, 58), Vec2(19.5f, 12.5f), -18, kBamboo);
    // The light neck waits until the body is painted, so that it covers the body's dark rim where
    // the two join.
    c.Line(Vec2(56, 54), Vec2(66, 34), 9.5f, kBamboo);
    c.FillEllipse(Vec2(50, 57), Vec2(13, 7), -28, Shade(kBamboo, 0.62f));
    c.FillEllipse(Vec2(49, 56), Vec2(10, 4.5f), -28, Shade(kBamboo, 1.3f));
    // Head with crest, beak and eye.
    c.FillEllipse(Vec2(64, 19), Vec2(3, 7), -25, kRed);
    c.FillEllipse(Vec2(71, 20), Vec2(3, 6.5f), 20, kRed);
    c.FillCircle(Vec2(68, 31), 10.5f, Shade(kRed, 0.7f));
    c.FillCircle(Vec2(68, 31), 9.3f, kRed);
    // The beak's back corners lie 8.9 and 9.4 from the head's centre, within its outer radius of
    // 10.5, so no gap shows between them.
    c.FillPolygon({Vec2(76, 27), Vec2(91, 33), Vec2(76, 36)}, kGold);
    c.FillCircle(Vec2(70, 29), 3.4f, kFacePanel);
    c.FillCircle(Vec2(70.7f, 29), 1.8f, kInk);
}

void DrawBamboo(Canvas& c, int n)
{
    const Color red = kRed, g = kBamboo, b = kBlue;
    switch (n) {
    case 1: DrawBird(c); break;
    case 2:
        Stick(c, Vec2(50, 27), 44, 17, 0, b);
        Stick(c, Vec2(50, 73), 44, 17, 0, g);
        break;
    case 3:
        Stick(c, Vec2(50, 27), 44, 17, 0, b);
        Stick(c, Vec2(30, 73), 44, 17, 0, g);
        Stick(c, Vec2(70, 73), 44, 17, 0, g);
        break;
    case 4:
        for (int i = 0; i < 4; ++i)
            Stick(c, Vec2(i % 2 ? 70.0f : 30.0f, i < 2 ? 27.0f : 73.0f), 44, 17, 0, (i == 0 || i == 3) ? b : g);
        break;
    case 5:
        // The outer columns move to x 20 and 80 because the red stick overlaps both rows in
        // height. At width 15 this leaves 15 clear on either side of it.
        for (int i = 0; i < 4; ++i)
            Stick(c, Vec2(i % 2 ? 80.0f : 20.0f, i < 2 ? 27.0f : 73.0f), 44, 15, 0, (i == 0 || i == 3) ? b : g);
        Stick(c, Vec2(50, 50), 44, 15, 0, red);
        break;
    case 6:
        for (int i = 0; i < 6; ++i)
            Stick(c, Vec2(20.0f + 30.0f * static_cast<float>(i % 3), i < 3 ? 27.0f : 73.0f), 44, 15, 0, i < 3 ? b : g);
        break;
    case 7:
        // Three rows have to fit, so the sticks are shorter: they span y 2 to 30, 35.5 to 64.5 and
        // 67.5 to 96.5.
        Stick(c, Vec2(50, 16), 28, 14, 0, red);
        for (int i = 0; i < 6; ++i)
            Stick(c, Vec2(20.0f + 30.0f * static_cast<float>(i % 3), i < 3 ? 50.0f : 82.0f), 29, 14, 0, i < 3 ? b : g);
        break;
    case 8: {
        // Two rows of four: the middle pair of each row leans into a peak (top) and a valley (bottom).
        const float xs[4] = {13, 38, 62, 87};
        for (int row = 0; row < 2; ++row) {
            const float y = row == 0 ? 27.0f : 73.0f;
            // In the top row the second stick leans right and the third left, so their upper ends
            // close in, with centre lines ending near x 43.6 and 56.4. The negated lean brings the
            // lower ends together in the bottom row.
            const float lean = row == 0 ? 18.0f : -18.0f;
            const Color col = row == 0 ? b : g;
            Stick(c, Vec2(xs[0], y), 42, 13, 0, col);
            Stick(c, Vec2(xs[1] + 1.0f, y), 43, 13, lean, col);
            Stick(c, Vec2(xs[2] - 1.0f, y), 43, 13, -lean, col);
            Stick(c, Vec2(xs[3], y), 42, 13, 0, col);
        }
        break;
    }
    case 9:
        for (int i = 0; i < 9; ++i) {
            // Colour follows the column here, whereas the nine of circles is coloured by row.
            const int col = i % 3;
            Stick(c, Vec2(20.0f + 30.0f * static_cast<float>(col), 17.0f + 33.0f * static_cast<float>(i / 3)), 29, 14,
                  0, col == 1 ? red : (col == 0 ? b : g));
        }
        break;
    default: break;
    }
}

void DrawWhiteDragon(Canvas& c)
{
    // Two nested frames, the inner one inset by 9 on every side, leave the middle bare. No glyph
    // is used, so this face does not depend on the font.
    c.StrokeRoundRect(Vec2(20, 12), Vec2(80, 88), 5, 7, kBlue);
    c.StrokeRoundRect(Vec2(29, 21), Vec2(71, 79), 2, 3, kBlue);
}

} // namespace

// Index order is characters 0 to 8, circles 9 to 17, bamboo 18 to 26, winds 27 to 30, dragons 31
// to 33. Index 12, for example, becomes the four of circles. The tests rely on the earlier ones
// having returned, so their order matters. The index must not be negative, as anything below 9
// goes to the numeral table; above 33 nothing is drawn.
void DrawMahjongFace(Canvas& c, int index)
{
    if (index < 9) return DrawCharacters(c, index + 1);
    if (index < 18) return DrawCircles(c, index - 8);
    if (index < 27) return DrawBamboo(c, index - 17);
    switch (index) {
    case 27: GlyphOrMark(c, U'東', Vec2(50, 50), Vec2(76), kInk); break;
    case 28: GlyphOrMark(c, U'南', Vec2(50, 50), Vec2(76), kInk); break;
    case 29: GlyphOrMark(c, U'西', Vec2(50, 50), Vec2(76), kInk); break;
    case 30: GlyphOrMark(c, U'北', Vec2(50, 50), Vec2(76), kInk); break;
    case 31: GlyphOrMark(c, U'中', Vec2(50, 50), Vec2(80), kRed); break;
    case 32: GlyphOrMark(c, U'發', Vec2(50, 50), Vec2(78), kGreen); break;
    case 33: DrawWhiteDragon(c); break;
    default: break;
    }
}

} // namespace mj::art
