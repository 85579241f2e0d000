/*
 * Tests the gateway between the app and the platform's game services, then the screens the desktop
 * draws for its own local services. The gateway tests choose the stored gameserv answer before the
 * start, call the gateway and compare what reached the fake services, which record the calls. With
 * a yes the calls go through; without one they are dropped or bring up the question, except that
 * the achievements screen still opens. The DesktopGameScreens tests bypass the gateway: real local
 * services run on the harness's clock, log and data directory, and pass a snapshot to the screens
 * through a presenter. A question or screen opened during a test is looked for after time has
 * advanced.
 */
#include <gtest/gtest.h>

#include <set>

#include "app/config.h"
#include "app/data/constants.h"
#include "app/utils/achievementNames.h"
#include "app/utils/askingPopup.h"
#include "app/utils/gameService.h"
#include "engine/display/Rect.h"
#include "engine/system/GameScreens.h"
#include "platform/desktop/LocalGameServices.h"
#include "support/AppHarness.h"

using app::Table;
using platform::GameScreen;
using testing_support::AppHarness;
using testing_support::AppHarnessOptions;

namespace {

// The guide was seen before, so nothing covers the question popup. No value:
// the game services question was never answered.
AppHarnessOptions gameserv(std::optional<std::string> value, std::filesystem::path dataDir = {}) {
    AppHarnessOptions o;
    // The seed runs at every start, also on a directory kept from an earlier run. That is why
    // firstView is added only when missing, while gameserv has no such check: pass a value only
    // with a new directory.
    o.seed = [value](app::Store& s) {
        if (!s.read(Table::settings, "firstView")) s.insert(Table::settings, "firstView", "true");
        if (value) s.insert(Table::settings, "gameserv", *value);
    };
    o.dataDir = std::move(dataDir);
    return o;
}

// A popup alone is not enough, since other questions use one too; its text tells them apart.
bool asksToEnable(AppHarness& h) { return h.popupShown() && h.shows(h.ctx().str("enable_gs")); }

// Destroying the popup answers neither yes nor no, so no gameserv row comes of it.
void closeQuestion(AppHarness& h) {
    while (h.popupShown()) h.ctx().askPopup->destroy();
    h.advance(16);
}

// Forgets what start-up and the first screen sent.
void forgetCalls(fakes::FakeGameServices& gs) {
    // Only the lists are emptied. Counters such as signInCalls go on from the start of the app, so
    // tests that read them must include the start.
    gs.unlocked.clear();
    gs.submitted.clear();
    gs.shown.clear();
}

}  // namespace

TEST(GameServicesStart, TheQuestionComesOnceWithNoThenYes) {
    AppHarness h(gameserv(std::nullopt));
    ASSERT_TRUE(asksToEnable(h));
    const auto no = h.findText(h.ctx().str("no")), yes = h.findText(h.ctx().str("yes"));
    ASSERT_TRUE(no && yes);
    // Compares the edges of the two texts, so "no" has to end before "yes" begins.
    EXPECT_LT(no->bounds.xMax, yes->bounds.xMin);
}

TEST(GameServicesStart, EachAnswerDecidesThisRunAndTheNextStart) {
    enum class Answer { yes, no, backKey };
    struct Case {
        Answer answer;
        // The row expected after the answer; nullopt means there must be none.
        std::optional<std::string> row;
        int signIns;
        bool askedAgain;
    };
    // Yes and no are stored and settle the matter. The back key stores nothing, so this run goes
    // without the services and the next start asks again.
    const Case cases[] = {{Answer::yes, "true", 1, false}, {Answer::no, "false", 0, false},
                          {Answer::backKey, std::nullopt, 0, true}};
    for (const auto& c : cases) {
        std::filesystem::path dir;
        {
            AppHarness h(gameserv(std::nullopt));
            h.keepDataDirectory();
            dir = h.dataDirectory();
            ASSERT_TRUE(asksToEnable(h));
            if (c.answer == Answer::backKey) {
                ASSERT_EQ(h.sceneName(), "scenetemplate");
                h.keyPress("back");
            } else {
                ASSERT_TRUE(h.answerPopup(h.ctx().str(c.answer == Answer::yes ? "yes" : "no")));
            }
            EXPECT_FALSE(h.popupShown());
            EXPECT_EQ(h.setting("gameserv"), c.row);
            EXPECT_EQ(h.fake().gameServices->signInCalls, c.signIns);
            EXPECT_EQ(h.ctx().gService->enabled(), c.answer == Answer::yes);
            EXPECT_EQ(h.alert().history.size(), 0u);  // the back key closed only the question

            forgetCalls(*h.fake().gameServices);
            // Tries the gate itself and not just the enabled flag: the unlock arrives only after a
            // yes.
            h.ctx().gService->unlockAchievement(h.ctx().constants->achievement(36));
            EXPECT_EQ(h.fake().gameServices->unlocked.size(), c.answer == Answer::yes ? 1u : 0u);
        }
        // Passing no value keeps the seed from adding a row, so this start sees only what the
        // answer left behind.
        AppHarness next(gameserv(std::nullopt, dir));
        EXPECT_EQ(asksToEnable(next), c.askedAgain);
        // The second harness has fakes of its own that count from zero, so the 1 after a yes is a
        // sign-in made from the stored row without asking.
        EXPECT_EQ(next.fake().gameServices->signInCalls, c.answer == Answer::yes ? 1 : 0);
        std::filesystem::remove_all(dir);
    }
}

