/*
 * Draws the faces of a style into one 1024 x 640 atlas, derives its mip levels and registers a
 * material for each face. The face index ties these steps together: it is the position in the name
 * list, the argument of the face drawing function and the number of the atlas cell, so those
 * orders must change together. RegisterTileFaces leaves the drawing to a callback, in which
 * DrawAtlas has to finish before FaceAtlasMips reduces its pixels. The materials hold no pixels,
 * only the atlas's name and the rectangle of their cell.
 */
#include "art/TileFaces.h"

#include "art/Palette.h"

#include <algorithm>
#include <cstdio>

namespace mj::art {

namespace {

// The suits take indices 0-8 (w), 9-17 (c) and 18-26 (t) and the honours 27-33, which makes the 34
// of kMahjongFaceCount.
std::vector<std::string> MakeMahjongNames()
{
    std::vector<std::string> v;
    for (const char* suit : {"w", "c", "t"})
        for (int i = 1; i <= 9; ++i) v.push_back(std::string("mjpng_") + suit + std::to_string(i));
    for (const char* honour : {"ee", "ss", "ww", "nn", "cc", "ff", "bb"}) v.push_back(std::string("mjpng_") + honour);
    return v;
}

std::vector<std::string> MakeOracleNames()
{
    std::vector<std::string> v;
    for (int i = 1; i <= kOracleFaceCount; ++i) v.push_back("Orpng_c" + std::to_string(i));
    return v;
}

std::vector<std::string> MakeGemNames()
{
    std::vector<std::string> v;
    for (int i = 1; i <= 36; ++i) {
        // Skipping two numbers leaves 34 names and shifts the later indices: "plant_mat_25" has
        // index 23 and "plant_mat_36" index 33, so the number cannot be computed as index + 1.
        if (i == 24 || i == 33) continue;
        char buf[24];
        std::snprintf(buf, sizeof buf, "plant_mat_%02d", i);
        v.emplace_back(buf);
    }
    return v;
}

// The panel of one cell: warm white with a faint darker rim, so the face reads as a slightly
// sunken panel inside the ivory frame of the tile.
void DrawPanel(Canvas& c)
{
    c.FillRect(Vec2(0, 0), Vec2(100, 100), kFacePanel);
    c.StrokeRoundRect(Vec2(0.8f, 0.8f), Vec2(99.2f, 99.2f), 3.0f, 1.6f, Shade(kFacePanel, 0.93f));
}

// The box-filtered half of an image (odd sizes drop their last row or column, as GL's levels do).
engine::ImageData Half(const engine::ImageData& src)
{
    engine::ImageData out;
    out.width = std::max(1, src.width / 2);
    out.height = std::max(1, src.height / 2);
    out.rgba.resize(static_cast<size_t>(out.width) * out.height * 4);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x)
            for (int c = 0; c < 4; ++c) {
                int acc = 0;
                for (int j = 0; j < 2; ++j)
                    for (int i = 0; i < 2; ++i) {
                        // The clamp matters once one side has shrunk to 1: a 2 x 1 level reads its
                        // only row twice, so there are still four samples to average.
                        const int sx = std::min(2 * x + i, src.width - 1), sy = std::min(2 * y + j, src.height - 1);
                        acc += src.rgba[(static_cast<size_t>(sy) * src.width + sx) * 4 + c];
                    }
                // Adding 2 rounds to nearest, and four samples of 255 give 1022 / 4 = 255, so the
                // byte cannot overflow.
                out.rgba[(static_cast<size_t>(y) * out.width + x) * 4 + c] = static_cast<uint8_t>((acc + 2) / 4);
            }
    return out;
}

// Unsharp mask within square cells of `cell` pixels: each pixel moves away from the mean of its 3 x 3
// neighbours (taken inside its own cell) by `amount`, so thin strokes keep their darkness.
engine::ImageData Sharpen(const engine::ImageData& src, int cell, float amount)
{
    // Results go into a copy, so that later pixels still read unsharpened neighbours. The copy
    // also carries alpha over, since only the three colour channels are reworked.
    engine::ImageData out = src;
    for (int y = 0; y < src.height; ++y)
        for (int x = 0; x < src.width; ++x) {
            const int x0 = x / cell * cell, y0 = y / cell * cell;
            for (int c = 0; c < 3; ++c) {
                int acc = 0, n = 0;
                for (int j = -1; j <= 1; ++j)
                    for (int i = -1; i <= 1; ++i) {
                        // Samples beyond the cell repeat its border pixels, so no neighbouring
                        // face leaks in and n is 9 even in a corner.
                        const int sx = std::clamp(x + i, x0, std::min(x0 + cell, src.width) - 1);
                        const int sy = std::clamp(y + j, y0, std::min(y0 + cell, src.height) - 1);
                        acc += src.rgba[(static_cast<size_t>(sy) * src.width + sx) * 4 + c];
                        ++n;
                    }
                const float p = src.rgba[(static_cast<size_t>(y) * src.width + x) * 4 + c];
                // With amount 0.9, a value of 100 whose neighbourhood averages 130 drops to 100 -
                // 27 = 73. Strong contrast can leave 0..255, hence the clamp before the cast.
                const float v = p + amount * (p - static_cast<float>(acc) / static_cast<float>(n));
                out.rgba[(static_cast<size_t>(y) * src.width + x) * 4 + c] = static_cast<uint8_t>(
                    std::clamp(v + 0.5f, 0.0f, 255.0f));
            }
        }
    return out;
}

} // namespace

