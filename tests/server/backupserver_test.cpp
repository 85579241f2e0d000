// The backup server over HTTP on loopback: what it accepts, what it refuses, and how.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <httplib.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <nlohmann/json.hpp>

#include "LiveServer.h"

using namespace testing_support;
using nlohmann::json;

namespace {

using Form = std::vector<std::pair<std::string, std::string>>;

// A complete form that the server accepts. Tests vary it through the arguments or with(), so a
// refusal can be traced to the one field that was changed.
Form backupForm(const std::string& login, const std::string& total = "420",
                const std::string& history = R"([["Mar 05 2020"],["25"],["program0"],[""],["0"]])") {
    return {{"app_id", "2"},     {"login", login},        {"password", LiveServer::password},
            {"current_program", "3"}, {"current_day", "2"}, {"total", total},
            {"level", "27"},     {"change_program", "0"}, {"history", history}};
}

// Drops the fields of that name and then appends the new value, so the name is never sent twice.
// No value leaves the field out, while an empty string sends it empty, and the server answers the
// two differently. The form is a copy, so the caller's stays as it was.
Form with(Form form, const std::string& name, const std::optional<std::string>& value) {
    std::erase_if(form, [&](const auto& f) { return f.first == name; });
    if (value) form.emplace_back(name, *value);
    return form;
}

// A status of 0 means that no HTTP answer arrived.
struct Reply {
    int status = 0;
    json body;
};

Reply post(int port, const std::string& path, const Form& form) {
    httplib::Client client("127.0.0.1", port);
    httplib::Params params(form.begin(), form.end());
    auto res = client.Post(("/" + path).c_str(), params);
    if (!res) return {};
    // Parsing with exceptions off turns a body that isn't JSON into a discarded value, so the test
    // fails on its expectations and not on a throw.
    return {res->status, json::parse(res->body, nullptr, false)};
}

}  // namespace

TEST(BackupServer, RefusesWhatItCannotKeepWithTheProtocolsCodes) {
    LiveServer server;
    // Each case changes one field of a good form. A missing field or a wrong password gets the
    // bare code invalid_params, while a field that is there but malformed is named under
    // validation. App id 3 is malformed in this sense because LiveServer allows 2 alone. The
    // history cases pin its shape: one JSON array of exactly five lists, equally long and holding
    // strings, with nothing after it.
    const struct {
        const char* name;
        std::optional<std::string> value;
        const char* expect;  // the validation member's field, or a message code
    } cases[] = {
        {"password", "418", "invalid_params"},
        {"password", std::nullopt, "invalid_params"},
        {"login", std::nullopt, "invalid_params"},
        {"total", std::nullopt, "invalid_params"},
        {"history", std::nullopt, "invalid_params"},
        {"app_id", "3", "app_id"},
        {"app_id", "two", "app_id"},
        {"login", "", "login"},
        {"login", "line\nbreak", "login"},
        {"total", "-5", "total"},
        {"total", "12a", "total"},
        {"current_day", "", "current_day"},
        {"level", "1e3", "level"},
        {"history", "[[],[],[],[]]", "history"},
        {"history", R"([["a"],["1"],["p"],[""],[]])", "history"},
        {"history", R"([["a"],[1],["p"],[""],["0"]])", "history"},
        {"history", "not json", "history"},
        {"history", "[[],[],[],[],[],[]]", "history"},
        {"history", R"([[],["1"],[],[],[]])", "history"},
        {"history", R"([["a"],["1"],["p"],[[""]],["0"]])", "history"},
        {"history", R"([["a"],["1"],["p"],[""],["0"]] [])", "history"},
        {"history", R"({"dates":[]})", "history"},
        {"history", R"("[[],[],[],[],[]]")", "history"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " = " + c.value.value_or("(missing)"));
        const auto reply = post(server.port(), "backup_test", with(backupForm("g1"), c.name, c.value));
        EXPECT_EQ(reply.body["error"], "true");
        const std::string expect = c.expect;
        if (expect == "invalid_params") {
            EXPECT_EQ(reply.body["message"], "invalid_params");
            // The bare code must not say which field was at fault.
            EXPECT_FALSE(reply.body.contains("validation"));
        } else {
            EXPECT_TRUE(reply.body["validation"].contains(expect)) << reply.body.dump();
        }
    }
    // After all the refusals the account must still be unknown, so no case stored part of its form
    // before failing.
    backup::AccountCopy kept;
    EXPECT_EQ(server.store().load({2, "g1"}, kept), backup::AccountStore::Found::unknownAccount);
}

