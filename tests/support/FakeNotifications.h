#pragma once
#include <vector>

#include "platform/Notifications.h"

namespace fakes {

// Keeps what is scheduled as it is asked: a second schedule without a cancel
// leaves two pending, so a test sees a forgotten cancel.
class FakeNotifications final : public platform::Notifications {
public:
    struct Event {
        enum class Kind { scheduled, cancelledAll } kind;
        platform::LocalNotification notification;  // set for scheduled
    };

    std::vector<platform::LocalNotification> pendingList;
    std::vector<Event> history;

    void schedule(const platform::LocalNotification& notification) override;
    void cancelAll() override;
    std::vector<platform::LocalNotification> pending() const override { return pendingList; }

    // A reminder that came due while the app was closed; dismissDue() clears it.
    std::optional<platform::LocalNotification> dueReminder;
    int dueDismissals = 0;
    std::optional<platform::LocalNotification> due() const override { return dueReminder; }
    void dismissDue() override {
        dueReminder.reset();
        ++dueDismissals;
    }
};

}  // namespace fakes
