#include <gtest/gtest.h>

#include "app/data/store.h"
#include "app/utils/setPopup.h"
#include "customFixture.h"

using namespace custom_support;
using app::Table;

namespace {

// Sides handed to tapAt: on every stepper here 0.8 raises the value and 0.2 lowers it. The tick
// box is tapped at 0.5.
constexpr float kPlus = 0.8f, kMinus = 0.2f;

struct CustomSetup : CustomScreens {
    explicit CustomSetup(AppHarnessOptions options = quietApp()) : CustomScreens(std::move(options)) {}

    // Built from h, which the base constructs before this member and destroys after it.
    testing_support::StandInScenes elsewhere{h, {"scenes.myTraining", "scenes.sets", "scenetemplate"}};

    // A braced list becomes a JSON array, even with one number: enter({1}) sends selectedEx as
    // [1].
    void enter(nlohmann::json selected) { elsewhere.enter("scenes.setTraining", {{"selectedEx", selected}}); }
    // The count shown on the row of exercise n.
    std::optional<std::string> countOf(int n) {
        // The row is located through its title, so the result is nullopt when the title is not
        // visible or no number stands beside it.
        auto t = h.findText(title(n));
        if (!t) return std::nullopt;
        const float middle = (t->bounds.yMin + t->bounds.yMax) / 2;
        for (auto& shown : h.visibleTexts()) {
            const float m = (shown.bounds.yMin + shown.bounds.yMax) / 2;
            // Middles are compared because title and count may differ in height. At 2 px per dp
            // the window is 40 px: with the title's middle at 120, a text at 150 matches and one
            // at 170 does not. The empty check is needed because all_of is true for an empty
            // string. Only digits pass, so "2.5" or "-3" would not be taken for a count.
            if (std::abs(m - middle) < 20 * dp() && !shown.text.empty() &&
                std::all_of(shown.text.begin(), shown.text.end(), ::isdigit))
                return shown.text;
        }
        return std::nullopt;
    }
    // Returns void because ASSERT_EQ needs that; a failure leaves this helper only, not the
    // calling test. The stepper is looked up once and all taps go to that place, so the row must
    // not move in between.
    void tapRowStepper(int n, float side, int times = 1) {
        auto steppers = onRowOf(n, "images/widget-stepper.png");
        ASSERT_EQ(steppers.size(), 1u) << n;
        for (int i = 0; i < times; ++i) tapAt(h, steppers[0], side);
    }
    bool tapStart() { return h.tapImage("images/playn.png"); }
    // The popup's steppers: 0 the rest, 1 the rounds.
    void tapPopupStepper(int which, float side, int times = 1) {
        std::vector<ShownImage> steppers;
        for (auto& img : h.visibleImages())
            if (img.path == "images/widget-stepper.png") steppers.push_back(img);
        ASSERT_GE(steppers.size(), 2u);
        // Counts from the end, since the rows' steppers can be listed before the popup's. With two
        // rows there are four: which 0 gives index 2, the rest, and 1 gives index 3, the rounds.
        const ShownImage stepper = steppers[steppers.size() - 2 + size_t(which)];
        for (int i = 0; i < times; ++i) tapAt(h, stepper, side);
    }
    // The popup's tick box, the last switch on screen.
    ShownImage popupTickBox() {
        std::optional<ShownImage> box;
        for (auto& img : h.visibleImages())
            if (img.path == "images/switch.png") box = img;
        EXPECT_TRUE(box);
        return *box;
    }
    // Uses the app's own formatter, so comparing with it alone does not pin the wording; the rest
    // test also spells out literal texts.
    std::string restShown(int seconds) { return app::SetPopup::restText(h.ctx(), seconds); }
    std::optional<nlohmann::json> started() {
        auto last = elsewhere.last();
        if (!last || last->scene != "scenes.myTraining") return std::nullopt;
        return last->params;
    }
};

}  // namespace

TEST_F(CustomSetup, FirstCountsAreTenAndStartWritesAllTwelvePositions) {
    enter({2, 5});
    EXPECT_TRUE(h.shows(str("setLevelTitle")));
    EXPECT_EQ(countOf(2), "10");
    EXPECT_EQ(countOf(5), "10");
    ASSERT_TRUE(tapStart());
    h.advance(100);
    // Exercise n sits at index n - 1, so 2 and 5 fill indexes 1 and 4. Unselected exercises hold
    // the string "false", not a boolean. The file is already written while the popup is still
    // unanswered.
    EXPECT_EQ(readFile("myCounts.json"),
              nlohmann::json({"false", 10, "false", "false", 10, "false", "false", "false", "false", "false", "false",
                              "false"}));
    EXPECT_TRUE(h.shows(str("setPopupTitle")));
}

