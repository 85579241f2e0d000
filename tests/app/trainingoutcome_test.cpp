/*
 * Checks what happens when a training ends: how the count, total, level, day, history, reminder,
 * achievements and online backup change, and which scene follows. In the fixture, day() writes the
 * program and day to the store and builds a finished training, finish() hands it to a
 * TrainingOutcome, and press() answers the popup. Tests then read back the same store and the
 * fakes behind the harness. Order matters throughout, because a completed day is recorded only
 * after the answer, while a failed one is recorded before the popup stands. The last groups cover
 * text layout, a whole program on real screens and the backup.
 */
#include <gtest/gtest.h>

#include "app/utils/cloudservice.h"
#include "support/FakeHttp.h"
#include <sqlite3.h>

#include <memory>
#include <optional>
#include <set>

#include "app/data/constants.h"
#include "app/data/data.h"
#include "app/scenes/training/TrainingOutcome.h"
#include "app/utils/historyDate.h"
#include "app/utils/nextTraining.h"
#include "engine/widgets/Stepper.h"
#include "engine/widgets/Switch.h"
#include "support/AppHarness.h"
#include "app/utils/localize.h"
#include "support/ScreenChecks.h"
#include "support/StandInScenes.h"

using app::Table;
using app::TrainingOutcome;
using testing_support::AppHarness;
using testing_support::AppHarnessOptions;
using testing_support::StandInScenes;

namespace {

// Expected reminders are computed from this moment: 72 hours later is day 68 at 08:00, and 48
// hours later is day 67.
constexpr int64_t kMar05At0800 = 1583395200;  // 2020-03-05 08:00 UTC, day 65 of the year

// What a test can vary before start-up. An empty optional means the row is absent, which the tests
// treat differently from a row holding "false". The delay is in hours, kept as text as in the
// settings table.
struct Seed {
    std::optional<std::string> notificationEnabled = "true";
    std::optional<std::string> notificationDelay = "48";
    // Stored as "false" so that an ordinary test goes straight home after the popup; an absent
    // value would bring up the stretching offer first.
    std::optional<std::string> isStretch = "false";
    std::optional<std::string> rememberMe;
    long long total = 100;
    std::string language = "ENG";
    int widthPx = 720, heightPx = 1280;
    double dpi = 320;
};

// Turns a Seed into harness options. Both lambdas copy the seed, because they run after this
// function has returned and a reference to its parameter would dangle.
AppHarnessOptions seeded(Seed seed) {
    AppHarnessOptions o;
    o.configure = [seed](fakes::FakePlatformHandles& f) {
        f.device->widthPx = seed.widthPx;
        f.device->heightPx = seed.heightPx;
        f.device->density = seed.dpi;
    };
    o.seed = [seed](app::Store& s) {
        s.insert(Table::settings, "language", seed.language);
        s.insert(Table::settings, "firstView", "true");
        s.insert(Table::settings, "gameserv", "true");
        // Skips an empty optional instead of storing an empty text, so the row really is missing
        // from the seed.
        auto put = [&s](const char* key, const std::optional<std::string>& v) {
            if (v) s.insert(Table::settings, key, *v);
        };
        put("notificationEnabled", seed.notificationEnabled);
        put("notificationDelay", seed.notificationDelay);
        put("is_stretch", seed.isStretch);
        put("RememberMe", seed.rememberMe);
        // Zeros serve as a marker: a test that still reads "0" after the answer knows that no next
        // training was written.
        s.insert(Table::settings, "nextTrainingDay", "0");
        s.insert(Table::settings, "nextTrainingHour", "0");
        s.insert(Table::statistic, "total", std::to_string(seed.total));
        s.insert(Table::statistic, "currentLevel", "0");
        s.insert(Table::statistic, "programChange", "0");
    };
    return o;
}

// Depth-first search for the first object of type T, the starting object included. Returns null
// when the tree has none, which the trophy test relies on to show that the popup has no switch or
// stepper.
template <class T>
T* find(engine::DisplayObject& o) {
    if (auto* t = dynamic_cast<T*>(&o)) return t;
    // This check is what makes the static_cast to Group below valid; a leaf ends the search here.
    if (!o.isGroup()) return nullptr;
    for (const auto& c : static_cast<engine::Group&>(o).children())
        if (auto* t = find<T>(*c)) return t;
    return nullptr;
}

// Shared fixture: a seeded app with its clock at the training's start, plus helpers to end a
// training and to read the results. The tests call day() before finish(), as the outcome works on
// the values day() has written to the store.
struct TrainingEndTest : ::testing::Test {
    explicit TrainingEndTest(Seed seed = {}) : h(seeded(seed)) {
        h.clock().setWallSeconds(kMar05At0800);
        // Start-up adds these rows; a test of a missing row takes it away again.
        if (!seed.notificationEnabled) h.removeRow(Table::settings, "notificationEnabled");
        if (!seed.notificationDelay) h.removeRow(Table::settings, "notificationDelay");
        // The tests start on the training scene, so a later scene name proves that the answer led
        // somewhere, or that a refused write left the user in place.
        elsewhere.enter("scenes.training");
    }

    // Declared first because the members below are built on it. Members are destroyed in reverse
    // order, so the outcome and the scenes go before the harness whose context they use.
    AppHarness h;
    StandInScenes elsewhere{h, {"scenes.training", "scenetemplate", "scenes.stretchUp", "scenes.firsttest"}};
    // Holds the outcome after finish() returns, since its popup is still to be answered by a later
    // press().
    std::unique_ptr<TrainingOutcome> end;

