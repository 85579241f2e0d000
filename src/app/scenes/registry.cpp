#include "app/scenes/registry.h"

#include "app/AppContext.h"
// includes: home screens
// includes: program choice screens

namespace app {

namespace {

template <class S>
void add(engine::SceneManager& scenes, AppContext& ctx, const std::string& name) {
    scenes.registerScene(name, [&ctx] { return std::make_unique<S>(ctx); });
}

}  // namespace

void registerScenes(engine::SceneManager& scenes, AppContext& ctx) {
    // scenes: home screens
    // scenes: program choice screens
    (void)scenes;
    (void)ctx;
}

}  // namespace app
