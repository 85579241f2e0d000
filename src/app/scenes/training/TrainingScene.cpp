/*
 * Runs one program training on screen, set by set. create reads the day's plan, builds the parts
 * that stay, and then buildSet lays out the current set. A set ends in finishSet, either from the
 * circle button or from the counted repetitions in auto mode; it leads to a rest, whose end
 * advances the set number and builds the next set, or to over after the last one. state_ carries
 * the progress and the plan, while shown_ is the number on the circle. over_ and the running rest
 * block input that arrives at the wrong time.
 */
#include "app/scenes/training/TrainingScene.h"

#include <algorithm>
#include <numeric>

#include "app/data/data.h"
#include "app/data/settings.h"
#include "app/data/statistic.h"
#include "app/data/store.h"
#include "app/scenes/home/HomeScene.h"
#include "app/scenes/training/RepCounter.h"
#include "app/utils/askingPopup.h"
#include "app/utils/historyDate.h"
#include "app/utils/infoPopup.h"
#include "app/utils/nextTraining.h"
#include "app/utils/restPanel.h"
#include "app/utils/uikit.h"
#include "engine/display/Rect.h"

namespace app {

using namespace engine;

namespace {

constexpr const char* kDing = "sounds/ding1.mp3";
constexpr const char* kChord = "sounds/Chord.mp3";

// Geometry, dp.
constexpr float kBandH = 78, kBandOverlap = 4, kRowGap = 32, kRowSize = 18, kPromptGap = 8;
constexpr float kPanelText = 16, kPanelGaps = 42, kPanelTextTop = 22, kIconBottom = 8, kIconShare = 0.14f;
constexpr float kCircleMargin = 32, kCircleDrop = 14, kNumberSize = 98, kDoneSize = 24;
constexpr float kChangeW = 112, kChangeH = 56, kChangeRadius = 24, kChangeText = 52, kChangeOut = 24, kChangeLift = 8;
constexpr float kStripH = 52, kStripText = 20, kStripLeft = 24, kStripGap = 8;
constexpr float kRestButtonH = 64, kRestBandH = 124;

constexpr Color kBandGreen = Color::rgb(0x43A047);
constexpr Color kDoneGreen = Color::rgb(0x1B5E20);
constexpr Color kNearBlack = Color::rgb(0x212121);
constexpr Color kPanelTop = Color::rgb(0x66BB6A), kPanelBottom = Color::rgb(0x2E7D32);
constexpr int kGradientSteps = 24;

// Linear blend per channel, from a at t = 0 to b at t = 1, with full opacity. Halfway from 0x66 to
// 0x2E, 102 to 46, gives 74.
Color mix(Color a, Color b, float t) {
    auto m = [t](uint8_t x, uint8_t y) { return uint8_t(float(x) + (float(y) - float(x)) * t); };
    return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), 255};
}

}  // namespace

TrainingScene::TrainingScene(AppContext& ctx) : AppScene(ctx) {}

TrainingScene::~TrainingScene() = default;

void TrainingScene::create(const nlohmann::json&) {
    // When start fails it has already asked for the home scene, and without a plan there is
    // nothing to build.
    if (!start()) return;
    buildFixedPart();
    // The set layer comes first so that the rest panel, added to the later layer, lies above it.
    // buildSet and startRest need both layers in place.
    setLayer_ = &view().add<Group>();
    restLayer_ = &view().add<Group>();
    buildSet();
    if (state_.program == 1) hint_->show(ctx.str("for_beginners"));
}

