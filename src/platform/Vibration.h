#pragma once

namespace platform {

class Vibration {
public:
    virtual ~Vibration() = default;
    // One short pulse.
    virtual void vibrate() = 0;
};

}  // namespace platform
