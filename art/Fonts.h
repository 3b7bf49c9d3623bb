// The game's font: Noto Sans CJK TC (regular and bold), cut at build time down to the characters the
// game draws. scripts/game-font.py reads every text of the game's sources and writes, into the build's
// fonts/ folder, glyphs.txt (the characters, UTF-8) and the two faces NotoSansCJKtc-Regular.otf and
// NotoSansCJKtc-Bold.otf (about 200 KiB each instead of 20 MiB). The tile faces, the menu art and
// the platforms' UI texts all draw with these files; the web build carries the same folder.
#pragma once

#include "engine/UiFont.h"

#include <filesystem>
#include <optional>
#include <string>

namespace mj::art {

class Font;

// A font file and the face index inside it (collections hold several faces).
struct FontFile {
    std::string path; // empty when the face was not found
    int index = -1;
};

// The folder with the game's font: $MJ_FONTS when set; on the web "/fonts"; else the first "fonts"
// folder holding glyphs.txt beside the program or above it (the build folder), else the build folder
// this program was compiled for.
std::filesystem::path FontDir();

// The regular or bold face in `dir` (remembered for FontDir() after the first look).
FontFile FindCjkFont(bool bold);
FontFile FindCjkFontIn(const std::filesystem::path& dir, bool bold);

// The error text to show at start when the game's font is missing, or nothing when all is well.
std::optional<std::string> CheckFonts();
std::optional<std::string> CheckFontsIn(const std::filesystem::path& dir);

// The loaded face for drawing (kept for the whole run), nullptr when the font is missing.
const Font* CjkFont(bool bold);

// What the platforms draw the UI texts with: both faces and every character the game draws.
engine::UiFont GameUiFont();
engine::UiFont GameUiFontIn(const std::filesystem::path& dir);

} // namespace mj::art
