#pragma once
#include <functional>
#include <string>

#include "engine/display/Group.h"

namespace engine {
class Button;
}

namespace app {

struct AppContext;

struct RoutineActions {
    std::function<void()> back, skip, next;
};

// The screen the warm-up and the stretching share: light grey background, the
// header with its title and back button, the skip and next buttons at the bottom,
// and one item at a time (an exercise, a stretch) that slides in from the right
// and out to the left.
class RoutineFrame {
public:
    RoutineFrame(AppContext& ctx, engine::Group& view, const std::string& title, RoutineActions actions);

    // Top edge of the two bottom buttons.
    float buttonsTop() const { return buttonsTop_; }
    // A new, empty item group; it slides in from 1.5 screen widths to the right once filled.
    engine::Group& newItem();
    // The current item slides out to half a screen width left of the screen and goes;
    // then `then` runs. Nothing happens while an item is already leaving.
    void leaveItem(std::function<void()> then);
    // Whether the current item is on its way out.
    bool leaving() const { return leaving_; }

private:
    AppContext& ctx_;
    engine::Group& items_;
    engine::Ref<engine::Group> item_;
    float buttonsTop_ = 0;
    bool leaving_ = false;
};

}  // namespace app
