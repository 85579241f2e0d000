/*
 * Starts the app against fake platform handles and compares what it then shows, logs and stores,
 * for a store that is new, half filled, cut short or damaged. Most tests build an AppHarness,
 * which comes up already started; those that care about the moment before the first frame use
 * AppParts and make the start and the first step themselves. Options carry the set-up: configure
 * alters the fakes, seed puts rows in the store, and dataDir lets one run continue on the files of
 * another. Results are read through the app and also from the SQLite file over a second
 * connection, so that a value held only in memory does not pass for a stored one. A locked store
 * and the volume keys are tested on an app that is already running.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <functional>

#include "app/utils/askingPopup.h"
#include "app/utils/firstLaunch.h"
#include "app/utils/localize.h"
#include "engine/scene/Scene.h"
#include "support/AppHarness.h"
#include "support/TempDir.h"

using testing_support::AppHarness;
using testing_support::AppHarnessOptions;
using app::Table;

namespace {

// Reads the file over a connection of its own, past the app's store. A file without the table
// gives an empty list: the prepare fails, st stays null, the first step then returns no row, and
// finalizing null does nothing. Both columns must hold text, since a NULL cannot become a
// std::string. The table name is pasted into the query, so pass plain names.
std::vector<std::pair<std::string, std::string>> rows(const std::string& path, const std::string& table) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_stmt* st = nullptr;
    std::vector<std::pair<std::string, std::string>> out;
    // The order by id makes the result comparable with a literal list, so the tests also fix the
    // order in which rows were added.
    sqlite3_prepare_v2(db, ("SELECT name, value FROM " + table + " ORDER BY id").c_str(), -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW)
        out.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)),
                         reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

// The file's change counter (4 bytes at offset 24) counts the transactions that changed it.
uint32_t commits(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    // Zeroed first, so a file shorter than 28 bytes, such as an empty one, reads as 0 commits.
    unsigned char counter[4] = {};
    in.seekg(24);
    in.read(reinterpret_cast<char*>(counter), sizeof counter);
    // The counter is stored with its high byte first: bytes 0, 0, 1, 2 give 1 * 256 + 2 = 258. The
    // casts come before the shifts because a byte of 128 or more shifted by 24 would not fit an
    // int.
    return uint32_t(counter[0]) << 24 | uint32_t(counter[1]) << 16 | uint32_t(counter[2]) << 8 | counter[3];
}

std::string dbPath(AppHarness& h) { return (h.dataDirectory() / "pushups.sqlite").string(); }

// Sets only configure, so callers can still add a dataDir. The arguments are captured by copy,
// because configure runs after this function has returned. Assigning configure again replaces the
// locale.
AppHarnessOptions withLocale(std::string language, std::optional<std::string> country) {
    AppHarnessOptions o;
    o.configure = [=](fakes::FakePlatformHandles& f) { f.device->localeValue = {language, country}; };
    return o;
}

}  // namespace

TEST(StartUp, NewDatabaseGetsExactlyTheStartRows) {
    // A consent country: start-up ends on the consent screen, so no other screen adds rows.
    AppHarness h(withLocale("fr", "FR"));
    using Rows = std::vector<std::pair<std::string, std::string>>;
    // Compared as a whole list: an extra, missing or reordered row fails the test.
    EXPECT_EQ(rows(dbPath(h), "settings"),
              (Rows{{"language", "FRA"}, {"notificationEnabled", "true"}, {"notificationDelay", "48"},
                    {"AutoMode", "false"}}));
    EXPECT_EQ(rows(dbPath(h), "statistic"), (Rows{{"programChange", "0"}}));
    EXPECT_EQ(h.ctx().CURRENT_LANGUAGE, "FRA");
    EXPECT_EQ(h.fake().device->fullscreenCalls, 1);
}

TEST(StartUp, ANewDatabaseIsMadeWithOneCommitAndALaterStartWritesNothing) {
    TempDir data;
    // A consent country: start-up ends on the consent screen, whose answer is no row of the store.
    AppHarnessOptions o = withLocale("fr", "FR");
    o.dataDir = data.path();
    { AppHarness h(o); }
    // The harness has ended by now, so anything it wrote while closing is counted too.
    EXPECT_EQ(commits(data / "pushups.sqlite"), 1u);
    { AppHarness h(o); }
    // Still 1: the second start found all its rows. A single write of its own would have made it
    // 2.
    EXPECT_EQ(commits(data / "pushups.sqlite"), 1u);
}

TEST(StartUp, ANewUserOnTheHomeScreenIsMadeWithOneCommitWithEveryRowInPlace) {
    // Outside the consent countries home is the first screen and opens the guide: the
    // tables, every row home reads and the guide's row go in one commit.
    TempDir data;
    AppHarnessOptions o = withLocale("en", "US");
    o.dataDir = data.path();
    using Rows = std::vector<std::pair<std::string, std::string>>;
    {
        AppHarness h(o);
        EXPECT_TRUE(h.ctx().firstLaunch->isShown());
    }
    EXPECT_EQ(commits(data / "pushups.sqlite"), 1u);
    const std::string file = (data / "pushups.sqlite").string();
    // The first four names are those a consent country gets as well; home and the guide account
    // for the three after them.
    EXPECT_EQ(rows(file, "settings"),
              (Rows{{"language", "ENG"}, {"notificationEnabled", "true"}, {"notificationDelay", "48"},
                    {"AutoMode", "false"}, {"nextTrainingDay", "0"}, {"nextTrainingHour", "0"}, {"firstView", "true"}}));
    EXPECT_EQ(rows(file, "statistic"), (Rows{{"programChange", "0"}, {"total", "0"}, {"currentDay", "0"},
                                             {"currentProgram", "0"}, {"currentLevel", "0"}}));
    {
        AppHarness h(o);
        // The first run left its firstView row, so the guide stays closed, and with nothing to add
        // the commit count below does not move.
        EXPECT_FALSE(h.ctx().firstLaunch->isShown());
    }
    EXPECT_EQ(commits(data / "pushups.sqlite"), 1u);
}

TEST(StartUp, ExistingDatabaseGetsOnlyWhatIsMissing) {
    // As a start cut short between its default rows would have left it: the rows
    // present keep their values, the missing ones are added by name.
    AppHarnessOptions o;
    o.seed = [](app::Store& s) {
        s.insert(Table::settings, "notificationEnabled", "false");
        s.insert(Table::settings, "notificationDelay", "12");
        s.insert(Table::statistic, "total", "40");
    };
    // DE is a consent country, so start-up stops at the consent screen and home adds no rows to
    // the settings compared below.
    o.configure = [](fakes::FakePlatformHandles& f) { f.device->localeValue = {"en", "DE"}; };
    AppHarness h(o);
    using Rows = std::vector<std::pair<std::string, std::string>>;
    // The seeded rows have the lower ids and come first with their values untouched. Only language
    // and AutoMode were missing, and they follow in the order of the defaults. A start that went
    // by the number of rows would get this case wrong.
    EXPECT_EQ(rows(dbPath(h), "settings"), (Rows{{"notificationEnabled", "false"},
                                                 {"notificationDelay", "12"},
                                                 {"language", "ENG"},
                                                 {"AutoMode", "false"}}));
    const Rows statistic = rows(dbPath(h), "statistic");
    // An assertion rather than an expectation, because the next lines index the first two
    // elements.
    ASSERT_GE(statistic.size(), 2u);
    EXPECT_EQ(statistic[0], (std::pair<std::string, std::string>{"total", "40"}));
    EXPECT_EQ(statistic[1], (std::pair<std::string, std::string>{"programChange", "0"}));
}

TEST(StartUp, LocaleLanguageMapsToAnInterfaceLanguage) {
    // The codes follow no single pattern (uk gives UA, ru gives RUS), so each pair is spelled out.
    // A language outside the list, such as de, and an empty one both end up as ENG.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"ru", "RUS"}, {"uk", "UA"}, {"pl", "PL"}, {"es", "ES"}, {"it", "IT"},
        {"fr", "FRA"}, {"tr", "TUR"}, {"de", "ENG"}, {"", "ENG"}, {"en", "ENG"}};
    for (const auto& [locale, code] : cases) {
        AppHarness h(withLocale(locale, "US"));
        // The stored row and the language in use are checked apart, since either could be right
        // without the other.
        EXPECT_EQ(h.setting("language").value_or(""), code) << locale;
        EXPECT_EQ(h.ctx().CURRENT_LANGUAGE, code) << locale;
    }
}

TEST(StartUp, StoredLanguageWinsOverTheLocaleAtTheNextLaunch) {
    std::filesystem::path dir;
    {
        AppHarness first(withLocale("fr", "US"));
        // The directory has to outlive the first harness for the second to start on it; the test
        // removes it itself at the end.
        first.keepDataDirectory();
        dir = first.dataDirectory();
    }
    // On a new store this locale would give RUS, so FRA below can only come from the stored row.
    AppHarnessOptions o = withLocale("ru", "US");
    o.dataDir = dir;
    AppHarness second(o);
    EXPECT_EQ(second.ctx().CURRENT_LANGUAGE, "FRA");
    std::filesystem::remove_all(dir);
}

TEST(StartUp, UnknownStoredLanguageStartsInEnglishWithALogLine) {
    AppHarnessOptions o;
    o.seed = [](app::Store& s) { s.insert(Table::settings, "language", "XX"); };
    AppHarness h(o);
    EXPECT_EQ(h.ctx().CURRENT_LANGUAGE, "ENG");
    EXPECT_TRUE(h.log().contains("unknown language \"XX\""));
    EXPECT_FALSE(h.log().contains("Error! This string does not exist!"));
    // English is a fallback for this run only; the row keeps the value it had.
    EXPECT_EQ(h.setting("language").value_or(""), "XX");
}

TEST(StartUp, DeviceClassFollowsTheSquaredDiagonal) {
    struct Case {
        int w, h;
        std::optional<double> dpi;
        std::string expected;
    };
    // The class depends on (w / dpi)² + (h / dpi)², and 36 itself already counts as a tablet: 3.6²
    // + 4.8² = 12.96 + 23.04 = 36, while one pixel less in width gives 12.89 + 23.04 = 35.93, a
    // phone. Without a density there is no size in inches, and the answer is phone.
    const std::vector<Case> cases{{360, 480, 100, "tablet"},   // 3.6 × 4.8 in: exactly 36 in²
                                  {359, 480, 100, "phone"},    // 35.93 in²
                                  {600, 800, 100, "tablet"},   // 6 × 8 in
                                  {720, 1280, 320, "phone"},   // a 4.6-inch phone
                                  {720, 1280, std::nullopt, "phone"}};
    for (const auto& c : cases) {
        AppHarnessOptions o;
        // Capturing c by reference works because the options are used and dropped within the same
        // pass of the loop.
        o.configure = [&](fakes::FakePlatformHandles& f) {
            f.device->widthPx = c.w;
            f.device->heightPx = c.h;
            f.device->density = c.dpi;
        };
        AppHarness h(o);
        EXPECT_EQ(h.ctx().DEV, c.expected) << c.w << "x" << c.h;
        // dp follows from the width alone, not from the density: 720 pixels give 2, so the phone
        // header is 56 * 2 = 112 and its text starts at 72 * 2 = 144.
        EXPECT_FLOAT_EQ(h.ctx().dp, float(c.w) / 360.f);
        const bool phone = c.expected == "phone";
        EXPECT_FLOAT_EQ(h.ctx().headerH, (phone ? 56 : 42) * h.ctx().dp);
        EXPECT_FLOAT_EQ(h.ctx().textLeft, (phone ? 72 : 80) * h.ctx().dp);
    }
}

TEST(StartUp, ConsentCountriesGoToTheConsentSceneUntilAnswered) {
    {
        AppHarness h(withLocale("de", "DE"));
        // No value at all, which is different from a stored false: the question is still open.
        EXPECT_FALSE(h.fake().preferences->getBool("app", "gdpr_result").has_value());
    }
    AppHarness outside(withLocale("en", "US"));
    EXPECT_EQ(outside.fake().preferences->getBool("app", "gdpr_result"), std::optional<bool>(true));
    // A device that reports no country is treated like one outside the consent countries.
    AppHarness unknown(withLocale("en", std::nullopt));
    EXPECT_EQ(unknown.fake().preferences->getBool("app", "gdpr_result"), std::optional<bool>(true));
}

TEST(StartUp, ConsentTakenAsGivenIsWrittenOnceTheFirstFrameIsShownOrWhenTheAppEndsBefore) {
    const struct {
        const char* then;
        std::function<void(testing_support::AppParts&)> act;
    } cases[] = {
        {"the first frame", [](testing_support::AppParts& p) { p.running->runtime().step(); }},
        {"the app ends", [](testing_support::AppParts& p) { p.running.reset(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.then);
        // AppParts leaves the start to the test, which makes the state between start and first
        // frame visible. The fakes belong to the parts and not to the running app, so the
        // preferences can still be read after running is reset.
        testing_support::AppParts parts(withLocale("en", "US"));
        parts.app().start();
        EXPECT_FALSE(parts.fakes.preferences->getBool("app", "gdpr_result").has_value())
            << "the first frame does not wait for it";
        // Either event has to write the value. If only the frame did, an app closed before it
        // would lose the consent it had assumed.
        c.act(parts);
        EXPECT_EQ(parts.fakes.preferences->getBool("app", "gdpr_result"), std::optional<bool>(true));
    }
}

TEST(StartUp, ANewStoreIsInItsFileOnceTheFirstFrameIsShownOrAWriteOrTheEndComesFirst) {
    using Rows = std::vector<std::pair<std::string, std::string>>;
    const struct {
        const char* then;
        std::function<void(testing_support::AppParts&)> act;
        const char* delay;  // the notificationDelay row in the file afterwards
    } cases[] = {
        {"the first frame", [](testing_support::AppParts& p) { p.running->runtime().step(); }, "48"},
        {"a write before it",
         [](testing_support::AppParts& p) {
             // ASSERT_TRUE needs a function returning void and leaves only this lambda, so the
             // checks after act still run when it fails.
             ASSERT_TRUE(p.app().store().update(Table::settings, "notificationDelay", "30"));
         },
         "30"},
        {"the app ends", [](testing_support::AppParts& p) { p.running.reset(); }, "48"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.then);
        TempDir data;
        // The consent screen comes first here, so the file should end up with the four default
        // rows and none of home's.
        AppHarnessOptions o = withLocale("fr", "FR");
        o.dataDir = data.path();
        testing_support::AppParts parts(o);
        parts.app().start();
        const std::string file = (data / "pushups.sqlite").string();
        // At this point the file has no settings table to read, which rows() reports as an empty
        // list.
        EXPECT_EQ(rows(file, "settings"), Rows{}) << "the first frame does not wait for the disk";
        c.act(parts);
        // The early write must bring the whole new store into the file, not just its own row: the
        // other three defaults are expected beside the 30.
        EXPECT_EQ(rows(file, "settings"), (Rows{{"language", "FRA"}, {"notificationEnabled", "true"},
                                                {"notificationDelay", c.delay}, {"AutoMode", "false"}}));
        // The store is made under this second name, and nothing may be left there once it is in
        // place.
        EXPECT_FALSE(std::filesystem::exists(file + ".new"));
    }
}

TEST(StartUp, AFirstStartCutShortBeforeItsStoreWasInPlaceIsFollowedByAFirstStart) {
    // What a kill between the first start's first commit and its first frame leaves.
    TempDir data;
    // The empty main file must count as no store yet, and the text beside it is no database, so
    // the start can take nothing from either.
    data.write("pushups.sqlite", "");
    data.write("pushups.sqlite.new", "a first commit never synced");
    AppHarnessOptions o = withLocale("en", "US");
    o.dataDir = data.path();
    {
        AppHarness h(o);
        EXPECT_TRUE(h.ctx().firstLaunch->isShown()) << "a new user's guide";
        EXPECT_EQ(h.setting("firstView"), "true");
        EXPECT_EQ(h.setting("language"), "ENG");
    }
    // Made as a new store is: every row of a new user on home, the guide's too, in one commit.
    EXPECT_EQ(commits(data / "pushups.sqlite"), 1u);
    // The leftover must not survive, or a later start would find it again.
    EXPECT_FALSE(std::filesystem::exists(data / "pushups.sqlite.new"));
}

TEST(StartUp, DamagedDatabaseIsKeptAsideAndTheUserIsTold) {
    // The process id keeps test processes running side by side out of each other's directory. The
    // removal that follows clears what an earlier process with the same id may have left.
    const auto dir = std::filesystem::temp_directory_path() / ("pushups-damaged-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // The stream is a temporary that closes at the end of this statement, so the text is in the
    // file before the app opens it.
    std::ofstream(dir / "pushups.sqlite") << "this is not a database, it is a shopping list";
    {
        AppHarnessOptions o;
        o.dataDir = dir;
        AppHarness h(o);
        EXPECT_TRUE(h.popupShown());
        EXPECT_TRUE(h.shows(h.ctx().str("db_damaged")));
        // The default value shows that a working new store has taken the place of the damaged
        // file.
        EXPECT_EQ(h.setting("notificationDelay").value_or(""), "48");
    }
    int kept = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        if (e.path().filename().string().starts_with("pushups.sqlite.damaged-")) {
            ++kept;
            std::ifstream in(e.path());
            std::string content((std::istreambuf_iterator<char>(in)), {});
            EXPECT_EQ(content, "this is not a database, it is a shopping list");
        }
    // Exactly one copy: none would mean the user's data was lost, several that the start set the
    // file aside more than once.
    EXPECT_EQ(kept, 1);
    std::filesystem::remove_all(dir);
}

TEST(Store, AWriteThatReturnedIsOnDiskAtOnce) {
    AppHarness h;
    ASSERT_TRUE(h.store().update(Table::settings, "notificationDelay", "30"));
    // A second connection sees it without the app closing anything, as after a kill.
    const auto settings = rows(dbPath(h), "settings");
    // Looks for the one pair and not for a whole list, as the other rows do not matter here.
    EXPECT_NE(std::find(settings.begin(), settings.end(), std::pair<std::string, std::string>{"notificationDelay", "30"}),
              settings.end());
}

TEST(Store, AWriteRefusedByALockTellsTheUserOfTheOtherProgram) {
    AppHarness h;
    while (h.popupShown()) h.ctx().askPopup->destroy();  // the start question
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(dbPath(h).c_str(), &other), SQLITE_OK);
    // An exclusive transaction on a second connection keeps the app from writing until the
    // rollback below.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    // Cleared so that only lines from the refused update are counted.
    h.log().clear();
    EXPECT_FALSE(h.store().update(Table::settings, "notificationDelay", "30"));
    int failures = 0;
    // The comparison adds 1 for each matching line. Exactly one is wanted: a second would mean the
    // write was tried and refused again.
    for (const auto& l : h.log().lines()) failures += l == "error writing to DB";
    EXPECT_EQ(failures, 1) << "the lock has had its wait already";
    h.advance(16);
    EXPECT_TRUE(h.shows(h.ctx().str("db_write_busy")));
    // The lock goes before the setting is read back. The value is still the default 48, so the
    // refused 30 left no trace.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(h.setting("notificationDelay").value_or(""), "48");
}

TEST(Volume, KeysMoveInTenthsWithinBounds) {
    AppHarness h;
    auto& audio = *h.fake().audio;
    // One step up from 0.95 would be 1.05, so this starting value tests the upper bound and not
    // just a full step.
    audio.setVolume(0.95);
    EXPECT_FALSE(h.keyDown("volumeUp"));  // passed on to the platform too
    EXPECT_DOUBLE_EQ(audio.volume(), 1.0);
    h.keyDown("volumeUp");
    EXPECT_DOUBLE_EQ(audio.volume(), 1.0);
    audio.setVolume(0.0);
    h.keyDown("volumeDown");
    EXPECT_DOUBLE_EQ(audio.volume(), 0.0);
    // Three steps of 0.1 do not add up to exactly 0.3 in a double, hence the tolerance below.
    for (int i = 0; i < 3; ++i) h.keyDown("volumeUp");
    EXPECT_NEAR(audio.volume(), 0.3, 1e-9);
    h.keyUp("volumeUp");  // the up phase changes nothing
    EXPECT_NEAR(audio.volume(), 0.3, 1e-9);
    EXPECT_TRUE(h.keyDown("a"));  // other keys are consumed
}

TEST(StartUp, ValuesOfTheWrongFormReadAsTheirDefaults) {
    AppHarnessOptions o;
    // The first two rows keep the guide and the game services question from covering home. The
    // others cannot be read as numbers: letters, a letter before a digit, an empty text, and
    // twenty nines, too large for 64 bits.
    o.seed = [](app::Store& s) {
        s.insert(Table::settings, "firstView", "true");
        s.insert(Table::settings, "gameserv", "false");
        s.insert(Table::statistic, "total", "abc");
        s.insert(Table::statistic, "currentProgram", "x7");
        s.insert(Table::statistic, "currentDay", "");
        s.insert(Table::statistic, "currentLevel", "99999999999999999999");
        s.insert(Table::settings, "nextTrainingDay", "soon");
    };
    AppHarness h(o);
    h.advance(500);
    ASSERT_EQ(h.sceneName(), "scenetemplate");
    // The total stored as "abc" is shown as 0.
    EXPECT_TRUE(h.shows(h.ctx().str("totalPushups") + "0"));
    // "soon" must read as no training day set, so home must not announce that a training is due.
    EXPECT_FALSE(h.shows(h.ctx().str("readytogo")));
}
