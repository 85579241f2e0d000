#pragma once
#include "platform/Log.h"
#include "platform/Vibration.h"

namespace platform {

// A desktop has no motor to pulse: each pulse becomes a log line and is counted.
class DesktopVibration final : public Vibration {
public:
    explicit DesktopVibration(Log& log) : log_(log) {}
    void vibrate() override;
    int count() const { return count_; }

private:
    Log& log_;
    int count_ = 0;
};

}  // namespace platform
