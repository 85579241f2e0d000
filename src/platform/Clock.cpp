/*
 * Reads steady_clock, which never runs backwards, for intervals, and system_clock, which can jump
 * when the time is set, for dates.
 */
#include "platform/Clock.h"

#include <chrono>

namespace platform {

int64_t RealClock::monotonicMs() const {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

int64_t RealClock::wallSeconds() const {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace platform
