/*
 * Lets the user set rest and rounds for a chosen list of exercises, then starts the training with
 * them. show() fills plan_ and builds the controls, whose callbacks change plan_ or remember_ and
 * refresh the labels affected; the choices are written to the store in apply(). The label pointers
 * are set while building, so showTotals() may run only after addRounds() and addTotals().
 */
#include "app/utils/setPopup.h"

#include "app/AppContext.h"
#include "app/data/store.h"
#include "app/data/trainingSettings.h"
#include "app/scenes/MyTrainingScene.h"
#include "app/utils/uikit.h"
#include "engine/display/Rect.h"

namespace app {

using namespace engine;

namespace {

constexpr float kPanelInset = 72, kPanelH = 382, kPad = 20, kTitleGap = 8;
constexpr float kRestStepperW = 80, kRestStepperH = 40, kRoundsGap = 38;
constexpr float kBarH = 42, kBarTop = 256, kButtonH = 36, kApplyW = 112, kCancelW = 98, kButtonGap = 16;
constexpr float kRememberMiddle = 190;
// The panel picture's white face leaves a shadow margin of 8 of its 328 units on each side.
constexpr float kFaceInset = 8.0f / 328;

}  // namespace

std::string SetPopup::restText(const AppContext& ctx, int seconds) {
    if (seconds > 59) return std::to_string(seconds / 60) + ":" + std::to_string(seconds % 60) + ctx.str("minutes");
    return std::to_string(seconds) + " " + ctx.str("seconds");
}

void SetPopup::show(std::vector<int> selectedEx, std::vector<int> counts) {
    // A second call while the popup is up changes nothing, so choices already made are kept.
    if (isOnScreen()) return;
    // Each opening begins at startRest and the fewest rounds; of the two settings apply() saves,
    // only the tick is read back here.
    plan_ = {std::move(selectedEx), std::move(counts), startRest, CustomPlan::minRounds};
    remember_ = ctx_.store.get(trainingSettings::remember);

    const float dp = ctx_.dp;
    Group& g = open();
    const float panelW = ctx_.W - kPanelInset * dp, panelH = kPanelH * dp;
    auto& panel = g.add<Image>("images/cloudbg.png", panelW, panelH);
    panel.setPosition(ctx_.centerX, ctx_.centerY);
    // Inner edges of the panel, which is centred on its position. On a screen 360 dp wide the
    // panel is 288 dp, so left is 180 - 144 + 20 = 56 dp and right is 304 dp.
    const float top = ctx_.centerY - panelH / 2, left = ctx_.centerX - panelW / 2 + kPad * dp;
    const float right = ctx_.centerX + panelW / 2 - kPad * dp;

    auto& title = addText(ctx_, g, ctx_.str("setPopupTitle"), ctx_.fontMed, 20 * dp, palette::white, ctx_.centerX,
                          top - kTitleGap * dp);
    title.setAnchor(0.5f, 1);

    addRest(g, left, right, top + kPad * dp);
    addRounds(g, left, right, top + (kPad + kRestStepperH + kRoundsGap) * dp);

    const float boxSide = ctx_.W / 10, rememberY = top + kRememberMiddle * dp;
    auto& remember = addText(ctx_, g, ctx_.str("rememberTraining"), ctx_.fontReg, 16 * dp, palette::darkGrey, left,
                             rememberY);
    // The text gives way to the tick box: on a screen 360 dp wide it has 248 - 36 - 8 = 204 dp.
    shrinkToFit(remember, right - left - boxSide - 8 * dp, boxSide, 11 * dp);
    remember.setAnchor(0, 0.5f);
    auto& box = addTickBox(g, boxSide, boxSide, remember_, [this](bool on) { remember_ = on; });
    box.setPosition(right - boxSide / 2, rememberY);

    // Keeps the orange bar off the picture's shadow: a 288 dp panel gives an inset of about 7 dp
    // and a bar of about 274 dp.
    const float inset = panelW * kFaceInset;
    addTotals(g, ctx_.centerX - panelW / 2 + inset, panelW - 2 * inset, top + kBarTop * dp);

    const float buttonsY = top + panelH - (kPad + kButtonH / 2) * dp;
    auto& applyButton = addImageButton(ctx_, g,
                                       {.image = "images/popupbtn.png", .width = kApplyW * dp, .height = kButtonH * dp,
                                        .label = ctx_.str("apply"), .font = ctx_.fontMed, .fontSize = 14 * dp},
                                       [this] { apply(); });
    applyButton.setPosition(right - kApplyW * dp / 2, buttonsY);
    auto& cancel = addImageButton(ctx_, g,
                                  {.image = "images/popupbtn.png", .width = kCancelW * dp, .height = kButtonH * dp,
                                   .label = ctx_.str("cancel"), .font = ctx_.fontMed, .fontSize = 14 * dp},
                                  [this] { destroy(); });
    // Counted from the right edge: 112 dp for the apply button, a 16 dp gap and half of 98 dp put
    // the centre 177 dp in.
    cancel.setPosition(right - (kApplyW + kButtonGap + kCancelW / 2) * dp, buttonsY);
    showTotals();
}

void SetPopup::addRest(Group& g, float left, float right, float top) {
    const float dp = ctx_.dp;
    auto& label = addText(ctx_, g, ctx_.str("time_for_rest"), ctx_.fontReg, 14 * dp, palette::darkGrey, left, top);
    // The caption is kept to the upper half of the stepper's height, which leaves room for the
    // larger rest time below it.
    shrinkToFit(label, right - left - (kRestStepperW + 8) * dp, kRestStepperH * dp / 2, 10 * dp);
    auto& stepper = addStepper(g, kRestStepperW * dp, kRestStepperH * dp, {CustomPlan::minRest, CustomPlan::maxRest, plan_.restSeconds, restStep},
                               [this](int value) {
                                   plan_.restSeconds = value;
                                   restLabel_->setText(restText(ctx_, value));
                               });
    stepper.setPosition(right - kRestStepperW * dp / 2, top + kRestStepperH * dp / 2);
    // Placed from the caption's bottom after shrinking, so it follows the caption's final height.
    restLabel_ = &addText(ctx_, g, restText(ctx_, plan_.restSeconds), ctx_.fontMed, 24 * dp, palette::darkGrey, left,
                          label.bottom() + 2 * dp);
}

void SetPopup::addRounds(Group& g, float left, float right, float top) {
    const float dp = ctx_.dp;
    auto& stepper = addStepper(g, kRestStepperW * dp, kRestStepperH * dp, {CustomPlan::minRounds, CustomPlan::maxRounds, plan_.rounds, 1},
                               [this](int value) {
                                   plan_.rounds = value;
                                   showTotals();
                               });
    stepper.setPosition(right - kRestStepperW * dp / 2, top + kRestStepperH * dp / 2);
    // Left empty until showTotals() writes it at the end of show().
    roundsLabel_ = &addText(ctx_, g, "", ctx_.fontMed, 24 * dp, palette::darkGrey, left, top + kRestStepperH * dp / 2);
    roundsLabel_->setAnchor(0, 0.5f);
}

void SetPopup::addTotals(Group& g, float left, float width, float top) {
    const float dp = ctx_.dp;
    auto& bar = g.add<Rect>(width, kBarH * dp, palette::orange);
    bar.setAnchor(0, 0);
    bar.setPosition(left, top);
    // The two lines are centred at a quarter and three quarters of the 42 dp bar, 10.5 and 31.5 dp
    // down.
    exercisesLine_ = &addText(ctx_, g, "", ctx_.fontReg, 14 * dp, palette::white, left + kPad * dp, top + kBarH * dp / 4);
    exercisesLine_->setAnchor(0, 0.5f);
    pushupsLine_ = &addText(ctx_, g, "", ctx_.fontReg, 14 * dp, palette::white, left + kPad * dp, top + kBarH * dp * 3 / 4);
    pushupsLine_->setAnchor(0, 0.5f);
}

void SetPopup::showTotals() {
    roundsLabel_->setText(ctx_.str("rounds") + " " + std::to_string(plan_.rounds));
    exercisesLine_->setText(ctx_.str("total_exercises") + std::to_string(plan_.exercises.size()));
    // A plan of 50 a round over 3 rounds shows 150. The rounds stepper runs this again on each
    // change; the rest stepper need not, as rest does not enter the totals.
    pushupsLine_->setText(ctx_.str("totalPushups") + std::to_string(plan_.perRound() * plan_.rounds));
}

void SetPopup::apply() {
    // Kept even where the rows were never created: a tick shown as accepted is never dropped.
    const bool stored = ctx_.store.transaction([this](Batch& batch) {
        batch.set(trainingSettings::timer, plan_.restSeconds);
        batch.set(trainingSettings::remember, remember_);
    });
    // A refused write leaves the popup open with its choices, and no training starts.
    if (!stored) return;
    close();
    // plan_ is read after close(), so closing must leave it intact.
    ctx_.gotoScene(MyTrainingScene::name, SceneEffect::slideLeft, 200, plan_.toParams());
}

}  // namespace app
