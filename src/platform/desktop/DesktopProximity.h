#pragma once
#include "platform/Proximity.h"

namespace platform {

// Whether the desktop pretends to have a proximity sensor.
enum class ProximitySensor { none, simulatedByKey };

// A desktop has no proximity sensor. For trying the sensor mode a key can stand
// in for one: holding P reports "close", releasing it "far".
class DesktopProximity final : public Proximity {
public:
    explicit DesktopProximity(ProximitySensor sensor = ProximitySensor::none) : sensor_(sensor) {}
    bool available() const override { return sensor_ == ProximitySensor::simulatedByKey; }
    void setListener(std::function<void(ProximityState)> listener) override { listener_ = std::move(listener); }
    // Reads the key that stands in for the sensor and reports a change.
    void poll() override;
    // Passes a simulated reading to the listener, if one is set.
    void report(ProximityState state);

private:
    ProximitySensor sensor_;
    bool covered_ = false;
    std::function<void(ProximityState)> listener_;
};

}  // namespace platform
