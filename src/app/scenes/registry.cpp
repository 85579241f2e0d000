#include "app/scenes/registry.h"

#include "app/AppContext.h"
// includes: home screens
#include "app/scenes/GdprScene.h"
#include "app/scenes/RulesScene.h"
#include "app/scenes/home/HomeScene.h"
// includes: program choice screens
#include "app/scenes/LevelChooserScene.h"
#include "app/scenes/MakeTestScene.h"
#include "app/scenes/MaxTestScene.h"
#include "app/scenes/ProgramChangeScene.h"
#include "app/scenes/ViewProgramScene.h"
// includes: account
#include "app/scenes/server/ServerScene.h"
// includes: warm-up and stretching
#include "app/scenes/RazminkaScene.h"
#include "app/scenes/StretchUpScene.h"
// includes: training
#include "app/scenes/training/TrainingScene.h"
// includes: custom training screens
#include "app/scenes/MyTrainingScene.h"
#include "app/scenes/SetTrainingScene.h"
#include "app/scenes/SetsScene.h"
// includes: statistics, settings, more apps
#include "app/scenes/MoreAppsScene.h"
#include "app/scenes/NotificationsScene.h"
#include "app/scenes/StatisticsScene.h"

namespace app {

namespace {

// Registers a screen under its own name constant.
template <class S>
void add(engine::SceneManager& scenes, AppContext& ctx) {
    scenes.registerScene(std::string(S::name), [&ctx] { return std::make_unique<S>(ctx); });
}

}  // namespace

void registerScenes(engine::SceneManager& scenes, AppContext& ctx) {
    // scenes: home screens
    // The home screen keeps a little state for the whole run, beside its factory.
    scenes.registerScene(std::string(HomeScene::name), [&ctx, run = std::make_shared<HomeRunState>()] {
        return std::make_unique<HomeScene>(ctx, *run);
    });
    add<RulesScene>(scenes, ctx);
    add<GdprScene>(scenes, ctx);
    // scenes: program choice screens
    add<MaxTestScene>(scenes, ctx);
    add<MakeTestScene>(scenes, ctx);
    add<LevelChooserScene>(scenes, ctx);
    add<ViewProgramScene>(scenes, ctx);
    add<ProgramChangeScene>(scenes, ctx);
    // scenes: account
    // The account screen keeps the login and the just-signed-in flag for the whole run.
    scenes.registerScene(std::string(ServerScene::name), [&ctx, run = std::make_shared<AccountRunState>()] {
        return std::make_unique<ServerScene>(ctx, *run);
    });
    // scenes: warm-up and stretching
    add<RazminkaScene>(scenes, ctx);
    add<StretchUpScene>(scenes, ctx);
    // scenes: training
    add<TrainingScene>(scenes, ctx);
    // scenes: custom training screens
    // The selection and the remembered counts live for the whole run, shared by the two setup screens.
    auto custom = std::make_shared<CustomChoices>(ctx.dataDir, ctx.log);
    scenes.registerScene(std::string(SetsScene::name), [&ctx, custom] { return std::make_unique<SetsScene>(ctx, *custom); });
    scenes.registerScene(std::string(SetTrainingScene::name),
                         [&ctx, custom] { return std::make_unique<SetTrainingScene>(ctx, *custom); });
    add<MyTrainingScene>(scenes, ctx);
    // scenes: statistics, settings, more apps
    // The statistics screen keeps its tab and period for the whole run, beside its factory.
    scenes.registerScene(std::string(StatisticsScene::name), [&ctx, run = std::make_shared<StatisticsRunState>()] {
        return std::make_unique<StatisticsScene>(ctx, *run);
    });
    add<NotificationsScene>(scenes, ctx);
    add<MoreAppsScene>(scenes, ctx);
    (void)scenes;
    (void)ctx;
}

}  // namespace app