TEST(BackupServer, AnswersBothRequestsAsTheAppReadsThem) {
    LiveServer server;
    auto reply = post(server.port(), "backup_test", backupForm("g1"));
    EXPECT_EQ(reply.status, 200);
    // The protocol's error flag is the string "true" or "false", not a JSON boolean.
    EXPECT_EQ(reply.body["error"], "false");
    reply = post(server.port(), "restore_test", {{"app_id", "2"}, {"login", "g1"}, {"password", LiveServer::password}});
    EXPECT_EQ(reply.body["error"], "false");
    // The numbers come back as strings, and the history as one string of JSON text, not as nested
    // lists.
    EXPECT_EQ(reply.body["data"],
              (json{{"current_program", "3"}, {"current_day", "2"}, {"level", "27"}, {"total", "420"},
                    {"change_program", "0"}, {"history", R"([["Mar 05 2020"],["25"],["program0"],[""],["0"]])"}}));
    reply = post(server.port(), "restore_test", {{"app_id", "2"}, {"login", "g2"}, {"password", LiveServer::password}});
    EXPECT_EQ(reply.body["message"], "user_not_found");

    // Every request is logged with its path, login and outcome, never with the password.
    const auto lines = server.log.lines();
    // The lines can be read here because LiveServer creates its log with Keep::yes.
    EXPECT_THAT(lines, testing::Contains(testing::HasSubstr("backup_test from 127.0.0.1 login=g1: created")));
    EXPECT_THAT(lines, testing::Contains(testing::HasSubstr("restore_test from 127.0.0.1 login=g2: user_not_found")));
    for (const auto& line : lines) EXPECT_THAT(line, testing::Not(testing::HasSubstr(LiveServer::password)));
}

// A long-time user's history is hundreds of kilobytes; the form is decoded as the app encodes it.
TEST(BackupServer, KeepsALongHistoryAndDecodesTheFormAsSent) {
    LiveServer server;
    json lists = json::array({json::array(), json::array(), json::array(), json::array(), json::array()});
    for (int i = 0; i < 5000; ++i) {
        lists[0].push_back("Mar 05 2020");
        lists[1].push_back(std::to_string(i));
        lists[2].push_back("program" + std::to_string(i % 21));
        // Every third entry has an empty day, a value the history allows.
        lists[3].push_back(i % 3 ? std::to_string(i % 30) : "");
        lists[4].push_back(i % 2 ? "1" : "0");
    }
    const std::string history = lists.dump();
    ASSERT_EQ(post(server.port(), "backup_test", backupForm("g-long", "420", history)).status, 200);
    backup::AccountCopy kept;
    ASSERT_EQ(server.store().load({2, "g-long"}, kept), backup::AccountStore::Found::yes);
    // Compared as text, so the server has to keep the history as it was sent and may not parse it
    // and write it out anew.
    EXPECT_EQ(kept.history, history);

    // A plus sign means a space, and a real plus arrives as %2B. Hex digits work in both cases,
    // and an encoded & or = stays inside the value. A percent sign without two hex digits after it
    // is kept as it stands.
    const struct {
        const char* sent;
        const char* login;
    } cases[] = {
        {"a+b", "a b"}, {"a%2Bb", "a+b"}, {"%d0%b0%D0%B1", "\xd0\xb0\xd0\xb1"}, {"a%26b%3Dc", "a&b=c"},
        {"50%", "50%"}, {"a%2", "a%2"},   {"a%zz", "a%zz"},
    };
    httplib::Client client("127.0.0.1", server.port());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sent);
        // Written by hand because post() would encode the login again and the server would never
        // see these exact bytes.
        const std::string body = std::string("app_id=2&login=") + c.sent + "&password=" + LiveServer::password +
                                 "&current_program=3&current_day=2&total=7&level=27&change_program=0"
                                 "&history=%5B%5B%5D%2C%5B%5D%2C%5B%5D%2C%5B%5D%2C%5B%5D%5D";
        const auto res = client.Post("/backup_test", body, "application/x-www-form-urlencoded");
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 200) << res->body;
        // Finding the account under the decoded login proves the decoding, as a 200 alone would
        // also come for a wrongly decoded name.
        EXPECT_EQ(server.store().load({2, c.login}, kept), backup::AccountStore::Found::yes);
    }
}

