#include "art/Fonts.h"

#include "art/Canvas.h"

#include <fontconfig/fontconfig.h>

#include <filesystem>
#include <memory>

namespace mj::art {

namespace {

constexpr const char* kFamily = "Noto Sans CJK TC";
constexpr const char* kDebianDir = "/usr/share/fonts/opentype/noto/";

bool HasFamily(FcPattern* pattern, const char* family)
{
    FcChar8* name = nullptr;
    for (int i = 0; FcPatternGetString(pattern, FC_FAMILY, i, &name) == FcResultMatch; ++i) {
        if (name && std::string(reinterpret_cast<const char*>(name)) == family) return true;
    }
    return false;
}

FontFile MatchWithFontconfig(bool bold)
{
    FontFile found;
    if (!FcInit()) return found;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(kFamily));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    if (match && result == FcResultMatch && HasFamily(match, kFamily)) {
        FcChar8* file = nullptr;
        int index = 0;
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
            if (FcPatternGetInteger(match, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
            found.path = reinterpret_cast<const char*>(file);
            found.index = index;
        }
    }
    if (match) FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    return found;
}

// The face of the traditional-Chinese family inside a collection file, 0 when none says so.
int FaceIndexOf(const std::string& path)
{
    int count = 1;
    for (int id = 0; id < count; ++id) {
        FcPattern* face = FcFreeTypeQuery(reinterpret_cast<const FcChar8*>(path.c_str()), static_cast<unsigned>(id),
                                          nullptr, &count);
        if (!face) break;
        const bool ok = HasFamily(face, kFamily);
        FcPatternDestroy(face);
        if (ok) return id;
    }
    return 0;
}

FontFile Lookup(bool bold)
{
    FontFile f = MatchWithFontconfig(bold);
    if (!f.path.empty() && std::filesystem::exists(f.path)) return f;
    const char* first = bold ? "NotoSansCJK-Bold.ttc" : "NotoSansCJK-Regular.ttc";
    const char* second = bold ? "NotoSansCJK-Regular.ttc" : "NotoSansCJK-Bold.ttc";
    for (const char* name : {first, second}) {
        const std::string path = std::string(kDebianDir) + name;
        std::error_code ec;
        if (std::filesystem::exists(path, ec)) return FontFile{path, FaceIndexOf(path)};
    }
    return FontFile{};
}

} // namespace

FontFile FindCjkFont(bool bold)
{
    if (bold) {
        static const FontFile heavy = Lookup(true);
        return heavy;
    }
    static const FontFile regular = Lookup(false);
    return regular;
}

std::optional<std::string> CheckFonts()
{
    if (FindCjkFont(false).path.empty() && FindCjkFont(true).path.empty())
        return std::string("mahjong3d: the font Noto Sans CJK TC was not found (install the Debian package "
                           "fonts-noto-cjk)");
    return std::nullopt;
}

const Font* CjkFont(bool bold)
{
    auto load = [](bool b) -> std::unique_ptr<Font> {
        const FontFile f = FindCjkFont(b);
        return f.path.empty() ? nullptr : Font::Load(f.path, f.index);
    };
    if (bold) {
        static const std::unique_ptr<Font> heavy = load(true);
        return heavy.get();
    }
    static const std::unique_ptr<Font> regular = load(false);
    return regular.get();
}

} // namespace mj::art

#if defined(__SANITIZE_ADDRESS__)
// fontconfig keeps a few bytes of its parsed configuration unreachable for the life of the
// process; that is the library's own business, so the leak checker is told to skip it.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
#endif
