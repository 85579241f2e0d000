#pragma once
// Values that travel between the store and its callers.
#include <string>
#include <string_view>
#include <vector>

namespace app {

// The tables that hold one row per named value. Table names in statements come
// only from this enum, never from outside text.
enum class Table { statistic, settings, trainingSettings };

inline std::string_view tableName(Table table) {
    switch (table) {
        case Table::statistic: return "statistic";
        case Table::settings: return "settings";
        case Table::trainingSettings: return "trainingSettings";
    }
    return "statistic";
}

// Why the store refused a read or a write, as far as the user can act on it.
enum class StoreProblem {
    locked,    // another program holds the database past the wait
    readOnly,  // the file or its folder may not be written
    damaged,   // the file or its tables are not what the app made
    full,      // no room left on the disk
    notOpen,   // the database could not be opened at all
    other,
};

// One recorded training or test. Every field is text, as stored: a restored row
// keeps exactly what the server sent.
struct HistoryRow {
    std::string date;     // "%b %d %Y", English month, e.g. "Mar 07 2020"
    std::string value;    // push-ups
    std::string program;  // "program0" (test), "program<N>", or "Custom"
    std::string day;      // day number of a program training, else empty
    std::string result;   // "1" completed, "0" otherwise
};

// The whole history in row order, as five parallel lists.
struct History {
    std::vector<std::string> dates;
    std::vector<std::string> values;
    std::vector<std::string> programs;
    std::vector<std::string> days;
    std::vector<std::string> results;
    // The read was refused: the lists hold nothing, or only the rows before the refusal.
    bool failed = false;
};

}  // namespace app
