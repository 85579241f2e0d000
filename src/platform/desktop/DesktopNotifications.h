#pragma once
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/Log.h"
#include "platform/Notifications.h"
#include "platform/desktop/CommandRunner.h"
#include "platform/JsonFile.h"

namespace platform {

// One pending reminder at an absolute UTC moment.
//
// Where a user service manager runs, the reminder becomes a transient systemd
// user timer that calls notify-send, so it fires while the app is closed. The
// reminder is also kept in "reminder.json" of the data directory: where no
// such manager exists, the app shows it at its next start after the moment.
class DesktopNotifications final : public Notifications {
public:
    static constexpr const char* kUnitName = "pushups-reminder";

    DesktopNotifications(const std::filesystem::path& dataDir, std::shared_ptr<CommandRunner> runner, Log& log);

    // Replaces any pending reminder. A moment already past is handed over unchanged.
    void schedule(const LocalNotification& notification) override;
    void cancelAll() override;
    std::vector<LocalNotification> pending() const override;

    // Called once at start. A kept reminder whose moment has passed is due for the
    // app to show, and kept until dismissDue() (unless a user timer took it: then it
    // is forgotten); a future one is handed to the user timer again, since
    // transient timers do not outlive the user's session.
    void deliverDueOnStart(int64_t nowUtcSeconds);
    std::optional<LocalNotification> due() const override { return due_; }
    void dismissDue() override;

    // The moment as systemd's calendar syntax in UTC: "2026-01-01 10:20:00 UTC".
    static std::string calendarMoment(int64_t utcSeconds);

private:
    // Who will show the kept reminder when its moment comes.
    enum class Route { userTimer, nextStart };
    struct Kept {
        LocalNotification notification;
        Route route = Route::nextStart;
    };

    // Replaces the timer and the kept reminder with this one.
    void arm(const LocalNotification& notification);
    Route handOver(const LocalNotification& notification);
    void stopTimer();
    void keep(const Kept& kept);
    void forget();
    std::optional<Kept> load() const;

    JsonFile file_;
    std::shared_ptr<CommandRunner> runner_;
    Log& log_;
    std::optional<Kept> kept_;
    std::optional<LocalNotification> due_;
};

}  // namespace platform
