/*
 * Exercises the SQLite store from single named values through batches and history to refused
 * statements and the opening of its file. Most tests write through the store and then look at the
 * file through a second connection, which sees only what was really committed. Refusals come from
 * a real lock, a trigger or the fault hook that is asked before a statement runs. Waiting goes
 * through a function given to the store, so tests can count pauses or release a lock during one.
 * StoreTest starts with an open store and its tables; StoreOpenTest leaves opening to each test.
 */
#include "app/data/store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <utility>

#include "app/data/settings.h"
#include "app/data/statistic.h"
#include "support/TempDir.h"
#include "support/VirtualClock.h"

using app::HistoryRow;
using app::Store;
using app::Table;

namespace {

// A second connection to the same file, as another process would hold it.
class OtherConnection {
public:
    explicit OtherConnection(const std::filesystem::path& file) {
        if (sqlite3_open(file.c_str(), &db_) != SQLITE_OK) ADD_FAILURE() << "cannot open " << file;
    }
    // Closing also rolls back a transaction left open, so destroying the object releases a lock
    // taken with BEGIN EXCLUSIVE.
    ~OtherConnection() { sqlite3_close(db_); }
    void exec(const std::string& sql) {
        char* message = nullptr;
        if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK)
            ADD_FAILURE() << sql << ": " << (message ? message : "");
        // SQLite allocates the message and its own function must free it; after a success the
        // pointer is null, which sqlite3_free ignores.
        sqlite3_free(message);
    }
    // Every row of the query, its columns joined by '|', rows by ';'.
    std::string rows(const std::string& sql) {
        // Two rows of name and value come out as "total|40;currentDay|2", so one comparison covers
        // content, order and number of rows.
        sqlite3_stmt* stmt = nullptr;
        std::string out;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db_);
            return out;
        }
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            if (!out.empty()) out += ';';
            for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
                if (c) out += '|';
                const auto* text = sqlite3_column_text(stmt, c);
                // SQLite gives a null pointer for an SQL NULL, which must not be appended as a
                // string.
                out += text ? reinterpret_cast<const char*>(text) : "NULL";
            }
        }
        sqlite3_finalize(stmt);
        return out;
    }

private:
    sqlite3* db_ = nullptr;
};

// Counts lines equal to the whole text, not those that merely contain it; each comparison adds 0
// or 1.
int countLines(const platform::Log& log, const std::string& text) {
    int n = 0;
    for (const auto& line : log.lines()) n += line == text;
    return n;
}

// Starts each test with an open store whose tables exist, and records its pauses and reported
// write failures. SetUp uses ASSERT, so a test body does not run on a store that failed to open.
class StoreTest : public ::testing::Test {
protected:
    StoreTest() : store(log, clock, [this](std::chrono::milliseconds pause) { onSleep(pause); }) {}

    void SetUp() override {
        ASSERT_EQ(store.open(file).status, Store::OpenStatus::opened);
        ASSERT_TRUE(store.createTables());
        // Set after the tables are made, so the counters hold only what the test itself causes.
        store.setWriteFailureHandler([this](app::StoreProblem problem) {
            ++failuresReported;
            problems.push_back(problem);
        });
    }

    // Nothing really waits; a test may act while the store would be pausing.
    void onSleep(std::chrono::milliseconds pause) {
        pauses.push_back(pause);
        if (pausesHook) pausesHook(pause);
        // The exchange empties duringPause before calling it, so the action runs once, in the
        // first pause, even if more pauses follow.
        if (duringPause) std::exchange(duringPause, nullptr)();
    }

    TempDir dir;
    std::filesystem::path file = dir / "pushups.sqlite";
    platform::Log log{platform::Log::Echo::quiet};
    fakes::VirtualClock clock;
    std::vector<std::chrono::milliseconds> pauses;
    std::function<void()> duringPause;
    std::function<void(std::chrono::milliseconds)> pausesHook;
    int failuresReported = 0;
    std::vector<app::StoreProblem> problems;
    // Declared last because members are destroyed in reverse order: the store goes first, while
    // the log, the clock and the hooks it refers to still exist.
    Store store;
};

// --- named values ---

TEST_F(StoreTest, ANameHasOneRowAndNothingWhenMissing) {
    ASSERT_TRUE(store.insert(Table::settings, "language", "PL"));
    // A second row of the same name is refused and the first keeps its value.
    EXPECT_FALSE(store.insert(Table::settings, "language", "ENG"));
    EXPECT_EQ(store.read(Table::settings, "language"), "PL");
    OtherConnection other(file);
    // Asks the file itself, so a value held only in the store's memory would not pass.
    EXPECT_EQ(other.rows("SELECT value FROM settings WHERE name = 'language'"), "PL");
    EXPECT_EQ(store.read(Table::settings, "notificationDelay"), std::nullopt);
    // Each table keeps its own names.
    EXPECT_EQ(store.read(Table::statistic, "language"), std::nullopt);
    EXPECT_EQ(store.read(Table::trainingSettings, "language"), std::nullopt);
}

TEST_F(StoreTest, UpdateSetsEveryRowOfThatNameAndNoOther) {
    ASSERT_TRUE(store.insert(Table::statistic, "total", "5"));
    ASSERT_TRUE(store.insert(Table::statistic, "currentDay", "2"));
    // The same name in another table; the update below must leave its 7 alone.
    ASSERT_TRUE(store.insert(Table::settings, "total", "7"));
    ASSERT_TRUE(store.update(Table::statistic, "total", "40"));
    OtherConnection other(file);
    EXPECT_EQ(other.rows("SELECT name, value FROM statistic ORDER BY id"), "total|40;currentDay|2");
    EXPECT_EQ(other.rows("SELECT name, value FROM settings ORDER BY id"), "total|7");
}

TEST_F(StoreTest, ANameStoredTwiceByAnOlderVersionKeepsTheRowItWasReadFrom) {
    // The tables as an older version made them, without the one-row-per-name rule.
    store.close();
    std::filesystem::remove(file);
    {
        OtherConnection old(file);
        old.exec("CREATE TABLE statistic (id INTEGER PRIMARY KEY autoincrement, name, value);");
        old.exec("CREATE TABLE settings (id INTEGER PRIMARY KEY autoincrement, name, value);");
        // The rows get ids 1 to 5 in this order. The lowest id of each name must survive: total
        // 150 (id 1) over 30 (id 4), and currentDay 4 (id 2) over the zeros in rows 3 and 5.
        old.exec("INSERT INTO statistic (name, value) VALUES ('total', '150'), ('currentDay', '4'), "
                 "('currentDay', '0'), ('total', '30'), ('currentDay', '0');");
        old.exec("INSERT INTO settings (name, value) VALUES ('AutoMode', 'true'), ('AutoMode', 'false');");
    }
    ASSERT_EQ(store.open(file).status, Store::OpenStatus::opened);
    ASSERT_TRUE(store.createTables());

    OtherConnection other(file);
    EXPECT_EQ(other.rows("SELECT name, value FROM statistic ORDER BY id"), "total|150;currentDay|4");
    EXPECT_EQ(other.rows("SELECT name, value FROM settings ORDER BY id"), "AutoMode|true");
    // From now on the schema itself refuses a second row, whoever writes it.
    EXPECT_FALSE(store.insert(Table::statistic, "total", "0"));
    EXPECT_EQ(store.read(Table::statistic, "total"), "150");
}

