/*
 * Shows a value as a fill whose width is that fraction of the track. setProgress stores the value
 * at once but may let a tween move the fill, so progress() and shownProgress() can differ until it
 * arrives.
 */
#include "engine/widgets/ProgressBar.h"

#include <algorithm>

#include "engine/anim/Scheduler.h"
#include "engine/display/Rect.h"

namespace engine {

ProgressBar::ProgressBar(Scheduler& scheduler, ProgressBarOptions options)
    : Widget(options.width, options.height, 0, 0), scheduler_(scheduler) {
    const float radius = options.cornerRadius.value_or(height / 2);
    auto& track = body().add<Rect>(width, height, options.trackColor, radius);
    track.setAnchor(0, 0);
    fill_ = &body().add<Rect>(0, height, options.fillColor, radius);
    fill_->setAnchor(0, 0);
    setProgress(options.progress);
}

void ProgressBar::setProgress(float value, int animateMs) {
    progress_ = std::clamp(value, 0.f, 1.f);
    // A tween still running would go on changing the width after the new value is set.
    scheduler_.cancelTweensOf(*fill_);
    const float target = progress_ * width;
    if (animateMs <= 0)
        fill_->width = target;
    else
        scheduler_.tween(*fill_, {.width = target}, {.timeMs = animateMs, .easing = Easing::outQuad});
}

// A bar without width answers 0 instead of dividing by zero.
float ProgressBar::shownProgress() const { return width > 0 ? fill_->width / width : 0; }

}  // namespace engine
