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
    // Reads the key that stands in for the sensor and reports a change.
    void poll() override;

private:
    ProximitySensor sensor_;
    bool covered_ = false;
};

}  // namespace platform