TEST_F(StoreTest, UpdateOfAMissingKeyChangesNothingAndSucceeds) {
    EXPECT_TRUE(store.update(Table::settings, "vibro", "false"));
    EXPECT_TRUE(store.update(Table::trainingSettings, "remember", "true"));
    // An update never creates the row it does not find, so both tables are still empty.
    EXPECT_FALSE(store.hasAnyRow(Table::settings));
    EXPECT_FALSE(store.hasAnyRow(Table::trainingSettings));
    EXPECT_FALSE(log.contains("error writing to DB"));
}

TEST_F(StoreTest, ValuesReadBackExactlyAsWrittenAndAreBoundNotSpliced) {
    // Columns carry no type, so "07" must not turn into 7.
    const std::string values[] = {"07", "0010", " 5", "", "it's \"quoted\"", "x'); DROP TABLE settings; --",
                                  "Ćwiczenie ğüş"};
    for (const auto& value : values) {
        SCOPED_TRACE(value);
        // The value becomes part of the name as well. Each round thus has its own row, and names
        // are tried with the same quotes, spaces and SQL as values.
        const std::string key = "key " + value;
        ASSERT_TRUE(store.insert(Table::settings, key, value));
        EXPECT_EQ(store.read(Table::settings, key), value);
    }
    // The table still answers after the value that contains DROP TABLE.
    EXPECT_TRUE(store.hasAnyRow(Table::settings));
}

TEST_F(StoreTest, WholeNumbersReadAsDecimalTextAndAsTheirFallbackInAnyOtherForm) {
    struct Case {
        std::string stored;
        int64_t expected;
    };
    // Counts are 64-bit: a total past two thousand million still reads as itself.
    const Case cases[] = {
        {"10", 10},   {"6", 6},         {"0", 0},   {"-3", -3},
        {"abc", 99},  {"", 99},         {"12abc", 99}, {"1.5", 99},
        {" 7", 99},   {"99999999999999", 99999999999999}, {"99999999999999999999", 99},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        const std::string key = "value " + c.stored;
        // The fallback 99 is not among the numbers expected to parse, so a 99 shows that the text
        // was rejected. "99999999999999" fits 64 bits and reads as itself, while the twenty nines
        // exceed the largest int64_t and give 99.
        const app::IntValue value{Table::statistic, key, 99};
        ASSERT_TRUE(store.insert(Table::statistic, key, c.stored));
        EXPECT_EQ(store.get(value), c.expected);
        EXPECT_EQ(store.find(value), c.expected) << "a present row is found, whatever its form";
    }
    EXPECT_EQ(store.get(app::settings::notificationDelay), 48);
    // get() hides the difference between a missing and a malformed row, find() shows it: empty
    // here, but the fallback for the malformed rows above.
    EXPECT_FALSE(store.find(app::settings::notificationDelay));
}

TEST_F(StoreTest, NamedValuesOutsideTheirFormReadAsTheirDocumentedDefaults) {
    namespace settings = app::settings;
    namespace statistic = app::statistic;
    // Each text misses the form its value expects. Hour "24" reads as 0 and delay "0" as 48, not
    // as the number stored. AutoMode "1" is rejected too, since the flags in settings are spelled
    // true and false.
    const std::pair<std::string, std::string> rows[] = {
        {"notificationDelay", "0"},  {"nextTrainingDay", "367"}, {"nextTrainingHour", "24"},
        {"vibro", "yes"},            {"warm_up", "TRUE"},        {"AutoMode", "1"},
        {"notificationEnabled", ""}, {"SensorMode", "on"},
    };
    for (const auto& [key, text] : rows) ASSERT_TRUE(store.insert(Table::settings, key, text));
    // This flag is the other way round: its forms are "1" and "0", so "true" is malformed and
    // reads as false.
    ASSERT_TRUE(store.insert(Table::statistic, "programChange", "true"));
    ASSERT_TRUE(store.insert(Table::statistic, "currentProgram", "21"));
    ASSERT_TRUE(store.insert(Table::statistic, "total", "-5"));

    EXPECT_EQ(store.get(settings::notificationDelay), 48);
    EXPECT_EQ(store.get(settings::nextTrainingDay), 0);
    EXPECT_EQ(store.get(settings::nextTrainingHour), 0);
    EXPECT_TRUE(store.get(settings::vibro));
    EXPECT_TRUE(store.get(settings::warm_up));
    EXPECT_FALSE(store.get(settings::AutoMode));
    EXPECT_TRUE(store.get(settings::notificationEnabled));
    EXPECT_TRUE(store.get(settings::SensorMode));
    EXPECT_FALSE(store.get(statistic::programChange));
    EXPECT_EQ(store.get(statistic::currentProgram), 0);
    EXPECT_EQ(store.get(statistic::total), 0);
}

TEST_F(StoreTest, NumbersCompareAsNumbersNotAsText) {
    ASSERT_TRUE(store.insert(Table::statistic, "currentDay", "10"));
    ASSERT_TRUE(store.insert(Table::statistic, "currentLevel", "6"));
    // As text "10" sorts before "6", so this holds only if both are compared as numbers.
    EXPECT_GT(store.get(app::statistic::currentDay), store.get(app::statistic::currentLevel));
}

TEST_F(StoreTest, FlagsReadTheirTwoFormsAndTheFallbackOnlyWhenMissingOrMalformed) {
    ASSERT_TRUE(store.insert(Table::settings, "vibro", "true"));
    ASSERT_TRUE(store.insert(Table::settings, "warm_up", "false"));
    // Neither of the two forms, so the fallback false is expected below.
    ASSERT_TRUE(store.insert(Table::settings, "AutoMode", "yes"));
    EXPECT_TRUE(store.get(app::settings::vibro));
    EXPECT_FALSE(store.get(app::settings::warm_up));
    EXPECT_FALSE(store.get(app::settings::AutoMode));
    EXPECT_TRUE(store.get(app::settings::SensorMode));  // missing: the training counts by the sensor
    EXPECT_FALSE(store.find(app::settings::SensorMode));
}