TEST_F(CustomSetup, CountsOfTheLastStartAreRememberedAndANewExerciseStartsAtTen) {
    enter({2, 5});
    tapRowStepper(2, kMinus, 8);
    tapRowStepper(5, kMinus, 5);
    EXPECT_EQ(countOf(2), "2");
    EXPECT_EQ(countOf(5), "5");
    ASSERT_TRUE(tapStart());
    h.advance(100);
    // Cancelling the popup does not undo the saved counts: 10 - 8 = 2 and 10 - 5 = 5 come back on
    // the next visit.
    ASSERT_TRUE(h.tapText(str("cancel")));
    enter({2, 5, 7});
    EXPECT_EQ(countOf(2), "2");
    EXPECT_EQ(countOf(5), "5");
    EXPECT_EQ(countOf(7), "10");
}

// Three presses from 149 would give 152 and stop at 150; three down from 2 would give -1 and stop
// at 1.
TEST_F(CustomSetup, CountsStayWithinOneAndOneHundredFifty) {
    writeFile("myCounts.json", R"([149, 2, "false", "false", "false", "false", "false", "false", "false", "false", "false", "false"])");
    enter({1, 2});
    tapRowStepper(1, kPlus, 3);
    tapRowStepper(2, kMinus, 3);
    EXPECT_EQ(countOf(1), "150");
    EXPECT_EQ(countOf(2), "1");
    auto steppers = onRowOf(1, "images/widget-stepper.png");
    EXPECT_EQ(frameOf(steppers[0]), 3);  // plus shown unavailable
    steppers = onRowOf(2, "images/widget-stepper.png");
    EXPECT_EQ(frameOf(steppers[0]), 2);  // minus shown unavailable
}

TEST_F(CustomSetup, TheRestGoesInStepsOfFiveAndReadsInMinutesFromSixtySeconds) {
    enter({1});
    ASSERT_TRUE(tapStart());
    h.advance(100);
    EXPECT_TRUE(h.shows(restShown(10)));
    EXPECT_EQ(restShown(10), "10 " + str("seconds"));
    tapPopupStepper(0, kMinus);
    EXPECT_TRUE(h.shows("5 " + str("seconds")));
    tapPopupStepper(0, kMinus);
    EXPECT_TRUE(h.shows("5 " + str("seconds")));
    // The second press down stayed at 5, the lowest rest, so ten presses give 5 + 10 * 5 = 55.
    tapPopupStepper(0, kPlus, 10);  // 55 s
    EXPECT_TRUE(h.shows("55 " + str("seconds")));
    tapPopupStepper(0, kPlus);
    // Seconds after the colon are not padded: 60 reads 1:0 and 65 reads 1:5.
    EXPECT_TRUE(h.shows("1:0" + str("minutes")));
    tapPopupStepper(0, kPlus);
    EXPECT_TRUE(h.shows("1:5" + str("minutes")));
    EXPECT_EQ(restShown(900), "15:0" + str("minutes"));
}

TEST_F(CustomSetup, TheTotalsFollowTheRoundsAndApplyStartsTheTraining) {
    writeFile("myCounts.json", R"(["false", 10, "false", 15, "false", "false", "false", "false", "false", "false", "false", "false"])");
    enter({2, 4});
    ASSERT_TRUE(tapStart());
    h.advance(100);
    EXPECT_TRUE(h.shows(str("total_exercises") + "2"));
    // One round is 10 + 15 = 25 push-ups, so three rounds make 75.
    EXPECT_TRUE(h.shows(str("totalPushups") + "25"));
    EXPECT_TRUE(h.shows(str("rounds") + " 1"));
    tapPopupStepper(1, kPlus, 2);
    EXPECT_TRUE(h.shows(str("rounds") + " 3"));
    EXPECT_TRUE(h.shows(str("totalPushups") + "75"));
    // 3 + 9 would be 12 but rounds stop at 10, and twelve presses down stop at 1.
    tapPopupStepper(1, kPlus, 9);
    EXPECT_TRUE(h.shows(str("rounds") + " 10"));
    tapPopupStepper(1, kMinus, 12);
    EXPECT_TRUE(h.shows(str("rounds") + " 1"));
    tapPopupStepper(1, kPlus, 1);
    tapPopupStepper(0, kPlus, 4);  // 30 s
    ASSERT_TRUE(h.tapText(str("apply")));
    h.advance(300);
    // The counts are passed in the order of selectedEx, without the "false" placeholders of the
    // file. One more round gives 2, and four presses take the rest from 10 to 30.
    EXPECT_EQ(started(),
              nlohmann::json({{"selectedEx", {2, 4}}, {"count", {10, 15}}, {"timeRest", 30}, {"rounds", 2}}));
    EXPECT_FALSE(h.popupShown());
    EXPECT_EQ(h.store().read(Table::trainingSettings, "timer"), "30");
    EXPECT_EQ(h.store().read(Table::trainingSettings, "remember"), "false");
}

