#include "platform/Log.h"

#include <cstdio>

namespace platform {

void Log::line(std::string_view text) {
    std::lock_guard lock(mutex_);
    // Under the lock too, so that lines from two threads never interleave on stderr.
    if (echo_ == Echo::toStderr) std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
    lines_.emplace_back(text);
    while (lines_.size() > keep_) lines_.pop_front();
}

std::deque<std::string> Log::lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

bool Log::contains(std::string_view fragment) const {
    std::lock_guard lock(mutex_);
    for (const auto& l : lines_)
        if (l.find(fragment) != std::string::npos) return true;
    return false;
}

void Log::clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
}

}  // namespace platform
