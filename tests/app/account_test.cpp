// The account screen as a user meets it: signing in through the game services,
// the restore offered to a fresh installation, signing out and in again, backup
// and restore by hand, and the account password kept out of sight.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/data/settings.h"
#include "app/data/store.h"
#include "app/scenes/home/HomeScene.h"
#include "app/scenes/server/ServerScene.h"
#include "app/utils/cloudservice.h"
#include "support/AppHarness.h"

using app::Table;
using testing_support::AppHarness;
using testing_support::AppHarnessOptions;

namespace {

// The request bodies expected below spell this out as password=417, so a change here has to be
// made there too.
constexpr const char* kPassword = "417";  // the shipped configuration's account password

// A returning user of the app (no guide, game services answered) with this progress.
AppHarnessOptions user(int total, std::function<void(app::Store&)> more = {}) {
    AppHarnessOptions o;
    // A total above zero gives a user in the middle of a program (program 3, day 2, level 14), and
    // zero one without a program. The captures are copies because the seed runs after this
    // function has returned.
    o.seed = [total, more](app::Store& s) {
        s.insert(Table::settings, "firstView", "true");
        s.insert(Table::settings, "gameserv", "true");
        s.insert(Table::statistic, "total", std::to_string(total));
        s.insert(Table::statistic, "currentProgram", total > 0 ? "3" : "0");
        s.insert(Table::statistic, "currentDay", total > 0 ? "2" : "0");
        s.insert(Table::statistic, "currentLevel", total > 0 ? "14" : "0");
        if (more) more(s);
    };
    return o;
}

// Writes the same three settings that a sign-in through the game services leaves, so a test can
// begin signed in without going through them.
void signedInAs(app::Store& s, const std::string& login, const std::string& name) {
    s.insert(Table::settings, "RememberMe", "true");
    s.insert(Table::settings, "Email", login);
    s.insert(Table::settings, "userName", name);
}

void openAccount(AppHarness& h) {
    h.ctx().gotoScene(app::ServerScene::name, engine::SceneEffect::slideLeft, 200);
    // Longer than the 200 of the slide, so the transition is over before the scene is checked. A
    // failed ASSERT here leaves only this helper; the test itself goes on.
    h.advance(300);
    ASSERT_EQ(h.sceneName(), app::ServerScene::name);
}

// A file that cannot be opened gives an empty text, so a HasSubstr check on it fails with a
// readable message.
std::string fileText(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Nothing the user sees and nothing logged carries the password.
void expectPasswordHidden(AppHarness& h) {
    // Sees only the texts on screen at the moment of the call, so it belongs after the steps that
    // might show the password. The match is by substring: a seeded number such as 1417 would fail
    // it too.
    for (const auto& t : h.visibleTexts()) EXPECT_THAT(t.text, testing::Not(testing::HasSubstr(kPassword))) << t.text;
    for (const auto& line : h.log().lines()) EXPECT_THAT(line, testing::Not(testing::HasSubstr(kPassword))) << line;
    EXPECT_FALSE(h.setting("Password").has_value());
}

}  // namespace

// A total of 0 is what makes this installation count as fresh; the next test signs in with 120 and
// gets no offer.
TEST(AccountScreen, FirstSignInOnAFreshInstallationShowsThePlayerAndOffersTheRestore) {
    AppHarness h(user(0));
    openAccount(h);
    EXPECT_TRUE(h.shows(h.ctx().str("login_to_service")));
    ASSERT_TRUE(h.tapImage("images/googlebtn2.png"));
    h.advance(300);
    EXPECT_TRUE(h.shows(h.ctx().str("you_logged")));
    EXPECT_TRUE(h.shows("Tester"));
    EXPECT_TRUE(h.shows("s.c.= fake-player"));
    EXPECT_EQ(h.setting("RememberMe"), "true");
    EXPECT_EQ(h.setting("Email"), "fake-player");
    EXPECT_EQ(h.setting("userName"), "Tester");
    // The password is written to disk, but in the credentials file and not in the settings, which
    // `expectPasswordHidden` checks below.
    EXPECT_THAT(fileText(h.dataDirectory() / "credentials.json"), testing::HasSubstr(kPassword));
    // The offer: `no` leaves everything as it was.
    ASSERT_TRUE(h.shows(h.ctx().str("restore_apply")));
    ASSERT_TRUE(h.answerPopup(h.ctx().str("no")));
    h.advance(300);
    // Declining must not even send a request, and the total stays at its seeded 0.
    EXPECT_TRUE(h.fake().http->sent.empty());
    EXPECT_EQ(h.statistic("total"), "0");
    expectPasswordHidden(h);
    // Later visits ask nothing.
    h.ctx().gotoScene(app::HomeScene::name);
    // The total is still 0 on this second visit, so it is not progress that keeps the offer away.
    h.advance(100);
    openAccount(h);
    EXPECT_FALSE(h.popupShown());
}

TEST(AccountScreen, FirstSignInWithProgressAsksNothingAndOkRestoresWhenOffered) {
    AppHarness h(user(120));
    openAccount(h);
    ASSERT_TRUE(h.tapImage("images/googlebtn2.png"));
    h.advance(300);
    EXPECT_TRUE(h.shows("Tester"));
    EXPECT_FALSE(h.popupShown());

    // A second, separate app with a total of 0: the same sign-in now brings the offer, and this
    // time it is accepted.
    AppHarness fresh(user(0));
    openAccount(fresh);
    ASSERT_TRUE(fresh.tapImage("images/googlebtn2.png"));
    fresh.advance(300);
    ASSERT_TRUE(fresh.answerPopup(fresh.ctx().str("ok")));
    fresh.advance(300);
    // The fake client holds the request until `deliver`, which lets the test inspect it before any
    // reply exists.
    ASSERT_EQ(fresh.fake().http->sent.size(), 1u);
    EXPECT_THAT(fresh.fake().http->sent[0].request.url, testing::EndsWith("restore_test"));
    EXPECT_EQ(fresh.fake().http->sent[0].request.body, "app_id=2&login=fake-player&password=417");
    // The history is JSON packed in a string, with one list per column, so this single workout
    // appears as five lists of one value. The total of 300 differs from the seeded 0, so finding
    // it later proves the reply was stored.
    fresh.fake().http->deliver(0, R"({"data":{"current_program":"5","current_day":"3","level":"20","total":"300",)"
                                  R"("change_program":"0","history":"[[\"Mar 05 2020\"],[\"25\"],[\"program0\"],[\"\"],[\"0\"]]"}})");
    fresh.advance(16);
    EXPECT_TRUE(fresh.shows(fresh.ctx().str("restore_success")));
    EXPECT_EQ(fresh.statistic("total"), "300");
    // Closing the success message is what leads to the home screen.
    ASSERT_TRUE(fresh.answerPopup(fresh.ctx().str("ok")));
    fresh.advance(400);
    EXPECT_EQ(fresh.sceneName(), app::HomeScene::name);
}

TEST(AccountScreen, SignedOutUsersAreSignedInAgainWithoutTheGameServicesAndStillBackUp) {
    AppHarness h(user(50, [](app::Store& s) { signedInAs(s, "g-31337", "Ann"); }));
    openAccount(h);
    EXPECT_TRUE(h.shows("s.c.= g-31337"));
    ASSERT_TRUE(h.tapText(h.ctx().str("logout_btn")));
    h.advance(300);
    EXPECT_EQ(h.setting("RememberMe"), "false");
    EXPECT_EQ(h.fake().gameServices->signOutCalls, 1);
    EXPECT_TRUE(h.shows(h.ctx().str("login_to_service")));
    // Signing out clears only the remembered state. The login stays, and both the backup and the
    // second sign-in below rely on it.
    EXPECT_EQ(h.setting("Email"), "g-31337");

    // A backup by hand still goes out with the login held.
    ASSERT_TRUE(h.tapImage("images/sohr.png"));
    h.advance(100);
    ASSERT_TRUE(h.answerPopup(h.ctx().str("ok")));
    h.advance(300);
    ASSERT_EQ(h.fake().http->sent.size(), 1u);
    EXPECT_THAT(h.fake().http->sent[0].request.body, testing::StartsWith("app_id=2&login=g-31337&password=417&"));

    ASSERT_TRUE(h.tapImage("images/googlebtn2.png"));
    h.advance(300);
    // The fake services would name the player fake-player, so no load call together with g-31337
    // on screen shows that the held login was used again.
    EXPECT_EQ(h.fake().gameServices->loadPlayerCalls, 0);
    EXPECT_TRUE(h.shows("s.c.= g-31337"));
    EXPECT_TRUE(h.shows("Ann"));
    EXPECT_EQ(h.setting("RememberMe"), "true");
    EXPECT_FALSE(h.popupShown());
}

TEST(AccountScreen, ABackupConfirmedTwiceAfterAFailureSendsTheSameHistoryAndSuccessGoesHome) {
    AppHarness h(user(50, [](app::Store& s) {
        signedInAs(s, "g1", "Ann");
        s.appendHistory({"Mar 05 2020", "25", "program0", "", "0"});
    }));
    openAccount(h);
    auto& http = *h.fake().http;
    // The first round is answered with a failure and must stay on the account screen; the second
    // is left unanswered until the two requests have been compared.
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(h.tapImage("images/sohr.png"));
        h.advance(100);
        ASSERT_TRUE(h.shows(h.ctx().str("backup_apply")));
        ASSERT_TRUE(h.answerPopup(h.ctx().str("ok")));
        h.advance(300);
        if (i == 0) {
            // The server's error flag is the text "true", not a JSON boolean.
            http.deliver(0, R"({"error":"true","message":"statistic_update_failed"})");
            h.advance(16);
            EXPECT_TRUE(h.shows(h.ctx().str("error_msg") + h.ctx().str("statistic_update_failed")));
            ASSERT_TRUE(h.answerPopup(h.ctx().str("ok")));
            h.advance(300);
            EXPECT_EQ(h.sceneName(), app::ServerScene::name);
        }
    }
    ASSERT_EQ(http.sent.size(), 2u);
    // Equal bodies show that the failed attempt neither dropped the history nor added to it.
    EXPECT_EQ(http.sent[0].request.body, http.sent[1].request.body);
    // Form encoding writes [ as %5B, ] as %5D, a quote as %22, a comma as %2C and a space as +.
    // Decoded, this is [["Mar 05 2020"],["25"],["program0"],[""],["0"]], the seeded record turned
    // into columns.
    EXPECT_THAT(http.sent[0].request.body, testing::EndsWith("&history=%5B%5B%22Mar+05+2020%22%5D%2C%5B%2225%22%5D%2C"
                                                             "%5B%22program0%22%5D%2C%5B%22%22%5D%2C%5B%220%22%5D%5D"));
    // Index 1 is the second request; the first was answered inside the loop.
    http.deliver(1, R"({"error":"false"})");
    h.advance(16);
    ASSERT_TRUE(h.shows(h.ctx().str("backup_success")));
    ASSERT_TRUE(h.answerPopup(h.ctx().str("ok")));
    h.advance(400);
    EXPECT_EQ(h.sceneName(), app::HomeScene::name);
}

