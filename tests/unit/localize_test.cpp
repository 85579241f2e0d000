/*
 * Checks string lookup in a language, the fast reader behind it and the mapping from locale to
 * language code. The fixture writes small JSON tables into a temporary folder, and each of its
 * tests builds a Localize over that folder, the shared log and a language string the test can
 * change afterwards. What matters is both the text returned and the exact lines logged. The
 * StringObject tests compare the fast reader with nlohmann::json as the reference, on hand-made
 * input and then on the tables in the source tree.
 */
#include "app/utils/localize.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

#include "app/utils/stringObject.h"

#include "support/TempDir.h"

namespace {

// The tables differ on purpose: ENG is the fullest, PL lacks a key that ENG has, RUS has one key,
// FRA holds a value that is not text, and TUR is cut off in the middle. A new key or file here can
// change the expected lists and fallbacks of several tests.
class LocalizeTest : public ::testing::Test {
protected:
    LocalizeTest() {
        assets.write("lang/ENG.json", R"({"ok": "OK", "time_to_train": "Time to train!", "onlyEnglish": "English only",
                                         "12": "twelve"})");
        assets.write("lang/PL.json", R"({"ok": "Dobrze", "time_to_train": "Czas na trening!"})");
        assets.write("lang/RUS.json", R"({"ok": "Хорошо"})");
        assets.write("lang/FRA.json", R"({"ok": "D'accord", "broken": 5})");
        assets.write("lang/TUR.json", R"({"ok": "Tamam",)");
    }

    // Counts whole lines, not parts of lines: each comparison adds 0 or 1. The expected text must
    // therefore include the key that is joined to the message without a space.
    int linesEqualTo(const std::string& text) const {
        int n = 0;
        for (const auto& line : log.lines()) n += line == text;
        return n;
    }

