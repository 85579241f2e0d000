/*
 * Drives the "scenes.viewprogram" screen through the app harness: a test enters it with a program
 * number, taps days, buttons and popups, and then reads the shown texts, the stored statistics and
 * the current scene. The fixture seeds program 2 and day 3 before the app starts, so a confirmed
 * choice shows up as a changed statistic and a declined one as the old values. Time moves by
 * h.advance, which is why checks on the scene follow an advance that lets the change finish.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "support/StandInScenes.h"
#include "app/data/data.h"
#include "support/AppHarness.h"

using app::Table;
using testing_support::AppHarness;
using testing_support::AppHarnessOptions;
using testing_support::StandInScenes;

namespace {

// The seeded program 2 and day 3 are the values the tests with "no" and "back" expect to find
// again, so changing them here means changing those tests too.
AppHarnessOptions withProgramChange(const std::string& value) {
    AppHarnessOptions o;
    // The lambda takes value by copy because it leaves this function inside the options and runs
    // later, when the reference parameter may no longer be valid.
    o.seed = [value](app::Store& s) {
        s.insert(Table::settings, "language", "ENG");
        s.insert(Table::settings, "firstView", "true");  // no first-launch guide over the screens
        s.insert(Table::statistic, "programChange", value);
        s.insert(Table::statistic, "currentProgram", "2");
        s.insert(Table::statistic, "currentDay", "3");
    };
    return o;
}

struct ProgramView : ::testing::Test {
    // The default argument lets TEST_F construct the fixture without arguments. The seed has to be
    // known here, since the harness receives it in its constructor.
    explicit ProgramView(const std::string& programChange = "0") : h(withProgramChange(programChange)) {}

    AppHarness h;
    // Declared after h because members are built in order and this one is given h.
    StandInScenes elsewhere{h, {"scenetemplate", "scenes.razminka"}};

    std::string str(const std::string& key) { return h.ctx().str(key); }
    std::string dayLabel(int day) { return str("day") + std::to_string(day); }
    // Without isChange the key is left out of the parameters altogether, which is a different
    // input from passing false. Tests use both forms.
    void enter(int program, std::optional<bool> isChange = std::nullopt) {
        nlohmann::json params{{"programNumber", program}};
        if (isChange) params["isChange"] = *isChange;
        elsewhere.enter("scenes.viewprogram", params);
    }
    // True says that the label was there to tap, not that the row reacted: ARowWaitsForItsQuestion
    // gets true from a tap that opens no popup.
    bool tapDay(int day) { return h.tapText(dayLabel(day)); }
    std::string dayQuestion(int day) { return str("you_select_day") + std::to_string(day) + str("start_day"); }
    bool startShown() { return h.showsImage("images/playn.png"); }
    // The texts of a day row from left to right, with their centres.
    std::vector<testing_support::ShownText> rowTexts(int day) {
        // The row is found from its label: it starts 20 dp above the label's yMin and is 78.4 dp
        // high. With dp 1 and a label at 100 the row spans 80 to 158.4. A day that isn't shown
        // gives an empty list.
        auto label = h.findText(dayLabel(day));
        std::vector<testing_support::ShownText> out;
        if (!label) return out;
        const float rowTop = label->bounds.yMin - 20 * h.ctx().dp, rowBottom = rowTop + 78.4f * h.ctx().dp;
        for (auto& t : h.visibleTexts()) {
            // Judging by the middle counts a text that pokes over a row's edge in one row, not in
            // two.
            const float middle = (t.bounds.yMin + t.bounds.yMax) / 2;
            if (middle > rowTop && middle < rowBottom) out.push_back(t);
        }
        return out;
    }
};

// The same fixture started with programChange "1". It is a type of its own because the flag must
// be in the store before the app starts.
struct ProgramViewAfterAProgram : ProgramView {
    ProgramViewAfterAProgram() : ProgramView("1") {}
};

}  // namespace

TEST_F(ProgramView, ShowsEveryDayOfTheProgramWithItsSetsAndTotal) {
    struct Case {
        int program, days;
    };
    // Programs 9 and 10 sit on either side of the step from six days to three, and 1 and 20 are
    // the ends of the table.
    for (auto [program, days] : {Case{1, 6}, Case{9, 6}, Case{10, 3}, Case{11, 3}, Case{20, 3}}) {
        enter(program);
        EXPECT_TRUE(h.shows(str("program" + std::to_string(program)))) << program;
        for (int day = 1; day <= days; ++day) EXPECT_TRUE(h.shows(dayLabel(day))) << program << " day " << day;
        // Asks for one day too many, such as day 4 of program 10, which also catches rows left
        // over from the six-day program entered before it.
        EXPECT_FALSE(h.shows(dayLabel(days + 1))) << program;
    }
}

TEST_F(ProgramView, PlacesEachSetTargetAtItsTenthOfTheWidth) {
    enter(11);
    const app::ProgramDay* day2 = app::programDay(11, 2);
    ASSERT_TRUE(day2);
    ASSERT_EQ(day2->sets.size(), 9u);
    std::vector<testing_support::ShownText> numbers;
    // Keeps texts made of digits alone, so the total, with its word and colon, drops out and the
    // set targets remain.
    for (auto& t : rowTexts(2))
        if (!t.text.empty() && std::all_of(t.text.begin(), t.text.end(), ::isdigit)) numbers.push_back(t);
    // Sorted by left edge so that index j stands for set j of the table.
    std::sort(numbers.begin(), numbers.end(), [](auto& a, auto& b) { return a.bounds.xMin < b.bounds.xMin; });
    ASSERT_EQ(numbers.size(), 9u);
    for (size_t j = 0; j < 9; ++j) {
        EXPECT_EQ(numbers[j].text, std::to_string(day2->sets[j])) << j;
        const float centre = (numbers[j].bounds.xMin + numbers[j].bounds.xMax) / 2;
        // Nine targets stand at 1/10 to 9/10 of the width: with W 320 the first is centred at 32
        // and the last at 288, give or take 1.
        EXPECT_NEAR(centre, h.ctx().W * float(j + 1) / 10, 1.0f) << j;
    }
}

TEST_F(ProgramView, ADayShowsTheSumOfItsSets) {
    enter(1);
    // The translated word may end in spaces, which must go before ": 12" is joined to it or the
    // text wouldn't match.
    std::string total = str("total");
    while (!total.empty() && total.back() == ' ') total.pop_back();
    // Day 1 of the first program is 2, 3, 2, 2, 3.
    auto shown = h.findText(total + ": 12");
    ASSERT_TRUE(shown);
    auto label = h.findText(dayLabel(1));
    ASSERT_TRUE(label);
    EXPECT_NEAR(shown->bounds.xMin - label->bounds.xMin, 102 * h.ctx().dp, 1.0f);
}

TEST_F(ProgramView, TheStartButtonTakesTheProgramOnFromDayOne) {
    enter(7);
    ASSERT_TRUE(h.tapImage("images/playn.png"));
    EXPECT_TRUE(h.shows(str("you_select_level") + str("program7")));
    ASSERT_TRUE(h.answerPopup(str("yes")));
    // The new scene is checked after 300 ms, which gives the change time to finish.
    h.advance(300);
    EXPECT_EQ(h.statistic("currentProgram"), "7");
    EXPECT_EQ(h.statistic("currentDay"), "1");
    EXPECT_EQ(h.sceneName(), "scenes.razminka");
}

TEST_F(ProgramView, ADayRowTakesTheProgramOnFromThatDay) {
    enter(5);
    ASSERT_TRUE(tapDay(4));
    EXPECT_TRUE(h.shows(dayQuestion(4)));
    ASSERT_TRUE(h.answerPopup(str("yes")));
    h.advance(300);
    EXPECT_EQ(h.statistic("currentProgram"), "5");
    EXPECT_EQ(h.statistic("currentDay"), "4");
    EXPECT_EQ(h.sceneName(), "scenes.razminka");
}

TEST_F(ProgramView, NoStoresNothing) {
    enter(5);
    ASSERT_TRUE(h.tapImage("images/playn.png"));
    ASSERT_TRUE(h.answerPopup(str("no")));
    // No advance is needed here: a "no" to the start button's question doesn't hold back the rows,
    // unlike a "no" to a row's own question.
    ASSERT_TRUE(tapDay(2));
    ASSERT_TRUE(h.answerPopup(str("no")));
    h.advance(300);
    EXPECT_EQ(h.statistic("currentProgram"), "2");
    EXPECT_EQ(h.statistic("currentDay"), "3");
    EXPECT_EQ(h.sceneName(), "scenes.viewprogram");
}

TEST_F(ProgramView, ARowWaitsForItsQuestionAndTwoHundredMillisecondsAfterNo) {
    enter(3);
    ASSERT_TRUE(tapDay(2));
    ASSERT_TRUE(h.shows(dayQuestion(2)));
    // The result is ignored, as what counts is that day 2's question stays up.
    tapDay(3);  // under the open question
    EXPECT_TRUE(h.shows(dayQuestion(2)));
    ASSERT_TRUE(h.answerPopup(str("no")));
    EXPECT_FALSE(h.popupShown());
    h.advance(100);
    ASSERT_TRUE(tapDay(3));
    EXPECT_FALSE(h.popupShown());
    // 100 + 150 makes 250 ms since the "no", past the 200 ms in which the tap above was ignored.
    h.advance(150);
    ASSERT_TRUE(tapDay(3));
    EXPECT_TRUE(h.shows(dayQuestion(3)));
}

TEST_F(ProgramView, BackWithAQuestionOpenClosesTheQuestionAndThenLeaves) {
    // Entered first so that the second back key has a scene to return to.
    elsewhere.enter("scenes.firsttest");
    enter(3);
    ASSERT_TRUE(h.tapImage("images/playn.png"));
    ASSERT_TRUE(h.popupShown());
    h.keyPress("back");
    h.advance(400);
    EXPECT_FALSE(h.popupShown());
    EXPECT_EQ(h.sceneName(), "scenes.viewprogram");

    h.keyPress("back");
    h.advance(400);
    EXPECT_EQ(h.sceneName(), "scenes.firsttest");
    EXPECT_EQ(h.statistic("currentProgram"), "2");
}

TEST_F(ProgramView, AChangeReturnsHomeAndAsksForTheDayAlone) {
    enter(4, true);
    ASSERT_TRUE(tapDay(3));
    // With isChange set the question ends after the day number, without the "start_day" text that
    // dayQuestion adds.
    EXPECT_TRUE(h.shows(str("you_select_day") + "3"));
    ASSERT_TRUE(h.answerPopup(str("yes")));
    h.advance(300);
    EXPECT_EQ(h.sceneName(), "scenetemplate");
    EXPECT_EQ(h.statistic("currentDay"), "3");
    EXPECT_TRUE(elsewhere.entries("scenes.razminka").empty());

    // Day 3 was also the seeded day, so this second round, which ends on day 1, is the one that
    // proves the day is written.
    enter(4, true);
    ASSERT_TRUE(h.tapImage("images/playn.png"));
    ASSERT_TRUE(h.answerPopup(str("yes")));
    h.advance(300);
    EXPECT_EQ(h.sceneName(), "scenetemplate");
    EXPECT_EQ(h.statistic("currentDay"), "1");
}

// The flag can't be read directly, so it is followed around a loop: back to the chooser, program 2
// picked again, "yes" answered. The scene reached at the end tells whether the flag survived.
TEST_F(ProgramView, TheBackButtonReturnsToTheChooserWithTheFlag) {
    for (bool isChange : {true, false}) {
        enter(2, isChange);
        ASSERT_TRUE(h.tapImage("images/nazad.png"));
        h.advance(300);
        ASSERT_EQ(h.sceneName(), "scenes.firsttest");
        h.advance(100);
        ASSERT_TRUE(h.tapText(h.ctx().str("program2")));
        h.advance(300);
        ASSERT_TRUE(h.tapImage("images/playn.png"));
        ASSERT_TRUE(h.answerPopup(str("yes")));
        h.advance(300);
        EXPECT_EQ(h.sceneName(), isChange ? "scenetemplate" : "scenes.razminka") << isChange;
    }
}

TEST_F(ProgramView, ConfirmingWithNoProgramPendingLeavesTheFlagAtZero) {
    enter(6);
    ASSERT_TRUE(h.tapImage("images/playn.png"));
    ASSERT_TRUE(h.answerPopup(str("yes")));
    EXPECT_EQ(h.statistic("programChange"), "0");
}

TEST_F(ProgramViewAfterAProgram, ConfirmingClearsTheFinishedProgramFlagAndNoKeepsIt) {
    enter(6);
    ASSERT_TRUE(h.tapImage("images/playn.png"));
    ASSERT_TRUE(h.answerPopup(str("no")));
    EXPECT_EQ(h.statistic("programChange"), "1");
    ASSERT_TRUE(tapDay(5));
    ASSERT_TRUE(h.answerPopup(str("yes")));
    // Checked without an advance: the flag is cleared while the answer is handled, not when the
    // next scene arrives.
    EXPECT_EQ(h.statistic("programChange"), "0");
    EXPECT_EQ(h.statistic("currentDay"), "5");
}

TEST_F(ProgramView, AProgramNumberOutsideTheTableShowsNoDays) {
    // 21 is one past the last program. The back button must still be there, so the user can leave
    // the empty screen.
    elsewhere.enter("scenes.viewprogram", {{"programNumber", 21}});
    EXPECT_FALSE(h.shows(dayLabel(1)));
    EXPECT_FALSE(startShown());
    EXPECT_TRUE(h.showsImage("images/nazad.png"));
}
