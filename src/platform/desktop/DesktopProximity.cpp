#include "platform/desktop/DesktopProximity.h"

namespace platform {

void DesktopProximity::report(ProximityState state) {
    // Copied first: the listener may replace itself while it runs.
    auto listener = listener_;
    if (listener) listener(state);
}

}  // namespace platform
