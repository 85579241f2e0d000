// The screens of the side menu's rows in every language, on a phone and a tablet:
// no text runs off the screen, no two texts overlap, each button's label fits its
// button. Saved as pictures when PUSHUPS_SCREENSHOT_DIR names a directory.
#include <gtest/gtest.h>

#include "app/data/batch.h"
#include "app/data/store.h"
#include "app/scenes/MoreAppsScene.h"
#include "app/utils/askingPopup.h"
#include "app/utils/localize.h"
#include "app/utils/shortcuts.h"
#include "support/AppHarness.h"
#include "support/LooksDevices.h"
#include "support/ScreenChecks.h"

using testing_support::AppHarness;
using testing_support::AppHarnessOptions;

namespace {

using Device = testing_support::LooksDevice;

// A returning user with a few trainings and tests, in one language on one device.
AppHarnessOptions userOn(const Device& d, const std::string& language) {
    AppHarnessOptions o;
    o.configure = [d](fakes::FakePlatformHandles& f) {
        testing_support::useScreen(f, d);
        f.clock->setWallSeconds(1583500000);  // Mar 06 2020, the day of the last row
    };
    o.seed = [language](app::Store& s) {
        s.transaction([&language](app::Batch& b) {
            b.insert(app::Table::settings, "firstView", "true");
            b.insert(app::Table::settings, "gameserv", "false");
            b.insert(app::Table::settings, "language", language);
            b.appendHistory({"Mar 02 2020", "25", "program0", "", "1"});
            b.appendHistory({"Mar 04 2020", "123456", "program7", "4", "0"});
            b.appendHistory({"Mar 06 2020", "40", "Custom", "", "1"});
        });
    };
    return o;
}

class MenuScreensLook : public ::testing::TestWithParam<std::tuple<std::string_view, Device>> {};

}  // namespace

TEST_P(MenuScreensLook, TextsFitTheirPlaces) {
    const auto& [code, d] = GetParam();
    const std::string language(code);
    // The rows' screens with the launcher's names, and the maker's other apps.
    std::vector<std::pair<std::string, std::string_view>> screens;
    for (const app::Shortcut& s : app::shortcuts()) screens.emplace_back(s.name, s.scene);
    screens.emplace_back("moreapps", app::MoreAppsScene::name);
    for (const auto& [name, scene] : screens) {
        AppHarness h(userOn(d, language));
        h.advance(500);
        ASSERT_FALSE(h.ctx().askPopup->isOnScreen()) << name;
        h.ctx().gotoScene(scene);
        h.advance(1500);
        ASSERT_EQ(h.sceneName(), scene);
        const std::string where = language + ", " + d.name + ", " + name;
        testing_support::expectTextsFit(h, h.ctx().W, h.ctx().H, 2 * h.ctx().dp, where);
        testing_support::saveScreenshotIfAsked(h, "menu-" + name + "-" + language + "-" + d.name + ".png");
    }
}

INSTANTIATE_TEST_SUITE_P(EveryLanguageAndDevice, MenuScreensLook,
                         ::testing::Combine(::testing::ValuesIn(app::Localize::languageCodes),
                                            ::testing::ValuesIn(testing_support::kLooksDevices)),
                         testing_support::languageAndDevice);