    std::string str(const std::string& key) { return h.ctx().str(key); }
    std::string achievement(int index) { return h.ctx().constants->achievement(index); }
    // A reference to the fake's own list, so it shows later unlocks too, and finish() empties it.
    const std::vector<std::string>& unlocked() { return h.fake().gameServices->unlocked; }

    // A training of that day that started at 08:00 with `done` push-ups; settings as stored now.
    app::FinishedTraining day(int program, int dayNumber, std::optional<long long> done = std::nullopt) {
        // The program and day must exist in the tables: the expectation below reports a null
        // pointer but does not stop the function, which goes on to dereference it.
        const app::ProgramDay* d = app::programDay(program, dayNumber);
        EXPECT_NE(d, nullptr);
        app::FinishedTraining t;
        t.target = app::dayTotal(*d);
        // Without a count the day is done exactly as planned, which makes it completed; a count
        // below the target makes it a failed day.
        t.done = done.value_or(t.target);
        t.sets = d->sets;
        t.program = program;
        t.day = dayNumber;
        t.dayCount = app::programDayCount(program);
        t.level = d->level;
        t.startSeconds = kMar05At0800;
        t.startDate = app::historyDate(kMar05At0800);
        // Read from the store at this moment, so settings changed by an earlier popup in the same
        // test are picked up, while a change made after this call is not.
        t.settings = app::TrainingStartSettings::read(h.store());
        // The stored position has to match the training, because the tests compare currentDay
        // before and after the answer.
        h.store().update(Table::statistic, "currentProgram", std::to_string(program));
        h.store().update(Table::statistic, "currentDay", std::to_string(dayNumber));
        return t;
    }
    // Ends the training and lets the popup appear. With byQuestion the training ends by giving up
    // rather than by its last set, and that path grants no achievement for the count.
    void finish(app::FinishedTraining t, bool byQuestion = false) {
        // Only what this ending reports (the home screen reports its own on every showing).
        h.fake().gameServices->unlocked.clear();
        // The new outcome is built before the assignment destroys the previous one, so a test that
        // calls finish() again has both alive for a moment.
        end = std::make_unique<TrainingOutcome>(h.ctx(), std::move(t));
        byQuestion ? end->endedByQuestion() : end->lastSetFinished();
        h.advance(300);
    }
    // Taps a text and gives the popup time to close and the next scene time to open. Returns false
    // without advancing when the label can't be tapped, so callers assert on it.
    bool press(const std::string& label) {
        if (!h.tapText(label)) return false;
        h.advance(400);
        return true;
    }
    // Searches the overlay layer, where the popup lives. The result is null when the popup has no
    // switch, and it must be looked up again after another finish(), which brings a new popup.
    engine::Switch* reminderSwitch() { return find<engine::Switch>(h.runtime().stage().overlayLayer()); }
    engine::Stepper* stepper() { return find<engine::Stepper>(h.runtime().stage().overlayLayer()); }
    // Taps a quarter of the width in from one edge, at mid-height. For a stepper from x 100 to 180
    // that is 120 for minus and 160 for plus.
    void tapStepper(bool plus) {
        const auto b = stepper()->worldBounds();
        h.tapAt(plus ? b.xMax - (b.xMax - b.xMin) / 4 : b.xMin + (b.xMax - b.xMin) / 4, (b.yMin + b.yMax) / 2);
    }
    std::string hoursLabel(int hours) { return app::formatHoursLabel(*h.ctx().localize, hours); }
    // The history comes back as parallel lists: values[0], dates[0], programs[0], days[0] and
    // results[0] describe one row.
    app::History history() { return h.store().readHistory(); }
    const std::vector<platform::LocalNotification>& pending() { return h.fake().notifications->pendingList; }
    std::string nextWorkout() { return str("next_workout") + ": "; }
    bool endPopupShown() { return h.showsImage("images/pmodel.png"); }
};

}  // namespace

// The total and level change as soon as the training ends, but the history row, the submitted
// score and the next day wait for ok. A user who chooses to repeat must not have been moved on
// already.
TEST_F(TrainingEndTest, ADayDoneAsPlannedMovesOnToTheNextDayOnOk) {
    finish(day(1, 2));  // 3 3 2 2 4: 14
    // The 14 here is an achievement index, not the count: counts from 10 to 19 give index 14, and
    // this day happens to total 14 as well.
    EXPECT_EQ(unlocked(), std::vector<std::string>{achievement(14)});
    EXPECT_EQ(h.statistic("total"), "114");
    EXPECT_EQ(h.statistic("currentLevel"), "2");
    EXPECT_TRUE(h.shows("3 3 2 2 4"));
    EXPECT_TRUE(h.shows("14"));
    ASSERT_EQ(h.textsContaining(str("completeTrain")).size(), 1u);
    EXPECT_TRUE(h.shows(str("repeatAgain")));
    // The row, the score and the next day wait for the answer.
    EXPECT_TRUE(history().values.empty());
    EXPECT_TRUE(h.fake().gameServices->submitted.empty());
    EXPECT_EQ(h.statistic("currentDay"), "2");

    ASSERT_TRUE(press(str("ok")));
    EXPECT_EQ(h.statistic("currentDay"), "3");
    const app::History rows = history();
    ASSERT_EQ(rows.values.size(), 1u);
    EXPECT_EQ(rows.dates[0], "Mar 05 2020");
    EXPECT_EQ(rows.values[0], "14");
    EXPECT_EQ(rows.programs[0], "program1");
    EXPECT_EQ(rows.days[0], "2");
    EXPECT_EQ(rows.results[0], "1");
    ASSERT_EQ(h.fake().gameServices->submitted.size(), 1u);
    // The score sent is the new lifetime total, 100 + 14, not the count of this training.
    EXPECT_EQ(h.fake().gameServices->submitted[0].second, 114);
    EXPECT_FALSE(endPopupShown());
    EXPECT_EQ(h.sceneName(), "scenetemplate");
}

