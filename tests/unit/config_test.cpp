/*
 * Checks where app::Config takes its values from: built-in defaults, then config.default.json in
 * an assets folder, then an optional user file, with a later source replacing only the keys it
 * holds in the right form. Most tests write JSON text into the fixture's temporary folders, call
 * Config::load and compare the getters and the logged lines with what that order should give. The
 * last two tests check how userConfigPath picks the user file; its answer depends on environment
 * variables, so they set those through ScopedEnv.
 */
#include "app/config.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "app/data/catalogue.h"
#include "support/TempDir.h"

namespace {

// Sets an environment variable for one test and puts the old value back afterwards.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::optional<std::string>& value) : name_(name) {
        // The old value is copied into a string before setenv or unsetenv runs, because the
        // pointer from getenv may no longer be valid after either.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    // Only the pointer is kept, and the destructor uses it again, so the name must outlive this
    // object. A string literal does.
    const char* name_;
    // Empty means the variable was not set at all, which differs from being set to an empty text;
    // the destructor then removes it again.
    std::optional<std::string> old_;
};

// GoogleTest builds a new fixture for each test, so both folders and the log start afresh and no
// test sees another's files or messages.
class ConfigTest : public ::testing::Test {
protected:
    TempDir assets;
    TempDir user;
    platform::Log log{platform::Log::Echo::quiet};
};

TEST_F(ConfigTest, DefaultsCoverEveryValueButThePassword) {
    const app::Config config;
    EXPECT_EQ(config.backupServer(), "http://127.0.0.1:8080/");
    EXPECT_EQ(config.rateLink(), "market://details?id=" + config.packagePrefix() + "pushups");
    EXPECT_EQ(config.privacyPolicyUrl(), config.privacyPolicyHost() + "privacy_policy");
    EXPECT_FALSE(config.enjoyLink().empty());
    EXPECT_FALSE(config.facebookLink().empty());
    EXPECT_FALSE(config.leaderboardId().empty());
    EXPECT_FALSE(config.accountPassword().has_value());
    EXPECT_FALSE(config.gameServicesFail());

    // A set drops duplicates, so its size equals achievementCount only when all ids differ. A
    // single blank id would still pass that, hence the check for an empty one.
    const std::set<std::string> distinct(config.achievementIds().begin(), config.achievementIds().end());
    EXPECT_EQ(distinct.size(), app::Config::achievementCount);
    EXPECT_FALSE(distinct.contains(""));

    // Stops the test when the sizes differ, as the loop below indexes both lists with the same i.
    ASSERT_EQ(config.moreApps().size(), app::catalogue::otherApps.size());
    for (size_t i = 0; i < config.moreApps().size(); ++i) {
        EXPECT_EQ(config.moreApps()[i].icon, app::catalogue::otherApps[i].icon);
        EXPECT_EQ(config.moreApps()[i].name, app::catalogue::otherApps[i].name);
    }
}

TEST_F(ConfigTest, TheShippedFileCarriesAThreeDigitPasswordAndNothingUnknown) {
    const auto config = app::Config::load(log, std::filesystem::path(PUSHUPS_SOURCE_DIR) / "src/app/data", std::nullopt);
    ASSERT_TRUE(config.accountPassword().has_value());
    EXPECT_EQ(config.accountPassword()->size(), 3u);
    // npos means no character outside the digits was found. With the length of 3 checked above,
    // "042" would pass and "42a" would not.
    EXPECT_EQ(config.accountPassword()->find_first_not_of("0123456789"), std::string::npos);
    // The maker's other apps ship as configuration, not as code.
    EXPECT_EQ(config.moreApps().size(), 16u);
    EXPECT_FALSE(config.packagePrefix().empty());
    EXPECT_TRUE(config.storePage().starts_with("https://"));
    // front() is evaluated only when the check fails, and then the log has at least one line.
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
}