// Reads everything the training needs, once; false when the stored day is not in the table.
bool TrainingScene::start() {
    cancelTrainingReminders(*ctx.platform.notifications);
    ctx.platform.device->setScreenSleepEnabled(false);
    state_.startTime = ctx.platform.clock->wallSeconds();
    // Derived from the same clock reading as startTime, so the two agree even when a training
    // starts around midnight.
    state_.startDate = historyDate(state_.startTime);
    state_.program = int(ctx.store.get(statistic::currentProgram));
    state_.day = int(ctx.store.get(statistic::currentDay));
    mode_ = ctx.store.get(settings::AutoMode) ? Mode::automatic : Mode::manual;
    vibro_ = ctx.store.get(settings::vibro);
    const auto source = ctx.store.get(settings::SensorMode) ? RepCounter::Source::sensorAndTouches
                                                             : RepCounter::Source::touches;
    // Created now rather than at the end, because its constructor takes the snapshot of the
    // settings.
    end_ = std::make_unique<TrainingEnd>(ctx);
    rest_ = std::make_unique<RestPanel>(ctx);
    hint_ = std::make_unique<InfoPopup>(ctx);
    // Stays null in manual mode, which is why the uses elsewhere test counter_ first.
    if (mode_ == Mode::automatic) counter_ = std::make_unique<RepCounter>(ctx, source, [this] { countRepetition(); });

    const ProgramDay* day = programDay(state_.program, state_.day);
    if (!day) {
        ctx.log.line("training: no day " + std::to_string(state_.day) + " in program " +
                     std::to_string(state_.program) + "; back to the home screen");
        leaveWithoutTrace();
        return false;
    }
    state_.level = day->level;
    state_.rest = day->rest;
    state_.dayCount = programDayCount(state_.program);
    state_.targets = day->sets;
    // dayTarget stays fixed while plus and minus move planned. Completion compares the push-ups
    // done with dayTarget: on a day of 20, taking 2 off one set ends at 18 and counts as not
    // completed.
    state_.dayTarget = dayTotal(*day);
    state_.planned = state_.dayTarget;
    return true;
}

// Also sets the edges the set button is placed by: bandBottom_, promptBottom_ and, through
// addBottomPanel, panelTop_. It must therefore run before the first buildSet.
void TrainingScene::buildFixedPart() {
    const float dp = ctx.dp;
    addBackground(ctx, view());
    bandTop_ = ctx.headerH - kBandOverlap * dp;
    bandBottom_ = bandTop_ + kBandH * dp;
    auto& band = view().add<Rect>(ctx.W, kBandH * dp, kBandGreen);
    band.setAnchor(0, 0);
    band.setPosition(0, bandTop_);
    auto& header = addHeader(ctx, view(), ctx.str("day") + std::to_string(state_.day), [this] { askToEnd(); });
    back_ = headerBackButton(header);

    TextStyle totalStyle{ctx.fontMed, ctx.H / 24, palette::white};
    planned_ = &view().add<Text>(ctx.fonts(), ctx.str("total") + std::to_string(state_.planned), totalStyle);
    planned_->setAnchor(0.5f, 1);
    planned_->setPosition(ctx.centerX, bandBottom_ - 4 * dp);

    TextStyle promptStyle{ctx.fontMed, 20 * dp, palette::darkGrey};
    auto& prompt = view().add<Text>(ctx.fonts(), ctx.str("nowNeedToPush"), promptStyle);
    // One step down in size for long translations; textWidth is measured at 20 dp first.
    if (prompt.textWidth() > ctx.W) prompt.setStyle({ctx.fontMed, 16 * dp, palette::darkGrey});
    prompt.setAnchor(0.5f, 0);
    prompt.setPosition(ctx.centerX, bandBottom_ + kPromptGap * dp);
    promptBottom_ = prompt.bottom();

    addBottomPanel();
}

// A green gradient panel on the bottom edge (in auto mode one header height above
// it, leaving room for the End-training button) with the instruction and the hint icon.
void TrainingScene::addBottomPanel() {
    const float dp = ctx.dp;
    panelBottom_ = mode_ == Mode::automatic ? ctx.H - ctx.headerH : ctx.H;
    TextStyle style{ctx.fontReg, kPanelText * dp, palette::white};
    style.wrapWidth = ctx.W - 16 * dp;
    style.align = TextAlign::center;
    const std::string key = mode_ == Mode::automatic ? "auto_makeTrain" : "makeTrain";
    auto& panel = view().add<Group>();
    // Created before the strips because its wrapped height decides how tall the panel is; toFront
    // below then lifts it over them.
    auto& text = panel.add<Text>(ctx.fonts(), ctx.str(key), style);
    const float icon = ctx.W * kIconShare;
    const float height = icon + text.height + kPanelGaps * dp;
    panelTop_ = panelBottom_ - height;
    const float step = height / kGradientSteps;
    for (int i = 0; i < kGradientSteps; ++i) {
        // Each strip is one unit taller than its step, so neighbours overlap and rounding leaves
        // no gaps. Dividing by 23 makes the last of the 24 strips reach the bottom colour exactly.
        auto& strip = panel.add<Rect>(ctx.W, step + 1, mix(kPanelTop, kPanelBottom, float(i) / (kGradientSteps - 1)));
        strip.setAnchor(0, 0);
        strip.setPosition(0, panelTop_ + float(i) * step);
    }
    text.toFront();
    text.setAnchor(0.5f, 0);
    // Below the lower half of plus and minus, which stand over the panel's top edge.
    text.setPosition(ctx.centerX, panelTop_ + kPanelTextTop * dp);
    auto& turn = panel.add<Image>("images/turn_ic.png", icon, icon);
    turn.setAnchor(0.5f, 1);
    turn.setPosition(ctx.centerX, panelBottom_ - kIconBottom * dp);
}