TEST_F(StoreTest, TypedWritesStoreTheTextForm) {
    ASSERT_TRUE(store.insert(app::statistic::programChange, true));
    EXPECT_EQ(store.read(Table::statistic, "programChange"), "1");
    ASSERT_TRUE(store.update(app::statistic::programChange, false));
    EXPECT_EQ(store.read(Table::statistic, "programChange"), "0");
    // The row is missing, so the default 0 is returned and also written, as the next line checks.
    EXPECT_EQ(store.getOrInsert(app::statistic::total), 0);
    EXPECT_EQ(store.read(Table::statistic, "total"), "0");
    ASSERT_TRUE(store.transaction([](app::Batch& batch) {
        // Five thousand million does not fit 32 bits, so a narrower type anywhere on the way would
        // change it.
        batch.set(app::statistic::total, int64_t{5000000000});
        batch.set(app::settings::warm_up, false);
    }));
    EXPECT_EQ(store.read(Table::statistic, "total"), "5000000000");
    EXPECT_EQ(store.read(Table::settings, "warm_up"), "false");
}

TEST_F(StoreTest, CreatingTablesAgainKeepsWhatIsStored) {
    ASSERT_TRUE(store.insert(Table::statistic, "programChange", "0"));
    ASSERT_TRUE(store.appendHistory({"Mar 07 2020", "12", "program0", "", "0"}));
    ASSERT_TRUE(store.addRated());
    // A second call on a filled store must neither drop nor duplicate rows.
    ASSERT_TRUE(store.createTables());
    EXPECT_EQ(store.read(Table::statistic, "programChange"), "0");
    EXPECT_EQ(store.readHistory().values.size(), 1u);
    EXPECT_TRUE(store.isRated());
}

// The statements a store runs while `act` runs, in order.
std::vector<std::string> statementsOf(Store& store, const std::function<void()>& act) {
    std::vector<std::string> seen;
    store.setFaultHook([&](std::string_view sql) {
        seen.emplace_back(sql);
        return SQLITE_OK;
    });
    act();
    // The hook refers to the local list, so it has to be removed before the function returns.
    store.setFaultHook({});
    return seen;
}

TEST_F(StoreTest, AStoreThatHasItsTablesIsOnlyCheckedAndItsRowsStillArrive) {
    ASSERT_TRUE(store.insert(Table::settings, "language", "PL"));
    bool made = false;
    const auto statements = statementsOf(store, [&] {
        // insertMissing writes only where the name has no row yet: the stored PL stays and ENG is
        // dropped, while total and AutoMode arrive.
        made = store.createTables([](app::Batch& b) {
            b.insertMissing(Table::settings, "language", "ENG");
            b.insertMissing(Table::statistic, "total", "0");
            b.insertMissing(Table::settings, "AutoMode", "false");
        });
    });
    EXPECT_TRUE(made);
    // Three rows, three statements: a statement that made or altered a table would raise the
    // count.
    EXPECT_EQ(statements.size(), 3u) << "only the rows' statements run";
    // Each row with its own values, the tables taking turns.
    EXPECT_EQ(store.read(Table::settings, "language"), "PL");
    EXPECT_EQ(store.read(Table::statistic, "total"), "0");
    EXPECT_EQ(store.read(Table::settings, "AutoMode"), "false");
    EXPECT_EQ(store.read(Table::statistic, "AutoMode"), std::nullopt);
    // A store that cannot be written now still says so.
    OtherConnection other(file);
    // Even without rows to add, createTables() has to notice that the file cannot be written.
    other.exec("BEGIN EXCLUSIVE;");
    EXPECT_FALSE(store.createTables());
    other.exec("ROLLBACK;");
    EXPECT_TRUE(store.createTables());
}

TEST_F(StoreTest, AStoreWithoutTheseTablesAsThisVersionMakesThemGetsThemWhole) {
    // Three files that exist but lack the expected tables: an old one with duplicate names, one
    // whose creation was refused midway, and one with no tables at all. Each must end with the
    // complete set.
    struct Case {
        const char* what;
        std::function<void()> before;  // what the store's file went through before this start
        const char* language;          // the language row afterwards
    } cases[] = {
        {"made by an older version, a name stored twice",
         [&] {
             OtherConnection old(file);
             // The old form of the table has no rule against a second row of the same name. PL has
             // the lower id and must win over ENG, and IT must not be added.
             old.exec("CREATE TABLE settings (id INTEGER PRIMARY KEY autoincrement, name, value);");
             old.exec("INSERT INTO settings (name, value) VALUES ('language', 'PL'), ('language', 'ENG');");
         },
         "PL"},
        {"whose making was cut short by a refused statement",
         [&] {
             ASSERT_EQ(store.open(file).status, Store::OpenStatus::opened);
             // Refuses only statements that mention settings_name. The creation then fails as a
             // whole, so the PL of this attempt is gone and the next start finds room for IT.
             store.setFaultHook([](std::string_view sql) {
                 return sql.find("settings_name") != std::string_view::npos ? SQLITE_FULL : SQLITE_OK;
             });
             EXPECT_FALSE(store.createTables([](app::Batch& b) { b.insertMissing(Table::settings, "language", "PL"); }));
             store.setFaultHook({});
             store.close();
         },
         "IT"},
        {"an empty file another program made", [&] { OtherConnection(file).exec("PRAGMA user_version = 0;"); }, "IT"},
    };
    // Every round deletes the file and builds the starting state anew, so no case depends on the
    // one before.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        store.close();
        std::filesystem::remove(file);
        c.before();
        ASSERT_EQ(store.open(file).status, Store::OpenStatus::opened);
        ASSERT_TRUE(store.createTables([](app::Batch& b) { b.insertMissing(Table::settings, "language", "IT"); }));
        // Every table is there and a name has one row, the first.
        EXPECT_EQ(store.read(Table::settings, "language"), c.language);
        // For each of the three named tables a second insert of a name is refused, which shows
        // that the rule was put in place and not just the duplicates removed.
        EXPECT_FALSE(store.insert(Table::settings, "language", "DE"));
        EXPECT_TRUE(store.insert(Table::statistic, "total", "3"));
        EXPECT_FALSE(store.insert(Table::statistic, "total", "4"));
        EXPECT_TRUE(store.insert(Table::trainingSettings, "remember", "true"));
        EXPECT_FALSE(store.insert(Table::trainingSettings, "remember", "false"));
        EXPECT_TRUE(store.appendHistory({"Mar 07 2020", "12", "program0", "", "0"}));
        EXPECT_TRUE(store.addRated());
        // From then on nothing more is made.
        EXPECT_EQ(statementsOf(store, [&] { EXPECT_TRUE(store.createTables()); }), std::vector<std::string>{});
    }
}

// --- history ---

