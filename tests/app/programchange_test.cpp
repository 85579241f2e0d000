#include <gtest/gtest.h>

#include <optional>

#include "app/data/constants.h"
#include "support/AppHarness.h"
#include "app/utils/localize.h"
#include "support/ScreenChecks.h"
#include "support/StandInScenes.h"

using app::Table;
using testing_support::AppHarness;
using testing_support::AppHarnessOptions;
using testing_support::StandInScenes;

namespace {

// January's 31 days, February's 29 in a leap year and 5 of March make 65; the reminder tests count
// their expected days from this number.
constexpr int64_t kMar05Noon2020 = 1583409600;  // 2020-03-05 12:00 UTC, day 65 of the year

// What differs between the seeded users. An empty optional means that the settings row is absent,
// which is not the same as a row holding "false".
struct Seed {
    std::string program = "3";
    std::string level = "16";
    std::optional<std::string> notificationEnabled = "true";
    std::optional<std::string> notificationDelay = "24";
    std::string language = "ENG";
    int widthPx = 720, heightPx = 1280;
    double dpi = 320;
};

// A user who has just completed the last day of a program.
AppHarnessOptions finishedProgram(Seed seed) {
    AppHarnessOptions o;
    o.configure = [seed](fakes::FakePlatformHandles& f) {
        f.device->widthPx = seed.widthPx;
        f.device->heightPx = seed.heightPx;
        f.device->density = seed.dpi;
    };
    o.seed = [seed](app::Store& s) {
        s.insert(Table::settings, "language", seed.language);
        s.insert(Table::settings, "firstView", "true");
        if (seed.notificationEnabled) s.insert(Table::settings, "notificationEnabled", *seed.notificationEnabled);
        if (seed.notificationDelay) s.insert(Table::settings, "notificationDelay", *seed.notificationDelay);
        // Zeros stand for no reminder yet, so a changed value shows that a choice has scheduled
        // one.
        s.insert(Table::settings, "nextTrainingDay", "0");
        s.insert(Table::settings, "nextTrainingHour", "0");
        // This marks the change of program as pending. Next and repeat set it back to "0";
        // choosing from the list leaves it at "1".
        s.insert(Table::statistic, "programChange", "1");
        s.insert(Table::statistic, "total", "500");
        s.insert(Table::statistic, "currentProgram", seed.program);
        s.insert(Table::statistic, "currentDay", "1");
        s.insert(Table::statistic, "currentLevel", seed.level);
    };
    return o;
}

struct ProgramChange : ::testing::Test {
    explicit ProgramChange(Seed seed = {}) : h(finishedProgram(seed)) {
        // With the clock fixed, the history date is Mar 05 2020 and the reminder's day and hour
        // can be stated as plain numbers.
        h.clock().setWallSeconds(kMar05Noon2020);
        // Start-up adds these rows; a test of a missing row takes it away again.
        if (!seed.notificationEnabled) h.removeRow(Table::settings, "notificationEnabled");
        if (!seed.notificationDelay) h.removeRow(Table::settings, "notificationDelay");
    }

    AppHarness h;
    // Members are built in the order they are declared and this one takes h, so it has to stay
    // below it.
    StandInScenes elsewhere{h, {"scenetemplate", "scenes.firsttest"}};

