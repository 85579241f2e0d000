#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "engine/anim/Easing.h"
#include "engine/display/DisplayObject.h"

namespace engine {

// Identifies a timer or a tween so that it can be cancelled; 0 is "none".
struct TimerHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

// Target values of a tween; unset fields are left alone.
struct TweenTo {
    std::optional<float> x, y, alpha, xScale, yScale, width, height, rotation;
};

struct TweenOptions {
    int timeMs = 500;
    int delayMs = 0;
    Easing easing = Easing::linear;
    // After every step that moved the target, the last one included.
    std::function<void()> onStep;
    std::function<void()> onComplete;
};

// Timers and tweens on the engine's time. The runtime feeds it time that does
// not move while the app is suspended, so nothing ticks then. Entries bound to
// an owner object die with it; a callback never runs on a destroyed object.
class Scheduler {
public:
    TimerHandle after(int delayMs, std::function<void()> action, DisplayObject* owner = nullptr);
    // Repeats every intervalMs; iterations 0 repeats until cancelled.
    TimerHandle every(int intervalMs, std::function<void()> action, int iterations = 0,
                      DisplayObject* owner = nullptr);
    TimerHandle tween(DisplayObject& target, TweenTo to, TweenOptions options);
    void cancel(TimerHandle handle);
    // Cancels every tween of the target (timers stay).
    void cancelTweensOf(const DisplayObject& target);
    bool isActive(TimerHandle handle) const;

    // Runs everything due up to nowMs, in time order.
    void update(int64_t nowMs);
    int64_t now() const { return now_; }
    bool hasRunningTweens() const;
    // Whether the last update ran a timer or moved a tween (the frame must be drawn).
    bool lastUpdateDidWork() const { return didWork_; }
    // Whether the last update did nothing but move these objects by tweens: no timer
    // or tween callback ran and no other object was tweened.
    bool lastUpdateOnlyMoved(const std::vector<const DisplayObject*>& objects) const;
    // Engine time at which the next timer fires, if any.
    std::optional<int64_t> nextTimerDue() const;

private:
    struct Timer {
        int64_t due;
        int interval;
        int remaining;  // 0: forever
        std::function<void()> action;
        bool owned;
        std::weak_ptr<void> owner;
    };
    struct Tween {
        Ref<DisplayObject> target;
        TweenTo to;
        TweenTo from;
        TweenOptions options;
        int64_t start;
        bool started = false;
    };
    void applyTween(Tween& t, float progress);

    uint64_t nextId_ = 1;
    int64_t now_ = 0;
    bool didWork_ = false;
    bool ranCallbacks_ = false;
    std::vector<const DisplayObject*> moved_;
    std::map<uint64_t, Timer> timers_;
    std::map<uint64_t, Tween> tweens_;
};

}  // namespace engine
