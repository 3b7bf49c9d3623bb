// What a platform needs to draw the game's texts: the font files (a regular and a bold face) and the
// characters the game draws. The game chooses them (art/Fonts.h) and the app hands them to the platform,
// so no platform knows which font or which texts the game has.
#pragma once

#include <string>

namespace engine {

struct FontFace {
    std::string path; // empty: none
    int index = 0;    // face inside a font collection
    bool operator==(const FontFace&) const = default;
};

struct UiFont {
    FontFace regular, bold; // a missing bold face falls back to the regular one
    std::string glyphs;     // UTF-8: every character the game's texts use
    bool operator==(const UiFont&) const = default;
};

} // namespace engine
