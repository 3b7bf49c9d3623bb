// The UI font: the game's regular and bold faces baked by Dear ImGui into one atlas at a few pixel
// sizes, holding only the characters the game shows. It starts with ASCII and the characters the game
// names (UiFont::glyphs); every text drawn is checked for characters it lacks, and the atlas is rebuilt,
// before the next UI frame, when new ones appear.
#pragma once

#include "engine/UiFont.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct ImFont;
struct ImFontAtlas;

namespace engine {

class FontAtlas {
public:
    // Pixel sizes the atlas is baked at; a text is drawn from the nearest size above it. A size of a
    // face is baked only once a text asks for it (Pick), and dropped when a scene that follows no longer
    // does: the 96 pixel face alone is three quarters of the atlas, and the play screen uses none of it
    // at 540 x 960.
    static constexpr float kBakedSizes[] = {24.0f, 48.0f, 96.0f};
    static constexpr int kSizeCount = 3;

    // Reads the font files and wants the font's glyphs. When neither face can be read: false, and
    // `error` names the file. A missing bold face falls back to the regular one.
    bool Open(const UiFont& font, std::string& error);
    bool IsOpen() const { return !regularData_.empty(); }

    // Notes the characters of a UTF-8 text; true when one of them is not baked yet.
    bool Want(std::string_view utf8, bool bold);
    bool NeedsRebuild() const { return dirty_; }
    bool Has(char32_t c) const { return c < wanted_.size() && wanted_[c]; }

    // Clears `atlas` and bakes every wanted character at every size asked for into it. Call outside an
    // ImGui frame; the caller re-uploads the atlas texture afterwards.
    bool Build(ImFontAtlas& atlas, std::string& error);
    // The font best suited to draw text `pixels` high. When that size is not baked yet it is asked
    // for (NeedsRebuild turns true) and the nearest baked size stands in, or nullptr when none is.
    ImFont* Pick(float pixels, bool bold);
    // True when bold texts have a bold face (else they are drawn twice, a hair apart).
    bool HasBoldFace() const { return boldWanted_; }
    // A new scene: the sizes its frames ask for start again; after its first frame (FrameDrawn) the
    // sizes it did not ask for are dropped at the next build.
    void ForgetSizes();
    void FrameDrawn();
    // Sizes baked, a bit per size (1 << index), regular face and bold.
    int BakedSizes(bool bold) const { return baked_[bold ? 1 : 0]; }
    int GlyphCount() const { return glyphCount_; }
    int BuildCount() const { return builds_; }

    // Next code point of a UTF-8 text (U+FFFD for a broken sequence); advances `i`.
    static char32_t NextCodePoint(std::string_view s, size_t& i);

private:
    std::vector<unsigned char> regularData_, boldData_;
    std::string boldPath_;
    int regularIndex_ = 0, boldIndex_ = 0;
    std::vector<bool> wanted_ = std::vector<bool>(0x10000, false);
    bool boldWanted_ = false;
    bool dirty_ = true;
    std::vector<uint16_t> ranges_;              // ImWchar pairs, zero-terminated; must outlive the atlas' fonts
    ImFont* fonts_[2][kSizeCount] = {};         // [regular, bold][size], nullptr where not baked
    int asked_[2] = {0, 0}, baked_[2] = {0, 0}; // bits per size: asked for since ForgetSizes, in the atlas
    bool pruneAfterFrame_ = false;
    int glyphCount_ = 0;
    int builds_ = 0;
};

} // namespace engine
