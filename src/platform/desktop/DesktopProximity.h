#pragma once
#include "platform/Proximity.h"

namespace platform {

// Whether the desktop pretends to have a proximity sensor.
enum class ProximitySensor { none, simulatedByKey };

// A desktop has no proximity sensor. For trying the sensor mode, the app's key
// handling can stand in for one: holding a key reports "close", releasing it "far".
class DesktopProximity final : public Proximity {
public:
    explicit DesktopProximity(ProximitySensor sensor = ProximitySensor::none) : sensor_(sensor) {}
    bool available() const override { return sensor_ == ProximitySensor::simulatedByKey; }
    void setListener(std::function<void(ProximityState)> listener) override { listener_ = std::move(listener); }
    // Passes a simulated reading to the listener, if one is set.
    void report(ProximityState state);

private:
    ProximitySensor sensor_;
    std::function<void(ProximityState)> listener_;
};

}  // namespace platform
