/*
 * Draws shapes, glyphs and images into a float RGBA buffer and converts the result to 8-bit
 * pixels. Callers give shapes in design units, which the view set by SetView maps to pixels. Most
 * shapes pass Cover a pixel box and a function giving the signed distance to the shape's edge,
 * negative inside; glyphs and images go to Blend pixel by pixel instead. The buffer keeps colours
 * multiplied by their alpha, while Color and the finished image hold them unmultiplied. View and
 * clip are state of the canvas, so set them before the drawing they should affect.
 */
#include "art/Canvas.h"

#include <stb_truetype.h>

#include <fstream>

namespace mj::art {

// Blends all four channels, alpha included. `t` isn't clamped here; PaintAt limits it to 0 to 1
// before calling.
Color Mix(const Color& a, const Color& b, float t)
{
    return Color{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Up to 1 the factor darkens by multiplying; above 1 it moves the colour towards white by the
// excess, so channels can't pass 1. A channel of 0.4 with factor 1.5 becomes 0.4 + 0.6 * 0.5 =
// 0.7, and a factor of 2 or more gives white. Alpha stays as it was.
Color Shade(const Color& c, float f)
{
    if (f <= 1.0f) return Color{c.r * f, c.g * f, c.b * f, c.a};
    const float t = std::min(f - 1.0f, 1.0f);
    return Color{c.r + (1.0f - c.r) * t, c.g + (1.0f - c.g) * t, c.b + (1.0f - c.b) * t, c.a};
}

Color WithAlpha(const Color& c, float a) { return Color{c.r, c.g, c.b, a}; }

// Both points are in design units, like the shapes, so a gradient follows the view. Before `from`
// the colour stays `a`, and past `to` it stays `b`.
Paint Paint::Linear(Vec2 from, const Color& a, Vec2 to, const Color& b)
{
    Paint p;
    p.kind = Kind::Linear;
    p.c0 = a;
    p.c1 = b;
    p.p0 = from;
    p.p1 = to;
    return p;
}

Paint Paint::Radial(Vec2 centre, float radius, const Color& inner, const Color& outer)
{
    Paint p;
    p.kind = Kind::Radial;
    p.c0 = inner;
    p.c1 = outer;
    p.p0 = centre;
    // PaintAt divides by the radius, so it is kept above zero.
    p.radius = std::max(radius, 1e-4f);
    return p;
}

// ---------------------------------------------------------------------------------------------
// Font

struct Font::Impl {
    // `info` points into these bytes after stbtt_InitFont, so they must live as long as it does
    // and must not be resized afterwards.
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
};

Font::Font() : impl_(std::make_unique<Impl>()) {}
// Defined here, where Impl is a complete type, as unique_ptr needs that to delete it.
Font::~Font() = default;

// Reads the entire file into memory and returns null if it can't be read or holds no usable font
// at `index`, which picks a font within a collection. A negative index counts as 0.
std::unique_ptr<Font> Font::Load(const std::string& path, int index)
{
    // Opening at the end makes tellg give the file size; the seek back to 0 must come before the
    // read.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return nullptr;
    const std::streamsize size = in.tellg();
    if (size <= 0) return nullptr;
    std::unique_ptr<Font> f(new Font());
    f->impl_->data.resize(static_cast<size_t>(size));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(f->impl_->data.data()), size)) return nullptr;
    const unsigned char* d = f->impl_->data.data();
    // A font file starts with a 12-byte header; anything shorter is refused before stb_truetype
    // reads from it.
    if (f->impl_->data.size() < 12) return nullptr;
    const int offset = stbtt_GetFontOffsetForIndex(d, std::max(index, 0));
    if (offset < 0 || !stbtt_InitFont(&f->impl_->info, d, offset)) return nullptr;
    return f;
}

bool Font::HasGlyph(char32_t codepoint) const
{
    // Glyph 0 is the font's "missing glyph" picture, so index 0 means the character isn't there.
    return stbtt_FindGlyphIndex(&impl_->info, static_cast<int>(codepoint)) != 0;
}

// Renders a glyph so that the middle of its ink box, rather than of its advance width, falls on
// `centre`. `em` is the em size in pixels for each axis, so unequal values stretch the glyph. The
// result holds one coverage byte per pixel, with `left` and `top` placing it on the canvas. A
// character without an outline, such as a space, gives an empty bitmap.
Font::Bitmap Font::RenderCentred(char32_t codepoint, Vec2 em, Vec2 centre) const
{
    Bitmap bm;
    const int cp = static_cast<int>(codepoint);
    const float sx = stbtt_ScaleForMappingEmToPixels(&impl_->info, em.x);
    const float sy = stbtt_ScaleForMappingEmToPixels(&impl_->info, em.y);
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    if (!stbtt_GetCodepointBox(&impl_->info, cp, &x0, &y0, &x1, &y1)) return bm;
    // Font units have y up; the image has y down.
    const float originX = centre.x - 0.5f * static_cast<float>(x0 + x1) * sx;
    // With a box from -100 to 700 and a scale of 0.1, the middle of the ink is 30 pixels above the
    // baseline, so the baseline goes 30 pixels below the centre.
    const float originY = centre.y + 0.5f * static_cast<float>(y0 + y1) * sy;
    // The origin is split into whole pixels and a fraction: 10.3 becomes 10 and 0.3. The fraction
    // goes to the rasteriser and the whole part to `left` and `top`, so the glyph isn't moved to
    // the nearest pixel. The box and the bitmap calls need the same fractions, or the ink may not
    // fit the buffer.
    const float ox = std::floor(originX), oy = std::floor(originY);
    const float shx = originX - ox, shy = originY - oy;
    int bx0 = 0, by0 = 0, bx1 = 0, by1 = 0;
    stbtt_GetCodepointBitmapBoxSubpixel(&impl_->info, cp, sx, sy, shx, shy, &bx0, &by0, &bx1, &by1);
    bm.width = bx1 - bx0;
    bm.height = by1 - by0;
    if (bm.width <= 0 || bm.height <= 0) return Bitmap{};
    bm.coverage.assign(static_cast<size_t>(bm.width) * static_cast<size_t>(bm.height), 0);
    stbtt_MakeCodepointBitmapSubpixel(&impl_->info, bm.coverage.data(), bm.width, bm.height, bm.width, sx, sy, shx, shy,
                                      cp);
    bm.left = static_cast<int>(ox) + bx0;
    bm.top = static_cast<int>(oy) + by0;
    return bm;
}

// Gives the offset in pixels, y down, from the glyph's origin on the baseline to the middle of its
// ink. RenderCentred subtracts this same offset from its centre. Zero is returned for a character
// without an outline.
Vec2 Font::InkCentre(char32_t codepoint, Vec2 em) const
{
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    if (!stbtt_GetCodepointBox(&impl_->info, static_cast<int>(codepoint), &x0, &y0, &x1, &y1)) return Vec2(0.0f);
    const float sx = stbtt_ScaleForMappingEmToPixels(&impl_->info, em.x);
    const float sy = stbtt_ScaleForMappingEmToPixels(&impl_->info, em.y);
    return Vec2(0.5f * static_cast<float>(x0 + x1) * sx, -0.5f * static_cast<float>(y0 + y1) * sy);
}

// ---------------------------------------------------------------------------------------------
// Canvas

namespace {

float SegmentDistance(Vec2 p, Vec2 a, Vec2 b)
{
    const Vec2 pa = p - a, ba = b - a;
    const float len2 = glm::dot(ba, ba);
    // The nearest point is the projection onto the line, clamped to the segment, which is what
    // gives strokes round ends. When both ends coincide, 0 avoids a division by zero and the
    // distance is to that point.
    const float h = len2 > 1e-12f ? std::clamp(glm::dot(pa, ba) / len2, 0.0f, 1.0f) : 0.0f;
    return glm::length(pa - ba * h);
}

// Signed distance to a closed polygon (negative inside, even-odd rule).
float PolygonDistance(const std::vector<Vec2>& v, Vec2 p)
{
    const size_t n = v.size();
    // `d` holds squared distances until the final square root. At least one vertex is needed;
    // FillPolygon passes three or more.
    float d = glm::dot(p - v[0], p - v[0]);
    bool inside = false;
    // `j` trails `i` by one and starts at the last vertex, so the first edge handled is the
    // closing one.
    for (size_t i = 0, j = n - 1; i < n; j = i, ++i) {
        const Vec2 e = v[j] - v[i];
        const Vec2 w = p - v[i];
        const float len2 = glm::dot(e, e);
        const float h = len2 > 1e-12f ? std::clamp(glm::dot(w, e) / len2, 0.0f, 1.0f) : 0.0f;
        const Vec2 b = w - e * h;
        d = std::min(d, glm::dot(b, b));
        // A horizontal ray from the point crosses this edge when all three tests agree. One
        // comparison of y includes equality and the other doesn't, so a vertex shared by two edges
        // isn't counted twice.
        const bool c1 = p.y >= v[i].y, c2 = (p.y < v[j].y), c3 = (e.x * w.y > e.y * w.x);
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) inside = !inside;
    }
    return (inside ? -1.0f : 1.0f) * std::sqrt(d);
}

// Approximate signed distance to an axis-aligned ellipse centred at the origin.
float EllipseDistance(Vec2 p, Vec2 r)
{
    // k0 is 1 on the rim. With radii 10 and 5 the point (12, 0) gives k0 = 1.2 and k1 = 0.12, so
    // 1.2 * 0.2 / 0.12 = 2, which is exact on an axis and approximate elsewhere. The centre is
    // answered early because k1 would be 0 there.
    const float k0 = glm::length(p / r);
    if (k0 < 1e-6f) return -std::min(r.x, r.y);
    const float k1 = glm::length(p / (r * r));
    return k0 * (k0 - 1.0f) / k1;
}

} // namespace

