/*
 * Leads the user through the warm-up exercises one by one and then opens the destination chosen
 * from the scene's parameters. A popup asks first whether to skip or start, and whether every
 * exercise should run on timers. A counted exercise waits for the next button; a timed one
 * alternates a preparation countdown and a timed phase until its passes are done. Both countdowns
 * draw into one shared layer, which must be cleared before the other fills it. exercise_ and
 * passesDone_ hold the progress, and leaving an exercise goes through nextExercise or skip.
 */
#include "app/scenes/RazminkaScene.h"

#include <cmath>

#include "app/data/batch.h"
#include "app/data/settings.h"
#include "app/data/store.h"
#include "app/data/warmup.h"
#include "app/scenes/MaxTestScene.h"
#include "app/scenes/ProgramChangeScene.h"
#include "app/scenes/home/HomeScene.h"
#include "app/scenes/training/TrainingScene.h"
#include "app/utils/countdownBand.h"
#include "app/utils/routineFrame.h"
#include "app/utils/uikit.h"
#include "app/utils/warmPopup.h"
#include "engine/display/Circle.h"

namespace app {

using namespace engine;

namespace {

// Position of the release button in the setup popup, counted from 1; it must match the order of
// the labels passed in show().
constexpr int kRelease = 1;
constexpr int kPreparationSeconds = 5, kFadeInMs = 1000, kLastBeepsFrom = 5;
constexpr float kTimerLine = 0.64f;  // of the screen height: the disc and the band
constexpr float kShrunk = 0.6f;      // an animation taller than its space
// dp
constexpr float kTextSize = 14, kTextSide = 16, kTextGap = 16, kCloudExtra = 16;
constexpr float kRepsSize = 24, kRepsSide = 16;
constexpr float kDiscRadius = 46, kDiscNumberSize = 42, kHeadingSize = 24, kHeadingGap = 8;
constexpr Color kDiscColor = Color::rgb(0x9ACD32, 204);

const std::string kBeep = "sounds/beep3.mp3";

// The screen the warm-up was opened for: named by `nextscene`, the training without it.
std::string_view destinationOf(const nlohmann::json& params) {
    // On a JSON value that is not an object, such as null, find() returns end(), so the training
    // is chosen. The result is a view of a scene's name constant, not of text in params, and may
    // be kept after params is gone.
    const auto given = params.find("nextscene");
    if (given == params.end() || !given->is_string()) return TrainingScene::name;
    if (*given == "test") return MaxTestScene::name;
    if (*given == "programchange") return ProgramChangeScene::name;
    return TrainingScene::name;
}

}  // namespace

RazminkaScene::RazminkaScene(AppContext& ctx) : AppScene(ctx), preparation_(ctx), phase_(ctx) {}

// Defined here, where RoutineFrame and WarmPopup are complete types; the unique_ptr members could
// not delete them from the header.
RazminkaScene::~RazminkaScene() = default;

// The order of the tests matters. Exercise 9 gives prepare_text at 0 passes done, second_text at
// 1, other_leg at 2 and second_text again at 3; exercise 11 gives rest_text from the first
// finished pass on.
std::string RazminkaScene::preparationHeadingKey(int exercise, int passesDone) {
    if (passesDone == 0) return "prepare_text";
    if (exercise == 11) return "rest_text";
    if ((exercise == 9 || exercise == 10) && passesDone == 2) return "other_leg";
    return "second_text";
}

void RazminkaScene::create(const nlohmann::json& params) {
    // Timed phases run without a touch, so the display must not go dark in the middle of one.
    ctx.platform.device->setScreenSleepEnabled(false);
    destination_ = destinationOf(params);
    vibro_ = ctx.store.get(settings::vibro);
    // A missing row is stored off once the first frame is shown; the switch starts off meanwhile.
    Batch missing;
    storedAuto_ = ctx.store.getOrAdd(settings::warmAuto, missing);
    ctx.commitAfterFrame(std::move(missing));

    frame_ = std::make_unique<RoutineFrame>(ctx, view(), ctx.str("warmUp"),
                                            RoutineActions{.back = [this] { back(); },
                                                           .skip = [this] { skip(); },
                                                           .next = [this] { next(); }});
    // A layer of its own, apart from the exercise item, so that clearing the timers leaves the
    // animation and the text in place.
    timerLayer_ = &view().add<Group>();
    popup_ = std::make_unique<WarmPopup>(ctx);
}

void RazminkaScene::show(ScenePhase phase) {
    // The flag keeps the question from being asked again if the scene is shown a second time.
    if (phase != ScenePhase::did || setupShown_) return;
    setupShown_ = true;
    popup_->show(ctx.str("warmup_set"), {ctx.str("release"), ctx.str("ok")},
                 [this](const PopupAnswer& answer) { answerSetup(answer.index); }, storedAuto_);
}

// popup_ is null until create() has run, hence the first test; true is returned only if a visible
// popup was actually destroyed.
bool RazminkaScene::closeOwnPopup() { return popup_ && popup_->isOnScreen() && popup_->destroy(); }

void RazminkaScene::answerSetup(int index) {
    if (index == kRelease) {
        skip();
        return;
    }
    // The switch is read at the moment of the answer; storedAuto_ only set its starting position.
    auto_ = popup_->isAuto();
    showExercise();
}

// In auto mode counted exercises run on timers too, so their table entries need usable seconds and
// passes as well.
bool RazminkaScene::runsTimed() const { return auto_ || warmup::exercise(exercise_).kind == warmup::Kind::timed; }

void RazminkaScene::showExercise() {
    const float dp = ctx.dp;
    const warmup::Exercise& e = warmup::exercise(exercise_);
    Group& item = frame_->newItem();

    // The height of 1 is a placeholder: the real one is set below, once the text has wrapped and
    // its height is known.
    auto& cloud = item.add<Image>("images/cloudbg.png", ctx.W, 1.f);
    TextStyle style{ctx.fontReg, kTextSize * dp, palette::grey};
    style.wrapWidth = ctx.W - 28 * dp;
    auto& text = item.add<Text>(ctx.fonts(), ctx.str(warmup::textKey(exercise_)), style);
    // Anchored at the bottom edge, so a longer text grows upwards, away from the buttons.
    text.setAnchor(0, 1);
    text.setPosition(kTextSide * dp, frame_->buttonsTop() - kTextGap * dp);
    cloud.setSize(ctx.W, text.height + kCloudExtra * dp);
    cloud.setPosition(ctx.centerX, text.top() + text.height / 2);

    // Frames of whole pixels, as the sheet is cut.
    const float frameW = std::floor(float(e.frameW) * dp), frameH = std::floor(float(e.frameH) * dp);
    const int timeMs = warmup::animationMs(exercise_, e.frames);
    auto& animation = item.add<Sprite>(
        ImageSheet{warmup::sheetPath(exercise_), e.columns, e.rows, e.frames},
        std::vector<Sequence>{{"forward", 1, e.frames, timeMs, SequenceDirection::forward},
                              {"backward", 1, e.frames, timeMs, SequenceDirection::backward}},
        frameW, frameH);
    const float space = cloud.top() - ctx.headerH;
    // With 250 px of space, a frame 300 px high is shown at 180 px.
    if (frameH > space) animation.xScale = animation.yScale = kShrunk;
    animation.setPosition(ctx.centerX, ctx.headerH + space / 2);
    animation.play();
    animation_ = animation.ref(&animation);

    if (runsTimed()) {
        // Must be reset before startPreparation, which picks its heading by the number of passes
        // done.
        passesDone_ = 0;
        startPreparation();
        return;
    }
    // A counted exercise starts no timer; it stays until the user presses next or leaves.
    auto& reps = item.add<Text>(ctx.fonts(), "x" + std::to_string(e.repetitions),
                                TextStyle{ctx.fontMed, kRepsSize * dp, palette::black});
    reps.setAnchor(1, 0.5f);
    reps.setPosition(ctx.W - kRepsSide * dp, ctx.centerY);
}

void RazminkaScene::startPreparation() {
    const float dp = ctx.dp;
    auto& disc = timerLayer_->add<Group>();
    disc.add<Circle>(kDiscRadius * dp, kDiscColor).setPosition(ctx.centerX, kTimerLine * ctx.H);
    auto& number = disc.add<Text>(ctx.fonts(), std::to_string(kPreparationSeconds),
                                  TextStyle{ctx.fontMed, kDiscNumberSize * dp, palette::black});
    number.setPosition(ctx.centerX, kTimerLine * ctx.H);
    // The same reference serves the disc's number now and the band's time later. Callbacks test it
    // before use, because clearing the layer removes the text it points to.
    shownNumber_ = number.ref(&number);
    disc.alpha = 0;
    ctx.scheduler().tween(disc, {.alpha = 1.f}, {.timeMs = kFadeInMs});

    auto& heading = timerLayer_->add<Text>(ctx.fonts(), ctx.str(preparationHeadingKey(exercise_, passesDone_)),
                                           TextStyle{ctx.fontMed, kHeadingSize * dp, palette::grey});
    heading.setAnchor(0.5f, 0);
    heading.setPosition(ctx.centerX, ctx.headerH + kHeadingGap * dp);
    if (vibro_) ctx.platform.vibration->vibrate();

    preparation_.start(view(), {.seconds = kPreparationSeconds,
                                .timeAway = TimeAway::waits,
                                .onChange = [this](int left, CountdownStep) {
                                    if (auto* n = shownNumber_.get()) n->setText(std::to_string(left));
                                },
                                .onEnd = [this](CountdownEnd) {
                                    // The layer is cleared first because the timed phase puts its
                                    // band into the same one; the other way round the new band
                                    // would be wiped out.
                                    timerLayer_->clear();
                                    startTimedPhase();
                                }});
}

void RazminkaScene::startTimedPhase() {
    const float dp = ctx.dp;
    const int seconds = warmup::exercise(exercise_).seconds;
    // The band is centred on the timer line.
    auto band = addCountdownBand(ctx, *timerLayer_, kTimerLine * ctx.H - countdownBandHeight * dp / 2, seconds);
    shownNumber_ = band.time.ref(&band.time);
    bar_ = band.line.ref(&band.line);

    // Needed from the second pass on, as endOfPass left the animation paused during the
    // preparation.
    if (auto* animation = animation_.get()) animation->play();
    ctx.platform.audio->play(kBeep);
    phase_.start(view(), {.seconds = seconds,
                          .onChange = [this, seconds](int left, CountdownStep step) {
                              if (auto* n = shownNumber_.get()) n->setText(Countdown::format(left));
                              // The bar shrinks in proportion to the time left: with 15 of 30
                              // seconds to go it spans half the screen.
                              if (auto* b = bar_.get()) b->width = ctx.W * float(left) / float(seconds);
                              // Beeps on the ticks at 5, 4, 3, 2 and 1. Zero is left out, since
                              // the stop cue sounds at the end of the pass.
                              if (step == CountdownStep::tick && left > 0 && left <= kLastBeepsFrom)
                                  ctx.platform.audio->play(kBeep);
                          },
                          .onEnd = [this](CountdownEnd why) {
                              if (why == CountdownEnd::reachedZero) {
                                  endOfPass();
                                  return;
                              }
                              // The time ran out while the app was away: on to the next
                              // exercise, also when passes were left.
                              stopTimers();
                              nextExercise();
                          }});
}

void RazminkaScene::endOfPass() {
    // Called even though the countdown has already run out: it gives the closing cue and empties
    // the layer for the next preparation.
    stopTimers();
    // Counts the pass just finished before comparing. With two passes, the first end gives 1 and
    // leads to another preparation, the second gives 2 and moves on.
    if (++passesDone_ >= warmup::exercise(exercise_).passes) {
        nextExercise();
        return;
    }
    // Played backwards from the next timed phase on.
    if (auto* animation = animation_.get()) {
        // Nothing switches back to "forward", so a third pass also runs backwards; the next
        // exercise starts forward with a new sprite.
        animation->setSequence("backward");
        animation->pause();
    }
    startPreparation();
}

void RazminkaScene::stopTimers() {
    CountdownCue{"sounds/Chord.mp3", vibro_}.give(ctx);
    preparation_.cancel();
    phase_.cancel();
    timerLayer_->clear();
}

void RazminkaScene::next() {
    // While an exercise is sliding out, exercise_ has already moved on; a second tap would skip
    // one unseen.
    if (frame_->leaving()) return;
    // The test keeps the stop cue silent when a counted exercise is left.
    if (timersRun()) stopTimers();
    nextExercise();
}

void RazminkaScene::nextExercise() {
    // The sprite goes at once, ahead of the rest of its item.
    if (auto* animation = animation_.get()) animation->removeSelf();
    // Exercises count from 1, so the last one is still shown when exercise_ equals exerciseCount;
    // stepping past it opens the destination.
    if (++exercise_ > warmup::exerciseCount) {
        ctx.gotoScene(destination_, SceneEffect::slideLeft, 300);
        return;
    }
    // The next exercise is built in the callback of leaveItem, not straight away.
    frame_->leaveItem([this] { showExercise(); });
}

void RazminkaScene::skip() {
    // Also reached from the setup popup, before any exercise exists; the reference is then empty
    // and nothing is paused.
    if (auto* animation = animation_.get()) animation->pause();
    if (timersRun()) stopTimers();
    ctx.gotoScene(destination_, SceneEffect::slideLeft, 300);
}

void RazminkaScene::back() {
    // Not guarded by timersRun(), unlike next() and skip(), so the stop cue is given here even
    // when no timer is running.
    stopTimers();
    ctx.gotoScene(HomeScene::name, SceneEffect::slideRight, 300);
}

}  // namespace app