    std::string str(const std::string& key) { return h.ctx().str(key); }
    std::string name(int program) { return std::string(app::Constants::programName(program)) + str("pushups"); }
    // Enters the scene anew, types the result and confirms it, which leaves the test on the advice
    // with its choices. Nothing is stored by this step, so it can be repeated within a test.
    void enterResult(int n) {
        elsewhere.enter("scenes.programchange");
        h.type(std::to_string(n));
        ASSERT_TRUE(h.tapImage("images/popupbtn.png"));
        h.advance(300);
    }
    std::string nextLabel(int program) { return str("nextTrain") + name(program); }
    std::string repeatLabel(int program) { return str("repeatTrain") + name(program); }
    app::History history() { return h.store().readHistory(); }
    // A test result is kept as a history row of its own kind: "program0" as the program, no day
    // and a result of "0". The size check comes first because the rows are then read by index.
    void expectOneTestRow(int n) {
        const app::History rows = history();
        ASSERT_EQ(rows.values.size(), 1u);
        EXPECT_EQ(rows.dates[0], "Mar 05 2020");
        EXPECT_EQ(rows.values[0], std::to_string(n));
        EXPECT_EQ(rows.programs[0], "program0");
        EXPECT_EQ(rows.days[0], "");
        EXPECT_EQ(rows.results[0], "0");
    }
};

}  // namespace

// The level of 16 divides the advice: 14 lies below it and names program 3 again, 16 and 21 share
// one text and 22 gets another, both naming program 4. The buttons are the same for all four
// results.
TEST_F(ProgramChange, AdvisesByTheResultAgainstTheLevelAndOffersEveryChoice) {
    struct Case {
        int result;
        std::string key;
        int namedProgram;
    };
    // After program 3 (level 16).
    for (const Case& c : {Case{14, "pr_change_lvl_txt_1", 3}, Case{16, "pr_change_lvl_txt_3", 4},
                          Case{21, "pr_change_lvl_txt_3", 4}, Case{22, "pr_change_lvl_txt_2", 4}}) {
        enterResult(c.result);
        EXPECT_TRUE(h.shows(str("you_did") + std::to_string(c.result) + str(c.key) + name(c.namedProgram)))
            << c.result;
        EXPECT_TRUE(h.shows(nextLabel(4))) << c.result;
        EXPECT_TRUE(h.shows(repeatLabel(3))) << c.result;
        EXPECT_TRUE(h.shows(str("switchFromList"))) << c.result;
        EXPECT_FALSE(h.shows(str("do_max_pushups"))) << c.result;
        // Nothing is stored before a choice.
        EXPECT_TRUE(history().values.empty());
        // Leaving by the back key is not a choice, so the counters checked after the loop must
        // still have their seeded values.
        h.keyPress("back");
        h.advance(400);
        EXPECT_EQ(h.sceneName(), "scenetemplate");
    }
    EXPECT_EQ(h.statistic("programChange"), "1");
    EXPECT_EQ(h.statistic("total"), "500");
}

TEST_F(ProgramChange, NextMovesToTheFollowingProgramAndRemindsAfterTheDelay) {
    enterResult(22);
    // Read just before the tap, since the reminder's delay counts from the moment of the choice.
    const int64_t tapped = h.clock().wallSeconds();
    ASSERT_TRUE(h.tapText(nextLabel(4)));
    EXPECT_EQ(h.statistic("currentProgram"), "4");
    EXPECT_EQ(h.statistic("programChange"), "0");
    EXPECT_EQ(h.statistic("currentDay"), "1");
    // The test's push-ups join the running total: 500 + 22 = 522.
    EXPECT_EQ(h.statistic("total"), "522");
    expectOneTestRow(22);
    const auto& pending = h.fake().notifications->pendingList;
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_NEAR(double(pending[0].utcSeconds), double(tapped + 24 * 3600), 1.0);
    // 24 hours after noon of day 65 is hour 12 of day 66. The stored pair must agree with the
    // notification itself.
    EXPECT_EQ(h.setting("nextTrainingDay"), "66");
    EXPECT_EQ(h.setting("nextTrainingHour"), "12");

    // The choice is already stored when this message appears; the home scene follows once it is
    // answered.
    EXPECT_TRUE(h.shows(str("pr_change_next_txt") + name(4)));
    ASSERT_TRUE(h.answerPopup("OK"));
    h.advance(300);
    EXPECT_EQ(h.sceneName(), "scenetemplate");
}

