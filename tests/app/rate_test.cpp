/*
 * Checks what the back key asks on the home screen and what each answer does to the app and its
 * database. A user not yet marked as rated gets a prompt with rate, exit and don't-ask; once the
 * mark is stored, a plain exit question comes instead. Tests that look at the next start run two
 * harnesses in turn over one data directory, and the first must be gone before the second opens
 * it.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "app/data/constants.h"
#include "support/AppHarness.h"

using app::Table;
using testing_support::AppHarness;
using testing_support::AppHarnessOptions;

namespace {

enum class Prompt { rateOrExit, exitQuestion };

// A returning user on the home screen with nothing over it; rated times over before.
AppHarnessOptions onHome(int ratedRows = 0, std::filesystem::path dataDir = {}) {
    AppHarnessOptions o;
    o.seed = [ratedRows](app::Store& s) {
        // A second start finds the rows of the first run in the kept directory, so each is
        // inserted only if it is missing.
        if (!s.read(Table::settings, "gameserv")) s.insert(Table::settings, "gameserv", "false");
        if (!s.read(Table::settings, "firstView")) s.insert(Table::settings, "firstView", "true");
        for (int i = 0; i < ratedRows; ++i) s.addRated();
    };
    o.dataDir = std::move(dataDir);
    return o;
}

// Presses back on the home screen and says which prompt came, checking its texts.
std::optional<Prompt> backOnHome(AppHarness& h) {
    h.keyPress("back");
    const auto* shown = h.alert().current();
    if (!shown) return std::nullopt;
    auto& c = h.ctx();
    if (shown->title == c.str("thanks") && shown->message == c.str("ifYouLike") &&
        shown->buttons == std::vector<std::string>{c.str("rate"), c.str("exit"), c.str("notask")})
        return Prompt::rateOrExit;
    if (shown->title == c.str("exit") && shown->message == c.str("doYouReallyWantToExit") &&
        shown->buttons == std::vector<std::string>{c.str("exit"), c.str("cancel")})
        return Prompt::exitQuestion;
    // An alert matching neither form fails the test but lets it go on; GoogleTest's fatal ASSERT
    // macros cannot be used in a function that returns a value.
    ADD_FAILURE() << "an alert of unknown form: " << shown->title;
    return std::nullopt;
}

// A proper end takes both: the runtime has been asked to quit and the database has been closed.
bool ended(AppHarness& h) { return h.runtime().quitRequested() && !h.store().isOpen(); }

// Starts the app on the data directory the first run left, once that run is over.
struct SecondStart {
    std::filesystem::path dir;
    // Takes over the harness's data directory, which this object removes in its destructor.
    // Declare it before the harnesses, so that it is destroyed after them and no open database
    // loses its files.
    void keep(AppHarness& h) {
        h.keepDataDirectory();
        dir = h.dataDirectory();
    }
    ~SecondStart() { std::filesystem::remove_all(dir); }
};

// Alert buttons count from 1, in the order of the rating prompt. The exit question has its own
// numbering: 1 is exit and 2 is cancel.
constexpr int rateButton = 1, exitButton = 2, notAskButton = 3;

}  // namespace

TEST(RatePrompt, ExitEndsTheAppAndTheSamePromptComesNextTime) {
    SecondStart second;
    {
        // The inner block ends the first app before the next one starts on the same directory.
        AppHarness h(onHome());
        second.keep(h);
        ASSERT_EQ(h.sceneName(), "scenetemplate");
        ASSERT_EQ(backOnHome(h), Prompt::rateOrExit);
        h.alert().press(exitButton);
        EXPECT_TRUE(ended(h));
    }
    AppHarness next(onHome(0, second.dir));
    EXPECT_FALSE(next.store().isRated());
    EXPECT_EQ(backOnHome(next), Prompt::rateOrExit);
}

TEST(RatePrompt, RateOpensTheStorePageAndTheAppGoesOn) {
    AppHarness h(onHome());
    ASSERT_EQ(backOnHome(h), Prompt::rateOrExit);
    h.alert().press(rateButton);
    EXPECT_EQ(h.fake().links->opened, std::vector<std::string>{h.ctx().constants->rateLink()});
    EXPECT_FALSE(h.runtime().quitRequested());
    EXPECT_TRUE(h.store().isOpen());
    EXPECT_EQ(h.sceneName(), "scenetemplate");

    // Opening the store page is enough to store the mark, so the very next back press brings the
    // exit question.
    ASSERT_EQ(backOnHome(h), Prompt::exitQuestion);
    h.alert().press(2);  // cancel
    EXPECT_FALSE(h.runtime().quitRequested());
    ASSERT_EQ(backOnHome(h), Prompt::exitQuestion);
    h.alert().press(1);  // exit
    EXPECT_TRUE(ended(h));
}

TEST(RatePrompt, NotAskEndsTheAppAndLaterExitsOnlyAsk) {
    SecondStart second;
    {
        AppHarness h(onHome());
        second.keep(h);
        ASSERT_EQ(backOnHome(h), Prompt::rateOrExit);
        h.alert().press(notAskButton);
        EXPECT_TRUE(ended(h));
        EXPECT_TRUE(h.fake().links->opened.empty());
    }
    // The mark written by don't-ask has to survive the restart, or the rating prompt would come
    // again here.
    AppHarness next(onHome(0, second.dir));
    EXPECT_EQ(backOnHome(next), Prompt::exitQuestion);
}

TEST(RatePrompt, RatedTwiceBehavesAsRatedOnce) {
    // Two rows of the mark must read the same as one.
    AppHarness h(onHome(2));
    ASSERT_EQ(backOnHome(h), Prompt::exitQuestion);
    h.alert().press(1);
    EXPECT_TRUE(ended(h));
}

TEST(RatePrompt, DismissedOrClosedByBackNothingHappens) {
    // With no mark the rating prompt is dismissed, with one mark the exit question; neither may
    // end the app or change the mark.
    for (const int rated : {0, 1}) {
        AppHarness h(onHome(rated));
        ASSERT_TRUE(backOnHome(h));
        h.alert().dismiss();  // the platform's own back or a tap outside
        EXPECT_FALSE(h.runtime().quitRequested());
        EXPECT_EQ(h.store().isRated(), rated > 0);

        // Where the app draws the alert itself, the back key reaches the app: it closes the prompt.
        ASSERT_TRUE(backOnHome(h));
        h.keyPress("back");
        EXPECT_FALSE(h.alert().isShown());
        EXPECT_FALSE(h.runtime().quitRequested());
        // Two alerts in all: the back press that closed the second prompt did not raise a third.
        EXPECT_EQ(h.alert().history.size(), 2u);
    }
}

TEST(RatePrompt, NotAskWithARefusedWriteStaysToTellTheUser) {
    AppHarness h(onHome());
    ASSERT_EQ(backOnHome(h), Prompt::rateOrExit);
    // A second connection holds an exclusive lock on the database, so the app's attempt to store
    // the mark is refused as busy.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((h.dataDirectory() / "pushups.sqlite").c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    h.alert().press(notAskButton);
    // The lock goes before the checks, because they read the store again.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    h.advance(16);
    // Quitting here would hide that the answer was lost, so the app stays open and shows the
    // message.
    EXPECT_FALSE(h.runtime().quitRequested());
    EXPECT_TRUE(h.store().isOpen());
    EXPECT_TRUE(h.shows(h.ctx().str("db_write_busy")));
    EXPECT_FALSE(h.store().isRated());
}