Canvas::Canvas(int width, int height, const Color& fill)
    : width_(width), height_(height), clipX1_(width), clipY1_(height),
      px_(static_cast<size_t>(width) * static_cast<size_t>(height) * 4)
{
    Clear(fill);
}

// `origin` is the pixel position of design point (0, 0) and `scale` the pixels per design unit.
// PaintAt divides by the scale, so it must not be 0.
void Canvas::SetView(Vec2 origin, float scale)
{
    origin_ = origin;
    scale_ = scale;
}

void Canvas::SetClip(int x0, int y0, int x1, int y1)
{
    clipX0_ = std::clamp(x0, 0, width_);
    clipY0_ = std::clamp(y0, 0, height_);
    // The lower bound is the start just stored, so reversed corners give an empty clip: on a
    // canvas 100 wide, x from 80 to 20 becomes 80 to 80. The starts must therefore be set first.
    clipX1_ = std::clamp(x1, clipX0_, width_);
    clipY1_ = std::clamp(y1, clipY0_, height_);
}

void Canvas::ResetClip() { SetClip(0, 0, width_, height_); }

// Replaces the entire buffer, whatever the clip is, and stores the colour multiplied by its alpha.
void Canvas::Clear(const Color& c)
{
    for (size_t i = 0; i < px_.size(); i += 4) {
        px_[i + 0] = c.r * c.a;
        px_[i + 1] = c.g * c.a;
        px_[i + 2] = c.b * c.a;
        px_[i + 3] = c.a;
    }
}

