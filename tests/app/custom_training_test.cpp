#include <gtest/gtest.h>
#include <sqlite3.h>

#include "app/data/store.h"
#include "app/utils/historyDate.h"
#include "customFixture.h"
#include "engine/widgets/Button.h"

using namespace custom_support;
using app::Table;

namespace {

struct CustomTraining : CustomScreens {
    explicit CustomTraining(AppHarnessOptions options = quietApp()) : CustomScreens(std::move(options)) {}

    testing_support::StandInScenes elsewhere{h, {"scenetemplate"}};

    // Exercises and counts are parallel lists: counts[i] belongs to exercises[i]. The rest is in
    // seconds, while advance takes milliseconds; the 200 ms let the first view appear.
    void start(nlohmann::json exercises, nlohmann::json counts, int rounds, int rest) {
        elsewhere.enter("scenes.myTraining",
                        {{"selectedEx", exercises}, {"count", counts}, {"rounds", rounds}, {"timeRest", rest}});
        h.advance(200);
    }
    // Releases the count button, which shows this count.
    bool done(int count) {
        const bool tapped = h.tapText(std::to_string(count));
        // A rest that starts with the press has already run for about 250 ms when the test goes
        // on. The expected clock texts allow for this: 29.75 s left still reads 00:30.
        h.advance(250);
        return tapped;
    }
    // All three texts are required, because the round rest offers no extra 30 seconds and must not
    // pass for this one.
    bool inExerciseRest() { return h.shows(str("advTitle")) && h.shows(str("add30sek")) && h.shows(str("stop")); }
    bool inRoundRest() { return h.shows(str("restBetweenRounds")); }
    bool asksToComplete() { return h.shows(str("completeMyTrain")); }
    // The exercise on screen: its title in the header, its animation, whether that is mirrored.
    struct Shown {
        int exercise = 0;
        bool mirrored = false;
        std::optional<std::string> side;  // "right" or "left" for two-sided exercises
    };
    // A title alone is not enough: the animation sheet of the same number must be visible too,
    // otherwise the search goes on and ends in nullopt. A negative horizontal scale is how
    // mirroring is recognised.
    std::optional<Shown> shownExercise() {
        for (int n = 1; n <= 12; ++n) {
            if (!h.shows(title(n))) continue;
            const std::string sheet = "images/pushups/" + std::to_string(n) + ".png";
            for (auto& img : h.visibleImages()) {
                if (img.path != sheet) continue;
                Shown s{n, img.object->xScale < 0, std::nullopt};
                if (!h.textsContaining(str("rightHand")).empty()) s.side = "right";
                if (!h.textsContaining(str("leftHand")).empty()) s.side = "left";
                return s;
            }
        }
        return std::nullopt;
    }
    // Counts since the harness was built, so tests note the number before a step and compare the
    // difference.
    int chords() { return int(std::count(h.fake().audio->played.begin(), h.fake().audio->played.end(), "sounds/Chord.mp3")); }
    // The orange line under the round rest's band: the last thing the round rest draws.
    float roundLineWidth() {
        // Gives -1 outside a round rest, which cannot be mistaken for a drawn width. The line is
        // found as the last child of the title's parent, so anything drawn after it in that group
        // would be measured instead.
        auto t = h.findText(str("restBetweenRounds"));
        if (!t) return -1;
        return t->object->parent()->children().back()->width;
    }
};

}  // namespace