// Repeating a completed day differs from ok only in the stored day: the row still says completed
// and the level reached is kept.
TEST_F(TrainingEndTest, RepeatingTheDayRecordsItButKeepsTheDay) {
    finish(day(1, 2));
    ASSERT_TRUE(press(str("repeatAgain")));
    EXPECT_EQ(h.statistic("currentDay"), "2");
    EXPECT_EQ(h.statistic("currentLevel"), "2");
    EXPECT_EQ(history().results, std::vector<std::string>{"1"});
    EXPECT_EQ(h.sceneName(), "scenetemplate");
}

// With 12 of 14 done there is nothing left to decide about the day, so the row and the score are
// there before an answer. The total still grows, from 100 to 112, but the level stays at 0.
TEST_F(TrainingEndTest, ADayBelowItsTargetIsNotCompletedAndRecordedBeforeThePopup) {
    finish(day(1, 2, 12));  // the last set lowered by two
    // Index 14 is for a count between 10 and 19 and index 13 for not completing; the comparison
    // also fixes their order.
    EXPECT_EQ(unlocked(), (std::vector<std::string>{achievement(14), achievement(13)}));
    EXPECT_EQ(h.statistic("total"), "112");
    EXPECT_EQ(h.statistic("currentLevel"), "0");
    const app::History rows = history();
    ASSERT_EQ(rows.values.size(), 1u);
    EXPECT_EQ(rows.values[0], "12");
    EXPECT_EQ(rows.days[0], "2");
    EXPECT_EQ(rows.results[0], "0");
    ASSERT_EQ(h.fake().gameServices->submitted.size(), 1u);
    EXPECT_EQ(h.fake().gameServices->submitted[0].second, 112);
    ASSERT_EQ(h.textsContaining(str("notCompleteTraining")).size(), 1u);
    EXPECT_EQ(h.textsContaining(str("repeatNextTrain")).size(), 1u);

    ASSERT_TRUE(press(str("changeProgram")));
    EXPECT_EQ(h.sceneName(), "scenes.firsttest");
    EXPECT_EQ(elsewhere.last()->params, nlohmann::json::object());
    EXPECT_EQ(h.statistic("currentDay"), "2");
    // Still one row: the answer must not record the failed training a second time.
    EXPECT_EQ(history().values.size(), 1u);
}

// A count of 25 would give index 15 after a last set, but giving up unlocks index 13 alone. The 25
// are still added to the total.
TEST_F(TrainingEndTest, GivingUpCountsAsNotCompletedWithoutACountAchievement) {
    app::FinishedTraining t = day(3, 2, 25);
    finish(t, true);
    EXPECT_EQ(unlocked(), std::vector<std::string>{achievement(13)});
    EXPECT_EQ(h.statistic("total"), "125");
    EXPECT_EQ(history().results, std::vector<std::string>{"0"});
    ASSERT_TRUE(press(str("repeatAgain")));
    EXPECT_EQ(h.sceneName(), "scenetemplate");
    EXPECT_EQ(h.statistic("currentDay"), "2");
}

// Tests both sides of each threshold, such as 9 with no achievement and 10 with index 14. The
// indexes do not rise with the count: 49 gives 15, 50 gives 10 and 100 gives 2.
TEST(TrainingEndRules, CountAchievementsByTheDoneCount) {
    const std::vector<std::pair<long long, std::optional<int>>> cases{
        {0, std::nullopt}, {9, std::nullopt}, {10, 14}, {19, 14}, {20, 15}, {49, 15},
        {50, 10},          {99, 10},          {100, 2}, {199, 2}, {200, 11}, {5000, 11}};
    for (auto [done, achievement] : cases) EXPECT_EQ(TrainingOutcome::countAchievement(done), achievement) << done;
}

// Day three takes the stored 48 hours plus 24, so 72. Three days after day 65 is day 68, at the
// same hour the training started.
TEST_F(TrainingEndTest, DayThreeAddsADayToTheRestAndTheReminderCountsFromTheStart) {
    finish(day(2, 3));
    EXPECT_EQ(stepper()->value(), 72);
    EXPECT_TRUE(h.shows(hoursLabel(72)));
    EXPECT_TRUE(reminderSwitch()->isOn());
    // However long the user looks at the popup, the rest counts from the start at 08:00.
    h.clock().setWallSeconds(kMar05At0800 + 40 * 60);
    ASSERT_TRUE(press(str("ok")));
    ASSERT_EQ(pending().size(), 1u);
    EXPECT_EQ(pending()[0].utcSeconds, kMar05At0800 + 72 * 3600);
    EXPECT_EQ(h.setting("nextTrainingDay"), "68");
    EXPECT_EQ(h.setting("nextTrainingHour"), "8");
    EXPECT_EQ(h.setting("notificationEnabled"), "true");
}