TEST_F(StoreTest, HistoryReadsBackInRowOrderAsFiveLists) {
    // Two of the days are empty. They must read back as empty strings at their own index, or the
    // five lists would no longer line up.
    const HistoryRow rows[] = {
        {"Mar 07 2020", "12", "program0", "", "0"},
        {"Mar 09 2020", "134", "program7", "3", "1"},
        {"Mar 11 2020", "40", "Custom", "", "1"},
    };
    for (const auto& row : rows) ASSERT_TRUE(store.appendHistory(row));
    const app::History history = store.readHistory();
    EXPECT_EQ(history.dates, (std::vector<std::string>{"Mar 07 2020", "Mar 09 2020", "Mar 11 2020"}));
    EXPECT_EQ(history.values, (std::vector<std::string>{"12", "134", "40"}));
    EXPECT_EQ(history.programs, (std::vector<std::string>{"program0", "program7", "Custom"}));
    EXPECT_EQ(history.days, (std::vector<std::string>{"", "3", ""}));
    EXPECT_EQ(history.results, (std::vector<std::string>{"0", "1", "1"}));

    ASSERT_TRUE(store.deleteHistory());
    EXPECT_TRUE(store.readHistory().dates.empty());
}

// --- batches ---

TEST_F(StoreTest, ResetProgressZeroesProgressAndTouchesNothingElse) {
    // Fills every table the reset could reach, with values other than the ones it writes, so an
    // untouched row and a zeroed one can be told apart.
    ASSERT_TRUE(store.transaction([](app::Batch& b) {
        b.insert(Table::statistic, "total", "1530");
        b.insert(Table::statistic, "currentProgram", "7");
        b.insert(Table::statistic, "currentDay", "3");
        b.insert(Table::statistic, "currentLevel", "33");
        b.insert(Table::statistic, "programChange", "1");
        b.insert(Table::settings, "language", "PL");
        b.insert(Table::settings, "notificationEnabled", "false");
        b.insert(Table::settings, "notificationDelay", "30");
        b.insert(Table::settings, "nextTrainingDay", "45");
        b.insert(Table::settings, "nextTrainingHour", "10");
        b.insert(Table::trainingSettings, "remember", "true");
        b.appendHistory({"Mar 07 2020", "12", "program0", "", "0"});
        b.appendHistory({"Mar 09 2020", "134", "program7", "3", "1"});
    }));
    ASSERT_TRUE(store.addRated());

    ASSERT_TRUE(store.resetProgress());

    OtherConnection other(file);
    EXPECT_EQ(other.rows("SELECT name, value FROM statistic ORDER BY id"),
              "total|0;currentProgram|0;currentDay|0;currentLevel|0;programChange|0");
    // Within settings only the day and hour of the next training are zeroed; the language and
    // notification choices stay.
    EXPECT_EQ(other.rows("SELECT name, value FROM settings ORDER BY id"),
              "language|PL;notificationEnabled|false;notificationDelay|30;nextTrainingDay|0;nextTrainingHour|0");
    EXPECT_EQ(other.rows("SELECT name, value FROM trainingSettings"), "remember|true");
    EXPECT_EQ(other.rows("SELECT count(*) FROM fullStatistic"), "0");
    EXPECT_TRUE(store.isRated());
}

TEST_F(StoreTest, NextTrainingPairIsWrittenWhetherOrNotItsRowsExist) {
    // The first call has to create both rows and the second to overwrite them. Two rows at the
    // end, not four, show that it did.
    ASSERT_TRUE(store.storeNextTrainingPair(1, 10));
    ASSERT_TRUE(store.storeNextTrainingPair(366, 23));
    OtherConnection other(file);
    EXPECT_EQ(other.rows("SELECT name, value FROM settings ORDER BY id"), "nextTrainingDay|366;nextTrainingHour|23");
}

TEST_F(StoreTest, RestoredProgressReplacesTheFiveValues) {
    // Only three of the five values have rows beforehand, so the restore must both update and
    // insert.
    ASSERT_TRUE(store.transaction([](app::Batch& b) {
        b.insert(Table::statistic, "programChange", "0");
        b.insert(Table::statistic, "total", "0");
        b.insert(Table::statistic, "currentDay", "0");
    }));
    // All five arguments are strings, so the compiler cannot catch a swap. Their order is program,
    // day, level, total, program change, and the five distinct values would expose one.
    ASSERT_TRUE(store.writeRestoredProgress("12", "2", "57", "4210", "1"));
    EXPECT_EQ(store.read(Table::statistic, "currentProgram"), "12");
    EXPECT_EQ(store.read(Table::statistic, "currentDay"), "2");
    EXPECT_EQ(store.read(Table::statistic, "currentLevel"), "57");
    EXPECT_EQ(store.read(Table::statistic, "total"), "4210");
    EXPECT_EQ(store.read(Table::statistic, "programChange"), "1");
    OtherConnection other(file);
    EXPECT_EQ(other.rows("SELECT count(*) FROM statistic"), "5");
}

TEST_F(StoreTest, RatedAfterTheFirstRatedRow) {
    EXPECT_FALSE(store.isRated());
    ASSERT_TRUE(store.addRated());
    EXPECT_TRUE(store.isRated());
    OtherConnection other(file);
    EXPECT_EQ(other.rows("SELECT rated FROM rateApp"), "true");
}

// --- durability and failed writes ---

TEST_F(StoreTest, AnotherConnectionSeesAWriteAsSoonAsItReturns) {
    ASSERT_TRUE(store.insert(Table::statistic, "total", "12"));
    OtherConnection other(file);
    EXPECT_EQ(other.rows("SELECT value FROM statistic WHERE name = 'total'"), "12");
    // The second connection stays open across this update, so it must see the new value without
    // being reopened.
    ASSERT_TRUE(store.update(Table::statistic, "total", "24"));
    EXPECT_EQ(other.rows("SELECT value FROM statistic WHERE name = 'total'"), "24");
}

// Lets a lock last shorter and longer than the store's wait, for a read and for a write. Time is
// only the sum of the pauses the store asks for, so a ten-second lock costs no real time.
TEST_F(StoreTest, ALockIsWaitedForAFewSecondsByEveryStatementThenReportedOnce) {
    ASSERT_TRUE(store.insert(app::statistic::total, 150));
    int readFailures = 0;
    store.setReadFailureHandler([&](app::StoreProblem problem) {
        ++readFailures;
        EXPECT_EQ(problem, app::StoreProblem::locked);
    });
    // Another program holds the database for a while; the store's waits are the only
    // time that passes.
    struct Case {
        const char* what;
        std::chrono::milliseconds held;
        bool write;
    };
    const Case cases[] = {{"read, 1 s", std::chrono::seconds(1), false},
                          {"read, 10 s", std::chrono::seconds(10), false},
                          {"write, 1 s", std::chrono::seconds(1), true},
                          {"write, 10 s", std::chrono::seconds(10), true}};
    int64_t written = 150;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Both counters and the log start afresh, so the sums below belong to this round.
        failuresReported = readFailures = 0;
        log.clear();
        OtherConnection other(file);
        other.exec("BEGIN EXCLUSIVE;");
        std::chrono::milliseconds waited{0};
        bool held = true;
        // Ends the lock once the pauses add up to the time it is to be held. The flag keeps it
        // from rolling back twice.
        const auto release = [&] {
            if (!held || waited < c.held) return;
            other.exec("ROLLBACK;");
            held = false;
        };
        pausesHook = [&](std::chrono::milliseconds pause) {
            waited += pause;
            release();
        };
        // Decides what the round expects: within the timeout the operation succeeds unnoticed,
        // beyond it the operation fails and is reported once.
        const bool lastsPastTheWait = c.held > Store::busyTimeout;
        if (c.write) {
            EXPECT_EQ(store.update(app::statistic::total, written + 1), !lastsPastTheWait);
            // Follows what the file should hold. A successful write moves it on by one, and a
            // failed write must leave the old number for the next round.
            if (!lastsPastTheWait) ++written;
        } else {
            const auto total = store.lookup(app::statistic::total);
            EXPECT_EQ(total.failed, lastsPastTheWait);
            EXPECT_EQ(total.value, lastsPastTheWait ? std::nullopt : std::optional<int64_t>(written));
        }
        // The wait is bounded: a few seconds, not the retries over again.
        EXPECT_LE(waited, Store::busyTimeout + Store::busyStep);
        EXPECT_EQ(failuresReported + readFailures, lastsPastTheWait ? 1 : 0);
        EXPECT_EQ(log.contains("error writing to DB") || log.contains("error reading from DB: database is locked"),
                  lastsPastTheWait);
        // The hook refers to variables of this round and must not outlive them.
        pausesHook = nullptr;
        // If the store gave up first, the lock is still there and has to go before the final read.
        if (held) other.exec("ROLLBACK;");
        EXPECT_EQ(other.rows("SELECT value FROM statistic WHERE name = 'total'"), std::to_string(written));
    }
}

