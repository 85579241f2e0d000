// A user's whole way through the account screen against the real backup server:
// sign in, back up, lose everything (a fresh installation), sign in again and take
// the offered restore.
#include <gtest/gtest.h>

#include "CloudFixture.h"
#include "LiveServer.h"
#include "app/data/store.h"
#include "app/scenes/home/HomeScene.h"
#include "app/scenes/server/ServerScene.h"

using namespace testing_support;
using app::Table;

namespace {

// A few years of trainings: far more than fits in a few kilobytes of form.
app::History yearsOfTrainings() {
    // The fixed rows hold the odd shapes: an empty day, and a program name without a number.
    app::History h = historyOf({{"Mar 05 2020", "25", "program0", "", "0"},
                                {"Mar 07 2020", "31", "program3", "1", "1"},
                                {"Apr 11 2021", "40", "Custom", "", "1"}});
    // The remainders keep the generated fields in range: 1 + i % 9 stays a single digit, so "Jun
    // 0" always makes a two-digit date, and values run from 20 to 99. With the three rows above
    // the history has 603 entries.
    for (int i = 0; i < 600; ++i) {
        h.dates.push_back("Jun 0" + std::to_string(1 + i % 9) + " 2022");
        h.values.push_back(std::to_string(20 + i % 80));
        h.programs.push_back("program" + std::to_string(1 + i % 20));
        h.days.push_back(std::to_string(1 + i % 30));
        h.results.push_back(i % 5 ? "1" : "0");
    }
    return h;
}

void openAccount(AppHarness& h) {
    h.ctx().gotoScene(app::ServerScene::name, engine::SceneEffect::slideLeft, 200);
    // Longer than the 200 ms slide, so the scene has settled before it is checked.
    h.advance(300);
    ASSERT_EQ(h.sceneName(), app::ServerScene::name);
}

void signIn(AppHarness& h) {
    ASSERT_TRUE(h.tapImage("images/googlebtn2.png"));
    h.advance(300);
    ASSERT_TRUE(h.shows(h.ctx().str("you_logged")));
}

}  // namespace

TEST(AccountRoundTrip, BackedUpProgressComesBackWholeOnAFreshInstallation) {
    LiveServer server;
    TempDir config;
    const app::History history = yearsOfTrainings();
    const auto progress = [&history](app::Store& s) {
        // One transaction holds the statistics and all 603 history rows. The history is captured
        // by reference and outlives both harnesses.
        s.transaction([&history](app::Batch& b) {
            b.set(Table::statistic, "currentProgram", "5");
            b.set(Table::statistic, "currentDay", "3");
            b.set(Table::statistic, "total", "1234");
            b.set(Table::statistic, "currentLevel", "20");
            b.set(Table::statistic, "programChange", "1");
            for (size_t i = 0; i < history.dates.size(); ++i)
                b.appendHistory({history.dates[i], history.values[i], history.programs[i], history.days[i],
                                 history.results[i]});
        });
    };
    // Kept outside the block, since it has to survive the first app, which is destroyed at the
    // block's closing brace before the fresh one starts.
    app::CloudService::Progress before;
    {
        AppHarness h(talkingTo(config, server.base(), {.seed = progress}));
        before = h.ctx().cloud->readProgress().value();
        openAccount(h);
        signIn(h);
        EXPECT_FALSE(h.popupShown()) << "a user with progress is not offered a restore";
        ASSERT_TRUE(h.tapImage("images/sohr.png"));
        h.advance(100);
        ASSERT_TRUE(h.answerPopup(h.ctx().str("ok")));
        // The backup runs over a real socket, so advancing the clock alone wouldn't bring the
        // answer.
        awaitAnswers(h);
        ASSERT_TRUE(h.shows(h.ctx().str("backup_success")));
        ASSERT_TRUE(h.answerPopup(h.ctx().str("ok")));
        h.advance(400);
        EXPECT_EQ(h.sceneName(), app::HomeScene::name);
    }

    // No progress is seeded here, so whatever the checks below find can have come from the server
    // alone.
    AppHarness fresh(talkingTo(config, server.base()));
    openAccount(fresh);
    signIn(fresh);
    // The offer is the counterpart of the check above: it appears because this installation has no
    // progress of its own.
    ASSERT_TRUE(fresh.shows(fresh.ctx().str("restore_apply")));
    ASSERT_TRUE(fresh.answerPopup(fresh.ctx().str("ok")));
    awaitAnswers(fresh);
    ASSERT_TRUE(fresh.shows(fresh.ctx().str("restore_success")));
    EXPECT_EQ(fresh.ctx().cloud->readProgress(), before);
    // Compared with the list the test built, not with something the app read back, so a loss on
    // the way into the first store would show too.
    EXPECT_TRUE(sameHistory(fresh.store().readHistory(), history));
    ASSERT_TRUE(fresh.answerPopup(fresh.ctx().str("ok")));
    fresh.advance(400);
    EXPECT_EQ(fresh.sceneName(), app::HomeScene::name);
}
