/*
 * Supplies the local wall time, or a pinned one, and maps a locale string to a language name. The
 * environment lookup only picks which variable to use and leaves the mapping to the locale
 * function.
 */
#include "engine/Clock.h"

#include <cstdlib>
#include <ctime>

namespace engine {

LocalDateTime Clock::Now() const
{
    if (fixed_) return *fixed_;
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    // tm counts years from 1900 and months from 0, hence the offsets.
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

std::string SystemLanguageFromLocale(const std::string& locale)
{
    std::string l = locale;
    for (auto& c : l)
        if (c == '-') c = '_';
    // Prefix tests ignore what follows, so "de_AT.UTF-8" still gives German.
    auto starts = [&](const char* p) { return l.rfind(p, 0) == 0; };
    if (l.empty() || l == "C" || l == "POSIX") return "English";
    if (starts("zh")) {
        if (l.find("Hant") != std::string::npos || starts("zh_TW") || starts("zh_HK") || starts("zh_MO"))
            return "ChineseTraditional";
        if (l.find("Hans") != std::string::npos || starts("zh_CN") || starts("zh_SG")) return "ChineseSimplified";
        return "Chinese";
    }
    struct Pair {
        const char* code;
        const char* name;
    };
    static const Pair names[] = {{"en", "English"}, {"ja", "Japanese"}, {"ko", "Korean"},  {"fr", "French"},
                                 {"de", "German"},  {"es", "Spanish"},  {"it", "Italian"}, {"pt", "Portuguese"},
                                 {"ru", "Russian"}, {"nl", "Dutch"}};
    for (const auto& p : names)
        if (starts(p.code)) return p.name;
    return "Unknown";
}

std::string SystemLanguageFromEnvironment()
{
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        // An empty variable counts as unset: with LC_ALL empty, LC_MESSAGES is tried next.
        if (v && *v) return SystemLanguageFromLocale(v);
    }
    return "English";
}

} // namespace engine
