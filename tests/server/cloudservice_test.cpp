// The backup client against the real backup server (and, for answers that server
// never gives, a scripted stand-in), through the app as it runs.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <httplib.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include "CloudFixture.h"
#include "LiveServer.h"
#include "ScriptedServer.h"
#include "app/data/store.h"
#include "app/utils/askingPopup.h"
#include "app/scenes/RulesScene.h"
#include "app/scenes/home/HomeScene.h"
#include "app/utils/localize.h"

using namespace testing_support;
using app::CloudService;
using app::Table;

namespace {

// Columns are date, value, program, day and result. The first row has an empty day, so an empty
// string has to survive storing, sending and restoring as an entry of its own.
const app::History twoRows = historyOf({{"Mar 05 2020", "25", "program0", "", "0"}, {"Mar 07 2020", "31", "program3", "1", "1"}});
// The order is program, day, total, level, program change: total 420 stands before level 27, while
// the answers scripted further down put level before total.
const CloudService::Progress someProgress{"3", "2", "420", "27", "0"};
const CloudService::Account account{"g0123456789abcdef", LiveServer::password};

// Progress that cannot be read becomes a default Progress, so a comparison with expected values
// fails in the usual way instead of throwing.
CloudService::Progress storedProgress(AppHarness& h) {
    return h.ctx().cloud->readProgress().value_or(CloudService::Progress{});
}

// Puts progress and history in place in one transaction. The old history is deleted first, so the
// store ends up with exactly the given rows. The loop counts the dates and indexes the other four
// lists with the same number, so all five must have the same length.
void seedProgress(app::Store& s, const CloudService::Progress& p, const app::History& history) {
    s.transaction([&](app::Batch& b) {
        b.set(Table::statistic, "currentProgram", p.currentProgram);
        b.set(Table::statistic, "currentDay", p.currentDay);
        b.set(Table::statistic, "total", p.total);
        b.set(Table::statistic, "currentLevel", p.level);
        b.set(Table::statistic, "programChange", p.programChange);
        b.deleteHistory();
        for (size_t i = 0; i < history.dates.size(); ++i)
            b.appendHistory({history.dates[i], history.values[i], history.programs[i], history.days[i], history.results[i]});
    });
}

// The text the popup shows for a failure: error_msg and then the named key.
std::string failureText(AppHarness& h, const std::string& key) {
    // An empty key stands for a code without a text of its own: the popup then shows error_msg
    // alone, and no text is looked up.
    return h.ctx().str("error_msg") + (key.empty() ? "" : h.ctx().str(key));
}

}  // namespace

TEST(CloudService, BackupThenRestoreBringsBackProgressAndHistoryUnchanged) {
    LiveServer server;
    TempDir dir;
    AppHarness h(talkingTo(dir, server.base()));
    // No success action is passed here, which is why no popup may follow even though the backup
    // succeeds.
    h.ctx().cloud->backup(account, someProgress, twoRows);
    awaitAnswers(h);
    EXPECT_FALSE(h.popupShown()) << "the automatic backup has no success action";

    backup::AccountCopy kept;
    // An account is found by app id and login together; 2 is the app_id the client sends in its
    // form.
    ASSERT_EQ(server.store().load({2, account.login}, kept), backup::AccountStore::Found::yes);
    // History is kept by column, not by row: all dates, then values, programs, days and results.
    // The first row is the first entry of each list, and its missing day is the "" at the head of
    // the fourth.
    EXPECT_EQ(kept.history, R"([["Mar 05 2020","Mar 07 2020"],["25","31"],["program0","program3"],["","1"],["0","1"]])");

    // Local progress is reset before the restore, so the values compared below have to come from
    // the server's answer.
    ASSERT_TRUE(h.store().resetProgress());
    h.ctx().cloud->restore(account);
    awaitAnswers(h);
    EXPECT_EQ(storedProgress(h), someProgress);
    EXPECT_TRUE(sameHistory(h.store().readHistory(), twoRows));
    EXPECT_TRUE(h.shows(h.ctx().str("restore_success")));
    ASSERT_TRUE(h.answerPopup(h.ctx().str("ok")));
    // Time is virtual, so the change to the home scene that follows "ok" happens only when the
    // test advances the clock.
    h.advance(400);
    EXPECT_EQ(h.sceneName(), app::HomeScene::name);
}

