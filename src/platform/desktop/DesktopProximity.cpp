#include "platform/desktop/DesktopProximity.h"

#include <SDL.h>

namespace platform {

void DesktopProximity::poll() {
    if (sensor_ != ProximitySensor::simulatedByKey) return;
    const bool down = SDL_GetKeyboardState(nullptr)[SDL_SCANCODE_P] != 0;
    if (down == covered_) return;
    covered_ = down;
    report(down ? ProximityState::close : ProximityState::far);
}

void DesktopProximity::report(ProximityState state) {
    // Copied first: the listener may replace itself while it runs.
    auto listener = listener_;
    if (listener) listener(state);
}

}  // namespace platform
