#include "app/utils/testRecord.h"

#include "app/AppContext.h"
#include "app/data/statistic.h"
#include "app/data/store.h"
#include "app/utils/historyDate.h"

namespace app {

TestRecord::TestRecord(AppContext& ctx, std::optional<MissingReminderSetting> reminder)
    : ctx_(ctx), totalOnEntry_(ctx.store.get(statistic::total)) {
    if (reminder) reminder_ = readReminderPlan(ctx_.store, *reminder);
}

bool TestRecord::record(int n, const std::function<void(Batch&)>& ownWrites) {
    if (recorded_) return true;
    const HistoryRow row{historyDate(ctx_.platform.clock->wallSeconds()), std::to_string(n), "program0", "", "0"};
    recorded_ = ctx_.store.transaction([&](Batch& batch) {
        if (ownWrites) ownWrites(batch);
        batch.set(statistic::total, totalOnEntry_ + n);
        batch.appendHistory(row);
    });
    return recorded_;
}

bool TestRecord::setNextTraining() {
    if (reminderSet_) return true;
    const auto outcome =
        applyReminderPlan(ctx_.store, *ctx_.notifications, *ctx_.localize, ctx_.platform.clock->wallSeconds(), reminder_);
    if (outcome == NextTrainingOutcome::notStored) return false;
    reminderSet_ = true;
    return true;
}

}  // namespace app
