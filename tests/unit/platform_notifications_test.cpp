/*
 * Checks how DesktopNotifications hands a reminder to systemd and what it does without a user
 * session. A fake runner records the commands and supplies exit codes: when systemd-run succeeds
 * the timer owns the reminder, and when it fails the reminder is kept in reminder.json for a later
 * start. Tests play a restart by calling make() again on the same directory, then pass
 * deliverDueOnStart a chosen time, so no test waits on the real clock.
 */
#include <gtest/gtest.h>

#include "platform/desktop/DesktopNotifications.h"
#include "support/FakeCommandRunner.h"
#include "support/TempDir.h"

using platform::DesktopNotifications;
using platform::LocalNotification;
using Args = std::vector<std::string>;

namespace {

constexpr int64_t kNewYearMorning = 1767262800;  // 2026-01-01 10:20:00 UTC

LocalNotification reminder(int64_t at, std::string alert = "Time to train!") {
    return {at, std::move(alert), {{"msg", "trainNotification"}}};
}

const Args kStopTimer = {"systemctl", "--user", "stop", "pushups-reminder.timer"};

// The exact command expected, in order. The "--" ends notify-send's options, so an alert that
// begins with "-" is still taken as text.
Args timerArgs(const std::string& calendar, const std::string& alert) {
    return {"systemd-run",
            "--user",
            "--unit=pushups-reminder",
            "--collect",
            "--timer-property=AccuracySec=1s",
            "--on-calendar=" + calendar,
            "notify-send",
            "--app-name=pushups",
            "--",
            "pushups",
            alert};
}


class DesktopNotificationsTest : public testing::Test {
protected:
    DesktopNotifications make() { return DesktopNotifications(dir_.path(), runner_, log_); }
    // An exit code of 1 from systemd-run sends the reminder down the reminder.json route. Tests
    // call this before schedule, since the code is read there.
    void withoutUserSession() { runner_->exitCodes["systemd-run"] = 1; }

    TempDir dir_;
    std::shared_ptr<fakes::FakeCommandRunner> runner_ = std::make_shared<fakes::FakeCommandRunner>();
    platform::Log log_{platform::Log::Echo::quiet};
};

TEST(CalendarMoment, isUtcInSystemdSyntax) {
    EXPECT_EQ(DesktopNotifications::calendarMoment(kNewYearMorning), "2026-01-01 10:20:00 UTC");
    // The last second of a leap day: one more would be 2028-03-01 00:00:00.
    EXPECT_EQ(DesktopNotifications::calendarMoment(1835481599), "2028-02-29 23:59:59 UTC");
    EXPECT_EQ(DesktopNotifications::calendarMoment(0), "1970-01-01 00:00:00 UTC");
}

TEST_F(DesktopNotificationsTest, scheduleReplacesTheTimerWithOneRunningNotifySend) {
    auto notifications = make();
    notifications.schedule(reminder(kNewYearMorning));
    ASSERT_EQ(runner_->calls.size(), 2u);
    // The stop has to come first because the unit name is fixed, and systemd will not create a
    // transient unit under a name still in use.
    EXPECT_EQ(runner_->calls[0].argv, kStopTimer);
    EXPECT_EQ(runner_->calls[1].argv, timerArgs("2026-01-01 10:20:00 UTC", "Time to train!"));
    EXPECT_EQ(runner_->calls[1].wait, platform::CommandRunner::Wait::untilExit) << "its exit code picks the route";
    EXPECT_TRUE(log_.contains("systemd user timer"));
}

TEST_F(DesktopNotificationsTest, alertTextStaysOneArgumentOfData) {
    auto notifications = make();
    const std::string hostile = "-u critical $HOME ${PATH} `id`; rm -rf / \"'\n";
    notifications.schedule(reminder(kNewYearMorning, hostile));
    const auto timers = runner_->callsOf("systemd-run");
    ASSERT_EQ(timers.size(), 1u);
    // The service manager would expand "$NAME"; doubled, it shows as written.
    EXPECT_EQ(timers[0].back(), "-u critical $$HOME $${PATH} `id`; rm -rf / \"'\n");
    // The doubled "$" belongs to the command line alone; pending() still gives the text as it was
    // scheduled.
    EXPECT_EQ(notifications.pending().at(0).alert, hostile);
}

TEST_F(DesktopNotificationsTest, onlyOneReminderIsPending) {
    auto notifications = make();
    notifications.schedule(reminder(kNewYearMorning, "first"));
    notifications.schedule(reminder(kNewYearMorning + 3600, "second"));
    ASSERT_EQ(notifications.pending().size(), 1u);
    EXPECT_EQ(notifications.pending()[0].alert, "second");
    EXPECT_EQ(notifications.pending()[0].utcSeconds, kNewYearMorning + 3600);
    EXPECT_EQ(runner_->callsOf("systemctl").size(), 2u) << "each schedule stops the previous timer first";
}

TEST_F(DesktopNotificationsTest, cancelStopsTheTimerAndForgetsTheKeptReminder) {
    auto notifications = make();
    notifications.schedule(reminder(kNewYearMorning));
    // Forgets the commands from scheduling, so the count below covers cancelAll alone: one stop
    // and no new timer.
    runner_->calls.clear();
    notifications.cancelAll();
    ASSERT_EQ(runner_->calls.size(), 1u);
    EXPECT_EQ(runner_->calls[0].argv, kStopTimer);
    EXPECT_TRUE(notifications.pending().empty());
    EXPECT_FALSE(std::filesystem::exists(dir_ / "reminder.json"));
    EXPECT_TRUE(make().pending().empty());
}

TEST_F(DesktopNotificationsTest, keptReminderSurvivesARestart) {
    withoutUserSession();
    // The instance is a temporary that ends with this statement, so what the next make() reports
    // must come from the file.
    make().schedule(reminder(kNewYearMorning));
    const auto kept = nlohmann::json::parse(std::ifstream(dir_ / "reminder.json"));
    EXPECT_EQ(kept["moment"], kNewYearMorning);
    EXPECT_EQ(kept["alert"], "Time to train!");
    EXPECT_EQ(kept["custom"], nlohmann::json({{"msg", "trainNotification"}}));

    const auto pending = make().pending();
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].utcSeconds, kNewYearMorning);
    EXPECT_EQ(pending[0].alert, "Time to train!");
    EXPECT_EQ(pending[0].custom, (std::map<std::string, std::string>{{"msg", "trainNotification"}}));
}

