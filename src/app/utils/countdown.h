#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/anim/Scheduler.h"
#include "platform/Subscription.h"

namespace engine {
class DisplayObject;
enum class Lifecycle;
}  // namespace engine

namespace app {

struct AppContext;

// What marks the end of a countdown: a sound and, when asked for, one vibration.
struct CountdownCue {
    std::string sound;  // below the asset directory; empty: silent
    bool vibrate = false;
    void give(AppContext& ctx) const;
};

// Why the countdown shows a new number.
enum class CountdownStep { started, tick, added, resumed };
// How a countdown ended.
enum class CountdownEnd { reachedZero, stopped, ranOutWhileAway };
// What the time the app spends away does: it counts (taken off on resume), or the
// countdown just waits, as a short preparation does.
enum class TimeAway { counts, waits };

struct CountdownOptions {
    int seconds = 0;
    CountdownCue cue;
    TimeAway timeAway = TimeAway::counts;
    // Shows the seconds left: on start, on every tick (0 included), after add() and after a resume.
    std::function<void(int secondsLeft, CountdownStep step)> onChange;
    // Runs once, after the cue, when the countdown reaches 0, is stopped or ran out while the app
    // was away; never after cancel(). It may start this countdown again.
    std::function<void(CountdownEnd why)> onEnd;
};

// The countdown of a rest or a timed exercise: a 1000 ms tick, +seconds at any time,
// and on resume the wall-clock time away is taken off (never less than nothing, so the
// countdown never grows, and never below 0, which ends it). The app's TIMER_IS_ACTIVE
// is true exactly while some countdown runs. A countdown runs for an owner (the
// screen's view): when the owner goes, its timer goes with it.
class Countdown {
public:
    explicit Countdown(AppContext& ctx);
    ~Countdown();
    Countdown(const Countdown&) = delete;
    Countdown& operator=(const Countdown&) = delete;

    // Starts anew; a countdown that still runs is cancelled first. Seconds of 0 or less end it at once.
    void start(engine::DisplayObject& owner, CountdownOptions options);
    bool isRunning() const;
    int secondsLeft() const { return left_; }
    std::string text() const { return format(left_); }
    // Adds seconds to a running countdown, without an upper limit.
    void add(int seconds);
    // Ends a running countdown now, with its cue and onEnd.
    void stop();
    // Ends a running countdown now, silently: no cue, no onEnd.
    void cancel();

    // Two-digit minutes, ":", two-digit seconds: 90 shows "01:30", 125 "02:05".
    static std::string format(int seconds);

private:
    void tick();
    void onLifecycle(engine::Lifecycle event);
    void finish(CountdownEnd why);
    void release();

    AppContext& ctx_;
    CountdownOptions options_;
    engine::TimerHandle timer_;
    platform::Subscription lifecycleListener_;
    int left_ = 0;
    std::optional<int64_t> suspendedAt_;  // wall-clock seconds
    int leftAtSuspend_ = 0;
};

}  // namespace app
