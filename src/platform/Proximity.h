#pragma once
#include <functional>

namespace platform {

enum class ProximityState { close, far };

class Proximity {
public:
    virtual ~Proximity() = default;
    virtual bool available() const = 0;
    // Reports arrive on the interface thread; an empty function stops listening.
    virtual void setListener(std::function<void(ProximityState)> listener) = 0;
    // Called once per frame on the interface thread, for sensors that are read rather than heard.
    virtual void poll() {}
};

}  // namespace platform
