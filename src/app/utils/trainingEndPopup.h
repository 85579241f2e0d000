#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/utils/askingPopup.h"
#include "engine/display/Text.h"
#include "engine/widgets/Stepper.h"
#include "engine/widgets/Switch.h"

namespace app {

// What the end-of-training popup shows.
struct TrainingEndContent {
    long long done = 0;
    std::string message;
    int delayHours = 48;  // the rest before the next training, as computed for this day
    std::optional<std::string> notificationEnabled;  // as read when the training started
    int64_t startSeconds = 0;                        // the training's start, base of the next training
    std::vector<int> sets;                           // the set targets as trained
    bool final = false;  // the last day of the last program: a trophy, no reminder and no next training
    std::vector<std::string> labels;
};

// The popup's listener answers whether the popup may close: false when the answer's
// own writes were refused, so that the user can press again.
using TrainingEndListener = std::function<bool(const PopupAnswer&)>;

// The end of a training: the result on a full white page with the choice of the
// next reminder. Closing it (by any button, after the listener) fixes the next
// training at the chosen delay after the training's start, reminds of it when the
// switch is on, and keeps a moved switch as the reminder setting.
class TrainingEndPopup : public PopupFrame {
public:
    static constexpr int minDelay = 1, maxDelay = 72;

    explicit TrainingEndPopup(AppContext& ctx) : PopupFrame(ctx) {}

    void show(TrainingEndContent content, TrainingEndListener listener);

    int chosenDelay() const { return chosen_; }
    bool reminderOn() const { return on_; }

private:
    void addControls(engine::Group& g, float top);
    void addButtons(engine::Group& g);
    void stepped(engine::StepperPhase phase);
    void press(int index);
    void fixNextTraining();

    TrainingEndContent content_;
    TrainingEndListener listener_;
    int chosen_ = 48;
    bool on_ = true;
    bool switchMoved_ = false;
    engine::Ref<engine::Stepper> stepper_;
    engine::Ref<engine::Text> hours_;
};

}  // namespace app
