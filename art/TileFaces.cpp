#include "art/TileFaces.h"

#include "art/Palette.h"

#include <cstdio>

namespace mj::art {

namespace {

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

} // namespace

const std::vector<std::string>& FaceNames(FaceStyle style)
{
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
        res.RegisterTexture(atlas, [style] { return DrawAtlas(style); });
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