// The per-set part: sets row, set button, plus and minus, and in auto mode the touch
// layer and the End-training button.
void TrainingScene::buildSet() {
    // Removes the previous set's objects as a group. The pointers to its number, buttons and row
    // text are then reassigned by the add methods below.
    if (set_) set_->removeSelf();
    set_ = &setLayer_->add<Group>();
    // The circle starts from the full target; in auto mode it then counts down while the target
    // stays.
    shown_ = state_.target();
    addSetsRow(*set_);
    addSetButton(*set_);
    // Added after the circle and before plus and minus, so those buttons lie above the touch
    // layer. The layer ends 1.5 header heights above the bottom edge, clear of the End-training
    // button, which takes up the lowest one.
    if (counter_) counter_->beginSet(*set_, ctx.headerH, ctx.H - 2.5f * ctx.headerH);
    addPlusMinus(*set_);
    if (mode_ == Mode::automatic) addEndTrainingButton(*set_);
    // startRest disabled it; the new set allows leaving again.
    if (back_) back_->setEnabled(true);
}

void TrainingScene::addSetsRow(Group& parent) {
    const float dp = ctx.dp;
    const int n = state_.setCount();
    const float rowY = ctx.headerH + (kRowSize / 2 + 6) * dp;
    for (int i = 0; i < n; ++i) {
        const int set = i + 1;
        // Finished sets are dark green, the current one near black and later ones white. Set
        // numbers start at 1, the targets' indices at 0.
        const Color color = set < state_.setNumber ? kDoneGreen : set == state_.setNumber ? kNearBlack : palette::white;
        auto& t = parent.add<Text>(ctx.fonts(), std::to_string(state_.targets[size_t(i)]),
                                   TextStyle{ctx.fontMed, kRowSize * dp, color});
        // Centres the row for any number of sets: with five the offsets are -2 to 2 gaps, or -64
        // to 64 dp.
        t.setPosition(ctx.centerX + (float(i) - float(n - 1) / 2) * kRowGap * dp, rowY);
        // Remembered so that showSetNumber can change this entry when the target moves.
        if (set == state_.setNumber) rowCurrent_ = &t;
    }
}

void TrainingScene::addSetButton(Group& parent) {
    const float dp = ctx.dp;
    // The circle fills the space between prompt and panel less a margin; on a very low screen the
    // side stops at 0 instead of turning negative.
    const float side = std::max(0.f, panelTop_ - promptBottom_ - kCircleMargin * dp);
    const float cy = (bandBottom_ + panelTop_) / 2 + kCircleDrop * dp;
    setButton_ = &parent.add<Button>(ctx.fonts(), ButtonOptions{.width = side,
                                                              .height = side,
                                                              .face = ButtonImage{"images/circle.png", "", {}},
                                                              .onRelease = [this] { finishSet(); }});
    setButton_->setPosition(ctx.centerX, cy);
    // In auto mode the circle only shows what is left; the counter finishes the set.
    if (mode_ == Mode::automatic) setButton_->setEnabled(false);

    const float numberSize = std::min(kNumberSize * dp, side * 0.42f);
    setNumber_ = &parent.add<Text>(ctx.fonts(), std::to_string(shown_),
                                   TextStyle{ctx.fontMed, numberSize, palette::white});
    // Manual mode lifts the number by 15% of its size to make room for the label under it.
    setNumber_->setPosition(ctx.centerX, cy - (mode_ == Mode::manual ? numberSize * 0.15f : 0));
    if (mode_ == Mode::manual) {
        auto& label = parent.add<Text>(ctx.fonts(), ctx.str("done_label"),
                                       TextStyle{ctx.fontMed, std::min(kDoneSize * dp, side * 0.1f), palette::white});
        shrinkToFit(label, side * 0.7f, side * 0.2f, 12 * dp);
        label.setAnchor(0.5f, 0);
        label.setPosition(ctx.centerX, setNumber_->bottom());
    }
}

