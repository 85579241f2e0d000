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
};

}  // namespace app
