/*
 * Shows the days of one program and stores the user's choice of program and day. The header is
 * built in create and the day rows once the scene has fully appeared. A tap on the start button or
 * on a row asks a question through the popup shared by the whole app, and a yes writes the choice
 * to the store; the scene is left only if that write succeeds. The isChange parameter decides
 * where the user goes next. Two flags track the question: one for this scene's claim on the shared
 * popup, one to block further row taps.
 */
#include "app/scenes/ViewProgramScene.h"

#include "app/data/data.h"
#include "app/data/statistic.h"
#include "app/data/store.h"
#include "app/scenes/LevelChooserScene.h"
#include "app/scenes/RazminkaScene.h"
#include "app/scenes/home/HomeScene.h"
#include "app/utils/askingPopup.h"
#include "app/utils/uikit.h"
#include "engine/widgets/ScrollView.h"

namespace app {

using namespace engine;

namespace {

constexpr float kRowH = 78.4f, kTotalOffset = 102;
constexpr int kReopenDelayMs = 200;
// These match the order of the labels given to the popup in ask: no first, yes second.
constexpr int kAnswerNo = 1, kAnswerYes = 2;

std::string withoutTrailingBlanks(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

}  // namespace

void ViewProgramScene::create(const nlohmann::json& params) {
    const auto number = params.find("programNumber");
    if (number != params.end() && number->is_number_integer()) program_ = number->get<int>();
    // A number without days and a parameter that is absent or not an integer both end as program
    // 0. The scene then has an empty title and a way back, but no start button and no rows.
    if (programDayCount(program_) == 0) {
        ctx.log.line("viewprogram: no program " + std::to_string(program_));
        program_ = 0;
    }
    const auto flag = params.find("isChange");
    // The type is checked before the value is taken, since get<bool> throws on a value of another
    // type. Anything but a true boolean counts as false.
    isChange_ = flag != params.end() && flag->is_boolean() && flag->get<bool>();
    programChangeWasSet_ = ctx.store.get(statistic::programChange);

    addBackground(ctx, view());
    const std::string title = program_ ? ctx.str("program" + std::to_string(program_)) : "";
    addHeader(ctx, view(), title, [this] {
        ctx.gotoScene(LevelChooserScene::name, SceneEffect::slideRight, 200, {{"isChange", isChange_}});
    });
    if (!program_) return;

    auto& start = addHeaderStartButton(ctx, view(), [this] { askStart(); });
    // Kept as a reference that can be tested, because the button is needed again in buildDays,
    // well after create has returned.
    startButton_ = start.ref();
}

void ViewProgramScene::onBack() {
    // An open question is closed first; the screen stays.
    if (ctx.askPopup->isOnScreen())
        ctx.askPopup->destroy();
    else
        ctx.gotoScene(ctx.runtime.scenes().previousName(), SceneEffect::slideRight, 300);
}

void ViewProgramScene::show(ScenePhase phase) {
    // The rows wait until the scene has fully appeared; program 0 has none to build.
    if (phase == ScenePhase::did && program_) buildDays();
}

void ViewProgramScene::buildDays() {
    auto& scroll = addScrollBelowHeader(ctx, view(), {.axes = ScrollAxes::vertical});
    const int days = programDayCount(program_);
    for (int day = 1; day <= days; ++day) addDayRow(scroll.content(), day, float(day - 1) * kRowH * ctx.dp);
    // The start button overlaps the top of the list.
    if (auto* start = startButton_.get()) start->toFront();
}

void ViewProgramScene::addDayRow(Group& content, int day, float top) {
    const ProgramDay* record = programDay(program_, day);
    if (!record) return;
    const float dp = ctx.dp, rowH = kRowH * dp;
    // The row is the tappable picture. The texts are added beside it to the same content, not
    // inside it, so their positions must include top.
    auto& row = addImageButton(ctx, content, {.image = "images/needto.png", .width = ctx.W, .height = rowH},
                               [this, day] { askDay(day); });
    row.setAnchor(0, 0);
    row.setPosition(0, top);

    // The labels are centred at a third of the row's height and the set targets at 70 percent,
    // which gives two lines per row.
    const float labelY = top + rowH * 0.33f;
    auto& label = addText(ctx, content, ctx.str("day") + std::to_string(day), ctx.fontMed, 17 * dp,
                          palette::darkGrey, ctx.textLeft, labelY);
    label.setAnchor(0, 0.5f);
    auto& total = addText(ctx, content,
                          withoutTrailingBlanks(ctx.str("total")) + ": " + std::to_string(dayTotal(*record)),
                          ctx.fontReg, 15 * dp, palette::grey, ctx.textLeft + kTotalOffset * dp, labelY);
    total.setAnchor(0, 0.5f);

    // The j-th set target is centred at j tenths of the width.
    const float setsY = top + rowH * 0.7f;
    for (size_t j = 0; j < record->sets.size(); ++j) {
        auto& target = addText(ctx, content, std::to_string(record->sets[j]), ctx.fontMed, 19 * dp, palette::green,
                               ctx.W * float(j + 1) / 10, setsY);
        target.setAnchor(0.5f, 0.5f);
    }
}

void ViewProgramScene::hide(ScenePhase phase) {
    // The back key leaves this screen even while a question is up: the question goes with it.
    if (phase == ScenePhase::will && questionOpen_ && ctx.askPopup->isOnScreen()) ctx.askPopup->destroy();
}

void ViewProgramScene::ask(const std::string& text, std::function<void(int index)> onAnswer) {
    questionOpen_ = true;
    ctx.askPopup->show(text, {ctx.str("no"), ctx.str("yes")}, view(),
                       [this, onAnswer = std::move(onAnswer)](const PopupAnswer& answer) {
                           // Cleared before the answer is handled, because a yes may leave the
                           // scene, and hide would then treat the answered question as still open.
                           questionOpen_ = false;
                           onAnswer(answer.index);
                       });
}

void ViewProgramScene::askStart() {
    ask(ctx.str("you_select_level") + ctx.str("program" + std::to_string(program_)), [this](int index) {
        // The order matters: the store is written only after a yes, and the scene is left only
        // when the write was accepted. Otherwise the user stays here and can ask again.
        if (index == kAnswerYes && takeOn(1)) leave(Chosen::fromStart);
    });
}

void ViewProgramScene::askDay(int day) {
    // While one day's question is pending, taps on any row do nothing, so questions cannot pile
    // up.
    if (dayQuestionOpen_) return;
    dayQuestionOpen_ = true;
    std::string text = ctx.str("you_select_day") + std::to_string(day);
    if (!isChange_) text += ctx.str("start_day");
    ask(text, [this, day](int index) {
        if (index == kAnswerYes) {
            // The flag stays set until the screen is left; a refused write frees the rows again.
            if (takeOn(day))
                leave(Chosen::fromDayRow);
            else
                dayQuestionOpen_ = false;
            return;
        }
        // After a no, the rows stay blocked for another 200 ms, so a tap that follows directly on
        // the answer does not open a new question.
        if (index == kAnswerNo) after(kReopenDelayMs, [this] { dayQuestionOpen_ = false; });
    });
}

bool ViewProgramScene::takeOn(int day) {
    // Program and day belong together, so they are written in one transaction. The change flag is
    // cleared along with them, but only if it was set when the scene was created.
    return ctx.store.transaction([&](Batch& batch) {
        if (programChangeWasSet_) batch.set(statistic::programChange, false);
        batch.set(statistic::currentProgram, program_);
        batch.set(statistic::currentDay, day);
    });
}

void ViewProgramScene::leave(Chosen chosen) {
    // When no change was asked for, the training begins with the next scene, whichever way the day
    // was chosen. After a change the user returns home, and just the direction of the slide
    // depends on the choice.
    if (!isChange_) {
        ctx.gotoScene(RazminkaScene::name, SceneEffect::slideLeft, 200);
        return;
    }
    ctx.gotoScene(HomeScene::name, chosen == Chosen::fromStart ? SceneEffect::slideLeft : SceneEffect::slideRight,
                  200);
}

}  // namespace app
