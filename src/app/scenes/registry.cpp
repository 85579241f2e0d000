#include "app/scenes/registry.h"

#include "app/AppContext.h"
// includes: home screens
#include "app/scenetemplate.h"
#include "app/gdpr.h"
#include "app/scenes/rules.h"
// includes: program choice screens
#include "app/scenes/firsttest.h"
#include "app/scenes/maketest.h"
#include "app/scenes/programchange.h"
#include "app/scenes/test.h"
#include "app/scenes/viewprogram.h"
// includes: warm-up and stretching
#include "app/scenes/stretchUp.h"

namespace app {

namespace {

template <class S>
void add(engine::SceneManager& scenes, AppContext& ctx, const std::string& name) {
    scenes.registerScene(name, [&ctx] { return std::make_unique<S>(ctx); });
}

}  // namespace

void registerScenes(engine::SceneManager& scenes, AppContext& ctx) {
    // scenes: home screens
    // The home screen keeps a little state for the whole run, beside its factory.
    scenes.registerScene("scenetemplate", [&ctx, run = std::make_shared<HomeRunState>()] {
        return std::make_unique<HomeScene>(ctx, *run);
    });
    add<RulesScene>(scenes, ctx, "scenes.rules");
    add<GdprScene>(scenes, ctx, "gdpr");
    // scenes: program choice screens
    add<TestScene>(scenes, ctx, "scenes.test");
    add<MakeTestScene>(scenes, ctx, "scenes.maketest");
    add<FirstTestScene>(scenes, ctx, "scenes.firsttest");
    add<ViewProgramScene>(scenes, ctx, "scenes.viewprogram");
    add<ProgramChangeScene>(scenes, ctx, "scenes.programchange");
    // scenes: warm-up and stretching
    add<StretchUpScene>(scenes, ctx, "scenes.stretchUp");
    (void)scenes;
    (void)ctx;
}

}  // namespace app
