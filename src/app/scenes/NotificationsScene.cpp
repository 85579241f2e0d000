/*
 * Shows the stored settings as a scrolling form and writes the edited values back in one
 * transaction. The stored values are read into members first, because the row builders take their
 * starting state from them and their callbacks write edits back to the same members. Beside each
 * value runs a flag in known_, which is true once the value was read, found missing or changed by
 * the user. Only values with that flag set are written on apply, so a failed read cannot replace a
 * stored setting with a default.
 */
#include "app/scenes/NotificationsScene.h"

#include "app/data/batch.h"
#include "app/data/store.h"
#include "app/scenes/home/HomeScene.h"
#include "app/utils/nextTraining.h"
#include "app/utils/uikit.h"
#include "engine/widgets/ScrollView.h"
#include "engine/widgets/Stepper.h"
#include "engine/widgets/Switch.h"

namespace app {

using namespace engine;

namespace {

constexpr int kBackMs = 200;
constexpr float kRowDp = 52, kSideDp = 16, kSwitchDp = 34, kStepperW = 88, kStepperH = 40, kLabelDp = 17;
constexpr float kExplainDp = 13, kApplyW = 180, kApplyH = 48;
// The modes are stored in this order (AutoMode, is_stretch, warm_up, SensorMode, vibro),
// after the interval and the reminder switch.
constexpr std::array<size_t, 5> kApplyOrder{0, 4, 3, 1, 2};

}  // namespace

void NotificationsScene::create(const nlohmann::json&) {
    // Must come before the rows are built: each control copies its starting state from the members
    // filled here.
    readSettings();
    const float dp = ctx.dp;
    Group& v = view();
    addBackground(ctx, v);
    auto& scroll = addScrollBelowHeader(ctx, v, {.bounce = ScrollBounce::noBounce});
    Group& rows = scroll.content();
    float top = 8 * dp;
    // Each row builder returns the lower edge of its row, which is the top of the next one.
    top = addSwitchRow(rows, top, reminders, remindersOn_, known_[0]);
    top = addIntervalRow(rows, top);

    TextStyle explain{ctx.fontReg, kExplainDp * dp, palette::grey};
    explain.wrapWidth = ctx.W - 2 * kSideDp * dp;
    auto& explanation = rows.add<Text>(ctx.fonts(), ctx.str("auto_mode_explain"), explain);
    explanation.setAnchor(0, 0);
    explanation.setPosition(kSideDp * dp, top + 4 * dp);
    // The height depends on how the translated text wraps, so the next row starts from the
    // measured bottom rather than a fixed step.
    top = explanation.bottom() + 4 * dp;

    for (size_t i = 0; i < modes.size(); ++i) {
        // A reference into the member array, not a copy: the switch's callback keeps it long after
        // this loop has ended.
        bool& on = modeOn_[i];
        // The offset 2 skips the flags of the reminder switch and the interval, so mode 0 uses
        // known_[2] and mode 4 uses known_[6].
        top = addSwitchRow(rows, top, modes[i], on, known_[i + 2]);
        // A desk has no proximity sensor: the row says how to stand in for one.
        if (modes[i].value.key == settings::SensorMode.key) {
            auto& hint = rows.add<Text>(ctx.fonts(), ctx.str("sensor_mode_desktop"), explain);
            hint.setAnchor(0, 0);
            hint.setPosition(kSideDp * dp, top);
            top = hint.bottom() + 4 * dp;
        }
    }
    auto& applyButton = addImageButton(ctx, rows,
                                       {.image = "images/popupbtn.png", .width = kApplyW * dp, .height = kApplyH * dp,
                                        .label = ctx.str("apply"), .font = ctx.fontMed, .fontSize = 18 * dp},
                                       [this] { apply(); });
    // Positioned by its centre: 16 dp of space plus half of the 48 dp height puts it 40 dp below
    // the last row.
    applyButton.setPosition(ctx.centerX, top + 16 * dp + kApplyH * dp / 2);

    addHeader(ctx, v, ctx.str("settings"), [&ctx = ctx] { ctx.gotoScene(HomeScene::name, SceneEffect::slideRight, kBackMs); });
}

void NotificationsScene::readSettings() {
    // The rows the store lacks are added in one transaction, not one each, once the first
    // frame is shown; the screen shows their defaults meanwhile.
    Batch missing;
    remindersOn_ = readOrAdd(reminders, known_[0], missing);
    // Three outcomes: a found value is used; a missing row shows the fallback and is queued for
    // insertion; a failed read shows the fallback too, but leaves known_[1] false so that nothing
    // is written for it.
    const auto interval = ctx.store.lookup(settings::notificationDelay);
    known_[1] = !interval.failed;
    interval_ = interval.value.value_or(settings::notificationDelay.fallback);
    if (!interval.failed && !interval.value) missing.insertMissing(settings::notificationDelay, interval_);
    for (size_t i = 0; i < modes.size(); ++i) modeOn_[i] = readOrAdd(modes[i], known_[i + 2], missing);
    ctx.commitAfterFrame(std::move(missing));
}

// A missing row and a failed read both return toggle.inserted, and only `known` tells them apart.
// For vibro, a missing row gives true with known set and an insert queued; a failed read gives
// true with known cleared and nothing queued.
bool NotificationsScene::readOrAdd(const Toggle& toggle, bool& known, Batch& missing) {
    const auto found = ctx.store.lookup(toggle.value);
    known = !found.failed;
    if (found.value) return *found.value;
    if (known) missing.insertMissing(toggle.value, toggle.inserted);
    return toggle.inserted;
}

// The switch's callback keeps `value` and `known` by reference, so both must outlive the control.
// Pass members, never locals.
float NotificationsScene::addSwitchRow(Group& parent, float top, const Toggle& toggle, bool& value, bool& known) {
    const float dp = ctx.dp, rowH = kRowDp * dp, side = kSwitchDp * dp;
    auto& control = parent.add<Switch>(SwitchOptions{.sheet = {"images/switch.png", 2, 1, 2},
                                                     .width = side,
                                                     .height = side,
                                                     .on = value,
                                                     .onChange = [&value, &known](bool on) {
                                                         value = on;
                                                         // A flip by the user settles the value even if
                                                         // reading it had failed, so apply may now write it.
                                                         known = true;
                                                     }});
    control.name = std::string(toggle.value.key);
    control.setPosition(ctx.W - kSideDp * dp - side / 2, top + rowH / 2);
    auto& label = parent.add<Text>(ctx.fonts(), ctx.str(toggle.label),
                                   TextStyle{ctx.fontMed, kLabelDp * dp, palette::darkGrey});
    // Three side margins are taken off: left of the label, between label and switch, and right of
    // the switch. On a screen 360 dp wide the label gets 360 - 48 - 34 = 278 dp.
    shrinkToFit(label, ctx.W - 3 * kSideDp * dp - side, rowH, 11 * dp);
    label.setAnchor(0, 0.5f);
    label.setPosition(kSideDp * dp, top + rowH / 2);
    return top + rowH;
}

float NotificationsScene::addIntervalRow(Group& parent, float top) {
    const float dp = ctx.dp, rowH = kRowDp * dp, w = kStepperW * dp;
    // The callback writes to hoursLabel_, which is only assigned further down, so it must not run
    // before this method has finished.
    auto& stepper = parent.add<Stepper>(StepperOptions{.sheet = {"images/widget-stepper.png", 5, 1, 5},
                                                       .width = w,
                                                       .height = kStepperH * dp,
                                                       .minimum = int(settings::notificationDelay.min),
                                                       .maximum = int(settings::notificationDelay.max),
                                                       .value = int(interval_),
                                                       .onChange = [this](int hours, StepperPhase) {
                                                           interval_ = hours;
                                                           known_[1] = true;
                                                           hoursLabel_->setText(formatHoursLabel(*ctx.localize, hours));
                                                       }});
    stepper.name = "notificationDelay";
    const float stepperLeft = ctx.W - kSideDp * dp - w;
    stepper.setPosition(stepperLeft + w / 2, top + rowH / 2);

    const TextStyle style{ctx.fontMed, kLabelDp * dp, palette::darkGrey};
    auto& hours = parent.add<Text>(ctx.fonts(), formatHoursLabel(*ctx.localize, int(interval_)), style);
    // Anchored at its right edge, so a longer text grows to the left and the 8 dp gap to the
    // stepper stays.
    hours.setAnchor(1, 0.5f);
    hours.setPosition(stepperLeft - 8 * dp, top + rowH / 2);
    hoursLabel_ = &hours;
    // The hours label is as wide as its longest form ("72 hours" or so); the label keeps the rest.
    const float hoursRoom = std::max(hours.textWidth(), 84 * dp);
    auto& label = parent.add<Text>(ctx.fonts(), ctx.str("interval"), style);
    // On a screen 360 dp wide the stepper starts at 256 dp; less the 8 dp gap, 84 dp for the hours
    // and two margins of 16 dp, the label gets 132 dp.
    shrinkToFit(label, stepperLeft - 8 * dp - hoursRoom - 2 * kSideDp * dp, rowH, 11 * dp);
    label.setAnchor(0, 0.5f);
    label.setPosition(kSideDp * dp, top + rowH / 2);
    return top + rowH;
}

void NotificationsScene::apply() {
    // A value that could not be read and was not changed here is left as stored.
    const bool written = ctx.store.transaction([this](Batch& batch) {
        // The flag is tested per value, so one unreadable setting does not keep the others from
        // being stored.
        if (known_[1]) batch.set(settings::notificationDelay, interval_);
        if (known_[0]) batch.set(reminders.value, remindersOn_);
        for (size_t i : kApplyOrder)
            if (known_[i + 2]) batch.set(modes[i].value, modeOn_[i]);
    });
    // A refused write has told the user; the screen stays so that apply can be pressed again.
    if (!written) return;
    // Runs only after the write succeeded, so pending reminders are not cancelled while the stored
    // switch still says on.
    if (known_[0] && !remindersOn_) cancelTrainingReminders(*ctx.notifications);
    // The handler captures the context alone, not the scene. Only button 1, the OK, leads home.
    ctx.platform.alerts->show(ctx.str("done_label"), ctx.str("you_set_interval"), {"OK"}, [&ctx = ctx](int button) {
        if (button == 1) ctx.gotoScene(HomeScene::name, SceneEffect::slideRight, kBackMs);
    });
}

}  // namespace app
