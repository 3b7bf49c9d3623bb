#include "art/AppIcon.h"

#include "art/Canvas.h"
#include "art/Fonts.h"
#include "art/Palette.h"

#include <algorithm>

namespace mj::art {

namespace {

// One tile seen from the front, 100 design units wide: a coloured back showing below the ivory face,
// a soft shadow, and the glyph in the middle of the face.
void IconTile(Canvas& c, const Font* font, Vec2 centre, float scale, char32_t glyph, const Color& ink,
              const Color& back)
{
    const Vec2 h = Vec2(50.0f, 66.0f) * scale;
    const float r = 14.0f * scale;
    const Vec2 depth(0.0f, 13.0f * scale);
    c.FillRoundRect(centre - h + depth * 1.6f + Vec2(4.0f * scale, 0.0f), centre + h + depth * 1.6f, r,
                    WithAlpha(Hex(0x021A17), 0.45f));
    c.FillRoundRect(centre - h + depth, centre + h + depth, r,
                    Paint::Linear(centre, Shade(back, 1.15f), centre + h + depth, Shade(back, 0.7f)));
    c.FillRoundRect(centre - h, centre + h, r,
                    Paint::Linear(centre - Vec2(0.0f, h.y), Hex(0xFFFDF5), centre + Vec2(0.0f, h.y), kTileIvory));
    c.StrokeRoundRect(centre - h, centre + h, r, 2.2f * scale, WithAlpha(Hex(0x6B5A3A), 0.35f));
    if (font) c.Glyph(*font, glyph, centre, 88.0f * scale, ink);
}

} // namespace

engine::ImageData DrawAppIcon(int size)
{
    size = std::max(size, 16);
    Canvas c(size, size, Hex(0x0E5248));
    // Designed on a 100 x 100 square.
    c.SetView(Vec2(0.0f), static_cast<float>(size) / 100.0f);
    c.FillRect(Vec2(0.0f), Vec2(100.0f), Paint::Radial(Vec2(38.0f, 30.0f), 90.0f, Hex(0x2A9A7E), Hex(0x0A3A36)));
    // A faint ring of light behind the tiles.
    c.FillCircle(Vec2(50.0f, 50.0f), 33.0f, WithAlpha(Hex(0xBFF5DC), 0.10f));
    const Font* font = CjkFont(true);
    IconTile(c, font, Vec2(59.0f, 42.0f), 0.30f, U'發', Hex(0x1F8A4C), Hex(0x2E7D5B));
    IconTile(c, font, Vec2(43.0f, 54.0f), 0.32f, U'中', Hex(0xC8282A), Hex(0x3A9B68));
    return c.ToImage();
}

} // namespace mj::art
