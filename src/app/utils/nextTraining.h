#pragma once
// The one rule that fixes the moment of the next training, the stored pair that
// remembers it (day of the year and hour, UTC) and the single pending reminder.
#include <cstdint>
#include <string>

#include "app/data/settings.h"
#include "app/data/store.h"
#include "app/utils/localize.h"
#include "platform/Notifications.h"

namespace app {

struct UtcMoment {
    int64_t epochSeconds = 0;
    int year = 1970;
    int month = 1;      // 1..12
    int day = 1;        // 1..31
    int hour = 0;       // 0..23
    int minute = 0;     // 0..59
    int dayOfYear = 1;  // 1 for 1 January; restarts at 1 in a new year
};

// baseSeconds + 3600 s per hour of delay, broken down in UTC.
UtcMoment nextTrainingMoment(int64_t baseSeconds, int delayHours);
// nextTrainingDay and nextTrainingHour in one write.
bool storeNextTraining(Store& store, const UtcMoment& moment);
// The same two values, set within a caller's transaction.
void setNextTraining(Batch& batch, const UtcMoment& moment);
// Cancels every pending notification, then schedules the one reminder for the moment.
void scheduleTrainingReminder(platform::Notifications& notifications, const Localize& localize,
                              const UtcMoment& moment);
void cancelTrainingReminders(platform::Notifications& notifications);
// "<hours> " followed by the word for hours in the grammatical form that number takes.
std::string formatHoursLabel(const Localize& localize, int hours);

// How a missing notificationEnabled row counts: on after the max test, off after a program change.
enum class MissingReminderSetting { countsAsOn, countsAsOff };
enum class NextTrainingOutcome { remindersOff, scheduled, notStored };

// Whether reminders are on and the delay to use, read from the settings as the max
// test and the program change read them: the stored delay counts only while
// notificationEnabled is "true" (48 hours otherwise, and when the row is missing).
struct ReminderPlan {
    bool on = false;
    int delayHours = static_cast<int>(settings::notificationDelay.fallback);
};
ReminderPlan readReminderPlan(const Store& store, MissingReminderSetting missing);

// When the plan has reminders on, the moment delayHours after baseSeconds is stored
// and a reminder scheduled for it; when they are off, nothing is written or scheduled.
NextTrainingOutcome applyReminderPlan(Store& store, platform::Notifications& notifications, const Localize& localize,
                                      int64_t baseSeconds, const ReminderPlan& plan);

// Both at once, for a caller that reads the settings at the moment of the tap.
NextTrainingOutcome applyNextTrainingRule(Store& store, platform::Notifications& notifications,
                                          const Localize& localize, int64_t baseSeconds,
                                          MissingReminderSetting missing);

}  // namespace app