// A second server started on a port in use would otherwise share it, and half
// of the backups would go to the other one's store.
TEST(BackupServer, APortInUseIsRefusedToASecondServer) {
    LiveServer first;
    TempDir dir;
    backup::ServerLog log(nullptr);
    backup::SqliteStore store((dir / "second.sqlite").string(), log);
    backup::BackupService service(store, log, {LiveServer::password});
    backup::BackupServer second(service, log);
    // The refusal is a false result, not an exception. The request that follows shows that the
    // first server still answers on the port.
    EXPECT_FALSE(second.bind("127.0.0.1", first.port()));
    EXPECT_EQ(post(first.port(), "backup_test", backupForm("g1")).status, 200);
}

TEST(BackupServer, ABodyOverTheLimitGetsAClearAnswer) {
    LiveServer server;
    // The history alone is over the limit, so the size of the other fields doesn't matter.
    const std::string huge(backup::BackupServer::bodyLimit + 1024, 'a');
    const auto reply = post(server.port(), "backup_test", with(backupForm("g1"), "history", huge));
    // The client must get a full HTTP answer with a JSON body, not a dropped connection, which
    // post() would report as status 0.
    EXPECT_EQ(reply.status, 413);
    EXPECT_EQ(reply.body["error"], "true");
    EXPECT_EQ(reply.body["message"], "request_too_large");
}

// Every account shares one password, so guessing logins must not pay: after a
// few failures an address waits longer and longer, and at last is refused.
TEST(BackupServer, AnAddressThatKeepsFailingIsSlowedAndThenRefused) {
    // The throttle's clock is in the test's hands, so waits of an hour take no real time. It is
    // atomic because the server's threads read it while the test moves it on, and it is declared
    // before the server, which uses it until the end.
    std::atomic<int64_t> seconds{0};
    auto now = [&] { return backup::LoginThrottle::Clock::time_point(std::chrono::seconds(seconds.load())); };
    LiveServer server(nullptr, {}, now);
    const Form wrongPassword = with(backupForm("g1"), "password", "999");
    // The password is right here. Asking to restore a login that doesn't exist has to count as a
    // failure too, or logins could be tried freely.
    const Form unknownLogin = {{"app_id", "2"}, {"login", "guess"}, {"password", LiveServer::password}};
    ASSERT_EQ(post(server.port(), "backup_test", backupForm("g1")).status, 200);

    // Rounds 0, 2 and 4 send a wrong password and rounds 1 and 3 an unknown login, so the five
    // failures add up across both kinds and both paths.
    for (int i = 0; i < 5; ++i) post(server.port(), i % 2 ? "restore_test" : "backup_test", i % 2 ? unknownLogin : wrongPassword);
    // Now even the right password waits.
    EXPECT_EQ(post(server.port(), "backup_test", backupForm("g1")).body["message"], "too_many_attempts");
    // Two seconds are enough to end the wait that five failures bring.
    seconds += 2;
    EXPECT_EQ(post(server.port(), "backup_test", backupForm("g1")).status, 200);

    // Each attempt comes after the previous wait is over, so it is judged as a new failure and not
    // turned away unread.
    for (int i = 0; i < 30; ++i) {
        post(server.port(), "backup_test", wrongPassword);
        seconds += 61;  // past the longest wait
    }
    // 61 seconds have passed since the last failure, so this is the long refusal and no longer one
    // of the growing waits.
    EXPECT_EQ(post(server.port(), "backup_test", backupForm("g1")).body["message"], "too_many_attempts");
    seconds += 1800;
    EXPECT_EQ(post(server.port(), "backup_test", backupForm("g1")).body["message"], "too_many_attempts");
    // This makes 3761 seconds since the last failure. At 1861 the address was still refused, so
    // the refusal has to end between those two points.
    seconds += 1900;
    EXPECT_EQ(post(server.port(), "backup_test", backupForm("g1")).status, 200);
}

