#pragma once
#include <deque>
#include <functional>
#include <optional>

#include "engine/anim/Scheduler.h"
#include "engine/widgets/Widget.h"

namespace engine {

class Rect;

// The axes a scroll view moves along; flags.
enum class ScrollAxes { vertical = 1, horizontal = 2, both = 3 };

// At its ends the content either follows the finger a little and springs
// back, or never moves past them.
enum class ScrollBounce { bounce, noBounce };

struct ScrollViewOptions {
    float width = 0, height = 0;
    ScrollAxes axes = ScrollAxes::vertical;
    ScrollBounce bounce = ScrollBounce::bounce;
    // None: transparent (the view still takes drags on its empty areas).
    std::optional<Color> background;
    // Whenever the content has moved: by the finger, a glide or a timed scroll.
    std::function<void()> onScroll;
};

// A clipped window onto a content group that the finger drags. The view takes
// over a touch that began on something inside it (a button, a row) once the
// finger has moved more than a few pixels along a scrolling axis: that object
// then sees its touch cancelled, so a scroll never counts as a tap. A released
// drag glides on a little. The content's size is the extent of its children
// from the content's origin; the offset is how far the content is scrolled
// (0, 0 at the top-left). Anchored at its top-left corner by default.
class ScrollView : public Widget {
public:
    static constexpr float kDragThreshold = 8;

    ScrollView(Scheduler& scheduler, ScrollViewOptions options);

    Group& content() { return *content_; }
    Vec2 contentSize() const;
    Vec2 scrollOffset() const { return {-content_->x, -content_->y}; }
    // Largest offset on each axis (0 when the content fits).
    Vec2 maxOffset() const;

    // Moves to the offset (clamped to the content) over ms with an easing; at once for 0.
    // `arrived` runs once it is there, unless another move or a touch stopped it first.
    void scrollTo(Vec2 offset, int ms, std::function<void()> arrived = {});
    void scrollToTop(int ms);
    void scrollToBottom(int ms);
    // To the far end of every scrolling axis: the bottom, the right end, or both.
    void scrollToEnd(int ms);

    bool claimsDrag(float dx, float dy) const override;
    // Whether the content moves along that axis.
    bool scrolls(ScrollAxes axis) const;

protected:
    Scheduler& scheduler() { return scheduler_; }
    // Stops a glide or a timed scroll; answers whether one was running.
    bool stopMotion();

private:
    struct Sample {
        int64_t timeMs;
        Vec2 point;
    };
    void scrolled();
    bool handleTouch(const TouchEvent& e);
    void dragTo(Vec2 point);
    void release();
    // An offset the finger may reach on one axis: clamped, or stretched past the ends.
    float limit(float offset, float maxOffset) const;

    Scheduler& scheduler_;
    ScrollViewOptions options_;
    Rect* background_;
    Group* content_;
    std::optional<int> touchId_;
    Vec2 dragStart_, offsetAtStart_, maxAtStart_;
    TimerHandle motion_;
    std::deque<Sample> samples_;  // recent finger positions, for the glide after release
};

}  // namespace engine