    TempDir assets;
    platform::Log log{platform::Log::Echo::quiet};
    // Localize sees later changes to this string, so it has to outlive each Localize. As a fixture
    // member it does, because the objects local to a test body are destroyed first.
    std::string currentLanguage = "ENG";
};

// The same const object gives three answers for one key, so the language has to be read at each
// lookup and not kept from construction.
TEST_F(LocalizeTest, LookupsFollowTheCallersLanguageAtEveryCall) {
    const app::Localize localize(assets.path(), currentLanguage, log);
    EXPECT_EQ(localize.getStr("ok"), "OK");
    currentLanguage = "PL";
    EXPECT_EQ(localize.getStr("ok"), "Dobrze");
    currentLanguage = "RUS";
    EXPECT_EQ(localize.getStr("ok"), "Хорошо");
    EXPECT_FALSE(log.contains("Error!"));
}

TEST_F(LocalizeTest, AMissingTextFallsBackToEnglishThenToEmptyAndNamesTheKey) {
    currentLanguage = "PL";
    const app::Localize localize(assets.path(), currentLanguage, log);
    // Drops whatever construction logged, so the counts below cover the lookups alone.
    log.clear();

    // The fallback still returns a usable text, but the missing PL entry is logged all the same.
    EXPECT_EQ(localize.getStr("onlyEnglish"), "English only");
    EXPECT_EQ(linesEqualTo("Error! This string does not exist!onlyEnglish"), 1);

    EXPECT_EQ(localize.getStr("nowhere"), "");
    // Both PL and ENG lack this key, yet the failed lookup logs one line, not one per table tried.
    EXPECT_EQ(linesEqualTo("Error! This string does not exist!nowhere"), 1);

    currentLanguage = "ENG";
    EXPECT_EQ(localize.getStr("nowhere"), "");
    // The log was not cleared in between, so 2 means one line from the PL lookup and one more from
    // this one, where English is itself the current language.
    EXPECT_EQ(linesEqualTo("Error! This string does not exist!nowhere"), 2);
}

TEST_F(LocalizeTest, ALanguageWithoutAUsableTableActsAsIfEveryKeyWereMissing) {
    const app::Localize localize(assets.path(), currentLanguage, log);
    // Different ways to have no table: UA has no file, TUR has a file that does not parse, and XX
    // is not a code that the language lists here contain.
    for (const char* code : {"UA", "TUR", "XX", ""}) {
        SCOPED_TRACE(code);
        currentLanguage = code;
        // Cleared in every round, since the expected count of 1 would otherwise grow with each
        // code.
        log.clear();
        EXPECT_EQ(localize.getStr("ok"), "OK");
        EXPECT_EQ(linesEqualTo("Error! This string does not exist!ok"), 1);
    }
    // A value that is not text is left out of its table.
    currentLanguage = "FRA";
    // FRA holds the number 5 under this key and ENG has no such key, so the fallback finds nothing
    // either. The number is not turned into the text 5.
    EXPECT_EQ(localize.getStr("broken"), "");
}

TEST_F(LocalizeTest, ANumberIsLookedUpAsItsText) {
    const app::Localize localize(assets.path(), currentLanguage, log);
    // The integer 12 has to find the entry whose key is the text "12" in the ENG table.
    EXPECT_EQ(localize.getStr(12), "twelve");
}

// An accepted code is recorded without the error line. A refused one leaves the previous record in
// place and adds that line once.
TEST_F(LocalizeTest, SetLanguageRecordsOnlyLanguagesThatHaveATable) {
    app::Localize localize(assets.path(), currentLanguage, log);
    localize.setLanguage("PL");
    EXPECT_EQ(localize.language(), "PL");
    EXPECT_FALSE(log.contains("Error! This language does not exist"));

    localize.setLanguage("UA");
    EXPECT_EQ(localize.language(), "PL");
    EXPECT_EQ(linesEqualTo("Error! This language does not exist"), 1);

    // Lookups still follow the caller's value, not the recorded language.
    EXPECT_EQ(localize.getStr("ok"), "OK");
}

TEST_F(LocalizeTest, AvailableLanguagesAreThoseWithATableInFlagOrder) {
    const app::Localize some(assets.path(), currentLanguage, log);
    // TUR has a file but is absent because it cannot be parsed. The order is neither alphabetical
    // nor the order in which the files were written, so the comparison pins it down.
    EXPECT_EQ(some.getAvailableLanguages(), (std::vector<std::string>{"RUS", "PL", "FRA", "ENG"}));

    // An empty object is enough to count as a table, even for ENG. This also overwrites the broken
    // TUR file, which is why TUR appears in the second list.
    for (const char* code : {"ENG", "TUR", "IT", "UA", "ES"}) assets.write(std::string("lang/") + code + ".json", "{}");
    // Built only after the files were rewritten, so it starts from the new folder contents.
    const app::Localize all(assets.path(), currentLanguage, log);
    EXPECT_EQ(all.getAvailableLanguages(),
              (std::vector<std::string>{"RUS", "UA", "PL", "ES", "IT", "FRA", "TUR", "ENG"}));
}

TEST_F(LocalizeTest, TheFlagsListEveryTableFileAndOnlyAUsableTableCanBeChosen) {
    const app::Localize localize(assets.path(), currentLanguage, log);
    // Listing the files reads none of them: the broken TUR table is listed, nothing is logged.
    EXPECT_EQ(localize.languagesWithFiles(), (std::vector<std::string>{"RUS", "PL", "FRA", "TUR", "ENG"}));
    // Has to come before the hasTable calls, because asking about TUR adds such a line.
    EXPECT_FALSE(log.contains("localize:"));
    const std::pair<const char*, bool> cases[] = {{"PL", true}, {"FRA", true}, {"TUR", false}, {"UA", false}, {"XX", false}};
    // FRA stays usable although one of its values is a number: a bad value costs that entry, not
    // the table. TUR has a file and UA has none, but both give false.
    for (const auto& [code, usable] : cases) EXPECT_EQ(localize.hasTable(code), usable) << code;
    // The line appears only now, after hasTable has had to read the TUR file.
    EXPECT_TRUE(log.contains("TUR.json is not a JSON object; language left out"));
}

// English is the last fallback, so a Localize without it must not come into being: the constructor
// has to throw. Other languages may be damaged without that effect.
TEST_F(LocalizeTest, WithoutAUsableEnglishTableThereIsNoLookupAtAll) {
    // Each entry pairs a name for the trace with an action that puts the English table into one
    // unusable state.
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"absent", [&] { std::filesystem::remove(assets / "lang/ENG.json"); }},
        {"not_json", [&] { assets.write("lang/ENG.json", R"({"ok": "OK",)"); }},
        {"not_an_object", [&] { assets.write("lang/ENG.json", R"(["OK"])"); }},
        {"a_folder", [&] {
             std::filesystem::remove(assets / "lang/ENG.json");
             std::filesystem::create_directory(assets / "lang/ENG.json");
         }},
    };
    for (const auto& [what, damage] : cases) {
        SCOPED_TRACE(what);
        // Every case starts with no English table at all. remove_all copes with a file, a folder
        // or nothing at that path, so the cases do not depend on their order.
        std::filesystem::remove_all(assets / "lang/ENG.json");
        damage();
        try {
            const app::Localize localize(assets.path(), currentLanguage, log);
            // Reached only when the constructor did not throw. An exception of another type is not
            // caught below and fails the test through GoogleTest.
            ADD_FAILURE() << "no English table, yet the lookup was built";
        } catch (const std::runtime_error& e) {
            // The message has to name the full path, so that whoever reads it knows which file to
            // repair.
            EXPECT_NE(std::string(e.what()).find("English string table " + (assets / "lang/ENG.json").string()),
                      std::string::npos)
                << e.what();
        }
    }
}

