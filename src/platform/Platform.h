#pragma once
#include <memory>

#include "platform/Alerts.h"
#include "platform/Audio.h"
#include "platform/Clock.h"
#include "platform/Credentials.h"
#include "platform/Device.h"
#include "platform/GameServices.h"
#include "platform/Http.h"
#include "platform/Links.h"
#include "platform/Notifications.h"
#include "platform/Preferences.h"
#include "platform/Proximity.h"
#include "platform/Vibration.h"

namespace platform {

// Every device service the app uses. The desktop build fills it with desktop
// implementations, tests with recording doubles; an Android port with its own.
struct Platform {
    std::unique_ptr<Clock> clock;
    std::unique_ptr<Device> device;
    std::unique_ptr<Audio> audio;
    std::unique_ptr<Vibration> vibration;
    std::unique_ptr<Proximity> proximity;
    std::unique_ptr<Notifications> notifications;
    std::unique_ptr<Preferences> preferences;
    std::unique_ptr<Links> links;
    std::unique_ptr<GameServices> gameServices;
    std::unique_ptr<Http> http;
    std::unique_ptr<Credentials> credentials;
    // Drawn by the engine's system layer on the desktop, so created once the runtime exists.
    std::unique_ptr<Alerts> alerts;
};

}  // namespace platform