TEST_F(ProgramChange, RepeatKeepsTheProgramAndEndsTheChange) {
    enterResult(14);
    ASSERT_TRUE(h.tapText(repeatLabel(3)));
    // Unlike next, repeat leaves the program number alone, but it stores the test, adds 500 + 14
    // to the total and sets the reminder in the same way.
    EXPECT_EQ(h.statistic("currentProgram"), "3");
    EXPECT_EQ(h.statistic("programChange"), "0");
    EXPECT_EQ(h.statistic("total"), "514");
    expectOneTestRow(14);
    EXPECT_EQ(h.fake().notifications->pendingList.size(), 1u);
    EXPECT_TRUE(h.shows(str("pr_change_repeat_txt") + name(3)));
    ASSERT_TRUE(h.answerPopup("OK"));
    h.advance(300);
    EXPECT_EQ(h.sceneName(), "scenetemplate");
}

TEST_F(ProgramChange, ChoosingFromTheListRecordsTheTestAndLeavesTheChangeToTheChooser) {
    enterResult(30);
    ASSERT_TRUE(h.tapText(str("switchFromList")));
    h.advance(300);
    ASSERT_EQ(h.sceneName(), "scenes.firsttest");
    // The flag tells the chooser that it was opened in the middle of a change, which is still
    // pending in the store.
    EXPECT_EQ(elsewhere.last()->params, (nlohmann::json{{"isChange", true}}));
    EXPECT_EQ(h.statistic("currentProgram"), "3");
    EXPECT_EQ(h.statistic("programChange"), "1");
    EXPECT_EQ(h.statistic("total"), "530");
    expectOneTestRow(30);
    EXPECT_EQ(h.fake().notifications->pendingList.size(), 1u);
}

namespace {

// Program 20 with level 100 is the end of the list, where the advice has no following program to
// name.
struct AfterTheLastProgram : ProgramChange {
    AfterTheLastProgram() : ProgramChange(Seed{.program = "20", .level = "100"}) {}
};

}  // namespace

TEST_F(AfterTheLastProgram, OffersNoNextAndNamesProgram20InEveryAdvice) {
    // One result below the level of 100, one equal to it and one above it, so that the three ways
    // of comparing are covered.
    for (int result : {90, 100, 120}) {
        enterResult(result);
        // With no following program there is no full label to look for, so the search goes by the
        // button's opening words.
        EXPECT_EQ(h.textsContaining(str("nextTrain")).size(), 0u) << result;
        EXPECT_EQ(h.textsContaining(name(20)).size(), 2u) << result;  // the advice and Repeat
        EXPECT_TRUE(h.shows(repeatLabel(20))) << result;
        EXPECT_TRUE(h.shows(str("switchFromList"))) << result;
        h.keyPress("back");
        h.advance(400);
    }
    enterResult(105);
    ASSERT_TRUE(h.tapText(repeatLabel(20)));
    EXPECT_EQ(h.statistic("currentProgram"), "20");
    EXPECT_EQ(h.statistic("programChange"), "0");
}

namespace {

// One combination of reminder settings and the hours until the expected notification. An absent
// setting is given as an empty optional, as in Seed.
struct ReminderCase {
    std::string name;
    std::optional<std::string> enabled;
    std::optional<std::string> delay;
    std::optional<int> hoursAhead;  // none: nothing scheduled, the stored pair unchanged
};

// GoogleTest finds this by argument type and prints the case by its name instead of its raw bytes;
// it must stay in the same namespace as ReminderCase.
void PrintTo(const ReminderCase& c, std::ostream* os) { *os << c.name; }

// ProgramChange already derives from Test, so only the parameter interface is added here.
// GoogleTest sets the parameter before it builds the fixture, which lets the constructor seed the
// store from GetParam().
struct ProgramChangeReminder : ProgramChange, ::testing::WithParamInterface<ReminderCase> {
    ProgramChangeReminder()
        : ProgramChange(Seed{.notificationEnabled = GetParam().enabled, .notificationDelay = GetParam().delay}) {}
};

}  // namespace

