#pragma once
#include "platform/Platform.h"
#include "support/FakeAudio.h"
#include "support/FakeDevice.h"
#include "support/FakeGameServices.h"
#include "support/FakeHttp.h"
#include "support/FakeLinks.h"
#include "support/FakeNotifications.h"
#include "support/FakeProximity.h"
#include "support/FakeVibration.h"
#include "support/MemoryPreferences.h"
#include "support/VirtualClock.h"

namespace fakes {

// Typed views of the doubles inside a fake platform; valid while it lives.
struct FakePlatformHandles {
    fakes::VirtualClock* clock = nullptr;
    FakeDevice* device = nullptr;
    FakeAudio* audio = nullptr;
    FakeVibration* vibration = nullptr;
    FakeProximity* proximity = nullptr;
    FakeNotifications* notifications = nullptr;
    MemoryPreferences* preferences = nullptr;
    FakeLinks* links = nullptr;
    FakeGameServices* gameServices = nullptr;
    FakeHttp* http = nullptr;  // none when the harness was given a real HTTP client
};

// A platform of recording doubles over a virtual clock.
platform::Platform makeFakePlatform(FakePlatformHandles& handles);

}  // namespace fakes
