#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/Log.h"
#include "platform/Platform.h"
#include "platform/desktop/DesktopDevice.h"
#include "platform/desktop/DesktopProximity.h"

namespace platform {

struct DesktopOptions {
    std::string dataDir;
    std::string assetDir;
    int widthPx = 0;
    int heightPx = 0;
    DeviceKind kind = DeviceKind::phone;
    std::optional<std::string> locale;  // none takes the environment's
    bool gameServicesFail = false;
    ProximitySensor proximity = ProximitySensor::none;
    std::vector<AchievementInfo> achievements;  // listed on the local achievements screen
};

// The desktop services over the real clock. A reminder kept from an earlier run
// whose moment has passed is delivered here, as part of the app's start.
Platform makeDesktopPlatform(const DesktopOptions& options, Log& log);

}  // namespace platform