TEST_F(StoreTest, AWriteWithoutRetryIsTriedOnceAndLeftToTheCaller) {
    OtherConnection other(file);
    other.exec("BEGIN EXCLUSIVE;");
    // Retry::none hands the failure to the caller as the return value: it is logged, but the
    // failure handler is not called.
    EXPECT_FALSE(store.insert(Table::settings, "RememberMe", "true", Store::Retry::none));
    EXPECT_EQ(countLines(log, "error writing to DB"), 1);
    // The statement waited for the lock, but the write was not tried again.
    EXPECT_EQ(std::count(pauses.begin(), pauses.end(), Store::retryPause), 0);
    EXPECT_FALSE(pauses.empty());
    EXPECT_EQ(failuresReported, 0);
}

// --- failed reads ---

TEST_F(StoreTest, AReadRefusedForAMomentIsRetriedAndGivesTheStoredValue) {
    ASSERT_TRUE(store.insert(app::statistic::total, 150));
    OtherConnection other(file);
    other.exec("BEGIN EXCLUSIVE;");
    // The lock goes during the first pause, so the read succeeds after exactly one.
    duringPause = [&] { other.exec("ROLLBACK;"); };
    store.setReadFailureHandler([this](app::StoreProblem) { ++failuresReported; });

    const auto total = store.lookup(app::statistic::total);

    EXPECT_FALSE(total.failed);
    EXPECT_EQ(total.value, 150);
    EXPECT_EQ(pauses.size(), 1u);
    EXPECT_EQ(failuresReported, 0);
}

TEST_F(StoreTest, AReadRefusedPastTheRetriesIsAFailureNotAMissingRow) {
    ASSERT_TRUE(store.insert(app::statistic::total, 150));
    OtherConnection other(file);
    other.exec("BEGIN EXCLUSIVE;");
    int readFailures = 0;
    store.setReadFailureHandler([&](app::StoreProblem) { ++readFailures; });

    // lookup() keeps apart what get() merges: failed means the row could not be read, while an
    // empty value without failed means there is none.
    const auto total = store.lookup(app::statistic::total);
    EXPECT_TRUE(total.failed);
    EXPECT_EQ(total.value, std::nullopt);
    EXPECT_EQ(readFailures, 1);
    EXPECT_EQ(countLines(log, "error reading from DB: database is locked"), 1);
    // Nothing is inserted for a row that could not be read.
    EXPECT_EQ(store.getOrInsert(app::statistic::currentDay), 0);
    // One report for lookup() and one for getOrInsert().
    EXPECT_EQ(readFailures, 2);
    EXPECT_EQ(countLines(log, "error writing to DB"), 0);

    other.exec("ROLLBACK;");
    EXPECT_EQ(other.rows("SELECT name, value FROM statistic ORDER BY id"), "total|150");
    // A row that is really missing is still told apart.
    const auto day = store.lookup(app::statistic::currentDay);
    EXPECT_FALSE(day.failed);
    EXPECT_EQ(day.value, std::nullopt);
}

TEST_F(StoreTest, EachRefusalIsReportedWithItsCauseAndLeavesTheStoredValues) {
    ASSERT_TRUE(store.insert(app::statistic::total, 150));
    ASSERT_TRUE(store.insert(app::statistic::currentDay, 4));
    // A result code from SQLite, the cause the store should report for it and how often the step
    // is tried. Extended codes such as SQLITE_READONLY_DBMOVED must lead to the same cause as
    // their basic code.
    struct Case {
        int code;
        app::StoreProblem problem;
        int tries;  // a lock has had its wait; other refusals are tried again
    };
    const Case cases[] = {
        {SQLITE_BUSY, app::StoreProblem::locked, 1},
        {SQLITE_READONLY, app::StoreProblem::readOnly, Store::writeAttempts},
        {SQLITE_READONLY_DBMOVED, app::StoreProblem::readOnly, Store::writeAttempts},
        {SQLITE_CORRUPT, app::StoreProblem::damaged, Store::writeAttempts},
        {SQLITE_ERROR, app::StoreProblem::damaged, Store::writeAttempts},
        {SQLITE_FULL, app::StoreProblem::full, Store::writeAttempts},
        {SQLITE_IOERR_WRITE, app::StoreProblem::other, Store::writeAttempts},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(sqlite3_errstr(c.code));
        problems.clear();
        int tries = 0;
        // The second statement of the step is refused, as a kill between its writes would leave it.
        int statement = 0;
        // Even-numbered statements are refused. The batch has two, so try one passes statement 1
        // and fails at 2, try two passes 3 and fails at 4, and tries counts the refusals.
        store.setFaultHook([&](std::string_view) {
            if (++statement % 2 == 0) ++tries;
            return statement % 2 == 0 ? c.code : SQLITE_OK;
        });
        EXPECT_FALSE(store.transaction([](app::Batch& b) {
            b.set(app::statistic::total, 180);
            b.set(app::statistic::currentDay, 5);
        }));
        store.setFaultHook({});
        // One report however many tries were made, and total stays 150 although its update to 180
        // had passed each time.
        EXPECT_EQ(problems, std::vector<app::StoreProblem>{c.problem});
        EXPECT_EQ(tries, c.tries);
        OtherConnection other(file);
        EXPECT_EQ(other.rows("SELECT name, value FROM statistic ORDER BY id"), "total|150;currentDay|4");
    }
}