TEST(CloudService, EmptyHistoryTravelsAsFiveEmptyListsAndComesBackEmpty) {
    LiveServer server;
    TempDir dir;
    // The store starts with two history rows and other progress. Without them an empty history at
    // the end would prove nothing, as it would have been empty all along.
    AppHarness h(talkingTo(dir, server.base(), {.seed = [](app::Store& s) { seedProgress(s, {"1", "1", "0", "0", "0"}, twoRows); }}));
    h.ctx().cloud->backup(account, someProgress, {});
    awaitAnswers(h);
    backup::AccountCopy kept;
    ASSERT_EQ(server.store().load({2, account.login}, kept), backup::AccountStore::Found::yes);
    // An empty history is still five lists. The client refuses a history with fewer, such as
    // [[],[],[]], so a shorter form could not be restored.
    EXPECT_EQ(kept.history, "[[],[],[],[],[]]");
    h.ctx().cloud->restore(account);
    awaitAnswers(h);
    EXPECT_TRUE(h.store().readHistory().dates.empty());
    EXPECT_EQ(storedProgress(h), someProgress);
}

TEST(CloudService, RequestsCarryExactlyTheFormFieldsInOrderAndEnglishWhateverTheLanguage) {
    ScriptedServer server;
    TempDir dir;
    // The language row is seeded before start-up because the app reads it then; the assertion
    // below makes sure that the app really runs in Polish when the requests go out.
    AppHarness h(talkingTo(dir, server.base(), {.seed = [](app::Store& s) { s.insert(Table::settings, "language", "PL"); }}));
    ASSERT_EQ(h.ctx().CURRENT_LANGUAGE, "PL");
    h.ctx().cloud->backup({"g42", "417"}, someProgress, historyOf({{"Mar 05 2020", "25", "program0", "", "0"}}));
    h.ctx().cloud->backup({"g42", "417"}, someProgress, {});
    // The login holds a space and an ampersand to show the escaping: sent raw, the ampersand would
    // end the login field early.
    h.ctx().cloud->restore({"g 4&2", "417"});
    awaitAnswers(h);
    auto got = server.received();
    ASSERT_EQ(got.size(), 3u);
    // The requests are told apart by length and not by arrival, so the order in which the server
    // gets them doesn't matter. Longest first gives the backup with a row, the empty backup, then
    // the restore.
    std::sort(got.begin(), got.end(), [](const auto& a, const auto& b) { return a.body.size() > b.body.size(); });
    EXPECT_EQ(got[0].path, "/backup_test");
    EXPECT_EQ(got[0].body,
              "app_id=2&login=g42&password=417&current_program=3&current_day=2&total=420&level=27&change_program=0"
              "&history=%5B%5B%22Mar+05+2020%22%5D%2C%5B%2225%22%5D%2C%5B%22program0%22%5D%2C%5B%22%22%5D%2C%5B%220%22%5D%5D");
    EXPECT_THAT(got[1].body, testing::EndsWith("&history=%5B%5B%5D%2C%5B%5D%2C%5B%5D%2C%5B%5D%2C%5B%5D%5D"));
    EXPECT_EQ(got[2].path, "/restore_test");
    // "g 4&2" turns into "g+4%262": the space becomes a plus, the ampersand becomes %26, and the
    // final 2 is the login's own last character.
    EXPECT_EQ(got[2].body, "app_id=2&login=g+4%262&password=417");
    for (const auto& r : got) {
        std::vector<std::string> names;
        for (const auto& [name, value] : r.headers)
            if (!name.starts_with("LOCAL_") && !name.starts_with("REMOTE_")) names.push_back(name);  // httplib's own
        // Host and Content-Length belong to HTTP itself; the rest are the two of the protocol.
        EXPECT_THAT(names, testing::UnorderedElementsAre("Host", "Content-Length", "Content-Type", "Accept-Language"));
        EXPECT_EQ(r.headers.find("Content-Type")->second, "application/x-www-form-urlencoded");
        // The header stays English although the app's language is PL.
        EXPECT_EQ(r.headers.find("Accept-Language")->second, "en-US");
    }
}