TEST_F(CustomTraining, TwoExercisesTwoRoundsRunThroughTheirViewsRestsAndRoundRest) {
    start({4, 11}, {12, 8}, 2, 30);
    // The screen must stay awake during a training, since the user exercises without touching it.
    EXPECT_EQ(h.fake().device->screenSleepEnabled(), false);
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        auto shown = shownExercise();
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->exercise, 4);
        EXPECT_FALSE(shown->mirrored);
        EXPECT_FALSE(shown->side);
        ASSERT_TRUE(done(12));
        EXPECT_TRUE(inExerciseRest());
        EXPECT_TRUE(h.shows("00:30"));
        EXPECT_TRUE(h.ctx().TIMER_IS_ACTIVE());
        const int chordsBefore = chords(), pulsesBefore = h.fake().vibration->count;
        // About 29.25 s have passed, so 0.75 s are left and the clock, rounding up, shows 00:01.
        // The next 1300 ms carry it past the end, where exactly one chord and one pulse are due.
        h.advance(29000);
        EXPECT_TRUE(h.shows("00:01"));
        h.advance(1300);
        EXPECT_EQ(chords(), chordsBefore + 1);
        EXPECT_EQ(h.fake().vibration->count, pulsesBefore + 1);
        EXPECT_FALSE(h.ctx().TIMER_IS_ACTIVE());
        EXPECT_FALSE(inExerciseRest());

        shown = shownExercise();
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->exercise, 11);
        EXPECT_EQ(shown->side, "right");
        EXPECT_FALSE(shown->mirrored);
        // Exercise 11 is done once for each side, with an ordinary exercise rest between right and
        // left. Its count stays 8 for both.
        ASSERT_TRUE(done(8));
        EXPECT_TRUE(inExerciseRest());
        h.advance(30300);

        shown = shownExercise();
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->exercise, 11);
        EXPECT_EQ(shown->side, "left");
        EXPECT_TRUE(shown->mirrored);
        ASSERT_TRUE(done(8));
        // The last round has no round rest after it; its final press leads directly to the closing
        // question.
        if (round == 2) break;

        EXPECT_TRUE(inRoundRest());
        EXPECT_FALSE(h.shows(str("add30sek")));
        EXPECT_FALSE(h.showsImage("images/pushups/11.png"));
        EXPECT_TRUE(h.shows("00:30"));
        EXPECT_TRUE(h.ctx().TIMER_IS_ACTIVE());
        // The width follows the seconds on show: 30 of 30 left is the full screen width, 15 of 30
        // is half.
        EXPECT_NEAR(roundLineWidth(), h.ctx().W, 0.5f);
        h.advance(15000);
        EXPECT_TRUE(h.shows("00:15"));
        EXPECT_NEAR(roundLineWidth(), h.ctx().W / 2, 0.5f);
        h.advance(15300);
        EXPECT_FALSE(inRoundRest());
    }
    EXPECT_TRUE(asksToComplete());
    EXPECT_TRUE(h.store().readHistory().values.empty());  // nothing before the answer
    ASSERT_TRUE(h.answerPopup(str("ok")));
    h.advance(400);
    const auto history = h.store().readHistory();
    ASSERT_EQ(history.values.size(), 1u);
    // Both sides of a two-sided exercise count once together: (12 + 8) * 2 rounds = 40, not 56.
    EXPECT_EQ(history.values[0], "40");
    EXPECT_EQ(history.programs[0], "Custom");
    EXPECT_EQ(history.days[0], "");
    EXPECT_EQ(history.results[0], "1");
    EXPECT_EQ(history.dates[0], app::historyDate(h.clock().wallSeconds()));
    // The total starts at 100 in this fixture, so 40 more make 140. The game services receive the
    // new total, not the 40 of this training.
    EXPECT_EQ(h.statistic("total"), "140");
    ASSERT_FALSE(h.fake().gameServices->submitted.empty());
    EXPECT_EQ(h.fake().gameServices->submitted.back().second, 140);
    EXPECT_EQ(elsewhere.last()->scene, "scenetemplate");
}

// With nothing left to do, no rest is begun, although a rest of 60 seconds was asked for.
TEST_F(CustomTraining, OneExerciseOneRoundGoesStraightToCompletion) {
    start({6}, {20}, 1, 60);
    ASSERT_TRUE(done(20));
    EXPECT_FALSE(inExerciseRest());
    EXPECT_FALSE(h.ctx().TIMER_IS_ACTIVE());
    EXPECT_TRUE(asksToComplete());
    ASSERT_TRUE(h.answerPopup(str("ok")));
    h.advance(400);
    EXPECT_EQ(h.statistic("total"), "120");
}

TEST_F(CustomTraining, PlusThirtyAddsAtOnceAndStopEndsTheRestWithItsCue) {
    start({1, 2}, {5, 6}, 1, 15);
    ASSERT_TRUE(done(5));
    h.advance(5000);
    EXPECT_TRUE(h.shows("00:10"));
    ASSERT_TRUE(h.tapText(str("add30sek")));
    ASSERT_TRUE(h.tapText(str("add30sek")));
    // About 9.75 s are left of the 15, and two presses add 60, so 69.75 reads as 01:10. No time is
    // advanced between the presses, which shows that the clock text changes at once.
    EXPECT_TRUE(h.shows("01:10"));
    // The back button is off while the exercise rest runs, and so is the back key.
    EXPECT_FALSE(h.tapImage("images/nazad.png") && h.popupShown());
    h.keyPress("back");
    EXPECT_FALSE(h.popupShown());
    const int before = chords();
    // Stopping early plays the same single chord as a rest that runs out and also clears the timer
    // flag.
    ASSERT_TRUE(h.tapText(str("stop")));
    h.advance(300);
    EXPECT_EQ(chords(), before + 1);
    EXPECT_FALSE(h.ctx().TIMER_IS_ACTIVE());
    auto shown = shownExercise();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->exercise, 2);
}

