// The names of the eight themes in both languages: the one table the menu's carousel, the level map
// and the browsers' titles all read, so a theme is called the same everywhere.
#pragma once

#include <array>

namespace mj {

struct ThemeName {
    const char* en;
    const char* zh;
};

inline constexpr std::array<ThemeName, 8> ThemeNames{{{"Spring Garden", "春日花園"},
                                                      {"Lakeside Pavilion", "湖畔涼亭"},
                                                      {"Farm Fields", "田園農莊"},
                                                      {"Autumn Forest", "秋日森林"},
                                                      {"Desert Oasis", "沙漠綠洲"},
                                                      {"Snowy Mountains", "皚皚雪山"},
                                                      {"Tropical Beach", "熱帶海灘"},
                                                      {"Night Temple", "月夜古寺"}}};

inline bool ThemeInRange(int theme) { return theme >= 0 && theme < static_cast<int>(ThemeNames.size()); }

// The name of a theme in the language asked for; empty for a theme out of range.
inline const char* ThemeNameOf(int theme, bool zh)
{
    if (!ThemeInRange(theme)) return "";
    const ThemeName& n = ThemeNames[static_cast<size_t>(theme)];
    return zh ? n.zh : n.en;
}

} // namespace mj