TEST(AccountScreen, WithoutALoginBackupAndRestoreAskToSignInFirst) {
    // Progress but no login: the seed leaves out `signedInAs`, so there is no Email to send.
    AppHarness h(user(50));
    openAccount(h);
    for (const char* button : {"images/sohr.png", "images/zagr.png"}) {
        SCOPED_TRACE(button);
        ASSERT_TRUE(h.tapImage(button));
        h.advance(100);
        EXPECT_TRUE(h.shows(h.ctx().str("enter_email_pass")));
        ASSERT_TRUE(h.answerPopup(h.ctx().str("ok")));
        // Gives the closed popup time to go before the next button is tapped.
        h.advance(300);
    }
    EXPECT_TRUE(h.fake().http->sent.empty());
}

TEST(AccountScreen, APasswordLeftInSettingsMovesToProtectedStorageAndTheAutomaticBackupGoesOn) {
    AppHarness h(user(50, [](app::Store& s) {
        signedInAs(s, "g2", "Bo");
        // Puts the password where it must not remain; opening the screen is enough for the checks
        // below to find it moved.
        s.insert(Table::settings, "Password", kPassword);
    }));
    openAccount(h);
    EXPECT_FALSE(h.setting("Password").has_value());
    EXPECT_THAT(fileText(h.dataDirectory() / "credentials.json"), testing::HasSubstr(kPassword));
    // Called directly, as this backup needs no button and no confirmation. The setting is already
    // gone, so the password in the body does not come from there.
    h.ctx().cloud->backupIfSignedIn();
    ASSERT_EQ(h.fake().http->sent.size(), 1u);
    EXPECT_THAT(h.fake().http->sent[0].request.body, testing::StartsWith("app_id=2&login=g2&password=417&"));
    expectPasswordHidden(h);
}

