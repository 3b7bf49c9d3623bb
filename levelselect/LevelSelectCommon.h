// Small pieces the level map and the level browsers share: the record keys and the best-time text
// (the themes' names are catalogue/ThemeNames.h).
#pragma once

#include "catalogue/ThemeNames.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <string>

namespace mj::levelselect {

using mj::ThemeInRange;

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
    // A time from a damaged store can be any float: beyond 99999:59 it shows as that (and is never
    // converted to an integer it does not fit).
    constexpr float kLongest = 99999.0f * 60.0f + 59.0f;
    const long long total = seconds > 0.0f ? static_cast<long long>(seconds < kLongest ? seconds : kLongest) : 0;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02lld:%02lld", total / 60, total % 60);
    return buf;
}

// A number for a log line, without trailing zeros ("2.5", "540").
inline std::string Num(float v)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
}

} // namespace mj::levelselect