TEST(CloudService, RestoreReplacesWhateverHistoryWasThereWithTheAnswersRowsInOrder) {
    LiveServer server;
    TempDir dir;
    const app::History three = historyOf({{"Jan 02 2021", "10", "program0", "", "0"},
                                          {"Jan 04 2021", "12", "program1", "1", "1"},
                                          {"Jan 06 2021", "14", "Custom", "", "1"}});
    // Five local rows against three in the answer: a restore that appended would leave eight, and
    // one that overwrote row by row would leave two old ones at the end.
    const app::History five = historyOf({{"Feb 01 2022", "1", "program2", "1", "1"}, {"Feb 02 2022", "2", "program2", "2", "1"},
                                         {"Feb 03 2022", "3", "program2", "3", "0"}, {"Feb 04 2022", "4", "program2", "3", "1"},
                                         {"Feb 05 2022", "5", "program0", "", "0"}});
    AppHarness h(talkingTo(dir, server.base(), {.seed = [&](app::Store& s) { seedProgress(s, {"2", "4", "15", "9", "1"}, five); }}));
    h.ctx().cloud->backup(account, someProgress, three);
    awaitAnswers(h);
    h.ctx().cloud->restore(account);
    awaitAnswers(h);
    EXPECT_TRUE(sameHistory(h.store().readHistory(), three));
    EXPECT_EQ(storedProgress(h), someProgress);
}

TEST(CloudService, FailureAnswersShowErrorTextAndTheCodesOwnTextAndChangeNothing) {
    ScriptedServer server;
    TempDir dir;
    const CloudService::Progress local{"4", "5", "77", "30", "0"};
    AppHarness h(talkingTo(dir, server.base(), {.seed = [&](app::Store& s) { seedProgress(s, local, twoRows); }}));
    // Each case pairs an answer with the key of the text expected after error_msg. Validation
    // errors carry no message, so their key comes from the validation member; the unknown code in
    // the last case adds no text.
    const struct {
        std::string answer, key;
    } cases[] = {
        {R"({"error":"true","validation":{"total":["bad"]}})", "error_validate"},
        {R"({"error":"true","message":"user_not_found"})", "user_not_found"},
        {R"({"error":"true","message":"statistic_update_failed"})", "statistic_update_failed"},
        {R"({"error":"true","message":"statistic_create_failed"})", "statistic_create_failed"},
        {R"({"error":"true","message":"invalid_params"})", "invalid_params"},
        {R"({"error":"true","message":"statistic_not_found"})", "statistic_not_found"},
        {R"({"error":"true","message":"something_new"})", ""},
    };
    for (const auto& c : cases) {
        // Backup and restore must treat a failure answer alike, so every answer is given to both.
        for (const bool isBackup : {true, false}) {
            SCOPED_TRACE(c.answer + (isBackup ? " on backup" : " on restore"));
            server.reply(c.answer);
            bool succeeded = false;
            // The owner outlives the answer. A follow-up that doesn't run is therefore due to the
            // failure, not to an owner that has gone.
            const auto owner = std::make_shared<int>(0);
            if (isBackup)
                h.ctx().cloud->backup(account, local, twoRows, CloudService::SuccessAction{[&] { succeeded = true; }, owner});
            else
                h.ctx().cloud->restore(account);
            awaitAnswers(h);
            EXPECT_TRUE(h.shows(failureText(h, c.key)));
            EXPECT_FALSE(succeeded);
            // The store holds the same values as before the request, so a failed restore has
            // written nothing, not even in part.
            EXPECT_EQ(storedProgress(h), local);
            EXPECT_TRUE(sameHistory(h.store().readHistory(), twoRows));
            // All cases share one app, so the popup has to be closed before the next round; a text
            // left over from this one could otherwise satisfy the next check.
            ASSERT_TRUE(h.answerPopup(h.ctx().str("ok")));
            h.advance(400);
            EXPECT_FALSE(h.popupShown());
        }
    }
}

TEST(CloudService, ErrorAsTheBooleanTrueCountsAsSuccess) {
    ScriptedServer server;
    TempDir dir;
    AppHarness h(talkingTo(dir, server.base()));
    // Failure is the string "true", as in the failure cases above. The JSON boolean is a different
    // value and does not match, so the success action runs.
    server.reply(R"({"error":true})");
    bool succeeded = false;
    const auto owner = std::make_shared<int>(0);
    h.ctx().cloud->backup(account, someProgress, twoRows, CloudService::SuccessAction{[&] { succeeded = true; }, owner});
    awaitAnswers(h);
    EXPECT_TRUE(succeeded);

    // History is a JSON text inside a JSON string, hence the escaped quotes: it is decoded once
    // with the answer and once more by itself.
    server.reply(R"({"error":true,"data":{"current_program":"7","current_day":"1","level":"40","total":"900",)"
                 R"("change_program":"1","history":"[[\"Mar 05 2020\"],[\"25\"],[\"program0\"],[\"\"],[\"0\"]]"}})");
    h.ctx().cloud->restore(account);
    awaitAnswers(h);
    // Members are matched by name and not by position: level 40 comes before total 900 in the
    // answer, but after it in Progress.
    EXPECT_EQ(storedProgress(h), (CloudService::Progress{"7", "1", "900", "40", "1"}));
    EXPECT_EQ(h.store().readHistory().dates, std::vector<std::string>{"Mar 05 2020"});
}

