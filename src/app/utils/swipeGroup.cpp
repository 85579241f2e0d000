/*
 * Calls an action when a touch has moved far enough sideways in the chosen direction, at most once
 * per touch: the first move past the threshold sets a flag that the start of the next touch
 * clears.
 */
#include "app/utils/swipeGroup.h"

#include "engine/input/TouchEvent.h"

namespace app {

using namespace engine;

SwipeGroup::SwipeGroup(SwipeDirection direction, std::function<void()> onSwipe)
    : direction_(direction), onSwipe_(std::move(onSwipe)) {
    onTouch = [this](const TouchEvent& e) { return handleTouch(e); };
}

// A leftward move has a negative dx, hence the negated threshold; a move of exactly the threshold
// does not count.
bool SwipeGroup::passes(float dx) const { return direction_ == SwipeDirection::right ? dx > threshold : dx < -threshold; }

bool SwipeGroup::claimsDrag(float dx, float /*dy*/) const { return passes(dx); }

bool SwipeGroup::handleTouch(const TouchEvent& e) {
    switch (e.phase) {
        case TouchPhase::began: reported_ = false; break;
        case TouchPhase::moved:
            if (!reported_ && passes(e.x - e.xStart)) {
                reported_ = true;
                // Copied first: the action may rebuild the screen this group is on.
                if (auto action = onSwipe_) action();
            }
            break;
        case TouchPhase::ended:
        case TouchPhase::cancelled: break;
    }
    return true;
}

}  // namespace app
