#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/AppContext.h"
#include "app/RunningApp.h"
#include "app/data/store.h"
#include "app/startup.h"
#include "support/FakeAlerts.h"
#include "support/FakePlatform.h"
#include "support/UserDriver.h"

namespace testing_support {

struct AppHarnessOptions {
    // Runs before start-up: set the device, the locale, preferences, failures...
    std::function<void(fakes::FakePlatformHandles&)> configure;
    // Runs after the store is open and before start-up reads it: seed rows.
    std::function<void(app::Store&)> seed;
    // Empty: a fresh temporary data directory, removed afterwards. Give the
    // directory of an earlier harness to start the app again on its data.
    std::filesystem::path dataDir;
    // Gives a real HTTP client (talking to a server the test started) instead of the recording one.
    std::function<std::unique_ptr<platform::Http>()> http;
    // A configuration file applied over the shipped one (e.g. the backup server's address).
    std::optional<std::filesystem::path> configFile;
    // Empty: the built assets. Another folder stands in for them (a damaged string table...).
    std::filesystem::path assetDir;
    // How the app's store waits for a lock or between retries; by default it returns
    // at once. A test may count the time or release a lock in it.
    app::Store::Sleeper storeWait = [](std::chrono::milliseconds) {};
};

// A user who saw the guide and answered the game-services question before: nothing lies
// over the screens.
AppHarnessOptions returningUser();

// Built before the driver that acts on it.
struct AppParts {
    explicit AppParts(AppHarnessOptions options);
    ~AppParts();
    fakes::FakePlatformHandles fakes;
    fakes::FakeAlerts* alerts = nullptr;
    platform::Platform platform;
    platform::Log log{platform::Log::Echo::quiet};
    std::filesystem::path dataDir;
    bool ownsDataDir = false;
    std::unique_ptr<app::RunningApp> running;
    app::App& app() { return running->app(); }
};

// The real app, offscreen, on a temporary data directory with a virtual clock
// and recording platform doubles, driven as a user would.
class AppHarness : private AppParts, public UserDriver {
public:
    explicit AppHarness(AppHarnessOptions options = {});

    app::AppContext& ctx() { return app().context(); }
    app::Store& store() { return app().store(); }
    fakes::FakePlatformHandles& fake() { return fakes; }
    fakes::FakeAlerts& alert() { return *alerts; }
    platform::Log& log() { return AppParts::log; }
    const std::filesystem::path& dataDirectory() const { return dataDir; }
    // Keeps the data directory when this harness ends, for a second start.
    void keepDataDirectory() { ownsDataDir = false; }
    std::optional<std::string> setting(const std::string& key) { return store().read(app::Table::settings, key); }
    std::optional<std::string> statistic(const std::string& key) { return store().read(app::Table::statistic, key); }
    // Deletes the row of that name, as a start cut short before its default rows would leave it.
    void removeRow(app::Table table, const std::string& key);
    // Presses the button with this label in the question popup.
    bool answerPopup(const std::string& label) { return tapText(label); }
    bool popupShown();
};

}  // namespace testing_support
