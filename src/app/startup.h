#pragma once
#include <filesystem>
#include <memory>
#include <optional>

#include "app/AppContext.h"
#include "app/config.h"
#include "app/data/store.h"

namespace app {

class StoreMessages;

struct AppOptions {
    std::filesystem::path dataDir;
    std::filesystem::path assetDir;
    Config config;  // loaded by the caller, which may need it before the app exists
    // How the store waits between the tries of a refused write; tests pass one that returns at once.
    Store::Sleeper retryWait = Store::realSleep;
};

// The app: start-up in its fixed order, then the first scene.
class App {
public:
    App(engine::Runtime& runtime, platform::Platform& platform, platform::Log& log, AppOptions options);
    ~App();

    // Runs start-up once and enters the first scene.
    void start();
    AppContext& context() { return *ctx_; }
    Store& store() { return *store_; }

private:
    void fixLanguage();
    void decideDeviceClass();
    // Creates what is missing of the tables and of the rows every store has.
    // `newStore`: the file was made by this open.
    void prepareStore(const std::string& language, bool newStore);
    void tellOpened(const Store::OpenResult& opened);
    // Opens a store that start-up could not open, with the tables and start rows.
    void reopenStore();
    // Whether the first scene is home: outside the consent countries, or once consent was answered.
    bool opensOnHome() const;
    std::string_view firstScene();
    void onSceneEntered(const std::string& name);
    void showDueReminder(const std::string& enteredScene);

    engine::Runtime& runtime_;
    platform::Platform& platform_;
    platform::Log& log_;
    AppOptions options_;
    std::unique_ptr<Store> store_;
    std::unique_ptr<AppContext> ctx_;
    std::unique_ptr<StoreMessages> storeMessages_;
    bool applicationStarted_ = false;
    bool dueReminderLooked_ = false;
};

}  // namespace app
