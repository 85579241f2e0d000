#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct LocalNotification {
    int64_t utcSeconds = 0;                     // absolute moment, seconds since the epoch
    std::string alert;                          // text shown to the user
    std::map<std::string, std::string> custom;  // custom data carried with it
};

// Local notifications of the app; they fire also when the app is not running.
class Notifications {
public:
    virtual ~Notifications() = default;
    virtual void schedule(const LocalNotification& notification) = 0;
    virtual void cancelAll() = 0;
    virtual std::vector<LocalNotification> pending() const = 0;
    // A reminder whose moment passed while nothing could show it (the app was
    // closed and no system service took it over): the app shows it in its own
    // window and then calls dismissDue(), which forgets it for good.
    virtual std::optional<LocalNotification> due() const { return std::nullopt; }
    virtual void dismissDue() {}
};

}  // namespace platform
