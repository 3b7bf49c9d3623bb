/*
 * Formats strings and numbers for JSON output; JsonEscape leaves the surrounding quotes to its
 * caller.
 */
#include "engine/Json.h"

#include <cmath>
#include <cstdio>

namespace engine {

std::string JsonEscape(const std::string& s)
{
    std::string out;
    out.reserve(s.size() + 8);
    // Unsigned, so UTF-8 bytes from 0x80 up aren't negative and don't pass the control character
    // test below.
    for (unsigned char c : s) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    return out;
}

std::string JsonNumber(double v)
{
    // JSON has no NaN or infinity.
    if (!std::isfinite(v)) return "null";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.6g", v);
    return buf;
}

} // namespace engine
