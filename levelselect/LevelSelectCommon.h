// Small pieces the level map and the level browsers share: the record keys, the best-time text and
// the themes' names.
#pragma once

#include <array>
#include <cmath>
#include <cstdio>
#include <string>

namespace mj::levelselect {

inline std::string RecordTimeKey(int theme, int level)
{
    return "RecordTime" + std::to_string(theme) + "_" + std::to_string(level);
}
inline std::string RecordCountKey(int theme, int level)
{
    return "RecordCount" + std::to_string(theme) + "_" + std::to_string(level);
}

// Seconds as two-digit minutes (hours counted in) and two-digit seconds: 65.2 gives "01:05".
inline std::string MinSec(float seconds)
{
    const long long total = seconds > 0.0f ? static_cast<long long>(seconds) : 0;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02lld:%02lld", total / 60, total % 60);
    return buf;
}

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

// A number for a log line, without trailing zeros ("2.5", "540").
inline std::string Num(float v)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
}

inline bool ThemeInRange(int theme) { return theme >= 0 && theme < static_cast<int>(ThemeNames.size()); }

} // namespace mj::levelselect
