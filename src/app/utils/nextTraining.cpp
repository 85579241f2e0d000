/*
 * Computes when the next training is due, stores its day and hour, and keeps the pending reminder
 * in step. readReminderPlan() turns the settings into a plan, and applyReminderPlan() carries it
 * out: moment, store, then notification. The two are separate so that a plan can be read at one
 * time and applied at another; applyNextTrainingRule() joins them.
 */
#include "app/utils/nextTraining.h"

#include <chrono>

#include "app/utils/countWords.h"

namespace app {

UtcMoment nextTrainingMoment(int64_t baseSeconds, int delayHours) {
    using namespace std::chrono;
    // Widened to 64 bits before the multiplication, so a large delay cannot overflow int. A delay
    // of 48 hours adds 172800 s.
    const int64_t epoch = baseSeconds + int64_t{3600} * delayHours;
    const sys_seconds moment{seconds{epoch}};
    // floor rounds towards the past even before 1970, which keeps the rest within 0 to 24 hours; a
    // plain cast would round towards zero and could leave a negative time.
    const sys_days dayPoint = floor<days>(moment);
    const year_month_day date{dayPoint};
    const hh_mm_ss time{moment - dayPoint};
    const sys_days yearStart{date.year() / January / 1};

    UtcMoment result;
    result.epochSeconds = epoch;
    result.year = static_cast<int>(date.year());
    result.month = static_cast<int>(static_cast<unsigned>(date.month()));
    result.day = static_cast<int>(static_cast<unsigned>(date.day()));
    result.hour = static_cast<int>(time.hours().count());
    result.minute = static_cast<int>(time.minutes().count());
    // The distance from 1 January is 0 on that day, hence the + 1. For 1 March 2020 it is 31 + 29
    // = 60 days, so the result is 61.
    result.dayOfYear = static_cast<int>((dayPoint - yearStart).count()) + 1;
    return result;
}

bool storeNextTraining(Store& store, const UtcMoment& moment) {
    // Only the day and the full hour are kept: a moment at 10:45 is stored as hour 10, while the
    // reminder uses the exact second.
    return store.storeNextTrainingPair(moment.dayOfYear, moment.hour);
}

void setNextTraining(Batch& batch, const UtcMoment& moment) {
    batch.set(settings::nextTrainingDay, moment.dayOfYear);
    batch.set(settings::nextTrainingHour, moment.hour);
}

void scheduleTrainingReminder(platform::Notifications& notifications, const Localize& localize,
                              const UtcMoment& moment) {
    cancelTrainingReminders(notifications);
    platform::LocalNotification reminder;
    reminder.utcSeconds = moment.epochSeconds;
    reminder.alert = localize.getStr("time_to_train");
    reminder.custom["msg"] = "trainNotification";
    notifications.schedule(reminder);
}

void cancelTrainingReminders(platform::Notifications& notifications) { notifications.cancelAll(); }

std::string formatHoursLabel(const Localize& localize, int hours) {
    const char* key = "hour5_10";
    // The form follows textLanguage(), not the chosen language, so number and word agree when the
    // whole table falls back to English. Within the many form, 112 takes hours11_20 because 112 %
    // 100 is 12, and 48 keeps hour5_10.
    switch (countForm(localize.textLanguage(), hours)) {
        case CountForm::one: key = "hour1"; break;
        case CountForm::few: key = "hour2_4"; break;
        case CountForm::many:
            if (hours % 100 >= 11 && hours % 100 <= 20) key = "hours11_20";
            break;
    }
    return std::to_string(hours) + " " + localize.getStr(key);
}

ReminderPlan readReminderPlan(const Store& store, MissingReminderSetting missing) {
    const auto enabled = store.lookup(settings::notificationEnabled);
    ReminderPlan plan;
    // Reminders that could not be read are left as they are: no plan, no next training written.
    if (enabled.failed) {
        plan.on = false;
        return plan;
    }
    // A stored value wins over the caller's rule, which decides only when the row is missing.
    plan.on = enabled.value.value_or(missing == MissingReminderSetting::countsAsOn);
    // The stored delay counts only while reminders are stored as on.
    if (enabled.value.value_or(false)) {
        const auto delay = store.known(settings::notificationDelay);
        // Without a known delay the plan is switched off, so the fallback filled in below is never
        // used to schedule.
        if (!delay) plan.on = false;
        plan.delayHours = static_cast<int>(delay.value_or(settings::notificationDelay.fallback));
    }
    return plan;
}

NextTrainingOutcome applyReminderPlan(Store& store, platform::Notifications& notifications, const Localize& localize,
                                      int64_t baseSeconds, const ReminderPlan& plan) {
    if (!plan.on) return NextTrainingOutcome::remindersOff;
    const UtcMoment moment = nextTrainingMoment(baseSeconds, plan.delayHours);
    // Stored before scheduling: if the write fails, the pending reminder is left as it was and
    // still matches the old pair.
    if (!storeNextTraining(store, moment)) return NextTrainingOutcome::notStored;
    scheduleTrainingReminder(notifications, localize, moment);
    return NextTrainingOutcome::scheduled;
}

NextTrainingOutcome applyNextTrainingRule(Store& store, platform::Notifications& notifications,
                                          const Localize& localize, int64_t baseSeconds,
                                          MissingReminderSetting missing) {
    return applyReminderPlan(store, notifications, localize, baseSeconds, readReminderPlan(store, missing));
}

}  // namespace app
