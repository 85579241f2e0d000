/*
 * Changes a number by a step when a finger lifts over the half it pressed, and shows the state as
 * one of five sprite frames. handleTouch follows a single touch in touchId_, held_ and heldOver_,
 * and calls press only after clearing them. showFrame derives the picture from the value and the
 * held half, so it runs after each change to either.
 */
#include "engine/widgets/Stepper.h"

#include <algorithm>
#include <string>

#include "engine/input/TouchEvent.h"

namespace engine {

namespace {

enum Frame { normal = 1, minusUnavailable, plusUnavailable, minusPressed, plusPressed };

std::vector<Sequence> frameSequences() {
    std::vector<Sequence> out;
    // Each frame gets a sequence named by its number, which is how showFrame selects it.
    for (int f = normal; f <= plusPressed; ++f) out.push_back({std::to_string(f), f, 1, 1000});
    return out;
}

}  // namespace

// sprite_'s initializer reads options_, so options_ has to stay declared before it in the class.
Stepper::Stepper(StepperOptions options)
    : Widget(options.width, options.height, 0.5f, 0.5f),
      options_(std::move(options)),
      sprite_(&body().add<Sprite>(options_.sheet, frameSequences(), options_.width, options_.height)) {
    sprite_->setAnchor(0, 0);
    sprite_->hitTestable = true;
    setValue(options_.value);
    onTouch = [this](const TouchEvent& e) { return handleTouch(e); };
}

void Stepper::setValue(int value) {
    // std::clamp needs ordered limits. The inner max ensures this: with minimum 10 and maximum 5
    // the value becomes 10.
    value_ = std::clamp(value, options_.minimum, std::max(options_.minimum, options_.maximum));
    showFrame();
}

void Stepper::showFrame() {
    const bool atMin = value_ <= options_.minimum, atMax = value_ >= options_.maximum;
    int frame = normal;
    // A held half at its limit does not look pressed and falls through to the unavailable frames.
    // If both limits are equal, minus unavailable wins.
    if (held_ == Side::minus && heldOver_ && !atMin)
        frame = minusPressed;
    else if (held_ == Side::plus && heldOver_ && !atMax)
        frame = plusPressed;
    else if (atMin)
        frame = minusUnavailable;
    else if (atMax)
        frame = plusUnavailable;
    sprite_->setSequence(std::to_string(frame));
}

std::optional<Stepper::Side> Stepper::sideAt(const TouchEvent& e) const {
    if (!isOver(e)) return std::nullopt;
    // Measured from the box's left edge, wherever the origin lies: a box from -50 to 50 is split
    // at 0, and 0 itself counts as plus.
    return e.local.x < localBox().xMin + width / 2 ? Side::minus : Side::plus;
}

void Stepper::press(Side side) {
    const int before = value_;
    StepperPhase phase;
    if (side == Side::minus) {
        value_ = std::max(options_.minimum, value_ - options_.step);
        // Only a press that moves nothing reports a limit: with maximum 100 and step 10, 95 goes
        // to 100 as an increment, and the next press gives maxLimit.
        phase = value_ == before ? StepperPhase::minLimit : StepperPhase::decrement;
    } else {
        value_ = std::min(options_.maximum, value_ + options_.step);
        phase = value_ == before ? StepperPhase::maxLimit : StepperPhase::increment;
    }
    showFrame();
    if (auto action = options_.onChange) action(value_, phase);
}

bool Stepper::handleTouch(const TouchEvent& e) {
    if (e.phase == TouchPhase::began) {
        if (touchId_) return true;
        touchId_ = e.id;
        held_ = sideAt(e);
        heldOver_ = held_.has_value();
        showFrame();
        return true;
    }
    if (touchId_ != e.id) return true;
    if (e.phase == TouchPhase::moved) {
        // Sliding off the half releases it visually; sliding back presses it again.
        heldOver_ = held_ && sideAt(e) == held_;
        showFrame();
        return true;
    }
    const bool liftedOverHeldSide = e.phase == TouchPhase::ended && sideAt(e) == held_;
    // Taken before held_ is reset. If the touch began outside both halves, held_ is empty and
    // nothing is pressed, even if it also ends outside.
    const std::optional<Side> pressed = liftedOverHeldSide ? held_ : std::nullopt;
    touchId_.reset();
    held_.reset();
    heldOver_ = false;
    showFrame();
    // Comes last, so onChange finds the control released and ready for a new touch.
    if (pressed) press(*pressed);
    return true;
}

}  // namespace engine
