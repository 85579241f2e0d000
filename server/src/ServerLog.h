#pragma once
#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace backup {

// Plain lines on stderr (journald picks them up under systemd), from any thread.
// Nothing logged ever carries a password.
class ServerLog {
public:
    enum class Keep { no, yes };
    explicit ServerLog(std::FILE* out = stderr, Keep keep = Keep::no) : out_(out), keep_(keep == Keep::yes) {}
    void line(std::string_view text);
    // The lines written so far, when keeping them was asked for (tests read them back).
    std::vector<std::string> lines() const;
    // Text from a client, made safe to print on one line and cut to a sane length.
    static std::string printable(std::string_view text, size_t limit = 80);

private:
    std::FILE* out_;
    const bool keep_;
    mutable std::mutex mutex_;
    std::vector<std::string> kept_;
};

}  // namespace backup