void TrainingScene::addPlusMinus(Group& parent) {
    const float dp = ctx.dp;
    // The old pointers belong to the group buildSet has removed, and over would otherwise call
    // into them.
    plusMinus_.clear();
    // The centre is 56 - 24 = 32 dp from the screen edge, so 24 dp of each 112 dp button lie
    // outside it.
    const float cx = (kChangeW / 2 - kChangeOut) * dp;
    // With half a height of 28 dp and a lift of 8 dp the buttons reach 20 dp into the panel, just
    // short of its text at 22 dp.
    const float cy = panelTop_ - kChangeLift * dp;
    for (int by : {-1, +1}) {
        TextStyle label{ctx.fontMed, kChangeText * dp, palette::white};
        label.align = TextAlign::center;
        auto& b = parent.add<Button>(
            ctx.fonts(), ButtonOptions{.width = kChangeW * dp,
                                       .height = kChangeH * dp,
                                       .face = ButtonShape{palette::orange, Color::rgb(0xEF6C00), kChangeRadius * dp},
                                       .label = ButtonLabel{by < 0 ? "- " : " +", label, {}},
                                       .onRelease = [this, by] { change(by); }});
        b.setPosition(by < 0 ? cx : ctx.W - cx, cy);
        plusMinus_.push_back(&b);
    }
}

void TrainingScene::addEndTrainingButton(Group& parent) {
    endButton_ = &addImageButton(ctx, parent,
                                 {.image = "images/popupbtn.png", .width = 3 * ctx.headerH, .height = ctx.headerH,
                                  .label = "End training", .font = ctx.fontMed, .fontSize = 16 * ctx.dp},
                                 [this] { askToEnd(); });
    // Stands in the strip addBottomPanel leaves free in auto mode, one header height at the bottom
    // edge.
    endButton_->setPosition(ctx.centerX, ctx.H - ctx.headerH / 2);
}

void TrainingScene::showSetNumber() {
    setNumber_->setText(std::to_string(shown_));
    // The row shows the whole target, not shown_, which in auto mode is only what is left.
    rowCurrent_->setText(std::to_string(state_.target()));
    planned_->setText(ctx.str("total") + std::to_string(state_.planned));
}

// Plus and minus move the set button's number, the set's target and the planned total together.
void TrainingScene::change(int by) {
    if (over_ || rest_->isRunning()) return;
    // The number left never goes below 0. In auto mode this also keeps the target from falling
    // under what was counted: with 4 of 10 done, 6 are left, and minus makes that 5 left of 9.
    if (by < 0 && shown_ <= 0) return;
    shown_ += by;
    state_.target() += by;
    state_.planned += by;
    showSetNumber();
}

void TrainingScene::countRepetition() {
    if (over_) return;
    const int left = shown_ - 1;
    // The last repetition skips the sound here because finishSet plays it. With 1 or 0 left, the
    // next repetition ends the set.
    if (left > 0) {
        ctx.platform.audio->play(kDing);
        shown_ = left;
        setNumber_->setText(std::to_string(shown_));
        return;
    }
    finishSet();
}

void TrainingScene::finishSet() {
    if (over_ || rest_->isRunning()) return;
    // Adds the target with its plus and minus changes. shown_ would be wrong here, as auto mode
    // has counted it down.
    state_.done += state_.target();
    // Takes the touch layer away at once, so nothing counts between this set and the next.
    if (counter_) counter_->endSet();
    if (endButton_) {
        endButton_->removeSelf();
        // The set group outlives the button during the rest, so the pointer is cleared; buildSet
        // makes a new button.
        endButton_ = nullptr;
    }
    ctx.platform.audio->play(kDing);
    if (state_.onLastSet()) {
        over(TrainingEnding::lastSetFinished);
        return;
    }
    startRest();
}