TEST(CloudService, NoAnswerOrAnAnswerThatCannotBeDecodedIsLoggedAndChangesNothing) {
    ScriptedServer server;
    TempDir dir;
    const CloudService::Progress local{"4", "5", "77", "30", "0"};
    AppHarness h(talkingTo(dir, server.base(), {.seed = [&](app::Store& s) { seedProgress(s, local, twoRows); }}));
    // The answers fail at successive depths: not JSON at all, JSON that is no object, columns of
    // unequal length, data without total, and a history of three lists instead of five.
    const std::string undecodable[] = {
        "<html>502 Bad Gateway</html>",
        "[1,2,3]",
        // lists of different lengths
        R"({"data":{"current_program":"7","current_day":"1","level":"40","total":"900","change_program":"1",)"
        R"("history":"[[\"Mar 05 2020\"],[\"25\",\"26\"],[\"program0\"],[\"\"],[\"0\"]]"}})",
        // a member of data missing
        R"({"data":{"current_program":"7","current_day":"1","level":"40","change_program":"1",)"
        R"("history":"[[],[],[],[],[]]"}})",
        // history that is not a history text
        R"({"data":{"current_program":"7","current_day":"1","level":"40","total":"900","change_program":"1",)"
        R"("history":"[[],[],[]]"}})",
    };
    for (const auto& answer : undecodable) {
        SCOPED_TRACE(answer);
        server.reply(answer);
        // The log is emptied for each answer, so the line checked below was written for this one
        // and not for an earlier one.
        h.log().clear();
        h.ctx().cloud->restore(account);
        awaitAnswers(h);
        // An undecodable answer is only logged, unlike a failure the server names, which opens a
        // popup.
        EXPECT_FALSE(h.popupShown());
        EXPECT_EQ(storedProgress(h), local);
        EXPECT_TRUE(sameHistory(h.store().readHistory(), twoRows));
        EXPECT_TRUE(h.log().contains("cloudservice: restore_test"));
    }

    // A port that nobody answers on: bound, then let go.
    int closedPort = 0;
    {
        // The address is zeroed, so bind gets port 0 and the system picks a free port, which
        // getsockname then reads back. The socket never listens and is closed at once, so a
        // connection to that port finds no one.
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), len), 0);
        ASSERT_EQ(getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len), 0);
        closedPort = ntohs(addr.sin_port);
        close(fd);
    }
    // The first app is still running on its own directory, so the offline one gets another.
    TempDir other;
    AppHarness offline(talkingTo(other, "http://127.0.0.1:" + std::to_string(closedPort) + "/",
                                 {.seed = [&](app::Store& s) { seedProgress(s, local, twoRows); }}));
    offline.ctx().cloud->backup(account, local, twoRows);
    offline.ctx().cloud->restore(account);
    awaitAnswers(offline);
    EXPECT_FALSE(offline.popupShown());
    EXPECT_EQ(storedProgress(offline), local);
    EXPECT_TRUE(offline.log().contains("cloudservice: backup_test got no answer"));
    EXPECT_TRUE(offline.log().contains("cloudservice: restore_test got no answer"));
}

TEST(CloudService, RealServerRefusalsReachTheUser) {
    LiveServer server;
    TempDir dir;
    AppHarness h(talkingTo(dir, server.base()));
    // The password is the one the other tests use; it is the login that the server doesn't know.
    h.ctx().cloud->restore({"nobody-has-this-login", LiveServer::password});
    awaitAnswers(h);
    EXPECT_TRUE(h.shows(failureText(h, "user_not_found")));
    // The first popup is closed so that the second refusal is checked on a popup of its own.
    ASSERT_TRUE(h.answerPopup(h.ctx().str("ok")));
    h.advance(400);

    // The total "lots" is not a number. The client sends it as it is, and it is the server that
    // refuses it.
    h.ctx().cloud->backup(account, {"3", "2", "lots", "27", "0"}, twoRows);
    awaitAnswers(h);
    EXPECT_TRUE(h.shows(failureText(h, "error_validate")));
}

