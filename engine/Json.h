// A tiny JSON writer for dumps and tool output.
#pragma once

#include <string>

namespace engine {

std::string JsonEscape(const std::string& s);
// Appends instead of "\"" + ... : GCC 12 warns falsely (-Wrestrict) on that concatenation once inlined.
inline std::string JsonString(const std::string& s)
{
    std::string out = "\"";
    out += JsonEscape(s);
    out += '"';
    return out;
}
std::string JsonNumber(double v);

} // namespace engine
