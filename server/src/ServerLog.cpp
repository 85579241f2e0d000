/*
 * Writes lines with a UTC timestamp to a stream and, on request, keeps the bare text in memory,
 * with one mutex covering both.
 */
#include "ServerLog.h"

#include <ctime>

namespace backup {

void ServerLog::line(std::string_view text) {
    std::lock_guard lock(mutex_);
    if (keep_) kept_.emplace_back(text);
    if (!out_) return;
    char stamp[32];
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &utc);
    // The precision is needed because a string_view need not end in a zero byte.
    std::fprintf(out_, "%s %.*s\n", stamp, int(text.size()), text.data());
    std::fflush(out_);
}

std::vector<std::string> ServerLog::lines() const {
    std::lock_guard lock(mutex_);
    return kept_;
}

std::string ServerLog::printable(std::string_view text, size_t limit) {
    std::string out;
    // Bytes from 0x80 up pass unchanged, so UTF-8 letters survive; a newline becomes '?'.
    for (const unsigned char c : text.substr(0, limit)) out += (c < 0x20 || c == 0x7f) ? '?' : char(c);
    if (text.size() > limit) out += "...";
    return out;
}

}  // namespace backup
