/*
 * Finds the folder with the game's font, checks that it is complete and hands out its faces:
 * loaded for the art, or as file paths with a character list for the platforms' UI. The functions
 * ending in "In" look into the given folder on each call. Their counterparts use FontDir() and,
 * except for CheckFonts, keep the first result in function statics, so a later change of MJ_FONTS
 * does not reach them.
 */
#include "art/Fonts.h"

#include "art/Canvas.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>

namespace mj::art {

namespace {

constexpr const char* kGlyphList = "glyphs.txt";
constexpr const char* kRegularFace = "NotoSansCJKtc-Regular.otf";
constexpr const char* kBoldFace = "NotoSansCJKtc-Bold.otf";

bool HoldsFont(const std::filesystem::path& dir)
{
    std::error_code ec;
    // With an error_code, a missing or unreadable folder gives false instead of an exception.
    return std::filesystem::is_regular_file(dir / kGlyphList, ec);
}

} // namespace

std::filesystem::path FontDir()
{
    namespace fs = std::filesystem;
    // An empty MJ_FONTS counts as unset; any other value is taken without looking for the font
    // there.
    if (const char* env = std::getenv("MJ_FONTS"); env && *env) return fs::path(env);
#ifdef __EMSCRIPTEN__
    return fs::path("/fonts");
#else
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        // As the resources: beside or above the program, or <prefix>/share/mahjong3d/fonts of an install.
        for (fs::path dir = exe.parent_path(); !dir.empty() && dir != dir.root_path(); dir = dir.parent_path()) {
            // For /opt/x/bin/mahjong3d this tries /opt/x/bin/fonts and
            // /opt/x/bin/share/mahjong3d/fonts, then the same two under /opt/x and /opt; the root
            // itself is not searched.
            if (HoldsFont(dir / "fonts")) return dir / "fonts";
            if (HoldsFont(dir / "share" / "mahjong3d" / "fonts")) return dir / "share" / "mahjong3d" / "fonts";
        }
    }
#ifdef MJ_FONT_DIR
    return fs::path(MJ_FONT_DIR);
#else
    return fs::path("fonts");
#endif
#endif
}

FontFile FindCjkFontIn(const std::filesystem::path& dir, bool bold)
{
    const std::filesystem::path path = dir / (bold ? kBoldFace : kRegularFace);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return FontFile{};
    return FontFile{path.string(), 0};
}

FontFile FindCjkFont(bool bold)
{
    if (bold) {
        static const FontFile heavy = FindCjkFontIn(FontDir(), true);
        return heavy;
    }
    static const FontFile regular = FindCjkFontIn(FontDir(), false);
    return regular;
}

std::optional<std::string> CheckFontsIn(const std::filesystem::path& dir)
{
    if (!FindCjkFontIn(dir, false).path.empty() && !FindCjkFontIn(dir, true).path.empty() && HoldsFont(dir))
        return std::nullopt;
    return "mahjong3d: the game's font is missing from " + dir.string() +
           " (the build makes it with scripts/game-font.py from the Debian packages fonts-noto-cjk and "
           "python3-fonttools)";
}

std::optional<std::string> CheckFonts() { return CheckFontsIn(FontDir()); }

const Font* CjkFont(bool bold)
{
    auto load = [](bool b) -> std::unique_ptr<Font> {
        const FontFile f = FindCjkFont(b);
        return f.path.empty() ? nullptr : Font::Load(f.path, f.index);
    };
    if (bold) {
        // A failed load is remembered too: later calls get the same nullptr without a retry.
        static const std::unique_ptr<Font> heavy = load(true);
        return heavy.get();
    }
    static const std::unique_ptr<Font> regular = load(false);
    return regular.get();
}

engine::UiFont GameUiFontIn(const std::filesystem::path& dir)
{
    engine::UiFont font;
    const FontFile regular = FindCjkFontIn(dir, false), bold = FindCjkFontIn(dir, true);
    // A face that was not found has index -1, raised to 0 here; its empty path still marks it as
    // missing.
    font.regular = {regular.path, std::max(regular.index, 0)};
    font.bold = {bold.path, std::max(bold.index, 0)};
    std::ifstream in(dir / kGlyphList, std::ios::binary);
    font.glyphs.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return font;
}

engine::UiFont GameUiFont()
{
    static const engine::UiFont font = GameUiFontIn(FontDir());
    return font;
}

} // namespace mj::art
