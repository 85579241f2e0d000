/*
 * Takes the first max test in two steps within one scene. The form hands its number to
 * showResult(), which replaces the form by the result: a strip with the fitting program, or a note
 * when none fits, and below it a button to the list of programs. Nothing is stored before the user
 * taps the strip or that button. Both ways write through record_ and leave the scene only if the
 * write succeeded.
 */
#include "app/scenes/MaxTestScene.h"

#include "app/data/constants.h"
#include "app/data/statistic.h"
#include "app/scenes/LevelChooserScene.h"
#include "app/scenes/home/HomeScene.h"
#include "app/utils/askingPopup.h"
#include "app/utils/countWords.h"
#include "app/utils/resultBanner.h"
#include "app/utils/uikit.h"
namespace app {

using namespace engine;

namespace {

constexpr int kStepPerProgram = 5;
// Result view geometry, dp.
constexpr float kStripGap = 16, kStripH = 128, kPlay = 42, kSide = 20, kButtonGap = 8;

}  // namespace

// Rounds up to the next step of 5: a result of 23 passes over program 4 (20) and gets program 5
// (25), while exactly 20 still gets program 4. A result of 0 gets program 1.
std::optional<int> MaxTestScene::recommendedProgram(int result) {
    for (int program = 1; program <= programCount; ++program)
        if (kStepPerProgram * program >= result) return program;
    return std::nullopt;
}

void MaxTestScene::create(const nlohmann::json&) {
    record_ = std::make_unique<TestRecord>(ctx, MissingReminderSetting::countsAsOn);
    form_ = std::make_unique<TestEntryForm>(ctx, view(), [this](int n) { showResult(n); });
}

void MaxTestScene::show(ScenePhase phase) {
    if (phase == ScenePhase::did) form_->focus();
}

void MaxTestScene::hide(ScenePhase phase) {
    if (phase == ScenePhase::will) form_->releaseKeyboard();
}

void MaxTestScene::showResult(int n) {
    // Takes the form off the screen but keeps the object: hide() still calls form_ when the scene
    // goes.
    form_->remove();
    addResultBanner(ctx, view(), ctx.str("you_did"), n, std::string("images/header.png"));
    const float top = (resultBannerHeight + kStripGap) * ctx.dp;
    if (auto program = recommendedProgram(n))
        addRecommendation(top, n, *program);
    else
        addNoProgramNote(top);

    const float buttonH = ctx.W / 4;
    auto& fromList = addImageButton(ctx, view(),
                                    {.image = "images/programbg.png", .width = ctx.W, .height = buttonH,
                                     .label = ctx.str("switchFromList"), .font = ctx.fontMed,
                                     .fontSize = 18 * ctx.dp, .labelColor = palette::darkGrey,
                                     .pressedLabelColor = palette::grey},
                                    [this, n] { chooseFromList(n); });
    // `top` is the strip's upper edge. The button starts 128 + 8 = 136 dp below it, and half its
    // height is added because it is positioned by its centre.
    fromList.setPosition(ctx.centerX, top + (kStripH + kButtonGap) * ctx.dp + buttonH / 2);
}

void MaxTestScene::addRecommendation(float top, int n, int program) {
    const float dp = ctx.dp, stripH = kStripH * dp;
    // The whole strip is the button; the text and the play mark lie on it and let touches through.
    auto& strip = addImageButton(ctx, view(), {.image = "images/needto.png", .width = ctx.W, .height = stripH},
                                 [this, n, program] { accept(n, program); });
    strip.setPosition(ctx.centerX, top + stripH / 2);

    auto& play = view().add<Image>("images/btn-play.png", kPlay * dp, kPlay * dp);
    play.setPosition(ctx.W - (kSide + kPlay / 2) * dp, top + stripH / 2);

    TextStyle style{ctx.fontMed, 20 * dp, palette::darkGrey};
    // Leaves room for both side margins, the play mark and a 12 dp gap, 94 dp together: on a
    // screen 360 dp wide the text wraps at 266 dp.
    style.wrapWidth = ctx.W - (2 * kSide + kPlay + 12) * dp;
    auto& label =
        view().add<Text>(ctx.fonts(), ctx.str("nextTrain") + programWithPushups(*ctx.localize, program), style);
    shrinkToFit(label, style.wrapWidth, stripH - 16 * dp, 14 * dp);
    label.setAnchor(0, 0.5f);
    label.setPosition(kSide * dp, top + stripH / 2);
}

void MaxTestScene::addNoProgramNote(float top) {
    const float dp = ctx.dp, stripH = kStripH * dp;
    auto& card = view().add<Image>("images/needto.png", ctx.W, stripH);
    card.setAnchor(0, 0);
    card.setPosition(0, top);
    TextStyle style{ctx.fontReg, 17 * dp, palette::darkGrey};
    style.wrapWidth = ctx.W - 2 * kSide * dp;
    auto& note = view().add<Text>(ctx.fonts(), ctx.str("test_over_100"), style);
    shrinkToFit(note, style.wrapWidth, stripH - 16 * dp, 12 * dp);
    note.setAnchor(0, 0.5f);
    note.setPosition(kSide * dp, top + stripH / 2);
}

void MaxTestScene::accept(int n, int program) {
    // The program settings join the batch that record() hands over instead of being written
    // separately. The accepted program starts at day 1, and the pending change is cleared.
    const bool written = record_->record(n, [program](Batch& batch) {
        batch.set(statistic::programChange, false);
        batch.set(statistic::currentDay, 1);
        batch.set(statistic::currentProgram, program);
    });
    // A refused write has told the user; the screen stays so that the tap can be repeated.
    if (!written) return;
    const std::string message =
        ctx.str("pr_change_next_txt") + programWithPushups(*ctx.localize, program) + " " + ctx.str("after_rest");
    // The answer handler holds only the context, so it does not touch the scene when it runs.
    ctx.askPopup->show(message, {"OK"}, [&ctx = ctx](const PopupAnswer&) {
        ctx.gotoScene(HomeScene::name, SceneEffect::slideRight, 200);
    });
}

void MaxTestScene::chooseFromList(int n) {
    // The result is stored before the list opens, so it is kept even if the user then picks no
    // program. The program itself is not changed here.
    if (!record_->record(n)) return;
    ctx.gotoScene(LevelChooserScene::name, SceneEffect::slideLeft, 200, {{"isChange", true}});
}

}  // namespace app