// Backups of one login from many clients at once: the copy kept afterwards is
// one of those sent, whole (its total always matches its history).
TEST(BackupServer, ConcurrentBackupsOfOneLoginLeaveOneWholeCopy) {
    LiveServer server;
    // Builds five lists of n entries each. As n is also sent as the total, a stored copy can be
    // checked against itself, whichever client wrote it.
    auto historyOfLength = [](int n) {
        json lists = json::array({json::array(), json::array(), json::array(), json::array(), json::array()});
        for (int i = 0; i < n; ++i)
            for (auto& l : lists) l.push_back(std::to_string(i));
        return lists.dump();
    };
    std::vector<std::thread> clients;
    std::atomic<int> answered{0};
    for (int c = 0; c < 8; ++c)
        clients.emplace_back([&, c] {
            for (int k = 0; k < 5; ++k) {
                // Gives each request its own length from 1 to 40: client 0 starts with 1, and
                // client 7 ends with 40.
                const int n = c * 5 + k + 1;
                if (post(server.port(), "backup_test", backupForm("shared", std::to_string(n), historyOfLength(n)))
                        .status == 200)
                    ++answered;
            }
        });
    for (auto& t : clients) t.join();
    // 8 clients with 5 backups each: none may be refused or lost because others write the same
    // account.
    EXPECT_EQ(answered, 40);
    backup::AccountCopy kept;
    ASSERT_EQ(server.store().load({2, "shared"}, kept), backup::AccountStore::Found::yes);
    // Rebuilds the history from the stored total. Fields mixed from two backups would give a
    // different text.
    EXPECT_EQ(kept.history, historyOfLength(std::stoi(kept.total)));

    // The last one wins.
    post(server.port(), "backup_test", backupForm("shared", "5", historyOfLength(5)));
    ASSERT_EQ(server.store().load({2, "shared"}, kept), backup::AccountStore::Found::yes);
    EXPECT_EQ(kept.total, "5");
}

// The real program: started as a user would, stopped by SIGTERM after an answered
// backup, which is still there when the file is opened again.
TEST(BackupServer, StopsCleanlyOnSigtermKeepingWhatItAnswered) {
    TempDir dir;
    // The file ends in a newline, as a text file usually does, yet the backup below is sent
    // without one and must be accepted.
    const auto passwordFile = dir.write("password", std::string(LiveServer::password) + "\n");
    const std::string db = (dir / "copies.sqlite").string();
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's standard error goes into the pipe, which is where the test reads its log. The
    // child has no use for the read end and closes it.
    posix_spawn_file_actions_adddup2(&actions, out[1], 2);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const std::string exe = PUSHUPS_BACKUP_SERVER_EXE;
    // Port 0 lets the system pick a free port, so the test must learn the number from the log. The
    // null pointer at the end is what posix_spawn needs to find the end of the list.
    const char* argv[] = {exe.c_str(), "--listen", "127.0.0.1:0", "--db", db.c_str(), "--password-file",
                          passwordFile.c_str(), nullptr};
    pid_t pid = 0;
    // posix_spawn returns the error number itself, so 0 is the success value.
    ASSERT_EQ(posix_spawn(&pid, exe.c_str(), &actions, nullptr, const_cast<char**>(argv), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    // The parent has to give up its write end, or the last read loop would wait forever for an end
    // of file after the child has gone.
    close(out[1]);
    // Its log says where it listens.
    std::string seen;
    int port = 0;
    char buf[256];
    while (port == 0) {
        const ssize_t n = read(out[0], buf, sizeof buf);
        // An end of file here means that the program stopped before it listened. The port stays 0,
        // and the assertion below prints what was logged.
        if (n <= 0) break;
        seen.append(buf, size_t(n));
        if (auto at = seen.find("listening on 127.0.0.1:"); at != std::string::npos && seen.find('\n', at) != std::string::npos)
            port = std::stoi(seen.substr(at + 23));
    }
    ASSERT_GT(port, 0) << seen;
    EXPECT_EQ(post(port, "backup_test", backupForm("g9", "77")).status, 200);
    kill(pid, SIGTERM);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // What the child wrote before it exited is still in the pipe, so it can be read after waitpid.
    while (true) {
        const ssize_t n = read(out[0], buf, sizeof buf);
        if (n <= 0) break;
        seen.append(buf, size_t(n));
    }
    close(out[0]);
    // A process killed by the signal wouldn't count as exited, so this proves that the program
    // handled SIGTERM and returned 0 itself.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << seen;
    EXPECT_THAT(seen, testing::HasSubstr("stopping on SIGTERM"));

    backup::ServerLog quiet(nullptr);
    // Opened after the process has ended, so the copy is read from the file and not from a running
    // server.
    backup::SqliteStore reopened(db, quiet);
    backup::AccountCopy kept;
    ASSERT_EQ(reopened.load({2, "g9"}, kept), backup::AccountStore::Found::yes);
    EXPECT_EQ(kept.total, "77");
}
