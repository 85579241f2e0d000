#include "app/utils/localize.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "support/TempDir.h"

namespace {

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

    int linesEqualTo(const std::string& text) const {
        int n = 0;
        for (const auto& line : log.lines()) n += line == text;
        return n;
    }

    TempDir assets;
    platform::Log log{platform::Log::Echo::quiet};
    std::string currentLanguage = "ENG";
};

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
    log.clear();

    EXPECT_EQ(localize.getStr("onlyEnglish"), "English only");
    EXPECT_EQ(linesEqualTo("Error! This string does not exist!onlyEnglish"), 1);

    EXPECT_EQ(localize.getStr("nowhere"), "");
    EXPECT_EQ(linesEqualTo("Error! This string does not exist!nowhere"), 1);

    currentLanguage = "ENG";
    EXPECT_EQ(localize.getStr("nowhere"), "");
    EXPECT_EQ(linesEqualTo("Error! This string does not exist!nowhere"), 2);
}

TEST_F(LocalizeTest, ALanguageWithoutAUsableTableActsAsIfEveryKeyWereMissing) {
    const app::Localize localize(assets.path(), currentLanguage, log);
    for (const char* code : {"UA", "TUR", "XX", ""}) {
        SCOPED_TRACE(code);
        currentLanguage = code;
        log.clear();
        EXPECT_EQ(localize.getStr("ok"), "OK");
        EXPECT_EQ(linesEqualTo("Error! This string does not exist!ok"), 1);
    }
    // A value that is not text is left out of its table.
    currentLanguage = "FRA";
    EXPECT_EQ(localize.getStr("broken"), "");
}

TEST_F(LocalizeTest, ANumberIsLookedUpAsItsText) {
    const app::Localize localize(assets.path(), currentLanguage, log);
    EXPECT_EQ(localize.getStr(12), "twelve");
}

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
    EXPECT_EQ(some.getAvailableLanguages(), (std::vector<std::string>{"RUS", "PL", "FRA", "ENG"}));

    for (const char* code : {"ENG", "TUR", "IT", "UA", "ES"}) assets.write(std::string("lang/") + code + ".json", "{}");
    const app::Localize all(assets.path(), currentLanguage, log);
    EXPECT_EQ(all.getAvailableLanguages(),
              (std::vector<std::string>{"RUS", "UA", "PL", "ES", "IT", "FRA", "TUR", "ENG"}));
}

TEST_F(LocalizeTest, TheFlagsListEveryTableFileAndOnlyAUsableTableCanBeChosen) {
    const app::Localize localize(assets.path(), currentLanguage, log);
    // Listing the files reads none of them: the broken TUR table is listed, nothing is logged.
    EXPECT_EQ(localize.languagesWithFiles(), (std::vector<std::string>{"RUS", "PL", "FRA", "TUR", "ENG"}));
    EXPECT_FALSE(log.contains("localize:"));
    const std::pair<const char*, bool> cases[] = {{"PL", true}, {"FRA", true}, {"TUR", false}, {"UA", false}, {"XX", false}};
    for (const auto& [code, usable] : cases) EXPECT_EQ(localize.hasTable(code), usable) << code;
    EXPECT_TRUE(log.contains("TUR.json is not a JSON object; language left out"));
}

TEST_F(LocalizeTest, WithoutAUsableEnglishTableThereIsNoLookupAtAll) {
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
        std::filesystem::remove_all(assets / "lang/ENG.json");
        damage();
        try {
            const app::Localize localize(assets.path(), currentLanguage, log);
            ADD_FAILURE() << "no English table, yet the lookup was built";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find("English string table " + (assets / "lang/ENG.json").string()),
                      std::string::npos)
                << e.what();
        }
    }
}

TEST(LanguageForLocale, MapsTheSevenLocalesAndEverythingElseToEnglish) {
    const std::pair<const char*, const char*> cases[] = {
        {"ru", "RUS"}, {"uk", "UA"},  {"pl", "PL"},  {"es", "ES"}, {"it", "IT"},  {"fr", "FRA"},
        {"tr", "TUR"}, {"en", "ENG"}, {"de", "ENG"}, {"", "ENG"},  {"RU", "ENG"}, {"ua", "ENG"},
    };
    for (const auto& [locale, code] : cases) EXPECT_EQ(app::languageForLocale(locale), code) << locale;
}

}  // namespace
