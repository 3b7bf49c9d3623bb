// A tiny JSON writer for dumps and tool output.
#pragma once

#include <string>

namespace engine {

std::string JsonEscape(const std::string& s);
inline std::string JsonString(const std::string& s) { return "\"" + JsonEscape(s) + "\""; }
std::string JsonNumber(double v);

} // namespace engine