TEST(GameServicesGateway, EnabledEveryOperationReachesTheServices) {
    AppHarness h(gameserv("true"));
    auto& gs = *h.fake().gameServices;
    EXPECT_EQ(gs.initCalls, 1);  // signed in at start
    EXPECT_EQ(gs.signInCalls, 1);
    forgetCalls(gs);
    auto& g = *h.ctx().gService;
    const auto& board = h.ctx().config.leaderboardId();

    const std::string id = h.ctx().constants->achievement(3);
    g.unlockAchievement(id);
    EXPECT_EQ(gs.unlocked, std::vector<std::string>{id});

    g.AddBoard("350", std::string("some-other-board"));  // the app's one board all the same
    // The score given as text arrives as a number, on the board from the configuration and not the
    // one named in the call.
    EXPECT_EQ(gs.submitted, (std::vector<std::pair<std::string, int64_t>>{{board, 350}}));

    EXPECT_TRUE(g.showLeaderboards());
    EXPECT_EQ(gs.lastLeaderboardShown, board);
    EXPECT_TRUE(g.showAchievements());
    EXPECT_EQ(gs.shown, (std::vector<GameScreen>{GameScreen::leaderboard, GameScreen::achievements}));

    std::vector<platform::Player> loaded;
    // The flag tells a callback that came with an empty list from one that never came.
    bool answered = false;
    g.loadPlayer([&](const std::vector<platform::Player>& players) {
        answered = true;
        loaded = players;
    });
    ASSERT_TRUE(answered);
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded[0].displayName, gs.player.displayName);

    g.logOut();
    EXPECT_EQ(gs.signOutCalls, 1);
    EXPECT_FALSE(h.popupShown());  // none of them asked

    // Unlike the calls above, ask() brings up the question even while the services are enabled.
    g.ask();
    h.advance(16);
    EXPECT_TRUE(asksToEnable(h));
}

TEST(GameServicesGateway, NotEnabledNothingIsSentAndTheUserIsAsked) {
    // A stored no and a missing row must behave alike once the start question is out of the way.
    for (const std::optional<std::string>& row : {std::optional<std::string>("false"), std::optional<std::string>()}) {
        AppHarness h(gameserv(row));
        closeQuestion(h);  // the start question, when the row is missing
        auto& gs = *h.fake().gameServices;
        forgetCalls(gs);
        auto& g = *h.ctx().gService;
        const std::string which = row.value_or("missing");

        // Unlocks and scores are dropped without a word. The leaderboard, the player and signing
        // out bring up the question instead, and each time it is closed so the next check starts
        // without a popup.
        g.unlockAchievement(h.ctx().constants->achievement(2));
        g.AddBoard("350");
        h.advance(16);
        EXPECT_TRUE(gs.unlocked.empty()) << which;
        EXPECT_TRUE(gs.submitted.empty()) << which;
        EXPECT_FALSE(h.popupShown()) << which;

        EXPECT_FALSE(g.showLeaderboards());
        h.advance(16);
        EXPECT_TRUE(asksToEnable(h)) << which;
        closeQuestion(h);

        bool answered = false;
        g.loadPlayer([&](const std::vector<platform::Player>&) { answered = true; });
        h.advance(16);
        EXPECT_TRUE(asksToEnable(h)) << which;
        // The callback is dropped, not kept for later, so a caller cannot count on an answer.
        EXPECT_FALSE(answered);
        EXPECT_EQ(gs.loadPlayerCalls, 0);
        closeQuestion(h);

        g.logOut();
        h.advance(16);
        EXPECT_TRUE(asksToEnable(h)) << which;
        EXPECT_EQ(gs.signOutCalls, 0);
        closeQuestion(h);

        // The achievements screen opens whatever the answer.
        EXPECT_TRUE(g.showAchievements());
        h.advance(16);
        // The whole list is compared, which also proves that the refused leaderboard call above
        // opened nothing.
        EXPECT_EQ(gs.shown, std::vector<GameScreen>{GameScreen::achievements}) << which;
        EXPECT_FALSE(h.popupShown());
    }
}

