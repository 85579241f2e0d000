#pragma once
#include "platform/Proximity.h"

namespace fakes {

// A proximity sensor a test drives with report().
class FakeProximity final : public platform::Proximity {
public:
    bool hasSensor = true;

    bool available() const override { return hasSensor; }
    // Delivers a reading to the current listeners, if any.
    void report(platform::ProximityState state) { deliver(state); }
};

}  // namespace fakes
