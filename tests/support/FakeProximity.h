#pragma once
#include <functional>

#include "platform/Proximity.h"

namespace fakes {

// A proximity sensor a test drives with report().
class FakeProximity final : public platform::Proximity {
public:
    bool hasSensor = true;

    bool available() const override { return hasSensor; }
    void setListener(std::function<void(platform::ProximityState)> listener) override { listener_ = std::move(listener); }
    bool listening() const { return static_cast<bool>(listener_); }
    // Delivers a reading to the current listener, if any.
    void report(platform::ProximityState state);

private:
    std::function<void(platform::ProximityState)> listener_;
};

}  // namespace fakes