TEST_P(ProgramChangeReminder, FollowsTheSettingsReadOnEntry) {
    const ReminderCase& c = GetParam();
    for (const std::string& label : {nextLabel(4), repeatLabel(3), str("switchFromList")}) {
        // The three choices share one app, so what the previous one left is cleared first;
        // otherwise the count below would include its notification.
        h.fake().notifications->pendingList.clear();
        h.store().update(Table::settings, "nextTrainingDay", "0");
        // Next has moved the user to program 4, while the labels in the loop were made for program
        // 3.
        h.store().update(Table::statistic, "currentProgram", "3");
        enterResult(20);
        const int64_t tapped = h.clock().wallSeconds();
        ASSERT_TRUE(h.tapText(label)) << label;
        const auto& pending = h.fake().notifications->pendingList;
        if (!c.hoursAhead) {
            EXPECT_TRUE(pending.empty()) << label;
            EXPECT_EQ(h.setting("nextTrainingDay"), "0") << label;
        } else {
            ASSERT_EQ(pending.size(), 1u) << label;
            EXPECT_NEAR(double(pending[0].utcSeconds), double(tapped + *c.hoursAhead * 3600), 1.0) << label;
            // Whole days are added to day 65: 24 hours give 66, and the 48 hours used without a
            // stored delay give 67.
            EXPECT_EQ(h.setting("nextTrainingDay"), std::to_string(65 + *c.hoursAhead / 24)) << label;
        }
        while (h.ctx().askPopup->isOnScreen()) h.ctx().askPopup->destroy();
    }
}

// The case name becomes part of the test's name, so it may hold only letters and digits and must
// be unique.
INSTANTIATE_TEST_SUITE_P(Cases, ProgramChangeReminder,
                         ::testing::Values(ReminderCase{"missingCountsAsOff", std::nullopt, "24", std::nullopt},
                                           ReminderCase{"offSetsNothing", "false", "24", std::nullopt},
                                           ReminderCase{"onUsesTheStoredDelay", "true", "24", 24},
                                           ReminderCase{"onWithoutADelayTakes48", "true", std::nullopt, 48}),
                         [](const auto& info) { return info.param.name; });

// In every language, on a phone and on a tablet, the advice and the three choices
// stay on screen, apart, and inside their buttons.
TEST(ProgramChangeLooks, TextsFitTheirPlacesInEveryLanguage) {
    struct Device {
        const char* name;
        int w, h;
        double dpi;
    };
    for (std::string_view code : app::Localize::languageCodes) {
        for (const Device& d : {Device{"phone", 720, 1280, 320}, Device{"tablet", 1200, 1920, 200}}) {
            // Program 19 still has a following one, so the advice comes with all three choices,
            // the fullest form of the screen.
            Seed seed{.program = "19", .level = "95", .language = std::string(code)};
            seed.widthPx = d.w;
            seed.heightPx = d.h;
            seed.dpi = d.dpi;
            AppHarness h(finishedProgram(seed));
            StandInScenes elsewhere{h, {"scenetemplate"}};
            elsewhere.enter("scenes.programchange");
            const std::string where = std::string(code) + ", " + d.name;
            // The form and the result are measured separately, since confirming the number
            // replaces one with the other.
            testing_support::expectTextsFit(h, h.ctx().W, h.ctx().H, 2 * h.ctx().dp, where + ", form");
            // Four digits give the advice a longer number than the other tests do.
            h.type("1234");
            ASSERT_TRUE(h.tapImage("images/popupbtn.png")) << where;
            h.advance(300);
            ASSERT_TRUE(h.shows(h.ctx().str("switchFromList"))) << where;
            testing_support::expectTextsFit(h, h.ctx().W, h.ctx().H, 2 * h.ctx().dp, where + ", result");
            if (code == "ENG" || code == "RUS")
                testing_support::saveScreenshotIfAsked(h, "programchange-" + std::string(code) + "-" + d.name + ".png");
        }
    }
}
