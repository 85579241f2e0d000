/*
 * Drives the two max-test screens by typing and tapping, then checks the statistic and settings
 * rows, the history and the pending reminders. In scenes.test a result leads to a recommendation
 * and nothing is stored until the user taps a choice; scenes.maketest stores the result as soon as
 * OK is pressed and moves on to the statistics. Some tests open a second SQLite connection to the
 * app's database file to make its reads or writes fail, then retry to see that the result is
 * counted once. The last suite runs the reminder rules over a table of settings.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <optional>

#include "support/StandInScenes.h"
#include "app/data/constants.h"
#include "engine/widgets/NumericField.h"
#include "support/AppHarness.h"

using app::Table;
using testing_support::AppHarness;
using testing_support::AppHarnessOptions;
using testing_support::StandInScenes;

namespace {

constexpr int64_t kMar05Noon2020 = 1583409600;  // 2020-03-05 12:00 UTC: Mar 05 in every time zone within ±11 h

// Values are strings because the store keeps them so. An empty optional means that the row is
// missing altogether, which is a different case from a row saying "false".
struct Seed {
    std::string total = "0";
    std::string currentProgram = "0";
    std::optional<std::string> notificationEnabled = "true";
    std::optional<std::string> notificationDelay = "48";
};

// The rows a user has once the home screen has been shown (the first-launch guide included).
AppHarnessOptions seeded(Seed seed) {
    AppHarnessOptions o;
    // Captured by value: the harness runs this after seeded() has returned and its parameter is
    // gone.
    o.seed = [seed](app::Store& s) {
        s.insert(Table::settings, "language", "ENG");
        s.insert(Table::settings, "firstView", "true");
        if (seed.notificationEnabled) s.insert(Table::settings, "notificationEnabled", *seed.notificationEnabled);
        if (seed.notificationDelay) s.insert(Table::settings, "notificationDelay", *seed.notificationDelay);
        // The zeros serve as a mark: a test that still reads "0" here knows that no next training
        // was written.
        s.insert(Table::settings, "nextTrainingDay", "0");
        s.insert(Table::settings, "nextTrainingHour", "0");
        // This "1" and the currentDay "2" below differ from the "0" and "1" that accepting a
        // program writes, so a test can tell an untouched row from a rewritten one.
        s.insert(Table::statistic, "programChange", "1");
        s.insert(Table::statistic, "total", seed.total);
        s.insert(Table::statistic, "currentProgram", seed.currentProgram);
        s.insert(Table::statistic, "currentDay", "2");
        s.insert(Table::statistic, "currentLevel", "0");
    };
    return o;
}

// Searches depth first and returns the first field in child order, or null when the tree holds
// none.
const engine::NumericField* findField(const engine::DisplayObject& o) {
    if (auto* f = dynamic_cast<const engine::NumericField*>(&o)) return f;
    if (!o.isGroup()) return nullptr;
    for (const auto& c : static_cast<const engine::Group&>(o).children())
        if (auto* f = findField(*c)) return f;
    return nullptr;
}

struct MaxTest : ::testing::Test {
    explicit MaxTest(Seed seed = {}) : h(seeded(seed)) {
        // Set once the app is running, before any test body, so that the history date and the next
        // training day come out the same on every run.
        h.clock().setWallSeconds(kMar05Noon2020);
        // Start-up adds these rows; a test of a missing row takes it away again.
        if (!seed.notificationEnabled) h.removeRow(Table::settings, "notificationEnabled");
        if (!seed.notificationDelay) h.removeRow(Table::settings, "notificationDelay");
    }

    AppHarness h;
    // Must stay below h, from which it is built, since members are initialised in the order of
    // declaration.
    StandInScenes elsewhere{h, {"scenetemplate", "scenes.statistics"}};

    std::string str(const std::string& key) { return h.ctx().str(key); }
    void enter(const std::string& scene) { elsewhere.enter(scene); }
    // The form's own OK button (the keypad's keys are plain shapes).
    bool pressOk() { return h.tapImage("images/popupbtn.png"); }
    // No value means that no field is on the stage, while an empty string means a field with
    // nothing typed; the tests of an empty form rely on the difference.
    std::optional<std::string> fieldText() {
        auto* f = findField(h.runtime().stage());
        return f ? std::optional(f->text()) : std::nullopt;
    }
    // Ends on the recommendation for scenes.test, but already on the statistics for
    // scenes.maketest. A failed ASSERT in here leaves this helper and not the calling test, which
    // then goes on.
    void enterResult(const std::string& scene, int n) {
        enter(scene);
        h.type(std::to_string(n));
        ASSERT_TRUE(pressOk());
        h.advance(300);
    }
    std::string programName(int program) { return std::string(app::Constants::programName(program)); }
    // The text of the recommendation that the user taps to accept the program.
    std::string strip(int program) { return str("nextTrain") + programName(program) + str("pushups"); }
    std::string acceptMessage(int program) {
        return str("pr_change_next_txt") + programName(program) + str("pushups") + " " + str("after_rest");
    }
    app::History history() { return h.store().readHistory(); }
    bool showsForm() { return h.shows(str("do_max_pushups")); }
};

}  // namespace

TEST_F(MaxTest, ResultsRecommendTheProgramWhoseUpperBoundFirstReachesThem) {
    // The pairs sit on both sides of the bounds and fit the result divided by five, rounded up: 55
    // gives 11, 56 gives 12, 60 is still 12 and 61 gives 13.
    const std::vector<std::pair<int, int>> cases{{5, 1}, {6, 2}, {55, 11}, {56, 12}, {60, 12}, {61, 13}, {100, 20}};
    for (auto [result, program] : cases) {
        enterResult("scenes.test", result);
        EXPECT_TRUE(h.shows(std::to_string(result))) << result;
        ASSERT_TRUE(h.tapText(strip(program))) << result;
        EXPECT_TRUE(h.shows(acceptMessage(program))) << result;
        EXPECT_EQ(h.statistic("currentProgram"), std::to_string(program)) << result;
        ASSERT_TRUE(h.answerPopup("OK"));
        h.advance(300);
        EXPECT_EQ(h.sceneName(), "scenetemplate") << result;
    }
}

TEST_F(MaxTest, AcceptingStoresTheProgramAddsTheResultAndAppendsOneTestRow) {
    // A total other than zero shows that the result is added and does not replace what was there:
    // 100 + 23 = 123.
    h.store().update(Table::statistic, "total", "100");
    enterResult("scenes.test", 23);
    EXPECT_TRUE(h.log().contains("pushupsResult 23"));
    // Nothing is stored before the user decides.
    EXPECT_EQ(h.statistic("total"), "100");
    EXPECT_TRUE(history().values.empty());

    ASSERT_TRUE(h.tapText(strip(5)));
    EXPECT_EQ(h.statistic("currentProgram"), "5");
    EXPECT_EQ(h.statistic("currentDay"), "1");
    EXPECT_EQ(h.statistic("programChange"), "0");
    EXPECT_EQ(h.statistic("total"), "123");
    const app::History rows = history();
    ASSERT_EQ(rows.values.size(), 1u);
    EXPECT_EQ(rows.dates[0], "Mar 05 2020");
    EXPECT_EQ(rows.values[0], "23");
    // A test is filed under program0 with an empty day, even though program 5 has just been
    // accepted.
    EXPECT_EQ(rows.programs[0], "program0");
    EXPECT_EQ(rows.days[0], "");
    EXPECT_EQ(rows.results[0], "0");
}

TEST_F(MaxTest, ARefusedWriteKeepsTheResultForAnotherTryAndCountsTheTestOnce) {
    enterResult("scenes.test", 23);
    // Another connection holds the database, as a full disk or a stuck lock would.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((h.dataDirectory() / "pushups.sqlite").c_str(), &other), SQLITE_OK);
    // While this transaction is open the app's own connection can't write, so the tap below ends
    // in the busy message.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    ASSERT_TRUE(h.tapText(strip(5)));
    h.advance(16);
    EXPECT_TRUE(h.shows(str("db_write_busy")));
    EXPECT_FALSE(h.shows(acceptMessage(5)));
    // A reminder for a program that was not stored would mislead the user, so scheduling has to
    // wait for the write to succeed.
    EXPECT_TRUE(h.fake().notifications->pendingList.empty());
    // Released before the checks, so that the reads below don't meet the lock themselves.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(h.statistic("currentProgram"), "0");
    EXPECT_TRUE(history().values.empty());

    // Once the message is answered, the same recommendation is tapped again without typing the
    // number anew: the screen has kept the result.
    ASSERT_TRUE(h.answerPopup(str("ok")));
    ASSERT_TRUE(h.tapText(strip(5)));
    EXPECT_TRUE(h.shows(acceptMessage(5)));
    EXPECT_EQ(h.statistic("currentProgram"), "5");
    // 23 and not 46: the refused attempt left nothing behind.
    EXPECT_EQ(h.statistic("total"), "23");
    EXPECT_EQ(history().values, std::vector<std::string>{"23"});
    EXPECT_EQ(h.fake().notifications->pendingList.size(), 1u);
}

TEST_F(MaxTest, TheResultAndTheNextTrainingLandTogetherOrNotAtAll) {
    h.store().update(Table::statistic, "total", "100");
    enterResult("scenes.test", 23);
    // The store refuses the last write of the step, the next training, as a stop
    // between the result and the next training would have cut it.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((h.dataDirectory() / "pushups.sqlite").c_str(), &other), SQLITE_OK);
    // RAISE(ABORT) undoes just the failing statement and leaves an open transaction standing, so
    // the earlier writes of the step vanish only if the app rolls them back itself.
    const char* refuse = "CREATE TRIGGER refuse BEFORE UPDATE ON settings WHEN NEW.name = 'nextTrainingHour' "
                         "BEGIN SELECT RAISE(ABORT, 'refused'); END;";
    ASSERT_EQ(sqlite3_exec(other, refuse, nullptr, nullptr, nullptr), SQLITE_OK);
    ASSERT_TRUE(h.tapText(strip(5)));
    h.advance(16);
    // A refusal by the trigger is no lock, so the general message appears and not the busy one.
    EXPECT_TRUE(h.shows(str("db_write_other")));
    EXPECT_EQ(h.statistic("total"), "100");
    EXPECT_EQ(h.statistic("currentProgram"), "0");
    // Still the seeded day; a half-stored step would show "1" here.
    EXPECT_EQ(h.statistic("currentDay"), "2");
    EXPECT_TRUE(history().values.empty());
    EXPECT_EQ(h.setting("nextTrainingDay"), "0");
    EXPECT_TRUE(h.fake().notifications->pendingList.empty());

    ASSERT_EQ(sqlite3_exec(other, "DROP TRIGGER refuse;", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    ASSERT_TRUE(h.answerPopup(str("ok")));
    ASSERT_TRUE(h.tapText(strip(5)));
    EXPECT_EQ(h.statistic("total"), "123");
    EXPECT_EQ(h.statistic("currentProgram"), "5");
    // The seeded delay is 48 hours: Mar 05 is day 31 + 29 + 5 = 65 of 2020, and two days later is
    // 67.
    EXPECT_EQ(h.setting("nextTrainingDay"), "67");
    EXPECT_EQ(h.setting("nextTrainingHour"), "12");
    EXPECT_EQ(h.fake().notifications->pendingList.size(), 1u);
}

TEST_F(MaxTest, ATotalThatCouldNotBeReadOnEntryIsNeverOverwritten) {
    h.store().update(Table::statistic, "total", "150");
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((h.dataDirectory() / "pushups.sqlite").c_str(), &other), SQLITE_OK);
    const auto lock = [&] { ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK); };
    const auto unlock = [&] { sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr); };
    // Goes on until none is left, because destroying one popup can bring up the next in the queue.
    const auto closePopups = [&] {
        while (h.popupShown()) h.ctx().askPopup->destroy();
    };
    // Another program holds the database while the test opens, and again at the first tap.
    lock();
    // The screen opens while the total can't be read. Taking the unread total for 0 would later
    // store 30 over the user's 150.
    enter("scenes.test");
    h.advance(16);
    unlock();
    closePopups();
    h.type("30");
    ASSERT_TRUE(pressOk());
    h.advance(300);
    lock();
    ASSERT_TRUE(h.tapText(strip(6)));
    h.advance(16);
    // The second lock makes the tap fail as well, so the app gets no chance to read the total
    // until the third part of the test.
    EXPECT_FALSE(h.shows(acceptMessage(6)));
    unlock();
    closePopups();
    EXPECT_EQ(h.statistic("total"), "150");
    EXPECT_EQ(h.statistic("currentProgram"), "0");
    EXPECT_TRUE(history().values.empty());

    // Once it can be read, the result is added to the stored total.
    ASSERT_TRUE(h.tapText(strip(6)));
    EXPECT_TRUE(h.shows(acceptMessage(6)));
    // 150 + 30, from a read made after the entry had failed.
    EXPECT_EQ(h.statistic("total"), "180");
    EXPECT_EQ(h.statistic("currentProgram"), "6");
    sqlite3_close(other);
}

TEST_F(MaxTest, ChoosingFromTheListRecordsTheTestButLeavesTheProgramToTheChooser) {
    // 30 would recommend program 6; the test takes the list instead, so that program must not be
    // stored.
    enterResult("scenes.test", 30);
    ASSERT_TRUE(h.tapText(str("switchFromList")));
    h.advance(300);
    EXPECT_EQ(h.sceneName(), "scenes.firsttest");
    EXPECT_EQ(h.statistic("total"), "30");
    EXPECT_EQ(history().values, std::vector<std::string>{"30"});
    // This and the next two are the seeded values: the list tap records the result, and the choice
    // of a program is still to come.
    EXPECT_EQ(h.statistic("currentProgram"), "0");
    EXPECT_EQ(h.statistic("currentDay"), "2");
    EXPECT_EQ(h.statistic("programChange"), "1");
}

TEST_F(MaxTest, TheFreeTestAddsToTheTotalAndOpensTheStatisticsWithoutTouchingTheProgram) {
    h.store().update(Table::statistic, "total", "10");
    h.store().update(Table::statistic, "currentProgram", "3");
    // No further tap follows: pressing OK in the free test both stores the result and changes the
    // scene.
    enterResult("scenes.maketest", 40);
    EXPECT_EQ(h.sceneName(), "scenes.statistics");
    EXPECT_EQ(h.statistic("total"), "50");
    const app::History rows = history();
    ASSERT_EQ(rows.values.size(), 1u);
    EXPECT_EQ(rows.values[0], "40");
    EXPECT_EQ(rows.programs[0], "program0");
    // Program, day and programChange keep their earlier values, since a free test says nothing
    // about the training plan.
    EXPECT_EQ(h.statistic("currentProgram"), "3");
    EXPECT_EQ(h.statistic("currentDay"), "2");
    EXPECT_EQ(h.statistic("programChange"), "1");
    EXPECT_TRUE(h.fake().notifications->history.empty());
    EXPECT_EQ(h.setting("nextTrainingDay"), "0");
}

TEST_F(MaxTest, AResultAbove100OffersOnlyTheListAndStoresNoProgram) {
    // 101 is the first result past the last program's bound, and 9999 the largest that four digits
    // can hold.
    for (int result : {101, 9999}) {
        enterResult("scenes.test", result);
        EXPECT_TRUE(h.shows(str("test_over_100"))) << result;
        // Searched by the strip's opening words alone, so a recommendation of whatever program
        // would be found.
        EXPECT_TRUE(h.textsContaining(str("nextTrain")).empty()) << result;
        EXPECT_FALSE(h.showsImage("images/btn-play.png")) << result;
        ASSERT_TRUE(h.tapText(str("switchFromList"))) << result;
        h.advance(300);
        EXPECT_EQ(h.sceneName(), "scenes.firsttest") << result;
        EXPECT_EQ(h.statistic("currentProgram"), "0") << result;
    }
    // Both results count in the total although neither led to a program: 101 + 9999 = 10100.
    EXPECT_EQ(h.statistic("total"), std::to_string(101 + 9999));
}

TEST_F(MaxTest, EveryVisitStartsWithAnEmptyForm) {
    for (const std::string scene : {"scenes.test", "scenes.maketest"}) {
        enter(scene);
        h.type("12");
        EXPECT_EQ(fieldText(), "12");
        EXPECT_TRUE(h.shows("7"));  // the keypad
        h.keyPress("back");
        EXPECT_FALSE(h.shows("7")) << "the keypad stays while the screen slides away";
        h.advance(400);
        ASSERT_EQ(h.sceneName(), "scenetemplate") << scene;
        // The "12" typed before leaving must not come back, or OK would store a number from an
        // abandoned visit.
        enter(scene);
        EXPECT_EQ(fieldText(), "") << scene;
        // Cleared so that the message found below can only come from this press.
        h.log().clear();
        ASSERT_TRUE(pressOk());
        EXPECT_TRUE(h.log().contains("enter pushups")) << scene;
        EXPECT_TRUE(showsForm()) << scene;
    }
    EXPECT_TRUE(history().values.empty());
    EXPECT_EQ(h.statistic("total"), "0");
}

TEST_F(MaxTest, EntriesThatAreNoCountGiveNoResultAndLeaveTheFormAsItWas) {
    struct Case {
        std::string name;
        std::function<void()> act;
        std::string fieldAfter;
    };
    // One call of type() is one edit, taken or refused whole: "12345" at once leaves the field
    // empty, while the same digits in several calls keep the first four. "0" is accepted as text,
    // but OK gives no result for it.
    const std::vector<Case> cases{
        {"letters", [&] { h.type("abc"); }, ""},
        {"a minus sign", [&] { h.type("-"); }, ""},
        {"blanks", [&] { h.type("   "); }, ""},
        {"five digits", [&] { h.type("12345"); }, ""},
        {"a number too large for any count", [&] { h.type("99999999999999999999"); }, ""},
        {"zero", [&] { h.type("0"); }, "0"},
        {"typed and erased", [&] { h.type("7"); h.keyPress("deleteBack"); }, ""},
        {"digits after four", [&] { h.type("12"); h.type("3"); h.type("4"); h.type("5"); }, "1234"},
    };
    for (const auto& c : cases) {
        for (const std::string scene : {"scenes.test", "scenes.maketest"}) {
            // Entering again gives an empty form, so no case sees the digits of the one before.
            enter(scene);
            c.act();
            EXPECT_EQ(fieldText(), c.fieldAfter) << c.name << " in " << scene;
            // 1234 is a valid count, so pressing OK would store it and spoil the checks of an
            // untouched history and total at the end.
            if (c.fieldAfter != "1234") {
                h.log().clear();
                ASSERT_TRUE(pressOk());
                h.advance(300);
                EXPECT_TRUE(h.log().contains("enter pushups")) << c.name << " in " << scene;
                EXPECT_TRUE(showsForm()) << c.name << " in " << scene;
                EXPECT_EQ(h.sceneName(), scene) << c.name;
            }
        }
    }
    EXPECT_TRUE(history().values.empty());
    EXPECT_EQ(h.statistic("total"), "0");
}

TEST_F(MaxTest, AFifthDigitIsRefusedWithAWordAndTheFourDigitsStillCount) {
    enter("scenes.maketest");
    h.type("1234");
    EXPECT_FALSE(h.shows(str("max_test_digits")));
    h.type("5");
    EXPECT_EQ(fieldText(), "1234");
    EXPECT_TRUE(h.shows(str("max_test_digits")));
    // Leaves 123, so the 4 typed next brings the field back to 1234, within the limit.
    h.keyPress("deleteBack");
    EXPECT_FALSE(h.shows(str("max_test_digits"))) << "gone with the next accepted edit";
    h.type("4");
    ASSERT_TRUE(pressOk());
    h.advance(300);
    EXPECT_EQ(h.statistic("total"), "1234");
}

TEST_F(MaxTest, TheOnScreenKeypadEntersTheNumber) {
    enter("scenes.test");
    ASSERT_TRUE(h.tapText("2"));
    ASSERT_TRUE(h.tapText("3"));
    EXPECT_EQ(fieldText(), "23");
    // The keypad's OK ends the editing and takes the keypad away.
    ASSERT_TRUE(h.tapText(str("ok")));
    // The field reads 23 by now, so a lone "2" could only be the keypad's key.
    EXPECT_FALSE(h.shows("2"));
    ASSERT_TRUE(pressOk());
    h.advance(300);
    EXPECT_TRUE(h.shows(strip(5)));
}

namespace {

// One row of the reminder table: the stored settings, the way the user leaves the result, and the
// expected delay.
struct ReminderCase {
    std::string name;
    std::optional<std::string> enabled;
    std::string delay;
    bool viaList;
    std::optional<int> hoursAhead;  // none: nothing scheduled, the stored pair unchanged
};

// GoogleTest finds this by the argument's type and prints the case's name in a failure, not its
// raw bytes.
void PrintTo(const ReminderCase& c, std::ostream* os) { *os << c.name; }

struct MaxTestReminder : MaxTest, ::testing::WithParamInterface<ReminderCase> {
    // GetParam() is static and set before the fixture is built, so it can be used here while the
    // bases are still under construction.
    MaxTestReminder() : MaxTest(Seed{.notificationEnabled = GetParam().enabled, .notificationDelay = GetParam().delay}) {}
};

}  // namespace

TEST_P(MaxTestReminder, FollowsTheSettingsReadOnEntry) {
    const ReminderCase& c = GetParam();
    enterResult("scenes.test", 12);
    // Taken before the tap; the tolerance of one second below covers the time that the tap itself
    // may take.
    const int64_t tapped = h.clock().wallSeconds();
    // Both ways of leaving the result must schedule alike. A result of 12 recommends program 3.
    ASSERT_TRUE(h.tapText(c.viaList ? str("switchFromList") : strip(3)));
    const auto& pending = h.fake().notifications->pendingList;
    if (!c.hoursAhead) {
        EXPECT_TRUE(pending.empty());
        // With reminders off the stored pair stays as seeded too, and not just the list of pending
        // notifications.
        EXPECT_EQ(h.setting("nextTrainingDay"), "0");
        EXPECT_EQ(h.setting("nextTrainingHour"), "0");
        return;
    }
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_NEAR(double(pending[0].utcSeconds), double(tapped + *c.hoursAhead * 3600), 1.0);
    EXPECT_EQ(pending[0].alert, str("time_to_train"));
    // Mar 05 12:00 UTC is day 65 of 2020; 24 and 48 hours later are days 66 and 67.
    EXPECT_EQ(h.setting("nextTrainingDay"), std::to_string(65 + *c.hoursAhead / 24));
    // Delays of whole days leave the hour at noon.
    EXPECT_EQ(h.setting("nextTrainingHour"), "12");
}

// The "missing" cases store a delay of 24 but expect 48: without the enabled row the stored delay
// is not used. The other cases store 24 as well, so 48 can't come from the settings. The names
// become part of the test names, where GoogleTest takes letters, digits and underscores and wants
// no two alike.
INSTANTIATE_TEST_SUITE_P(
    Cases, MaxTestReminder,
    ::testing::Values(ReminderCase{"missingCountsAsOnWith48Hours", std::nullopt, "24", false, 48},
                      ReminderCase{"missingFromTheList", std::nullopt, "24", true, 48},
                      ReminderCase{"onUsesTheStoredDelay", "true", "24", false, 24},
                      ReminderCase{"onFromTheList", "true", "24", true, 24},
                      ReminderCase{"offSetsNothing", "false", "24", false, std::nullopt},
                      ReminderCase{"offFromTheList", "false", "24", true, std::nullopt}),
    [](const auto& info) { return info.param.name; });
