#pragma once
#include <optional>
#include <string>

namespace platform {

struct Locale {
    std::string language;                // two-letter code, lower case ("fr"); empty when unknown
    std::optional<std::string> country;  // two-letter code as reported ("DE"); none when unknown
};

// Screen and system facts of the device.
class Device {
public:
    virtual ~Device() = default;
    virtual int screenWidthPx() const = 0;
    virtual int screenHeightPx() const = 0;
    // Approximate density in dots per inch; none where the device cannot tell.
    virtual std::optional<double> densityDpi() const = 0;
    virtual Locale locale() const = 0;
    virtual int apiLevel() const = 0;
    virtual void setFullscreen() = 0;
    // Automatic screen sleep; trainings switch it off.
    virtual void setScreenSleepEnabled(bool enabled) = 0;
    virtual bool screenSleepEnabled() const = 0;
};

}  // namespace platform
