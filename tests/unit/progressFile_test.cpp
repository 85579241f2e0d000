// The progress written to a file and read back by the command-line export and
// import, against a real store in a temporary data directory.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/data/store.h"
#include "app/progressCommands.h"
#include "app/utils/progressFile.h"
#include "support/TempDir.h"
#include "support/VirtualClock.h"

using app::HistoryRow;
using app::Store;
using app::Table;

namespace {

// Keeps the database in one directory and the exchanged files in another. The helpers open a store
// only for their own duration, so the commands under test and the later checks each work on the
// file through a connection of their own.
class ProgressFile : public testing::Test {
protected:
    // Opens the same database file at each call, creating it the first time. The sleep function
    // does nothing, so a retry costs no time. The checks are EXPECT because ASSERT needs a
    // function that returns void.
    std::unique_ptr<Store> openStore() {
        auto store = std::make_unique<Store>(log_, clock_, [](std::chrono::milliseconds) {});
        EXPECT_NE(store->open(data_ / std::string(Store::fileName)).status, Store::OpenStatus::failed);
        EXPECT_TRUE(store->createTables());
        return store;
    }
    void fill(const std::vector<HistoryRow>& rows) {
        auto store = openStore();
        // The rows are inserted, not updated, because an update of a missing name succeeds without
        // writing anything.
        for (const auto& [key, value] : kProgress) store->insert(Table::statistic, key, value);
        for (const auto& row : rows) store->appendHistory(row);
    }
    // Everything the export and the import deal with, as stored, in one text.
    std::string snapshot() {
        auto store = openStore();
        const auto p = app::CloudService::readStoredProgress(*store);
        if (!p) return "(unreadable)";
        return p->currentProgram + "|" + p->currentDay + "|" + p->total + "|" + p->level + "|" + p->programChange + "|" +
               app::CloudService::historyText(store->readHistory());
    }
    static std::string read(const std::filesystem::path& file) {
        // Binary mode keeps line ends as they are in the file; the CSV test compares its \r\n byte
        // for byte.
        std::ifstream in(file, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Returns the command's exit code, 0 for success. Messages gather in out_ and err_ over all
    // calls of a test.
    int exportTo(const std::string& name) { return app::exportProgress(data_.path(), files_ / name, out_, err_); }
    int importFrom(const std::string& name) { return app::importProgress(data_.path(), files_ / name, out_, err_); }

    // These are the names of the database rows. The exported file uses others: currentLevel 33
    // appears there as "level": "33".
    static inline const std::vector<std::pair<std::string, std::string>> kProgress{
        {"currentProgram", "7"}, {"currentDay", "4"}, {"total", "1234"}, {"currentLevel", "33"}, {"programChange", "0"}};

    TempDir data_, files_;
    platform::Log log_{platform::Log::Echo::quiet};
    fakes::VirtualClock clock_;
    std::ostringstream out_, err_;
};

}  // namespace

TEST_F(ProgressFile, ARoundTripThroughJsonGivesTheSameStore) {
    // The rows cover an empty day, a filled day, both results and a program without a number, so a
    // list that dropped empty cells would come out shorter than the others.
    fill({{"Mar 05 2020", "25", "program0", "", "0"}, {"Mar 07 2020", "31", "program3", "1", "1"},
          {"Apr 01 2020", "40", "Custom", "", "1"}});
    const std::string before = snapshot();
    ASSERT_EQ(exportTo("progress.json"), 0) << err_.str();
    const std::string file = read(files_ / "progress.json");
    // The backup's form: the values as strings under its names, the history as its JSON text.
    EXPECT_NE(file.find(R"("history": "[[\"Mar 05 2020\",\"Mar 07 2020\",\"Apr 01 2020\"],[\"25\",\"31\",\"40\"],)"
                        R"([\"program0\",\"program3\",\"Custom\"],[\"\",\"1\",\"\"],[\"0\",\"1\",\"1\"]]")"),
              std::string::npos)
        << file;
    EXPECT_NE(file.find(R"("current_program": "7")"), std::string::npos) << file;
    EXPECT_NE(file.find(R"("level": "33")"), std::string::npos) << file;

    // Other progress replaces it; the import brings the exported one back whole.
    {
        // The enclosing block closes this store before the import opens the same file.
        auto store = openStore();
        store->update(Table::statistic, "total", "5");
        store->update(Table::statistic, "currentProgram", "2");
        store->appendHistory({"May 01 2021", "3", "program1", "2", "0"});
    }
    // Kept to recognise the copy: it must hold this changed state, not the exported one.
    const std::string changed = snapshot();
    ASSERT_EQ(importFrom("progress.json"), 0) << err_.str();
    EXPECT_EQ(snapshot(), before);
    // The database as it was before the import is kept beside it, and opens with the old progress.
    std::optional<std::filesystem::path> copy;
    // The end of the copy's name varies, so it is found by its prefix.
    for (const auto& entry : std::filesystem::directory_iterator(data_.path()))
        if (entry.path().filename().string().starts_with("pushups.sqlite.before-import-")) copy = entry.path();
    ASSERT_TRUE(copy);
    EXPECT_NE(out_.str().find(copy->string()), std::string::npos) << out_.str();
    // The rename replaces the imported database with the copy, and snapshot() then reads the copy
    // under the store's usual name.
    std::filesystem::rename(*copy, data_ / std::string(Store::fileName));
    EXPECT_EQ(snapshot(), changed);
}

TEST_F(ProgressFile, AValueMissingOrOfTheWrongFormIsExportedAsTheAppReadsIt) {
    {
        auto store = openStore();
        // "seven" is no number and is exported as "0", as are the three values with no row at all.
        // The well-formed "1" below must pass unchanged.
        store->insert(Table::statistic, "currentProgram", "seven");
        store->insert(Table::statistic, "programChange", "1");
    }
    ASSERT_EQ(exportTo("progress.json"), 0) << err_.str();
    const std::string file = read(files_ / "progress.json");
    for (const char* shown : {R"("current_program": "0")", R"("current_day": "0")", R"("total": "0")",
                              R"("level": "0")", R"("change_program": "1")"})
        EXPECT_NE(file.find(shown), std::string::npos) << shown << "\n" << file;
    // The fallbacks written by the export must themselves be values the import accepts.
    EXPECT_EQ(importFrom("progress.json"), 0) << err_.str();
}

TEST_F(ProgressFile, CsvHasAHeaderAndQuotesOnlyWhatNeedsQuoting) {
    // One cell holds a comma, another holds quotes and a line break. Those two are quoted in the
    // output, with inner quotes doubled, while empty cells stay bare.
    fill({{"Mar 05 2020", "25", "program0", "", "0"}, {"Mar 06 2020", "12", "program,7", "4", "0"},
          {"Mar 07 2020", "9", "say \"hi\"\nnow", "", "1"}});
    ASSERT_EQ(exportTo("history.csv"), 0) << err_.str();
    EXPECT_EQ(read(files_ / "history.csv"),
              "date,value,program,day,result\r\n"
              "Mar 05 2020,25,program0,,0\r\n"
              "Mar 06 2020,12,\"program,7\",4,0\r\n"
              "Mar 07 2020,9,\"say \"\"hi\"\"\nnow\",,1\r\n");
    EXPECT_NE(out_.str().find("3 history rows"), std::string::npos) << out_.str();
}

TEST_F(ProgressFile, ADamagedImportChangesNothingAndSaysWhatAndWhere) {
    fill({{"Mar 05 2020", "25", "program0", "", "0"}});
    const std::string before = snapshot();
    // Five acceptable values, so a case built on them can fail only by its history.
    const std::string values = R"("current_program":"3","current_day":"2","total":"56","level":"9","change_program":"0")";
    // The history is a JSON string that itself holds JSON text. The callers' raw strings therefore
    // carry \" for each inner quote, which the outer parse turns into a plain one.
    auto withHistory = [&values](const std::string& lists) {
        return "{" + values + R"(,"history":")" + lists + "\"}";
    };
    // The text of a file to import and a part of the message it must produce.
    struct Case {
        std::string text, said;
    };
    // The list goes from the whole file to the single cell: no object, a missing key, a value out
    // of form, lists of the wrong number or length, then one bad cell for each of the five lists.
    // Lists and rows are counted from 1 in the messages, so the second date is "list 1 (dates),
    // row 2".
    const std::vector<Case> cases{
        {"", "not a JSON object"},
        {"[1,2]", "not a JSON object"},
        {"{" + values + "}", "\"history\" is missing"},
        {R"({"current_day":"2","total":"56","level":"9","change_program":"0","history":"[]"})",
         "\"current_program\" is missing"},
        {R"({"current_program":"21","current_day":"2","total":"56","level":"9","change_program":"0","history":"[]"})",
         "\"current_program\": \"21\" is not a program"},
        {R"({"current_program":3,"current_day":"2","total":"56","level":"9","change_program":"0","history":"[]"})",
         "\"current_program\": 3 is not"},
        {R"({"current_program":"3","current_day":"2","total":"-4","level":"9","change_program":"0","history":"[]"})",
         "\"total\": \"-4\""},
        {R"({"current_program":"3","current_day":"2","total":"4","level":"9","change_program":"true","history":"[]"})",
         "\"change_program\""},
        {withHistory(R"([[\"Mar 05 2020\"],[\"25\"],[\"program3\"],[\"1\"]])"), "not an array of five lists"},
        {withHistory(R"([[\"Mar 05 2020\",\"Mar 06 2020\"],[\"25\"],[\"program3\"],[\"1\"],[\"1\"]])"),
         "\"history\": list 2: not a list as long as the first (2)"},
        {withHistory(R"([[\"Mar 05 2020\"],[\"25\"],[\"program3\"],[1],[\"1\"]])"),
         "\"history\": list 4, row 1: 1 is not a string"},
        {withHistory(R"([[\"Mar 05 2020\",\"06.03.2020\"],[\"25\",\"3\"],[\"program3\",\"program3\"],[\"1\",\"2\"],[\"1\",\"1\"]])"),
         "list 1 (dates), row 2: \"06.03.2020\""},
        {withHistory(R"([[\"Mar 05 2020\"],[\"2.5\"],[\"program3\"],[\"1\"],[\"1\"]])"), "list 2 (values), row 1: \"2.5\""},
        {withHistory(R"([[\"Mar 05 2020\"],[\"25\"],[\"program33\"],[\"1\"],[\"1\"]])"), "list 3 (programs), row 1"},
        {withHistory(R"([[\"Mar 05 2020\"],[\"25\"],[\"program3\"],[\"0\"],[\"1\"]])"), "list 4 (days), row 1"},
        {withHistory(R"([[\"Mar 05 2020\"],[\"25\"],[\"program3\"],[\"1\"],[\"yes\"]])"), "list 5 (results), row 1"},
    };
    for (const auto& c : cases) {
        // The stream is a temporary that closes at the end of the statement, so the text is in the
        // file before the import reads it.
        std::ofstream(files_ / "bad.json", std::ios::binary | std::ios::trunc) << c.text;
        // Fresh streams for each case, so a message from an earlier one cannot satisfy the search.
        std::ostringstream out, err;
        EXPECT_EQ(app::importProgress(data_.path(), files_ / "bad.json", out, err), 1) << c.text;
        EXPECT_NE(err.str().find(c.said), std::string::npos) << c.text << "\n" << err.str();
        EXPECT_NE(err.str().find("nothing was changed"), std::string::npos) << err.str();
        EXPECT_EQ(out.str(), "");
        EXPECT_EQ(snapshot(), before) << c.text;
    }
    EXPECT_EQ(importFrom("missing.json"), 1);
    EXPECT_NE(err_.str().find("cannot read"), std::string::npos) << err_.str();
    EXPECT_EQ(snapshot(), before);

    // The same file with its cells in their forms goes in.
    std::ofstream(files_ / "good.json", std::ios::binary | std::ios::trunc)
        << withHistory(R"([[\"Mar 05 2020\"],[\"25\"],[\"program3\"],[\"1\"],[\"1\"]])");
    ASSERT_EQ(importFrom("good.json"), 0) << err_.str();
    auto store = openStore();
    EXPECT_EQ(store->read(Table::statistic, "total"), "56");
    EXPECT_EQ(store->readHistory().programs, std::vector<std::string>{"program3"});
}