TEST_F(DesktopNotificationsTest, withoutUserSessionTheDueReminderIsKeptUntilTheAppHasShownIt) {
    withoutUserSession();
    make().schedule(reminder(kNewYearMorning));
    EXPECT_TRUE(log_.contains("no systemd user session"));

    runner_->calls.clear();
    {
        auto atStart = make();
        // Sixty seconds past the moment makes the reminder due. Delivering it leaves reminder.json
        // in place; dismissDue is the step that removes it.
        atStart.deliverDueOnStart(kNewYearMorning + 60);
        ASSERT_TRUE(atStart.due());
        EXPECT_EQ(atStart.due()->alert, "Time to train!");
        EXPECT_TRUE(runner_->callsOf("notify-send").empty()) << "the app shows it in its window";
    }
    // The app ended before the user saw it: it is due again at the next start.
    auto again = make();
    again.deliverDueOnStart(kNewYearMorning + 120);
    ASSERT_TRUE(again.due());
    again.dismissDue();
    EXPECT_FALSE(again.due());
    EXPECT_FALSE(std::filesystem::exists(dir_ / "reminder.json"));

    auto later = make();
    later.deliverDueOnStart(kNewYearMorning + 180);
    EXPECT_FALSE(later.due()) << "a reminder seen is not shown twice";
}

TEST_F(DesktopNotificationsTest, aReminderSetWhileTheDueOneIsShownIsKept) {
    withoutUserSession();
    make().schedule(reminder(kNewYearMorning));
    auto atStart = make();
    atStart.deliverDueOnStart(kNewYearMorning + 60);
    // The new reminder takes over reminder.json while the old one is still on show. Dismissing the
    // old one must therefore leave the file alone, or the reminder set for two days later would be
    // lost.
    atStart.schedule(reminder(kNewYearMorning + 2 * 86400));
    atStart.dismissDue();
    ASSERT_EQ(make().pending().size(), 1u);
    EXPECT_EQ(make().pending()[0].utcSeconds, kNewYearMorning + 2 * 86400);
}

TEST_F(DesktopNotificationsTest, aReminderStillAheadAtStartIsHandedToTheTimerAgain) {
    withoutUserSession();
    make().schedule(reminder(kNewYearMorning));
    runner_->exitCodes.clear();  // the user's session manager runs by now
    runner_->calls.clear();

    auto atStart = make();
    // One hour before the moment nothing is due, so the start tries systemd-run again with the
    // original time.
    atStart.deliverDueOnStart(kNewYearMorning - 3600);
    EXPECT_TRUE(runner_->callsOf("notify-send").empty());
    ASSERT_EQ(runner_->callsOf("systemd-run").size(), 1u);
    EXPECT_EQ(runner_->callsOf("systemd-run")[0], timerArgs("2026-01-01 10:20:00 UTC", "Time to train!"));
    EXPECT_EQ(atStart.pending().size(), 1u);
}

TEST_F(DesktopNotificationsTest, aReminderTheTimerTookIsNotShownAgainAtStart) {
    // Here systemd-run succeeds, so the reminder is the timer's to show. A start one minute after
    // the moment must find nothing due, or the user would see it twice.
    make().schedule(reminder(kNewYearMorning));
    runner_->calls.clear();
    auto atStart = make();
    atStart.deliverDueOnStart(kNewYearMorning + 60);
    EXPECT_TRUE(runner_->callsOf("notify-send").empty());
    EXPECT_TRUE(atStart.pending().empty());
    EXPECT_FALSE(atStart.due());
}

TEST_F(DesktopNotificationsTest, aMomentInThePastIsHandedOverUnchanged) {
    auto notifications = make();
    // Zero is a real moment, 1970-01-01, and must not be read as "no reminder".
    notifications.schedule(reminder(0));
    ASSERT_EQ(runner_->callsOf("systemd-run").size(), 1u);
    EXPECT_EQ(runner_->callsOf("systemd-run")[0], timerArgs("1970-01-01 00:00:00 UTC", "Time to train!"));
    EXPECT_EQ(notifications.pending().at(0).utcSeconds, 0);
}

TEST_F(DesktopNotificationsTest, damagedKeptFileReadsAsNoReminder) {
    // Three kinds of damage: JSON cut off in the middle, a missing moment, and a moment that is
    // text instead of a number.
    for (const char* damaged : {"{\"moment\": 1767", R"({"alert": "no moment"})", R"({"moment": "soon", "alert": "x"})"}) {
        SCOPED_TRACE(damaged);
        dir_.write("reminder.json", damaged);
        // Cleared for each case, so that a message logged for an earlier one cannot satisfy the
        // check below.
        log_.clear();
        EXPECT_TRUE(make().pending().empty());
        EXPECT_TRUE(log_.contains("reminder.json"));
    }
}

}  // namespace
