/*
 * Checks how the time of the next training is calculated, stored and turned into a reminder. A
 * base time plus a delay in hours becomes a UtcMoment, whose day of the year and hour go into the
 * settings table and whose epoch seconds go to the notifications. applyNextTrainingRule joins
 * these steps and depends on the reminder settings. The tests use a real SQLite store in a
 * temporary folder and a fake notification service that keeps a history, and they refuse chosen
 * SQL statements to see what a failure leaves behind.
 */
#include "app/utils/nextTraining.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>

#include "support/FakeNotifications.h"
#include "support/TempDir.h"
#include "support/VirtualClock.h"

namespace {

using app::Table;
using namespace std::chrono;

// Seconds since 1970 for a UTC date and time, found by dividing the duration by one second. For
// 1970-01-01 01:01 that is 3600 + 60 = 3660.
int64_t utc(year_month_day date, int hour, int minute) {
    return (sys_days{date} + hours{hour} + minutes{minute}).time_since_epoch() / seconds{1};
}

// String tables with one distinct word per form of "hours", so a label shows which form it took.
struct StringTables {
    // PL has only the reminder text, so the current language shows in the reminder. ENG has the
    // hour forms.
    StringTables() {
        dir.write("lang/ENG.json", R"({"time_to_train": "Time to train!", "hour1": "form1", "hour2_4": "form2_4",
                                      "hour5_10": "form5_10", "hours11_20": "form11_20"})");
        dir.write("lang/PL.json", R"({"time_to_train": "Czas na trening!"})");
    }
    TempDir dir;
};

// Member order matters: localize is built from tables, currentLanguage and log, and store from log
// and clock, so those have to be declared before them.
class NextTrainingTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(store.open(data / "pushups.sqlite").status, app::Store::OpenStatus::opened);
        ASSERT_TRUE(store.createTables());
    }

    StringTables tables;
    TempDir data;
    platform::Log log{platform::Log::Echo::quiet};
    fakes::VirtualClock clock;
    std::string currentLanguage = "ENG";
    app::Localize localize{tables.dir.path(), currentLanguage, log};
    // The callback receives a duration and returns at once, so a wait requested through it takes
    // no time in the tests.
    app::Store store{log, clock, [](milliseconds) {}};
    fakes::FakeNotifications notifications;
};

TEST(NextTrainingMoment, IsTheBasePlusTheDelayBrokenDownInUtc) {
    struct Case {
        int64_t base;
        int delay;
        int year, month, day, hour, minute, dayOfYear;
    };
    // Each row gives the base, the delay and the expected parts. Days of the year count from 1: 2
    // March 2026 is 31 + 28 + 2 = 61, while 29 February 2024 is 31 + 29 = 60 and the last day of
    // that leap year is 366.
    const Case cases[] = {
        // Into a new year: the day of the year starts again at 1.
        {utc(2025y / 12 / 30, 10, 20), 48, 2026, 1, 1, 10, 20, 1},
        // One hour past 23:30 is the next day, hour 0.
        {utc(2026y / 3 / 1, 23, 30), 1, 2026, 3, 2, 0, 30, 61},
        {utc(2024y / 2 / 28, 23, 0), 24, 2024, 2, 29, 23, 0, 60},
        {utc(2024y / 12 / 29, 8, 0), 72, 2025, 1, 1, 8, 0, 1},
        {utc(2024y / 12 / 30, 8, 0), 24, 2024, 12, 31, 8, 0, 366},
        {utc(2026y / 6 / 15, 14, 45), 0, 2026, 6, 15, 14, 45, 166},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.year) + "-" + std::to_string(c.month) + "-" + std::to_string(c.day));
        const app::UtcMoment m = app::nextTrainingMoment(c.base, c.delay);
        // The delay is in hours, so 48 adds 172800 seconds.
        EXPECT_EQ(m.epochSeconds, c.base + 3600 * c.delay);
        EXPECT_EQ(m.year, c.year);
        EXPECT_EQ(m.month, c.month);
        EXPECT_EQ(m.day, c.day);
        EXPECT_EQ(m.hour, c.hour);
        EXPECT_EQ(m.minute, c.minute);
        EXPECT_EQ(m.dayOfYear, c.dayOfYear);
    }
}

