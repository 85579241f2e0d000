#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/data/batch.h"
#include "engine/Runtime.h"
#include "platform/Log.h"
#include "platform/Platform.h"

namespace app {

class Store;
class Config;
class Localize;
class AskingPopup;
class Constants;
class GameService;
class Rate;
class FirstLaunch;
class Countdown;
class CloudService;

// The values every screen reads, set once at start-up (the language and the
// timer flag change later), and the services reachable from everywhere.
// One instance per running app: two apps can run side by side in a test.
struct AppContext {
    AppContext(engine::Runtime& runtime, platform::Platform& platform, platform::Log& log, Store& store,
               Config& config);
    ~AppContext();

    engine::Runtime& runtime;
    platform::Platform& platform;
    platform::Log& log;
    Store& store;
    Config& config;

    // The documents directory: the database and the app's small files.
    std::filesystem::path dataDir;

    std::string CURRENT_LANGUAGE = "ENG";
    // True exactly while some countdown runs (a rest, a timed exercise); the back key
    // is ignored then. Derived from the countdowns themselves, so nothing can leave it set.
    bool TIMER_IS_ACTIVE() const;

    // Content area and layout unit: one content unit is one pixel; dp = width / 360.
    float W = 0, H = 0, centerX = 0, centerY = 0, dp = 1;
    std::string DEV = "phone";
    const std::string fontMed = "Roboto-Medium";
    const std::string fontReg = "Roboto-Regular";
    float fontH = 0, headerH = 0, headBtnLeft = 0, textLeft = 0, panelTitleH = 0, marginAlert = 0;

    std::unique_ptr<Localize> localize;
    std::unique_ptr<AskingPopup> askPopup;
    std::unique_ptr<Constants> constants;
    std::unique_ptr<GameService> gService;
    std::unique_ptr<Rate> rate;
    std::unique_ptr<FirstLaunch> firstLaunch;
    std::unique_ptr<CloudService> cloud;
    platform::Notifications* notifications = nullptr;
    // Opens the store again when it could not be opened so far; the home screen calls
    // it on each entry.
    std::function<void()> reopenStore;

    engine::Fonts& fonts() { return runtime.fonts(); }
    engine::Scheduler& scheduler() { return runtime.scheduler(); }
    // Enters the scene of that name; callers pass a screen's `name` constant.
    void gotoScene(std::string_view name, engine::SceneEffect effect = engine::SceneEffect::none, int timeMs = 0,
                   nlohmann::json params = nlohmann::json::object()) {
        runtime.scenes().gotoScene(std::string(name), {effect, timeMs, std::move(params)});
    }
    // Text of a string key in the current language.
    std::string str(std::string_view key) const;

    // Runs `task` once the next frame is shown, as Runtime::afterNextFrame, unless this
    // context has ended by then.
    void afterFrame(std::function<void()> task);
    // Commits `rows` (one transaction) once the next frame is shown (and a screen sliding in
    // has arrived), or when the app ends if that comes first: a screen's missing default rows do not hold its first frame back for
    // the disk. Rows written this way must be inserts of missing rows (Batch::insertMissing),
    // which leave a value stored in the meantime as it is. Nothing happens for no rows.
    void commitAfterFrame(Batch rows);
    // Commits at once what still waits for a frame; the app calls it before the store ends.
    void commitWaitingRows();

private:
    friend class Countdown;
    std::vector<const Countdown*> countdowns_;  // every countdown that exists, running or not
    std::vector<Batch> waitingRows_;
    // The runtime may run a task after this context has ended: the task holds this weakly.
    std::shared_ptr<int> lifetime_ = std::make_shared<int>(0);
};

}  // namespace app
