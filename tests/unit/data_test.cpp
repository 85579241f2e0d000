/*
 * Compares the app's training table and constants with expected values spelled out here. The table
 * tests go through programDayCount, programDay and dayTotal: expectedPrograms supplies level, rest
 * and total of each day, a rule on program and day supplies the number of sets, and lookups
 * outside the table must give null or a count of 0. The constants tests derive names and keys from
 * the program number and check achievements and the rate link against a default Config.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/config.h"
#include "app/data/constants.h"
#include "app/data/data.h"

namespace {

// A day's number is its place in the days vector, so it is not stored here. The total is the sum
// of the day's sets: 2 + 3 + 2 + 2 + 3 = 12 for program 1, day 1.
struct ExpectedDay {
    int level;
    int rest;
    int total;
};
struct ExpectedProgram {
    int program;
    std::vector<ExpectedDay> days;
};

// Level, rest and day total of every day, as the program table gives them.
const ExpectedProgram expectedPrograms[] = {
    {1, {{1, 60, 12}, {2, 90, 14}, {3, 120, 19}, {4, 60, 23}, {5, 90, 25}, {6, 120, 26}}},
    {2, {{6, 60, 24}, {7, 90, 28}, {8, 120, 34}, {9, 60, 39}, {10, 90, 43}, {11, 120, 49}}},
    {3, {{11, 120, 39}, {12, 120, 45}, {13, 120, 48}, {14, 120, 52}, {15, 120, 56}, {16, 120, 62}}},
    {4, {{16, 120, 64}, {17, 120, 67}, {18, 120, 70}, {19, 120, 72}, {20, 120, 74}, {21, 120, 75}}},
    {5, {{21, 120, 72}, {22, 120, 78}, {23, 120, 83}, {24, 120, 87}, {25, 120, 92}, {26, 120, 98}}},
    {6, {{26, 120, 98}, {27, 120, 101}, {28, 120, 109}, {29, 120, 114}, {30, 120, 119}, {31, 120, 128}}},
    {7, {{31, 120, 129}, {32, 120, 132}, {33, 120, 134}, {34, 120, 140}, {35, 120, 144}, {36, 120, 148}}},
    {8, {{36, 120, 148}, {37, 120, 153}, {38, 120, 156}, {39, 120, 161}, {40, 120, 165}, {41, 120, 171}}},
    {9, {{41, 120, 172}, {42, 120, 176}, {43, 120, 180}, {44, 120, 184}, {45, 120, 188}, {46, 120, 194}}},
    {10, {{46, 60, 164}, {48, 45, 181}, {50, 45, 201}}},
    {11, {{51, 60, 181}, {53, 45, 215}, {55, 45, 245}}},
    {12, {{56, 60, 209}, {58, 45, 239}, {60, 45, 274}}},
    {13, {{61, 60, 208}, {63, 45, 244}, {65, 45, 267}}},
    {14, {{66, 60, 229}, {68, 45, 247}, {70, 45, 280}}},
    {15, {{71, 60, 234}, {73, 45, 260}, {75, 45, 295}}},
    {16, {{76, 60, 251}, {78, 45, 283}, {80, 45, 304}}},
    {17, {{81, 60, 251}, {83, 45, 283}, {85, 45, 305}}},
    {18, {{86, 60, 277}, {88, 45, 311}, {90, 45, 332}}},
    {19, {{91, 60, 296}, {93, 45, 328}, {95, 45, 346}}},
    {20, {{96, 60, 311}, {98, 45, 348}, {100, 45, 365}}},
};

TEST(ProgramTable, EveryDayHasTheLevelRestAndTotalOfTheTable) {
    for (const auto& expected : expectedPrograms) {
        SCOPED_TRACE("program " + std::to_string(expected.program));
        // This has to stop the test on a mismatch, because the loop below asks for as many days as
        // the expected list holds. Programs 1 to 9 have six days, 10 to 20 have three.
        ASSERT_EQ(app::programDayCount(expected.program), static_cast<int>(expected.days.size()));
        for (size_t i = 0; i < expected.days.size(); ++i) {
            const int dayNumber = static_cast<int>(i + 1);
            SCOPED_TRACE("day " + std::to_string(dayNumber));
            // Days count from 1 and the vector from 0, so index 0 is looked up as day 1.
            const app::ProgramDay* day = app::programDay(expected.program, dayNumber);
            ASSERT_NE(day, nullptr);
            EXPECT_EQ(day->day, dayNumber);
            EXPECT_EQ(day->level, expected.days[i].level);
            EXPECT_EQ(day->rest, expected.days[i].rest);
            EXPECT_EQ(app::dayTotal(*day), expected.days[i].total);
        }
    }
}

TEST(ProgramTable, SetCountsFollowTheProgramShape) {
    for (int program = 1; program <= app::programCount; ++program) {
        for (int dayNumber = 1; dayNumber <= app::programDayCount(program); ++dayNumber) {
            SCOPED_TRACE(std::to_string(program) + "/" + std::to_string(dayNumber));
            // Day 1 has five sets in each program. Later days keep five up to program 9, then have
            // eight in program 10 and nine from program 11 on.
            size_t sets = 5;
            if (program == 10 && dayNumber > 1) sets = 8;
            if (program > 10 && dayNumber > 1) sets = 9;
            EXPECT_EQ(app::programDay(program, dayNumber)->sets.size(), sets);
        }
    }
}

TEST(ProgramTable, KnownDays) {
    const app::ProgramDay* first = app::programDay(1, 1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->sets, (std::vector<int>{2, 3, 2, 2, 3}));
    EXPECT_EQ(first->rest, 60);
    // These nine sets add up to 215, the total expected above for program 11, day 2.
    EXPECT_EQ(app::programDay(11, 2)->sets, (std::vector<int>{20, 20, 23, 23, 20, 20, 18, 18, 53}));
    EXPECT_EQ(app::programDay(20, 3)->level, 100);
    EXPECT_EQ(app::programDay(9, 6)->level, 46);
}

TEST(ProgramTable, NoDayOutsideTheTable) {
    // Program 9 ends at day 6 and programs 10 and 20 at day 3, so {9, 7}, {10, 4} and {20, 4} ask
    // for the first day past the end.
    const std::pair<int, int> outside[] = {{0, 1}, {1, 0}, {0, 0}, {21, 1}, {-1, 1}, {1, 7}, {9, 7}, {10, 4}, {20, 4}};
    for (const auto& [program, day] : outside) {
        SCOPED_TRACE(std::to_string(program) + "/" + std::to_string(day));
        EXPECT_EQ(app::programDay(program, day), nullptr);
    }
    EXPECT_EQ(app::programDayCount(0), 0);
    EXPECT_EQ(app::programDayCount(21), 0);
}

TEST(Constants, ProgramNamesAndDescriptionKeysFollowTheResultRanges) {
    EXPECT_EQ(app::Constants::programName(1), "< 5");
    EXPECT_EQ(app::Constants::descriptionKey(1), "pushLess5");
    for (int program = 2; program <= app::programCount; ++program) {
        // Program 2 gives 6 and 10, hence "6-10" and "push6_10"; program 20 gives 96 and 100.
        // Program 1 does not follow this pattern and is checked apart.
        const std::string low = std::to_string(5 * program - 4);
        const std::string high = std::to_string(5 * program);
        EXPECT_EQ(app::Constants::programName(program), low + "-" + high);
        EXPECT_EQ(app::Constants::descriptionKey(program), "push" + low + "_" + high);
    }
    EXPECT_EQ(app::Constants::programName(0), "");
    EXPECT_EQ(app::Constants::programName(21), "");
    EXPECT_EQ(app::Constants::descriptionKey(0), "");
}

TEST(Constants, AchievementsByIndexAndTheStoreLinkComeFromTheConfiguration) {
    const app::Config config;
    const app::Constants constants(config);
    EXPECT_EQ(app::Constants::APP_ID, 2);
    // Achievement indexes start at 1: 1 is the front of the configured list, 36 its back, and 0
    // and 37 lie just outside.
    EXPECT_EQ(constants.achievement(1), config.achievementIds().front());
    EXPECT_EQ(constants.achievement(36), config.achievementIds().back());
    EXPECT_EQ(constants.achievement(0), "");
    EXPECT_EQ(constants.achievement(37), "");
    EXPECT_EQ(constants.rateLink(), config.rateLink());
}

}  // namespace