TEST(GameServicesGateway, YesToTheQuestionEnablesButDoesNotRepeatTheAction) {
    AppHarness h(gameserv("false"));
    auto& gs = *h.fake().gameServices;
    auto& g = *h.ctx().gService;
    // Only triggers the question; its return value is covered elsewhere.
    g.showLeaderboards();
    h.advance(16);
    ASSERT_TRUE(h.answerPopup(h.ctx().str("yes")));
    EXPECT_EQ(h.setting("gameserv"), std::optional<std::string>("true"));
    // The stored "false" meant no sign-in at the start, so this one comes from the answer.
    EXPECT_EQ(gs.signInCalls, 1);
    EXPECT_TRUE(gs.shown.empty());  // the user taps the trophy again
    EXPECT_TRUE(g.showLeaderboards());
    EXPECT_EQ(gs.shown, std::vector<GameScreen>{GameScreen::leaderboard});

    // And "no" from an enabled state turns the services off again.
    g.ask();
    h.advance(16);
    ASSERT_TRUE(h.answerPopup(h.ctx().str("no")));
    EXPECT_EQ(h.setting("gameserv"), std::optional<std::string>("false"));
    EXPECT_FALSE(g.enabled());
}

TEST(GameServicesGateway, YesWithoutAStoredAnswerLastsOneRun) {
    std::filesystem::path dir;
    {
        AppHarness h(gameserv(std::nullopt));
        h.keepDataDirectory();
        dir = h.dataDirectory();
        closeQuestion(h);  // the start question left unanswered
        // This question differs from the one at start: with no row to change, a yes enables the
        // services for the run but adds none. The next start therefore asks again.
        h.ctx().gService->ask();
        h.advance(16);
        ASSERT_TRUE(h.answerPopup(h.ctx().str("yes")));
        EXPECT_TRUE(h.ctx().gService->enabled());
        EXPECT_EQ(h.setting("gameserv"), std::nullopt);
        h.ctx().gService->AddBoard("12");
        EXPECT_EQ(h.fake().gameServices->submitted.size(), 1u);
    }
    AppHarness next(gameserv(std::nullopt, dir));
    EXPECT_TRUE(asksToEnable(next));
    std::filesystem::remove_all(dir);
}

TEST(GameServicesGateway, ScoresGoAsNumbersAndTextThatIsNoNumberIsDropped) {
    AppHarness h(gameserv("true"));
    auto& gs = *h.fake().gameServices;
    forgetCalls(gs);
    // Leading zeros are accepted, so "0012" is sent as 12. The empty text and "many" send nothing,
    // which leaves two entries out of four.
    for (const char* text : {"350", "0012", "", "many"}) h.ctx().gService->AddBoard(text);
    const auto& board = h.ctx().config.leaderboardId();
    EXPECT_EQ(gs.submitted, (std::vector<std::pair<std::string, int64_t>>{{board, 350}, {board, 12}}));
    EXPECT_TRUE(h.log().contains("score is not a number: many"));
}

// The local services of the desktop and the screens the app draws for them.
struct DesktopGameScreens : ::testing::Test {
    // The order of the members matters: services and screens use the harness, so it is built first
    // and destroyed last. The stored "false" keeps the start question from lying over the screens.
    AppHarness h{gameserv("false")};
    platform::LocalGameServices services{h.dataDirectory() / "local",
                                         {platform::GameServicesAvailability::works,
                                          app::achievementList(h.ctx().config)},
                                         h.clock(),
                                         h.log()};
    engine::GameScreens screens{h.runtime()};

    void SetUp() override {
        std::filesystem::create_directories(h.dataDirectory() / "local");
        // The presenter joins the two halves: the services decide what to show and the screens
        // draw the snapshot they are handed.
        services.setPresenter([this](GameScreen s, const platform::GameSnapshot& shot) { screens.present(s, shot); });
        ASSERT_EQ(h.sceneName(), "scenetemplate");
    }
    void signIn() {
        services.init({});
        services.signIn({});
        services.pump();
        // A failure here leaves only this helper; the calling test carries on.
        ASSERT_TRUE(services.signedIn());
    }
    const std::string& achievement(int index) { return h.ctx().constants->achievement(index); }
};

TEST(AchievementNames, EveryIndexHasItsOwnName) {
    std::set<std::string_view> names;
    for (int i = 1; i <= 36; ++i) {
        EXPECT_FALSE(app::achievementName(i).empty()) << i;
        names.insert(app::achievementName(i));
    }
    // The set drops duplicates, so two indices sharing a name would give 35 or less. The indices
    // just outside, 0 and 37, have an empty name.
    EXPECT_EQ(names.size(), 36u);
    EXPECT_TRUE(app::achievementName(0).empty());
    EXPECT_TRUE(app::achievementName(37).empty());
}

