// Finding the CJK font the game draws its tile characters and UI texts with.
#pragma once

#include <optional>
#include <string>

namespace mj::art {

class Font;

// A font file and the face index inside it (collections hold several faces).
struct FontFile {
    std::string path; // empty when no CJK font was found
    int index = -1;
};

// "Noto Sans CJK TC" (bold or regular) through fontconfig, else the Debian package's file.
// The result is looked up once per weight and then remembered. The renderer's UI font atlas
// uses the same file.
FontFile FindCjkFont(bool bold);

// The error text to show at start when no CJK font is installed, or nothing when all is well.
std::optional<std::string> CheckFonts();

// The loaded face for drawing (kept for the whole run), nullptr when the font is missing.
const Font* CjkFont(bool bold);

} // namespace mj::art
