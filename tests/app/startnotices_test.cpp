// What start-up puts in front of the user besides the first screen: a reminder
// that came due while the app was closed, and the game-services question.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/utils/askingPopup.h"
#include "app/utils/firstLaunch.h"
#include "engine/Runtime.h"
#include "support/AppHarness.h"

using app::Table;
using testing_support::AppHarness;
using testing_support::AppHarnessOptions;

namespace {

std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

platform::LocalNotification dueReminder() {
    return {1767262800, "Time to train! Your next push-up workout is waiting.", {{"msg", "trainNotification"}}};
}

// A known user (guide seen, game services answered) in the given country and language.
AppHarnessOptions returningUser(std::optional<std::string> country, const std::string& language = "ENG") {
    AppHarnessOptions o;
    o.configure = [country](fakes::FakePlatformHandles& f) {
        f.device->localeValue = {"en", country};
        f.notifications->dueReminder = dueReminder();
    };
    o.seed = [language](app::Store& s) {
        s.insert(Table::settings, "language", language);
        s.insert(Table::settings, "firstView", "true");
        s.insert(Table::settings, "gameserv", "false");
    };
    return o;
}

}  // namespace

TEST(DueReminder, IsShownOverTheHomeScreenInTheCurrentLanguageAndForgottenAfterOk) {
    AppHarness h(returningUser("US", "FRA"));
    h.advance(100);
    const auto* shown = h.alert().current();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->message, h.ctx().str("time_to_train"));
    EXPECT_EQ(shown->buttons, std::vector<std::string>{h.ctx().str("ok")});
    EXPECT_NE(h.ctx().str("time_to_train"), dueReminder().alert) << "the French text, not the English one kept";
    EXPECT_EQ(h.fake().notifications->dueDismissals, 0) << "kept until the user has seen it";

    h.alert().press(1);
    EXPECT_EQ(h.fake().notifications->dueDismissals, 1);
    h.advance(100);
    EXPECT_FALSE(h.alert().isShown());
}

TEST(DueReminder, WaitsForTheConsentScreenToBeAnswered) {
    AppHarness h(returningUser("DE"));
    h.advance(100);
    ASSERT_EQ(h.sceneName(), "gdpr");
    EXPECT_FALSE(h.alert().isShown());

    ASSERT_TRUE(h.tapText("YES, I AGREE"));
    h.advance(500);
    ASSERT_EQ(h.sceneName(), "scenetemplate");
    ASSERT_TRUE(h.alert().isShown());
    EXPECT_EQ(h.alert().current()->message, h.ctx().str("time_to_train"));
}

TEST(DueReminder, NothingIsShownWithoutOne) {
    AppHarnessOptions o = returningUser("US");
    o.configure = [](fakes::FakePlatformHandles& f) { f.device->localeValue = {"en", "US"}; };
    AppHarness h(o);
    h.advance(100);
    EXPECT_TRUE(h.alert().history.empty());
}

TEST(GameServicesQuestion, WaitsUntilTheFirstLaunchGuideIsClosed) {
    AppHarness h;  // a new user: the guide opens over the home screen
    h.advance(100);
    ASSERT_TRUE(h.ctx().firstLaunch->isShown());
    EXPECT_FALSE(h.ctx().askPopup->isOnScreen()) << "not hidden under the guide";

    ASSERT_TRUE(h.tapText(h.ctx().str("ok")));
    h.advance(100);
    EXPECT_FALSE(h.ctx().firstLaunch->isShown());
    EXPECT_TRUE(h.ctx().askPopup->isOnScreen());
    EXPECT_TRUE(h.shows(h.ctx().str("enable_gs")));
}

TEST(GameServicesQuestion, IsReadiedUnderTheGuideWithoutShowingOrStoringAnythingAndKeptForTheNextStart) {
    struct Case {
        const char* firstStart;
        bool closesGuide;
    } cases[] = {{"ends with the guide open", false}, {"closes the guide and leaves the question", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.firstStart);
        std::filesystem::path dataDir;
        {
            AppHarness h;  // a new user: the guide opens over the home screen
            h.keepDataDirectory();
            dataDir = h.dataDirectory();
            h.runtime().drawNow();  // the first frame: the question is readied once it is shown
            h.advance(100);
            ASSERT_TRUE(h.ctx().firstLaunch->isShown());
            EXPECT_FALSE(h.ctx().askPopup->isOnScreen());
            EXPECT_FALSE(h.shows(h.ctx().str("enable_gs")));
            EXPECT_EQ(h.runtime().stage().overlayLayer().numChildren(), 1u) << "the guide alone";
            EXPECT_EQ(h.setting("gameserv"), std::nullopt);
            if (c.closesGuide) {
                const size_t fontCalls = h.ctx().fonts().fontCalls();
                const size_t decodes = h.runtime().renderer().decodesWaitedFor();
                ASSERT_TRUE(h.tapText(h.ctx().str("ok")));
                h.advance(100);
                h.runtime().drawNow();
                EXPECT_TRUE(h.ctx().askPopup->isOnScreen());
                EXPECT_TRUE(h.shows(h.ctx().str("enable_gs")));
                // Home beneath the guide and the question were readied: nothing is shaped or decoded now.
                EXPECT_EQ(h.ctx().fonts().fontCalls(), fontCalls);
                EXPECT_EQ(h.runtime().renderer().decodesWaitedFor(), decodes);
                EXPECT_EQ(h.setting("gameserv"), std::nullopt);
            }
        }
        // The next start shows home and the question first: from what the first start kept.
        const std::string keptTexts = engine::Runtime::keptTextsFile((dataDir / "picture-cache").string());
        const std::string kept = fileBytes(keptTexts);
        ASSERT_FALSE(kept.empty());
        AppHarnessOptions again;
        again.dataDir = dataDir;
        AppHarness next(again);
        next.runtime().drawNow();
        EXPECT_FALSE(next.ctx().firstLaunch->isShown());
        EXPECT_TRUE(next.ctx().askPopup->isOnScreen());
        EXPECT_EQ(next.ctx().fonts().fontsOpened(), 0u);
        EXPECT_EQ(next.ctx().fonts().fontCalls(), 0u);
        EXPECT_EQ(next.runtime().renderer().decodesWaitedFor(), 0u);
        ASSERT_TRUE(next.answerPopup(next.ctx().str("yes")));
        EXPECT_EQ(next.setting("gameserv"), "true");
        // Nor was anything kept that it does not show (the guide's lines), which it would leave out of the file.
        EXPECT_TRUE(fileBytes(keptTexts) == kept) << "the next start kept texts of its own";
        std::filesystem::remove_all(dataDir);
    }
}
