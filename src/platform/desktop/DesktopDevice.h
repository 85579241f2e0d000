#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "platform/Device.h"

namespace platform {

// Which kind of device the desktop window pretends to be.
enum class DeviceKind { phone, tablet };

// The desktop window as a device: its size, a density that makes the window
// measure like a phone or a tablet, and the locale of the environment.
class DesktopDevice final : public Device {
public:
    struct Options {
        int widthPx = 0;
        int heightPx = 0;
        DeviceKind kind = DeviceKind::phone;
        std::optional<std::string> locale;  // "fr_FR"; none takes LC_ALL, then LANG
    };

    explicit DesktopDevice(const Options& options);

    int screenWidthPx() const override { return widthPx_; }
    int screenHeightPx() const override { return heightPx_; }
    std::optional<double> densityDpi() const override { return densityDpi_; }
    Locale locale() const override { return locale_; }
    int apiLevel() const override { return kApiLevel; }
    // The window stands for the phone's whole screen: there is nothing to switch.
    void setFullscreen() override {}
    void setScreenSleepEnabled(bool enabled) override;
    bool screenSleepEnabled() const override { return screenSleepEnabled_; }

    // "de_DE.UTF-8" -> {"de", "DE"}; "C", "POSIX" and "" give no language and no country.
    static Locale parseLocale(std::string_view name);
    // The diagonal, in inches, that the window measures for each kind.
    static double emulatedDiagonalInches(DeviceKind kind);

    static constexpr int kApiLevel = 30;

private:
    int widthPx_;
    int heightPx_;
    double densityDpi_;
    Locale locale_;
    bool screenSleepEnabled_ = true;
};

}  // namespace platform
