// The string tables shipped in src/app/data/lang: one file per language, every
// language with the English key set, and the texts in the forms their callers
// join them in.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/data/catalogue.h"
#include "app/data/constants.h"

namespace {

// The macro is a string literal joined to the path at compile time, so the tests read the tables
// in the source tree and not a copy beside the binary.
const std::filesystem::path langDir = PUSHUPS_SOURCE_DIR "/src/app/data/lang";

// How a language names hours after a number: by the number's last digits
// (1 / 2-4 / 5-10 / 11-20, as in Russian), or with one plural for all but 1.
enum class HourForms { ByLastDigits, Plural };

// The code serves as the file's name without ".json" and as the test's name; the number forms
// choose which branch of the hour test applies.
struct Language {
    std::string_view code;
    HourForms hours;
};

// Names the case after its language in test output.
void PrintTo(const Language& language, std::ostream* out) { *out << language.code; }

// Each entry gets a full run of the LanguageTable tests, and the directory is compared with this
// list. A new language therefore needs its file, an entry here and a larger array size.
constexpr std::array<Language, 8> languages{{
    {"ENG", HourForms::Plural},
    {"RUS", HourForms::ByLastDigits},
    {"UA", HourForms::ByLastDigits},
    {"PL", HourForms::ByLastDigits},
    {"ES", HourForms::Plural},
    {"IT", HourForms::Plural},
    {"FRA", HourForms::Plural},
    {"TUR", HourForms::Plural},
}};

// Throws when the file cannot be opened as well as when its JSON is malformed, so the fixtures
// call it inside ASSERT_NO_THROW and a bad table ends the test there.
nlohmann::json loadTable(std::string_view code) {
    std::ifstream in(langDir / (std::string(code) + ".json"), std::ios::binary);
    if (!in) throw std::runtime_error("cannot open " + std::string(code) + ".json");
    return nlohmann::json::parse(in);  // also rejects text that is not UTF-8
}

std::set<std::string> keysOf(const nlohmann::json& table) {
    std::set<std::string> keys;
    for (const auto& [key, value] : table.items()) keys.insert(key);
    return keys;
}

// The separator goes in only once something has been written: "a" and "b" give "a, b", and an
// empty list gives an empty string.
std::string joined(const std::vector<std::string>& items) {
    std::string out;
    for (const auto& item : items) out += (out.empty() ? "" : ", ") + item;
    return out;
}

// What a reader counts as characters: UTF-8 bytes that start a code point.
std::size_t characterCount(std::string_view text) {
    std::size_t count = 0;
    // Continuation bytes have the form 10xxxxxx and are left out. A two-byte letter such as C3 A9
    // adds 1 for C3 and 0 for A9.
    for (unsigned char c : text) count += (c & 0xC0) != 0x80;
    return count;
}

// Loads the language under test and English side by side, so that a test can compare the two. A
// failed assertion in SetUp keeps the test body from running on a table that did not load.
class LanguageTable : public testing::TestWithParam<Language> {
protected:
    void SetUp() override {
        ASSERT_NO_THROW(table_ = loadTable(GetParam().code));
        ASSERT_NO_THROW(english_ = loadTable("ENG"));
        ASSERT_TRUE(table_.is_object());
    }

    // A missing key and a value that is not a string both come back as an empty string, so a test
    // that needs the text to exist has to check its length itself.
    std::string text(const std::string& key) const {
        const auto it = table_.find(key);
        return it != table_.end() && it->is_string() ? it->get<std::string>() : std::string();
    }

