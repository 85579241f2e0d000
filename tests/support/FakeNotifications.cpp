/*
 * Keeps two records: the pending list, which cancelAll() empties, and the history, which keeps the
 * order of schedules and cancels.
 */
#include "support/FakeNotifications.h"

namespace fakes {

void FakeNotifications::schedule(const platform::LocalNotification& notification) {
    pendingList.push_back(notification);
    history.push_back({Event::Kind::scheduled, notification});
}

void FakeNotifications::cancelAll() {
    pendingList.clear();
    history.push_back({Event::Kind::cancelledAll, {}});
}

}  // namespace fakes
