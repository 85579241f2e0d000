/*
 * Counts seconds down on a scheduler timer and reports each change and the end through the
 * callbacks in its options. start() arms the timer, tick() and onLifecycle() lower the rest, and
 * finish() closes the run; release() is the shared teardown.
 */
#include "app/utils/countdown.h"

#include <algorithm>
#include <cstdio>

#include "app/AppContext.h"

namespace app {

namespace {
constexpr int kTickMs = 1000;
}  // namespace

void CountdownCue::give(AppContext& ctx) const {
    if (vibrate) ctx.platform.vibration->vibrate();
    if (!sound.empty()) ctx.platform.audio->play(sound);
}

Countdown::Countdown(AppContext& ctx) : ctx_(ctx) { ctx_.countdowns_.push_back(this); }

Countdown::~Countdown() {
    release();
    std::erase(ctx_.countdowns_, this);
}

std::string Countdown::format(int seconds) {
    seconds = std::max(0, seconds);
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d", seconds / 60, seconds % 60);
    return text;
}

// The handle can outlast its timer, which goes with the owner, so the scheduler is asked too.
bool Countdown::isRunning() const { return timer_ && ctx_.scheduler().isActive(timer_); }

void Countdown::start(engine::DisplayObject& owner, CountdownOptions options) {
    release();
    options_ = std::move(options);
    left_ = options_.seconds;
    if (left_ <= 0) {
        // onEnd runs inside start() here, and onChange is not called.
        finish(CountdownEnd::reachedZero);
        return;
    }
    timer_ = ctx_.scheduler().every(kTickMs, [this] { tick(); }, 0, &owner);
    if (options_.timeAway == TimeAway::counts)
        lifecycleListener_ = ctx_.runtime.addLifecycleListener([this](engine::Lifecycle e) { onLifecycle(e); });
    if (options_.onChange) options_.onChange(left_, CountdownStep::started);
}

void Countdown::add(int seconds) {
    if (!isRunning()) return;
    left_ += seconds;
    if (options_.onChange) options_.onChange(left_, CountdownStep::added);
}

void Countdown::stop() {
    if (isRunning()) finish(CountdownEnd::stopped);
}

void Countdown::cancel() { release(); }

void Countdown::tick() {
    --left_;
    // A negative add() can push the rest below 0; the display still gets 0.
    if (options_.onChange) options_.onChange(std::max(0, left_), CountdownStep::tick);
    if (left_ <= 0) finish(CountdownEnd::reachedZero);
}

void Countdown::onLifecycle(engine::Lifecycle event) {
    if (!isRunning()) return;
    const int64_t now = ctx_.platform.clock->wallSeconds();
    if (event == engine::Lifecycle::suspended) {
        suspendedAt_ = now;
        leftAtSuspend_ = left_;
        return;
    }
    // A resume with no recorded suspend changes nothing.
    if (!suspendedAt_) return;
    // A clock set backwards counts as no time away: the rest never grows.
    const int64_t away = std::max<int64_t>(0, now - *suspendedAt_);
    suspendedAt_.reset();
    // Works from the rest saved at suspend, so ticks in between are not taken off twice: 90 left
    // and 30 s away give 60.
    const int64_t remaining = int64_t(leftAtSuspend_) - away;
    if (remaining <= 0) {
        left_ = 0;
        finish(CountdownEnd::ranOutWhileAway);
        return;
    }
    left_ = int(remaining);
    if (options_.onChange) options_.onChange(left_, CountdownStep::resumed);
}

void Countdown::finish(CountdownEnd why) {
    // Released first, so isRunning() is already false for the handler and a countdown it starts is
    // not torn down afterwards.
    release();
    // The handler may start this countdown again, so it runs from a copy.
    auto onEnd = std::move(options_.onEnd);
    const CountdownCue cue = options_.cue;
    options_.onEnd = nullptr;
    cue.give(ctx_);
    if (onEnd) onEnd(why);
}

void Countdown::release() {
    if (timer_) ctx_.scheduler().cancel(timer_);
    timer_ = {};
    lifecycleListener_.reset();
    suspendedAt_.reset();
}

}  // namespace app
