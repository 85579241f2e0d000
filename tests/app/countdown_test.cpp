/*
 * Runs a Countdown on the harness's simulated clock and checks the texts it shows, the reason it
 * ends with, its sound and vibration, and the TIMER_IS_ACTIVE flag. The fixture's start() hooks up
 * two callbacks that append to `shown` and `ends`, and h.advance() then moves time on so that the
 * ticks happen. Both lists and the cue counts keep growing through a test, so a second start adds
 * to what the first one left unless the test clears the lists.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "app/utils/countdown.h"
#include "engine/display/Group.h"
#include "support/AppHarness.h"

using app::Countdown;
using app::CountdownEnd;
using app::CountdownStep;
using testing_support::AppHarness;

namespace {

constexpr const char* kChord = "sounds/Chord.mp3";

// A countdown run for an owner in the overlay layer, recording what it showed and how it ended.
struct CountdownRun : ::testing::Test {
    AppHarness h;
    engine::Group* owner = &h.runtime().stage().overlayLayer().add<engine::Group>();
    std::vector<std::string> shown;
    std::vector<CountdownEnd> ends;
    // Declared after the harness and the two lists, so it is destroyed before them and its
    // callbacks cannot reach a list that is already gone.
    Countdown countdown{h.ctx()};

    void start(int seconds, bool vibrate = true) {
        countdown.start(*owner, {.seconds = seconds,
                                 .cue = {kChord, vibrate},
                                 .onChange = [this](int left, CountdownStep) { shown.push_back(Countdown::format(left)); },
                                 .onEnd = [this](CountdownEnd why) { ends.push_back(why); }});
    }
    // Counts every chord since the harness was built, so a test with several runs compares against
    // an earlier count.
    int chords() { return int(std::count(h.fake().audio->played.begin(), h.fake().audio->played.end(), kChord)); }
    int vibrations() { return h.fake().vibration->count; }
};

}  // namespace

TEST(CountdownText, MinutesAndSecondsInTwoDigits) {
    // Minutes are not folded into hours: 6005 s is 100 * 60 + 5 and gives "100:05", where two
    // digits are the least and not the limit.
    const std::vector<std::pair<int, std::string>> cases{
        {90, "01:30"}, {45, "00:45"}, {125, "02:05"}, {0, "00:00"}, {9, "00:09"}, {600, "10:00"}, {6005, "100:05"}};
    for (const auto& [seconds, text] : cases) EXPECT_EQ(Countdown::format(seconds), text) << seconds;
}

TEST_F(CountdownRun, TicksEverySecondAndEndsAtZeroWithItsCue) {
    start(3);
    // The first text comes from start() itself, before any time has passed.
    EXPECT_EQ(shown, (std::vector<std::string>{"00:03"}));
    EXPECT_TRUE(h.ctx().TIMER_IS_ACTIVE());
    // 999 ms and then 1 ms pin the tick to the full second: nothing may change before it.
    h.advance(999);
    EXPECT_EQ(shown.back(), "00:03");
    h.advance(1);
    EXPECT_EQ(shown.back(), "00:02");
    EXPECT_TRUE(ends.empty());
    h.advance(2000);
    EXPECT_EQ(shown, (std::vector<std::string>{"00:03", "00:02", "00:01", "00:00"}));
    EXPECT_EQ(ends, std::vector<CountdownEnd>{CountdownEnd::reachedZero});
    EXPECT_EQ(chords(), 1);
    EXPECT_EQ(vibrations(), 1);
    EXPECT_FALSE(h.ctx().TIMER_IS_ACTIVE());
    // More time after the end must add nothing. Four texts for three seconds are right, because
    // the starting value counts as well.
    h.advance(5000);
    EXPECT_EQ(shown.size(), 4u);
    EXPECT_EQ(ends.size(), 1u);
}

TEST_F(CountdownRun, AddingThirtySecondsShowsAtOnceWithoutLimit) {
    start(90);
    h.advance(40'000);
    ASSERT_EQ(countdown.text(), "00:50");
    // 90 s less 40 s leaves 50 s, and 30 s more gives 80 s, shown as "01:20" without waiting for
    // the next tick.
    countdown.add(30);
    EXPECT_EQ(shown.back(), "01:20");
    countdown.add(30);
    EXPECT_EQ(shown.back(), "01:50");
    // From 110 s, 200 additions of 30 s give 6110 s, which is 101 minutes and 50 seconds.
    for (int i = 0; i < 200; ++i) countdown.add(30);
    EXPECT_EQ(countdown.text(), "101:50");
    h.advance(1000);
    EXPECT_EQ(countdown.text(), "101:49");
}

TEST_F(CountdownRun, StopEndsWithTheCueAndCancelEndsSilently) {
    start(60, /*vibrate=*/false);
    countdown.stop();
    EXPECT_EQ(ends, std::vector<CountdownEnd>{CountdownEnd::stopped});
    EXPECT_EQ(chords(), 1);
    EXPECT_EQ(vibrations(), 0);
    EXPECT_FALSE(h.ctx().TIMER_IS_ACTIVE());

    start(60);
    countdown.cancel();
    // One second more than the cancelled run had left, so an end that still came would show up.
    // `ends` and the chord count keep the 1 from the stop above.
    h.advance(61'000);
    EXPECT_EQ(ends.size(), 1u);
    EXPECT_EQ(chords(), 1);
    EXPECT_FALSE(h.ctx().TIMER_IS_ACTIVE());
    // Nothing runs: stop and add do nothing.
    countdown.stop();
    countdown.add(30);
    EXPECT_EQ(ends.size(), 1u);
    // After a cancel the text keeps the last value, so the 30 s were not added to it.
    EXPECT_EQ(countdown.text(), "01:00");
}