// Day 6 is the last of program 4. The retest flag and the return to day 1 are stored before the
// answer, unlike the move to an ordinary next day, and there is no offer to repeat.
TEST_F(TrainingEndTest, TheLastDayOfAProgramLeadsToTheRetest) {
    finish(day(4, 6));
    EXPECT_EQ(h.statistic("programChange"), "1");
    EXPECT_EQ(h.statistic("currentDay"), "1");
    EXPECT_TRUE(h.shows(str("completeProgram") + nextWorkout()));
    EXPECT_FALSE(h.shows(str("repeatAgain")));
    EXPECT_EQ(stepper()->value(), 72);
    ASSERT_TRUE(press(str("ok")));
    const app::History rows = history();
    ASSERT_EQ(rows.results, std::vector<std::string>{"1"});
    // The row has to take its day from the finished training, as the stored currentDay is already
    // back at 1 when ok writes it.
    EXPECT_EQ(rows.days[0], "6");  // the day trained
    EXPECT_EQ(h.statistic("currentDay"), "1");
    ASSERT_EQ(pending().size(), 1u);
    EXPECT_EQ(pending()[0].utcSeconds, kMar05At0800 + 72 * 3600);
}

// The two reasons for a longer rest differ. The last day adds 24 hours only when completed, so a
// failed day 6 stays at 48, while day three adds them even when failed.
TEST_F(TrainingEndTest, AFailedLastDayGetsNoExtraDayButAFailedDayThreeDoes) {
    finish(day(4, 6, 10));
    EXPECT_EQ(stepper()->value(), 48);
    EXPECT_EQ(h.statistic("programChange"), "0");
    ASSERT_TRUE(press(str("repeatAgain")));
    finish(day(4, 3, 10));
    EXPECT_EQ(stepper()->value(), 72);
}

// Nothing follows the last program, so the popup has no reminder controls and ok schedules
// nothing: nextTrainingDay keeps its seeded 0. The row and the retest flag are written all the
// same.
TEST_F(TrainingEndTest, TheLastDayOfTheLastProgramShowsTheTrophyAndSetsNothing) {
    finish(day(20, app::programDayCount(20)));
    // Looks for the one index instead of comparing the whole list, since the count of this
    // training may unlock another.
    EXPECT_TRUE(std::find(unlocked().begin(), unlocked().end(), achievement(4)) != unlocked().end());
    EXPECT_TRUE(h.showsImage("images/kubok.png"));
    EXPECT_TRUE(h.shows(str("completeGame")));
    EXPECT_EQ(reminderSwitch(), nullptr);
    EXPECT_EQ(stepper(), nullptr);
    ASSERT_TRUE(press(str("ok")));
    EXPECT_TRUE(pending().empty());
    EXPECT_EQ(h.setting("nextTrainingDay"), "0");
    EXPECT_EQ(h.statistic("programChange"), "1");
    EXPECT_EQ(history().results, std::vector<std::string>{"1"});
}

// Each press moves one hour, so 18 presses on minus take 48 down to 30. The choice applies to the
// reminder being scheduled, and the stored delay stays 48 for later trainings.
TEST_F(TrainingEndTest, TheStepperMovesTheChosenDelayForThisReminderOnly) {
    finish(day(1, 2));
    for (int i = 0; i < 18; ++i) tapStepper(false);
    EXPECT_TRUE(h.shows(hoursLabel(30)));
    ASSERT_TRUE(press(str("ok")));
    ASSERT_EQ(pending().size(), 1u);
    EXPECT_EQ(pending()[0].utcSeconds, kMar05At0800 + 30 * 3600);
    EXPECT_EQ(h.setting("notificationDelay"), "48");
}

namespace {

// With a stored 60, day three gives 60 + 24 = 84 hours, which is above the 72 the stepper can
// reach by pressing.
struct LongStoredDelay : TrainingEndTest {
    LongStoredDelay() : TrainingEndTest(Seed{.notificationDelay = "60"}) {}
};

}  // namespace

// The start value is shown unclamped, and only a press brings it into range: plus goes from 84
// down to 72 and then stays there, minus goes on to 71. Clamping at the start would shorten a rest
// the user never touched.
TEST_F(LongStoredDelay, ADelayAboveTheStepperStartsThereAndComesBackTo72AtAPress) {
    finish(day(1, 3));
    EXPECT_TRUE(h.shows(hoursLabel(84)));
    tapStepper(true);
    EXPECT_TRUE(h.shows(hoursLabel(72)));
    tapStepper(true);
    EXPECT_TRUE(h.shows(hoursLabel(72)));
    tapStepper(false);
    EXPECT_TRUE(h.shows(hoursLabel(71)));

    // Left as it starts, the reminder comes the whole computed delay after the start.
    finish(day(1, 3));
    ASSERT_TRUE(press(str("ok")));
    ASSERT_EQ(pending().size(), 1u);
    EXPECT_EQ(pending()[0].utcSeconds, kMar05At0800 + 84 * 3600);
}

namespace {

// Stores 30 hours on purpose, to show that a stored delay is ignored while reminders are off.
struct RemindersOff : TrainingEndTest {
    RemindersOff() : TrainingEndTest(Seed{.notificationEnabled = "false", .notificationDelay = "30"}) {}
};

}  // namespace

