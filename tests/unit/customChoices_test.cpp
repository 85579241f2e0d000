/*
 * Checks how app::CustomChoices reads and writes two JSON lists of twelve entries: choices held as
 * the texts "true" and "false" in myTraining.json, and whole numbers from 1 to 150 in
 * myCounts.json. An entry that does not fit becomes an empty optional, while its neighbours keep
 * their values. The tests put text into a folder before building the object, then compare entries
 * and log lines. For writing, selection() is changed in place and then stored, whereas
 * storeCounts() takes the new counts as its argument; a second object on the same folder plays the
 * next run.
 */
#include "app/data/customChoices.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/TempDir.h"

using app::CustomChoices;

namespace {

struct CustomFiles : ::testing::Test {
    TempDir dir;
    platform::Log log{platform::Log::Echo::quiet};

    // Each comparison adds 0 or 1, so a line that names the file twice still counts once.
    int linesNaming(const std::string& file) {
        int n = 0;
        for (const auto& line : log.lines()) n += line.find(file) != std::string::npos;
        return n;
    }
    // Both arguments go in as raw JSON, so a text needs its own quotes: twelve("0", "7") gives
    // [0,7,7,...] with eleven sevens, which puts the entry under test at index 0.
    static std::string twelve(const std::string& first, const std::string& rest) {
        std::string out = "[" + first;
        for (int i = 1; i < 12; ++i) out += "," + rest;
        return out + "]";
    }
};

}  // namespace

TEST_F(CustomFiles, MissingFilesCountAsAbsentWithoutALogLine) {
    CustomChoices choices(dir.path(), log);
    for (const auto& choice : choices.selection()) EXPECT_FALSE(choice);
    for (const auto& count : choices.counts()) EXPECT_FALSE(count);
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(CustomFiles, ADamagedSelectionCountsAsAbsentWhereItDoesNotFit) {
    struct Case {
        std::string text;
        std::optional<bool> first, second;
    };
    const Case cases[] = {
        {"not json at all", std::nullopt, std::nullopt},
        {R"({"1": "true"})", std::nullopt, std::nullopt},
        {R"("true")", std::nullopt, std::nullopt},
        {R"(["false", "true"])", false, true},                                   // shorter
        {twelve(R"("false")", R"("true")").replace(1, 0, R"("true",)"), true, false},  // longer: the first twelve count
        {twelve("false", R"("true")"), std::nullopt, true},                      // a JSON boolean is not a choice
        {twelve(R"("yes")", R"("false")"), std::nullopt, false},
        {twelve("1", R"("true")"), std::nullopt, true},
        {twelve("null", R"("true")"), std::nullopt, true},
    };
    for (const auto& c : cases) {
        TempDir d;
        log.clear();
        // The stream is a temporary that closes at the end of this statement, so the text is fully
        // on disk before CustomChoices reads it.
        std::ofstream(d / "myTraining.json") << c.text;
        CustomChoices choices(d.path(), log);
        EXPECT_EQ(choices.selection()[0], c.first) << c.text;
        EXPECT_EQ(choices.selection()[1], c.second) << c.text;
        // Exactly one line for each damaged file, whatever the kind of damage.
        EXPECT_EQ(linesNaming("myTraining.json"), 1) << c.text;
    }
}

TEST_F(CustomFiles, ACountThatIsNotAWholeNumberFromOneTo150CountsAsAbsent) {
    // 1e308 is a valid JSON number far beyond int, so its range has to be checked before any
    // conversion; 2.5 lies in the range but is not whole.
    for (const std::string bad : {"0", "-3", "151", "2.5", R"("12")", "1e308", "true", "[]", R"("true")"}) {
        TempDir d;
        log.clear();
        std::ofstream(d / "myCounts.json") << twelve(bad, "7");
        CustomChoices choices(d.path(), log);
        EXPECT_FALSE(choices.counts()[0]) << bad;
        EXPECT_EQ(choices.counts()[1], 7) << bad;
        EXPECT_EQ(linesNaming("myCounts.json"), 1) << bad;
    }
    for (const std::string good : {"1", "150", "12.0"}) {
        TempDir d;
        log.clear();
        // The text "false" marks a count that is not set, so it reads as absent without a log
        // line, unlike the text "true" above. The number 12.0 is accepted as whole.
        std::ofstream(d / "myCounts.json") << twelve(good, R"("false")");
        CustomChoices choices(d.path(), log);
        EXPECT_TRUE(choices.counts()[0]) << good;
        EXPECT_FALSE(choices.counts()[1]) << good;
        EXPECT_TRUE(log.lines().empty()) << good;
    }
}

TEST_F(CustomFiles, StoredChoicesAreWrittenWholeAndReadByTheNextRun) {
    {
        CustomChoices choices(dir.path(), log);
        choices.selection()[2] = false;
        ASSERT_TRUE(choices.storeSelection());
        app::ExerciseCounts counts{};
        counts[4] = 33;
        ASSERT_TRUE(choices.storeCounts(counts));
        EXPECT_EQ(choices.counts()[4], 33);  // the copy in memory is the new one
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "myTraining.json.tmp"));
    EXPECT_FALSE(std::filesystem::exists(dir / "myCounts.json.tmp"));
    CustomChoices next(dir.path(), log);
    EXPECT_EQ(next.selection()[2], false);
    // Only index 2 was chosen before storing; a choice left empty is read back as true. A count
    // left empty stays absent.
    EXPECT_EQ(next.selection()[3], true);
    EXPECT_EQ(next.counts()[4], 33);
    EXPECT_FALSE(next.counts()[3]);
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(CustomFiles, AWriteThatCannotHappenKeepsTheOldFileAndSaysSo) {
    std::ofstream(dir / "myTraining.json") << twelve(R"("false")", R"("false")");
    // A directory in the way of the temporary file makes the write fail.
    std::filesystem::create_directory(dir / "myTraining.json.tmp");
    CustomChoices choices(dir.path(), log);
    choices.selection()[0] = true;
    EXPECT_FALSE(choices.storeSelection());
    // Reading the valid file logs nothing, so this one line comes from the failed store.
    EXPECT_EQ(linesNaming("myTraining.json"), 1);
    // The first object still holds true in memory, so only a new one shows that the file kept its
    // old content.
    CustomChoices next(dir.path(), log);
    EXPECT_EQ(next.selection()[0], false);
}
