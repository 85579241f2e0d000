#include <gtest/gtest.h>

#include <algorithm>

#include "app/data/store.h"
#include "support/AppHarness.h"
#include "support/StandInScenes.h"

using app::Table;
using testing_support::AppHarness;
using testing_support::AppHarnessOptions;
using testing_support::StandInScenes;

namespace {

// An empty vibro stores no row at all, so the scene meets a missing setting rather than an empty
// one. The seed runs after this function has returned, so it holds its own copy of the string.
AppHarnessOptions withVibro(const std::string& vibro) {
    AppHarnessOptions o;
    o.seed = [vibro](app::Store& s) {
        s.insert(Table::settings, "language", "ENG");
        s.insert(Table::settings, "firstView", "true");
        if (!vibro.empty()) s.insert(Table::settings, "vibro", vibro);
    };
    return o;
}

struct Stretching : ::testing::Test {
    explicit Stretching(const std::string& vibro = "") : h(withVibro(vibro)) {}

    AppHarness h;
    // Built from h, so it must stay declared after it: members are initialised in order of
    // declaration and destroyed in reverse.
    StandInScenes elsewhere{h, {"scenetemplate"}};

    std::string str(const std::string& key) { return h.ctx().str(key); }
    void enter() { elsewhere.enter("scenes.stretchUp"); h.advance(200); }
    bool next() {
        const bool tapped = h.tapText(str("nextBtn"));
        h.advance(400);
        return tapped;
    }
    // The stretch whose picture and text are on screen, 0 when none or more than one is.
    int shownStretch() {
        int shown = 0;
        for (int n = 1; n <= 9; ++n) {
            const bool picture = h.showsImage("images/zaminka/" + std::to_string(n) + ".png");
            const bool text = h.shows(str("strTitle" + std::to_string(n)));
            // A picture without its text, or the reverse, gives a negative number that matches no
            // expected stretch and still names the culprit: picture 2 without title 2 gives -2.
            if (picture != text) return -n;
            if (picture && shown) return 0;
            if (picture) shown = n;
        }
        return shown;
    }
    size_t homeEntries() { return elsewhere.entries("scenetemplate").size(); }
};

struct StretchingWithoutVibration : Stretching {
    StretchingWithoutVibration() : Stretching("false") {}
};

}  // namespace

TEST_F(Stretching, ShowsTheTitleAndTheFirstStretchAndKeepsTheScreenAwake) {
    enter();
    EXPECT_EQ(h.sceneName(), "scenes.stretchUp");
    EXPECT_TRUE(h.shows(str("stretchUp")));
    EXPECT_TRUE(h.shows(str("release")));
    EXPECT_EQ(shownStretch(), 1);
    EXPECT_FALSE(h.fake().device->screenSleepEnabled());
}

TEST_F(Stretching, NinePressesOfNextShowEveryStretchInTurnThenTheHomeScreen) {
    enter();
    // The scene opens on stretch 1, so eight presses reach stretch 9 and the ninth, below, leaves.
    for (int n = 2; n <= 9; ++n) {
        ASSERT_TRUE(next()) << n;
        EXPECT_EQ(shownStretch(), n);
        EXPECT_EQ(homeEntries(), 0u) << n;
    }
    ASSERT_TRUE(next());
    EXPECT_EQ(h.sceneName(), "scenetemplate");
    EXPECT_EQ(homeEntries(), 1u);
}

TEST_F(Stretching, TheNextStretchComesAfterTheLastOneHasSlidOut) {
    enter();
    // Tapped directly because next() would advance 400 ms, past the moment looked at here.
    ASSERT_TRUE(h.tapText(str("nextBtn")));
    // Only the text of stretch 1 is still leaving; its picture went at the press.
    EXPECT_FALSE(h.showsImage("images/zaminka/1.png"));
    EXPECT_FALSE(h.showsImage("images/zaminka/2.png"));
    h.tapText(str("nextBtn"));  // a second press while the stretch leaves changes nothing
    h.advance(400);
    EXPECT_EQ(shownStretch(), 2);
    // Reaching 3 and not 4 shows that the ignored press was not kept for later either.
    ASSERT_TRUE(next());
    EXPECT_EQ(shownStretch(), 3);
}

TEST_F(Stretching, SkipGoesHomeAtOnce) {
    enter();
    ASSERT_TRUE(h.tapText(str("release")));
    h.advance(400);
    EXPECT_EQ(h.sceneName(), "scenetemplate");
    EXPECT_TRUE(h.fake().audio->played.empty());
}

// Both visits happen in one running app, so a position kept from the first visit would show up as
// 3 here.
TEST_F(Stretching, ASecondStretchingInTheSameRunStartsAgainAtTheFirst) {
    enter();
    next();
    next();
    EXPECT_EQ(shownStretch(), 3);
    ASSERT_TRUE(h.tapText(str("release")));
    h.advance(400);
    enter();
    EXPECT_EQ(shownStretch(), 1);
}

// The vibro row is "false", yet one vibration is expected: this button does not follow the
// setting, unlike the end of a rest in training_test.cpp.
TEST_F(StretchingWithoutVibration, TheBackButtonPlaysTheChordAndVibratesAnyway) {
    enter();
    ASSERT_TRUE(h.tapImage("images/nazad.png"));
    h.advance(400);
    EXPECT_EQ(h.fake().audio->played, std::vector<std::string>{"sounds/Chord.mp3"});
    EXPECT_EQ(h.fake().vibration->count, 1);
    EXPECT_EQ(h.sceneName(), "scenetemplate");
}

TEST_F(Stretching, TheBackKeyGoesHomeUnlessAQuestionIsOpen) {
    enter();
    h.ctx().askPopup->show(std::string("A question"), {str("ok")});
    // With the question open the key must not change the scene; the same key leaves once it is
    // answered, and without the chord of the back image.
    h.keyPress("back");
    h.advance(400);
    EXPECT_EQ(h.sceneName(), "scenes.stretchUp");
    ASSERT_TRUE(h.answerPopup(str("ok")));
    h.keyPress("back");
    h.advance(400);
    EXPECT_EQ(h.sceneName(), "scenetemplate");
    EXPECT_TRUE(h.fake().audio->played.empty());
}
