// Line breaking of UI texts in English and Chinese, for every platform that draws wrapped texts.
//
// A line may break after a run of spaces (the spaces are dropped) and between two characters of
// which one is a CJK character, with these exceptions:
//   - never before closing punctuation (。，、！？：；」』）》…  and ASCII . , ! ? : ; ) %), so no line starts
//     with one;
//   - never after opening punctuation (「『（《 and ASCII ( ), so none ends with one;
//   - never between a number and what follows it up to its unit: "3 次", "5次", "5 hints" stay on one
//     line (a break after the number's space and between the number and a CJK character are left out).
// Lines are filled greedily; a word wider than the whole line breaks at a character, still keeping
// closing punctuation with the character before it. Explicit line feeds ("\n", "\r\n") always break.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

namespace engine {

struct TextLine {
    size_t begin = 0, end = 0; // byte offsets into the text, end excluded; trailing spaces left out
};

// `advance` gives the width of one character (its UTF-8 bytes); a line holds at most `width` of them.
std::vector<TextLine> BreakLines(std::string_view text, float width,
                                 const std::function<float(std::string_view)>& advance);

} // namespace engine
