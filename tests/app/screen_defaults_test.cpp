#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "app/data/batch.h"
#include "app/data/settings.h"
#include "app/data/store.h"
#include "app/utils/askingPopup.h"
#include "support/AppHarness.h"

using app::Table;
using testing_support::AppHarness;
using testing_support::AppHarnessOptions;
using testing_support::returningUser;

namespace {

// A screen that adds a default row the store lacks: the row, the default it stores, and
// another value a user could have chosen.
struct MissingDefault {
    const char* scene;
    const char* key;
    const char* stored;
    const char* chosen;
};

const MissingDefault kScreens[] = {
    {"scenes.razminka", "warmAuto", "false", "true"},
    {"scenes.notifications", "SensorMode", "false", "true"},
    {"scenes.notifications", "is_stretch", "true", "false"},
};


// Asks for the screen and runs the step that builds and shows it; `atFirstFrame` runs once
// its first frame is shown, before anything else waiting for that frame.
void enterShowing(AppHarness& h, const char* scene, const std::function<void()>& atFirstFrame) {
    while (h.popupShown()) h.ctx().askPopup->destroy();
    h.ctx().gotoScene(scene);
    h.runtime().afterNextFrame(atFirstFrame);
    h.runtime().step();
}

}  // namespace

TEST(ScreenDefaults, AMissingRowIsWrittenOnceTheScreensFirstFrameIsShown) {
    for (const auto& c : kScreens) {
        SCOPED_TRACE(std::string(c.scene) + " " + c.key);
        AppHarness h(returningUser());
        ASSERT_FALSE(h.setting(c.key));
        std::string shownScene;
        std::optional<std::string> storedAtFirstFrame = "not looked at";
        enterShowing(h, c.scene, [&] {
            shownScene = h.sceneName();
            storedAtFirstFrame = h.setting(c.key);
        });
        EXPECT_EQ(shownScene, c.scene);
        EXPECT_EQ(storedAtFirstFrame, std::nullopt);
        EXPECT_EQ(h.setting(c.key), c.stored);
    }
}

TEST(ScreenDefaults, AScreenSlidingInWritesItsRowOnceItHasArrived) {
    for (const auto& c : kScreens) {
        SCOPED_TRACE(std::string(c.scene) + " " + c.key);
        AppHarness h(returningUser());
        while (h.popupShown()) h.ctx().askPopup->destroy();
        h.ctx().gotoScene(c.scene, engine::SceneEffect::slideLeft, 300);
        h.advance(150);
        ASSERT_TRUE(h.runtime().scenes().transitioning());
        EXPECT_FALSE(h.setting(c.key)) << "written while the screen slides";
        h.advance(300);
        ASSERT_FALSE(h.runtime().scenes().transitioning());
        EXPECT_EQ(h.setting(c.key), c.stored);
    }
}

TEST(ScreenDefaults, AValueStoredBeforeTheDefaultIsWrittenStays) {
    for (const auto& c : kScreens) {
        SCOPED_TRACE(std::string(c.scene) + " " + c.key);
        AppHarness h(returningUser());
        enterShowing(h, c.scene, [&] {
            h.store().transaction([&](app::Batch& b) { b.set(Table::settings, c.key, c.chosen); });
        });
        h.advance(100);
        EXPECT_EQ(h.setting(c.key), c.chosen);
        for (const char* message : {"db_write_other", "db_write_failed", "db_write_busy"})
            EXPECT_FALSE(h.shows(h.ctx().str(message))) << message;
    }
}

TEST(ScreenDefaults, ARefusedDefaultRowIsToldToTheUserAndLeftMissing) {
    for (const auto& c : kScreens) {
        SCOPED_TRACE(std::string(c.scene) + " " + c.key);
        AppHarness h(returningUser());
        h.store().setFaultHook([](std::string_view sql) { return sql.starts_with("INSERT") ? SQLITE_FULL : SQLITE_OK; });
        enterShowing(h, c.scene, [] {});
        h.store().setFaultHook({});
        h.advance(400);
        EXPECT_FALSE(h.setting(c.key));
        EXPECT_TRUE(h.shows(h.ctx().str("db_write_failed")));
    }
}

// Rows asked for while a frame's waiting work runs wait for the frame after; an app that ends
// before that frame still writes them, into the store it is closing.
TEST(ScreenDefaults, RowsStillWaitingForAFrameAreWrittenWhenTheAppEnds) {
    std::filesystem::path dataDir;
    {
        AppHarness h(returningUser());
        h.keepDataDirectory();
        dataDir = h.dataDirectory();
        h.runtime().afterNextFrame([&h] {
            app::Batch rows;
            rows.insertMissing(app::settings::warmAuto, true);
            h.ctx().commitAfterFrame(std::move(rows));
        });
        h.runtime().step();
        ASSERT_FALSE(h.setting("warmAuto"));
    }
    {
        AppHarnessOptions again;
        again.dataDir = dataDir;
        AppHarness h(again);
        EXPECT_EQ(h.setting("warmAuto"), "true");
    }
    std::filesystem::remove_all(dataDir);
}
