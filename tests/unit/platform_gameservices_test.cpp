/*
 * Runs LocalGameServices over a temporary directory, a virtual clock and a quiet log that belong
 * to the fixture. A restart is played by building another instance on the same directory, so
 * whatever the later one reports must have come from gameservices.json. Answers to init, signIn
 * and loadPlayer arrive through pump, while the show calls reach the presenter at once, so tests
 * pump for the former and read the latter directly. Two parameterized suites put a damaged or an
 * unreadable file in place before the services start, then check what is kept, copied aside or
 * left alone.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <regex>
#include <set>
#include <tuple>

#include "platform/desktop/LocalGameServices.h"
#include "support/TempDir.h"
#include "support/VirtualClock.h"

using platform::GameScreen;
using platform::GameServicesAvailability;
using platform::GameSnapshot;
using platform::LocalGameServices;

namespace {

class LocalGameServicesTest : public testing::Test {
protected:
    // Calls within one test share the directory, so a second make() acts as the next start of the
    // app. GoogleTest builds a new fixture for each test, which keeps stored players from leaking
    // between tests. The option list names three achievements; an id such as "ach.extra" is
    // outside it.
    LocalGameServices make(GameServicesAvailability availability = GameServicesAvailability::works) {
        return LocalGameServices(dir_.path(), {availability, {{"ach.1", "One"}, {"ach.2", "Two"}, {"ach.3", "Three"}}},
                                 clock_, log_);
    }
    // Runs init and sign-in as the app does, answers delivered by the main loop.
    bool signInOn(LocalGameServices& services) {
        // Empty means no answer yet, which the loop must tell apart from a refusal (false).
        std::optional<bool> signedIn;
        services.init([&](bool ok) {
            if (ok) services.signIn([&](bool done) { signedIn = done; });
            else signedIn = false;
        });
        // Init answers in the first pump and sign-in, asked for inside that callback, in the
        // second; the third is slack. A refused init sets signedIn to false and ends the loop
        // after one pump.
        for (int frame = 0; frame < 3 && !signedIn; ++frame) services.pump();
        return signedIn.value_or(false);
    }

    TempDir dir_;
    fakes::VirtualClock clock_;
    platform::Log log_{platform::Log::Echo::quiet};
};

TEST_F(LocalGameServicesTest, answersArriveOnlyFromPump) {
    auto services = make();
    std::vector<std::string> order;
    services.init([&](bool ok) {
        order.push_back(ok ? "init ok" : "init failed");
        services.signIn([&](bool done) { order.push_back(done ? "signed in" : "sign-in failed"); });
    });
    EXPECT_TRUE(order.empty()) << "nothing answers inside the call that asked";
    // The init callback asks for sign-in while pump is running. If pump went on until its queue
    // was empty, both entries would be in the list after this one call.
    services.pump();
    EXPECT_EQ(order, (std::vector<std::string>{"init ok"})) << "an answer asked for from a callback waits a frame";
    EXPECT_FALSE(services.signedIn());
    services.pump();
    EXPECT_EQ(order, (std::vector<std::string>{"init ok", "signed in"}));
    EXPECT_TRUE(services.signedIn());
}

TEST_F(LocalGameServicesTest, playerIsLocalStableAndNamedAfterTheUser) {
    const char* user = std::getenv("USER");
    // The value is copied because setenv may invalidate the text getenv pointed to. After that,
    // the pointer serves only to tell an unset variable from a set one.
    const std::string savedUser = user ? user : "";
    setenv("USER", "anna", 1);
    std::string firstId;
    {
        auto services = make();
        firstId = services.localPlayer().playerId;
        EXPECT_TRUE(std::regex_match(firstId, std::regex("local-[0-9a-f]{32}"))) << firstId;
        EXPECT_EQ(services.localPlayer().displayName, "anna");
    }
    // The first instance has ended with its scope, so an equal id here must have been stored. A
    // different directory, just below, must give a different player.
    EXPECT_EQ(make().localPlayer().playerId, firstId);
    TempDir other;
    EXPECT_NE(LocalGameServices(other.path(), {}, clock_, log_).localPlayer().playerId, firstId);
    // The environment belongs to the whole process, so it is put back for later tests. The checks
    // above are EXPECT rather than ASSERT, so a failed one still gets here.
    if (user) setenv("USER", savedUser.c_str(), 1);
    else unsetenv("USER");
}

TEST_F(LocalGameServicesTest, loadPlayerAnswersWithThePlayerOnlyWhenSignedIn) {
    auto services = make();
    std::optional<std::pair<bool, std::vector<platform::Player>>> answer;
    auto load = [&] {
        // Without the reset, an answer left from the previous load would pass for a new one if the
        // callback never ran.
        answer.reset();
        services.loadPlayer([&](bool ok, std::vector<platform::Player> players) { answer.emplace(ok, players); });
        services.pump();
    };
    load();
    ASSERT_TRUE(answer);
    EXPECT_FALSE(answer->first);
    EXPECT_TRUE(answer->second.empty());

    ASSERT_TRUE(signInOn(services));
    load();
    ASSERT_TRUE(answer && answer->first);
    ASSERT_EQ(answer->second.size(), 1u);
    EXPECT_EQ(answer->second[0].playerId, services.localPlayer().playerId);

    services.signOut();
    load();
    EXPECT_FALSE(answer->first);
}

TEST_F(LocalGameServicesTest, achievementsAndBestScoresSurviveARestart) {
    {
        auto services = make();
        ASSERT_TRUE(signInOn(services));
        services.unlockAchievement("ach.2");
        // The repeated unlock must not add a second entry: the exact list compared below holds
        // "ach.2" once.
        services.unlockAchievement("ach.2");
        services.unlockAchievement("ach.extra");
        services.submitScore("board", 350);
        services.submitScore("board", 120);  // lower: the best stays
        services.submitScore("other", 7);
    }
    auto services = make();
    std::vector<std::pair<GameScreen, GameSnapshot>> shown;
    // This instance never signs in, so showing stored results must work without it. The unknown
    // board still reaches the presenter, which makes three snapshots, and its best score is empty
    // rather than 0.
    services.setPresenter([&](GameScreen screen, const GameSnapshot& shot) { shown.emplace_back(screen, shot); });
    services.showAchievements();
    services.showLeaderboard("board");
    services.showLeaderboard("unknown");
    ASSERT_EQ(shown.size(), 3u);

    EXPECT_EQ(shown[0].first, GameScreen::achievements);
    std::vector<std::tuple<std::string, std::string, bool>> listed;
    for (const auto& a : shown[0].second.achievements) listed.emplace_back(a.id, a.name, a.unlocked);
    // An id outside the list goes by its id.
    EXPECT_EQ(listed, (std::vector<std::tuple<std::string, std::string, bool>>{{"ach.1", "One", false},
                                                                               {"ach.2", "Two", true},
                                                                               {"ach.3", "Three", false},
                                                                               {"ach.extra", "ach.extra", true}}));

    EXPECT_EQ(shown[1].first, GameScreen::leaderboard);
    EXPECT_EQ(shown[1].second.leaderboardId, "board");
    EXPECT_EQ(shown[1].second.bestScore, 350);
    EXPECT_EQ(shown[2].second.bestScore, std::nullopt);
}

TEST_F(LocalGameServicesTest, nothingIsKeptWhileSignedOut) {
    {
        auto services = make();
        // No sign-in comes before these calls, so they are logged and dropped; the second instance
        // below finds neither the unlock nor the score.
        services.unlockAchievement("ach.1");
        services.submitScore("board", 10);
        EXPECT_TRUE(log_.contains("not signed in"));
    }
    auto services = make();
    std::optional<GameSnapshot> shot;
    services.setPresenter([&](GameScreen, const GameSnapshot& s) { shot = s; });
    services.showLeaderboard("board");
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->bestScore, std::nullopt);
    services.showAchievements();
    for (const auto& a : shot->achievements) EXPECT_FALSE(a.unlocked) << a.id;
}

TEST_F(LocalGameServicesTest, failOptionFailsInitAndSignInThroughTheCallbacks) {
    auto services = make(GameServicesAvailability::fails);
    std::optional<bool> initOk, signInOk;
    // Sign-in is asked for without waiting for init's answer, so both answers are due in the same
    // pump. An empty optional does not equal false, so the checks below also prove that both
    // callbacks ran.
    services.init([&](bool ok) { initOk = ok; });
    services.signIn([&](bool ok) { signInOk = ok; });
    services.pump();
    EXPECT_EQ(initOk, false);
    EXPECT_EQ(signInOk, false);
    EXPECT_FALSE(services.signedIn());
    EXPECT_TRUE(log_.contains("init failed"));
    EXPECT_TRUE(log_.contains("sign-in failed"));
}

// A kill before leaves no file, and the next start makes a new player whose id nobody was given.
TEST_F(LocalGameServicesTest, ANewPlayersIdIsInTheFileBeforeAnyoneIsGivenItOrWhenTheServicesEnd) {
    const std::filesystem::path file = dir_ / "gameservices.json";
    // Gives nullopt when the file cannot be opened and "" when it has no playerId, so a missing
    // file and a missing id stay distinct.
    const auto idInFile = [&]() -> std::optional<std::string> {
        std::ifstream in(file);
        if (!in) return std::nullopt;
        return nlohmann::json::parse(in).value("playerId", "");
    };
    // Every action is a moment by which the id must be on disk. It gets the optional itself, not
    // the services, so that the last case can destroy them.
    const struct {
        const char* when;
        std::function<void(std::optional<LocalGameServices>&)> act;
    } cases[] = {
        {"the app's first frame is shown", [](std::optional<LocalGameServices>& s) { s->flush(); }},
        {"the player signs in", [this](std::optional<LocalGameServices>& s) { EXPECT_TRUE(signInOn(*s)); }},
        {"the services end", [](std::optional<LocalGameServices>& s) { s.reset(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.when);
        // The previous case left its file here, and a start that found it would load that id
        // instead of making a new one. That case's services ended with its loop round, so they
        // cannot write the file back.
        std::filesystem::remove(file);
        std::optional<LocalGameServices> services;
        services.emplace(dir_.path(), LocalGameServices::Options{}, clock_, log_);
        // Kept as a copy because the last case destroys the services before the id is compared.
        const std::string id = services->localPlayer().playerId;
        EXPECT_EQ(idInFile(), std::nullopt) << "written only then";
        c.act(services);
        EXPECT_EQ(idInFile(), id);
    }
}

// The id is the login on the backup server: every hex digit of it must vary.
TEST_F(LocalGameServicesTest, freshIdsAreRandomInEveryDigit) {
    // seen[i] collects the characters found at position i over 64 players, each made in an empty
    // directory so that none loads an earlier id.
    std::vector<std::set<char>> seen;
    for (int player = 0; player < 64; ++player) {
        TempDir home;
        const std::string id = LocalGameServices(home.path(), {}, clock_, log_).localPlayer().playerId;
        seen.resize(id.size());
        for (size_t i = 0; i < id.size(); ++i) seen[i].insert(id[i]);
    }
    // Starts at index 6, past the constant "local-" prefix, whose positions hold one character
    // each. For a uniform hex digit, 64 draws giving four values or fewer has a chance below 1820
    // / 2^128, so a failure means a position is fixed or confined to a few values.
    for (size_t i = std::string("local-").size(); i < seen.size(); ++i)
        EXPECT_GT(seen[i].size(), 4u) << "digit " << i << " hardly changes between players";
}

TEST_F(LocalGameServicesTest, aStoredIdIsKeptOnlyWhenItIsALongRandomOne) {
    // A stored id is kept with the prefix and 16 or 32 lowercase hex digits. The near misses
    // change one thing at a time: 15 digits, upper case, a "g" as last digit, no prefix.
    const struct {
        const char* id;
        bool kept;
    } cases[] = {
        {"local-0123456789abcdef0123456789abcdef", true},
        {"local-0123456789abcdef", true},  // written before ids grew to 16 bytes
        {"local-0123456789abcde", false},
        {"local-0123456789ABCDEF", false},
        {"local-0123456789abcdeg", false},
        {"0123456789abcdef0123456789abcdef", false},
        {"1", false},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        TempDir home;
        home.write("gameservices.json", nlohmann::json{{"playerId", c.id}, {"achievements", {"ach.1"}}}.dump());
        platform::Log log{platform::Log::Echo::quiet};
        const LocalGameServices services(home.path(), {}, clock_, log);
        const std::string id = services.localPlayer().playerId;
        if (c.kept) {
            EXPECT_EQ(id, c.id);
        } else {
            EXPECT_TRUE(std::regex_match(id, std::regex("local-[0-9a-f]{32}"))) << id;
            // The first instance is still alive here, so the replacement id must have reached the
            // file without waiting for its destructor.
            EXPECT_EQ(LocalGameServices(home.path(), {}, clock_, log).localPlayer().playerId, id) << "the new id is kept";
        }
    }
}

// What a start read from the file: the player, the unlocked ids, and the best of two boards.
struct Kept {
    std::string playerId;
    std::set<std::string> unlocked;
    // Empty means the board has no best score, which is not the same as a score of 0.
    std::optional<int64_t> board, other;
    bool operator==(const Kept&) const = default;
};

// Reads the state through the public screens, which needs no sign-in. It replaces the presenter
// with one that refers to a local variable, so a caller that shows a screen afterwards must set
// its own first.
Kept keptBy(LocalGameServices& services) {
    Kept kept{services.localPlayer().playerId, {}, {}, {}};
    std::optional<GameSnapshot> shot;
    services.setPresenter([&](GameScreen, const GameSnapshot& s) { shot = s; });
    services.showAchievements();
    // The snapshot also lists achievements that are still locked, so these are filtered out.
    for (const auto& a : shot->achievements)
        if (a.unlocked) kept.unlocked.insert(a.id);
    services.showLeaderboard("board");
    kept.board = shot->bestScore;
    services.showLeaderboard("other");
    kept.other = shot->bestScore;
    return kept;
}

std::vector<std::filesystem::path> damagedCopies(const std::filesystem::path& dir) {
    std::vector<std::filesystem::path> copies;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        if (entry.path().filename().string().starts_with("gameservices.json.damaged-")) copies.push_back(entry.path());
    return copies;
}

// Binary mode and the unformatted iterator keep the bytes as they are, line ends and spaces
// included. A file that cannot be opened reads as "".
std::string slurp(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

constexpr const char* knownId = "local-0123456789abcdef";

struct DamagedFile {
    std::string what, text;
    bool idKept;  // the player id could be read
    std::set<std::string> unlocked;
    std::optional<int64_t> board, other;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// type. Failures then name the case instead of dumping the struct's bytes.
void PrintTo(const DamagedFile& c, std::ostream* os) { *os << c.what; }

// WithParamInterface is used because TestWithParam would bring in testing::Test a second time
// beside the fixture's own base.
class DamagedGameFile : public LocalGameServicesTest, public testing::WithParamInterface<DamagedFile> {};

TEST_P(DamagedGameFile, isKeptAsideAndWhatFitsIsKept) {
    const DamagedFile& c = GetParam();
    dir_.write("gameservices.json", c.text);
    auto services = make();
    const Kept kept = keptBy(services);
    if (c.idKept) {
        EXPECT_EQ(kept.playerId, knownId);
    } else {
        EXPECT_TRUE(std::regex_match(kept.playerId, std::regex("local-[0-9a-f]{32}"))) << kept.playerId;
    }
    // The id is compared with itself, having been judged just above, so this line checks the
    // unlocked set and the two scores.
    EXPECT_EQ(kept, (Kept{kept.playerId, c.unlocked, c.board, c.other}));

    const auto copies = damagedCopies(dir_.path());
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(slurp(copies[0]), c.text);
    EXPECT_TRUE(log_.contains("kept as " + copies[0].string())) << copies[0];

    // The file now holds what fitted: the next start reads the same and keeps nothing aside.
    auto again = make();
    // The first instance has not ended yet, so the repaired file must already be written when the
    // second one starts.
    EXPECT_EQ(keptBy(again), kept);
    EXPECT_EQ(damagedCopies(dir_.path()), copies);
}

// Most cases break one field and expect its valid neighbours to survive: the text "350" is dropped
// while "other" keeps 7, and the number 3 goes while "ach.1" and "ach.3" stay.
// 18446744073709551615 is 2^64 - 1, above the int64_t maximum of 9223372036854775807. Text cut off
// in mid-key yields nothing, not even the id that stands complete in it.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedGameFile,
    testing::Values(
        DamagedFile{"score_as_text",
                    R"({"playerId": "local-0123456789abcdef", "achievements": ["ach.1"],
                        "bestScores": {"board": "350", "other": 7}})",
                    true, {"ach.1"}, std::nullopt, 7},
        DamagedFile{"score_beyond_64_bits",
                    R"({"playerId": "local-0123456789abcdef", "bestScores": {"board": 18446744073709551615, "other": 2}})",
                    true, {}, std::nullopt, 2},
        DamagedFile{"achievements_not_a_list",
                    R"({"playerId": "local-0123456789abcdef", "achievements": 5, "bestScores": {"board": 9}})", true, {},
                    9, std::nullopt},
        DamagedFile{"one_achievement_not_text",
                    R"({"playerId": "local-0123456789abcdef", "achievements": ["ach.1", 3, "ach.3"]})", true,
                    {"ach.1", "ach.3"}, std::nullopt, std::nullopt},
        DamagedFile{"player_id_a_number", R"({"playerId": 12, "achievements": ["ach.2"], "bestScores": {"other": 4}})",
                    false, {"ach.2"}, std::nullopt, 4},
        DamagedFile{"not_json", R"({"playerId": "local-0123456789abcdef", "achievem)", false, {}, std::nullopt,
                    std::nullopt},
        DamagedFile{"not_an_object", "[1, 2]", false, {}, std::nullopt, std::nullopt}));

struct UnreadableFile {
    std::string what;
    // Makes the file; false when this user can read it anyway (root ignores permissions).
    std::function<bool(const std::filesystem::path&)> make;
};

void PrintTo(const UnreadableFile& c, std::ostream* os) { *os << c.what; }

class UnreadableGameFile : public LocalGameServicesTest, public testing::WithParamInterface<UnreadableFile> {};

TEST_P(UnreadableGameFile, isNeverReplacedAndTheSessionStillWorks) {
    const std::filesystem::path file = dir_ / "gameservices.json";
    if (!GetParam().make(file)) GTEST_SKIP() << "permissions do not bind this user";
    const auto status = std::filesystem::status(file);
    const std::string before = std::filesystem::is_regular_file(status) ? slurp(file) : "";
    {
        // The scope ends the services before the file is examined, so a write made by the
        // destructor would be noticed too.
        auto services = make();
        ASSERT_TRUE(signInOn(services));
        services.unlockAchievement("ach.1");
        services.submitScore("board", 40);
        // The unlock is visible in the running session although the file cannot be read.
        EXPECT_EQ(keptBy(services).unlocked, std::set<std::string>{"ach.1"});
        EXPECT_TRUE(log_.contains("cannot read " + file.string()));
    }
    // A folder swapped for a file, or a new file with ordinary permissions, would show up in these
    // two checks.
    EXPECT_EQ(std::filesystem::status(file).type(), status.type());
    EXPECT_EQ(std::filesystem::status(file).permissions(), status.permissions());
    if (std::filesystem::is_regular_file(status)) {
        EXPECT_EQ(slurp(file), before);
    }
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path()))
        names.push_back(entry.path().filename().string());
    // One entry means that neither a damaged copy nor a temporary file was left beside the
    // original.
    EXPECT_EQ(names, std::vector<std::string>{"gameservices.json"});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnreadableGameFile,
    testing::Values(UnreadableFile{"a_folder", [](const std::filesystem::path& f) {
                                       return std::filesystem::create_directory(f);
                                   }},
                    UnreadableFile{"no_read_permission", [](const std::filesystem::path& f) {
                                       // The stream is a temporary that closes at the end of this
                                       // statement, so the text is written before the permissions
                                       // are taken away.
                                       std::ofstream(f) << R"({"playerId": "local-0123456789abcdef"})";
                                       std::filesystem::permissions(f, std::filesystem::perms::none);
                                       // True when opening fails, which is what the case needs; a
                                       // user who can still read the file skips the test.
                                       return !std::ifstream(f);
                                   }}));

}  // namespace
