// The diagnostic log. Lines are kept in memory (the last few thousand, for tests and the dump)
// and echoed to stderr when echo is on.
#pragma once

#include <deque>
#include <string>

namespace engine {

class Log {
public:
    void Write(const std::string& line);
    // A line the player should see whether or not echo is on (a record or a game that could not be
    // saved): kept like any other and always written to stderr, once.
    void Report(const std::string& line);
    void SetEcho(bool echo) { echo_ = echo; }
    const std::deque<std::string>& Lines() const { return lines_; }
    bool Contains(const std::string& fragment) const;
    void Clear() { lines_.clear(); }

private:
    std::deque<std::string> lines_;
    bool echo_ = false;
};

} // namespace engine
