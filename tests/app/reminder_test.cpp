/*
 * Tests how a training reminder gets its moment, its text and its stored day and hour, and how it
 * reaches the user. The first two tests run the app's rule against the harness's fake
 * notifications, with the harness clock supplying the current time. The last test hands the same
 * scheduling code to the real desktop notifications with a fake command runner, and checks the
 * commands asked for and what is left in the data directory for a later start.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "app/utils/localize.h"
#include "app/utils/nextTraining.h"
#include "platform/desktop/DesktopNotifications.h"
#include "support/AppHarness.h"
#include "support/FakeCommandRunner.h"

using app::Table;
using testing_support::AppHarness;
using testing_support::AppHarnessOptions;
using namespace std::chrono;

namespace {

// Dividing a duration by seconds{1} gives a plain count of whole seconds since the epoch: 1
// January 1970 at 0:01 gives 60.
int64_t utc(year_month_day date, int hour, int minute) {
    return (sys_days{date} + hours{hour} + minutes{minute}).time_since_epoch() / seconds{1};
}

// The rows are captured by copy, because the seed runs after this function has returned.
AppHarnessOptions withSettings(std::vector<std::pair<std::string, std::string>> rows) {
    AppHarnessOptions o;
    o.seed = [rows](app::Store& s) {
        s.insert(Table::settings, "gameserv", "false");
        for (const auto& [k, v] : rows) s.insert(Table::settings, k, v);
    };
    return o;
}

// The rule as the program change applies it, at the app's own time.
app::NextTrainingOutcome confirmProgramChange(AppHarness& h) {
    // The current time comes from the harness clock, so a test must set the clock before calling
    // this.
    return app::applyNextTrainingRule(h.store(), *h.ctx().notifications, *h.ctx().localize,
                                      h.clock().wallSeconds(), app::MissingReminderSetting::countsAsOff);
}

}  // namespace

TEST(Reminder, OneReminderInTheCurrentLanguageAtTheStoredMoment) {
    AppHarness h(withSettings({{"language", "PL"}, {"notificationEnabled", "true"}, {"notificationDelay", "48"}}));
    ASSERT_EQ(h.ctx().CURRENT_LANGUAGE, "PL");
    auto& notifications = *h.fake().notifications;
    // 48 hours later is 1 January 2026, 10:20, so the sum has to cross the end of the year: day 1,
    // hour 10.
    h.clock().setWallSeconds(utc(2025y / 12 / 30, 10, 20));  // a non-leap year's 30 December

    ASSERT_EQ(confirmProgramChange(h), app::NextTrainingOutcome::scheduled);
    ASSERT_EQ(notifications.pendingList.size(), 1u);
    const auto& reminder = notifications.pendingList[0];
    EXPECT_EQ(reminder.utcSeconds, utc(2026y / 1 / 1, 10, 20));
    EXPECT_EQ(reminder.alert, h.ctx().str("time_to_train"));
    // The reminder holds finished text, so switching the language afterwards must change what str
    // returns and not the alert.
    h.ctx().CURRENT_LANGUAGE = "ENG";
    EXPECT_NE(reminder.alert, h.ctx().str("time_to_train"));  // it was the Polish text
    EXPECT_EQ(reminder.custom, (std::map<std::string, std::string>{{"msg", "trainNotification"}}));
    EXPECT_EQ(h.setting("nextTrainingDay"), std::optional<std::string>("1"));
    EXPECT_EQ(h.setting("nextTrainingHour"), std::optional<std::string>("10"));

    // A second scheduling replaces the first: cancel, then the new one.
    h.store().update(Table::settings, "notificationDelay", "1");
    // One hour after 23:30 is 0:30 on the next day, so both the date and the hour roll over.
    h.clock().setWallSeconds(utc(2026y / 3 / 1, 23, 30));
    ASSERT_EQ(confirmProgramChange(h), app::NextTrainingOutcome::scheduled);
    ASSERT_EQ(notifications.pendingList.size(), 1u);
    EXPECT_EQ(notifications.pendingList[0].utcSeconds, utc(2026y / 3 / 2, 0, 30));
    EXPECT_EQ(notifications.history.back().kind, fakes::FakeNotifications::Event::Kind::scheduled);
    // The order matters: cancelling after scheduling would also remove the new reminder.
    EXPECT_EQ(notifications.history[notifications.history.size() - 2].kind,
              fakes::FakeNotifications::Event::Kind::cancelledAll);
    // The day is counted through the year: 31 + 28 + 2 = 61 for 2 March 2026.
    EXPECT_EQ(h.setting("nextTrainingDay"), std::optional<std::string>("61"));
    EXPECT_EQ(h.setting("nextTrainingHour"), std::optional<std::string>("0"));

    app::cancelTrainingReminders(*h.ctx().notifications);
    EXPECT_TRUE(notifications.pendingList.empty());
}

TEST(Reminder, RemindersOffScheduleNothingAndKeepThePair) {
    AppHarness h(withSettings({}));
    h.store().update(Table::settings, "notificationEnabled", "false");
    // Read from the store rather than assumed, so the test holds whatever value a new store starts
    // with.
    const auto dayBefore = h.setting("nextTrainingDay");
    EXPECT_EQ(confirmProgramChange(h), app::NextTrainingOutcome::remindersOff);
    EXPECT_TRUE(h.fake().notifications->pendingList.empty());
    EXPECT_EQ(h.setting("nextTrainingDay"), dayBefore);
}

// The desktop's own notifications, fed by the app's rule: a user timer that
// runs notify-send at the moment, or, without a user session, the reminder
// shown at the first start after the moment.
TEST(Reminder, OnTheDesktopTheReminderReachesTheUserAtItsMoment) {
    AppHarness h(withSettings({{"language", "FRA"}}));
    const auto dir = h.dataDirectory() / "desktop";
    std::filesystem::create_directories(dir);
    // One runner is shared by the notification objects below, so its recorded calls add up until
    // they are cleared.
    auto runner = std::make_shared<fakes::FakeCommandRunner>();
    const int64_t moment = utc(2026y / 1 / 1, 10, 20);
    const std::string alert = h.ctx().str("time_to_train");
    {
        platform::DesktopNotifications desktop(dir, runner, h.log());
        // Starting 48 hours before the moment with a delay of 48 gives the moment itself, which
        // the timer must name in UTC.
        app::scheduleTrainingReminder(desktop, *h.ctx().localize, app::nextTrainingMoment(moment - 48 * 3600, 48));
        const auto timers = runner->callsOf("systemd-run");
        ASSERT_EQ(timers.size(), 1u);
        const auto& argv = timers[0];
        EXPECT_NE(std::find(argv.begin(), argv.end(), "--on-calendar=2026-01-01 10:20:00 UTC"), argv.end());
        EXPECT_EQ(argv.back(), alert);
        ASSERT_EQ(desktop.pending().size(), 1u);
        EXPECT_EQ(desktop.pending()[0].custom.at("msg"), "trainNotification");
    }
    // Without a user session: kept, and shown at the first start after the moment.
    runner->calls.clear();
    // A failing systemd-run plays the part of a missing user session.
    runner->exitCodes["systemd-run"] = 1;
    {
        platform::DesktopNotifications desktop(dir, runner, h.log());
        app::scheduleTrainingReminder(desktop, *h.ctx().localize, app::nextTrainingMoment(moment - 3600, 1));
    }
    // A new object on the same directory acts as a restart: it knows the reminder only from what
    // was stored there. Starting a minute early must neither show it nor use it up, since the next
    // object still has to find it.
    platform::DesktopNotifications early(dir, runner, h.log());
    early.deliverDueOnStart(moment - 60);
    EXPECT_TRUE(runner->callsOf("notify-send").empty());
    EXPECT_FALSE(early.due());
    platform::DesktopNotifications later(dir, runner, h.log());
    later.deliverDueOnStart(moment + 60);
    ASSERT_TRUE(later.due());
    EXPECT_EQ(later.due()->alert, alert);
}
