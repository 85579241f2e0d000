#include "platform/desktop/DesktopDevice.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

namespace platform {

namespace {

bool allOf(std::string_view text, int (*test)(int)) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [test](char c) {
        return test(static_cast<unsigned char>(c)) != 0;
    });
}

std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string environmentLocale() {
    for (const char* name : {"LC_ALL", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value) return value;
    }
    return {};
}

}  // namespace

DesktopDevice::DesktopDevice(const Options& options)
    : widthPx_(options.widthPx),
      heightPx_(options.heightPx),
      // The density at which the window's pixel diagonal spans the emulated diagonal.
      densityDpi_(std::hypot(std::max(options.widthPx, 1), std::max(options.heightPx, 1)) /
                  emulatedDiagonalInches(options.kind)),
      locale_(parseLocale(options.locale ? *options.locale : environmentLocale())) {
    // SDL keeps the screen awake from video start-up unless told otherwise; a
    // phone sleeps as usual until a training asks it not to.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
}

double DesktopDevice::emulatedDiagonalInches(DeviceKind kind) {
    // Clear of the 6-inch line that separates phones from tablets, on either side.
    return kind == DeviceKind::tablet ? 10.0 : 5.5;
}

Locale DesktopDevice::parseLocale(std::string_view name) {
    // language[_COUNTRY][.codeset][@modifier]; a '-' separator is taken as well.
    name = name.substr(0, name.find_first_of(".@"));
    const size_t separator = name.find_first_of("_-");
    const std::string_view language = name.substr(0, separator);
    if (language.size() < 2 || language.size() > 3 || !allOf(language, std::isalpha)) return {};
    Locale locale{lower(language), std::nullopt};
    if (separator != std::string_view::npos) {
        const std::string_view country = name.substr(separator + 1);
        if (allOf(country, std::isalnum)) locale.country = std::string(country);
    }
    return locale;
}

void DesktopDevice::setScreenSleepEnabled(bool enabled) {
    screenSleepEnabled_ = enabled;
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
    if (enabled)
        SDL_EnableScreenSaver();
    else
        SDL_DisableScreenSaver();
}

}  // namespace platform
