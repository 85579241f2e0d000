/*
 * Shows the result of a finished training and, unless it was the final one, lets the user choose
 * the rest before the next training and whether to be reminded of it. show() sets chosen_, on_ and
 * switchMoved_ afresh and builds the page; after that the stepper and the switch only change these
 * members. The choices take effect when a button is pressed: press() asks the listener,
 * fixNextTraining() turns the members into a reminder and store writes, and the popup closes.
 */
#include "app/utils/trainingEndPopup.h"

#include <algorithm>
#include <cmath>

#include "app/AppContext.h"
#include "app/data/settings.h"
#include "app/data/store.h"
#include "app/utils/nextTraining.h"
#include "app/utils/resultBanner.h"
#include "app/utils/uikit.h"
#include "engine/display/Rect.h"

namespace app {

using namespace engine;

namespace {

constexpr Color kStripColour = Color::rgb(0xF4511E);  // red-orange
// dp
constexpr float kMessageGap = 16, kMessageSize = 16, kHeadingGap = 8, kHeadingSize = 18, kSwitchRow = 32,
                kStepperRow = 68, kSide = 24, kSwitch = 40, kStepperW = 80, kStepperH = 40, kHoursGap = 10,
                kRowTextSize = 16, kTrophy = 128, kButtonLabelSide = 8;

// {10, 12, 8} becomes "10 12 8", and an empty list an empty text. The text is empty only before
// the first number, so that is the one that gets no space in front.
std::string joined(const std::vector<int>& sets) {
    std::string text;
    for (int set : sets) text += (text.empty() ? "" : " ") + std::to_string(set);
    return text;
}

}  // namespace

void TrainingEndPopup::show(TrainingEndContent content, TrainingEndListener listener) {
    content_ = std::move(content);
    listener_ = std::move(listener);
    // Taken as it comes, even outside 1..72: a computed delay of 80 hours is shown as 80 and is
    // used as 80 if the stepper is never pressed.
    chosen_ = content_.delayHours;
    // Reminders count as wanted until the user has said otherwise.
    on_ = content_.notificationEnabled.value_or("true") == "true";
    switchMoved_ = false;

    const float dp = ctx_.dp;
    Group& g = open();
    g.add<Rect>(ctx_.W, ctx_.H, palette::white).setAnchor(0, 0);
    addResultBanner(ctx_, g, joined(content_.sets), content_.done, kStripColour);

    TextStyle style{ctx_.fontReg, kMessageSize * dp, palette::darkGrey};
    style.embossed = true;
    style.wrapWidth = ctx_.W - ctx_.marginAlert;
    style.align = TextAlign::center;
    auto& message = g.add<Text>(ctx_.fonts(), content_.message, style);
    message.setAnchor(0.5f, 0);
    message.setPosition(ctx_.centerX, (resultBannerHeight + kMessageGap) * dp);

    // The final page has no controls, so the delay and the switch cannot be changed there; press()
    // skips fixNextTraining() for the same reason.
    if (content_.final) {
        // At the centre of the screen, or lower when a long message reaches down there.
        const float y = std::max(ctx_.centerY, message.bottom() + (kHeadingGap + kTrophy / 2) * dp);
        g.add<Image>("images/kubok.png", kTrophy * dp, kTrophy * dp).setPosition(ctx_.centerX, y);
    } else {
        addControls(g, message.bottom() + kHeadingGap * dp);
    }
    addButtons(g);
}

// Lays the rows out downwards from `top`, each placed from the one above, so a taller heading
// pushes the switch and the stepper down with it.
void TrainingEndPopup::addControls(Group& g, float top) {
    const float dp = ctx_.dp;
    TextStyle headingStyle{ctx_.fontMed, kHeadingSize * dp, palette::darkGrey};
    auto& heading = g.add<Text>(ctx_.fonts(), ctx_.str("notification"), headingStyle);
    heading.setAnchor(0.5f, 0);
    heading.setPosition(ctx_.centerX, top);

    // A row's label at the left, 40 % of the screen wide, centred on the row's control.
    auto addRowLabel = [&](const std::string& text, float y, float height) {
        TextStyle rowStyle{ctx_.fontReg, kRowTextSize * dp, palette::darkGrey};
        rowStyle.wrapWidth = 0.4f * ctx_.W;
        auto& label = g.add<Text>(ctx_.fonts(), text, rowStyle);
        shrinkToFit(label, rowStyle.wrapWidth, height, 11 * dp);
        label.setAnchor(0, 0.5f);
        label.setPosition(kSide * dp, y);
    };
    const float switchY = heading.bottom() + kSwitchRow * dp;
    addRowLabel(ctx_.str("switchOnNotification"), switchY, kSwitch * dp);

    SwitchOptions switchOptions;
    switchOptions.sheet = {"images/switch.png", 2, 1, 2};
    switchOptions.width = switchOptions.height = kSwitch * dp;
    switchOptions.on = on_;
    // Only notes the choice. Nothing is stored until a button is pressed, and switchMoved_ stays
    // true even if the user moves the switch back.
    switchOptions.onChange = [this](bool on) {
        on_ = on;
        switchMoved_ = true;
    };
    // The switch is centred 24 + 20 = 44 dp from the right edge and the stepper 24 + 40 = 64 dp,
    // so both end 24 dp from it.
    g.add<Switch>(std::move(switchOptions)).setPosition(ctx_.W - (kSide + kSwitch / 2) * dp, switchY);

    const float stepperY = switchY + kStepperRow * dp;
    addRowLabel(ctx_.str("interval"), stepperY, kStepperH * dp);

    StepperOptions stepperOptions;
    stepperOptions.sheet = {"images/widget-stepper.png", 5, 1, 5};
    stepperOptions.width = kStepperW * dp;
    stepperOptions.height = kStepperH * dp;
    stepperOptions.minimum = minDelay;
    stepperOptions.maximum = maxDelay;
    // The stepper starts within its limits while the label shows chosen_ itself: for 80 hours the
    // stepper holds 72 and the label says 80.
    stepperOptions.value = std::clamp(chosen_, minDelay, maxDelay);
    // The stepper's own value is ignored, because it can differ from chosen_ at the start;
    // stepped() needs only the direction.
    stepperOptions.onChange = [this](int, StepperPhase phase) { stepped(phase); };
    auto& stepper = g.add<Stepper>(std::move(stepperOptions));
    const float stepperX = ctx_.W - (kSide + kStepperW / 2) * dp;
    stepper.setPosition(stepperX, stepperY);
    stepper_ = stepper.ref(&stepper);

    TextStyle hoursStyle{ctx_.fontMed, kRowTextSize * dp, palette::darkGrey};
    auto& hours = g.add<Text>(ctx_.fonts(), formatHoursLabel(*ctx_.localize, chosen_), hoursStyle);
    hours.setAnchor(1, 0.5f);
    hours.setPosition(stepperX - (kStepperW / 2 + kHoursGap) * dp, stepperY);
    hours_ = hours.ref(&hours);
}

// Sizes follow the screen's width: at W = 360 a button is 180 by 72 and its label starts at size
// 21, shrinking to 10.5 at the least. The placing is meant for one or two labels.
void TrainingEndPopup::addButtons(Group& g) {
    const float bw = ctx_.W / 2, bh = std::floor(ctx_.W / 5);
    const float labelSize = std::floor(0.06f * ctx_.W);
    const size_t count = content_.labels.size();
    for (size_t i = 0; i < count; ++i) {
        const std::string& label = content_.labels[i];
        const float size = fittingSize(ctx_, ctx_.fontMed, label, labelSize, bw - 2 * kButtonLabelSide * ctx_.dp,
                                       labelSize / 2);
        // Answers count from 1, so the first label reaches the listener as index 1.
        const int index = int(i) + 1;
        auto& button = addImageButton(ctx_, g,
                                      {.image = "images/popupbtn.png", .width = bw, .height = bh, .label = label,
                                       .font = ctx_.fontMed, .fontSize = size},
                                      [this, index] { press(index); });
        // One button in the middle of the bottom edge; of two, one at each end.
        const float x = count == 1 ? ctx_.centerX : (i == 0 ? bw / 2 : ctx_.W - bw / 2);
        button.setPosition(x, ctx_.H - bh / 2);
    }
}

void TrainingEndPopup::stepped(StepperPhase phase) {
    // Each press moves the delay by one hour from the one shown, within 1..72; a delay
    // that started above 72 comes back to 72 at the first press.
    const bool up = phase == StepperPhase::increment || phase == StepperPhase::maxLimit;
    // From 48 a plus gives 49. From 80 a plus gives 81 and a minus 79, and both are cut to 72; at
    // 1 a minus stays at 1. setValue() then brings the stepper in line with chosen_.
    chosen_ = std::clamp(chosen_ + (up ? 1 : -1), minDelay, maxDelay);
    if (auto* stepper = stepper_.get()) stepper->setValue(chosen_);
    if (auto* hours = hours_.get()) hours->setText(formatHoursLabel(*ctx_.localize, chosen_));
}

// A listener that answers false leaves the page open with its choices untouched, and nothing is
// scheduled or stored here. Having no listener counts as consent.
void TrainingEndPopup::press(int index) {
    if (listener_ && !listener_({"clicked", index})) return;
    if (!content_.final) fixNextTraining();
    // The listener may already have closed the popup, so it is closed only if it is still showing.
    if (isOnScreen()) close();
}

void TrainingEndPopup::fixNextTraining() {
    // The delay runs from the start of the training, not from this press, so time spent on the
    // page does not put the next training off.
    const UtcMoment moment = nextTrainingMoment(content_.startSeconds, chosen_);
    if (on_) scheduleTrainingReminder(*ctx_.notifications, *ctx_.localize, moment);
    storeNextTraining(ctx_.store, moment);
    // An untouched switch writes no setting, so a missing notificationEnabled row stays missing
    // instead of turning into the assumed "true".
    if (!switchMoved_) return;
    ctx_.store.transaction([this](Batch& batch) { batch.set(settings::notificationEnabled, on_); });
    // Reached only when the user moved the switch and left it off; a switch that was off from the
    // start cancels nothing.
    if (!on_) cancelTrainingReminders(*ctx_.notifications);
}

}  // namespace app
