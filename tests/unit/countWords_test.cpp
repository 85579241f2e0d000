// The word after a count in the shipped string tables: every count from 0 to 125
// in the languages whose forms differ, for push-ups and for hours alike.
#include "app/utils/countWords.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/utils/nextTraining.h"

namespace {

struct Language {
    std::string code;
    std::set<int> one;  // counts that take the form of 1
    std::set<int> few;  // counts that take the form of 2; every other count takes the form of 5
    const char* pushups[3];  // after 1, 2, 5
    const char* hours[3];
};

void PrintTo(const Language& language, std::ostream* out) { *out << language.code; }

const std::set<int> slavicOne{1, 21, 31, 41, 51, 61, 71, 81, 91, 101, 121};
const std::set<int> slavicFew{2,  3,  4,  22, 23, 24, 32, 33, 34, 42,  43,  44,  52,  53,  54,  62,  63,
                              64, 72, 73, 74, 82, 83, 84, 92, 93, 94, 102, 103, 104, 122, 123, 124};

const Language languages[] = {
    {"RUS", slavicOne, slavicFew, {"отжимание", "отжимания", "отжиманий"}, {"час", "часа", "часов"}},
    {"UA", slavicOne, slavicFew, {"віджимання", "віджимання", "віджимань"}, {"година", "години", "годин"}},
    {"PL", {1}, slavicFew, {"pompka", "pompki", "pompek"}, {"godzina", "godziny", "godzin"}},
    {"ENG", {1}, {}, {"push-up", "push-ups", "push-ups"}, {"hour", "hours", "hours"}},
};

class CountWords : public testing::TestWithParam<Language> {
protected:
    platform::Log log{platform::Log::Echo::quiet};
    std::string current = GetParam().code;
    app::Localize localize{PUSHUPS_SOURCE_DIR "/src/app/data", current, log};
};

TEST_P(CountWords, EveryCountTakesItsLanguagesForm) {
    const Language& language = GetParam();
    for (int n = 0; n <= 125; ++n) {
        const int form = language.one.count(n) ? 0 : language.few.count(n) ? 1 : 2;
        const std::string number = std::to_string(n);
        EXPECT_EQ(app::withPushups(localize, n), number + " " + language.pushups[form]);
        EXPECT_EQ(app::formatHoursLabel(localize, n), number + " " + language.hours[form]);
    }
    EXPECT_FALSE(log.contains("Error!"));
}

TEST_P(CountWords, AProgramsNameAgreesWithItsLastNumber) {
    const std::string many = GetParam().pushups[2];
    EXPECT_EQ(app::programWithPushups(localize, 1), "< 5 " + many);
    EXPECT_EQ(app::programWithPushups(localize, 3), "11-15 " + many);
    EXPECT_EQ(app::programWithPushups(localize, 20), "96-100 " + many);
}

INSTANTIATE_TEST_SUITE_P(Languages, CountWords, testing::ValuesIn(languages),
                         [](const auto& info) { return info.param.code; });

}  // namespace
