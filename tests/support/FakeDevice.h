#pragma once
#include <vector>

#include "platform/Device.h"

namespace fakes {

// A device whose facts a test sets; records every screen-sleep switch.
class FakeDevice final : public platform::Device {
public:
    int widthPx = 720;
    int heightPx = 1280;
    std::optional<double> density = 320.0;  // a 4.6-inch phone at the size above
    platform::Locale localeValue{"en", "US"};
    int api = 30;
    int fullscreenCalls = 0;
    std::vector<bool> sleepSwitches;  // every value passed to setScreenSleepEnabled, in order

    int screenWidthPx() const override { return widthPx; }
    int screenHeightPx() const override { return heightPx; }
    std::optional<double> densityDpi() const override { return density; }
    platform::Locale locale() const override { return localeValue; }
    int apiLevel() const override { return api; }
    void setFullscreen() override { ++fullscreenCalls; }
    void setScreenSleepEnabled(bool enabled) override { sleepSwitches.push_back(enabled); }
    bool screenSleepEnabled() const override { return sleepSwitches.empty() || sleepSwitches.back(); }
};

}  // namespace fakes