std::vector<engine::ImageData> FaceAtlasMips(const engine::ImageData& atlas)
{
    std::vector<engine::ImageData> mips;
    engine::ImageData box = atlas;
    for (int level = 1; box.width > 1 || box.height > 1; ++level) {
        // box itself stays unsharpened, because the next level is halved from it; otherwise the
        // sharpening would build up from level to level.
        box = Half(box);
        // Levels 1 to 4 have cells of 64, 32, 16 and 8 pixels and amounts of 0.3, 0.6, 0.9 and 0.9
        // (1.2 capped). From level 8 on the shift gives 0, which must not reach Sharpen, as it
        // divides by the cell size; the zero amount keeps it out.
        const int cell = kCellSize >> level;
        // Cells of 8 pixels and more are sharpened, more the smaller they get; below that a face is a
        // few pixels of colour and a plain average is the honest picture.
        const float amount = cell >= 8 ? std::min(0.9f, 0.3f * static_cast<float>(level)) : 0.0f;
        mips.push_back(amount > 0.0f ? Sharpen(box, cell, amount) : box);
    }
    return mips;
}

const std::vector<std::string>& FaceNames(FaceStyle style)
{
    // The first call builds all three lists, whatever the style, and they last until the program
    // exits, so callers may keep the returned reference.
    static const std::vector<std::string> mahjong = MakeMahjongNames();
    static const std::vector<std::string> oracle = MakeOracleNames();
    static const std::vector<std::string> gem = MakeGemNames();
    switch (style) {
    case FaceStyle::Mahjong: return mahjong;
    case FaceStyle::Oracle: return oracle;
    case FaceStyle::Gem: return gem;
    }
    return mahjong;
}

std::string FaceMaterialFolder(FaceStyle style)
{
    switch (style) {
    case FaceStyle::Mahjong: return "Materials/Mahjong/";
    case FaceStyle::Oracle: return "Materials/Oracle/";
    case FaceStyle::Gem: return "Materials/Plant/";
    }
    return {};
}

std::string AtlasPath(FaceStyle style)
{
    switch (style) {
    case FaceStyle::Mahjong: return "Atlas/Mahjong";
    case FaceStyle::Oracle: return "Atlas/Oracle";
    case FaceStyle::Gem: return "Atlas/Gem";
    }
    return {};
}

int FaceCount(FaceStyle style) { return static_cast<int>(FaceNames(style).size()); }

engine::Vec4 CellRect(int cell)
{
    // Cell 10 is column 2, row 1, which gives the rectangle (0.25, 0.2, 0.125, 0.2). The casts
    // below keep the divisions from being done in integers.
    const int col = cell % kAtlasColumns, row = cell / kAtlasColumns;
    return engine::Vec4(static_cast<float>(col * kCellSize) / kAtlasWidth,
                        static_cast<float>(row * kCellSize) / kAtlasHeight, static_cast<float>(kCellSize) / kAtlasWidth,
                        static_cast<float>(kCellSize) / kAtlasHeight);
}

engine::ImageData DrawAtlas(FaceStyle style)
{
    Canvas canvas(kAtlasWidth, kAtlasHeight, kFacePanel);
    const int n = FaceCount(style);
    constexpr float scale = static_cast<float>(kCellSize) / 100.0f;
    for (int i = 0; i < n; ++i) {
        const int x = (i % kAtlasColumns) * kCellSize, y = (i / kAtlasColumns) * kCellSize;
        // Clip and view move together: the clip stops a face from painting over its neighbours,
        // and the view maps the 100 x 100 design space onto this cell at 1.28 pixels per unit.
        canvas.SetClip(x, y, x + kCellSize, y + kCellSize);
        canvas.SetView(Vec2(static_cast<float>(x), static_cast<float>(y)), scale);
        DrawPanel(canvas);
        switch (style) {
        case FaceStyle::Mahjong: DrawMahjongFace(canvas, i); break;
        case FaceStyle::Oracle: DrawOracleFace(canvas, i); break;
        case FaceStyle::Gem: DrawGemFace(canvas, i); break;
        }
    }
    return canvas.ToImage();
}

void RegisterTileFaces(engine::Resources& res)
{
    for (FaceStyle style : {FaceStyle::Mahjong, FaceStyle::Oracle, FaceStyle::Gem}) {
        const std::string atlas = AtlasPath(style);
        // The style is captured by value, because the callback can outlive this pass of the loop.
        res.RegisterTexture(atlas, [style] {
            engine::ImageData img = DrawAtlas(style);
            img.mips = FaceAtlasMips(img);
            return img;
        });
        const auto& names = FaceNames(style);
        for (size_t i = 0; i < names.size(); ++i) {
            res.RegisterMaterial(FaceMaterialFolder(style) + names[i], [atlas, i] {
                engine::Material m;
                m.texture = atlas;
                m.uvRect = CellRect(static_cast<int>(i));
                return m;
            });
        }
    }
}

} // namespace mj::art