TEST_F(StoreTest, AReadRefusedOnceIsTriedAgainAndGivesTheStoredValue) {
    ASSERT_TRUE(store.insert(app::statistic::total, 150));
    int refusals = 1;
    store.setFaultHook([&](std::string_view sql) {
        // The counter drops only for a SELECT, because && stops at the first false. The first
        // SELECT sees 1 and is refused, the next sees 0 and passes.
        return sql.starts_with("SELECT") && refusals-- > 0 ? SQLITE_IOERR_READ : SQLITE_OK;
    });
    int readFailures = 0;
    store.setReadFailureHandler([&](app::StoreProblem) { ++readFailures; });
    EXPECT_EQ(store.known(app::statistic::total), 150);
    EXPECT_EQ(readFailures, 0);
    // Refused every time, the history says so instead of looking empty.
    store.setFaultHook([](std::string_view) { return SQLITE_IOERR_READ; });
    EXPECT_TRUE(store.readHistory().failed);
    EXPECT_EQ(store.known(app::statistic::total), std::nullopt);
    EXPECT_EQ(readFailures, 2);
}

TEST_F(StoreTest, ABatchThatFailsHalfwayLeavesNothingWritten) {
    ASSERT_TRUE(store.transaction([](app::Batch& b) {
        b.insert(Table::statistic, "total", "1530");
        b.insert(Table::settings, "nextTrainingDay", "45");
        b.appendHistory({"Mar 07 2020", "12", "program0", "", "0"});
    }));
    // The reset zeroes statistic and settings rows first; its last step, emptying
    // the history, is refused every time.
    OtherConnection other(file);
    // The trigger makes the deletion fail inside SQLite itself, so the rollback is tested with a
    // real error and not with the fault hook.
    other.exec("CREATE TRIGGER refuse BEFORE DELETE ON fullStatistic BEGIN SELECT RAISE(ABORT, 'refused'); END;");

    EXPECT_FALSE(store.resetProgress());

    EXPECT_EQ(failuresReported, 1);
    // Each try leaves its own log line, while the user's handler hears of the failure once.
    EXPECT_EQ(countLines(log, "error writing to DB"), Store::writeAttempts);
    EXPECT_EQ(store.read(Table::statistic, "total"), "1530");
    EXPECT_EQ(store.read(Table::settings, "nextTrainingDay"), "45");
    EXPECT_EQ(store.readHistory().dates.size(), 1u);
    // The connection is usable again afterwards.
    other.exec("DROP TRIGGER refuse;");
    EXPECT_TRUE(store.resetProgress());
    EXPECT_EQ(store.read(Table::statistic, "total"), "0");
}

// --- opening ---

