// A small RGBA drawing library for the procedural art: anti-aliased discs, rings, ellipses,
// strokes, arcs, polygons, rounded rectangles, gradients and TrueType glyphs.
//
// Shapes are given in "design units": a design point p lands on pixel origin + p * scale (see
// SetView), so one drawing routine can paint a 100 x 100 design into any cell of an atlas. Edges
// are anti-aliased from the shape's signed distance in pixels. Pixels are kept premultiplied in
// float and turned into straight-alpha bytes by ToImage().
#pragma once

#include "engine/Math.h"
#include "engine/Resources.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace mj::art {

using engine::Vec2;

struct Color {
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 1.0f;
};

// 0xRRGGBB with an alpha in 0..1.
constexpr Color Hex(uint32_t rgb, float a = 1.0f)
{
    return Color{static_cast<float>((rgb >> 16) & 0xFF) / 255.0f, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
                 static_cast<float>(rgb & 0xFF) / 255.0f, a};
}
Color Mix(const Color& a, const Color& b, float t);
// f below 1 darkens towards black, above 1 lightens towards white (2 = white).
Color Shade(const Color& c, float f);
Color WithAlpha(const Color& c, float a);

// What a shape is filled with: one colour, a linear or a radial gradient (design units).
struct Paint {
    enum class Kind { Solid, Linear, Radial };
    Kind kind = Kind::Solid;
    Color c0, c1;
    Vec2 p0{0.0f}, p1{0.0f};
    float radius = 1.0f;

    Paint() = default;
    Paint(const Color& c) : c0(c), c1(c) {} // NOLINT: a colour is a paint
    static Paint Linear(Vec2 from, const Color& a, Vec2 to, const Color& b);
    static Paint Radial(Vec2 centre, float radius, const Color& inner, const Color& outer);
};

// A TrueType face (one face of a collection), rasterised with stb_truetype.
class Font {
public:
    // nullptr when the file cannot be read or the face index is not in it.
    static std::unique_ptr<Font> Load(const std::string& path, int index);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    bool HasGlyph(char32_t codepoint) const;

    struct Bitmap {
        int width = 0, height = 0;
        int left = 0, top = 0; // pixel of the bitmap's first column and row on the target
        std::vector<uint8_t> coverage;
    };
    // The glyph at an em size of `em` pixels (x and y may differ) whose ink box is centred on the
    // pixel point `centre`.
    Bitmap RenderCentred(char32_t codepoint, Vec2 em, Vec2 centre) const;
    // Where the glyph's ink box is centred, in pixels from its origin on the baseline (y down), at an em
    // size of `em` pixels: a line of text centres each glyph there to keep one baseline.
    Vec2 InkCentre(char32_t codepoint, Vec2 em) const;

private:
    Font();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

class Canvas {
public:
    Canvas(int width, int height, const Color& fill = Color{0, 0, 0, 0});

    int Width() const { return width_; }
    int Height() const { return height_; }

    // Design space: design point p is drawn at pixel origin + p * scale.
    void SetView(Vec2 origin, float scale);
    Vec2 ToPixel(Vec2 p) const { return origin_ + p * scale_; }
    float Scale() const { return scale_; }
    // Drawing is limited to pixel columns x0..x1-1 and rows y0..y1-1.
    void SetClip(int x0, int y0, int x1, int y1);
    void ResetClip();

    void Clear(const Color& c); // the whole canvas, ignoring the clip
    void FillRect(Vec2 a, Vec2 b, const Paint& p);
    void FillRoundRect(Vec2 a, Vec2 b, float radius, const Paint& p);
    void StrokeRoundRect(Vec2 a, Vec2 b, float radius, float width, const Paint& p);
    void FillCircle(Vec2 c, float r, const Paint& p);
    void StrokeCircle(Vec2 c, float r, float width, const Paint& p);
    void FillEllipse(Vec2 c, Vec2 radii, float angleDeg, const Paint& p);
    void StrokeEllipse(Vec2 c, Vec2 radii, float angleDeg, float width, const Paint& p);
    // A stroke with round caps.
    void Line(Vec2 a, Vec2 b, float width, const Paint& p);
    // A stroke along connected points with round joins and caps, drawn in one pass.
    void Path(const std::vector<Vec2>& pts, float width, const Paint& p, bool closed = false);
    // Angles in degrees, 0 along +x, 90 along +y (down on the image); a0 < a1.
    void Arc(Vec2 c, float r, float a0Deg, float a1Deg, float width, const Paint& p);
    void FillPolygon(const std::vector<Vec2>& pts, const Paint& p);
    void StrokePolygon(const std::vector<Vec2>& pts, float width, const Paint& p) { Path(pts, width, p, true); }
    // A glyph whose ink box is centred on `centre`; `size` is the em size in design units.
    // With `outline` above 0 a halo of that width (design units) is drawn under it.
    void Glyph(const Font& font, char32_t codepoint, Vec2 centre, Vec2 size, const Paint& p, float outline = 0.0f,
               const Color& outlineColor = Color{});
    void Glyph(const Font& font, char32_t codepoint, Vec2 centre, float size, const Paint& p, float outline = 0.0f,
               const Color& outlineColor = Color{})
    {
        Glyph(font, codepoint, centre, Vec2(size), p, outline, outlineColor);
    }
    // Copies an image (straight alpha) over the canvas at a pixel position, blending.
    void DrawImage(const engine::ImageData& img, int x, int y);

