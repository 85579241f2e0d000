#pragma once
#include <deque>
#include <mutex>
#include <string>
#include <string_view>

namespace platform {

// Diagnostics as plain lines. Each app instance owns one; the last lines are kept
// in memory so that tests (and a developer overlay) can read them back.
// Safe from any thread: the HTTP worker writes while the interface thread reads.
class Log {
public:
    enum class Echo { toStderr, quiet };
    explicit Log(Echo echo = Echo::toStderr, size_t keep = 2000) : echo_(echo), keep_(keep) {}

    void line(std::string_view text);
    // A copy of the kept lines, oldest first.
    std::deque<std::string> lines() const;
    bool contains(std::string_view fragment) const;
    void clear();

private:
    const Echo echo_;
    const size_t keep_;
    mutable std::mutex mutex_;
    std::deque<std::string> lines_;
};

}  // namespace platform
