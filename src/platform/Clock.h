#pragma once
#include <cstdint>

namespace platform {

// Source of time for the whole app. Monotonic milliseconds drive timers, tweens
// and frames; wall-clock seconds (UTC, since the epoch) drive dates.
class Clock {
public:
    virtual ~Clock() = default;
    virtual int64_t monotonicMs() const = 0;
    virtual int64_t wallSeconds() const = 0;
};

class RealClock final : public Clock {
public:
    int64_t monotonicMs() const override;
    int64_t wallSeconds() const override;
};

}  // namespace platform
