#include "app/keys.h"

#include <algorithm>
#include <cmath>

#include "app/AppContext.h"
#include "app/AppScene.h"
#include "app/utils/askingPopup.h"
#include "app/utils/rate.h"

namespace app {

namespace {

constexpr double kVolumeStep = 0.1;

void goHome(AppContext& ctx) { ctx.gotoScene("scenetemplate", engine::SceneEffect::slideRight, 300); }

void onBack(AppContext& ctx) {
    if (ctx.TIMER_IS_ACTIVE) return;
    const std::string& scene = ctx.runtime.scenes().currentName();
    auto* current = dynamic_cast<AppScene*>(ctx.runtime.scenes().current());
    if (scene == "scenetemplate") {
        if (ctx.askPopup->isOnScreen())
            ctx.askPopup->destroy();
        else if (ctx.rate)
            ctx.rate->init();
        return;
    }
    if (scene == "scenes.viewprogram") {
        ctx.gotoScene(ctx.runtime.scenes().previousName(), engine::SceneEffect::slideRight, 300);
        return;
    }
    if (scene == "scenes.razminka") {
        if (current) current->closeOwnPopup();
        goHome(ctx);
        return;
    }
    if (scene == "scenes.training" || scene == "scenes.myTraining") return;
    if (ctx.askPopup->isOnScreen()) return;
    if (current) current->closeOwnPopup();
    goHome(ctx);
}

}  // namespace

bool handleHardwareKey(AppContext& ctx, const engine::KeyEvent& event) {
    if (event.name == "back" || event.name == "deleteBack") {
        if (event.phase == engine::KeyPhase::up) onBack(ctx);
        return true;
    }
    if (event.name == "volumeUp" || event.name == "volumeDown") {
        if (event.phase == engine::KeyPhase::down) {
            platform::Audio& audio = *ctx.platform.audio;
            const double v = audio.volume();
            // Kept on tenths so that ten presses reach the bound exactly.
            auto tenths = [](double x) { return std::round(x * 10) / 10; };
            if (event.name == "volumeUp" && v < 1) audio.setVolume(std::min(1.0, tenths(v + kVolumeStep)));
            if (event.name == "volumeDown" && v > 0) audio.setVolume(std::max(0.0, tenths(v - kVolumeStep)));
        }
        return false;
    }
    return true;
}

}  // namespace app
