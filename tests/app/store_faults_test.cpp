// The app over a store that refuses: locked by another program, unreadable for a while.
// Each case checks what is stored afterwards, not only what is shown.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "app/data/settings.h"
#include "app/data/statistic.h"
#include "app/scenes/RulesScene.h"
#include "app/scenes/home/HomeScene.h"
#include "app/utils/askingPopup.h"
#include "app/utils/firstLaunch.h"
#include "app/utils/nextTraining.h"
#include "support/AppHarness.h"
#include "support/TempDir.h"

using testing_support::AppHarness;
using testing_support::AppHarnessOptions;

namespace {

// Another program's connection to the app's database.
class OtherProgram {
public:
    explicit OtherProgram(const std::filesystem::path& file) { sqlite3_open(file.c_str(), &db_); }
    ~OtherProgram() {
        release();
        sqlite3_close(db_);
    }
    void lock() { locked_ = sqlite3_exec(db_, "BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr) == SQLITE_OK; }
    void release() {
        if (locked_) sqlite3_exec(db_, "ROLLBACK;", nullptr, nullptr, nullptr);
        locked_ = false;
    }
    bool locked() const { return locked_; }
    // The rows of a named-value table as "name=value" joined by ';', in row order.
    std::string rows(const char* table) {
        sqlite3_stmt* st = nullptr;
        std::string out;
        sqlite3_prepare_v2(db_, (std::string("SELECT name, value FROM ") + table + " ORDER BY id").c_str(), -1, &st,
                           nullptr);
        while (sqlite3_step(st) == SQLITE_ROW) {
            if (!out.empty()) out += ';';
            out += std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) + "=" +
                   reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
        }
        sqlite3_finalize(st);
        return out;
    }

private:
    sqlite3* db_ = nullptr;
    bool locked_ = false;
};

// Presses OK on every popup shown, counting them.
int pressEveryPopup(AppHarness& h) {
    int pressed = 0;
    for (; h.popupShown() && pressed < 10; ++pressed) {
        if (!h.tapText(h.ctx().str("ok"))) break;
        h.advance(400);
    }
    return pressed;
}

TEST(StoreFaults, AStoreLockedAtStartUpIsWaitedForOrToldOnceAndOpenedOnTheWayHome) {
    struct Case {
        const char* what;
        std::chrono::milliseconds held;
    };
    const Case cases[] = {{"held for 1 s", std::chrono::seconds(1)}, {"held for 10 s", std::chrono::seconds(10)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        OtherProgram other(dir / "pushups.sqlite");
        std::chrono::milliseconds waited{0};
        AppHarnessOptions o;
        o.dataDir = dir.path();
        o.configure = [](fakes::FakePlatformHandles& f) { f.device->localeValue = {"en", "US"}; };
        o.seed = [&](app::Store& s) {
            s.insert(app::statistic::total, 150);
            s.insert(app::settings::firstView, true);
            s.insert(app::settings::gameserv, false);
            other.lock();
        };
        o.storeWait = [&](std::chrono::milliseconds pause) {
            waited += pause;
            if (waited >= c.held) other.release();
        };
        AppHarness h(o);
        h.advance(500);
        const bool opened = c.held <= app::Store::busyTimeout;
        EXPECT_EQ(h.store().isOpen(), opened);
        EXPECT_LE(waited, app::Store::busyTimeout + app::Store::busyStep) << "a few seconds, not a quarter minute";
        EXPECT_EQ(h.shows(h.ctx().str("db_open_busy")), !opened);
        EXPECT_FALSE(h.shows(h.ctx().str("db_write_failed")));
        // One message, one press, whatever the home screen tried to read.
        EXPECT_EQ(pressEveryPopup(h), opened ? 0 : 1);

        // Nothing was written over the store while it could not be read.
        other.release();
        if (!opened) {
            EXPECT_EQ(other.rows("settings"), "firstView=true;gameserv=false");
        }
        EXPECT_EQ(other.rows("statistic").find("total=150"), 0u);

        // Back on the home screen the store is opened, and start-up's rows are added.
        h.ctx().gotoScene(app::RulesScene::name);
        h.advance(500);
        h.ctx().gotoScene(app::HomeScene::name);
        h.advance(500);
        EXPECT_TRUE(h.store().isOpen());
        EXPECT_EQ(h.setting("notificationDelay"), "48");
        EXPECT_EQ(h.setting("language"), "ENG");
        EXPECT_EQ(h.statistic("total"), "150");
        EXPECT_FALSE(h.popupShown());
    }
}

TEST(StoreFaults, TheUserLearnsTheFirstCauseAndEachMessageNeedsOnePress) {
    AppHarness h;
    pressEveryPopup(h);
    OtherProgram other(h.dataDirectory() / "pushups.sqlite");
    // A question is on screen when the reads and then a write are refused.
    h.ctx().askPopup->show("A question", {});
    h.store().setFaultHook([](std::string_view) { return SQLITE_BUSY; });
    EXPECT_FALSE(h.store().known(app::statistic::total));
    EXPECT_FALSE(h.store().update(app::statistic::total, 0));
    h.store().setFaultHook({});
    h.advance(100);

    ASSERT_TRUE(h.tapText(h.ctx().str("ok")));
    h.advance(400);
    EXPECT_TRUE(h.shows(h.ctx().str("db_read_failed")));
    EXPECT_FALSE(h.shows(h.ctx().str("db_write_busy")));
    EXPECT_EQ(pressEveryPopup(h), 1);
    // Told again for a later refusal, with its own cause.
    h.store().setFaultHook([](std::string_view) { return SQLITE_FULL; });
    EXPECT_FALSE(h.store().update(app::statistic::total, 0));
    h.store().setFaultHook({});
    h.advance(100);
    EXPECT_TRUE(h.shows(h.ctx().str("db_write_failed")));
}

TEST(StoreFaults, NothingIsWrittenFromAValueThatCouldNotBeRead) {
    AppHarnessOptions o;
    o.seed = [](app::Store& s) {
        s.insert(app::statistic::total, 0);
        s.insert(app::settings::notificationEnabled, true);
        s.insert(app::settings::firstView, true);
    };
    AppHarness h(o);
    pressEveryPopup(h);
    h.removeRow(app::Table::settings, "firstView");
    h.removeRow(app::Table::settings, "nextTrainingDay");
    h.removeRow(app::Table::settings, "nextTrainingHour");

    h.store().setFaultHook([](std::string_view sql) { return sql.starts_with("SELECT") ? SQLITE_BUSY : SQLITE_OK; });
    // The first-launch guide of a user who may well have seen it.
    h.ctx().firstLaunch->show();
    // The reminder plan of a user whose reminders may well be off.
    const auto plan = app::readReminderPlan(h.store(), app::MissingReminderSetting::countsAsOn);
    h.store().setFaultHook({});

    EXPECT_FALSE(h.ctx().firstLaunch->isShown());
    EXPECT_EQ(h.setting("firstView"), std::nullopt);
    EXPECT_FALSE(plan.on);
}

TEST(StoreFaults, ValuesOutOfTheirRangeAreShownAsUnknownAndLeftAsStored) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> rows;
        std::string shownKeyOrText;  // a string key, or "=" and the text itself
    };
    const Case cases[] = {
        {"program past the last", {{"currentProgram", "21"}, {"currentDay", "3"}}, "program_unknown"},
        {"program below the first", {{"currentProgram", "-5"}, {"currentDay", "4"}}, "program_unknown"},
        {"day below the first", {{"currentProgram", "3"}, {"currentDay", "-5"}}, "=?"},
        {"total past 32 bits", {{"total", "3000000000"}, {"currentLevel", "2"}}, "=3000000000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        AppHarnessOptions o;
        o.dataDir = dir.path();
        o.seed = [&](app::Store& s) {
            s.insert(app::settings::firstView, true);
            s.insert(app::settings::gameserv, false);
            for (const auto& [key, value] : c.rows) s.insert(app::Table::statistic, key, value);
        };
        for (int start = 0; start < 2; ++start) {
            if (start == 1) o.seed = nullptr;  // the same data, started again
            AppHarness h(o);
            h.advance(500);
            const std::string shown = c.shownKeyOrText[0] == '=' ? c.shownKeyOrText.substr(1)
                                                                : h.ctx().str(c.shownKeyOrText);
            EXPECT_FALSE(h.textsContaining(shown).empty()) << shown;
            for (const char* never : {"-5", " - ", "Day 0"}) EXPECT_TRUE(h.textsContaining(never).empty()) << never;
            for (const auto& [key, value] : c.rows) EXPECT_EQ(h.statistic(key), value) << key;
        }
    }
}

}  // namespace
