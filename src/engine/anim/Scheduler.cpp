/*
 * Runs timers and tweens on the time its caller passes to update(). Each update first fires the
 * due timers, then moves the tweens, so a tween started by a timer can already take part in the
 * same pass. Both kinds draw ids from one counter, and entries whose owner or target has gone are
 * dropped when their turn comes. Callbacks may add or cancel entries, so the loops look entries up
 * again instead of holding on to them. Each update also records whether it did work and what it
 * moved, for the caller's redraw decision.
 */
#include "engine/anim/Scheduler.h"

#include <algorithm>
#include <vector>

namespace engine {

TimerHandle Scheduler::after(int delayMs, std::function<void()> action, DisplayObject* owner) {
    return every(delayMs, std::move(action), 1, owner);
}

// One iteration fires once and several count down; zero or a negative count repeats until
// cancelled or the owner goes.
TimerHandle Scheduler::every(int intervalMs, std::function<void()> action, int iterations, DisplayObject* owner) {
    const uint64_t id = nextId_++;
    // The separate flag tells a timer without an owner from one whose owner has died, as both hold
    // an expired token.
    timers_[id] = Timer{now_ + std::max(0, intervalMs), std::max(0, intervalMs), iterations, std::move(action),
                        owner != nullptr, owner ? owner->lifeToken() : std::weak_ptr<void>{}};
    return {id};
}

TimerHandle Scheduler::tween(DisplayObject& target, TweenTo to, TweenOptions options) {
    const uint64_t id = nextId_++;
    // The start values stay empty here; update() reads them once the delay is over, so changes
    // made meanwhile count.
    tweens_[id] = Tween{target.ref(), to, {}, std::move(options), now_};
    return {id};
}

void Scheduler::cancel(TimerHandle handle) {
    // An id is in one map at most, so erasing from both is harmless.
    timers_.erase(handle.id);
    tweens_.erase(handle.id);
}

void Scheduler::cancelTweensOf(const DisplayObject& target) {
    std::erase_if(tweens_, [&](const auto& entry) { return entry.second.target.get() == &target; });
}

bool Scheduler::isActive(TimerHandle handle) const {
    // An entry whose owner or target is gone is dead even before the next update sweeps it.
    if (auto t = timers_.find(handle.id); t != timers_.end()) return !(t->second.owned && t->second.owner.expired());
    if (auto w = tweens_.find(handle.id); w != tweens_.end()) return !w->second.target.expired();
    return false;
}

bool Scheduler::hasRunningTweens() const { return !tweens_.empty(); }

std::optional<int64_t> Scheduler::nextTimerDue() const {
    std::optional<int64_t> due;
    for (const auto& [id, t] : timers_)
        if (!due || t.due < *due) due = t.due;
    return due;
}

void Scheduler::applyTween(Tween& t, float progress) {
    DisplayObject* o = t.target.get();
    if (!o) return;
    const float e = ease(t.options.easing, progress);
    auto step = [e](const std::optional<float>& from, const std::optional<float>& to, float& field) {
        // Fields without a target value are left alone, so separate tweens can drive different
        // fields of one object.
        if (to && from) field = *from + (*to - *from) * e;
    };
    step(t.from.x, t.to.x, o->x);
    step(t.from.y, t.to.y, o->y);
    step(t.from.alpha, t.to.alpha, o->alpha);
    step(t.from.xScale, t.to.xScale, o->xScale);
    step(t.from.yScale, t.to.yScale, o->yScale);
    step(t.from.width, t.to.width, o->width);
    step(t.from.height, t.to.height, o->height);
    step(t.from.rotation, t.to.rotation, o->rotation);
}

bool Scheduler::lastUpdateOnlyMoved(const std::vector<const DisplayObject*>& objects) const {
    // A callback may have changed anything, so the list of moved objects proves nothing then.
    if (ranCallbacks_) return false;
    return std::all_of(moved_.begin(), moved_.end(), [&](const DisplayObject* o) {
        return std::find(objects.begin(), objects.end(), o) != objects.end();
    });
}

void Scheduler::update(int64_t nowMs) {
    // A tween still waiting out its delay counts as work too.
    didWork_ = !tweens_.empty();
    ranCallbacks_ = false;
    moved_.clear();
    // Timers fire in time order; one that is due several times in a long step
    // fires each time, so a countdown never skips a second.
    while (true) {
        uint64_t nextId = 0;
        int64_t nextDue = 0;
        for (const auto& [id, t] : timers_)
            if (t.due <= nowMs && (nextId == 0 || t.due < nextDue)) {
                nextId = id;
                nextDue = t.due;
            }
        if (nextId == 0) break;
        Timer& t = timers_[nextId];
        if (t.owned && t.owner.expired()) {
            timers_.erase(nextId);
            continue;
        }
        // The clock stands at this timer's due time during its action, so a timer set there counts
        // from that moment and not from the end of a long step.
        now_ = std::max(now_, t.due);
        // Copied, and the entry updated before the call, because the action may cancel its own
        // timer and leave `t` dangling.
        auto action = t.action;
        didWork_ = ranCallbacks_ = true;
        if (t.remaining == 1) {
            timers_.erase(nextId);
        } else {
            if (t.remaining > 1) --t.remaining;
            // Counts from the due time, not from now: with a 1000 ms interval, an update at 3500
            // fires for 1000, 2000 and 3000, then waits for 4000. Stepping by at least 1 lets the
            // loop end for a zero interval.
            t.due += std::max(1, t.interval);
        }
        action();
    }
    now_ = nowMs;

    // Callbacks can change the map during the pass, so it walks a copy of the ids; tweens they add
    // wait for the next update.
    std::vector<uint64_t> ids;
    for (const auto& [id, t] : tweens_) ids.push_back(id);
    for (uint64_t id : ids) {
        auto it = tweens_.find(id);
        if (it == tweens_.end()) continue;
        Tween& t = it->second;
        DisplayObject* o = t.target.get();
        if (!o) {
            tweens_.erase(it);
            continue;
        }
        const int64_t begin = t.start + t.options.delayMs;
        if (nowMs < begin) continue;
        if (!t.started) {
            t.started = true;
            if (t.to.x) t.from.x = o->x;
            if (t.to.y) t.from.y = o->y;
            if (t.to.alpha) t.from.alpha = o->alpha;
            if (t.to.xScale) t.from.xScale = o->xScale;
            if (t.to.yScale) t.from.yScale = o->yScale;
            if (t.to.width) t.from.width = o->width;
            if (t.to.height) t.from.height = o->height;
            if (t.to.rotation) t.from.rotation = o->rotation;
        }
        // A duration of zero or less jumps straight to the end values.
        const float progress = t.options.timeMs <= 0 ? 1.f : float(nowMs - begin) / float(t.options.timeMs);
        applyTween(t, std::min(progress, 1.f));
        moved_.push_back(o);
        if (t.options.onStep) {
            ranCallbacks_ = true;
            auto step = t.options.onStep;  // the step may cancel this tween
            step();
            if (!tweens_.contains(id)) continue;
        }
        if (progress >= 1.f) {
            // Taken out and the tween erased first, so the callback finds it no longer active and
            // can start another on the same target.
            auto done = std::move(t.options.onComplete);
            tweens_.erase(id);
            if (done) {
                ranCallbacks_ = true;
                done();
            }
        }
    }
}

}  // namespace engine
