/*
 * Saves the result of a max test: the constructor fixes the base total and the reminder plan,
 * record() writes from them in one transaction, and recorded_ blocks a second write.
 */
#include "app/utils/testRecord.h"

#include "app/AppContext.h"
#include "app/data/statistic.h"
#include "app/data/store.h"
#include "app/utils/historyDate.h"

namespace app {

TestRecord::TestRecord(AppContext& ctx, std::optional<MissingReminderSetting> reminder)
    : ctx_(ctx), totalOnEntry_(readTotal()) {
    if (reminder) reminder_ = readReminderPlan(ctx_.store, *reminder);
}

// Keeps a failed read apart from a missing row: a failure gives nothing, so record() can try
// again, while a missing row counts as the fallback total.
std::optional<int64_t> TestRecord::readTotal() const {
    const auto total = ctx_.store.lookup(statistic::total);
    if (total.failed) return std::nullopt;
    return total.value.value_or(statistic::total.fallback);
}

bool TestRecord::record(int n, const std::function<void(Batch&)>& ownWrites) {
    if (recorded_) return true;
    // A total that could not be read is read again now; the result is never added to a guess.
    if (!totalOnEntry_) totalOnEntry_ = readTotal();
    if (!totalOnEntry_) return false;
    const int64_t now = ctx_.platform.clock->wallSeconds();
    const HistoryRow row{historyDate(now), std::to_string(n), "program0", "", "0"};
    std::optional<UtcMoment> next;
    if (reminder_.on) next = nextTrainingMoment(now, reminder_.delayHours);
    recorded_ = ctx_.store.transaction([&](Batch& batch) {
        if (ownWrites) ownWrites(batch);
        // Writes an absolute value: with 500 on entry and n = 30 it is 530, also when a refused
        // transaction is tried again.
        batch.set(statistic::total, *totalOnEntry_ + n);
        batch.appendHistory(row);
        if (next) setNextTraining(batch, *next);
    });
    if (recorded_ && next) scheduleTrainingReminder(*ctx_.notifications, *ctx_.localize, *next);
    return recorded_;
}

}  // namespace app
