#pragma once
#include <functional>

#include "platform/Subscription.h"

namespace platform {

enum class ProximityState { close, far };

class Proximity {
public:
    virtual ~Proximity() = default;
    virtual bool available() const = 0;
    // Readings reach the listener on the interface thread while the subscription lives.
    Subscription listen(std::function<void(ProximityState)> listener) { return listeners_.add(std::move(listener)); }
    bool listening() const { return !listeners_.empty(); }
    // Called once per frame on the interface thread, for sensors that are read rather than heard.
    virtual void poll() {}

protected:
    void deliver(ProximityState state) { listeners_.notify(state); }

private:
    ListenerList<ProximityState> listeners_;
};

}  // namespace platform
