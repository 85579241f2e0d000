/*
 * Leads the user through a custom training: exercise, rest, next exercise, for the planned number
 * of rounds. position_, side_ and round_ hold the progress. countPressed() moves them on and
 * starts a rest, and the end of that rest calls nextStep(), which shows what is due. Rests within
 * a round use exerciseRest_; between rounds an overlay with its own countdown is shown. After the
 * last exercise askComplete() records everything at once, so a training that is quit leaves
 * nothing in the store.
 */
#include "app/scenes/MyTrainingScene.h"

#include <cmath>

#include "app/data/exercise.h"
#include "app/data/statistic.h"
#include "app/data/store.h"
#include "app/scenes/home/HomeScene.h"
#include "app/utils/askingPopup.h"
#include "app/utils/countdownBand.h"
#include "app/utils/exerciseAnimation.h"
#include "app/utils/gameService.h"
#include "app/utils/historyDate.h"
#include "app/utils/restPanel.h"
#include "app/utils/uikit.h"
#include "engine/display/Rect.h"
#include "engine/widgets/ScrollView.h"

namespace app {

using namespace engine;

namespace {

const CountdownCue kEndOfRest{"sounds/Chord.mp3", /*vibrate=*/true};
constexpr int kSlideMs = 100, kRiseMs = 200;
constexpr float kPanelShare = 0.38f, kMargin = 8, kEdge = 16, kCountSize = 102, kCountType = 48;
constexpr float kTooHighScale = 0.6f;
// Popup answers count from 1, and "yes" is the first label given.
constexpr int kAnswerYes = 1;

}  // namespace

MyTrainingScene::MyTrainingScene(AppContext& ctx) : AppScene(ctx), exerciseRest_(ctx), roundRest_(ctx) {}

MyTrainingScene::~MyTrainingScene() = default;

void MyTrainingScene::create(const nlohmann::json& params) {
    std::string why;
    auto plan = CustomPlan::fromParams(params, why);
    if (!plan) {
        ctx.log.line("myTraining: " + why + "; back to the home screen");
        ctx.gotoScene(HomeScene::name, SceneEffect::slideRight, 300);
        return;
    }
    plan_ = std::move(*plan);
    // Reached only with a valid plan, so a rejected one does not touch the sleep setting.
    ctx.platform.device->setScreenSleepEnabled(false);
    // May stay empty when the total cannot be read; record() then tries again.
    totalAtEntry_ = ctx.store.known(statistic::total);
    addBackground(ctx, view());
    header_ = &view().add<Group>();
    showExercise();
}

// position_ counts from 1. It is 0 during the rest between rounds, and this must not be called
// then. The lookup is dereferenced unchecked, so the plan may hold only exercises that
// findExercise() knows.
const Exercise& MyTrainingScene::current() const { return *findExercise(plan_.exercises[position_ - 1]); }

void MyTrainingScene::showExercise() {
    const Exercise& exercise = current();
    const float dp = ctx.dp;
    // The header has a group of its own so that it stays still while the exercise slides in. It is
    // rebuilt for the new title, which is why back_ has to be fetched again below.
    header_->clear();
    auto& header = addHeader(ctx, *header_, ctx.str(exercise.titleKey()), [this] { askQuit(); });
    for (const auto& part : header.children())
        if (auto* title = dynamic_cast<Text*>(part.get())) shrinkToFit(*title, ctx.W - ctx.textLeft - kMargin * dp, ctx.headerH, 12 * dp);
    if (auto* back = headerBackButton(header)) back_ = back->ref(back);

    // Empty after a finished round: countPressed() has then let go of the old view, which removes
    // itself.
    if (auto* old = exerciseView_.get()) old->removeSelf();
    auto& v = view().add<Group>();
    exerciseView_ = v.ref(&v);
    const float panelH = ctx.H * kPanelShare, panelTop = ctx.H - kMargin * dp - panelH;
    auto& panel = v.add<Image>("images/cloudbg.png", ctx.W, panelH);
    panel.setAnchor(0, 0);
    panel.setPosition(0, panelTop);
    addAnimation(v, panelTop);
    addDescription(v, panelTop, panelH);

    auto& count = addImageButton(ctx, v,
                                 {.image = "images/circle.png", .width = kCountSize * dp, .height = kCountSize * dp,
                                  .label = std::to_string(plan_.counts[position_ - 1]), .font = ctx.fontMed,
                                  .fontSize = kCountType * dp},
                                 [this] { countPressed(); });
    count.setPosition(ctx.W - (kEdge + kCountSize / 2) * dp, panelTop - kCountSize / 2 * dp);
    countButton_ = count.ref(&count);

    // Starts beyond the right edge and slides to 0. The new view was added above the header, so
    // the header is brought to the front again.
    v.x = ctx.W * 1.5f;
    ctx.scheduler().tween(v, {.x = 0.f}, {.timeMs = kSlideMs});
    header_->toFront();
}

// Shrinks the frame in steps until it suits the screen. With dp 1, W 360 and H 640, a 400 x 300
// frame is wider than 344 and becomes 200 x 150; a 300 x 400 one is higher than 320 and is halved
// as well; a 300 x 300 one is only above 224 and becomes 210 x 210. The last check compares the
// height with the room between header and panel.
void MyTrainingScene::addAnimation(Group& into, float panelTop) {
    const Exercise& exercise = current();
    const float dp = ctx.dp;
    Vec2 size = exerciseFrameSize(ctx, exercise);
    if (size.x > ctx.W - kEdge * dp) size = {size.x / 2, size.y / 2};
    if (size.y > ctx.H / 2)
        size = {size.x / 2, size.y / 2};
    else if (size.y > ctx.H * 0.35f)
        size = {size.x * 0.7f, size.y * 0.7f};
    size = {std::floor(size.x), std::floor(size.y)};
    if (size.y > panelTop - ctx.headerH) size = {size.x * kTooHighScale, size.y * kTooHighScale};
    auto& animation = addExerciseAnimation(into, exercise, exercise.frames, size.x, size.y);
    animation.setAnchor(0.5f, 0);
    animation.setPosition(ctx.centerX, ctx.headerH + kMargin * dp);
    // The left side is the right side seen in a mirror.
    if (side_ == Side::left) animation.xScale = -1;
}

void MyTrainingScene::addDescription(Group& into, float panelTop, float panelH) {
    const Exercise& exercise = current();
    const float dp = ctx.dp, inset = 24 * dp;
    std::string text = ctx.str(exercise.textKey());
    if (exercise.twoSided) text = ctx.str(side_ == Side::right ? "rightHand" : "leftHand") + "\n" + text;
    ScrollViewOptions area;
    area.width = ctx.W - 2 * inset;
    area.height = panelH - 2 * inset;
    area.bounce = ScrollBounce::noBounce;
    auto& scroll = into.add<ScrollView>(ctx.scheduler(), area);
    scroll.setPosition(inset, panelTop + inset);
    TextStyle style{ctx.fontMed, 14 * dp, palette::darkGrey};
    style.wrapWidth = area.width;
    auto& shown = scroll.content().add<Text>(ctx.fonts(), text, style);
    shown.setAnchor(0, 0);
}

// A two-sided exercise takes two presses. The first turns side_ to left, and nextStep() then keeps
// the position and shows the other side; the second turns it back to right, and nextStep() moves
// on. One-sided exercises stay at right, so right after the turn means that the exercise is
// finished. This also keeps the last exercise from ending the round after its first side.
void MyTrainingScene::countPressed() {
    const bool lastPosition = position_ == plan_.exercises.size();
    if (current().twoSided) side_ = side_ == Side::right ? Side::left : Side::right;
    if (lastPosition && side_ == Side::right) {
        if (round_ < plan_.rounds) {
            ++round_;
            // nextStep() adds one after the rest, which makes it the first exercise again.
            position_ = 0;
            if (auto* v = exerciseView_.get()) {
                // Cleared before the tween starts: otherwise showExercise() could remove the view
                // while the tween's end still holds the plain pointer to it.
                exerciseView_ = {};
                ctx.scheduler().tween(*v, {.x = -ctx.W * 1.5f},
                                      {.timeMs = kSlideMs, .onComplete = [v] { v->removeSelf(); }});
            }
            startRoundRest();
        } else {
            askComplete();
        }
        return;
    }
    startExerciseRest();
}

void MyTrainingScene::startExerciseRest() {
    // Another press during the rest would turn side_ or end the round a second time. Neither
    // button needs enabling again, because showExercise() builds new ones.
    if (auto* count = countButton_.get()) count->setEnabled(false);
    if (auto* back = back_.get()) back->setEnabled(false);
    const float dp = ctx.dp, W = ctx.W;
    const RestPanelLayout layout{.titleTop = 32 * dp,
                                 .titleSize = 24 * dp,
                                 .adviceTop = 72 * dp,
                                 .adviceSize = 16 * dp,
                                 .bandTop = ctx.centerY - 60 * dp,
                                 .bandHeight = 1.3f * W / 3,
                                 .countdownSize = W / 3,
                                 .countdownFont = "Roboto-Bold",
                                 .buttonHeight = W / 5,
                                 .buttonTextSize = 20 * dp};
    exerciseRest_.show(view(), {.layout = layout,
                                .seconds = plan_.restSeconds,
                                .cue = kEndOfRest,
                                .onEnded = [this] { nextStep(); }});
}

void MyTrainingScene::startRoundRest() {
    const float dp = ctx.dp, bandTop = ctx.centerY - 12 * dp;
    auto& o = view().add<Group>();
    overlay_ = o.ref(&o);
    auto& label = addText(ctx, o, ctx.str("restBetweenRounds"), ctx.fontMed, 16 * dp, palette::darkGrey,
                          ctx.centerX, bandTop - 8 * dp);
    label.setAnchor(0.5f, 1);
    auto band = addCountdownBand(ctx, o, bandTop, plan_.restSeconds);
    // Plain pointers into the overlay, set before the countdown starts because showTime() uses
    // them unchecked. raiseOverlay() clears them.
    timeText_ = &band.time;
    roundLine_ = &band.line;
    // Keeps the back button above the overlay, so the user can quit during this rest, unlike
    // between exercises.
    header_->toFront();

    roundRest_.start(view(), {.seconds = plan_.restSeconds,
                              .cue = kEndOfRest,
                              .onChange = [this](int left, CountdownStep) { showTime(left); },
                              .onEnd = [this](CountdownEnd) {
                                  raiseOverlay();
                                  nextStep();
                              }});
}

// Valid only while the overlay's pointers are set. With W 360 and a rest of 30 seconds, 10 seconds
// left give a line of 120; a negative time counts as 0.
void MyTrainingScene::showTime(int secondsLeft) {
    timeText_->setText(Countdown::format(secondsLeft));
    // The line shrinks by an equal share each second of the rest.
    roundLine_->width = ctx.W * float(std::max(0, secondsLeft)) / float(plan_.restSeconds);
}

// Drops the pointers first, so nothing writes to the overlay while it slides away, and removes it
// at the end of the slide. With no overlay up, as when quitting outside a round rest, it does
// nothing more.
void MyTrainingScene::raiseOverlay() {
    timeText_ = nullptr;
    roundLine_ = nullptr;
    auto* o = overlay_.get();
    overlay_ = {};
    if (!o) return;
    ctx.scheduler().tween(*o, {.y = -ctx.H},
                          {.timeMs = kRiseMs, .easing = Easing::inQuad, .onComplete = [o] { o->removeSelf(); }});
}

void MyTrainingScene::nextStep() {
    if (side_ == Side::right) ++position_;
    showExercise();
}

// The flag keeps a second tap from stacking another question. A running rest goes on behind the
// popup and is cancelled only by "yes"; any other answer leaves the training as it is.
void MyTrainingScene::askQuit() {
    if (questionOpen_) return;
    questionOpen_ = true;
    ctx.askPopup->show(ctx.str("endTrainingSure"), {ctx.str("yes"), ctx.str("no")},
                       [this, alive = view().lifeToken()](const PopupAnswer& answer) {
                           // The popup belongs to the context and may answer after this scene's
                           // view is gone, so the token is checked before any member is used.
                           if (alive.expired()) return;
                           questionOpen_ = false;
                           if (answer.index != kAnswerYes) return;
                           // The end of a rest, whether or not one runs: the cue is given either way.
                           roundRest_.cancel();
                           kEndOfRest.give(ctx);
                           raiseOverlay();
                           ctx.gotoScene(HomeScene::name, SceneEffect::slideRight, 300);
                       });
}

// Any answer records the training. The question returns until the write succeeds, so the result is
// not lost to a failed one.
void MyTrainingScene::askComplete() {
    ctx.askPopup->show(ctx.str("completeMyTrain"), {ctx.str("ok")},
                       [this, alive = view().lifeToken()](const PopupAnswer&) {
                           if (alive.expired()) return;
                           if (!record()) {
                               // The user has been told; the question comes back after that message.
                               after(0, [this] { askComplete(); });
                               return;
                           }
                           // record() has succeeded, so totalAtEntry_ holds a value. The board
                           // gets the new total, not the gain: 1200 at entry and 3 rounds of 50
                           // give 1350.
                           const int64_t total = *totalAtEntry_ + plan_.perRound() * plan_.rounds;
                           ctx.gService->AddBoard(std::to_string(total));
                           ctx.gotoScene(HomeScene::name, SceneEffect::slideRight, 300);
                       });
}

bool MyTrainingScene::record() {
    // The push-ups are never added to a guessed total: one that could not be read is read again.
    if (!totalAtEntry_) totalAtEntry_ = ctx.store.known(statistic::total);
    if (!totalAtEntry_) return false;
    const int64_t done = plan_.perRound() * plan_.rounds;
    const HistoryRow row{historyDate(ctx.platform.clock->wallSeconds()), std::to_string(done), "Custom", "", "1"};
    // The history row and the total are written in one transaction, so they cannot drift apart.
    // The sum starts from the total at entry, which is left unchanged, so repeating a refused
    // write does not count the push-ups twice.
    return ctx.store.transaction([&](Batch& batch) {
        batch.appendHistory(row);
        batch.set(statistic::total, *totalAtEntry_ + done);
    });
}

}  // namespace app
