#pragma once
#include <cstdint>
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

    // In one transaction: the caller's own writes, then total := total on entry + n, the
    // test row and, when reminders are on, the next training at the delay read on entry
    // after now; once that has landed, the reminder for it. Once it has succeeded it
    // writes nothing again, so pressing twice cannot count a test twice. False, with
    // nothing written, when total cannot be read even now or the store refused the writes.
    bool record(int n, const std::function<void(Batch&)>& ownWrites = {});

private:
    std::optional<int64_t> readTotal() const;

    AppContext& ctx_;
    std::optional<int64_t> totalOnEntry_;  // nothing while it could not be read
    ReminderPlan reminder_;  // off unless the screen sets reminders
    bool recorded_ = false;
};

}  // namespace app