TEST_F(CountdownRun, TimeAwayIsTakenOffNeverBelowZeroNorAboveWhatWasLeft) {
    struct Case {
        int awaySeconds;
        std::string shownAfter;  // empty: the countdown ended on resume
    };
    // Each case leaves with 30 s on the countdown. 29 s away leaves 1 s; exactly 30 s already ends
    // it; a clock set back an hour gives 30 s and not 3630 s.
    const std::vector<Case> cases{{10, "00:20"}, {29, "00:01"}, {30, ""}, {40, ""}, {6 * 3600, ""}, {-3600, "00:30"}};
    for (const Case& c : cases) {
        shown.clear();
        ends.clear();
        start(31);
        h.advance(1000);
        ASSERT_EQ(countdown.text(), "00:30");
        // The chord count runs on from case to case, so only the difference belongs to this one.
        const int chordsBefore = chords();
        h.runtime().suspend();
        if (c.awaySeconds >= 0)
            h.clock().advanceMs(int64_t(c.awaySeconds) * 1000);
        else
            h.clock().shiftWallMs(int64_t(c.awaySeconds) * 1000);  // the clock was set backwards
        h.runtime().resume();
        // The checks come after one short step of the app, not straight after resume().
        h.advance(16);
        if (c.shownAfter.empty()) {
            EXPECT_EQ(ends, std::vector<CountdownEnd>{CountdownEnd::ranOutWhileAway}) << c.awaySeconds;
            EXPECT_EQ(chords(), chordsBefore + 1) << c.awaySeconds;
            EXPECT_FALSE(h.ctx().TIMER_IS_ACTIVE()) << c.awaySeconds;
        } else {
            EXPECT_TRUE(ends.empty()) << c.awaySeconds;
            EXPECT_EQ(shown.back(), c.shownAfter) << c.awaySeconds;
            // A countdown that survived must also go on ticking, which the text alone would not
            // show.
            h.advance(1000);
            EXPECT_LT(countdown.secondsLeft(), 30) << c.awaySeconds;
            // Ends the run without a cue or an entry in `ends`, so the next case starts from rest.
            countdown.cancel();
        }
    }
}

TEST_F(CountdownRun, ACountdownThatWaitsGoesOnFromWhereItWasAfterTimeAway) {
    countdown.start(*owner, {.seconds = 5,
                             .timeAway = app::TimeAway::waits,
                             .onChange = [this](int left, CountdownStep) { shown.push_back(Countdown::format(left)); },
                             .onEnd = [this](CountdownEnd why) { ends.push_back(why); }});
    h.advance(1000);
    // Far longer than the 4 s left, so a countdown that took the time off would have ended here.
    h.suspendFor(60);
    EXPECT_EQ(countdown.text(), "00:04");
    EXPECT_TRUE(h.ctx().TIMER_IS_ACTIVE());
    // Stops 100 ms short of the remaining 4 s, which shows that not even a part of a second was
    // lost while away.
    h.advance(3900);
    EXPECT_TRUE(ends.empty());
    h.advance(100);
    EXPECT_EQ(shown, (std::vector<std::string>{"00:05", "00:04", "00:03", "00:02", "00:01", "00:00"}));
    EXPECT_EQ(ends, std::vector<CountdownEnd>{CountdownEnd::reachedZero});
}

TEST_F(CountdownRun, TimerIsActiveFollowsEveryCountdownThatRuns) {
    start(5);
    {
        Countdown other(h.ctx());
        // No callbacks and no cue are given here, so a countdown must run without them.
        other.start(*owner, {.seconds = 2});
        h.advance(2000);
        EXPECT_FALSE(other.isRunning());
        // `other` has ended but the first one still has 3 s left, so the flag cannot be a plain
        // switch that whichever ends first turns off.
        EXPECT_TRUE(h.ctx().TIMER_IS_ACTIVE());
        other.start(*owner, {.seconds = 60});
    }  // destroyed while running
    EXPECT_TRUE(h.ctx().TIMER_IS_ACTIVE());
    // The owner goes (the screen's view is discarded): its countdown goes with it.
    owner->removeSelf();
    h.advance(16);
    EXPECT_FALSE(h.ctx().TIMER_IS_ACTIVE());
    h.advance(10'000);
    // Losing the owner ends the countdown without calling onEnd, even after the time it had left.
    EXPECT_TRUE(ends.empty());
}

TEST_F(CountdownRun, AnEndHandlerMayStartTheNextPhase) {
    // A preparation of 2 s without a cue, then a phase of 3 s with the chord.
    countdown.start(*owner, {.seconds = 2, .onEnd = [this](CountdownEnd) {
                                 // By the time the handler is called the ended run no longer
                                 // counts as active. The same object can therefore be started
                                 // again from inside it.
                                 EXPECT_FALSE(h.ctx().TIMER_IS_ACTIVE());
                                 start(3);
                             }});
    h.advance(2000);
    EXPECT_EQ(chords(), 0);
    EXPECT_TRUE(countdown.isRunning());
    EXPECT_EQ(countdown.text(), "00:03");
    h.advance(3000);
    // Only the second phase records its end, as the first used a handler of its own, so a single
    // entry is right.
    EXPECT_EQ(ends, std::vector<CountdownEnd>{CountdownEnd::reachedZero});
    EXPECT_EQ(chords(), 1);
}