Color Canvas::PaintAt(const Paint& p, float px, float py) const
{
    // Takes the pixel back to design units, where the paint's points and radius are given.
    const Vec2 d = (Vec2(px, py) - origin_) / scale_;
    float t = 0.0f;
    if (p.kind == Paint::Kind::Linear) {
        const Vec2 e = p.p1 - p.p0;
        const float len2 = glm::dot(e, e);
        // This is the position along the gradient, projected onto its direction: from x = 0 to x =
        // 100, a point at x = 25 gets 0.25 at any height. If both points coincide, the first
        // colour is used.
        t = len2 > 1e-12f ? glm::dot(d - p.p0, e) / len2 : 0.0f;
    } else if (p.kind == Paint::Kind::Radial) {
        t = glm::length(d - p.p0) / p.radius;
    } else {
        return p.c0;
    }
    return Mix(p.c0, p.c1, std::clamp(t, 0.0f, 1.0f));
}

void Canvas::FillRect(Vec2 a, Vec2 b, const Paint& p) { FillRoundRect(a, b, 0.0f, p); }

void Canvas::FillRoundRect(Vec2 a, Vec2 b, float radius, const Paint& p)
{
    // The corners may come in any order; min and max sort them.
    const Vec2 pa = ToPixel(glm::min(a, b)), pb = ToPixel(glm::max(a, b));
    const Vec2 c = (pa + pb) * 0.5f, half = (pb - pa) * 0.5f;
    // The radius is limited to half the shorter side, so a 100 x 40 box asked for 30 gets 20 and
    // has fully round ends.
    const float r = std::min(radius * scale_, std::min(half.x, half.y));
    Cover(
        pa.x, pa.y, pb.x, pb.y,
        [&](float x, float y) {
            // `q` is measured from the centre of the corner circle, with all four corners folded
            // onto one. Outside, the positive parts give the distance; inside, the larger negative
            // part does. In the middle of a 100 x 40 box with radius 10, q is (-40, -10) and the
            // result is -10 - 10 = -20, the distance to the nearest side.
            const Vec2 q = glm::abs(Vec2(x, y) - c) - (half - Vec2(r));
            return glm::length(glm::max(q, Vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - r;
        },
        p);
}

void Canvas::StrokeRoundRect(Vec2 a, Vec2 b, float radius, float width, const Paint& p)
{
    const Vec2 pa = ToPixel(glm::min(a, b)), pb = ToPixel(glm::max(a, b));
    const Vec2 c = (pa + pb) * 0.5f, half = (pb - pa) * 0.5f;
    const float r = std::min(radius * scale_, std::min(half.x, half.y));
    const float hw = 0.5f * width * scale_;
    // The stroke lies half inside and half outside the outline, so the box grows by half the
    // width. Taking |d| - hw turns the distance to the edge into one to the band: at width 4, a
    // point 3 outside the outline is 1 outside the stroke.
    Cover(
        pa.x - hw, pa.y - hw, pb.x + hw, pb.y + hw,
        [&](float x, float y) {
            const Vec2 q = glm::abs(Vec2(x, y) - c) - (half - Vec2(r));
            const float d = glm::length(glm::max(q, Vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - r;
            return std::fabs(d) - hw;
        },
        p);
}

void Canvas::FillCircle(Vec2 c, float r, const Paint& p)
{
    const Vec2 pc = ToPixel(c);
    const float pr = r * scale_;
    Cover(
        pc.x - pr, pc.y - pr, pc.x + pr, pc.y + pr, [&](float x, float y) { return glm::length(Vec2(x, y) - pc) - pr; },
        p);
}

void Canvas::StrokeCircle(Vec2 c, float r, float width, const Paint& p)
{
    const Vec2 pc = ToPixel(c);
    const float pr = r * scale_, hw = 0.5f * width * scale_;
    Cover(
        pc.x - pr - hw, pc.y - pr - hw, pc.x + pr + hw, pc.y + pr + hw,
        [&](float x, float y) { return std::fabs(glm::length(Vec2(x, y) - pc) - pr) - hw; }, p);
}

void Canvas::FillEllipse(Vec2 c, Vec2 radii, float angleDeg, const Paint& p)
{
    const Vec2 pc = ToPixel(c);
    const Vec2 pr = radii * scale_;
    const float ca = std::cos(angleDeg * engine::kDeg2Rad), sa = std::sin(angleDeg * engine::kDeg2Rad);
    // The larger radius on both axes makes a box that holds the ellipse at any angle.
    const float ext = std::max(pr.x, pr.y);
    Cover(
        pc.x - ext, pc.y - ext, pc.x + ext, pc.y + ext,
        [&](float x, float y) {
            const Vec2 d(x - pc.x, y - pc.y);
            // The point is turned back by the angle, so the distance can be taken to an unrotated
            // ellipse. As y points down, a positive angle turns the ellipse clockwise on screen.
            return EllipseDistance(Vec2(d.x * ca + d.y * sa, -d.x * sa + d.y * ca), pr);
        },
        p);
}

void Canvas::StrokeEllipse(Vec2 c, Vec2 radii, float angleDeg, float width, const Paint& p)
{
    const Vec2 pc = ToPixel(c);
    const Vec2 pr = radii * scale_;
    const float hw = 0.5f * width * scale_;
    const float ca = std::cos(angleDeg * engine::kDeg2Rad), sa = std::sin(angleDeg * engine::kDeg2Rad);
    const float ext = std::max(pr.x, pr.y) + hw;
    Cover(
        pc.x - ext, pc.y - ext, pc.x + ext, pc.y + ext,
        [&](float x, float y) {
            const Vec2 d(x - pc.x, y - pc.y);
            return std::fabs(EllipseDistance(Vec2(d.x * ca + d.y * sa, -d.x * sa + d.y * ca), pr)) - hw;
        },
        p);
}

void Canvas::Line(Vec2 a, Vec2 b, float width, const Paint& p) { Path({a, b}, width, p, false); }

// Draws the polyline as one shape whose distance is the smallest to any of its segments. It is
// covered in a single call, so a translucent paint doesn't darken where segments meet. A single
// point gives a round dot as wide as the line.
void Canvas::Path(const std::vector<Vec2>& pts, float width, const Paint& p, bool closed)
{
    if (pts.empty()) return;
    std::vector<Vec2> v;
    v.reserve(pts.size() + 1);
    Vec2 lo(1e30f), hi(-1e30f);
    for (const Vec2& q : pts) {
        v.push_back(ToPixel(q));
        lo = glm::min(lo, v.back());
        hi = glm::max(hi, v.back());
    }
    // Closing needs at least three points; with two, the extra segment would just run back over
    // the first.
    if (closed && v.size() > 2) v.push_back(v.front());
    const float hw = 0.5f * width * scale_;
    Cover(
        lo.x - hw, lo.y - hw, hi.x + hw, hi.y + hw,
        [&](float x, float y) {
            const Vec2 q(x, y);
            float d = glm::length(q - v[0]);
            for (size_t i = 1; i < v.size(); ++i) d = std::min(d, SegmentDistance(q, v[i - 1], v[i]));
            return d - hw;
        },
        p);
}

void Canvas::Arc(Vec2 c, float r, float a0Deg, float a1Deg, float width, const Paint& p)
{
    const Vec2 pc = ToPixel(c);
    const float pr = r * scale_, hw = 0.5f * width * scale_;
    // The arc runs from a0Deg up to a1Deg, so an a1Deg below a0Deg leaves a span of 0. To cross
    // zero, pass 350 to 370 rather than 350 to 10.
    const float span = std::clamp(a1Deg - a0Deg, 0.0f, 360.0f);
    const Vec2 e0 = pc + pr * Vec2(std::cos(a0Deg * engine::kDeg2Rad), std::sin(a0Deg * engine::kDeg2Rad));
    const Vec2 e1 = pc + pr * Vec2(std::cos(a1Deg * engine::kDeg2Rad), std::sin(a1Deg * engine::kDeg2Rad));
    Cover(
        pc.x - pr - hw, pc.y - pr - hw, pc.x + pr + hw, pc.y + pr + hw,
        [&](float x, float y) {
            const Vec2 d(x - pc.x, y - pc.y);
            float a = std::atan2(d.y, d.x) * engine::kRad2Deg - a0Deg;
            // Brings the angle from the start into 0 to 360. For an arc from 350 to 370, a point
            // at 5 degrees gives -345, then 15, which is within the span of 20.
            a = std::fmod(a, 360.0f);
            if (a < 0.0f) a += 360.0f;
            float dist;
            if (a <= span) dist = std::fabs(glm::length(d) - pr);
            else dist = std::min(glm::length(Vec2(x, y) - e0), glm::length(Vec2(x, y) - e1));
            return dist - hw;
        },
        p);
}

void Canvas::FillPolygon(const std::vector<Vec2>& pts, const Paint& p)
{
    if (pts.size() < 3) return;
    std::vector<Vec2> v;
    v.reserve(pts.size());
    Vec2 lo(1e30f), hi(-1e30f);
    for (const Vec2& q : pts) {
        v.push_back(ToPixel(q));
        lo = glm::min(lo, v.back());
        hi = glm::max(hi, v.back());
    }
    Cover(
        lo.x, lo.y, hi.x, hi.y, [&](float x, float y) { return PolygonDistance(v, Vec2(x, y)); }, p);
}

// Renders the glyph once at pixel size, then blends the optional halo and the glyph over it; the
// other order would hide the glyph's edges. `size` and `outline` are in design units and follow
// the view.
void Canvas::Glyph(const Font& font, char32_t codepoint, Vec2 centre, Vec2 size, const Paint& p, float outline,
                   const Color& outlineColor)
{
    const Font::Bitmap bm = font.RenderCentred(codepoint, size * scale_, ToPixel(centre));
    if (bm.width == 0) return;
    // Outside the bitmap the coverage is 0, so the halo loops can sample past its edges.
    auto cov = [&](int i, int j) -> float {
        if (i < 0 || j < 0 || i >= bm.width || j >= bm.height) return 0.0f;
        return static_cast<float>(
                   bm.coverage[static_cast<size_t>(j) * static_cast<size_t>(bm.width) + static_cast<size_t>(i)]) /
               255.0f;
    };
    if (outline > 0.0f) {
        // A halo: the largest coverage within `rad` pixels, weighted down towards the rim.
        const float rad = outline * scale_;
        const int ri = static_cast<int>(std::ceil(rad));
        struct Tap {
            int dx, dy;
            float w;
        };
        std::vector<Tap> taps;
        for (int dy = -ri; dy <= ri; ++dy)
            for (int dx = -ri; dx <= ri; ++dx) {
                // The half pixel softens the rim. With a radius of 2, offsets up to 1.5 pixels
                // away count fully, one at distance 2 counts half, and those at 2.5 or more are
                // dropped.
                const float w = std::clamp(rad + 0.5f - std::sqrt(static_cast<float>(dx * dx + dy * dy)), 0.0f, 1.0f);
                if (w > 0.0f) taps.push_back(Tap{dx, dy, w});
            }
        // The loops run `ri` pixels past the bitmap on each side, as the halo spreads that far
        // beyond the ink.
        for (int j = -ri; j < bm.height + ri; ++j) {
            for (int i = -ri; i < bm.width + ri; ++i) {
                float m = 0.0f;
                for (const Tap& t : taps) {
                    m = std::max(m, cov(i + t.dx, j + t.dy) * t.w);
                    if (m >= 1.0f) break;
                }
                if (m > 0.0f) Blend(bm.left + i, bm.top + j, outlineColor, m);
            }
        }
    }
    const bool solid = p.kind == Paint::Kind::Solid;
    for (int j = 0; j < bm.height; ++j) {
        for (int i = 0; i < bm.width; ++i) {
            const float c = cov(i, j);
            if (c <= 0.0f) continue;
            const int x = bm.left + i, y = bm.top + j;
            // The half pixel samples a gradient at the pixel's centre; a solid paint skips that
            // calculation.
            Blend(x, y, solid ? p.c0 : PaintAt(p, static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f), c);
        }
    }
}

// `x` and `y` are pixels of the canvas: the view isn't applied and the image isn't scaled. Its
// alpha travels in the colour, with coverage at 1.
void Canvas::DrawImage(const engine::ImageData& img, int x, int y)
{
    for (int j = 0; j < img.height; ++j) {
        for (int i = 0; i < img.width; ++i) {
            const uint8_t* s =
                &img.rgba[(static_cast<size_t>(j) * static_cast<size_t>(img.width) + static_cast<size_t>(i)) * 4];
            Blend(x + i, y + j, Color{s[0] / 255.0f, s[1] / 255.0f, s[2] / 255.0f, s[3] / 255.0f}, 1.0f);
        }
    }
}

// Returns segments + 1 points, both ends included, in the same units as the input, ready for Path
// or FillPolygon. A segment count below 1 is raised to 1, which also avoids dividing by zero.
std::vector<Vec2> Canvas::Bezier(Vec2 a, Vec2 b, Vec2 c, Vec2 d, int segments)
{
    std::vector<Vec2> v;
    segments = std::max(segments, 1);
    for (int i = 0; i <= segments; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(segments), u = 1.0f - t;
        v.push_back(a * (u * u * u) + b * (3.0f * u * u * t) + c * (3.0f * u * t * t) + d * (t * t * t));
    }
    return v;
}

std::vector<Vec2> Canvas::QuadBezier(Vec2 a, Vec2 b, Vec2 c, int segments)
{
    std::vector<Vec2> v;
    segments = std::max(segments, 1);
    for (int i = 0; i <= segments; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(segments), u = 1.0f - t;
        // Halfway along, the weights are 0.25, 0.5 and 0.25, so the curve is pulled towards `b`
        // without normally passing through it.
        v.push_back(a * (u * u) + b * (2.0f * u * t) + c * (t * t));
    }
    return v;
}

// Unlike Arc, this accepts an end angle below the start and then runs backwards, and spans beyond
// 360 degrees aren't cut. The two radii allow parts of an ellipse.
std::vector<Vec2> Canvas::ArcPoints(Vec2 c, Vec2 radii, float a0Deg, float a1Deg, int segments)
{
    std::vector<Vec2> v;
    segments = std::max(segments, 1);
    for (int i = 0; i <= segments; ++i) {
        const float a = (a0Deg + (a1Deg - a0Deg) * static_cast<float>(i) / static_cast<float>(segments)) *
                        engine::kDeg2Rad;
        v.push_back(c + radii * Vec2(std::cos(a), std::sin(a)));
    }
    return v;
}

// The position isn't checked, so it must lie within the canvas. The colour is divided by its alpha
// to undo the stored form, and a fully transparent pixel gives all zeros.
Color Canvas::Pixel(int x, int y) const
{
    const float* p = &px_[(static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4];
    if (p[3] <= 0.0f) return Color{0, 0, 0, 0};
    return Color{p[0] / p[3], p[1] / p[3], p[2] / p[3], p[3]};
}

engine::ImageData Canvas::ToImage() const
{
    engine::ImageData img;
    img.width = width_;
    img.height = height_;
    img.rgba.resize(px_.size());
    auto toByte = [](float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    for (size_t i = 0; i < px_.size(); i += 4) {
        const float a = px_[i + 3];
        // Nearly transparent pixels get black instead of a division by almost zero. A stored red
        // of 0.25 with alpha 0.5 becomes 0.5, and the rounding in toByte makes that 128.
        const float inv = a > 1e-6f ? 1.0f / a : 0.0f;
        img.rgba[i + 0] = toByte(px_[i + 0] * inv);
        img.rgba[i + 1] = toByte(px_[i + 1] * inv);
        img.rgba[i + 2] = toByte(px_[i + 2] * inv);
        img.rgba[i + 3] = toByte(a);
    }
    return img;
}

} // namespace mj::art
