/*
 * Appends lines to a bounded queue in memory and mirrors them to stderr. Once 4000 lines are held,
 * the oldest goes before the new one is added, so the size stays at 4000.
 */
#include "engine/Log.h"

#include <cstdio>

namespace engine {

void Log::Write(const std::string& line)
{
    if (lines_.size() >= 4000) lines_.pop_front();
    lines_.push_back(line);
    if (echo_) std::fprintf(stderr, "[log] %s\n", line.c_str());
}

void Log::Report(const std::string& line)
{
    if (lines_.size() >= 4000) lines_.pop_front();
    lines_.push_back(line);
    std::fprintf(stderr, "mahjong3d: %s\n", line.c_str());
}

bool Log::Contains(const std::string& fragment) const
{
    for (const auto& l : lines_)
        if (l.find(fragment) != std::string::npos) return true;
    return false;
}

} // namespace engine
