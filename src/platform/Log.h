#pragma once
#include <deque>
#include <functional>
#include <string>
#include <string_view>

namespace platform {

// Diagnostics as plain lines. Each app instance owns one; the last lines are kept
// in memory so that tests (and a developer overlay) can read them back.
class Log {
public:
    enum class Echo { toStderr, quiet };
    explicit Log(Echo echo = Echo::toStderr, size_t keep = 2000) : echo_(echo), keep_(keep) {}

    void line(std::string_view text);
    const std::deque<std::string>& lines() const { return lines_; }
    bool contains(std::string_view fragment) const;
    void clear() { lines_.clear(); }

private:
    Echo echo_;
    size_t keep_;
    std::deque<std::string> lines_;
};

}  // namespace platform
