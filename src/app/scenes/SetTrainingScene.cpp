/*
 * Turns the list of exercise numbers handed over by the selection scene into rows with adjustable
 * counts. The numbers and the counts are kept in two parallel vectors, and a row's index addresses
 * both. The steppers write into the counts, and the start button stores them by exercise number
 * and passes both vectors to the popup. If the list is unusable, no rows are built and the scene
 * goes straight back to the selection.
 */
#include "app/scenes/SetTrainingScene.h"

#include <algorithm>

#include "app/scenes/SetsScene.h"
#include "app/utils/setPopup.h"
#include "app/utils/uikit.h"
#include "engine/widgets/ScrollView.h"

namespace app {

using namespace engine;

namespace {

constexpr float kRowH = 72, kEdge = 16, kIconSize = 56, kTitleLeft = 80, kTitleSize = 14;
constexpr float kCountSize = 24, kCountGap = 24, kStepperW = 70, kStepperH = 35;

// The chosen exercise numbers: whole numbers 1..12, ascending, each once; empty when anything else came.
std::vector<int> chosenExercises(const nlohmann::json& params) {
    // One bad entry rejects the whole list: 3, 5, 5 fails at the second 5, and 5, 3 fails at the
    // 3. Later code relies on this, because addRow dereferences findExercise without a check and
    // start uses number - 1 as an array index.
    std::vector<int> chosen;
    const auto list = params.find("selectedEx");
    if (list == params.end() || !list->is_array()) return {};
    for (const auto& n : *list) {
        if (!n.is_number_integer() || !findExercise(n.get<int>())) return {};
        if (!chosen.empty() && n.get<int>() <= chosen.back()) return {};
        chosen.push_back(n.get<int>());
    }
    return chosen;
}

}  // namespace

SetTrainingScene::SetTrainingScene(AppContext& ctx, CustomChoices& choices) : AppScene(ctx), choices_(choices) {}

// Defined here, where SetPopup is a complete type; the header has a forward declaration, which is
// not enough for unique_ptr to delete it.
SetTrainingScene::~SetTrainingScene() = default;

void SetTrainingScene::create(const nlohmann::json& params) {
    selectedEx_ = chosenExercises(params);
    // Created before the early return below, because closeOwnPopup dereferences it without a null
    // check.
    popup_ = std::make_unique<SetPopup>(ctx);
    const float dp = ctx.dp;
    addBackground(ctx, view());
    addHeader(ctx, view(), ctx.str("setLevelTitle"),
              [&ctx = ctx] { ctx.gotoScene(SetsScene::name, SceneEffect::slideRight, 200); });
    if (selectedEx_.empty()) {
        ctx.log.line("setTraining: no exercises chosen, back to the selection");
        ctx.gotoScene(SetsScene::name, SceneEffect::slideRight, 200);
        return;
    }
    const auto& remembered = choices_.counts();
    // Exercise n is remembered at index n - 1; one without a remembered count starts at the
    // default. This must finish before the rows are added, since addRow reads counts_ at the same
    // index.
    for (int n : selectedEx_) counts_.push_back(remembered[size_t(n - 1)].value_or(CustomChoices::defaultCount));

    auto& list = addScrollBelowHeader(ctx, view(), {.bounce = ScrollBounce::noBounce});
    for (size_t i = 0; i < selectedEx_.size(); ++i) addRow(list.content(), i, float(i) * kRowH * dp);

    addHeaderStartButton(ctx, view(), [this] { start(); });
}

void SetTrainingScene::addRow(Group& content, size_t index, float top) {
    const float dp = ctx.dp, rowH = kRowH * dp, middle = top + rowH / 2;
    const Exercise& exercise = *findExercise(selectedEx_[index]);
    auto& bg = content.add<Image>("images/programbg.png", ctx.W, rowH);
    bg.setAnchor(0, 0);
    bg.setPosition(0, top);
    auto& icon = content.add<Image>(exercise.iconPath(), kIconSize * dp, kIconSize * dp);
    icon.setPosition((kEdge + kIconSize / 2) * dp, middle);
    const float stepperLeft = ctx.W - (kEdge + kStepperW) * dp;
    // The title wraps before the widest count, "150", and never past half the screen.
    const float countRight = stepperLeft - kCountGap * dp;
    // A text used for measuring and never added to the scene. It reserves room for the largest
    // count, so that stepping up to it cannot run into the title.
    Text widest(ctx.fonts(), std::to_string(CustomChoices::maxCount), TextStyle{ctx.fontMed, kCountSize * dp});
    TextStyle titleStyle{ctx.fontMed, kTitleSize * dp, palette::darkGrey};
    // With a width of 360, dp = 1 and a widest count of 40, the stepper starts at 274 and the
    // count ends at 250. That leaves 250 - 40 - 8 - 80 = 122 for the title, which is below the
    // limit of half the screen, 180.
    titleStyle.wrapWidth = std::min(ctx.W / 2, countRight - widest.textWidth() - 8 * dp - kTitleLeft * dp);
    auto& title = content.add<Text>(ctx.fonts(), ctx.str(exercise.titleKey()), titleStyle);
    shrinkToFit(title, titleStyle.wrapWidth, rowH - 8 * dp, 10 * dp);
    title.setAnchor(0, 0.5f);
    title.setPosition(kTitleLeft * dp, middle);

    auto& count = addText(ctx, content, std::to_string(counts_[index]), ctx.fontMed, kCountSize * dp,
                          palette::darkGrey, countRight, middle);
    // Anchored at its right edge, so a count that gains a digit grows towards the title and keeps
    // its distance from the stepper.
    count.setAnchor(1, 0.5f);
    // The callback keeps a reference to the count label, so the label must stay in the list for as
    // long as the stepper does. The index stays valid because counts_ is not resized after the
    // rows are built.
    auto& stepper = addStepper(content, kStepperW * dp, kStepperH * dp,
                               {CustomChoices::minCount, CustomChoices::maxCount, counts_[index], 1},
                               [this, index, &count](int value) {
                                   counts_[index] = value;
                                   count.setText(std::to_string(value));
                               });
    stepper.setPosition(stepperLeft + kStepperW * dp / 2, middle);
}

void SetTrainingScene::start() {
    // Spreads the parallel vectors over an array indexed by exercise: exercises 2 and 5 with
    // counts 10 and 20 fill entries 1 and 4. The other entries keep their initial value.
    ExerciseCounts all{};
    for (size_t i = 0; i < selectedEx_.size(); ++i) all[size_t(selectedEx_[i] - 1)] = counts_[i];
    // A refused write is logged; the counts still hold for this run.
    choices_.storeCounts(all);
    popup_->show(selectedEx_, counts_);
}

bool SetTrainingScene::closeOwnPopup() { return popup_->isOnScreen() && popup_->destroy(); }

}  // namespace app
