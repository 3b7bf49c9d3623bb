/*
 * Splits UTF-8 text into byte ranges, one per drawn line, without copying the text. BreakLines
 * cuts at line feeds, decodes each paragraph into Char records, then fills lines by adding up the
 * advances of single characters while BreakBefore tells where a cut is allowed. The loop works on
 * indices into the decoded list; they become byte offsets again when a line is stored.
 */
#include "engine/TextBreak.h"

#include <algorithm>

namespace engine {

namespace {

struct Char {
    // Byte offset within the paragraph, not the whole text, and length in bytes.
    size_t at = 0, size = 0;
    char32_t cp = 0;
};

std::vector<Char> Decode(std::string_view s)
{
    std::vector<Char> out;
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        // The high bits of the lead byte give the sequence length; a byte that fits no pattern
        // counts as one character, so the loop always moves on.
        size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
        if (i + n > s.size()) n = 1;
        // The mask keeps the lead byte's payload bits: for E3 80 82, n is 3, the mask 0x0F leaves
        // 3, and two shifts by 6 give 0x3002.
        char32_t cp = n == 1 ? c : c & (0x7F >> n);
        for (size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.push_back({i, n, cp});
        i += n;
    }
    return out;
}

bool Space(char32_t c) { return c == ' ' || c == '\t' || c == 0x3000; }

bool Cjk(char32_t c)
{
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FFFF);
}

bool Closing(char32_t c)
{
    static constexpr std::u32string_view closers = U"。，、．！？：；」』）》〉】〕〗〙〛］｝…‥・ー～％,.!?:;)]}%";
    return closers.find(c) != std::u32string_view::npos;
}

bool Opening(char32_t c)
{
    static constexpr std::u32string_view openers = U"「『（《〈【〔〖〘〚［｛([{";
    return openers.find(c) != std::u32string_view::npos;
}

bool Digit(char32_t c) { return (c >= '0' && c <= '9') || (c >= 0xFF10 && c <= 0xFF19); }

// May a line break just before character i (i > 0)? Breaks after spaces are taken at the first
// non-space character after the run.
bool BreakBefore(const std::vector<Char>& cs, size_t i)
{
    const char32_t prev = cs[i - 1].cp, cur = cs[i].cp;
    if (Space(cur)) return false;
    if (Closing(cur)) return false;
    if (Space(prev)) {
        size_t k = i - 1;
        while (k > 0 && Space(cs[k].cp)) --k;
        if (Space(cs[k].cp)) return false; // spaces at the start of the line
        if (Opening(cs[k].cp)) return false;
        return !Digit(cs[k].cp); // a number keeps its unit
    }
    if (Opening(prev)) return false;
    // Two ASCII digits pass this test but fail the CJK one below, so such a number is not split.
    if (Digit(prev) && !Digit(cur)) return false;
    return Cjk(prev) || Cjk(cur);
}

} // namespace

std::vector<TextLine> BreakLines(std::string_view text, float width,
                                 const std::function<float(std::string_view)>& advance)
{
    std::vector<TextLine> lines;
    size_t from = 0;
    for (;;) {
        size_t nl = text.find('\n', from);
        const bool last = nl == std::string_view::npos;
        if (last) nl = text.size();
        size_t paraEnd = nl;
        if (paraEnd > from && text[paraEnd - 1] == '\r') --paraEnd;
        const std::string_view para = text.substr(from, paraEnd - from);
        const std::vector<Char> cs = Decode(para);

        auto push = [&](size_t b, size_t e) {
            size_t endByte = e < cs.size() ? cs[e].at : para.size();
            size_t beginByte = b < cs.size() ? cs[b].at : para.size();
            while (endByte > beginByte && (para[endByte - 1] == ' ' || para[endByte - 1] == '\t')) --endByte;
            lines.push_back({from + beginByte, from + endByte});
        };

        size_t start = 0;
        // A blank line still yields an empty range; empty text gives the single range 0 to 0.
        if (cs.empty()) push(0, 0);
        while (start < cs.size()) {
            float w = 0.0f;
            size_t breakAt = 0; // last break opportunity after start, 0 for none
            size_t i = start;
            for (; i < cs.size(); ++i) {
                // Noted before the overflow test, so the character that does not fit may itself
                // start the next line. With width 3 and advances of 1, "ab cd" overflows at c with
                // breakAt 3: the line is bytes 0 to 2, the next starts at 3.
                if (i > start && BreakBefore(cs, i)) breakAt = i;
                if (!Space(cs[i].cp)) {
                    const float a = advance(para.substr(cs[i].at, cs[i].size));
                    // The first character is taken even when it is too wide, or start would never
                    // advance.
                    if (i > start && w + a > width) break;
                    w += a;
                } else {
                    w += advance(para.substr(cs[i].at, cs[i].size));
                }
            }
            if (i >= cs.size()) {
                push(start, cs.size());
                break;
            }
            size_t cut = breakAt > start ? breakAt : i;
            if (breakAt <= start) {
                // A word wider than the line: break inside it, but keep closing punctuation with the
                // character before it.
                while (cut > start + 1 && Closing(cs[cut].cp)) --cut;
            }
            push(start, cut);
            start = cut;
            while (start < cs.size() && Space(cs[start].cp)) ++start;
        }
        if (last) break;
        // After a final line feed this equals text.size(), and the next pass adds one empty line.
        from = nl + 1;
    }
    return lines;
}

} // namespace engine
