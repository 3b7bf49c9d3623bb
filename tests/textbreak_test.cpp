// Line breaking of the UI's wrapped texts: closing punctuation never starts a line, opening
// punctuation never ends one, a number stays with its unit, spaces at a break are dropped.
#include "engine/TextBreak.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A monospace stand-in for a font: CJK and full-width characters two units, the rest one.
float Advance(std::string_view ch) { return ch.size() >= 3 ? 2.0f : 1.0f; }

std::vector<std::string> Lines(std::string_view text, float width)
{
    std::vector<std::string> out;
    for (const engine::TextLine& l : engine::BreakLines(text, width, Advance))
        out.emplace_back(text.substr(l.begin, l.end - l.begin));
    return out;
}

TEST(TextBreak, LinesFollowTheRulesOfBothLanguages)
{
    struct Case {
        const char* text;
        float width;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        // The full stop goes down with the character before it.
        {"才能選取。", 8.0f, {"才能選", "取。"}},
        // A number keeps its unit, across a space or not.
        {"每關 3 次。", 8.0f, {"每關", "3 次。"}},
        {"每關有5次提示", 6.0f, {"每關有", "5次提", "示"}},
        {"Every level gives you 5 hints.", 22.0f, {"Every level gives you", "5 hints."}},
        {"Every level gives you 5 hints.", 24.0f, {"Every level gives you", "5 hints."}},
        // Brackets hold on to what they enclose.
        {"（提示）很好", 4.0f, {"（提", "示）", "很好"}},
        // English breaks at spaces only, and drops them; a no-break space keeps a key's name whole.
        {"Tap two free tiles", 9.0f, {"Tap two", "free", "tiles"}},
        {"Page\u00a0Up / Page\u00a0Down", 14.0f, {"Page\u00a0Up /", "Page\u00a0Down"}},
        // A word wider than the line breaks inside, still keeping its full stop with a letter.
        {"abcdefghij", 4.0f, {"abcd", "efgh", "ij"}},
        {"abc.", 3.0f, {"ab", "c."}},
        // Line feeds always break; an empty line stays.
        {"第一行\n\n第三", 20.0f, {"第一行", "", "第三"}},
        {"a\r\nb", 20.0f, {"a", "b"}},
        {"", 10.0f, {""}},
    };
    for (const Case& c : cases) EXPECT_EQ(Lines(c.text, c.width), c.lines) << c.text << " at " << c.width;
}

// The help texts of the menu at every width from a few characters up: no line starts with closing
// punctuation, and "N 次" never splits.
TEST(TextBreak, HelpTextsNeverStartALineWithClosingPunctuationNorSplitACount)
{
    const char* texts[] = {"方塊在同一層中，左右至少一側、前後至少一側沒有方塊時，才能選取。",
                           "點選兩張圖案相同的可選方塊即可消除；緊貼在已選同圖方塊旁的方塊也能一起消除。",
                           "每堆方塊只有目前這一堆會顯示圖案；點選其他堆即可切換。",
                           "顯示一組可以消除的方塊，每關有 5 次提示。",
                           "重新排列這一區的圖案，每關 3 次；沒有可消除的配對時會自動洗牌。",
                           "拖曳畫面旋轉視角；雙指縮放、滑鼠滾輪或 Page\u00a0Up / Page\u00a0Down 可拉近拉遠。"};
    const std::u32string closers = U"。，、！？：；」』）》";
    for (const char* text : texts) {
        for (float width = 6.0f; width <= 60.0f; width += 1.0f) {
            const auto lines = Lines(text, width);
            std::string joined;
            for (size_t i = 0; i < lines.size(); ++i) {
                const std::string& l = lines[i];
                EXPECT_FALSE(l.empty()) << text << " at " << width;
                for (char32_t c : closers) {
                    std::string utf8;
                    utf8 += static_cast<char>(0xE0 | (c >> 12));
                    utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
                    utf8 += static_cast<char>(0x80 | (c & 0x3F));
                    EXPECT_NE(l.rfind(utf8, 0), 0u)
                        << "line " << i << " \"" << l << "\" of " << text << " at " << width;
                }
                // A count and its unit on one line: no line ends in the number with 次 next.
                const bool count = l.ends_with("5") || l.ends_with("3");
                EXPECT_FALSE(count && i + 1 < lines.size() && lines[i + 1].starts_with("次")) << l;
                joined += l;
            }
            // Nothing is lost but the spaces at breaks.
            std::string compact = text, got = joined;
            std::erase(compact, ' ');
            std::erase(got, ' ');
            EXPECT_EQ(got, compact) << width;
        }
    }
}

} // namespace
