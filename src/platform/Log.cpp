#include "platform/Log.h"

#include <cstdio>

namespace platform {

void Log::line(std::string_view text) {
    if (echo_ == Echo::toStderr) std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
    lines_.emplace_back(text);
    while (lines_.size() > keep_) lines_.pop_front();
}

bool Log::contains(std::string_view fragment) const {
    for (const auto& l : lines_)
        if (l.find(fragment) != std::string::npos) return true;
    return false;
}

}  // namespace platform