std::string contentOf(const std::filesystem::path& file) {
    // Read as binary, so that damaged files can be compared byte for byte.
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The names in the store file's directory, the file itself and its journal aside.
std::vector<std::string> namesBeside(const std::filesystem::path& file) {
    // The journal is left out because SQLite may keep one beside the file in normal work; whatever
    // else turns up is a leftover.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(file.parent_path()))
        if (entry.path() != file && entry.path().string() != file.string() + "-journal")
            names.push_back(entry.path().filename().string());
    return names;
}

// The language row as another program sees it in the file; "none" without one.
std::string languageInFile(const std::filesystem::path& file) {
    sqlite3* other = nullptr;
    std::string value = "none";
    // Opened read-only, so that looking does not create a missing file. If the table or the row is
    // missing, the callback never runs and "none" remains.
    if (sqlite3_open_v2(file.c_str(), &other, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK)
        sqlite3_exec(
            other, "SELECT value FROM settings WHERE name = 'language'",
            [](void* out, int, char** values, char**) {
                *static_cast<std::string*>(out) = values[0];
                // Zero tells SQLite to go on; another value would abort the query.
                return 0;
            },
            &value, nullptr);
    // The handle is closed even when opening failed, since SQLite may hand one out in that case
    // too.
    sqlite3_close(other);
    return value;
}

// Leaves opening to the test, because the state of the file beforehand is what these tests vary.
// The clock starts at a known moment, so the stamp in the name of a damaged copy can be predicted.
class StoreOpenTest : public ::testing::Test {
protected:
    TempDir dir;
    std::filesystem::path file = dir / "pushups.sqlite";
    platform::Log log{platform::Log::Echo::quiet};
    fakes::VirtualClock clock{1767225600 + 3 * 3600 + 4 * 60 + 5};  // 2026-01-01 03:04:05 UTC
    Store store{log, clock, [](std::chrono::milliseconds) {}};
};

TEST_F(StoreOpenTest, AMissingFileIsCreatedAndAnExistingOneKeepsItsData) {
    const Store::OpenResult made = store.open(file);
    ASSERT_EQ(made.status, Store::OpenStatus::opened);
    EXPECT_TRUE(made.created);
    ASSERT_TRUE(std::filesystem::exists(file));
    ASSERT_TRUE(store.createTables());
    ASSERT_TRUE(store.insert(Table::settings, "language", "TUR"));
    store.close();

    // A separate store on the same file, so the language must come from the file and not from the
    // first store.
    Store again(log, clock);
    const Store::OpenResult kept = again.open(file);
    ASSERT_EQ(kept.status, Store::OpenStatus::opened);
    EXPECT_FALSE(kept.created);
    EXPECT_EQ(again.read(Table::settings, "language"), "TUR");
}

TEST_F(StoreOpenTest, ANewStoresFirstCommitArrivesWholeAndLeavesNothingBeside) {
    const auto others = [&] { return namesBeside(file); };
    const auto language = [&] { return languageInFile(file); };
    struct Case {
        const char* what;
        // Runs on an emptied directory, before the store is opened.
        std::function<void()> before;  // what befell the directory before the first start
    } cases[] = {
        {"a directory without a store", [] {}},
        {"one left by a first start cut short in its first commit",
         [&] { dir.write("pushups.sqlite.new", "half a first commit"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(dir.path());
        std::filesystem::create_directories(dir.path());
        c.before();
        // A leftover .new file must not count as a store: the start is expected to succeed and the
        // file to be gone afterwards.
        ASSERT_EQ(store.open(file).status, Store::OpenStatus::opened);
        ASSERT_TRUE(store.createTables([](app::Batch& b) { b.insertMissing(Table::settings, "language", "PL"); }));
        EXPECT_EQ(language(), "PL");
        EXPECT_EQ(others(), std::vector<std::string>{});
        // The first commit needed no journal beside the file.
        EXPECT_FALSE(std::filesystem::exists(file.string() + "-journal"));
        // Later commits go straight to the file.
        ASSERT_TRUE(store.update(Table::settings, "language", "IT"));
        EXPECT_EQ(language(), "IT");
        store.close();
    }
    // A first start that ends before its first commit leaves an empty store, and nothing beside.
    std::filesystem::remove_all(dir.path());
    std::filesystem::create_directories(dir.path());
    ASSERT_EQ(store.open(file).status, Store::OpenStatus::opened);
    // Closed without createTables(), so no first commit was made; the next open must still get a
    // usable store.
    store.close();
    EXPECT_EQ(others(), std::vector<std::string>{});
    ASSERT_EQ(store.open(file).status, Store::OpenStatus::opened);
    ASSERT_TRUE(store.createTables([](app::Batch& b) { b.insertMissing(Table::settings, "language", "ES"); }));
    EXPECT_EQ(language(), "ES");
}

TEST_F(StoreOpenTest, AFirstCommitThatDoesNotWaitForTheDiskIsReadAtOnceAndLandsWholeLater) {
    // Two rows, so that the check afterwards can tell a complete first commit from a partial one.
    const auto firstRows = [](app::Batch& b) {
        b.insertMissing(Table::settings, "language", "PL");
        b.insertMissing(Table::settings, "notificationDelay", "48");
    };
    struct Case {
        const char* what;
        // Whatever this does must bring the first commit into the store's own file. It returns
        // whether the step succeeded.
        std::function<bool()> land;  // what makes the first commit durable
        const char* delay;           // the notificationDelay row afterwards
    } cases[] = {
        {"made durable", [&] { return store.makeDurable(); }, "48"},
        {"a write of the user's", [&] { return store.update(Table::settings, "notificationDelay", "30"); }, "30"},
        {"the store ends", [&] { store.close(); return true; }, "48"},
        {"the file beside gone before it could be synced",
         [&] {
             // Takes away the file that holds the first commit until it is durable. makeDurable()
             // must still succeed, with all rows in the store's own file.
             std::filesystem::remove(file.string() + ".new");
             return store.makeDurable();
         },
         "48"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(dir.path());
        std::filesystem::create_directories(dir.path());
        ASSERT_TRUE(store.open(file).created);
        // Asked for between open() and createTables(), since it concerns the first commit, which
        // createTables() makes.
        store.deferFirstCommitDurability();
        ASSERT_TRUE(store.createTables(firstRows));
        EXPECT_TRUE(store.waitsForDurability());
        EXPECT_EQ(store.read(Table::settings, "language"), "PL") << "read at once";
        EXPECT_EQ(languageInFile(file), "none") << "not in the store's file before it is durable";
        // The file exists from open() on but stays empty, so another program sees either nothing
        // or the whole first commit.
        EXPECT_EQ(std::filesystem::file_size(file), 0u);

        EXPECT_TRUE(c.land());

        EXPECT_FALSE(store.waitsForDurability());
        EXPECT_EQ(languageInFile(file), "PL");
        EXPECT_EQ(namesBeside(file), std::vector<std::string>{});
        store.close();
        // The new store has only the file to read from. Its created flag must be false now that
        // the commit has landed.
        Store again(log, clock);
        EXPECT_FALSE(again.open(file).created);
        EXPECT_EQ(again.read(Table::settings, "language"), "PL");
        EXPECT_EQ(again.read(Table::settings, "notificationDelay"), c.delay);
        // Later commits are journalled beside the store's own file.
        ASSERT_TRUE(again.update(Table::settings, "language", "IT"));
        EXPECT_EQ(languageInFile(file), "IT");
        EXPECT_EQ(namesBeside(file), std::vector<std::string>{});
    }
}

TEST_F(StoreOpenTest, AStartKilledBeforeItsFirstCommitIsDurableLeavesANewStoreForTheNext) {
    struct Case {
        const char* what;
        // Runs in place of a normal first start and leaves the directory as a killed process
        // would.
        std::function<void()> cutShort;  // the first start, ended without cleaning up
    } cases[] = {
        {"killed once its first commit was made",
         [&] {
             // A real process is needed here: closing or destroying a store in this one would make
             // its first commit durable.
             const pid_t child = fork();
             if (child == 0) {
                 Store first(log, clock);
                 first.open(file);
                 first.deferFirstCommitDurability();
                 const bool made = first.createTables([](app::Batch& b) {
                     b.insertMissing(Table::settings, "language", "PL");
                 });
                 // _exit ends the child without running destructors, so its store is never closed.
                 // The exit code tells the parent whether the rows had been made and could be
                 // read.
                 _exit(made && first.read(Table::settings, "language") == "PL" ? 0 : 1);
             }
             int status = -1;
             waitpid(child, &status, 0);
             // ASSERT returns only from this lambda, so the checks of the round still run after a
             // failure here.
             ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
         }},
        {"killed while writing the file beside",
         [&] {
             // An empty store file with a half-written one beside it, the state between opening
             // and the end of the first commit.
             dir.write("pushups.sqlite", "");
             dir.write("pushups.sqlite.new", "half a first commit");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(dir.path());
        std::filesystem::create_directories(dir.path());
        c.cutShort();
        EXPECT_EQ(languageInFile(file), "none");

        const Store::OpenResult next = store.open(file);

        EXPECT_EQ(next.status, Store::OpenStatus::opened);
        // The earlier rows never became durable, so the file counts as new and takes ES instead of
        // PL.
        EXPECT_TRUE(next.created) << "nothing of the user's was in it";
        EXPECT_EQ(store.read(Table::settings, "language"), std::nullopt);
        ASSERT_TRUE(store.createTables([](app::Batch& b) { b.insertMissing(Table::settings, "language", "ES"); }));
        EXPECT_EQ(languageInFile(file), "ES");
        EXPECT_EQ(namesBeside(file), std::vector<std::string>{});
        store.close();
    }
}

TEST_F(StoreOpenTest, ANewStoresFirstCommitWaitsForAndRespectsAnotherProgramOnItsFile) {
    // Another program acts after open() has created the file but before the first commit. That
    // commit must neither ignore its lock nor replace what it wrote.
    struct Case {
        const char* what;
        std::function<void(sqlite3* other)> meanwhile;  // done by another program between open and first commit
        bool firstCommits;
        const char* other;  // the other program's row, as the store reads it afterwards
    } cases[] = {
        {"holds a lock on it past the wait", [](sqlite3* other) { sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr); },
         false, nullptr},
        {"wrote a table of its own into it",
         [](sqlite3* other) {
             sqlite3_exec(other, "CREATE TABLE settings (id INTEGER PRIMARY KEY autoincrement, name, value);"
                                 "INSERT INTO settings (name, value) VALUES ('userName', 'other');",
                          nullptr, nullptr, nullptr);
         },
         true, "other"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(dir.path());
        std::filesystem::create_directories(dir.path());
        ASSERT_EQ(store.open(file).status, Store::OpenStatus::opened);
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
        // The connection stays open through the next call, so in the first case the lock is still
        // held when createTables() tries to commit.
        c.meanwhile(other);
        EXPECT_EQ(store.createTables([](app::Batch& b) { b.insertMissing(Table::settings, "language", "PL"); }),
                  c.firstCommits);
        // Releases the lock of the first case. In the second no transaction is open, and the error
        // this gives is ignored.
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(other);
        // What the other program did is still there, and the store's rows come the usual way.
        ASSERT_TRUE(store.createTables([](app::Batch& b) { b.insertMissing(Table::settings, "language", "PL"); }));
        EXPECT_EQ(store.read(Table::settings, "language"), "PL");
        // In the second case the foreign row must still be there next to the store's own, proof
        // that the file was not swapped for a fresh one.
        EXPECT_EQ(store.read(Table::settings, "userName"),
                  c.other ? std::optional<std::string>(c.other) : std::nullopt);
        store.close();
    }
}

TEST_F(StoreOpenTest, AFileThatIsNoDatabaseIsKeptAsideAndAFreshStoreStarts) {
    const std::string garbage = "These bytes are not a database, but somebody's progress may hide in them.";
    dir.write("pushups.sqlite", garbage);

    const Store::OpenResult result = store.open(file);

    ASSERT_EQ(result.status, Store::OpenStatus::replacedDamaged);
    EXPECT_TRUE(result.created);
    // The stamp is the fixture's clock in UTC: 03:04:05 on 2026-01-01 becomes 20260101T030405Z.
    EXPECT_EQ(result.damagedCopy, dir / "pushups.sqlite.damaged-20260101T030405Z");
    // The file is kept byte for byte, unreadable as it is, while the store goes on with an empty
    // database.
    EXPECT_EQ(contentOf(result.damagedCopy), garbage);
    ASSERT_TRUE(store.createTables());
    ASSERT_TRUE(store.insert(Table::settings, "language", "ENG"));
    EXPECT_EQ(store.read(Table::settings, "language"), "ENG");
}

TEST_F(StoreOpenTest, ADatabaseWithDamagedPagesIsKeptAsideToo) {
    {
        ASSERT_EQ(store.open(file).status, Store::OpenStatus::opened);
        ASSERT_TRUE(store.createTables());
        ASSERT_TRUE(store.transaction([](app::Batch& b) {
            // Enough rows to spread over several pages, so that the overwritten one lies inside
            // the file, as the size check below confirms.
            for (int i = 0; i < 400; ++i) b.appendHistory({"Mar 07 2020", std::to_string(i), "program0", "", "0"});
        }));
        store.close();
    }
    // Overwrite the second page, leaving the file header intact.
    const std::string original = contentOf(file);
    ASSERT_GT(original.size(), 3 * 4096u);
    {
        // Opened for both reading and writing, because output alone would truncate the file.
        std::fstream out(file, std::ios::in | std::ios::out | std::ios::binary);
        // With pages of 4096 bytes the second begins at this offset. The header in the first stays
        // valid, so only a look beyond it can find the damage.
        out.seekp(4096);
        out << std::string(4096, '\xA5');
    }
    const std::string damaged = contentOf(file);

    const Store::OpenResult result = store.open(file);

    ASSERT_EQ(result.status, Store::OpenStatus::replacedDamaged);
    EXPECT_EQ(contentOf(result.damagedCopy), damaged);
    ASSERT_TRUE(store.createTables());
    EXPECT_TRUE(store.readHistory().dates.empty());
}

TEST_F(StoreOpenTest, ASecondDamageInTheSameSecondDoesNotOverwriteTheFirstCopy) {
    dir.write("pushups.sqlite", "first damaged file");
    const auto first = store.open(file);
    store.close();
    // The test does not move the clock, so both copies would get the same stamp and the second
    // needs a name of its own.
    dir.write("pushups.sqlite", "second damaged file");
    const auto second = store.open(file);
    ASSERT_EQ(second.status, Store::OpenStatus::replacedDamaged);
    EXPECT_NE(first.damagedCopy, second.damagedCopy);
    EXPECT_EQ(contentOf(first.damagedCopy), "first damaged file");
    EXPECT_EQ(contentOf(second.damagedCopy), "second damaged file");
}

TEST_F(StoreOpenTest, AStoreThatCannotBeOpenedIsToldApartAndNothingIsMadeInItsPlace) {
    struct Case {
        const char* what;
        std::function<void()> prepare;
        app::StoreProblem problem;
    };
    // Held outside the cases because the lock must last after prepare() has returned, until open()
    // has been tried.
    std::unique_ptr<OtherConnection> holder;
    bool hotJournal = false;
    const Case cases[] = {
        {"a directory", [&] { std::filesystem::create_directory(file); }, app::StoreProblem::notOpen},
        {"a link to nothing", [&] { std::filesystem::create_symlink(dir / "elsewhere.sqlite", file); },
         app::StoreProblem::notOpen},
        {"locked past the wait",
         [&] {
             holder = std::make_unique<OtherConnection>(file);
             holder->exec("CREATE TABLE statistic (id INTEGER PRIMARY KEY autoincrement, name, value);");
             holder->exec("BEGIN EXCLUSIVE;");
         },
         app::StoreProblem::locked},
        // A journal left by a crash that cannot be rolled back, the folder being read-only.
        {"a hot journal in a read-only folder",
         [&] {
             OtherConnection(file).exec("CREATE TABLE statistic (id INTEGER PRIMARY KEY autoincrement, name, value);");
             hotJournal = true;
         },
         app::StoreProblem::notOpen},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes whatever the last case left, be it a directory, a file or a link; of a link only
        // the link itself goes.
        std::filesystem::remove_all(file);
        hotJournal = false;
        c.prepare();
        store.setFaultHook([&](std::string_view sql) {
            return hotJournal && sql.starts_with("PRAGMA") ? SQLITE_READONLY_ROLLBACK : SQLITE_OK;
        });
        // symlink_status() does not follow the link, so a link replaced by a regular file would
        // show as a change of type.
        const auto status = std::filesystem::symlink_status(file).type();

        const auto result = store.open(file);

        EXPECT_EQ(result.status, Store::OpenStatus::failed);
        EXPECT_EQ(result.problem, c.problem);
        EXPECT_FALSE(store.isOpen());
        EXPECT_EQ(std::filesystem::symlink_status(file).type(), status) << "the file is left as it was";
        // Opening through the dangling link could have created its target; none may appear.
        EXPECT_FALSE(std::filesystem::exists(dir / "elsewhere.sqlite"));
        // Closes the other connection and with it the lock, before the next round removes the
        // file.
        holder.reset();
        store.setFaultHook({});
    }
}

TEST_F(StoreOpenTest, WritesWithoutAnOpenDatabaseFailAndAreReported) {
    int reported = 0;
    store.setWriteFailureHandler([&](app::StoreProblem problem) {
        ++reported;
        EXPECT_EQ(problem, app::StoreProblem::notOpen);
    });
    // The store was never opened. The write fails and is reported once as notOpen, and the read
    // after it gives nothing.
    EXPECT_FALSE(store.insert(Table::settings, "language", "ENG"));
    EXPECT_EQ(reported, 1);
    EXPECT_EQ(store.read(Table::settings, "language"), std::nullopt);
}

}  // namespace