TEST_F(NextTrainingTest, StoringWritesTheDayOfTheYearAndTheHour) {
    // Both rows exist beforehand with 0, so the test shows that stored values are replaced.
    ASSERT_TRUE(store.insert(Table::settings, "nextTrainingDay", "0"));
    ASSERT_TRUE(store.insert(Table::settings, "nextTrainingHour", "0"));
    ASSERT_TRUE(app::storeNextTraining(store, app::nextTrainingMoment(utc(2025y / 12 / 30, 10, 20), 48)));
    // 30 December 10:20 plus 48 hours is 1 January 10:20, hence day 1 and hour 10, stored as text
    // without leading zeros.
    EXPECT_EQ(store.read(Table::settings, "nextTrainingDay"), "1");
    EXPECT_EQ(store.read(Table::settings, "nextTrainingHour"), "10");
}

TEST_F(NextTrainingTest, SchedulingLeavesExactlyOneReminderInTheCurrentLanguage) {
    notifications.schedule({1, "an older reminder", {}});
    // Forgets the event of the older reminder but leaves it pending, so the history below holds
    // only what scheduleTrainingReminder does.
    notifications.history.clear();
    currentLanguage = "PL";
    const app::UtcMoment moment = app::nextTrainingMoment(utc(2025y / 12 / 30, 10, 20), 48);

    app::scheduleTrainingReminder(notifications, localize, moment);

    using Kind = fakes::FakeNotifications::Event::Kind;
    // Cancelling has to come first. In the other order cancelAll would also remove the reminder
    // just scheduled.
    ASSERT_EQ(notifications.history.size(), 2u);
    EXPECT_EQ(notifications.history[0].kind, Kind::cancelledAll);
    EXPECT_EQ(notifications.history[1].kind, Kind::scheduled);
    const auto pending = notifications.pending();
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].utcSeconds, utc(2026y / 1 / 1, 10, 20));
    EXPECT_EQ(pending[0].alert, "Czas na trening!");
    EXPECT_EQ(pending[0].custom, (std::map<std::string, std::string>{{"msg", "trainNotification"}}));

    app::cancelTrainingReminders(notifications);
    EXPECT_TRUE(notifications.pending().empty());
}

TEST_F(NextTrainingTest, HoursLabelTakesTheKeyOfItsNumbersForm) {
    // English: 1 alone is singular; the plural of 11 to 20 (also after hundreds) has a key of its own.
    const std::pair<int, const char*> cases[] = {
        {1, "1 form1"},       {2, "2 form5_10"},     {4, "4 form5_10"},     {10, "10 form5_10"},
        {11, "11 form11_20"}, {20, "20 form11_20"},  {21, "21 form5_10"},   {72, "72 form5_10"},
        {101, "101 form5_10"}, {111, "111 form11_20"}, {112, "112 form11_20"},
    };
    for (const auto& [hours, label] : cases) EXPECT_EQ(app::formatHoursLabel(localize, hours), label);
}

TEST_F(NextTrainingTest, TheRuleStoresAndSchedulesOnlyWhenRemindersAreOn) {
    using app::MissingReminderSetting;
    using app::NextTrainingOutcome;
    // One combination of the stored switch and the meaning of its absence, with what should
    // follow. The last two fields matter only when a reminder is scheduled.
    struct Case {
        std::optional<std::string> enabled;
        MissingReminderSetting missing;
        NextTrainingOutcome expected;
        int delayHours;  // the stored 30 only while reminders are switched on, else 48
        const char* hour;
    };
    // A missing switch is decided by the second column, while a stored true or false wins over it.
    // From 18:05 on 10 March, 48 hours lead to 18:05 on the 12th and 30 hours to 00:05 on the
    // 12th, hence the hours 18 and 0.
    const Case cases[] = {
        {std::nullopt, MissingReminderSetting::countsAsOn, NextTrainingOutcome::scheduled, 48, "18"},
        {std::nullopt, MissingReminderSetting::countsAsOff, NextTrainingOutcome::remindersOff, 0, ""},
        {"true", MissingReminderSetting::countsAsOff, NextTrainingOutcome::scheduled, 30, "0"},
        {"false", MissingReminderSetting::countsAsOn, NextTrainingOutcome::remindersOff, 0, ""},
    };
    const int64_t tap = utc(2026y / 3 / 10, 18, 5);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.enabled.value_or("<missing>") + (c.missing == MissingReminderSetting::countsAsOn ? " on" : " off"));
        TempDir dir;
        // A new store and folder for each row, since rows left by an earlier case would change
        // what counts as missing.
        app::Store fresh(log, clock, [](milliseconds) {});
        ASSERT_EQ(fresh.open(dir / "pushups.sqlite").status, app::Store::OpenStatus::opened);
        ASSERT_TRUE(fresh.createTables());
        if (c.enabled) {
            ASSERT_TRUE(fresh.insert(Table::settings, "notificationEnabled", *c.enabled));
        }
        // The delay is stored in every case, including the one with no switch. That case expects
        // 48, which shows that the 30 is ignored there.
        ASSERT_TRUE(fresh.insert(Table::settings, "notificationDelay", "30"));
        fakes::FakeNotifications reminders;

        EXPECT_EQ(app::applyNextTrainingRule(fresh, reminders, localize, tap, c.missing), c.expected);

        if (c.expected == NextTrainingOutcome::scheduled) {
            ASSERT_EQ(reminders.pending().size(), 1u);
            EXPECT_EQ(reminders.pending()[0].utcSeconds, tap + c.delayHours * 3600);
            // Both delays end on 12 March 2026, day 31 + 28 + 12 = 71, so one value serves both
            // scheduled rows.
            EXPECT_EQ(fresh.read(Table::settings, "nextTrainingDay"), "71");
            EXPECT_EQ(fresh.read(Table::settings, "nextTrainingHour"), c.hour);
        } else {
            // With reminders off the service is not touched at all, so not even a cancel is in the
            // history, and no day is stored.
            EXPECT_TRUE(reminders.history.empty());
            EXPECT_EQ(fresh.read(Table::settings, "nextTrainingDay"), std::nullopt);
        }
    }
}