    // Points along curves, for Path and FillPolygon (end points included).
    static std::vector<Vec2> Bezier(Vec2 a, Vec2 b, Vec2 c, Vec2 d, int segments);
    static std::vector<Vec2> QuadBezier(Vec2 a, Vec2 b, Vec2 c, int segments);
    static std::vector<Vec2> ArcPoints(Vec2 c, Vec2 radii, float a0Deg, float a1Deg, int segments);

    // Straight-alpha colour of a pixel.
    Color Pixel(int x, int y) const;
    engine::ImageData ToImage() const;

    // Blends one pixel with a coverage in 0..1 (premultiplied maths; pixel coordinates).
    void Blend(int x, int y, const Color& c, float coverage)
    {
        if (x < clipX0_ || y < clipY0_ || x >= clipX1_ || y >= clipY1_) return;
        const float a = c.a * coverage;
        if (a <= 0.0f) return;
        float* q = &px_[(static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4];
        const float k = 1.0f - a;
        q[0] = c.r * a + q[0] * k;
        q[1] = c.g * a + q[1] * k;
        q[2] = c.b * a + q[2] * k;
        q[3] = a + q[3] * k;
    }
    Color PaintAt(const Paint& p, float px, float py) const;

    // Fills every pixel of the pixel box whose signed distance (pixels, negative inside) is below
    // zero, with anti-aliased edges. The box is clipped.
    template <class Sdf>
    void Cover(float x0, float y0, float x1, float y1, Sdf&& sdf, const Paint& p);

private:
    int width_, height_;
    Vec2 origin_{0.0f};
    float scale_ = 1.0f;
    int clipX0_ = 0, clipY0_ = 0, clipX1_, clipY1_;
    std::vector<float> px_; // premultiplied RGBA
};

template <class Sdf>
void Canvas::Cover(float x0, float y0, float x1, float y1, Sdf&& sdf, const Paint& p)
{
    const int ix0 = std::max(clipX0_, static_cast<int>(std::floor(x0 - 1.0f)));
    const int iy0 = std::max(clipY0_, static_cast<int>(std::floor(y0 - 1.0f)));
    const int ix1 = std::min(clipX1_, static_cast<int>(std::ceil(x1 + 1.0f)));
    const int iy1 = std::min(clipY1_, static_cast<int>(std::ceil(y1 + 1.0f)));
    const bool solid = p.kind == Paint::Kind::Solid;
    // Blocks of 8 x 8 pixels: the distance at a block's centre tells whether the whole block is
    // inside or outside (the distances change by at most one pixel per pixel); only blocks on an
    // edge are evaluated pixel by pixel. The margin leaves room for approximate distances.
    constexpr int kBlock = 8;
    constexpr float kMargin = 0.5f * kBlock * 1.4142f * 1.25f + 1.0f;
    for (int by = iy0; by < iy1; by += kBlock) {
        const int ey = std::min(by + kBlock, iy1);
        for (int bx = ix0; bx < ix1; bx += kBlock) {
            const int ex = std::min(bx + kBlock, ix1);
            const float dc = sdf(0.5f * static_cast<float>(bx + ex), 0.5f * static_cast<float>(by + ey));
            if (dc > kMargin) continue;
            const bool full = dc < -kMargin;
            for (int y = by; y < ey; ++y) {
                const float fy = static_cast<float>(y) + 0.5f;
                for (int x = bx; x < ex; ++x) {
                    const float fx = static_cast<float>(x) + 0.5f;
                    const float cov = full ? 1.0f : std::clamp(0.5f - sdf(fx, fy), 0.0f, 1.0f);
                    if (cov <= 0.0f) continue;
                    Blend(x, y, solid ? p.c0 : PaintAt(p, fx, fy), cov);
                }
            }
        }
    }
}

} // namespace mj::art