TEST_F(CustomSetup, CancelClosesThePopupAndChangesNothing) {
    enter({3});
    ASSERT_TRUE(tapStart());
    h.advance(100);
    tapPopupStepper(0, kPlus, 3);
    tapAt(h, popupTickBox(), 0.5f);
    ASSERT_TRUE(h.tapText(str("cancel")));
    h.advance(100);
    EXPECT_FALSE(h.shows(str("setPopupTitle")));
    EXPECT_EQ(h.sceneName(), "scenes.setTraining");
    // The key has no value at all, which differs from the stored "false" that applying with an
    // unticked box leaves.
    EXPECT_FALSE(h.store().read(Table::trainingSettings, "remember"));
    ASSERT_TRUE(tapStart());  // opens afresh
    h.advance(100);
    EXPECT_TRUE(h.shows(restShown(10)));
    EXPECT_EQ(frameOf(popupTickBox()), 1);
}

TEST_F(CustomSetup, ATickedBoxIsKeptOnAStoreWithoutItsRows) {
    // The table must start empty, so that applying has to create the rows and not just update
    // them.
    ASSERT_FALSE(h.store().hasAnyRow(Table::trainingSettings));
    enter({1, 2});
    ASSERT_TRUE(tapStart());
    h.advance(100);
    EXPECT_EQ(frameOf(popupTickBox()), 1);
    tapAt(h, popupTickBox(), 0.5f);
    ASSERT_TRUE(h.tapText(str("apply")));
    h.advance(300);
    EXPECT_EQ(h.store().read(Table::trainingSettings, "remember"), "true");
    EXPECT_EQ(h.store().read(Table::trainingSettings, "timer"), "10");
    enter({1, 2});
    ASSERT_TRUE(tapStart());
    h.advance(100);
    EXPECT_EQ(frameOf(popupTickBox()), 2);
    EXPECT_TRUE(h.shows(restShown(10)));  // the rest is not read back
}

TEST_F(CustomSetup, BackLeavesForTheSelectionAndTheBackKeyClosesThePopupAndGoesHome) {
    enter({1});
    ASSERT_TRUE(h.tapImage("images/nazad.png"));
    h.advance(300);
    EXPECT_EQ(h.sceneName(), "scenes.sets");
    enter({1});
    ASSERT_TRUE(tapStart());
    h.advance(100);
    // With the popup open, one press of the key both closes it and leaves for home, while the
    // screen's back button leads to the selection.
    h.keyPress("back");
    h.advance(400);
    EXPECT_FALSE(h.shows(str("setPopupTitle")));
    EXPECT_EQ(h.sceneName(), "scenetemplate");
}

TEST_F(CustomSetup, AListThatIsNotAscendingExerciseNumbersGoesBackToTheSelection) {
    // Valid lists are non-empty, strictly ascending whole numbers from 1 to 12. The cases break
    // this by being empty, descending, below range, above range, a string and a duplicate.
    for (const auto& bad : {nlohmann::json::array(), nlohmann::json({3, 2}), nlohmann::json({0}),
                            nlohmann::json({13}), nlohmann::json({"1"}), nlohmann::json({2, 2})}) {
        enter(bad);
        h.advance(300);
        EXPECT_EQ(h.sceneName(), "scenes.sets") << bad.dump();
    }
}

TEST_F(CustomSetup, ADamagedCountsFileGivesTenWhereACountDoesNotFit) {
    // In order: below 1, not whole, a string, too large for an int, above 150, negative, and a
    // valid 20. One bad entry costs only its own position, and the list may be shorter than
    // twelve.
    writeFile("myCounts.json", R"([0, 2.5, "12", 1e308, 151, -3, 20])");
    enter({1, 2, 3, 4, 5, 6, 7});
    for (int n = 1; n <= 6; ++n) EXPECT_EQ(countOf(n), "10") << n;
    EXPECT_EQ(countOf(7), "20");
    EXPECT_TRUE(h.log().contains("myCounts.json"));
}