    nlohmann::json table_;
    nlohmann::json english_;
};

TEST_P(LanguageTable, HoldsOneNonEmptyTextPerKeyWithoutPlaceholders) {
    for (const auto& [key, value] : table_.items()) {
        ASSERT_TRUE(value.is_string()) << key;
        const auto s = value.get<std::string>();
        // A text made of blanks and line breaks alone counts as empty too.
        EXPECT_NE(s.find_first_not_of(" \n"), std::string::npos) << key << " is empty";
        // Callers join values themselves; a format sign would show as it is.
        EXPECT_EQ(s.find('%'), std::string::npos) << key << ": " << s;
    }
}

TEST_P(LanguageTable, NamesTheAppInItsOwnWordsAndPromisesNoServiceTheDesktopLacks) {
    // English is left out because it would be compared with itself.
    if (GetParam().code != "ENG") {
        EXPECT_NE(text("nameApp"), english_["nameApp"].get<std::string>());
    }
    for (const auto& [key, value] : table_.items())
        EXPECT_EQ(value.get<std::string>().find("Google"), std::string::npos) << key;
}

// Compares in both directions and gathers the keys before asserting, so one failure names all the
// keys a translator has to add or remove.
TEST_P(LanguageTable, CarriesExactlyTheEnglishKeys) {
    const auto own = keysOf(table_);
    const auto expected = keysOf(english_);
    std::vector<std::string> missing, extra;
    for (const auto& key : expected)
        if (!own.count(key)) missing.push_back(key);
    for (const auto& key : own)
        if (!expected.count(key)) extra.push_back(key);
    EXPECT_TRUE(missing.empty()) << "missing: " << joined(missing);
    EXPECT_TRUE(extra.empty()) << "not in ENG: " << joined(extra);
}

TEST_P(LanguageTable, TextsJoinedToAValueCarryTheirSeparator) {
    enum class Side { Start, End };
    struct Case {
        const char* key;
        Side side;
        std::string_view separator;
    };
    const Case cases[] = {
        {"pushups", Side::Start, " "},         // after a count or a program name
        {"pushups1", Side::Start, " "},
        {"pushups2_4", Side::Start, " "},
        {"totalPushups", Side::End, ": "},     // before the total
        {"level", Side::End, ": "},            // before the level
        {"status", Side::End, ": "},           // before the status title
        {"currentProgram", Side::End, " "},    // before the program label
    };
    for (const auto& c : cases) {
        const auto s = text(c.key);
        // Must come before the indexing below: with at least one character besides the separator,
        // both index expressions stay inside the text. It also catches a missing key, which reads
        // as empty.
        ASSERT_GT(s.size(), c.separator.size()) << c.key << ": \"" << s << "\"";
        if (c.side == Side::Start) {
            EXPECT_TRUE(s.starts_with(c.separator)) << c.key << ": \"" << s << "\"";
            EXPECT_NE(s[c.separator.size()], ' ') << c.key << ": \"" << s << "\"";
        } else {
            EXPECT_TRUE(s.ends_with(c.separator)) << c.key << ": \"" << s << "\"";
            // Looks at the character just before the separator to rule out a doubled blank. In a
            // text like "Level: " the size is 7, so the index is 7 - 2 - 1 = 4, the final "l".
            EXPECT_NE(s[s.size() - c.separator.size() - 1], ' ') << c.key << ": \"" << s << "\"";
        }
    }
}

TEST_P(LanguageTable, RulesAreNumberedLinesEachEndedByABreak) {
    const auto rules = text("infoTxt");
    // The loop below relies on this. Without a closing break, find would return npos for the last
    // line, and npos + 1 wraps to 0, which would start the walk over without end.
    ASSERT_TRUE(rules.ends_with('\n')) << "last rule has no line break";
    std::size_t start = 0;
    int number = 1;
    while (start < rules.size()) {
        const auto end = rules.find('\n', start);
        const auto line = rules.substr(start, end - start);
        // Numbers must run from 1 without gaps, and a blank line between rules fails as well. For
        // "1. a\n2. b\n" the start moves 0, 5, 10 and the number ends at 3, one past the last
        // rule.
        const auto prefix = std::to_string(number) + ". ";
        EXPECT_TRUE(line.starts_with(prefix)) << "line " << number << ": \"" << line << "\"";
        EXPECT_GT(line.size(), prefix.size()) << "line " << number << " has no rule";
        start = end + 1;
        ++number;
    }
    EXPECT_GT(number, 2) << "fewer than two rules";
}

TEST_P(LanguageTable, HourWordsFollowTheLanguagesNumberForms) {
    const auto one = text("hour1"), few = text("hour2_4"), many = text("hour5_10"),
               teens = text("hours11_20");
    // With last-digit forms, 1, 2-4 and 5-10 need three different words. With one plural, the
    // three words above 1 must be identical, and the word for 1 is not compared.
    if (GetParam().hours == HourForms::ByLastDigits) {
        EXPECT_NE(one, few);
        EXPECT_NE(few, many);
        EXPECT_NE(one, many);
        EXPECT_EQ(many, teens) << "11 to 20 take the form of 5 to 10";
    } else {
        EXPECT_EQ(few, many);
        EXPECT_EQ(many, teens);
    }
}

TEST_P(LanguageTable, LabelsFitTheirPlaces) {
    // Limits are in characters and not bytes, so Cyrillic texts, at two bytes a letter, get the
    // same room as English ones.
    struct Place {
        const char* what;
        std::size_t limit;
        std::vector<const char*> keys;
    };
    const Place places[] = {
        {"button label", 12,
         {"ok", "yes", "no", "cancel", "apply", "close", "release", "nextBtn", "changeTrainingBtn",
          "changeProgram", "select_label", "program0", "repeatAgain", "done_label", "rate", "exit",
          "notask", "logout_btn", "backup", "restore"}},
        // The rest's buttons and the list button span the whole screen width.
        {"full-width button label", 22, {"stop", "add30sek", "switchFromList"}},
        {"menu item", 22,
         {"settings", "test", "rules", "cloudService", "deleteStat", "ststsTitle", "custom_train",
          "achievements", "more_apps", "enjoy", "facebook"}},
        {"status title", 14,
         {"statusNew", "statusSport", "statusTurnik", "statusStrong", "statusSuper"}},
        {"popup text", 200,
         {"first_test_alert", "statisticIsEmpty", "doYouWantToDeleteStatistic",
          "changeTrainingTitle", "for_beginners", "endTrainingSure", "completeGame",
          "stretchUpTitle", "warmup_set", "enable_gs", "ifYouLike", "doYouReallyWantToExit",
          "backup_apply", "restore_apply", "enter_email_pass", "backup_success",
          "restore_success", "completeMyTrain", "you_set_interval", "time_to_train",
          "db_write_failed", "db_damaged", "test_over_100", "db_read_failed", "db_open_busy",
          "db_open_failed", "db_write_busy", "db_write_readonly", "db_write_damaged", "db_write_other"}},
    };
    for (const auto& place : places)
        for (const auto* key : place.keys) {
            const auto s = text(key);
            EXPECT_LE(characterCount(s), place.limit) << place.what << " " << key << ": " << s;
        }
}

INSTANTIATE_TEST_SUITE_P(Shipped, LanguageTable, testing::ValuesIn(languages),
                         [](const testing::TestParamInfo<Language>& info) {
                             // googletest builds the test's name from this, so codes must be
                             // unique and hold only letters, digits or underscores.
                             return std::string(info.param.code);
                         });

// Comparing whole sets catches a listed language without a file as well as a stray file in the
// directory, whatever its extension.
TEST(LanguageFiles, AreExactlyTheShippedLanguages) {
    std::set<std::string> found, expected;
    for (const auto& entry : std::filesystem::directory_iterator(langDir))
        found.insert(entry.path().filename().string());
    for (const auto& language : languages) expected.insert(std::string(language.code) + ".json");
    EXPECT_EQ(found, expected);
}

// Holds the checks that concern English alone, so they run once and not once per language.
class EnglishTable : public testing::Test {
protected:
    void SetUp() override { ASSERT_NO_THROW(table_ = loadTable("ENG")); }
    nlohmann::json table_;
};

TEST_F(EnglishTable, NamesEachExerciseAsTheCatalogueDoes) {
    // Keys count from 1 and the catalogue from 0: "exTitle1" is checked against exercises[0].
    for (std::size_t n = 1; n <= app::catalogue::exercises.size(); ++n) {
        const auto key = "exTitle" + std::to_string(n);
        ASSERT_TRUE(table_.contains(key)) << key;
        EXPECT_EQ(table_[key].get<std::string>(), app::catalogue::exercises[n - 1].english) << key;
    }
}

// English is the fallback of every lookup, so it must hold every key the
// screens build from a stem and a number or take from the move catalogue.
TEST_F(EnglishTable, HoldsEveryKeyBuiltFromAStemOrTheCatalogue) {
    std::vector<std::string> needed{"db_write_failed", "db_damaged", "test_over_100", "Custom"};
    // Both ends are included, so the program family from 0 to programCount asks for programCount +
    // 1 keys.
    const auto family = [&](const std::string& stem, std::size_t first, std::size_t last) {
        for (auto n = first; n <= last; ++n) needed.push_back(stem + std::to_string(n));
    };
    family("program", 0, app::programCount);
    // This count is written out by hand, while the other families take theirs from the app's
    // constants and catalogue and grow with them.
    family("adv", 1, 28);
    family("warmtext", 1, app::catalogue::warmups.size());
    family("strTitle", 1, app::catalogue::stretches.size());
    family("exTitle", 1, app::catalogue::exercises.size());
    family("exText", 1, app::catalogue::exercises.size());
    // These entries and the names of the other apps are whole keys already, so no number is added.
    for (const auto key : app::Constants::dataListPro) needed.emplace_back(key);
    for (const auto& other : app::catalogue::otherApps) needed.emplace_back(other.name);

    std::vector<std::string> missing;
    for (const auto& key : needed)
        if (!table_.contains(key)) missing.push_back(key);
    EXPECT_TRUE(missing.empty()) << "missing: " << joined(missing);
}

}  // namespace
