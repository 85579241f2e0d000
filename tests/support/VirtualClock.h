#pragma once
#include <cstdint>

#include "platform/Clock.h"

namespace fakes {

// A clock that only moves when told to; tests advance it explicitly.
class VirtualClock final : public platform::Clock {
public:
    explicit VirtualClock(int64_t wallSecondsStart = 1767225600 /* 2026-01-01 00:00 UTC */)
        : wallStartMs_(wallSecondsStart * 1000) {}
    int64_t monotonicMs() const override { return monoMs_; }
    int64_t wallSeconds() const override { return (wallStartMs_ + monoMs_ + wallOffsetMs_) / 1000; }
    void advanceMs(int64_t ms) { monoMs_ += ms; }
    // Moves only the wall clock, as when the device sleeps or the user changes the date.
    void shiftWallMs(int64_t ms) { wallOffsetMs_ += ms; }
    void setWallSeconds(int64_t s) { wallOffsetMs_ = s * 1000 - wallStartMs_ - monoMs_; }

private:
    int64_t wallStartMs_;
    int64_t monoMs_ = 0;
    int64_t wallOffsetMs_ = 0;
};

}  // namespace fakes
