/*
 * Turns two inputs, proximity reports and finished touches, into one callback per repetition.
 * beginSet must run for each set because endSet drops the layer, and without a layer neither input
 * counts.
 */
#include "app/scenes/training/RepCounter.h"

#include "app/AppContext.h"
#include "engine/display/Rect.h"
#include "engine/input/TouchEvent.h"

namespace app {

using platform::ProximityState;

RepCounter::RepCounter(AppContext& ctx, Source source, std::function<void()> onRepetition)
    : ctx_(ctx), source_(source), onRepetition_(std::move(onRepetition)) {
    // With touches alone no report ever arrives, so the state is fixed at far here; left empty,
    // touchesCount would refuse every touch.
    if (source_ == Source::touches) state_ = ProximityState::far;
}

RepCounter::~RepCounter() { stopSensor(); }

void RepCounter::beginSet(engine::Group& parent, float top, float height) {
    endSet();
    if (source_ == Source::sensorAndTouches) {
        sensor_ = ctx_.platform.proximity->listen([this](ProximityState s) { report(s); });
        if (!ctx_.platform.proximity->available()) state_ = ProximityState::far;
    }
    // Invisible, yet it receives touches: it takes them only while they count.
    auto& layer = parent.add<engine::Rect>(ctx_.W, height);
    layer.fillColor.reset();
    layer.setAnchor(0, 0);
    layer.setPosition(0, top);
    layer.hitTestable = true;
    layer.name = "repTouchLayer";
    layer.onTouch = [this](const engine::TouchEvent& e) {
        // Returning false leaves the touch unconsumed while the sensor is covered or a countdown
        // runs.
        if (!touchesCount()) return false;
        if (e.phase == engine::TouchPhase::ended) onRepetition_();
        return true;
    };
    layer_ = layer.ref();
}

void RepCounter::endSet() {
    if (auto* layer = layer_.get()) layer->removeSelf();
    layer_ = {};
}

void RepCounter::stopSensor() { sensor_.reset(); }

bool RepCounter::touchesCount() const {
    return layer_ && state_ == ProximityState::far && !ctx_.TIMER_IS_ACTIVE();
}

void RepCounter::report(ProximityState state) {
    // Stored even when nothing counts, so that touchesCount knows the current state once the next
    // set begins.
    state_ = state;
    if (state == ProximityState::close && layer_ && !ctx_.TIMER_IS_ACTIVE()) onRepetition_();
}

}  // namespace app
