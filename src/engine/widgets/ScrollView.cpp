/*
 * Moves a content group behind a clipped window, by finger or by tween. The content's position is
 * the negated scroll offset, and the offset is not stored anywhere else. A touch goes through
 * handleTouch: its start records where finger and content were, dragTo places the content relative
 * to that, and release turns the last finger speed into a scrollTo. Timed moves share the handle
 * motion_, so a new scroll or touch first stops the one that is running.
 */
#include "engine/widgets/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Scheduler.h"
#include "engine/display/Rect.h"
#include "engine/input/TouchEvent.h"

namespace engine {

namespace {

constexpr float kStretch = 0.5f;      // how far the content follows the finger past an end
constexpr int kVelocityWindowMs = 100;
constexpr float kGlideMs = 200;       // a release glides as far as the finger would go in this time
constexpr int kSettleMs = 400;

void include(Bounds& extent, bool& any, const Affine& toContent, const Bounds& box) {
    // All four corners are transformed, since under a rotation any of them may become the
    // outermost.
    for (Vec2 corner : {Vec2{box.xMin, box.yMin}, Vec2{box.xMax, box.yMin}, Vec2{box.xMin, box.yMax},
                        Vec2{box.xMax, box.yMax}}) {
        const Vec2 p = toContent.apply(corner);
        // The first point replaces the extent, so its initial value does not count.
        if (!any) extent = {p.x, p.y, p.x, p.y};
        any = true;
        extent.xMin = std::min(extent.xMin, p.x);
        extent.yMin = std::min(extent.yMin, p.y);
        extent.xMax = std::max(extent.xMax, p.x);
        extent.yMax = std::max(extent.yMax, p.y);
    }
}

// A plain group has no box of its own; a sized one (a widget, a row) does.
void collectExtent(const DisplayObject& o, const Affine& toContent, Bounds& extent, bool& any) {
    // A hidden object adds nothing to the content size, nor do its descendants.
    if (!o.visible) return;
    if (!o.isGroup() || o.width > 0 || o.height > 0) include(extent, any, toContent, o.localBox());
    if (!o.isGroup()) return;
    for (const auto& child : static_cast<const Group&>(o).children())
        collectExtent(*child, toContent * child->localTransform(), extent, any);
}

}  // namespace

ScrollView::ScrollView(Scheduler& scheduler, ScrollViewOptions options)
    : Widget(options.width, options.height, 0, 0), scheduler_(scheduler), options_(std::move(options)) {
    body().clipChildren = true;
    background_ = &body().add<Rect>(width, height, Color{}, 0.f);
    background_->setAnchor(0, 0);
    // Without a background colour the rectangle still takes touches, which lets empty areas be
    // dragged.
    background_->fillColor = options_.background;
    background_->hitTestable = true;
    content_ = &body().add<Group>();
    onTouch = [this](const TouchEvent& e) { return handleTouch(e); };
}

bool ScrollView::scrolls(ScrollAxes axis) const { return (int(options_.axes) & int(axis)) != 0; }

Vec2 ScrollView::contentSize() const {
    Bounds extent;
    bool any = false;
    // Starts at the children's own transforms and leaves out content_'s position, so scrolling
    // does not change the measured size.
    for (const auto& child : content_->children()) collectExtent(*child, child->localTransform(), extent, any);
    if (!any) return {0, 0};
    // Measured from the origin: a child spanning -20 to 300 counts as 300.
    return {std::max(0.f, extent.xMax), std::max(0.f, extent.yMax)};
}

Vec2 ScrollView::maxOffset() const {
    const Vec2 size = contentSize();
    // Content 900 high in a view 600 high can scroll by 300; an axis that does not scroll stays at
    // 0.
    return {scrolls(ScrollAxes::horizontal) ? std::max(0.f, size.x - width) : 0.f,
            scrolls(ScrollAxes::vertical) ? std::max(0.f, size.y - height) : 0.f};
}

void ScrollView::scrollTo(Vec2 offset, int ms, std::function<void()> arrived) {
    const Vec2 most = maxOffset();
    const float x = -std::clamp(offset.x, 0.f, most.x), y = -std::clamp(offset.y, 0.f, most.y);
    // Needed for an immediate move too, or a running tween would carry the content away again.
    stopMotion();
    if (ms <= 0) {
        content_->setPosition(x, y);
        scrolled();
        if (arrived) arrived();
        return;
    }
    motion_ = scheduler_.tween(*content_, {.x = x, .y = y},
                               {.timeMs = ms,
                                .easing = Easing::outQuad,
                                .onStep = [this] { scrolled(); },
                                .onComplete = std::move(arrived)});
}

void ScrollView::scrolled() {
    if (options_.onScroll) options_.onScroll();
}

void ScrollView::scrollToTop(int ms) { scrollTo({scrollOffset().x, 0}, ms); }

void ScrollView::scrollToBottom(int ms) { scrollTo({scrollOffset().x, maxOffset().y}, ms); }

void ScrollView::scrollToEnd(int ms) {
    // Content built as it comes into view (a chart's far end) can move the end while the
    // view travels there: on arrival it goes on to the end as it is then.
    scrollTo(maxOffset(), ms, [this] {
        const Vec2 end = maxOffset(), at = scrollOffset();
        if (end.x == at.x && end.y == at.y) return;
        // Jumps the remaining distance without another tween, so this correction happens once per
        // call.
        content_->setPosition(-end.x, -end.y);
        scrolled();
    });
}

bool ScrollView::stopMotion() {
    // Asked before the cancel, after which the answer would be lost.
    const bool moving = scheduler_.isActive(motion_);
    scheduler_.cancel(motion_);
    motion_ = {};
    return moving;
}

bool ScrollView::claimsDrag(float dx, float dy) const {
    // The distance must exceed the threshold: on a vertical view 9 px down claims the touch, while
    // 8 px down or 9 px sideways does not.
    return (scrolls(ScrollAxes::vertical) && std::fabs(dy) > kDragThreshold) ||
           (scrolls(ScrollAxes::horizontal) && std::fabs(dx) > kDragThreshold);
}

float ScrollView::limit(float offset, float maxOffset) const {
    // With a maximum of 300, an offset of 340 becomes 300 here, but 320 with bounce; likewise -40
    // becomes 0 or -20.
    if (options_.bounce == ScrollBounce::noBounce) return std::clamp(offset, 0.f, maxOffset);
    if (offset < 0) return offset * kStretch;
    if (offset > maxOffset) return maxOffset + (offset - maxOffset) * kStretch;
    return offset;
}

bool ScrollView::handleTouch(const TouchEvent& e) {
    const Vec2 point = e.local;
    if (e.phase == TouchPhase::began) {
        if (touchId_) return true;  // one finger scrolls at a time
        touchId_ = e.id;
        stopMotion();  // a touch stops a glide
        dragStart_ = point;
        offsetAtStart_ = scrollOffset();
        // Kept for the whole drag, so content that changes size meanwhile does not shift the
        // limits under the finger.
        maxAtStart_ = maxOffset();
        // Sets the first sample, which release relies on: it reads front() and back() without
        // checking for an empty queue.
        samples_ = {{scheduler_.now(), point}};
        return true;
    }
    if (touchId_ != e.id) return true;
    if (e.phase == TouchPhase::moved) {
        dragTo(point);
        return true;
    }
    // Reached when the touch ends or is cancelled; both let the content settle.
    touchId_.reset();
    release();
    return true;
}

void ScrollView::dragTo(Vec2 point) {
    // Computed from the start of the drag and not from the last move, so the stretch does not
    // build up. From offset 100, a finger going up from y = 400 to 350 gives 150.
    if (scrolls(ScrollAxes::horizontal))
        content_->x = -limit(offsetAtStart_.x - (point.x - dragStart_.x), maxAtStart_.x);
    if (scrolls(ScrollAxes::vertical))
        content_->y = -limit(offsetAtStart_.y - (point.y - dragStart_.y), maxAtStart_.y);
    scrolled();
    const int64_t now = scheduler_.now();
    samples_.push_back({now, point});
    while (samples_.size() > 2 && samples_.front().timeMs < now - kVelocityWindowMs) samples_.pop_front();
}

void ScrollView::release() {
    Vec2 velocity;  // px per ms of the finger, over its last moves
    const Sample& first = samples_.front();
    const Sample& last = samples_.back();
    const int64_t span = last.timeMs - first.timeMs;
    // A finger that rested longer than the window before lifting gives no glide, and a zero span
    // is never divided by.
    if (span > 0 && last.timeMs >= scheduler_.now() - kVelocityWindowMs)
        velocity = {(last.point.x - first.point.x) / float(span), (last.point.y - first.point.y) / float(span)};
    samples_.clear();
    const Vec2 now = scrollOffset(), most = maxOffset();
    // The offset grows as the finger moves up, hence the minus: at offset 150 and -0.5 px per ms
    // the target is 150 + 0.5 × 200 = 250. The clamp also brings stretched content back, for
    // example from 320 to a maximum of 300.
    const Vec2 target{std::clamp(now.x - velocity.x * kGlideMs, 0.f, most.x),
                      std::clamp(now.y - velocity.y * kGlideMs, 0.f, most.y)};
    // Less than half a pixel on both axes is not worth a tween.
    if (std::fabs(target.x - now.x) < 0.5f && std::fabs(target.y - now.y) < 0.5f) return;
    scrollTo(target, kSettleMs);
}

}  // namespace engine
