/*
 * Runs the warm-up scene from its setup popup through twelve exercises to the scene that follows.
 * An exercise is either counted, waiting for the user with its repetitions on screen, or timed, in
 * passes of a five-second preparation and a phase with a clock, a bar and sounds. The stored
 * automatic switch decides whether exercises that are otherwise counted run timed as well. Tests
 * move the fake time forward and judge by what is on screen, what was played and what was stored,
 * so the order of advances within a test matters. Time away from the app and the ways of leaving
 * early are covered too.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "app/data/store.h"
#include "app/data/warmup.h"
#include "engine/display/Rect.h"
#include "engine/display/Sprite.h"
#include "engine/widgets/Switch.h"
#include "support/AppHarness.h"
#include "support/StandInScenes.h"

using app::Table;
using testing_support::AppHarness;
using testing_support::AppHarnessOptions;
using testing_support::StandInScenes;

namespace {

// The beep marks the start of a timed phase and its last five seconds; the chord marks the end of
// a phase or a stop by the user.
const std::string kBeep = "sounds/beep3.mp3", kChord = "sounds/Chord.mp3";

// An argument left empty writes no row for that setting, which is how a test gets a user who has
// never set it.
AppHarnessOptions seeded(const std::string& warmAuto, const std::string& vibro = "") {
    AppHarnessOptions o;
    o.seed = [warmAuto, vibro](app::Store& s) {
        s.insert(Table::settings, "language", "ENG");
        s.insert(Table::settings, "firstView", "true");
        if (!warmAuto.empty()) s.insert(Table::settings, "warmAuto", warmAuto);
        if (!vibro.empty()) s.insert(Table::settings, "vibro", vibro);
    };
    return o;
}

// Walks the tree depth first and gives the first switch found, or null when there is none.
const engine::Switch* findSwitch(const engine::DisplayObject& o) {
    if (auto* s = dynamic_cast<const engine::Switch*>(&o)) return s;
    if (!o.isGroup()) return nullptr;
    for (const auto& c : static_cast<const engine::Group&>(o).children())
        if (auto* s = findSwitch(*c)) return s;
    return nullptr;
}

struct WarmUp : ::testing::Test {
    explicit WarmUp(const std::string& warmAuto = "", const std::string& vibro = "") : h(seeded(warmAuto, vibro)) {}

    AppHarness h;
    StandInScenes elsewhere{h, {"scenetemplate", "scenes.training", "scenes.test", "scenes.programchange"}};

    std::string str(const std::string& key) { return h.ctx().str(key); }
    void enter(nlohmann::json params = nlohmann::json::object()) { elsewhere.enter("scenes.razminka", params); }
    // The setup popup's switch; none when the popup is not shown.
    const engine::Switch* autoSwitch() { return findSwitch(h.runtime().stage()); }
    // Enters, sets the switch and answers `ok`: exercise 1 comes.
    void begin(bool autoOn, nlohmann::json params = nlohmann::json::object()) {
        enter(params);
        ASSERT_TRUE(autoSwitch());
        // A tap flips the switch, so it is made only when the state differs from the one wanted.
        if (autoSwitch()->isOn() != autoOn) {
            ASSERT_TRUE(h.tapImage("images/switch.png"));
        }
        ASSERT_TRUE(h.tapText(str("ok")));
        h.advance(200);
    }
    void seconds(double s) { h.advance(int(s * 1000)); }
    // Tells whether the button was there to tap, and lets 300 ms pass either way; later times in a
    // test include them.
    bool next() {
        const bool tapped = h.tapText(str("nextBtn"));
        h.advance(300);
        return tapped;
    }
    // Any visible picture under the warm-up's folder is taken as the animation; rfind with
    // position 0 tests only the start of the path.
    const engine::Sprite* animation() {
        for (const auto& i : h.visibleImages())
            if (i.path.rfind("images/razminka/", 0) == 0) return dynamic_cast<const engine::Sprite*>(i.object);
        return nullptr;
    }
    // The exercise whose animation and text are on screen; 0 when none or they disagree.
    int shownExercise() {
        const auto* a = animation();
        // The sheet on screen picks the number and its text must then be visible as well, so an
        // animation left over from another exercise gives 0.
        for (int n = 1; a && n <= app::warmup::exerciseCount; ++n)
            if (a->sheet().path == app::warmup::sheetPath(n)) return h.shows(str(app::warmup::textKey(n))) ? n : 0;
        return 0;
    }
    // The heading of the preparation on screen, as its key; empty when none is.
    std::string heading() {
        for (const char* key : {"prepare_text", "second_text", "other_leg", "rest_text"})
            if (h.shows(str(key))) return key;
        return "";
    }
    // The repetitions on screen ("x" and a number); empty when none are.
    std::string repetitions() {
        for (const auto& t : h.visibleTexts())
            if (t.text.size() > 1 && t.text[0] == 'x' &&
                std::all_of(t.text.begin() + 1, t.text.end(), [](char c) { return c >= '0' && c <= '9'; }))
                return t.text;
        return "";
    }
    // This is the fake's own list, not a copy: clearing it through this reference starts the count
    // afresh.
    std::vector<std::string>& played() { return h.fake().audio->played; }
    long timesPlayed(const std::string& sound) { return std::count(played().begin(), played().end(), sound); }
    bool timerActive() { return h.ctx().TIMER_IS_ACTIVE(); }
};

// TEST_F builds its fixture without arguments, so a different stored setting needs a fixture of
// its own.
struct WarmUpStoredOn : WarmUp {
    WarmUpStoredOn() : WarmUp("true") {}
};
struct WarmUpWithoutVibration : WarmUp {
    WarmUpWithoutVibration() : WarmUp("false", "false") {}
};

}  // namespace

TEST_F(WarmUp, AMissingAutoSettingIsStoredOffAndTheSwitchStartsOff) {
    enter();
    // Entering the scene writes the missing row at once, before the popup is answered.
    EXPECT_EQ(h.setting("warmAuto"), "false");
    EXPECT_TRUE(h.shows(str("warmup_set")));
    EXPECT_TRUE(h.shows(str("switchOnAuto")));
    ASSERT_TRUE(autoSwitch());
    EXPECT_FALSE(autoSwitch()->isOn());
    EXPECT_EQ(shownExercise(), 0);  // nothing begins before the answer
    // The screen is kept awake from the moment of entry.
    EXPECT_FALSE(h.fake().device->screenSleepEnabled());
}

TEST_F(WarmUpStoredOn, TheSwitchStartsAsStoredAndOkStoresItsNewState) {
    enter();
    ASSERT_TRUE(autoSwitch());
    EXPECT_TRUE(autoSwitch()->isOn());
    ASSERT_TRUE(h.tapImage("images/switch.png"));
    ASSERT_TRUE(h.tapText(str("ok")));
    h.advance(200);
    // Stored as on, flipped once and confirmed: the new state is both saved and used for exercise
    // 1.
    EXPECT_EQ(h.setting("warmAuto"), "false");
    EXPECT_FALSE(autoSwitch());
    EXPECT_EQ(shownExercise(), 1);
    EXPECT_EQ(repetitions(), "x10");  // switched off: exercise 1 is counted
}

TEST_F(WarmUp, WithTheSwitchOffOnlyExercisesTwoFiveAndElevenRunTimed) {
    // What each exercise shows: the repetitions, or empty for a timed one.
    const std::vector<std::string> shown{"x10", "", "x20", "x20", "", "x15", "x20", "x10", "x10", "x20", "", "x20"};
    begin(false);
    for (int n = 1; n <= 12; ++n) {
        ASSERT_EQ(shownExercise(), n);
        // An empty entry stands for a timed exercise, which opens with a heading and a countdown
        // from 5 in place of repetitions.
        const bool timed = shown[size_t(n - 1)].empty();
        EXPECT_EQ(heading(), timed ? "prepare_text" : "") << n;
        EXPECT_EQ(timerActive(), timed) << n;
        EXPECT_EQ(h.shows("5"), timed) << n;
        EXPECT_EQ(repetitions(), shown[size_t(n - 1)]) << n;
        if (!timed) {
            // Two timed passes of exercise 1 would take 2 x (5 + 15) = 40 s, so a clock running by
            // mistake would have moved on by now.
            seconds(40);  // a counted exercise waits for the user
            EXPECT_EQ(shownExercise(), n);
        }
        ASSERT_TRUE(next()) << n;
    }
}

TEST_F(WarmUp, WithTheSwitchOnTheFirstExerciseRunsTwoPassesOfFifteenSeconds) {
    begin(true);
    ASSERT_EQ(shownExercise(), 1);
    EXPECT_EQ(repetitions(), "");
    EXPECT_EQ(heading(), "prepare_text");
    EXPECT_TRUE(h.shows("5"));
    EXPECT_TRUE(timerActive());
    seconds(1);
    EXPECT_TRUE(h.shows("4"));
    // The preparation's five seconds are now over, and the first phase shows its full 15 seconds.
    seconds(4);
    EXPECT_EQ(heading(), "");
    EXPECT_TRUE(h.shows("00:15"));
    seconds(1);
    EXPECT_TRUE(h.shows("00:14"));
    EXPECT_EQ(timesPlayed(kChord), 0);
    // 1 + 14 s complete the phase. The chord sounds, and the second pass begins with a preparation
    // of its own instead of going straight on.
    seconds(14);
    EXPECT_EQ(timesPlayed(kChord), 1);
    EXPECT_EQ(heading(), "second_text");
    EXPECT_TRUE(h.shows("5"));
    EXPECT_FALSE(h.shows("00:00"));
    EXPECT_EQ(shownExercise(), 1);
    seconds(5);
    EXPECT_TRUE(h.shows("00:15"));
    // After the second pass exercise 2 follows without a tap.
    seconds(15);
    EXPECT_EQ(timesPlayed(kChord), 2);
    EXPECT_EQ(shownExercise(), 2);
    EXPECT_EQ(heading(), "prepare_text");
}

TEST_F(WarmUp, EachPassAfterTheFirstPlaysTheAnimationBackwards) {
    begin(true);
    ASSERT_TRUE(animation());
    EXPECT_EQ(animation()->sequenceName(), "forward");
    EXPECT_TRUE(animation()->isPlaying());
    // 5 s of preparation and 15 s of exercise.
    seconds(20);  // the first pass is over; the second preparation runs
    ASSERT_TRUE(animation());
    // The direction is already set during the preparation, but the animation stands still until
    // the phase begins.
    EXPECT_EQ(animation()->sequenceName(), "backward");
    EXPECT_FALSE(animation()->isPlaying());
    seconds(5);
    EXPECT_TRUE(animation()->isPlaying());
    EXPECT_EQ(animation()->sequenceName(), "backward");
}

TEST_F(WarmUp, PreparationHeadingsFollowThePassesOfEachExercise) {
    struct Case {
        int exercise;
        std::vector<std::string> headings;
    };
    // The number of headings is the number of passes: four for exercises 9 and 10, two for
    // exercise 11, whose second pass is announced as a rest.
    const std::vector<Case> cases{{9, {"prepare_text", "second_text", "other_leg", "second_text"}},
                                  {10, {"prepare_text", "second_text", "other_leg", "second_text"}},
                                  {11, {"prepare_text", "rest_text"}}};
    begin(true);
    // Eight taps lead from exercise 1 to exercise 9; a tap skips whatever passes are left.
    for (int n = 1; n < 9; ++n) ASSERT_TRUE(next());
    for (const Case& c : cases) {
        ASSERT_EQ(shownExercise(), c.exercise);
        // One pass is the five seconds of preparation plus the exercise's own time from the table.
        const int pass = 5 + app::warmup::exercise(c.exercise).seconds;
        std::vector<std::string> headings;
        for (size_t p = 0; p < c.headings.size(); ++p) {
            // The heading has to be read before time moves on, since it disappears when the phase
            // begins.
            headings.push_back(heading());
            seconds(pass);
        }
        EXPECT_EQ(headings, c.headings) << c.exercise;
        h.advance(200);
        EXPECT_EQ(shownExercise(), c.exercise + 1);
    }
}

TEST_F(WarmUp, ATimedPhaseOfTwentySecondsBeepsAtItsStartAndAtItsLastFiveSecondsThenTheChord) {
    begin(false);
    ASSERT_TRUE(next());  // exercise 2, timed, 20 s
    played().clear();
    // Only differences count here, because vibrations from before this point stay in the total.
    const int vibrationsBefore = h.fake().vibration->count;
    seconds(4.5);
    EXPECT_TRUE(played().empty());
    seconds(1);  // the phase has started
    EXPECT_EQ(played(), std::vector<std::string>{kBeep});
    seconds(14);  // 6 s left
    // With six seconds left the start beep is still the only one.
    EXPECT_EQ(played(), std::vector<std::string>{kBeep});
    seconds(5);  // 1 s left
    // One beep at the start and one each at 5, 4, 3, 2 and 1 s left make six.
    EXPECT_EQ(timesPlayed(kBeep), 6);
    seconds(1);
    std::vector<std::string> expected(6, kBeep);
    expected.push_back(kChord);
    EXPECT_EQ(played(), expected);
    // The chord vibrates, and so does the next preparation.
    EXPECT_EQ(h.fake().vibration->count, vibrationsBefore + 2);
}

TEST_F(WarmUp, TheBarShrinksByItsShareOfTheWidthEachSecond) {
    begin(false);
    ASSERT_TRUE(next());
    seconds(5.5);
    ASSERT_TRUE(h.shows("00:20"));
    // Finds the bar by the red and green parts of its fill colour and gives its width, or -1 when
    // no such rectangle exists. The walk does not stop at a match, so with several the last one
    // visited would count.
    auto barWidth = [&] {
        float width = -1;
        std::function<void(const engine::DisplayObject&)> walk = [&](const engine::DisplayObject& o) {
            if (auto* r = dynamic_cast<const engine::Rect*>(&o); r && r->fillColor && r->fillColor->r == 0xFB &&
                                                                  r->fillColor->g == 0x8C)
                width = r->width;
            if (o.isGroup())
                for (const auto& c : static_cast<const engine::Group&>(o).children()) walk(*c);
        };
        walk(h.runtime().stage());
        return width;
    };
    // Within the first second of the phase the bar still has the full screen width.
    EXPECT_FLOAT_EQ(barWidth(), h.ctx().W);
    seconds(5);
    EXPECT_TRUE(h.shows("00:15"));
    // With 15 of 20 seconds left, three quarters of the width remain.
    EXPECT_NEAR(barWidth(), h.ctx().W * 15 / 20, 0.01f);
}

TEST_F(WarmUp, NextDuringAPreparationStopsItWithTheChordAndShowsTheNextExercise) {
    begin(false);
    ASSERT_TRUE(next());
    ASSERT_EQ(heading(), "prepare_text");
    seconds(2);
    // Drops the sounds made so far, so that the chord found next can only come from the stop.
    played().clear();
    ASSERT_TRUE(next());
    EXPECT_EQ(played(), std::vector<std::string>{kChord});
    EXPECT_FALSE(timerActive());
    EXPECT_EQ(heading(), "");
    // Two seconds into a countdown from 5, a preparation that had not been stopped would show 3.
    EXPECT_FALSE(h.shows("3"));
    EXPECT_EQ(shownExercise(), 3);
    EXPECT_EQ(repetitions(), "x20");
    // Exercise 2 had 3 s of preparation and 20 s of exercise left; 30 s are enough for a timer
    // still alive to make itself heard.
    seconds(30);
    EXPECT_EQ(played().size(), 1u);  // nothing of exercise 2 goes on
}

TEST_F(WarmUp, AfterTheLastExerciseTheDestinationFollows) {
    struct Case {
        nlohmann::json params;
        std::string scene;
    };
    // Without a nextscene parameter the warm-up leads to training; otherwise the given name is
    // looked up under the scenes prefix.
    for (const Case& c : {Case{nlohmann::json::object(), "scenes.training"}, Case{{{"nextscene", "test"}}, "scenes.test"},
                          Case{{{"nextscene", "programchange"}}, "scenes.programchange"}}) {
        begin(false, c.params);
        // Eleven taps reach exercise 12; the twelfth, below, is the one that leaves the scene.
        for (int n = 1; n < app::warmup::exerciseCount; ++n) ASSERT_TRUE(next()) << c.scene << " " << n;
        ASSERT_EQ(shownExercise(), 12) << c.scene;
        EXPECT_EQ(h.sceneName(), "scenes.razminka");
        ASSERT_TRUE(next());
        h.advance(300);
        EXPECT_EQ(h.sceneName(), c.scene);
        ASSERT_TRUE(elsewhere.last());
        // The nextscene parameter is used up here and is not handed to the destination.
        EXPECT_EQ(elsewhere.last()->params, nlohmann::json::object()) << c.scene;
    }
}

TEST_F(WarmUp, ReleaseInTheSetupPopupGoesStraightToTheDestinationAndStoresTheSwitch) {
    enter({{"nextscene", "test"}});
    ASSERT_TRUE(h.tapImage("images/switch.png"));
    ASSERT_TRUE(h.tapText(str("release")));
    h.advance(400);
    EXPECT_EQ(h.sceneName(), "scenes.test");
    // Skipping from the popup still saves the switch, so the choice holds for the next warm-up.
    EXPECT_EQ(h.setting("warmAuto"), "true");
    // No exercise had begun, so there is nothing to stop and no chord.
    EXPECT_TRUE(played().empty());
}

TEST_F(WarmUp, SkipDuringATimedPhaseStopsItWithTheChordAndGoesOn) {
    begin(true);
    // Five seconds of preparation are over and about two of the first phase have run.
    seconds(7);
    ASSERT_TRUE(timerActive());
    ASSERT_TRUE(h.tapText(str("release")));
    h.advance(400);
    EXPECT_EQ(h.sceneName(), "scenes.training");
    EXPECT_FALSE(timerActive());
    EXPECT_EQ(played().back(), kChord);
}

TEST_F(WarmUp, TheBackKeyDoesNothingWhileATimerRuns) {
    begin(false);
    ASSERT_TRUE(next());  // exercise 2: preparation
    // The key is ignored in the preparation as well as in the timed phase, since a timer is active
    // in both.
    h.keyPress("back");
    h.advance(400);
    EXPECT_EQ(h.sceneName(), "scenes.razminka");
    seconds(6);  // timed phase
    ASSERT_TRUE(h.shows("00:19"));
    h.keyPress("back");
    h.advance(400);
    EXPECT_EQ(h.sceneName(), "scenes.razminka");
    // Exercise 3 is counted, so no timer is active and the same key now leads home.
    ASSERT_TRUE(next());  // exercise 3: counted, nothing runs
    h.keyPress("back");
    h.advance(400);
    EXPECT_EQ(h.sceneName(), "scenetemplate");
}

TEST_F(WarmUp, TheBackKeyOverTheSetupPopupStoresTheSwitchAndGoesHome) {
    enter();
    ASSERT_TRUE(h.tapImage("images/switch.png"));
    // Over the popup the back key saves the switch as the popup's own buttons do, then leaves.
    h.keyPress("back");
    h.advance(400);
    EXPECT_EQ(h.sceneName(), "scenetemplate");
    EXPECT_EQ(h.setting("warmAuto"), "true");
    EXPECT_FALSE(autoSwitch());
}

TEST_F(WarmUpWithoutVibration, TheHeaderBackButtonGivesTheStopCueAlsoWhenNothingRuns) {
    begin(false);
    // Exercise 1 is counted here, so no timer runs, yet the header button plays the chord. The
    // vibration that goes with it is held back by the stored setting.
    ASSERT_TRUE(h.tapImage("images/nazad.png"));
    h.advance(400);
    EXPECT_EQ(played(), std::vector<std::string>{kChord});
    EXPECT_EQ(h.fake().vibration->count, 0);
    EXPECT_EQ(h.sceneName(), "scenetemplate");
}

TEST_F(WarmUp, AfterTimeAwayTheTimedPhaseGoesOnOrTheNextExerciseFollows) {
    begin(true);
    seconds(5);  // 15 s left in the first pass of exercise 1
    ASSERT_TRUE(h.shows("00:15"));
    // Time away counts towards a timed phase: 15 - 10 leaves 5 s on the clock.
    h.suspendFor(10);
    EXPECT_TRUE(h.shows("00:05"));
    EXPECT_TRUE(timerActive());
    // 40 s away outlast the 5 s left. On return the chord sounds and exercise 2 follows, so the
    // second pass of exercise 1 is dropped.
    h.suspendFor(40);  // runs out while away, with a pass still to do
    EXPECT_EQ(played().back(), kChord);
    h.advance(300);
    EXPECT_EQ(shownExercise(), 2);
    EXPECT_EQ(heading(), "prepare_text");
}

TEST_F(WarmUp, APreparationWaitsWhileTheAppIsAway) {
    begin(true);
    seconds(1);
    ASSERT_TRUE(h.shows("4"));
    // A preparation, unlike a timed phase, does not count time away: it still shows 4 after a
    // minute and needs its remaining 4 s.
    h.suspendFor(60);
    EXPECT_TRUE(h.shows("4"));
    EXPECT_EQ(heading(), "prepare_text");
    seconds(4);
    EXPECT_TRUE(h.shows("00:15"));
}

TEST(WarmUpTable, AnimationTimesFollowTheFrameCount) {
    struct Case {
        int exercise, frames, ms;
    };
    // The time depends on the exercise as well as the frames. Exercise 2 has steps: 12 frames take
    // 1000 ms, 13 and 16 take 1600, 17 take 2200. Exercise 1 takes 2000 ms with 3 frames or with
    // 10.
    for (auto [exercise, frames, ms] : {Case{1, 10, 2000}, Case{1, 3, 2000}, Case{2, 17, 2200}, Case{2, 16, 1600},
                                        Case{2, 13, 1600}, Case{2, 12, 1000}, Case{6, 2, 2000}, Case{7, 3, 3000},
                                        Case{4, 10, 1000}})
        EXPECT_EQ(app::warmup::animationMs(exercise, frames), ms) << exercise << " with " << frames;
    std::vector<int> times;
    // The second check uses the frame counts of the table itself, which gives the times the
    // scene's own animations get.
    for (int n = 1; n <= 12; ++n) times.push_back(app::warmup::animationMs(n, app::warmup::exercise(n).frames));
    EXPECT_EQ(times, (std::vector<int>{2000, 1000, 1000, 1000, 1000, 2000, 3000, 1000, 1000, 1000, 1000, 1000}));
}
