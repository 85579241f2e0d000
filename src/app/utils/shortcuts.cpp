/*
 * Holds the fixed table that ties each shortcut name to a scene and a slide time, looks names up
 * in it, and can put off an opening until the home screen is free. Both lookups hand out entries
 * of the one static table, so these stay valid for the rest of the run.
 */
#include "app/utils/shortcuts.h"

#include <memory>
#include <stdexcept>
#include <string>

#include "app/AppContext.h"
#include "app/scenes/MakeTestScene.h"
#include "app/scenes/NotificationsScene.h"
#include "app/scenes/RulesScene.h"
#include "app/scenes/SetsScene.h"
#include "app/scenes/StatisticsScene.h"
#include "app/scenes/home/HomeScene.h"
#include "app/scenes/server/ServerScene.h"
#include "app/utils/askingPopup.h"
#include "app/utils/firstLaunch.h"

namespace app {

const std::array<Shortcut, 6>& shortcuts() {
    static const std::array<Shortcut, 6> list{{{"statistics", StatisticsScene::name, 300},
                                               {"settings", NotificationsScene::name, 200},
                                               {"custom", SetsScene::name, 300},
                                               {"test", MakeTestScene::name, 200},
                                               {"account", ServerScene::name, 200},
                                               {"rules", RulesScene::name, 200}}};
    return list;
}

const Shortcut* findShortcut(std::string_view name) {
    for (const Shortcut& s : shortcuts())
        if (s.name == name) return &s;
    return nullptr;
}

const Shortcut& shortcut(std::string_view name) {
    if (const Shortcut* s = findShortcut(name)) return *s;
    throw std::logic_error("no shortcut named " + std::string(name));
}

// The hook holds its own copy of the target, so the caller's may go away. The flag sits behind a
// shared pointer because the lambda's own captures are const when it is called.
platform::Subscription openWhenHomeShows(AppContext& ctx, const Shortcut& target) {
    auto pending = std::make_shared<bool>(true);
    return ctx.runtime.addFrameHook([&ctx, target, pending] {
        if (!*pending) return;
        const auto& scenes = ctx.runtime.scenes();
        if (scenes.currentName() != HomeScene::name || scenes.transitioning() || ctx.askPopup->isOnScreen() ||
            ctx.platform.alerts->isShown() || ctx.firstLaunch->isShown())
            return;
        *pending = false;
        // The flag is cleared first, so later frames do nothing even while the subscription still
        // lives.
        ctx.gotoScene(target.scene, engine::SceneEffect::slideLeft, target.slideMs);
    });
}

}  // namespace app