TEST_F(CustomTraining, QuittingInARoundRestOrAnExerciseViewRecordsNothing) {
    start({3}, {9}, 2, 20);
    h.keyPress("back");  // the key does nothing on this screen
    EXPECT_FALSE(h.popupShown());
    ASSERT_TRUE(h.tapImage("images/nazad.png"));
    ASSERT_TRUE(h.shows(str("endTrainingSure")));
    // Answering no keeps the training going: the count can still be pressed afterwards.
    ASSERT_TRUE(h.answerPopup(str("no")));
    EXPECT_FALSE(h.popupShown());
    ASSERT_TRUE(done(9));
    // With a single one-sided exercise, the first press already ends the round, so the round rest
    // follows without an exercise rest.
    ASSERT_TRUE(inRoundRest());
    const int before = chords();
    ASSERT_TRUE(h.tapImage("images/nazad.png"));
    ASSERT_TRUE(h.answerPopup(str("yes")));
    h.advance(400);
    // Leaving ends the running rest with its chord and clears the flag, so no timer stays active
    // on the home screen.
    EXPECT_EQ(chords(), before + 1);
    EXPECT_FALSE(h.ctx().TIMER_IS_ACTIVE());
    EXPECT_EQ(elsewhere.last()->scene, "scenetemplate");
    EXPECT_TRUE(h.store().readHistory().values.empty());
    EXPECT_EQ(h.statistic("total"), "100");
}

TEST_F(CustomTraining, ATotalThatCannotBeReadIsNeverAddedToAndTheTrainingIsRecordedOnceItCan) {
    // Fails only statements that read from the statistic table and lets all others through. A
    // history row could therefore still be written, which gives the later check for an empty
    // history its meaning.
    const auto refuseProgress = [](std::string_view sql) {
        return sql.find("FROM statistic") != std::string_view::npos ? SQLITE_BUSY : SQLITE_OK;
    };
    h.store().setFaultHook(refuseProgress);
    start({12}, {4}, 1, 10);
    // The failed read is reported on entry, but after ok the training can be carried out as usual.
    EXPECT_TRUE(h.shows(str("db_read_failed")));
    ASSERT_TRUE(h.answerPopup(str("ok")));
    h.advance(400);
    ASSERT_TRUE(done(4));
    // Exercise 12 is two-sided, so the 10 s rest has to pass before the same count is pressed for
    // the left side.
    h.advance(10300);
    ASSERT_TRUE(done(4));
    ASSERT_TRUE(h.answerPopup(str("ok")));
    h.advance(400);
    EXPECT_TRUE(h.shows(str("db_read_failed")));
    // The fault is lifted before the total is read here. It is still 100 and the history is empty,
    // so the refused attempt left neither half of the record behind.
    h.store().setFaultHook({});
    EXPECT_EQ(h.statistic("total"), "100");
    EXPECT_TRUE(h.store().readHistory().values.empty());

    // Once the store answers, the question comes back and the training is recorded once.
    ASSERT_TRUE(h.answerPopup(str("ok")));
    h.advance(100);
    ASSERT_TRUE(asksToComplete());
    ASSERT_TRUE(h.answerPopup(str("ok")));
    h.advance(400);
    // 100 + 4, added once although the closing question was answered twice.
    EXPECT_EQ(h.statistic("total"), "104");
    EXPECT_EQ(h.store().readHistory().values, std::vector<std::string>{"4"});
}

TEST_F(CustomTraining, ASecondTrainingInTheRunStartsAfreshAndRecordsOnlyItself) {
    start({12}, {4}, 1, 10);
    ASSERT_TRUE(done(4));
    ASSERT_TRUE(inExerciseRest());
    h.advance(10300);
    ASSERT_TRUE(done(4));  // the left side
    ASSERT_TRUE(h.answerPopup(str("ok")));
    h.advance(400);
    EXPECT_EQ(h.statistic("total"), "104");

    // The first training ended on the left, mirrored side of exercise 12. The second must start at
    // its own first exercise and later show 12 from the right, unmirrored, with nothing carried
    // over.
    start({7, 12}, {3, 5}, 2, 10);
    auto shown = shownExercise();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->exercise, 7);
    ASSERT_TRUE(done(3));
    h.advance(10300);
    shown = shownExercise();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->side, "right");
    EXPECT_FALSE(shown->mirrored);
    ASSERT_TRUE(h.tapImage("images/nazad.png"));
    ASSERT_TRUE(h.answerPopup(str("yes")));
    h.advance(400);
    // The 3 push-ups done before quitting are dropped: the total stays 104 and does not become
    // 107.
    EXPECT_EQ(h.statistic("total"), "104");
    EXPECT_EQ(h.store().readHistory().values, std::vector<std::string>{"4"});
}

