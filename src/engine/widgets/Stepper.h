#pragma once
#include <functional>
#include <optional>

#include "engine/display/Sprite.h"
#include "engine/widgets/Widget.h"

namespace engine {

enum class StepperPhase { increment, decrement, minLimit, maxLimit };

struct StepperOptions {
    // Five frames: normal, minus unavailable, plus unavailable, minus pressed, plus pressed.
    ImageSheet sheet;
    float width = 0, height = 0;
    int minimum = 0, maximum = 100, value = 0, step = 1;
    // After a press of a half: the new value and what happened. A press on a
    // side that is at its limit changes nothing and reports minLimit or maxLimit.
    std::function<void(int value, StepperPhase phase)> onChange;
};

// A minus/plus control: the left half lowers the value by the step, the right
// half raises it, within the limits (a step past a limit stops at it). The
// value changes when the finger lifts over the half it pressed, so a drag
// taken over by a scroll view changes nothing. Centred on (x, y) by default.
class Stepper : public Widget {
public:
    explicit Stepper(StepperOptions options);

    int value() const { return value_; }
    // Clamped to the limits; reports nothing.
    void setValue(int value);
    // Sheet frame shown (1..5, in the order of the sheet).
    int frame() const { return sprite_->frameAt(0); }

private:
    enum class Side { minus, plus };
    bool handleTouch(const TouchEvent& e);
    std::optional<Side> sideAt(const TouchEvent& e) const;
    void press(Side side);
    void showFrame();

    StepperOptions options_;
    Sprite* sprite_;
    int value_ = 0;
    std::optional<Side> held_;     // the half the finger came down on
    bool heldOver_ = false;        // the finger is still over that half
    std::optional<int> touchId_;
};

}  // namespace engine
