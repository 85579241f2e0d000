// Launcher shortcuts: the screen a shortcut names opens over home once the start
// is over, as its side-menu row opens it.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "app/data/store.h"
#include "app/scenes/home/HomeScene.h"
#include "app/utils/shortcuts.h"
#include "support/AppHarness.h"

using app::Table;
using testing_support::AppHarness;
using testing_support::AppHarnessOptions;

namespace {

// Pass false to leave the game services question unanswered, so that it opens at the start and
// holds a shortcut back.
AppHarnessOptions returningUser(bool answeredGameServices = true) {
    AppHarnessOptions o;
    o.seed = [answeredGameServices](app::Store& s) {
        s.insert(Table::settings, "firstView", "true");
        if (answeredGameServices) s.insert(Table::settings, "gameserv", "false");
    };
    return o;
}

}  // namespace

// Each shortcut gets a fresh app, so that one opening cannot hide or cause another.
TEST(Shortcuts, EachOpensItsScreenOverHomeWithItsRowsSlideAndBackGoesHome) {
    for (const app::Shortcut& s : app::shortcuts()) {
        AppHarness h(returningUser());
        const auto opening = app::openWhenHomeShows(h.ctx(), s);
        h.advance(16);
        EXPECT_EQ(h.sceneName(), s.scene) << s.name;
        EXPECT_TRUE(h.runtime().scenes().transitioning()) << s.name;
        // For a slide of 300 ms this advances 260, when the slide must still run, and then 80
        // more, when it must be over. The margins on both sides allow for whole frames.
        h.advance(s.slideMs - 40);
        EXPECT_TRUE(h.runtime().scenes().transitioning()) << s.name;
        h.advance(80);
        EXPECT_FALSE(h.runtime().scenes().transitioning()) << s.name;
        EXPECT_EQ(h.runtime().scenes().previousName(), app::HomeScene::name) << s.name;
        h.keyPress("back");
        h.advance(400);
        EXPECT_EQ(h.sceneName(), app::HomeScene::name) << s.name;
        // A shortcut that stayed armed would open its screen again now that home shows once more.
        h.advance(1000);
        EXPECT_EQ(h.sceneName(), app::HomeScene::name) << s.name << ": opened once only";
    }
}

TEST(Shortcuts, WaitForTheStartQuestionToBeAnswered) {
    AppHarness h(returningUser(false));
    const auto opening = app::openWhenHomeShows(h.ctx(), app::shortcut("settings"));
    // Ample time for the screen to open if the question did not hold it back.
    h.advance(500);
    ASSERT_TRUE(h.popupShown());
    EXPECT_EQ(h.sceneName(), app::HomeScene::name);
    ASSERT_TRUE(h.answerPopup(h.ctx().str("no")));
    h.advance(500);
    EXPECT_EQ(h.sceneName(), app::shortcut("settings").scene);
}

TEST(Shortcuts, OnlyKnownNamesAndTheDesktopEntryOffersEachOfThem) {
    // Names match exactly, capitals included; an unknown or empty name gives null.
    EXPECT_EQ(app::findShortcut("Statistics"), nullptr);
    EXPECT_EQ(app::findShortcut(""), nullptr);

    std::ifstream in(std::filesystem::path(PUSHUPS_SOURCE_DIR) / "scripts/pushups.desktop");
    ASSERT_TRUE(in);
    std::set<std::string> listed, sections, opened;
    // The patterns accept lowercase letters only, so a shortcut name with another character would
    // be missing from the sets. An Exec line without --open matches none of them and is skipped.
    const std::regex actions("^Actions=(.*)$"), section(R"(^\[Desktop Action ([a-z]+)\]$)"),
        exec("^Exec=pushups --open ([a-z]+)$");
    for (std::string line; std::getline(in, line);) {
        std::smatch m;
        if (std::regex_match(line, m, actions)) {
            std::stringstream names(m[1].str());
            // The list may end in a semicolon: "a;b;" yields a and b, with no empty name after
            // them.
            for (std::string name; std::getline(names, name, ';');) listed.insert(name);
        }
        if (std::regex_match(line, m, section)) sections.insert(m[1].str());
        if (std::regex_match(line, m, exec)) opened.insert(m[1].str());
    }
    // All three sets must equal the app's own, so a shortcut added in one place only fails; order
    // and repeats do not matter.
    std::set<std::string> expected;
    for (const auto& s : app::shortcuts()) expected.insert(std::string(s.name));
    EXPECT_EQ(listed, expected);
    EXPECT_EQ(sections, expected);
    EXPECT_EQ(opened, expected);
}
