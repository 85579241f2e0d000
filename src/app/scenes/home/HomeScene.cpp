#include "app/scenes/home/HomeScene.h"

#include "app/data/constants.h"
#include "app/data/data.h"
#include "app/data/settings.h"
#include "app/data/statistic.h"
#include "app/data/store.h"
#include "app/scenes/LevelChooserScene.h"
#include "app/scenes/MaxTestScene.h"
#include "app/scenes/ProgramChangeScene.h"
#include "app/scenes/RazminkaScene.h"
#include "app/scenes/home/HomeLayout.h"
#include "app/scenes/home/homeHours.h"
#include "app/scenes/training/TrainingScene.h"
#include "app/utils/askingPopup.h"
#include "app/utils/countWords.h"
#include "app/utils/firstLaunch.h"
#include "app/utils/flags.h"
#include "app/utils/gameService.h"
#include "app/utils/localize.h"
#include "app/utils/rate.h"
#include "app/utils/sideMenu.h"
#include "app/utils/swipeGroup.h"

namespace app {

using namespace engine;

namespace {

constexpr int kForwardMs = 300;

// Status titles and medals by status index 1..6.
constexpr std::string_view kStatusKeys[] = {"no", "statusNew", "statusSport", "statusTurnik", "statusStrong",
                                            "statusSuper"};
// Where a total or a level unlocks an achievement: the index of the first
// threshold's achievement, the next ones following in order.
constexpr int kTotalThresholds[] = {100, 500, 1000, 5000, 10000, 50000, 100000};
constexpr int kFirstTotalAchievement = 29;
constexpr int kLevelThresholds[] = {5, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100};
constexpr int kFirstLevelAchievement = 18;
constexpr int kAnyPushupsAchievement = 36;
constexpr int kFirstStatusAchievement = 5;  // status index 2; index 1 unlocks nothing
// Sent again at the end of every entry: (total reached, achievement).
constexpr std::pair<int, int> kTotalMilestones[] = {{10000, 12}, {1000, 3}, {100, 2}};

int statusIndexForLevel(int level) {
    if (level < 1) return 1;
    if (level < 13) return 2;
    if (level < 25) return 3;
    if (level < 40) return 4;
    if (level < 59) return 5;
    return 6;
}

std::string medalImage(int statusIndex) { return "images/1-0" + std::to_string(statusIndex) + ".png"; }

void forward(AppContext& ctx, std::string_view scene, nlohmann::json params = nlohmann::json::object()) {
    ctx.gotoScene(scene, SceneEffect::slideLeft, kForwardMs, std::move(params));
}

// Straight to the scene, or through the warm-up, which hands over to it.
void forwardWithWarmUp(AppContext& ctx, bool warmUp, std::string_view scene,
                       std::optional<std::string> warmUpNext) {
    if (!warmUp) {
        forward(ctx, scene);
        return;
    }
    nlohmann::json params = nlohmann::json::object();
    if (warmUpNext) params["nextscene"] = *warmUpNext;
    forward(ctx, RazminkaScene::name, std::move(params));
}

}  // namespace

HomeScene::HomeScene(AppContext& ctx, HomeRunState& run) : AppScene(ctx), run_(run) {}

HomeScene::~HomeScene() = default;

// Every entry rebuilds the screen from the store, before it slides in; the
// order matters: the day is repaired only after the main content is built,
// and the guide opens over the finished screen. The guide start-up made due
// is the exception: it covers the whole first frame, so it is built first and
// the screen beneath it once that frame is shown.
void HomeScene::show(ScenePhase phase) {
    if (phase != ScenePhase::will) return;
    if (ctx.reopenStore) ctx.reopenStore();
    if (!run_.warmUp) run_.warmUp = ctx.store.get(settings::warm_up);

    readProgress();
    if (progress_.nextTrainingDay != 0)
        hours_ = hoursToNextTraining(progress_.nextTrainingDay, progress_.nextTrainingHour,
                                     ctx.platform.clock->wallSeconds());
    statusIndex_ = statusIndexForLevel(progress_.currentLevel);
    unlockStatusAndProgress();
    if (ctx.firstLaunch->isDue()) {
        ctx.firstLaunch->show();
        ctx.afterFrame([this, alive = view().lifeToken()] {
            if (alive.expired()) return;
            // What it asks of the fonts is kept with the first frame's texts, as when it is
            // built before that frame: the next start lays it out from them.
            ctx.fonts().noteWithFirstFrame([this] {
                buildScreen();
                unlockTotals();
            });
        });
        return;
    }
    buildScreen();
    if (!progress_.firstView && progress_.total == 0) ctx.firstLaunch->show();
    unlockTotals();
}

void HomeScene::buildScreen() {
    buildMainContent();
    repairDay();
    buildNextTraining();
}

void HomeScene::addMissingProgress(Batch& batch) {
    for (const IntValue& row : {statistic::total, statistic::currentDay, statistic::currentProgram,
                                statistic::currentLevel, settings::nextTrainingDay, settings::nextTrainingHour})
        batch.insertMissing(row, row.fallback);
}

void HomeScene::readProgress() {
    Store& store = ctx.store;
    // The rows a first run lacks are written in one transaction, not one each.
    Batch missing;
    progress_.total = store.getOrAdd(statistic::total, missing);
    // Day and program are read once: the value and whether it is out of its form.
    const auto day = store.lookupOrAdd(statistic::currentDay, missing);
    progress_.currentDay = static_cast<int>(day.value.value_or(statistic::currentDay.fallback));
    progress_.dayUnknown = day.wrongForm;
    const auto program = store.lookupOrAdd(statistic::currentProgram, missing);
    progress_.currentProgram = static_cast<int>(program.value.value_or(statistic::currentProgram.fallback));
    progress_.programUnknown = program.wrongForm;
    progress_.currentLevel = static_cast<int>(store.getOrAdd(statistic::currentLevel, missing));
    progress_.nextTrainingDay = static_cast<int>(store.getOrAdd(settings::nextTrainingDay, missing));
    progress_.nextTrainingHour = static_cast<int>(store.getOrAdd(settings::nextTrainingHour, missing));
    if (!missing.statements().empty()) store.commit(missing);
    programFinished_ = store.get(statistic::programChange);
    progress_.firstView = store.find(settings::firstView).has_value();
    progress_.userName = store.find(settings::userName);
}

void HomeScene::unlock(int achievement) { ctx.gService->unlockAchievement(ctx.constants->achievement(achievement)); }

void HomeScene::unlockStatusAndProgress() {
    if (statusIndex_ > 1) unlock(kFirstStatusAchievement + statusIndex_ - 2);
    if (progress_.total != 0) unlock(kAnyPushupsAchievement);
    for (size_t i = 0; i < std::size(kTotalThresholds); ++i)
        if (progress_.total >= kTotalThresholds[i]) unlock(kFirstTotalAchievement + int(i));
    for (size_t i = 0; i < std::size(kLevelThresholds); ++i)
        if (progress_.currentLevel >= kLevelThresholds[i]) unlock(kFirstLevelAchievement + int(i));
}

void HomeScene::unlockTotals() {
    for (const auto& [reached, achievement] : kTotalMilestones)
        if (progress_.total >= reached) unlock(achievement);
}

std::string HomeScene::programLabel() const {
    if (progress_.currentProgram < 1) return ctx.str("no");
    return programWithPushups(*ctx.localize, progress_.currentProgram);
}

void HomeScene::buildMainContent() {
    auto& content = view().add<SwipeGroup>(SwipeDirection::right, [this] { menu_->open(); });
    content.name = "homeContent";

    HomeLayout layout(ctx, content);
    layout.addBackground();
    layout.addHeader([this] { menu_->toggle(); });
    layout.addStartAndTrophy([this] { start(); }, [this] { ctx.gService->showLeaderboards(); });
    layout.addStatusPanel({medalImage(statusIndex_), ctx.str(kStatusKeys[statusIndex_ - 1]), progress_.total,
                           progress_.currentLevel});
    nextTrainingPanel_ = &content.add<Group>();

    // A flag for each table on disk; a table is read only when its language is chosen.
    if (!run_.availableLanguages) run_.availableLanguages = ctx.localize->languagesWithFiles();
    flags_ = std::make_unique<Flags>(ctx, *run_.availableLanguages);
    auto& flagLayer = content.add<Group>();
    flagLayer.name = "languageLayer";
    flags_->render(flagLayer, layout.statusTop() - 8 * ctx.dp,
                   [this](const std::string& code) { switchLanguage(code); });

    menu_ = std::make_unique<SideMenu>(ctx, view(), content,
                                       SideMenuContent{medalImage(statusIndex_), progress_.userName,
                                                       [this] { deleteStatistics(); }});
}

void HomeScene::repairDay() {
    const int program = progress_.currentProgram;
    if (program == 0 || progress_.currentDay == 0 || progress_.currentDay <= programDayCount(program)) return;
    ctx.store.update(statistic::currentDay, 1);
    progress_.currentDay = 1;
    programFinished_ = true;
}

void HomeScene::buildNextTraining() {
    const int program = progress_.currentProgram;
    const int day = progress_.currentDay;
    const bool finished = program != 0 && programFinished();
    NextTrainingModel model;
    if (progress_.programUnknown)
        model.trainingLine = ctx.str("program_unknown");
    else if (finished)
        model.trainingLine = programLabel() + " - " + ctx.str("ProgramDoneHome") + "\n" + ctx.str("next_training_text");
    else if (program == 0)
        model.trainingLine = programLabel();  // no program, so no day to name
    else
        model.trainingLine =
            programLabel() + " " + ctx.str("day") + (progress_.dayUnknown ? std::string("?") : std::to_string(day));
    if (!finished && program != 0 && day != 0) {
        if (const ProgramDay* sets = programDay(program, day)) {
            std::string line;
            for (int target : sets->sets) line += "  " + std::to_string(target);
            model.setsLine = line;
            model.dayTotal = dayTotal(*sets);
        }
    }
    model.hours = hours_;
    model.showRetestExplanation = finished;
    if (program != 0) {
        const int days = programDayCount(program);
        model.progress = finished || days == 0 ? 1.f : float(day) / float(days);
    }
    HomeLayout(ctx, *nextTrainingPanel_).addNextTrainingPanel(model, [this] { askChangeProgram(); });
}

void HomeScene::onBack() {
    if (ctx.askPopup->isOnScreen())
        ctx.askPopup->destroy();
    else if (ctx.rate)
        ctx.rate->init();
}

void HomeScene::start() {
    AppContext& c = ctx;
    const bool warmUp = run_.warmUp.value_or(true);
    if (progress_.currentProgram == 0) {
        c.askPopup->show(c.str("first_test_alert"), {c.str("select_label"), c.str("program0")},
                         [&c, warmUp](const PopupAnswer& answer) {
                             if (answer.index == 1) forward(c, LevelChooserScene::name);
                             if (answer.index == 2) forwardWithWarmUp(c, warmUp, MaxTestScene::name, "test");
                         });
        return;
    }
    if (programFinished())
        forwardWithWarmUp(c, warmUp, ProgramChangeScene::name, "programchange");
    else
        forwardWithWarmUp(c, warmUp, TrainingScene::name, std::nullopt);
}

void HomeScene::askChangeProgram() {
    AppContext& c = ctx;
    c.askPopup->show(c.str("changeTrainingTitle"), {c.str("changeProgram"), c.str("cancel")},
                     [&c](const PopupAnswer& answer) {
                         if (answer.index == 1) forward(c, LevelChooserScene::name);
                     });
}

void HomeScene::deleteStatistics() {
    menu_->close();
    AppContext& c = ctx;
    if (c.askPopup->isOnScreen()) return;
    if (run_.statisticsDeleted && c.store.get(statistic::total) == 0) {
        c.askPopup->show(c.str("statisticIsEmpty"), {c.str("ok")});
        return;
    }
    HomeRunState& run = run_;
    c.askPopup->show(c.str("doYouWantToDeleteStatistic"), {c.str("ok"), c.str("no")},
                     [&c, &run](const PopupAnswer& answer) {
                         if (answer.index != 1) return;
                         // Nothing is forgotten unless the reset was stored; the user is told otherwise.
                         if (!c.store.resetProgress()) return;
                         run.statisticsDeleted = true;
                         c.gotoScene(HomeScene::name);
                     });
}

void HomeScene::switchLanguage(const std::string& code) {
    if (!flags_->isLangGroupVisible()) return;
    if (!ctx.localize->hasTable(code)) return;  // an unusable table: the app stays in its language
    if (!ctx.store.update(settings::language, code)) return;
    ctx.CURRENT_LANGUAGE = code;
    ctx.localize->setLanguage(code);
    flags_->setIsLangGroupVisible(false);
    ctx.gotoScene(HomeScene::name);
}

}  // namespace app