// An answer that comes after the screen that asked has gone: the screen's own
// follow-up is dropped, the app-wide handling (failure popup, restore) still runs.
TEST(CloudService, AnswerAfterTheScreenHasGoneDropsOnlyTheScreensFollowUp) {
    AppHarness h(quietStart());
    // This client records requests and answers none until deliver is called, so the test can
    // change the screen while all three are open.
    auto& http = *h.fake().http;
    bool followUpRan = false;
    // The life token belongs to the view of the current screen. Once that screen has gone, the
    // follow-up may no longer run.
    const CloudService::SuccessAction followUp{[&] { followUpRan = true; }, h.runtime().scenes().current()->view().lifeToken()};
    h.ctx().cloud->backup(account, someProgress, twoRows, followUp);
    h.ctx().cloud->backup(account, someProgress, twoRows, followUp);
    h.ctx().cloud->restore(account);
    ASSERT_EQ(http.sent.size(), 3u);

    // Leaving the screen ends its view while the requests stay open.
    h.ctx().gotoScene(app::RulesScene::name);
    h.advance(100);
    ASSERT_EQ(h.sceneName(), app::RulesScene::name);

    // The first answer is a success with nobody left to follow up, the second a failure that still
    // opens the popup, and the third a restore that still writes its total of 900. An answer
    // without an error member counts as success.
    http.deliver(0, R"({"error":"false"})");
    http.deliver(1, R"({"error":"true","message":"user_not_found"})");
    http.deliver(2, R"({"data":{"current_program":"7","current_day":"1","level":"40","total":"900","change_program":"1",)"
                    R"("history":"[[],[],[],[],[]]"}})");
    h.advance(16);
    EXPECT_FALSE(followUpRan);
    EXPECT_TRUE(h.log().contains("follow-up is dropped"));
    EXPECT_TRUE(h.shows(failureText(h, "user_not_found")));
    EXPECT_EQ(h.statistic("total"), "900");
}

// The worker may still answer while the app shuts down: nothing runs on what has gone.
TEST(CloudService, AnswerAfterTheAppHasGoneIsDropped) {
    // The harness is held by pointer so that the test can destroy the app halfway through.
    auto h = std::make_unique<AppHarness>(quietStart());
    auto* http = h->fake().http;
    h->ctx().cloud->restore(account);
    // The callback and the queue are taken out before the reset, because the recording client they
    // are reached through goes away with the harness.
    auto done = http->sent.at(0).done;
    auto queue = h->runtime().mainQueue();
    h.reset();
    platform::HttpResponse late;
    late.outcome = platform::HttpResponse::Outcome::answered;
    late.body = R"({"error":"true","message":"user_not_found"})";
    done(late);
    // The late answer names a failure, which would open a popup in a running app; an empty queue
    // shows that no work was left for the main thread.
    EXPECT_TRUE(queue->empty());
}

TEST(CloudService, AutomaticBackupRunsOnlyWhileSignedInAndMovesALeftOverPasswordRow) {
    LiveServer server;
    TempDir dir;
    // Email and Password are there but RememberMe is not, so the first call has everything it
    // needs except the sign-in mark.
    AppHarness h(talkingTo(dir, server.base(), {.seed = [](app::Store& s) {
        seedProgress(s, {"5", "3", "600", "33", "0"}, twoRows);
        s.insert(Table::settings, "Email", "g777");
        s.insert(Table::settings, "Password", LiveServer::password);
    }}));
    backup::AccountCopy kept;
    h.ctx().cloud->backupIfSignedIn();
    awaitAnswers(h);
    EXPECT_EQ(server.store().load({2, "g777"}, kept), backup::AccountStore::Found::unknownAccount) << "RememberMe is missing";

    h.store().insert(Table::settings, "RememberMe", "true");
    h.ctx().cloud->backupIfSignedIn();
    awaitAnswers(h);
    // The same login was unknown a moment ago: the first backup creates the account.
    ASSERT_EQ(server.store().load({2, "g777"}, kept), backup::AccountStore::Found::yes);
    EXPECT_EQ(kept.total, "600");
    // The password has left the settings table for the credentials file checked below.
    EXPECT_FALSE(h.setting("Password").has_value());
    const auto file = h.dataDirectory() / "credentials.json";
    struct stat st {};
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    // The mask keeps only the permission bits; 0600 lets the owner read and write and nobody else.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // Checked last, when both logs hold the lines of the whole exchange.
    for (const auto& line : h.log().lines()) EXPECT_THAT(line, testing::Not(testing::HasSubstr(LiveServer::password)));
    for (const auto& line : server.log.lines()) EXPECT_THAT(line, testing::Not(testing::HasSubstr(LiveServer::password)));
}
