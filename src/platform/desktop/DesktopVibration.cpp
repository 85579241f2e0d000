/*
 * Counts the pulse, then writes its log line.
 */
#include "platform/desktop/DesktopVibration.h"

namespace platform {

void DesktopVibration::vibrate() {
    ++count_;
    log_.line("vibrate");
}

}  // namespace platform
