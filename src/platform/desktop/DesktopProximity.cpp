/*
 * Turns the held state of a key into change reports: each poll compares it with covered_ and
 * delivers a difference.
 */
#include "platform/desktop/DesktopProximity.h"

#include <SDL.h>

namespace platform {

void DesktopProximity::poll() {
    if (sensor_ != ProximitySensor::simulatedByKey) return;
    // SDL refreshes this array when events are pumped, not when it is read.
    const bool down = SDL_GetKeyboardState(nullptr)[SDL_SCANCODE_P] != 0;
    if (down == covered_) return;
    covered_ = down;
    deliver(down ? ProximityState::close : ProximityState::far);
}

}  // namespace platform