// Blocks the circle and the back button for the rest. Plus and minus stay enabled, but change
// ignores them while the panel is running.
void TrainingScene::startRest() {
    const float dp = ctx.dp;
    setButton_->setEnabled(false);
    if (back_) back_->setEnabled(false);
    RestPanelLayout layout{.titleTop = 16 * dp,
                           .titleSize = 20 * dp,
                           .adviceTop = 52 * dp,
                           .adviceSize = 14 * dp,
                           .bandTop = ctx.H - (kStripH + 2 * kRestButtonH + kRestBandH) * dp,
                           .bandHeight = kRestBandH * dp,
                           .countdownSize = 92 * dp,
                           .countdownFont = ctx.fontMed,
                           .buttonHeight = kRestButtonH * dp,
                           .buttonTextSize = 32 * dp};
    rest_->show(*restLayer_, {.layout = layout,
                              .seconds = state_.rest,
                              .cue = {kChord, vibro_},
                              .decorate = [this](Group& panel) { decorateRest(panel); },
                              .onEnded = [this] {
                                  // The number moves on only when the rest has ended, so during a
                                  // rest it still names the set just finished. decorateRest and
                                  // askToEnd rely on this.
                                  ++state_.setNumber;
                                  buildSet();
                              }});
}

// The sets again along the panel's bottom strip, the one about to begin in orange.
void TrainingScene::decorateRest(Group& panel) {
    const float dp = ctx.dp;
    float x = kStripLeft * dp;
    const float y = ctx.H - kStripH * dp / 2;
    for (int i = 0; i < state_.setCount(); ++i) {
        // setNumber is still the finished set here, so the next one is setNumber + 1: after set 2
        // the third entry is orange.
        const bool next = i + 1 == state_.setNumber + 1;
        auto& t = panel.add<Text>(ctx.fonts(), std::to_string(state_.targets[size_t(i)]),
                                  TextStyle{ctx.fontMed, kStripText * dp, next ? palette::orange : palette::white});
        t.setAnchor(0, 0.5f);
        t.setPosition(x, y);
        // Advances by the measured width, so two-digit targets do not run into their neighbours.
        x += t.width + kStripGap * dp;
    }
}

void TrainingScene::askToEnd() {
    if (over_ || rest_->isRunning()) return;
    ctx.askPopup->show(ctx.str("endTrainingSure"), {ctx.str("yes"), ctx.str("no")},
                       [this](const PopupAnswer& answer) {
                           // Index 1 is "yes". The state is checked again because a set may have
                           // ended by counting while the question was open.
                           if (answer.index != 1 || over_ || rest_->isRunning()) return;
                           // A number above 1 means at least one set was finished and is worth
                           // recording; during the first set there is nothing to keep.
                           if (state_.setNumber > 1)
                               over(TrainingEnding::endedByUser);
                           else
                               leaveWithoutTrace();
                       });
}

void TrainingScene::over(TrainingEnding how) {
    // Set before anything else, so that late touches, reports and popup answers are ignored from
    // here on.
    over_ = true;
    if (counter_) counter_->stopSensor();
    setButton_->setEnabled(false);
    for (Button* b : plusMinus_) b->setEnabled(false);
    if (back_) back_->setEnabled(false);
    // Comes last, once input is shut off; from here TrainingEnd decides which scene follows.
    end_->finish(state_, how);
}

// Bypasses TrainingEnd, so no total, history or score comes from this training.
void TrainingScene::leaveWithoutTrace() { ctx.gotoScene(HomeScene::name, SceneEffect::slideRight, 300); }

void TrainingScene::hide(ScenePhase phase) {
    if (phase != ScenePhase::will) return;
    // Needed for leaving without over; after over the subscription is already gone and a second
    // reset does nothing.
    if (counter_) counter_->stopSensor();
    // Undoes the setting made in start, so the screen may sleep again outside the training.
    ctx.platform.device->setScreenSleepEnabled(true);
}

// True only when the hint was showing and its destroy succeeded; the null test covers a call
// before start has created it.
bool TrainingScene::closeOwnPopup() { return hint_ && hint_->isOnScreen() && hint_->destroy(); }

}  // namespace app