TEST(AccountScreen, APlayerWithoutAnIdIsNotSignedIn) {
    AppHarness h(user(0, [](app::Store&) {}));
    // Cleared before the tap, because the sign-in is what asks the fake for its player. The
    // display name stays, and the alert is expected to quote it.
    h.fake().gameServices->player.playerId.clear();
    openAccount(h);
    ASSERT_TRUE(h.tapImage("images/googlebtn2.png"));
    h.advance(300);
    ASSERT_NE(h.alert().current(), nullptr);
    EXPECT_EQ(h.alert().current()->title, "point 3");
    EXPECT_THAT(h.alert().current()->message, testing::HasSubstr("\"displayName\": \"Tester\""));
    // The setting must be absent, not "false": a refused sign-in writes nothing, and the screen
    // goes on offering the login.
    EXPECT_FALSE(h.setting("RememberMe").has_value());
    EXPECT_TRUE(h.shows(h.ctx().str("login_to_service")));
}

TEST(AccountScreen, TheStatusPanelShowsTheProgramDayTotalAndLevel) {
    AppHarness none(user(0));
    openAccount(none);
    // The seeded program "0" is shown as "no", not as a number.
    EXPECT_TRUE(none.shows(none.ctx().str("currentProgram") + none.ctx().str("no")));
    AppHarness some(user(120));
    openAccount(some);
    // The seeded program 3 appears as its range, 11-15, while the day, total and level appear as
    // they were stored.
    EXPECT_TRUE(some.shows(some.ctx().str("currentProgram") + "11-15" + some.ctx().str("pushups")));
    EXPECT_TRUE(some.shows(some.ctx().str("day") + "2"));
    EXPECT_TRUE(some.shows(some.ctx().str("totalPushups") + "120"));
    EXPECT_TRUE(some.shows(some.ctx().str("level") + "14"));
}
