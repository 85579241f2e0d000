/*
 * Checks easing curves, timers, tweens and lifecycle listeners against virtual time. The tests
 * using EngineHarness start work on its scheduler, move time on with advance or suspendFor, and
 * then look at counters or at the properties of a box in the scene. The callbacks capture locals
 * by reference, so those locals have to outlive the last advance of their test.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/anim/Easing.h"
#include "engine/display/Rect.h"
#include "support/EngineHarness.h"

using namespace engine;
using testing_support::EngineHarness;

TEST(Easing, EveryEasingStartsAtZeroAndEndsAtOne) {
    for (Easing e : {Easing::linear, Easing::inSine, Easing::outSine, Easing::inOutSine, Easing::inQuad,
                     Easing::outQuad, Easing::inOutQuad, Easing::inQuart, Easing::outQuart, Easing::inOutQuart,
                     Easing::inBack, Easing::outBack}) {
        EXPECT_NEAR(ease(e, 0.f), 0.f, 1e-5f) << int(e);
        EXPECT_NEAR(ease(e, 1.f), 1.f, 1e-5f) << int(e);
    }
}

TEST(Easing, ShapesDifferInTheMiddle) {
    EXPECT_LT(ease(Easing::inQuad, 0.5f), 0.5f);
    EXPECT_GT(ease(Easing::outQuad, 0.5f), 0.5f);
    // A symmetric in-out curve passes through its middle: half the time gives half the way.
    EXPECT_NEAR(ease(Easing::inOutSine, 0.5f), 0.5f, 1e-5f);
    EXPECT_LT(ease(Easing::inQuart, 0.5f), ease(Easing::inQuad, 0.5f));
    // The back easings overshoot: below zero early on, above one near the end.
    EXPECT_LT(ease(Easing::inBack, 0.2f), 0.f);
    EXPECT_GT(ease(Easing::outBack, 0.8f), 1.f);
}

TEST(Timers, RepeatingTimerFiresEachIntervalUntilCancelled) {
    EngineHarness h;
    int ticks = 0;
    auto handle = h.scheduler().every(1000, [&] { ++ticks; });
    h.advance(999);
    EXPECT_EQ(ticks, 0);
    h.advance(1);
    EXPECT_EQ(ticks, 1);
    h.advance(3000);
    EXPECT_EQ(ticks, 4);
    h.scheduler().cancel(handle);
    h.advance(5000);
    EXPECT_EQ(ticks, 4);
}

TEST(Timers, LimitedIterationsAndOneShot) {
    EngineHarness h;
    int repeats = 0, once = 0;
    // The third argument limits the firings, so this timer stops after 300 ms although 2000 ms
    // pass. Without it a timer repeats until it is cancelled.
    h.scheduler().every(100, [&] { ++repeats; }, 3);
    h.scheduler().after(250, [&] { ++once; });
    h.advance(2000);
    EXPECT_EQ(repeats, 3);
    EXPECT_EQ(once, 1);
}

TEST(Timers, DoNotTickWhileSuspended) {
    EngineHarness h;
    int ticks = 0;
    h.scheduler().every(1000, [&] { ++ticks; });
    h.advance(1500);
    EXPECT_EQ(ticks, 1);
    // The timer has used 500 ms of its second interval here. The minute away adds nothing to it,
    // so another 500 ms complete the interval and bring the second tick.
    h.suspendFor(60);  // a minute away
    EXPECT_EQ(ticks, 1);
    h.advance(500);
    EXPECT_EQ(ticks, 2);
}

TEST(Timers, TimerBoundToAnObjectDiesWithIt) {
    EngineHarness h;
    auto& box = h.scene().add<Rect>(10, 10);
    int fired = 0;
    // The last argument ties the timer to the box; removing the box before 100 ms are over must
    // keep the callback from running.
    h.scheduler().after(100, [&] { ++fired; }, &box);
    box.removeSelf();
    h.advance(200);
    EXPECT_EQ(fired, 0);
}

TEST(Timers, TimerOfADestroyedOwnerIsInactiveBeforeItIsSwept) {
    EngineHarness h;
    auto& box = h.scene().add<Rect>(10, 10);
    const auto timer = h.scheduler().every(1000, [] {}, 0, &box);
    EXPECT_TRUE(h.scheduler().isActive(timer));
    box.removeSelf();
    h.advance(16);  // the box is destroyed after the timers of this frame ran
    EXPECT_FALSE(h.scheduler().isActive(timer));
}

TEST(Lifecycle, ARemovedListenerIsNotCalledEvenWhenRemovedDuringTheSameEvent) {
    EngineHarness h;
    std::vector<std::string> calls;
    // Declared ahead of the first listener, whose callback captures it by reference, and filled
    // only afterwards. Both subscriptions come after the harness, so they are released before it.
    platform::Subscription second;
    const auto first = h.rt().addLifecycleListener([&](engine::Lifecycle) {
        calls.push_back("first");
        second.reset();
    });
    second = h.rt().addLifecycleListener([&](engine::Lifecycle) { calls.push_back("second"); });
    h.suspendFor(1);
    // Going away and coming back are two events. The first listener hears both; the second is
    // dropped during the first event, before its turn.
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "first"}));
}

TEST(Tweens, MoveToTargetAndCompleteOnce) {
    EngineHarness h;
    auto& box = h.scene().add<Rect>(10, 10);
    int completed = 0;
    h.scheduler().tween(box, {.x = 100.f, .alpha = 0.f}, {.timeMs = 300, .onComplete = [&] { ++completed; }});
    h.advance(150);
    // Half of the 300 ms have passed, so x should be near 50. At an even pace x moves about 5.3 in
    // 16 ms, a little less than the tolerance.
    EXPECT_NEAR(box.x, 50.f, 6.f);
    EXPECT_GT(box.alpha, 0.f);
    h.advance(200);
    // After 350 ms the tween is over and the values must be exactly the targets, with no overshoot
    // from the 50 ms beyond its end.
    EXPECT_FLOAT_EQ(box.x, 100.f);
    EXPECT_FLOAT_EQ(box.alpha, 0.f);
    h.advance(1000);
    EXPECT_EQ(completed, 1);
}

TEST(Tweens, CancelledTweenNeverCompletesAndDelayHolds) {
    EngineHarness h;
    auto& box = h.scene().add<Rect>(10, 10);
    bool completed = false;
    auto t = h.scheduler().tween(box, {.y = 50.f}, {.timeMs = 100, .delayMs = 200, .onComplete = [&] { completed = true; }});
    h.advance(150);
    EXPECT_FLOAT_EQ(box.y, 0.f);  // still waiting for its delay
    h.scheduler().cancel(t);
    h.advance(500);
    EXPECT_FALSE(completed);
    EXPECT_FLOAT_EQ(box.y, 0.f);
}

TEST(Tweens, TargetRemovedMidwayIsDropped) {
    EngineHarness h;
    auto& box = h.scene().add<Rect>(10, 10);
    bool completed = false;
    h.scheduler().tween(box, {.x = 10.f}, {.timeMs = 100, .onComplete = [&] { completed = true; }});
    h.advance(32);
    box.removeSelf();
    h.advance(200);
    EXPECT_FALSE(completed);
}