// The texts a general JSON reader finds in `json` when it is an object of strings (the last
// of a key written twice wins); none when it is not one.
std::optional<std::map<std::string, std::string>> generalRead(const std::string& json) {
    // The last argument turns exceptions off. Bad input then gives a discarded value, which is not
    // an object, so the next check handles syntax errors and wrong types alike.
    const nlohmann::json root = nlohmann::json::parse(json, nullptr, false);
    if (!root.is_object()) return std::nullopt;
    std::map<std::string, std::string> texts;
    for (const auto& [key, text] : root.items()) {
        // One value that is not text rejects the whole object, so the result is all of the entries
        // or none.
        if (!text.is_string()) return std::nullopt;
        texts[key] = text.get<std::string>();
    }
    return texts;
}

// Brings the fast reader's pairs into the same form as generalRead, so the two can be compared
// directly. Assigning in order lets a later duplicate replace an earlier one; an insert would keep
// the first.
std::optional<std::map<std::string, std::string>> quickRead(const std::string& json) {
    const auto pairs = app::readStringObject(json);
    if (!pairs) return std::nullopt;
    std::map<std::string, std::string> texts;
    for (const auto& [key, text] : *pairs) texts[key] = text;
    return texts;
}

TEST(StringObject, ReadsWhatAGeneralJsonReaderReadsAndLeavesEverythingElseToIt) {
    struct Case {
        const char* what;
        std::string json;
        bool quick;  // read without the general reader
    };
    // Raw literals pass backslashes on to the reader, so it sees the escapes themselves. The
    // ordinary literals are there to put real bytes into the input, such as a line break or broken
    // UTF-8.
    const Case cases[] = {
        {"texts", R"({"ok": "OK", "day": "Day "})", true},
        {"no texts", " {\r\n\t} \n", true},
        {"escapes", R"({"a\"b": "line\none\ttab \\ \/ \b\f\r \u00e9\u0416\u20ac"})", true},
        {"a character beyond the first plane as a pair", R"({"emoji": "\ud83d\ude00!"})", true},
        {"UTF-8 as written", "{\"ok\": \"Хорошо, Tamam ğ, 😀\"}", true},
        {"a key written twice", R"({"ok": "first", "ok": "second"})", true},
        {"the null character escaped", R"({"z": "a\u0000b"})", true},
        {"a number", R"({"ok": "OK", "broken": 5})", false},
        {"an object inside", R"({"ok": {"a": "b"}})", false},
        {"an array", R"(["ok"])", false},
        {"cut short", R"({"ok": "Tamam",)", false},
        {"a comma too many", R"({"ok": "OK",})", false},
        {"something after the object", R"({"ok": "OK"} x)", false},
        {"an unknown escape", R"({"ok": "\q"})", false},
        {"a lone second half of a pair", R"({"ok": "\ude00"})", false},
        {"a first half of a pair alone", R"({"ok": "\ud83dx"})", false},
        {"a short \\u", R"({"ok": "\u12"})", false},
        {"a raw line break inside a text", "{\"ok\": \"a\nb\"}", false},
        {"a byte that is no UTF-8", "{\"ok\": \"a\xff\"}", false},
        {"an overlong form", "{\"ok\": \"\xc0\xaf\"}", false},
        {"an encoded surrogate", "{\"ok\": \"\xed\xa0\x80\"}", false},
        {"a character cut short at the end", "{\"ok\": \"\xe2\x82", false},
        {"a byte order mark", "\xef\xbb\xbf{\"ok\": \"OK\"}", false},
        {"nothing", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto quick = quickRead(c.json);
        // Declining is a valid answer and not an error: the row with the number 5 is good JSON,
        // but it is left to the general reader.
        EXPECT_EQ(quick.has_value(), c.quick);
        if (quick) {
            // If the general reader rejected the text, its side would be empty and this would
            // fail, so the fast reader may not accept more than the general one.
            EXPECT_EQ(quick, generalRead(c.json));
        }
    }
    EXPECT_EQ(quickRead(R"({"ok": "first", "ok": "second"})")->at("ok"), "second");
    // The halves combine as 0x10000 + (0x3d << 10) + 0x200 = 0x1f600, which is the four bytes f0
    // 9f 98 80 in UTF-8. Encoding each half separately would give six bytes.
    EXPECT_EQ(quickRead(R"({"emoji": "\ud83d\ude00"})")->at("emoji"), "\xf0\x9f\x98\x80");
}