TEST_F(DesktopGameScreens, AchievementsListLockedAndUnlockedByNameAndScroll) {
    signIn();
    services.unlockAchievement(achievement(2));
    services.unlockAchievement(achievement(36));
    services.showAchievements();
    h.advance(16);
    ASSERT_TRUE(screens.isShown());
    EXPECT_TRUE(h.shows("Achievements"));
    EXPECT_TRUE(h.shows("2 of 36 unlocked"));

    // Each row: the name, the id under it and the state beside it.
    auto stateBeside = [&](const std::string& name) -> std::string {
        // Name and state are separate texts, so they are paired by height. With a name from y 100
        // to 130, a state fits if it starts above 150 and ends below 100; the extra 20 allows for
        // a state set lower than the name.
        const auto row = h.findText(name);
        if (!row) return "not shown";
        for (const auto& t : h.visibleTexts())
            if ((t.text == "Locked" || t.text == "Unlocked") && t.bounds.yMin < row->bounds.yMax + 20 &&
                t.bounds.yMax > row->bounds.yMin)
                return t.text;
        return "no state";
    };
    EXPECT_EQ(stateBeside(std::string(app::achievementName(2))), "Unlocked");
    EXPECT_EQ(stateBeside(std::string(app::achievementName(1))), "Locked");
    EXPECT_TRUE(h.shows(achievement(2)));

    const std::string last(app::achievementName(36));
    EXPECT_FALSE(h.shows(last));
    // Each drag moves up by 60 % of the screen height, and the pause lets the list come to rest.
    // The limit of eight makes a row that never appears fail the test instead of looping forever.
    for (int i = 0; i < 8 && !h.shows(last); ++i) {
        h.drag(h.ctx().centerX, h.ctx().H * 0.85f, h.ctx().centerX, h.ctx().H * 0.25f, 300);
        h.advance(500);
    }
    EXPECT_EQ(stateBeside(last), "Unlocked");
}

TEST_F(DesktopGameScreens, LeaderboardShowsThePlayersBest) {
    signIn();
    services.submitScore(h.ctx().config.leaderboardId(), 350);
    services.showLeaderboard(h.ctx().config.leaderboardId());
    h.advance(16);
    EXPECT_TRUE(h.shows("Leaderboard"));
    EXPECT_TRUE(h.shows("350"));
    EXPECT_TRUE(h.shows(services.localPlayer().displayName));

    // Opened over the first board, so this also checks that the earlier score does not stay on the
    // screen.
    services.showLeaderboard("a-board-without-scores");
    h.advance(16);
    EXPECT_FALSE(h.shows("350"));
    EXPECT_TRUE(h.shows("No score yet"));
    ASSERT_TRUE(h.tapText("Close"));
    EXPECT_FALSE(screens.isShown());
    EXPECT_FALSE(h.shows("Leaderboard"));
}

TEST_F(DesktopGameScreens, TheBackKeyClosesTheScreenAndNothingElse) {
    services.showAchievements();  // not signed in: opens all the same
    h.advance(16);
    ASSERT_TRUE(screens.isShown());
    EXPECT_TRUE(h.shows("Not signed in"));
    // The open screen has to take the key before home does, or home would answer with its exit
    // prompt.
    h.keyPress("back");
    h.advance(400);
    EXPECT_FALSE(screens.isShown());
    EXPECT_EQ(h.sceneName(), "scenetemplate");
    EXPECT_EQ(h.alert().history.size(), 0u);  // the exit prompt stayed closed
    h.keyPress("back");  // with the screen gone the key is the app's again
    EXPECT_EQ(h.alert().history.size(), 1u);
}

TEST_F(DesktopGameScreens, NothingBeneathReactsWhileAScreenIsUp) {
    services.showLeaderboard(h.ctx().config.leaderboardId());
    h.advance(16);
    bool reached = false;
    // Fills the whole stage beneath the screen, so a touch that gets through anywhere is noticed.
    // It is added after the screen opened and still must not come before it.
    auto& below = h.runtime().stage().sceneLayer().add<engine::Rect>(h.ctx().W, h.ctx().H);
    below.setAnchor(0, 0);
    // Assigns and returns true in one go: the touch is recorded and also claimed.
    below.onTouch = [&](const engine::TouchEvent&) { return reached = true; };
    h.tapAt(h.ctx().centerX, h.ctx().H * 0.8f);
    h.drag(h.ctx().centerX, h.ctx().H * 0.8f, h.ctx().centerX, h.ctx().H * 0.3f);
    EXPECT_FALSE(reached);
    EXPECT_TRUE(screens.isShown());
}