TEST_F(ConfigTest, TheUserFileOverridesTheShippedOneWhichOverridesTheDefaults) {
    // backupServer stands in both files and must come from the user file; accountPassword and
    // leaderboardId stand only here and must survive the second file.
    assets.write("config.default.json", R"({"accountPassword": "123", "backupServer": "http://shipped.example.org/",
                                           "leaderboardId": "shipped_board"})");
    std::string achievements;
    // Builds "a1","a2" and so on up to "a36", with a comma before each id but the first. The list
    // must be full: another test shows that one of three ids is refused.
    for (int i = 1; i <= 36; ++i) achievements += (i > 1 ? ",\"a" : "\"a") + std::to_string(i) + "\"";
    const auto userFile = user.write("config.json", R"({
        "backupServer": "https://backup.example.org/",
        "packagePrefix": "org.example.sport.",
        "privacyPolicyHost": "https://policies.example.org",
        "enjoyLink": "https://example.org/enjoy",
        "facebookLink": "https://example.org/fb",
        "achievements": [)" + achievements + R"(],
        "moreApps": [{"icon": "situps", "name": "situps"}, {"icon": "yoga", "name": "yoga"}],
        "storePage": "https://store.example.org/app?id=",
        "gameServicesFail": true
    })");

    const auto config = app::Config::load(log, assets.path(), userFile);

    EXPECT_EQ(config.backupServer(), "https://backup.example.org/");
    EXPECT_EQ(config.leaderboardId(), "shipped_board");
    EXPECT_EQ(config.accountPassword(), "123");
    EXPECT_EQ(config.packagePrefix(), "org.example.sport.");
    EXPECT_EQ(config.rateLink(), "market://details?id=org.example.sport.pushups");
    // The host in the file has no slash at its end, yet the finished address has one before
    // privacy_policy.
    EXPECT_EQ(config.privacyPolicyUrl(), "https://policies.example.org/privacy_policy");
    EXPECT_EQ(config.enjoyLink(), "https://example.org/enjoy");
    EXPECT_EQ(config.facebookLink(), "https://example.org/fb");
    EXPECT_EQ(config.achievementIds()[0], "a1");
    EXPECT_EQ(config.achievementIds()[35], "a36");
    // The two entries replace the default list and are not added to it.
    ASSERT_EQ(config.moreApps().size(), 2u);
    EXPECT_EQ(config.moreApps()[1].name, "yoga");
    EXPECT_EQ(config.storePage(), "https://store.example.org/app?id=");
    EXPECT_TRUE(config.gameServicesFail());
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(ConfigTest, AConfiguredStoreLinkIsKeptWhateverThePrefix) {
    const auto userFile = user.write("config.json", R"({"rateLink": "market://details?id=x.y", "packagePrefix": "a.b."})");
    const auto config = app::Config::load(log, assets.path(), userFile);
    EXPECT_EQ(config.rateLink(), "market://details?id=x.y");
}

TEST_F(ConfigTest, WrongFormsAndUnknownKeysAreLoggedAndKeepThePreviousValue) {
    assets.write("config.default.json", R"({"accountPassword": "123"})");
    // Each entry fails in its own way: numbers where text belongs, three ids for a longer list, an
    // app without a name, text for a boolean, and a key that Config does not know. The other keys
    // must still be handled after one is refused.
    const auto userFile = user.write("config.json", R"({
        "backupServer": 8080,
        "accountPassword": 456,
        "achievements": ["only", "three", "ids"],
        "moreApps": [{"icon": "situps"}],
        "gameServicesFail": "yes",
        "colour": "green"
    })");

    const app::Config defaults;
    const auto config = app::Config::load(log, assets.path(), userFile);

    EXPECT_EQ(config.backupServer(), defaults.backupServer());
    // The value before the user file is the shipped one here, not the built-in default, so
    // refusing 456 must leave 123.
    EXPECT_EQ(config.accountPassword(), "123");
    EXPECT_EQ(config.achievementIds(), defaults.achievementIds());
    EXPECT_EQ(config.moreApps().size(), defaults.moreApps().size());
    EXPECT_FALSE(config.gameServicesFail());
    for (const char* key : {"backupServer", "accountPassword", "achievements", "moreApps", "gameServicesFail", "colour"})
        EXPECT_TRUE(log.contains(std::string("'") + key + "'")) << key;
    // Neither the password in use nor the refused one may appear in a log line, so the message
    // about accountPassword has to name the key without its value.
    for (const auto& line : log.lines()) {
        EXPECT_EQ(line.find("123"), std::string::npos) << line;
        EXPECT_EQ(line.find("456"), std::string::npos) << line;
    }
}

TEST_F(ConfigTest, AFileThatIsNoJsonObjectChangesNothing) {
    // The text breaks off after the comma. The backupServer pair before it is complete, but must
    // not be applied, since the file as a whole does not parse.
    const auto userFile = user.write("config.json", R"({"backupServer": "https://half.example.org/",)");
    const auto config = app::Config::load(log, assets.path(), userFile);
    EXPECT_EQ(config.backupServer(), app::Config().backupServer());
    EXPECT_TRUE(log.contains(userFile.string()));
}

TEST_F(ConfigTest, AUserFileThatCannotBeReadIsLoggedAndTheShippedValuesStay) {
    assets.write("config.default.json", R"({"backupServer": "https://shipped.example.org/"})");
    const std::pair<std::filesystem::path, std::string> cases[] = {
        {user.path(), " is a folder"},
        {user / "absent.json", "cannot read"},
    };
    for (const auto& [userFile, said] : cases) {
        SCOPED_TRACE(userFile);
        // All cases share the fixture's log, so a message left from the folder case could
        // otherwise satisfy the checks for the absent file.
        log.clear();
        const auto config = app::Config::load(log, assets.path(), userFile);
        EXPECT_EQ(config.backupServer(), "https://shipped.example.org/");
        EXPECT_TRUE(log.contains(said));
        EXPECT_TRUE(log.contains(userFile.string()));
    }
}

TEST_F(ConfigTest, TheUserFileIsTheCommandLinePathElseTheOneInTheConfigHome) {
    const ScopedEnv configHome("XDG_CONFIG_HOME", user.path().string());
    // The folder is set but holds no pushups/config.json yet, so there is no user file. The same
    // call finds it once it is written below.
    EXPECT_EQ(app::Config::userConfigPath(std::nullopt), std::nullopt);

    const auto inHome = user.write("pushups/config.json", "{}");
    EXPECT_EQ(app::Config::userConfigPath(std::nullopt), inHome);
    // The command line path wins over the existing file in the config home, and is returned
    // although mine.json was never written.
    EXPECT_EQ(app::Config::userConfigPath(assets / "mine.json"), assets / "mine.json");
}

TEST_F(ConfigTest, WithoutAConfigHomeTheUserFileIsInDotConfig) {
    // The variable is removed explicitly, because the machine running the test may have it set and
    // the search would then not fall back to HOME.
    const ScopedEnv configHome("XDG_CONFIG_HOME", std::nullopt);
    const ScopedEnv home("HOME", user.path().string());
    const auto file = user.write(".config/pushups/config.json", "{}");
    EXPECT_EQ(app::Config::userConfigPath(std::nullopt), file);
}

}  // namespace