TEST(StringObject, EveryShippedTableIsReadWithoutTheGeneralReader) {
    for (const auto& entry : std::filesystem::directory_iterator(PUSHUPS_SOURCE_DIR "/src/app/data/lang")) {
        SCOPED_TRACE(entry.path().filename().string());
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream json;
        json << in.rdbuf();
        const auto quick = quickRead(json.str());
        // Stops here on failure, because the size check below dereferences the optional.
        ASSERT_TRUE(quick.has_value());
        EXPECT_EQ(quick, generalRead(json.str()));
        // Two empty maps would also be equal, so a minimum size shows that real content was
        // compared.
        EXPECT_GT(quick->size(), 100u);
    }
}

TEST(LanguageForLocale, MapsTheSevenLocalesAndEverythingElseToEnglish) {
    // Matching is exact and lower case: RU falls to English. Ukrainian is reached by uk, while ua
    // is only the table code and not a locale.
    const std::pair<const char*, const char*> cases[] = {
        {"ru", "RUS"}, {"uk", "UA"},  {"pl", "PL"},  {"es", "ES"}, {"it", "IT"},  {"fr", "FRA"},
        {"tr", "TUR"}, {"en", "ENG"}, {"de", "ENG"}, {"", "ENG"},  {"RU", "ENG"}, {"ua", "ENG"},
    };
    for (const auto& [locale, code] : cases) EXPECT_EQ(app::languageForLocale(locale), code) << locale;
}

}  // namespace