TEST_F(CustomTraining, ComingBackAfterTheRestRanOutEndsItAndShowsTheNextExercise) {
    start({1, 5}, {10, 10}, 1, 30);
    ASSERT_TRUE(done(10));
    h.advance(5000);
    // Takes seconds, and the rest goes on during the suspension: 5.25 + 10 s have passed, so 14.75
    // s are left and read as 00:15. The later 60 s exceed what is left, and coming back must end
    // the rest exactly once.
    h.suspendFor(10);
    EXPECT_TRUE(h.shows("00:15"));
    const int before = chords();
    h.suspendFor(60);
    h.advance(300);
    EXPECT_EQ(chords(), before + 1);
    EXPECT_FALSE(h.ctx().TIMER_IS_ACTIVE());
    auto shown = shownExercise();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->exercise, 5);
}

TEST_F(CustomTraining, ParametersThatMakeNoTrainingGoHome) {
    // In order: fewer counts than exercises, an exercise above 12, no exercises, a count of 0, no
    // rounds, a rest given as text, and no parameters at all.
    const nlohmann::json cases[] = {
        {{"selectedEx", {1, 2}}, {"count", {10}}, {"rounds", 1}, {"timeRest", 10}},
        {{"selectedEx", {13}}, {"count", {10}}, {"rounds", 1}, {"timeRest", 10}},
        {{"selectedEx", nlohmann::json::array()}, {"count", nlohmann::json::array()}, {"rounds", 1}, {"timeRest", 10}},
        {{"selectedEx", {1}}, {"count", {0}}, {"rounds", 1}, {"timeRest", 10}},
        {{"selectedEx", {1}}, {"count", {10}}, {"rounds", 0}, {"timeRest", 10}},
        {{"selectedEx", {1}}, {"count", {10}}, {"rounds", 1}, {"timeRest", "10"}},
        nlohmann::json::object(),
    };
    for (const auto& params : cases) {
        // Cleared for each case, so that a message from an earlier one cannot satisfy the check.
        // The comparison with homeBefore + 1 also demands a single return home, not two.
        h.log().clear();
        const size_t homeBefore = elsewhere.entries("scenetemplate").size();
        elsewhere.enter("scenes.myTraining", params);
        h.advance(400);
        EXPECT_EQ(elsewhere.entries("scenetemplate").size(), homeBefore + 1) << params.dump();
        EXPECT_TRUE(h.log().contains("myTraining: ")) << params.dump();
    }
}

// Each case needs a harness of its own, because the screen size is set through its configure hook.
// The limits depend on the screen height: at 1280 px, 35 % is 448, so a sheet about 616 px high
// shrinks to 0.7 * 616 = 431. At 720 px, a sheet 460 px high exceeds both 252 and half the screen,
// 360; halving wins and gives 230, where 70 % would give 322.
TEST(CustomTrainingLooks, TheAnimationIsFittedToTheScreen) {
    struct Case {
        int w, h, exercise, frameW, frameH;
    };
    // 2 px per dp on the phones, 1200 / 360 on the tablet.
    for (const Case c : {Case{720, 1280, 1, 616, 324},    // fits as it is
                         Case{720, 1280, 6, 219, 431},    // higher than 35 % of the screen: 70 %
                         Case{1200, 1920, 3, 742, 536},   // the same on a tablet
                         Case{720, 720, 3, 318, 230}}) {  // higher than half the screen: halved
        AppHarnessOptions o = quietApp();
        o.configure = [c](fakes::FakePlatformHandles& f) {
            f.device->widthPx = c.w;
            f.device->heightPx = c.h;
        };
        AppHarness h(o);
        testing_support::StandInScenes elsewhere{h, {"scenetemplate"}};
        elsewhere.enter("scenes.myTraining", {{"selectedEx", {c.exercise}}, {"count", {5}}, {"rounds", 1}, {"timeRest", 5}});
        h.advance(300);
        const std::string sheet = "images/pushups/" + std::to_string(c.exercise) + ".png";
        // Without this flag the loop would check nothing, and the test would pass, if the sheet
        // were not on screen.
        bool found = false;
        for (auto& img : h.visibleImages()) {
            if (img.path != sheet) continue;
            found = true;
            // Exact equality holds because the fitted sizes are whole pixels.
            EXPECT_EQ(img.object->width, float(c.frameW)) << c.w << "x" << c.h << " exercise " << c.exercise;
            EXPECT_EQ(img.object->height, float(c.frameH)) << c.w << "x" << c.h << " exercise " << c.exercise;
            // Fitting changes the size only: the top edge stays 8 dp below the header in every
            // case.
            EXPECT_NEAR(img.bounds.yMin, h.ctx().headerH + 8 * h.ctx().dp, 0.5f);
        }
        EXPECT_TRUE(found) << c.w << "x" << c.h << " exercise " << c.exercise;
    }
}
