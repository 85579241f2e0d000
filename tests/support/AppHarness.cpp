/*
 * Builds the whole app offscreen on platform doubles and a data directory, and takes it down
 * again. AppParts works in a fixed order: doubles, the test's configure, data directory, HTTP
 * client and credentials, seed rows, and last the app that reads them all. AppHarness then starts
 * the app and steps one frame, so a test begins with start-up behind it. removeRow edits the same
 * database file through a connection of its own.
 */
#include "support/AppHarness.h"

#include <sqlite3.h>
#include <unistd.h>

#include <atomic>

#include "app/utils/askingPopup.h"
#include "platform/desktop/FileCredentials.h"
#include "support/EngineHarness.h"

namespace testing_support {

namespace {

// The process id keeps parallel test processes apart and the counter separates harnesses within
// one; remove_all clears what an earlier process with the same id may have left.
std::filesystem::path freshDirectory() {
    static std::atomic<int> counter{0};
    auto dir = std::filesystem::temp_directory_path() /
               ("pushups-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

}  // namespace

AppHarnessOptions returningUser() {
    AppHarnessOptions o;
    o.seed = [](app::Store& s) {
        s.insert(app::Table::settings, "gameserv", "false");
        s.insert(app::Table::settings, "firstView", "true");
    };
    return o;
}

AppParts::AppParts(AppHarnessOptions options) : platform(fakes::makeFakePlatform(fakes)) {
    auto alertsDouble = std::make_unique<fakes::FakeAlerts>();
    // The plain pointer is taken before the move, after which the platform owns the double.
    alerts = alertsDouble.get();
    platform.alerts = std::move(alertsDouble);
    if (options.configure) options.configure(fakes);
    ownsDataDir = options.dataDir.empty();
    dataDir = ownsDataDir ? freshDirectory() : options.dataDir;
    if (options.http) {
        platform.http = options.http();
        // The recording double went when its place was taken, so its handle is cleared.
        fakes.http = nullptr;
    }
    // The file form of protected storage, inside the test's own data directory.
    platform.credentials = std::make_unique<platform::FileCredentials>(dataDir / "credentials.json", log);

    if (options.seed) {
        // This store lives only in this block, so it is gone before the app is built on the same
        // file.
        app::Store seedStore(log, *fakes.clock);
        seedStore.open(dataDir / "pushups.sqlite");
        seedStore.createTables();
        options.seed(seedStore);
    }

    const std::string assets = options.assetDir.empty() ? testAssetDir() : options.assetDir.string();
    engine::RuntimeOptions ro;
    ro.width = fakes.device->widthPx;
    ro.height = fakes.device->heightPx;
    ro.target = engine::RenderTarget::offscreen;
    ro.assetDir = assets;
    ro.drawEveryFrame = false;
    // Pictures are kept at their drawn size in the data directory, as the app keeps them.
    ro.pictureCacheDir = (dataDir / "picture-cache").string();
    std::filesystem::create_directories(ro.pictureCacheDir);
    // Refused writes are retried without waiting: virtual time, no real sleep.
    running = std::make_unique<app::RunningApp>(
        platform, log, ro,
        app::AppOptions{dataDir, assets, app::Config::load(log, assets, options.configFile),
                        std::move(options.storeWait)});
}

AppParts::~AppParts() {
    // The app goes first, as it works on the files deleted next.
    running.reset();
    if (ownsDataDir) std::filesystem::remove_all(dataDir);
}

AppHarness::AppHarness(AppHarnessOptions options)
    : AppParts(std::move(options)), UserDriver(AppParts::running->runtime(), *AppParts::fakes.clock) {
    app().start();
    advance(16);
}

void AppHarness::removeRow(app::Table table, const std::string& key) {
    sqlite3* db = nullptr;
    sqlite3_open((dataDir / "pushups.sqlite").c_str(), &db);
    sqlite3_stmt* st = nullptr;
    // SQL cannot bind a table name, so only the key is a parameter.
    const std::string sql = "DELETE FROM " + std::string(app::tableName(table)) + " WHERE name = ?1";
    sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
    sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_step(st);
    sqlite3_finalize(st);
    sqlite3_close(db);
}

bool AppHarness::popupShown() { return ctx().askPopup->isOnScreen(); }

}  // namespace testing_support
