#pragma once
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <tuple>

#include "support/FakePlatform.h"

namespace testing_support {

// A screen the looks tests draw on: its name (in test and picture names), its size in pixels, its density.
struct LooksDevice {
    const char* name;
    int w, h;
    double dpi;
};
inline void PrintTo(const LooksDevice& device, std::ostream* out) { *out << device.name; }

// The phone and the tablet every looks test draws on.
inline constexpr LooksDevice kLooksDevices[] = {{"phone", 720, 1280, 320}, {"tablet", 1200, 1920, 200}};

// Gives the fake device that screen.
inline void useScreen(fakes::FakePlatformHandles& f, const LooksDevice& d) {
    f.device->widthPx = d.w;
    f.device->heightPx = d.h;
    f.device->density = d.dpi;
}

// Names a case of one language on one device, e.g. "RUS_tablet".
inline std::string languageAndDevice(const ::testing::TestParamInfo<std::tuple<std::string_view, LooksDevice>>& info) {
    return std::string(std::get<0>(info.param)) + "_" + std::get<1>(info.param).name;
}

}  // namespace testing_support