TEST_F(NextTrainingTest, AMissingDelayMeansFortyEightHoursAndIsNotInserted) {
    ASSERT_TRUE(store.insert(Table::settings, "notificationEnabled", "true"));
    const int64_t tap = utc(2026y / 3 / 10, 18, 5);
    EXPECT_EQ(app::applyNextTrainingRule(store, notifications, localize, tap, app::MissingReminderSetting::countsAsOff),
              app::NextTrainingOutcome::scheduled);
    ASSERT_EQ(notifications.pending().size(), 1u);
    EXPECT_EQ(notifications.pending()[0].utcSeconds, tap + 48 * 3600);
    // The 48 is a default used in the calculation; reading it must not leave a row behind.
    EXPECT_EQ(store.read(Table::settings, "notificationDelay"), std::nullopt);
}

TEST_F(NextTrainingTest, NothingIsScheduledWhenThePairCannotBeStored) {
    // Has to happen before the hook is set, which would refuse this insert too.
    ASSERT_TRUE(store.insert(Table::settings, "notificationEnabled", "true"));
    // The settings read, every write refused.
    store.setFaultHook([](std::string_view sql) { return sql.starts_with("SELECT") ? SQLITE_OK : SQLITE_BUSY; });

    EXPECT_EQ(app::applyNextTrainingRule(store, notifications, localize, utc(2026y / 3 / 10, 18, 5),
                                         app::MissingReminderSetting::countsAsOn),
              app::NextTrainingOutcome::notStored);
    // Storing comes before any call to the notifications. After a failed write an earlier reminder
    // therefore stays, as even the cancel is skipped.
    EXPECT_TRUE(notifications.history.empty());
    store.setFaultHook({});
    EXPECT_EQ(store.read(Table::settings, "nextTrainingDay"), std::nullopt);
}

// A failed read is not the same as a missing setting. With countsAsOn a missing switch would lead
// to a reminder, but here the outcome has to be remindersOff with nothing changed.
TEST_F(NextTrainingTest, RemindersThatCouldNotBeReadAreLeftAsTheyAre) {
    ASSERT_TRUE(store.insert(Table::settings, "notificationEnabled", "false"));
    store.setFaultHook([](std::string_view sql) { return sql.starts_with("SELECT") ? SQLITE_BUSY : SQLITE_OK; });
    EXPECT_EQ(app::applyNextTrainingRule(store, notifications, localize, utc(2026y / 3 / 10, 18, 5),
                                         app::MissingReminderSetting::countsAsOn),
              app::NextTrainingOutcome::remindersOff);
    // The hook refuses every SELECT, so it has to go before the read below can say anything about
    // the stored rows.
    store.setFaultHook({});
    EXPECT_TRUE(notifications.history.empty());
    EXPECT_EQ(store.read(Table::settings, "nextTrainingDay"), std::nullopt);
}

}  // namespace
