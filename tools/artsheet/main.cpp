// artsheet: writes contact sheets of the procedural art into a folder, to look at.
//
//   artsheet OUT_DIR [--wav]
//
// Writes atlas_<style>.png (the atlases as the game draws them), tiles_<style>.png (every face on a
// tile at its size in play, enlarged so its pixels can be seen), colours.png (the area colours),
// skies.png, grounds.png, meshes.png (decorations and tile meshes, software-rendered) and, with
// --wav, the sounds as WAV files.
#include "art/ArtRegistry.h"
#include "art/Canvas.h"
#include "art/Fonts.h"
#include "art/Palette.h"
#include "art/TileFaces.h"
#include "engine/Engine.h"

#include "Preview.h"

#include <stb_image_write.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

using namespace mj::art;
namespace fs = std::filesystem;

namespace {

// Command-line entry point that draws the face atlases and area colours, writes them as PNG sheets
// and prints figures on how well faces and colours can be told apart. main registers the art with
// the engine's Resources, loads each style's atlas and passes it to ReportClosest and TileSheet.
// TileSheet shrinks the cells to play size with Downsample, and Enlarge then blows the finished
// sheet up. The remaining sheets come from WriteExtraSheets, which is given the same engine and so
// depends on the registration done here.
bool WritePng(const fs::path& path, const engine::ImageData& img)
{
    const bool ok = stbi_write_png(path.string().c_str(), img.width, img.height, 4, img.rgba.data(), img.width * 4) !=
                    0;
    std::printf("%s %s (%dx%d)\n", ok ? "wrote" : "FAILED", path.string().c_str(), img.width, img.height);
    return ok;
}

// Box-filtered copy of a pixel rectangle of `src`, `size` pixels square.
engine::ImageData Downsample(const engine::ImageData& src, int x0, int y0, int w, int h, int size)
{
    // Each output pixel averages a whole-number span of source pixels, and each span starts where
    // the previous one ends. Reducing 10 pixels to 4 gives spans 0-2, 2-5, 5-7 and 7-10, so
    // nothing is skipped or counted twice. The rectangle must lie inside the source, as it isn't
    // clipped.
    engine::ImageData out;
    out.width = out.height = size;
    out.rgba.assign(static_cast<size_t>(size * size * 4), 0);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const int sx0 = x0 + x * w / size, sx1 = x0 + (x + 1) * w / size;
            const int sy0 = y0 + y * h / size, sy1 = y0 + (y + 1) * h / size;
            float acc[4] = {0, 0, 0, 0};
            int count = 0;
            for (int sy = sy0; sy < sy1; ++sy) {
                for (int sx = sx0; sx < sx1; ++sx) {
                    const uint8_t* p = &src.rgba[static_cast<size_t>((sy * src.width + sx) * 4)];
                    for (int k = 0; k < 4; ++k) acc[k] += p[k];
                    ++count;
                }
            }
            // When the output is larger than the rectangle some spans are empty; the max avoids a
            // division by zero and leaves those pixels transparent black.
            for (int k = 0; k < 4; ++k)
                out.rgba[static_cast<size_t>((y * size + x) * 4 + k)] = static_cast<uint8_t>(acc[k] /
                                                                                             std::max(count, 1));
        }
    }
    return out;
}

// Repeats each pixel k by k times with no filtering, so the pixels of a tile at play size stay
// visible as sharp squares.
engine::ImageData Enlarge(const engine::ImageData& src, int k)
{
    engine::ImageData out;
    out.width = src.width * k;
    out.height = src.height * k;
    out.rgba.resize(static_cast<size_t>(out.width * out.height * 4));
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x)
            for (int c = 0; c < 4; ++c)
                out.rgba[static_cast<size_t>((y * out.width + x) * 4 + c)] =
                    src.rgba[static_cast<size_t>(((y / k) * src.width + x / k) * 4 + c)];
    return out;
}

// Every face on an ivory tile of `tile` pixels (the face panel takes 0.6 / 0.78 of it).
engine::ImageData TileSheet(const engine::ImageData& atlas, int count, int tile)
{
    // Rounded to the nearest pixel: a tile of 32 gives 24.6, so the face is 25 pixels wide.
    const int face = static_cast<int>(static_cast<float>(tile) * 0.6f / 0.78f + 0.5f);
    const int cols = 12, rows = (count + cols - 1) / cols, gap = 4;
    Canvas sheet((tile + gap) * cols + gap, (tile + gap) * rows + gap, Hex(0x2E3440));
    for (int i = 0; i < count; ++i) {
        const int x = gap + (i % cols) * (tile + gap), y = gap + (i / cols) * (tile + gap);
        sheet.SetView(Vec2(0), 1.0f);
        sheet.FillRoundRect(Vec2(static_cast<float>(x), static_cast<float>(y)),
                            Vec2(static_cast<float>(x + tile), static_cast<float>(y + tile)), 3.0f, kTileIvory);
        // CellRect is in fractions of the atlas. Adding 0.5 before the cast rounds to the nearest
        // pixel, as a product just under a whole number would otherwise start one pixel early. The
        // extent is taken from kCellSize, so the atlas must be drawn at that cell size.
        const engine::Vec4 r = CellRect(i);
        const engine::ImageData small = Downsample(
            atlas, static_cast<int>(r.x * static_cast<float>(atlas.width) + 0.5f),
            static_cast<int>(r.y * static_cast<float>(atlas.height) + 0.5f), kCellSize, kCellSize, face);
        // The leftover is split by integer division: 32 - 25 = 7 puts 3 pixels before the face and
        // 4 after it.
        sheet.DrawImage(small, x + (tile - face) / 2, y + (tile - face) / 2);
    }
    return sheet.ToImage();
}