// The base is 48 hours here, so day three shows 72 and not 30 + 24 = 54.
TEST_F(RemindersOff, TheRestIs48HoursAndTheSwitchStartsOff) {
    finish(day(1, 3));
    EXPECT_TRUE(h.shows(hoursLabel(72)));
    EXPECT_FALSE(reminderSwitch()->isOn());
    // Left off: no reminder, but the home screen still learns the next training.
    ASSERT_TRUE(press(str("ok")));
    EXPECT_TRUE(pending().empty());
    EXPECT_EQ(h.setting("nextTrainingDay"), "68");
    EXPECT_EQ(h.setting("notificationEnabled"), "false");

    // A second training in the same app, now a day without extra rest. Turning the switch on takes
    // effect at ok, which stores the setting and schedules at 48 hours, leaving the stored 30 as
    // it was.
    finish(day(1, 2));
    EXPECT_TRUE(h.shows(hoursLabel(48)));
    const auto b = reminderSwitch()->worldBounds();
    h.tapAt((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
    ASSERT_TRUE(press(str("ok")));
    EXPECT_EQ(h.setting("notificationEnabled"), "true");
    ASSERT_EQ(pending().size(), 1u);
    EXPECT_EQ(pending()[0].utcSeconds, kMar05At0800 + 48 * 3600);
    EXPECT_EQ(pending()[0].alert, str("time_to_train"));
    EXPECT_EQ(h.setting("notificationDelay"), "30");
}

// The next training is still stored for the home screen, 48 hours after day 65, so day 67.
// Switching off drops the notification, not the plan.
TEST_F(TrainingEndTest, SwitchingTheReminderOffKeepsTheSettingAndCancelsWhatWasPending) {
    finish(day(1, 2));
    const auto b = reminderSwitch()->worldBounds();
    h.tapAt((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
    ASSERT_TRUE(press(str("ok")));
    EXPECT_EQ(h.setting("notificationEnabled"), "false");
    EXPECT_TRUE(pending().empty());
    EXPECT_EQ(h.setting("nextTrainingDay"), "67");
}

namespace {

// Both rows absent, as opposed to a row that says "false".
struct NoReminderRows : TrainingEndTest {
    NoReminderRows() : TrainingEndTest(Seed{.notificationEnabled = std::nullopt, .notificationDelay = std::nullopt}) {}
};
struct NoDelayRow : TrainingEndTest {
    NoDelayRow() : TrainingEndTest(Seed{.notificationDelay = std::nullopt}) {}
};

}  // namespace

// A missing switch row counts as on and the delay falls back to 48. The answer schedules a
// reminder but must leave both rows absent.
TEST_F(NoReminderRows, TheSwitchStartsOnWith48HoursAndNothingIsInserted) {
    finish(day(1, 2));
    EXPECT_TRUE(reminderSwitch()->isOn());
    EXPECT_TRUE(h.shows(hoursLabel(48)));
    ASSERT_TRUE(press(str("ok")));
    EXPECT_EQ(pending().size(), 1u);
    EXPECT_EQ(h.setting("notificationDelay"), std::nullopt);
    EXPECT_EQ(h.setting("notificationEnabled"), std::nullopt);
}

// Reminders explicitly on with no delay is the one case here where the default is written back,
// and it is stored before the popup is answered.
TEST_F(NoDelayRow, RemindersOnWithoutAStoredDelayTake48AndStoreIt) {
    finish(day(1, 2));
    EXPECT_TRUE(h.shows(hoursLabel(48)));
    EXPECT_EQ(h.setting("notificationDelay"), "48");
}

namespace {

// One route after the popup. An empty offerAnswer means that no stretching offer is expected.
struct StretchCase {
    std::string name;
    std::optional<std::string> isStretch;
    std::optional<std::string> offerAnswer;  // the offer is shown and answered with this key
    std::string scene;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// StretchCase. Failures then print the case name instead of raw bytes.
void PrintTo(const StretchCase& c, std::ostream* os) { *os << c.name; }

// GetParam() is static and the parameter is set before the fixture is built, so it can be used
// here although the TrainingEndTest base is constructed first.
struct TrainingEndRoute : TrainingEndTest, ::testing::WithParamInterface<StretchCase> {
    TrainingEndRoute() : TrainingEndTest(Seed{.isStretch = GetParam().isStretch}) {}
};

}  // namespace

// Runs each route for a completed day (14 of 14) and a failed one (5 of 14), as the stretching
// step must not depend on the result.
TEST_P(TrainingEndRoute, FollowsTheStretchSettingReadAtTheStart) {
    const StretchCase& c = GetParam();
    for (bool completed : {true, false}) {
        app::FinishedTraining t = day(1, 2, completed ? 14 : 5);
        // In the offer cases the first pass leaves "true" in the store, so the second pass reads
        // that here and needs the override below to see the missing value again.
        EXPECT_EQ(t.settings.isStretch, h.setting("is_stretch"));
        // What the training read when it started decides, whatever the store holds now.
        t.settings.isStretch = c.isStretch;
        finish(t);
        ASSERT_TRUE(press(str("repeatAgain"))) << completed;
        if (c.offerAnswer) {
            // The scene must not change while the offer is open; the answer decides where to go.
            EXPECT_EQ(h.sceneName(), "scenes.training") << completed;
            ASSERT_TRUE(h.shows(str("stretchUpTitle"))) << completed;
            EXPECT_FALSE(endPopupShown());
            ASSERT_TRUE(press(str(*c.offerAnswer))) << completed;
            // Both answers store "true", even "no": it declines stretching this time, and the
            // question is not asked again.
            EXPECT_EQ(h.setting("is_stretch"), "true") << completed;
            EXPECT_FALSE(h.shows(str("stretchUpTitle"))) << completed;
        }
        EXPECT_EQ(h.sceneName(), c.scene) << completed;
        // Back to the training scene, so the second pass can't succeed on the scene name left by
        // the first.
        elsewhere.enter("scenes.training");
    }
}

// Only the text "true" leads to stretching; another text such as "yes" acts like "false", and an
// absent value brings the offer. The names become part of the test names, so they must be unique
// and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, TrainingEndRoute,
    ::testing::Values(StretchCase{"onGoesToStretching", "true", std::nullopt, "scenes.stretchUp"},
                      StretchCase{"offGoesHome", "false", std::nullopt, "scenetemplate"},
                      StretchCase{"otherTextGoesHome", "yes", std::nullopt, "scenetemplate"},
                      StretchCase{"missingOffersAndNoGoesHome", std::nullopt, "no", "scenetemplate"},
                      StretchCase{"missingOffersAndOkStretches", std::nullopt, "ok", "scenes.stretchUp"}),
    [](const auto& info) { return info.param.name; });

// The percentage is random, so the test checks the bounds of 40 draws and asks for at least six
// different values, which a constant would fail.
TEST_F(TrainingEndTest, APercentageIsDrawnForEachPopupFrom30To92) {
    std::set<int> seen;
    for (int i = 0; i < 40; ++i) {
        finish(day(1, 2));
        const auto lines = h.textsContaining(str("percent_users"));
        ASSERT_EQ(lines.size(), 1u);
        const std::string& text = lines[0].text;
        // The number follows the translated phrase; stoi skips the space before it and stops at
        // the first character that is not a digit.
        const size_t from = text.find(str("its_better")) + str("its_better").size();
        const int percent = std::stoi(text.substr(from));
        EXPECT_GE(percent, TrainingOutcome::percentFrom);
        EXPECT_LE(percent, TrainingOutcome::percentTo);
        seen.insert(percent);
    }
    EXPECT_GT(seen.size(), 5u);
}

// An unreadable total must not be taken for zero and written back. The outcome keeps the popup and
// tries again at the next answer, so once reading works the 14 are added exactly once.
TEST_F(TrainingEndTest, ATotalThatCannotBeReadIsNeverAddedToAndTheDayIsRecordedOnceItCan) {
    // Built before the fault is set, because day() uses the store itself and so does reading the
    // total below.
    const auto t = day(1, 2);
    const std::string before = *h.statistic("total");
    // Refuses only statements containing "FROM statistic", so reads of the settings still work and
    // the popup can be built.
    h.store().setFaultHook([](std::string_view sql) {
        return sql.find("FROM statistic") != std::string_view::npos ? SQLITE_BUSY : SQLITE_OK;
    });
    finish(t);
    // The message of the refused read, above the end popup.
    ASSERT_TRUE(h.shows(str("db_read_failed")));
    ASSERT_TRUE(h.answerPopup(str("ok")));
    h.advance(400);
    EXPECT_FALSE(h.shows(str("db_read_failed")));
    ASSERT_TRUE(endPopupShown());
    // The retry hits the same fault: the message returns and nothing is recorded.
    ASSERT_TRUE(press(str("ok")));
    EXPECT_TRUE(h.shows(str("db_read_failed")));
    // The fault goes before the checks, which read the statistic table themselves.
    h.store().setFaultHook({});
    EXPECT_EQ(h.statistic("total"), before);
    EXPECT_TRUE(history().values.empty());
    EXPECT_EQ(h.statistic("currentDay"), "2");

    ASSERT_TRUE(h.answerPopup(str("ok")));
    ASSERT_TRUE(endPopupShown());
    ASSERT_TRUE(press(str("ok")));
    EXPECT_EQ(h.statistic("total"), std::to_string(std::stoll(before) + t.done));
    EXPECT_EQ(history().values, std::vector<std::string>{std::to_string(t.done)});
    EXPECT_EQ(h.statistic("currentDay"), "3");
}

// A refused write must leave nothing half done: no row, no new day, no reminder and no change of
// scene. The second press then does everything once.
TEST_F(TrainingEndTest, ARefusedRecordingKeepsThePopupForAnotherPressAndRecordsOnce) {
    finish(day(1, 2));
    // A second connection to the same database file takes an exclusive lock, so the app's write
    // meets a real busy error instead of an injected one.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((h.dataDirectory() / "pushups.sqlite").c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    ASSERT_TRUE(h.tapText(str("ok")));
    h.advance(16);
    EXPECT_TRUE(h.shows(str("db_write_busy")));
    // Releases the lock before the checks and the retry, which need the database.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_TRUE(history().values.empty());
    EXPECT_EQ(h.statistic("currentDay"), "2");
    EXPECT_TRUE(pending().empty());
    EXPECT_EQ(h.sceneName(), "scenes.training");

    ASSERT_TRUE(h.answerPopup(str("ok")));
    ASSERT_TRUE(endPopupShown());
    ASSERT_TRUE(press(str("ok")));
    EXPECT_EQ(history().values.size(), 1u);
    EXPECT_EQ(h.statistic("currentDay"), "3");
    // Exactly one score: the refused press must not have submitted one ahead of the recording.
    EXPECT_EQ(h.fake().gameServices->submitted.size(), 1u);
    EXPECT_EQ(pending().size(), 1u);
    EXPECT_EQ(h.sceneName(), "scenetemplate");
}

namespace {

// One screen to lay out, in pixels and dpi; the device name only labels failures and screenshots.
struct LooksCase {
    std::string language;
    const char* device;
    int w, h;
    double dpi;
};

// Lets a plain TEST build the fixture itself, with a different screen and language in each round.
// The empty TestBody is needed because it is pure virtual in ::testing::Test.
struct TrainingEndLooksFixture : TrainingEndTest {
    explicit TrainingEndLooksFixture(const LooksCase& c)
        : TrainingEndTest(Seed{.language = c.language, .widthPx = c.w, .heightPx = c.h, .dpi = c.dpi}) {}
    void TestBody() override {}
};

}  // namespace

// In every language, on a phone and on a tablet, each kind of end popup keeps its
// texts on the page, apart, and inside their buttons; so does the stretching offer.
TEST(TrainingEndLooks, TextsFitTheirPlacesInEveryLanguage) {
    for (std::string_view code : app::Localize::languageCodes) {
        for (const LooksCase& c : {LooksCase{std::string(code), "phone", 720, 1280, 320},
                                   LooksCase{std::string(code), "tablet", 1200, 1920, 200}}) {
            // A new app for each language and screen, as these are fixed at start-up; the four
            // kinds of popup share it.
            TrainingEndLooksFixture f(c);
            f.h.store().update(Table::settings, "is_stretch", "");
            struct Kind {
                const char* name;
                int program, day;
                long long done;
            };
            for (const Kind& k : {Kind{"completed", 2, 2, 9999}, Kind{"not-completed", 17, 2, 12},
                                  Kind{"last-day", 8, 6, 500}, Kind{"final", 20, 3, 777}}) {
                app::FinishedTraining t = f.day(k.program, k.day, k.done);
                // Forces the missing value, so that ok on the final popup opens the stretching
                // offer, which is measured too.
                t.settings.isStretch.reset();
                f.finish(t);
                const std::string where = c.language + ", " + c.device + ", " + k.name;
                // Two density-independent pixels of tolerance, so rounding in the text measurement
                // does not fail the test.
                const float slack = 2 * f.h.ctx().dp;
                testing_support::expectTextsFit(f.h, f.h.ctx().W, f.h.ctx().H, slack, where);
                // The trophy and the texts are compared by height alone: each text has to end
                // above the image or begin below it, within the slack.
                for (const auto& image : f.h.visibleImages()) {
                    if (image.path != "images/kubok.png") continue;
                    for (const auto& text : f.h.visibleTexts())
                        EXPECT_TRUE(text.bounds.yMax - slack <= image.bounds.yMin || text.bounds.yMin + slack >= image.bounds.yMax)
                            << where << ": the trophy and " << text.text;
                }
                if (c.language == "ENG" || c.language == "RUS")
                    testing_support::saveScreenshotIfAsked(f.h, "trainingend-" + c.language + "-" + c.device + "-" +
                                                                    k.name + ".png");
                // The final kind comes last in the list because its press closes the end popup and
                // puts the offer in its place.
                if (std::string(k.name) == "final") {
                    ASSERT_TRUE(f.press(f.str("ok"))) << where;
                    testing_support::expectTextsFit(f.h, f.h.ctx().W, f.h.ctx().H, slack, where + ", offer");
                    if (c.language == "ENG" || c.language == "RUS")
                        testing_support::saveScreenshotIfAsked(f.h, "stretchoffer-" + c.language + "-" + c.device +
                                                                        ".png");
                }
            }
        }
    }
}

// A whole program as the user goes through it, on the real screens: three days from
// the start button, the end popup and the stretching offer, then the retest that
// leads on to the next program.
TEST(ProgramCourse, FromTheFirstDayThroughTheRetestToTheNextProgram) {
    AppHarnessOptions o;
    // No is_stretch row is seeded, so the offer has to come up after the first day.
    o.seed = [](app::Store& s) {
        s.insert(Table::settings, "language", "ENG");
        s.insert(Table::settings, "firstView", "true");
        s.insert(Table::settings, "gameserv", "true");
        s.insert(Table::settings, "warm_up", "false");
        s.insert(Table::settings, "notificationEnabled", "true");
        s.insert(Table::settings, "notificationDelay", "48");
        s.insert(Table::statistic, "total", "0");
        s.insert(Table::statistic, "currentProgram", "13");
        s.insert(Table::statistic, "currentDay", "1");
        s.insert(Table::statistic, "currentLevel", "0");
        s.insert(Table::statistic, "programChange", "0");
    };
    AppHarness h(o);
    h.clock().setWallSeconds(kMar05At0800);
    h.advance(500);
    auto str = [&h](const std::string& key) { return h.ctx().str(key); };
    ASSERT_EQ(app::programDayCount(13), 3);
    long long total = 0;
    // The test does not move the clock on between days, so the reminder of the day before is still
    // pending when the next training ends.
    for (int day = 1; day <= 3; ++day) {
        const app::ProgramDay& plan = *app::programDay(13, day);
        ASSERT_EQ(h.sceneName(), "scenetemplate") << day;
        ASSERT_TRUE(h.tapImage("images/playn.png")) << day;
        h.advance(400);
        ASSERT_EQ(h.sceneName(), "scenes.training") << day;
        for (size_t set = 0; set < plan.sets.size(); ++set) {
            ASSERT_TRUE(h.tapImage("images/circle.png")) << day << "/" << set;
            h.advance(300);
            // A rest follows each set but the last, so five sets take five taps on the circle and
            // four on stop.
            if (set + 1 < plan.sets.size()) {
                ASSERT_TRUE(h.tapText(str("stop"))) << day << "/" << set;
                h.advance(300);
            }
        }
        // Checked before ok, as the total and level change when the last set ends.
        total += app::dayTotal(plan);
        EXPECT_EQ(h.statistic("total"), std::to_string(total)) << day;
        EXPECT_EQ(h.statistic("currentLevel"), std::to_string(plan.level)) << day;
        ASSERT_TRUE(h.tapText(str("ok"))) << day;
        h.advance(400);
        if (day == 1) {
            // Asked once whether to stretch; after the answer stretching follows every training.
            ASSERT_TRUE(h.tapText(str("no")));
            h.advance(400);
        } else {
            ASSERT_EQ(h.sceneName(), "scenes.stretchUp") << day;
            h.ctx().gotoScene("scenetemplate");  // the stretching done
            h.advance(100);
        }
        // One pending entry after each day means the new reminder replaced the earlier one instead
        // of joining it.
        EXPECT_EQ(h.fake().notifications->pendingList.size(), 1u) << day;
        // The day goes 2, 3 and then back to 1, when the program is complete.
        EXPECT_EQ(h.statistic("currentDay"), std::to_string(day < 3 ? day + 1 : 1)) << day;
    }
    EXPECT_EQ(h.statistic("programChange"), "1");
    EXPECT_EQ(h.store().readHistory().results, (std::vector<std::string>{"1", "1", "1"}));

    // With programChange at 1 the same start button opens the retest instead of a training.
    ASSERT_TRUE(h.tapImage("images/playn.png"));
    h.advance(400);
    ASSERT_EQ(h.sceneName(), "scenes.programchange");
    // A retest of 70 leads from program 13 to 14. It also counts as push-ups done: it is added to
    // the total and gets a history row of its own, under "program0".
    h.type("70");
    ASSERT_TRUE(h.tapImage("images/popupbtn.png"));
    h.advance(300);
    const std::string next = std::string(app::Constants::programName(14)) + str("pushups");
    ASSERT_TRUE(h.tapText(str("nextTrain") + next));
    ASSERT_TRUE(h.answerPopup("OK"));
    h.advance(400);
    EXPECT_EQ(h.sceneName(), "scenetemplate");
    EXPECT_EQ(h.statistic("currentProgram"), "14");
    EXPECT_EQ(h.statistic("currentDay"), "1");
    EXPECT_EQ(h.statistic("programChange"), "0");
    EXPECT_EQ(h.statistic("total"), std::to_string(total + 70));
    EXPECT_EQ(h.store().readHistory().programs, (std::vector<std::string>{"program13", "program13", "program13", "program0"}));
}


namespace {

// Signed in but with no stored password, so a test can show that the backup also needs the
// credential. The Email row is added after start-up and is the login sent.
struct SignedIn : TrainingEndTest {
    SignedIn() : TrainingEndTest(Seed{.rememberMe = "true"}) { h.store().insert(Table::settings, "Email", "player-1"); }
    const std::vector<fakes::FakeHttp::Sent>& sent() { return h.fake().http->sent; }
};
// Has the same Email row as SignedIn, so RememberMe is the only setting that differs.
struct SignedOut : TrainingEndTest {
    SignedOut() : TrainingEndTest(Seed{.rememberMe = "false"}) { h.store().insert(Table::settings, "Email", "player-1"); }
};

}  // namespace

// The backup follows the recording: for a failed day it is sent before the popup, for a completed
// one after the answer, when the next day is known.
TEST_F(SignedIn, TheAutomaticBackupNeedsAStoredPasswordAndCarriesTheProgressAfterTheTraining) {
    finish(day(1, 2, 5));
    EXPECT_TRUE(sent().empty()) << "no password stored";
    ASSERT_TRUE(press(str("repeatAgain")));

    ASSERT_TRUE(h.ctx().platform.credentials->save(app::CloudService::passwordCredential, "123"));
    finish(day(1, 2, 5));
    ASSERT_EQ(sent().size(), 1u) << "a not-completed training is backed up before its popup";
    ASSERT_TRUE(press(str("repeatAgain")));

    finish(day(1, 2));
    EXPECT_EQ(sent().size(), 1u) << "a completed one waits for the answer";
    ASSERT_TRUE(press(str("ok")));
    // The index below picks this second request, which must carry the state after ok: day 3, level
    // 2 and a total of 100 + 5 + 5 + 14 = 124, including the training that was not backed up.
    ASSERT_EQ(sent().size(), 2u);
    const std::string& body = sent()[1].request.body;
    EXPECT_NE(body.find("login=player-1"), std::string::npos) << body;
    EXPECT_NE(body.find("current_day=3"), std::string::npos) << body;
    EXPECT_NE(body.find("level=2"), std::string::npos) << body;
    EXPECT_NE(body.find("total=124"), std::string::npos) << body;
    EXPECT_NE(body.find("program1"), std::string::npos) << body;
}

// The password is stored here, so what holds the backup back is RememberMe being "false" and not a
// missing credential.
TEST_F(SignedOut, NoBackupIsSentAfterSigningOut) {
    ASSERT_TRUE(h.ctx().platform.credentials->save(app::CloudService::passwordCredential, "123"));
    finish(day(1, 2));
    ASSERT_TRUE(press(str("ok")));
    EXPECT_TRUE(h.fake().http->sent.empty());
}
