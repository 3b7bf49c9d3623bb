// Local date and time, a clock for durations, and the system language. All can be fixed or moved
// for tests and tools.
#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace engine {

struct LocalDateTime {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

class Clock {
public:
    LocalDateTime Now() const;
    void SetFixed(const LocalDateTime& t) { fixed_ = t; }
    void ClearFixed() { fixed_.reset(); }

    // For durations: a clock that never goes back, whatever the local time does (daylight saving,
    // a clock set by hand). Tests move it on with Advance.
    using Monotonic = std::chrono::steady_clock;
    Monotonic::time_point MonotonicNow() const { return Monotonic::now() + advanced_; }
    void Advance(Monotonic::duration d) { advanced_ += d; }

private:
    std::optional<LocalDateTime> fixed_;
    Monotonic::duration advanced_{};
};

// The system language by its enumeration name: "ChineseTraditional", "ChineseSimplified",
// "Chinese", "English", "Japanese", ... An override wins; otherwise LC_ALL, LC_MESSAGES and LANG
// are read ("zh_TW", "zh_HK", "zh_MO" and "zh_Hant" are traditional; "zh_CN" and "zh_SG" simplified;
// a bare "zh" is the generic value).
std::string SystemLanguageFromEnvironment();
std::string SystemLanguageFromLocale(const std::string& locale);

} // namespace engine