// The two most alike faces of an atlas (mean absolute difference per channel, 0..255).
void ReportClosest(const engine::ImageData& img, FaceStyle style)
{
    const int n = FaceCount(style);
    double best = 1e9;
    int bi = 0, bj = 0;
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j) {
            const int ax = (i % kAtlasColumns) * kCellSize, ay = (i / kAtlasColumns) * kCellSize;
            const int bx = (j % kAtlasColumns) * kCellSize, by = (j / kAtlasColumns) * kCellSize;
            // Bytes are promoted to int before the subtraction, so the difference can go negative
            // and abs works as intended.
            long long sum = 0;
            for (int y = 0; y < kCellSize; ++y)
                for (int x = 0; x < kCellSize; ++x)
                    for (int c = 0; c < 3; ++c)
                        sum += std::abs(img.rgba[static_cast<size_t>(((ay + y) * img.width + ax + x) * 4 + c)] -
                                        img.rgba[static_cast<size_t>(((by + y) * img.width + bx + x) * 4 + c)]);
            const double d = static_cast<double>(sum) / (kCellSize * kCellSize * 3);
            if (d < best) {
                best = d;
                bi = i;
                bj = j;
            }
        }
    std::printf("  closest faces: %s / %s, mean difference %.1f\n", FaceNames(style)[static_cast<size_t>(bi)].c_str(),
                FaceNames(style)[static_cast<size_t>(bj)].c_str(), best);
}

// Draws each area colour as a swatch with its index on it, so a colour seen on the sheet can be
// traced back to its entry. Without a font the swatches are still drawn, only unnumbered.
engine::ImageData ColourSheet()
{
    const auto& colours = AreaColours();
    const int cell = 48, cols = 10, rows = (kAreaColourCount + cols - 1) / cols;
    Canvas sheet(cols * cell, rows * cell, Hex(0x202020));
    const Font* font = CjkFont(true);
    for (int i = 0; i < kAreaColourCount; ++i) {
        const float x = static_cast<float>((i % cols) * cell), y = static_cast<float>((i / cols) * cell);
        const Color c = colours[static_cast<size_t>(i)];
        sheet.FillRoundRect(Vec2(x + 2, y + 2), Vec2(x + cell - 2, y + cell - 2), 4, c);
        if (font) {
            const std::string label = std::to_string(i);
            // Oklab lightness follows perceived brightness, so the threshold picks black ink on
            // light swatches and white on dark ones.
            const Color ink = ToOklab(c).L > 0.65f ? Hex(0x000000) : Hex(0xFFFFFF);
            // Digits are 12 apart, so starting 6 to the left for each extra digit centres the
            // label: two digits sit at 18 and 30 in a cell whose middle is 24.
            float gx = x + cell * 0.5f - 6.0f * static_cast<float>(label.size() - 1);
            for (char ch : label) {
                sheet.Glyph(*font, static_cast<char32_t>(ch), Vec2(gx, y + cell * 0.5f), 16, ink);
                gx += 12.0f;
            }
        }
    }
    return sheet.ToImage();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: artsheet OUT_DIR [--wav]\n");
        return 2;
    }
    const fs::path out = argv[1];
    bool wav = false;
    // The flag may stand anywhere after the folder; other arguments are ignored.
    for (int i = 2; i < argc; ++i) wav = wav || std::string(argv[i]) == "--wav";
    std::error_code ec;
    // With an error code the call doesn't throw when the folder can't be made; the image writes
    // that follow then report FAILED.
    fs::create_directories(out, ec);
    // A font problem is only reported and the run goes on, so the sheets that don't need the font
    // can still be looked at.
    if (auto err = CheckFonts()) std::fprintf(stderr, "%s\n", err->c_str());

    engine::Engine engine;
    engine::Resources& res = engine.GetResources();
    // Must come before the first load, since the calls below look art up in these Resources by
    // path.
    RegisterAll(res);

    const auto t0 = std::chrono::steady_clock::now();
    for (FaceStyle style : {FaceStyle::Mahjong, FaceStyle::Oracle, FaceStyle::Gem}) res.LoadTexture(AtlasPath(style));
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    std::printf("three atlases drawn in %.1f ms (font loading included)\n", ms);

    const struct {
        FaceStyle style;
        const char* name;
    } styles[] = {{FaceStyle::Mahjong, "mahjong"}, {FaceStyle::Oracle, "oracle"}, {FaceStyle::Gem, "gem"}};
    for (const auto& s : styles) {
        const engine::ImageData* atlas = res.LoadTexture(AtlasPath(s.style));
        WritePng(out / (std::string("atlas_") + s.name + ".png"), *atlas);
        ReportClosest(*atlas, s.style);
        // Tiles are composed at 32 pixels and then tripled, so the sheet shows the detail that
        // survives at play size rather than a sharper drawing.
        WritePng(out / (std::string("tiles_") + s.name + ".png"),
                 Enlarge(TileSheet(*atlas, FaceCount(s.style), 32), 3));
    }
    WritePng(out / "colours.png", ColourSheet());
    std::printf("area colours: minimum Oklab distance %.4f\n", AreaColourMinDistance());

    WriteExtraSheets(engine, out, wav);
    return 0;
}
