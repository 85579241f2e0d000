/*
 * Checks a store of booleans kept by category and key in preferences.json, each test in a
 * temporary directory of its own. Most checks write through one FilePreferences and read through
 * another on the same directory, so the value compared has passed through the file. The quiet log
 * is the second result: damage and failed writes must show in it, a missing file must not.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "platform/desktop/FilePreferences.h"
#include "support/TempDir.h"

using platform::FilePreferences;

namespace {

class FilePreferencesTest : public testing::Test {
protected:
    TempDir dir_;
    platform::Log log_{platform::Log::Echo::quiet};
};

TEST_F(FilePreferencesTest, valuesSurviveANewInstance) {
    {
        FilePreferences prefs(dir_.path(), log_);
        // A key never set reads as nullopt, which stays distinct from a stored false.
        EXPECT_EQ(prefs.getBool("app", "gdpr_result"), std::nullopt);
        prefs.setBool("app", "gdpr_result", false);
        prefs.setBool("app", "other", true);
        prefs.setBool("second", "gdpr_result", true);
        prefs.setBool("app", "other", false);  // a change replaces the old value
    }
    FilePreferences again(dir_.path(), log_);
    EXPECT_EQ(again.getBool("app", "gdpr_result"), false);
    EXPECT_EQ(again.getBool("app", "other"), false);
    EXPECT_EQ(again.getBool("second", "gdpr_result"), true);
    EXPECT_EQ(again.getBool("second", "other"), std::nullopt);
    EXPECT_EQ(again.getBool("third", "gdpr_result"), std::nullopt);
    EXPECT_FALSE(std::filesystem::exists(dir_ / "preferences.json.tmp"));
}

TEST_F(FilePreferencesTest, fileHoldsCategoriesOfBooleans) {
    FilePreferences(dir_.path(), log_).setBool("app", "gdpr_result", true);
    // Both sides are parsed before they are compared, so spacing and layout cannot fail the test.
    EXPECT_EQ(nlohmann::json::parse(std::ifstream(dir_ / "preferences.json")), nlohmann::json::parse(R"({"app":{"gdpr_result":true}})"));
}

TEST_F(FilePreferencesTest, onlyAChangedValueRewritesTheFile) {
    // Laid out as the app never writes it: any rewrite would show.
    const std::string byHand = "{ \"app\": { \"gdpr_result\": true } }";
    dir_.write("preferences.json", byHand);
    FilePreferences prefs(dir_.path(), log_);
    prefs.setBool("app", "gdpr_result", true);
    const auto text = [&] {
        std::ifstream in(dir_ / "preferences.json");
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    EXPECT_EQ(text(), byHand);
    prefs.setBool("app", "gdpr_result", false);
    EXPECT_EQ(nlohmann::json::parse(text()), nlohmann::json::parse(R"({"app":{"gdpr_result":false}})"));
    prefs.setBool("app", "other", false);  // a new key is written even when it is false
    EXPECT_EQ(FilePreferences(dir_.path(), log_).getBool("app", "other"), false);
}

TEST_F(FilePreferencesTest, damagedFileReadsAsEmptyAndIsReplacedOnWrite) {
    // In turn: text cut short, an array at the top, a category that is no object, a string where a
    // boolean belongs, and an empty file.
    for (const char* damaged : {"{\"app\": {\"gdpr_result\": tr", "[true]", R"({"app": true})",
                                R"({"app": {"gdpr_result": "true"}})", ""}) {
        SCOPED_TRACE(damaged);
        dir_.write("preferences.json", damaged);
        // Without this, the message of the round before would satisfy the log check below.
        log_.clear();
        FilePreferences prefs(dir_.path(), log_);
        EXPECT_EQ(prefs.getBool("app", "gdpr_result"), std::nullopt);
        EXPECT_TRUE(log_.contains("preferences.json")) << "a damaged file is logged";
        prefs.setBool("app", "gdpr_result", true);
        EXPECT_EQ(FilePreferences(dir_.path(), log_).getBool("app", "gdpr_result"), true);
    }
}

TEST_F(FilePreferencesTest, missingFileIsNotLoggedAsDamage) {
    FilePreferences prefs(dir_.path(), log_);
    EXPECT_TRUE(log_.lines().empty());
}

TEST_F(FilePreferencesTest, unwritableDirectoryIsLoggedAndValueKeptForTheRun) {
    // Nothing creates "gone", so the write has no directory to go to and the value can only come
    // from this instance's memory.
    FilePreferences prefs(dir_ / "gone", log_);
    prefs.setBool("app", "gdpr_result", true);
    EXPECT_EQ(prefs.getBool("app", "gdpr_result"), true);
    EXPECT_TRUE(log_.contains("cannot write"));
}

}  // namespace
