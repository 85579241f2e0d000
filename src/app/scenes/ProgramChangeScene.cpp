/*
 * Takes the result of a new max test and turns it into advice and up to three choices of what to
 * train next. The finished program and its level are read once at creation; the entry form then
 * reports a number, and the form gives way to the advice and the buttons. Each button carries that
 * number to its handler, which records it before anything else happens. Only after a successful
 * record does the scene move on, through a confirming popup or straight to the program list.
 */
#include "app/scenes/ProgramChangeScene.h"

#include "app/data/constants.h"
#include "app/data/statistic.h"
#include "app/data/store.h"
#include "app/scenes/LevelChooserScene.h"
#include "app/scenes/home/HomeScene.h"
#include "app/utils/askingPopup.h"
#include "app/utils/countWords.h"
#include "app/utils/uikit.h"

namespace app {

using namespace engine;

namespace {

// These sizes and those on the next line are in dp and are multiplied by ctx.dp where they are
// used.
constexpr float kAdviceSide = 24, kAdviceSize = 16, kAdviceMinSize = 12, kButtonGap = 8;
constexpr float kLabelSide = 16, kLabelMinSize = 10;
constexpr int kGreatProgress = 5;  // results more than this above the level

}  // namespace

// The first test leaves only results at or above the level, so the difference below is never
// negative. For level 20, a result of 19 gives repeat, 20 to 25 give moveOn, and 26 gives
// moveOnGreat.
ProgramChangeScene::Advice ProgramChangeScene::adviceFor(int level, int result) {
    if (level > result) return Advice::repeat;
    return result - level > kGreatProgress ? Advice::moveOnGreat : Advice::moveOn;
}

void ProgramChangeScene::create(const nlohmann::json&) {
    // Program and level are read before the form exists, because its callback leads to showResult,
    // which needs both.
    program_ = static_cast<int>(ctx.store.get(statistic::currentProgram));
    level_ = static_cast<int>(ctx.store.get(statistic::currentLevel));
    // Here a missing notificationEnabled row means no reminder.
    record_ = std::make_unique<TestRecord>(ctx, MissingReminderSetting::countsAsOff);
    form_ = std::make_unique<TestEntryForm>(ctx, view(), [this](int n) { showResult(n); });
}

// The form gets the focus only once the scene has fully appeared, and gives up the keyboard before
// the scene starts to leave. form_ is never reset, so the pointer stays valid after showResult has
// removed the form.
void ProgramChangeScene::show(ScenePhase phase) {
    if (phase == ScenePhase::did) form_->focus();
}

void ProgramChangeScene::hide(ScenePhase phase) {
    if (phase == ScenePhase::will) form_->releaseKeyboard();
}

// Programs count from 1, so the initial 0 is unknown as well.
bool ProgramChangeScene::knownProgram() const { return program_ >= 1 && program_ <= programCount; }

bool ProgramChangeScene::hasNext() const { return knownProgram() && program_ < programCount; }

std::string ProgramChangeScene::nameOf(int program) const {
    return programWithPushups(*ctx.localize, program);
}

// For the last program nextName() falls back to the current name, so both move-on texts then name
// the program just finished.
std::string ProgramChangeScene::adviceText(int n) const {
    std::string text = ctx.str("you_did") + std::to_string(n);
    switch (adviceFor(level_, n)) {
        case Advice::repeat: return text + ctx.str("pr_change_lvl_txt_1") + currentName();
        case Advice::moveOnGreat: return text + ctx.str("pr_change_lvl_txt_2") + nextName();
        case Advice::moveOn: return text + ctx.str("pr_change_lvl_txt_3") + nextName();
    }
    // Each of the three enumerators returns above; this only gives the function a result for a
    // value outside the enum.
    return text;
}

void ProgramChangeScene::showResult(int n) {
    form_->remove();
    const float dp = ctx.dp;

    // A stored program outside the table (a damaged row) leaves only the list to choose from.
    TextStyle style{ctx.fontMed, kAdviceSize * dp, palette::darkGrey};
    style.wrapWidth = ctx.W - 2 * kAdviceSide * dp;
    style.align = TextAlign::center;
    auto& advice = view().add<Text>(ctx.fonts(), knownProgram() ? adviceText(n) : ctx.str("you_did") + std::to_string(n),
                                    style);
    // The advice is shrunk to leave a button gap free above and below it within this band.
    const float band = ctx.H / 3 - ctx.headerH;  // the upper third below the header
    shrinkToFit(advice, style.wrapWidth, band - 2 * kButtonGap * dp, kAdviceMinSize * dp);
    advice.setPosition(ctx.centerX, ctx.headerH + band / 2);

    const float buttonH = ctx.W / 4;
    float top = advice.bottom() + kButtonGap * dp;
    // Places a button at `top` and moves `top` below it, so the order of calls is the order on
    // screen and a choice left out leaves no hole. It captures locals by reference and must not be
    // kept beyond this method.
    auto addChoice = [&](const std::string& label, std::function<void()> choose) {
        const float size = fittingSize(ctx, ctx.fontMed, label, ctx.H / 32, ctx.W - 2 * kLabelSide * dp,
                                       kLabelMinSize * dp);
        auto& button = addImageButton(ctx, view(),
                                      {.image = "images/programbg.png", .width = ctx.W, .height = buttonH,
                                       .label = label, .font = ctx.fontMed, .fontSize = size,
                                       .labelColor = palette::darkGrey, .pressedLabelColor = palette::grey},
                                      std::move(choose));
        button.setPosition(ctx.centerX, top + buttonH / 2);
        top += buttonH + kButtonGap * dp;
    };
    // A program in the middle of the table offers all three choices, the last program only repeat
    // and list. The handlers copy n, since this method has returned by the time of a tap.
    if (hasNext()) addChoice(ctx.str("nextTrain") + nextName(), [this, n] { next(n); });
    if (knownProgram()) addChoice(ctx.str("repeatTrain") + currentName(), [this, n] { repeat(n); });
    addChoice(ctx.str("switchFromList"), [this, n] { chooseFromList(n); });
}

// The test result and the step to the following program go through one record call. The new number
// is computed beforehand and copied into the lambda; program_ itself stays, so nextName() below
// still names the right program.
void ProgramChangeScene::next(int n) {
    const int next = program_ + 1;
    const bool written = record_->record(n, [next](Batch& batch) {
        batch.set(statistic::programChange, false);
        batch.set(statistic::currentProgram, next);
    });
    // A refused write has told the user; the screen stays so that the tap can be repeated.
    if (!written) return;
    confirm(ctx.str("pr_change_next_txt") + nextName());
}

// currentProgram is not written, which is what keeps the user on the same program.
void ProgramChangeScene::repeat(int n) {
    const bool written =
        record_->record(n, [](Batch& batch) { batch.set(statistic::programChange, false); });
    if (!written) return;
    confirm(ctx.str("pr_change_repeat_txt") + currentName());
}

void ProgramChangeScene::chooseFromList(int n) {
    // programChange stays "1" until a program is confirmed in the program view.
    if (!record_->record(n)) return;
    ctx.gotoScene(LevelChooserScene::name, SceneEffect::slideLeft, 200, {{"isChange", true}});
}

void ProgramChangeScene::confirm(const std::string& message) {
    // The answer is not examined: whichever way the popup reports back, the scene goes home.
    ctx.askPopup->show(message, {"OK"}, [&ctx = ctx](const PopupAnswer&) {
        ctx.gotoScene(HomeScene::name, SceneEffect::slideRight, 200);
    });
}

}  // namespace app
