#pragma once
#include <optional>

#include "engine/widgets/Widget.h"

namespace engine {

class Rect;
class Scheduler;

struct ProgressBarOptions {
    float width = 0, height = 0;
    Color trackColor = Color::rgb(0xDDDDDD);
    Color fillColor = Color::rgb(0xFF8800);
    // None: fully rounded ends (half the height).
    std::optional<float> cornerRadius;
    float progress = 0;
};

// A rounded track with a fill growing from the left. Anchored at its top-left corner by default.
class ProgressBar : public Widget {
public:
    ProgressBar(Scheduler& scheduler, ProgressBarOptions options);

    // Value in 0..1 (clamped); the fill moves there over animateMs, at once for 0.
    void setProgress(float value, int animateMs = 0);
    // The value last set; the fill may still be on its way to it.
    float progress() const { return progress_; }
    // The fraction the fill covers now.
    float shownProgress() const;

private:
    Scheduler& scheduler_;
    Rect* fill_;
    float progress_ = 0;
};

}  // namespace engine
