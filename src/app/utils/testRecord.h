#pragma once
#include <functional>
#include <optional>

#include "app/data/batch.h"
#include "app/utils/nextTraining.h"

namespace app {

struct AppContext;

// What a max test writes, shared by the screens that take one: the result added
// to the total read on entry, the test row of the history, and the next-training
// time with its reminder by the reminder settings read on entry.
class TestRecord {
public:
    // Reads total now and, for a test that sets a reminder (a rule for a missing
    // notificationEnabled row is given), notificationEnabled and, only when that reads
    // "true", notificationDelay. Without a rule no reminder is ever set.
    TestRecord(AppContext& ctx, std::optional<MissingReminderSetting> reminder);

    // In one transaction: the caller's own writes, then total := total on entry + n and
    // the test row. Once it has succeeded it writes nothing again, so pressing twice
    // cannot count a test twice. False when the store refused the writes.
    bool record(int n, const std::function<void(Batch&)>& ownWrites = {});
    // When reminders are on: the moment of the delay read on entry after now, stored as the next
    // training and reminded of. Does nothing once it has succeeded. False when the
    // store refused the write.
    bool setNextTraining();

private:
    AppContext& ctx_;
    long long totalOnEntry_;
    ReminderPlan reminder_;  // off unless the screen sets reminders
    bool recorded_ = false;
    bool reminderSet_ = false;
};

}  // namespace app
