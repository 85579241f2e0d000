#include "app/RunningApp.h"

#include "engine/system/GameScreens.h"
#include "engine/system/StageAlerts.h"

namespace app {

RunningApp::RunningApp(platform::Platform& platform, platform::Log& log,
                       const engine::RuntimeOptions& runtimeOptions, AppOptions appOptions)
    : platform_(platform) {
    runtime_ = std::make_unique<engine::Runtime>(runtimeOptions, *platform.clock, log);
    if (!platform.alerts) {
        platform.alerts = std::make_unique<engine::StageAlerts>(*runtime_);
        drawnAlerts_ = true;
    }
    gameScreens_ = std::make_unique<engine::GameScreens>(*runtime_);
    platform.gameServices->setPresenter(
        [screens = gameScreens_.get()](platform::GameScreen screen, const platform::GameSnapshot& snapshot) {
            screens->present(screen, snapshot);
        });
    platformPump_ = runtime_->addFrameHook([&platform] {
        platform.gameServices->pump();
        platform.proximity->poll();
    });
    // What the services hold only in memory at start (a new local player) waits for the first frame.
    runtime_->afterNextFrame([&platform] { platform.gameServices->flush(); });
    app_ = std::make_unique<App>(*runtime_, platform, log, std::move(appOptions));
}

RunningApp::~RunningApp() {
    app_.reset();
    platform_.gameServices->setPresenter({});
    gameScreens_.reset();
    // Drawn alerts live on the stage, so they go before it.
    if (drawnAlerts_) platform_.alerts.reset();
    runtime_.reset();
}

}  // namespace app
