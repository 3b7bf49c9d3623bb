/*
 * Keeps the font files in memory and bakes the needed characters and sizes into an ImGui atlas.
 * Open loads the regular face, Want adds characters, and Pick returns a font while noting which
 * size was asked for. Each of them sets dirty_ when the atlas no longer covers the need, and Build
 * then bakes everything noted so far. ForgetSizes before a frame and FrameDrawn after it find
 * sizes that have gone out of use.
 */
#include "engine/desktop/FontAtlas.h"

#include <imgui.h>

#include <fstream>

namespace engine {

namespace {

bool ReadFile(const std::string& path, std::vector<unsigned char>& out)
{
    // Opened at the end, so tellg gives the file size; an empty file counts as unreadable.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return false;
    const std::streamoff size = in.tellg();
    if (size <= 0) return false;
    out.resize(static_cast<size_t>(size));
    in.seekg(0);
    return static_cast<bool>(in.read(reinterpret_cast<char*>(out.data()), size));
}

} // namespace

// Decodes the character at i, which must be below s.size(), and moves i past it. Malformed input
// gives 0xFFFD and still moves i by at least one byte, so callers' loops end.
char32_t FontAtlas::NextCodePoint(std::string_view s, size_t& i)
{
    const auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = b(i);
    int extra = 0;
    char32_t cp = 0;
    if (c < 0x80) {
        ++i;
        return c;
    }
    if ((c & 0xE0) == 0xC0) {
        extra = 1;
        cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        extra = 2;
        cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        extra = 3;
        cp = c & 0x07;
    } else {
        ++i;
        return 0xFFFD;
    }
    // The sequence runs past the end of the text: the rest is consumed as one bad character.
    if (i + static_cast<size_t>(extra) >= s.size()) {
        i = s.size();
        return 0xFFFD;
    }
    for (int k = 1; k <= extra; ++k) {
        const unsigned char n = b(i + static_cast<size_t>(k));
        if ((n & 0xC0) != 0x80) {
            // Stops at the offending byte, not after it, so that it is decoded next as a start of
            // its own.
            i += static_cast<size_t>(k);
            return 0xFFFD;
        }
        cp = (cp << 6) | (n & 0x3F);
    }
    i += static_cast<size_t>(extra) + 1;
    return cp;
}

bool FontAtlas::Open(const UiFont& font, std::string& error)
{
    const FontFace& regular = font.regular;
    const FontFace& bold = font.bold;
    regularData_.clear();
    boldData_.clear();
    if (regular.path.empty() || !ReadFile(regular.path, regularData_)) {
        // The bold face alone will do for everything.
        if (bold.path.empty() || !ReadFile(bold.path, regularData_)) {
            regularData_.clear();
            // The regular path is the one reported when both were given and neither could be read.
            const std::string& named = regular.path.empty() ? bold.path : regular.path;
            error = named.empty() ? "no UI font was given" : "the UI font " + named + " could not be read";
            return false;
        }
        regularIndex_ = bold.index;
    } else {
        regularIndex_ = regular.index;
    }
    // The bold face is read when a bold text first shows up.
    boldPath_ = !bold.path.empty() && bold.path != regular.path && !regular.path.empty() ? bold.path : "";
    // An empty boldPath_ means there is no separate bold file to load, and bold texts then use the
    // regular face.
    boldIndex_ = bold.index;
    for (char32_t c = 0x20; c < 0x7F; ++c) wanted_[c] = true;
    Want(font.glyphs, false);
    dirty_ = true;
    return true;
}

bool FontAtlas::Want(std::string_view utf8, bool bold)
{
    bool added = false;
    // The file is read at most once: success sets boldWanted_, failure clears the path. A newly
    // loaded face counts as added even without new characters, since the atlas has to be built
    // again to hold it.
    if (bold && !boldWanted_ && !boldPath_.empty()) {
        boldWanted_ = ReadFile(boldPath_, boldData_);
        if (!boldWanted_) boldPath_.clear(); // unreadable: bold texts use the regular face
        added = boldWanted_;
    }
    for (size_t i = 0; i < utf8.size();) {
        if (static_cast<unsigned char>(utf8[i]) < 0x80) {
            ++i; // ASCII is always there
            continue;
        }
        const char32_t c = NextCodePoint(utf8, i);
        // ImGui keeps 16-bit characters; outside the basic plane nothing can be baked.
        if (c >= wanted_.size() || wanted_[c]) continue;
        wanted_[c] = true;
        added = true;
    }
    if (added) dirty_ = true;
    return added;
}

bool FontAtlas::Build(ImFontAtlas& atlas, std::string& error)
{
    if (!IsOpen()) {
        error = "no UI font was opened";
        return false;
    }
    ranges_.clear();
    glyphCount_ = 0;
    // Runs of wanted characters become inclusive pairs, the form ImGui expects: 0x20 to 0x7E is
    // one pair and 95 glyphs. Character 0 is skipped because a zero ends the list.
    for (size_t c = 1; c < wanted_.size(); ++c) {
        if (!wanted_[c]) continue;
        size_t e = c;
        while (e + 1 < wanted_.size() && wanted_[e + 1]) ++e;
        ranges_.push_back(static_cast<uint16_t>(c));
        ranges_.push_back(static_cast<uint16_t>(e));
        glyphCount_ += static_cast<int>(e - c + 1);
        c = e;
    }
    ranges_.push_back(0);

    // Frees the fonts of the previous build, so pointers handed out by Pick before this must not
    // be used afterwards.
    atlas.Clear();
    atlas.Flags |= ImFontAtlasFlags_NoPowerOfTwoHeight | ImFontAtlasFlags_NoMouseCursors;
    atlas.TexDesiredWidth = 4096;
    const auto add = [&](std::vector<unsigned char>& data, int index, float px) {
        ImFontConfig cfg;
        // The vectors keep ownership of the file data; otherwise the atlas would free memory it
        // did not allocate. They and ranges_ must stay unchanged while the atlas refers to them.
        cfg.FontDataOwnedByAtlas = false;
        cfg.FontNo = index;
        cfg.OversampleH = 1;
        cfg.OversampleV = 1;
        cfg.PixelSnapH = false;
        return atlas.AddFontFromMemoryTTF(data.data(), static_cast<int>(data.size()), px, &cfg,
                                          reinterpret_cast<const ImWchar*>(ranges_.data()));
    };
    static_assert(sizeof(ImWchar) == sizeof(uint16_t), "ImGui built with 16-bit characters");
    // Before any text has asked, the smallest regular size, so that there is always a font.
    if (asked_[0] == 0 && asked_[1] == 0) asked_[0] = 1;
    if (!boldWanted_) asked_[1] = 0;
    for (int face = 0; face < 2; ++face) {
        // Bit i stands for kBakedSizes[i]; the copy lets FrameDrawn compare what was baked with
        // what is asked for later.
        baked_[face] = asked_[face];
        for (int i = 0; i < kSizeCount; ++i) {
            fonts_[face][i] = nullptr;
            if (asked_[face] & (1 << i))
                fonts_[face][i] = add(face ? boldData_ : regularData_, face ? boldIndex_ : regularIndex_,
                                      kBakedSizes[i]);
        }
    }
    if (!atlas.Build()) {
        error = "the UI font atlas could not be built";
        // All slots are emptied so that Pick cannot return a font of the failed atlas. dirty_ is
        // left as it was.
        baked_[0] = baked_[1] = 0;
        for (auto& face : fonts_)
            for (ImFont*& f : face) f = nullptr;
        return false;
    }
    dirty_ = false;
    ++builds_;
    return true;
}

ImFont* FontAtlas::Pick(float pixels, bool bold)
{
    const int face = bold && boldWanted_ ? 1 : 0;
    // Larger requests than the table covers fall back to its last size.
    int want = kSizeCount - 1;
    // Takes the first size that reaches 85% of the request: for 40 pixels, 34 or more will do.
    for (int i = 0; i < kSizeCount; ++i)
        if (kBakedSizes[i] >= pixels * 0.85f) {
            want = i;
            break;
        }
    // Noted even when the size is already baked, or FrameDrawn would take it for unused.
    asked_[face] |= 1 << want;
    if (fonts_[face][want]) return fonts_[face][want];
    dirty_ = true;
    // Until the next build: the nearest size baked, of this face or else the other.
    for (int d = 0; d < kSizeCount; ++d)
        for (const int i : {want + d, want - d})
            for (const int f : {face, 1 - face})
                if (i >= 0 && i < kSizeCount && fonts_[f][i]) return fonts_[f][i];
    // Reached only when no size of either face is baked.
    return nullptr;
}

void FontAtlas::ForgetSizes()
{
    // The baked fonts stay usable; the next frame's Pick calls set the bits again for the sizes
    // still in use.
    asked_[0] = asked_[1] = 0;
    pruneAfterFrame_ = true;
}

void FontAtlas::FrameDrawn()
{
    if (!pruneAfterFrame_) return;
    pruneAfterFrame_ = false;
    // Rebuilds only if a baked size was not asked for again: baked 0110 and asked 0010 leave 0100,
    // so one size can go.
    if ((baked_[0] & ~asked_[0]) || (baked_[1] & ~asked_[1])) dirty_ = true;
}

} // namespace engine
