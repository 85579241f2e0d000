#pragma once
#include <memory>

#include "app/startup.h"
#include "engine/Runtime.h"
#include "platform/Log.h"
#include "platform/Platform.h"

namespace engine {
class GameScreens;
}

namespace app {

// The app on a platform, wired the same way for the desktop program and the test
// harness: the runtime, the system services the engine draws (alerts where the
// platform brings none, the game-services screens), the platform's answers pumped
// once per frame, and the app itself. Call app().start() to run start-up.
class RunningApp {
public:
    RunningApp(platform::Platform& platform, platform::Log& log, const engine::RuntimeOptions& runtimeOptions,
               AppOptions appOptions);
    ~RunningApp();
    RunningApp(const RunningApp&) = delete;
    RunningApp& operator=(const RunningApp&) = delete;

    engine::Runtime& runtime() { return *runtime_; }
    App& app() { return *app_; }

private:
    platform::Platform& platform_;
    std::unique_ptr<engine::Runtime> runtime_;
    std::unique_ptr<engine::GameScreens> gameScreens_;
    std::unique_ptr<App> app_;
    platform::Subscription platformPump_;
    bool drawnAlerts_ = false;
};

}  // namespace app
