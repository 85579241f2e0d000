#pragma once
#include <functional>

#include "engine/display/Group.h"

namespace engine {
struct TouchEvent;
}

namespace app {

enum class SwipeDirection { right, left };

// A group that notices a finger moving more than `threshold` pixels
// sideways in one direction from where it came down, on the group or on
// anything inside it. It takes such a drag over from a button or a row it
// began on, so the drag never counts as their tap; it reports once per touch.
class SwipeGroup : public engine::Group {
public:
    static constexpr float threshold = 50;

    SwipeGroup(SwipeDirection direction, std::function<void()> onSwipe);

    bool claimsDrag(float dx, float dy) const override;

private:
    bool handleTouch(const engine::TouchEvent& e);
    bool passes(float dx) const;

    SwipeDirection direction_;
    std::function<void()> onSwipe_;
    bool reported_ = false;
};

}  // namespace app
