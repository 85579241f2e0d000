/*
 * Opens the more-apps screen as a user would, from home through the side menu, and checks what its
 * rows open and how large they are drawn. Device size, density and link behaviour go into the
 * harness options before the app is built, so a test picks its device first and then calls
 * openMoreApps. The rows are reached through the live ListView and the texts found on screen,
 * while the links the app opened are read back from the fake platform. The order of
 * config.moreApps() is taken as the order of the rows.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/config.h"
#include "app/data/store.h"
#include "app/scenes/MoreAppsScene.h"
#include "app/scenes/home/HomeScene.h"
#include "engine/widgets/ListView.h"
#include "support/AppHarness.h"

using app::Table;
using testing_support::AppHarness;
using testing_support::AppHarnessOptions;

namespace {

// The closures copy their captures, because the options run them after this function has returned.
// A links hook is optional; an empty std::function is skipped.
AppHarnessOptions onDevice(int widthPx, int heightPx, double dpi, std::function<void(fakes::FakeLinks&)> links = {}) {
    AppHarnessOptions o;
    o.configure = [=](fakes::FakePlatformHandles& f) {
        f.device->widthPx = widthPx;
        f.device->heightPx = heightPx;
        f.device->density = dpi;
        if (links) links(*f.links);
    };
    o.seed = [](app::Store& s) {
        s.insert(Table::settings, "gameserv", "false");
        s.insert(Table::settings, "firstView", "true");
    };
    return o;
}

// Home, the side menu, its more-apps row; the list comes once the screen has slid in.
void openMoreApps(AppHarness& h) {
    h.advance(500);
    ASSERT_TRUE(h.tapImage("images/bok_menu.png"));
    h.advance(500);
    ASSERT_TRUE(h.tapText(h.ctx().str("more_apps")));
    h.advance(400);
    ASSERT_EQ(h.sceneName(), app::MoreAppsScene::name);
}

// Searches the current scene's view depth first and gives the first ListView met. The result is
// dereferenced unchecked, so call it with the more-apps screen open.
engine::ListView& list(AppHarness& h) {
    std::function<engine::ListView*(engine::DisplayObject&)> find = [&](engine::DisplayObject& d) -> engine::ListView* {
        if (auto* l = dynamic_cast<engine::ListView*>(&d)) return l;
        if (d.isGroup())
            for (const auto& c : static_cast<engine::Group&>(d).children())
                if (auto* l = find(*c)) return l;
        return nullptr;
    };
    return *find(h.runtime().scenes().current()->view());
}

// Scrolls the row into view and taps its name.
void chooseRow(AppHarness& h, size_t index) {
    const auto& app = h.ctx().config.moreApps()[index];
    auto& l = list(h);
    // All rows share one height, so the content height over the row count gives it: on the phone
    // 16 rows of 92 dp make 1472 dp, and row 3 starts at 276 dp.
    const float rowH = l.contentSize().y / float(l.rowCount());
    l.scrollTo({0, rowH * float(index)}, 0);
    h.advance(100);  // longer than the press delay
    const auto name = h.findText(h.ctx().str(app.name));
    ASSERT_TRUE(name) << app.name;
    // Pressing just inside the left end of the name, at half its height, hits the row whatever the
    // length of the text.
    h.press(name->bounds.xMin + 4, (name->bounds.yMin + name->bounds.yMax) / 2);
    h.advance(100);
    h.release(name->bounds.xMin + 4, (name->bounds.yMin + name->bounds.yMax) / 2);
    h.advance(50);
}

}  // namespace

TEST(MoreApps, WithNothingInstalledEachRowOpensTheStorePageOfItsOwnApp) {
    AppHarness h(onDevice(720, 1280, 320));
    openMoreApps(h);
    const auto& config = h.ctx().config;
    ASSERT_EQ(config.moreApps().size(), 16u);
    EXPECT_EQ(list(h).rowCount(), 16);
    for (size_t i = 0; i < config.moreApps().size(); ++i) {
        chooseRow(h, i);
        // The fake keeps earlier links, so after row i the list must hold i + 1; a tap that opened
        // nothing or opened twice shows up at once.
        ASSERT_EQ(h.fake().links->opened.size(), i + 1);
        EXPECT_EQ(h.fake().links->opened.back(), config.storePage() + config.packagePrefix() + config.moreApps()[i].name);
    }
    h.keyPress("back");
    h.advance(400);
    EXPECT_EQ(h.sceneName(), app::HomeScene::name);
}

TEST(MoreApps, AnInstalledAppOpensThroughItsSchemeWithOneRetry) {
    struct Case {
        int failures;
        size_t tries;
    };
    // One retry means two attempts at most: no failure gives 1 try, one failure gives 2, and two
    // failures still give 2.
    for (const Case& c : std::vector<Case>{{0, 1}, {1, 2}, {2, 2}}) {
        // Capturing c by reference holds because the harness lives within one pass of the loop.
        AppHarness h(onDevice(720, 1280, 320, [&](fakes::FakeLinks& links) {
            links.installed.insert("com.example.fitness.yoga");
            links.failuresLeft = c.failures;
        }));
        openMoreApps(h);
        const auto& apps = h.ctx().config.moreApps();
        const auto yoga = std::find_if(apps.begin(), apps.end(), [](const app::MoreApp& a) { return a.name == "yoga"; });
        ASSERT_NE(yoga, apps.end());
        chooseRow(h, size_t(yoga - apps.begin()));
        // Comparing the whole list also proves that no store page was opened after the second
        // failure.
        EXPECT_EQ(h.fake().links->opened, std::vector<std::string>(c.tries, "yoga://")) << c.failures;
    }
}

TEST(MoreApps, RowsIconsAndNamesTakeTheTabletSizes) {
    struct Case {
        int w, h;
        double dpi;
        const char* dev;
        float rowDp, iconDp, fontDp;
    };
    // At 160 dots per dp unit the phone is 360 dp wide and the tablet 960 dp, which puts them in
    // different size classes.
    for (const Case& c : std::vector<Case>{{720, 1280, 320, "phone", 92, 52, 16}, {1200, 1920, 200, "tablet", 124, 72, 24}}) {
        AppHarness h(onDevice(c.w, c.h, c.dpi));
        openMoreApps(h);
        ASSERT_EQ(h.ctx().DEV, c.dev);
        const float dp = h.ctx().dp;
        EXPECT_NEAR(list(h).contentSize().y, 16 * c.rowDp * dp, 1) << c.dev;
        const auto icons = h.visibleImages();
        const auto icon = std::find_if(icons.begin(), icons.end(),
                                       [](const auto& i) { return i.path == "images/icons/situps.png"; });
        ASSERT_NE(icon, icons.end()) << c.dev;
        EXPECT_NEAR(icon->bounds.xMax - icon->bounds.xMin, c.iconDp * dp, 1) << c.dev;
        // The icon's centre lies at 0.7 of its own size from the left edge: 36.4 dp for the 52 dp
        // icon, 50.4 dp for the 72 dp one.
        EXPECT_NEAR((icon->bounds.xMin + icon->bounds.xMax) / 2, 0.7f * c.iconDp * dp, 1) << c.dev;
        const auto name = h.findText(h.ctx().str("situps"));
        ASSERT_TRUE(name) << c.dev;
        // The type may be somewhat smaller than its nominal size but must stay above 80% of it:
        // over 12.8 and up to 16 dp on the phone, over 19.2 and up to 24 dp on the tablet.
        EXPECT_LE(name->object->style().size, c.fontDp * dp) << c.dev;
        EXPECT_GT(name->object->style().size, 0.8f * c.fontDp * dp) << c.dev;
    }
}
