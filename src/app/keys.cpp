#include "app/keys.h"

#include <algorithm>
#include <cmath>

#include "app/AppContext.h"
#include "app/AppScene.h"

namespace app {

namespace {

constexpr double kVolumeStep = 0.1;

// While a countdown runs the key does nothing; otherwise the screen on view answers it.
void onBack(AppContext& ctx) {
    if (ctx.TIMER_IS_ACTIVE()) return;
    if (auto* current = dynamic_cast<AppScene*>(ctx.runtime.scenes().current())) current->onBack();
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
