/*
 * Writes progress and training history as CSV or JSON, and reads the JSON form back with strict
 * checks. Two tables drive the work: progressFields() for the single values and historyColumns()
 * for the parallel lists of the history. Each entry joins a name to a pointer to member, a form
 * check and the wording for messages, so the JSON writer and reader share the same names and
 * forms. The CSV form is only written, never parsed here.
 */
#include "app/utils/progressFile.h"

#include <array>
#include <charconv>
#include <functional>
#include <nlohmann/json.hpp>

#include "app/data/statistic.h"
#include "app/utils/statisticsData.h"

namespace app {

namespace {

using nlohmann::json;

// Quotes a field only when it holds a comma, a quote or a line break, and doubles the quotes
// inside: a"b becomes "a""b".
std::string csvField(const std::string& field) {
    if (field.find_first_of(",\"\r\n") == std::string::npos) return field;
    std::string quoted = "\"";
    for (char c : field) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

// Plain decimal digits (no sign, no blanks) within [min, max].
bool isWhole(std::string_view text, int64_t min, int64_t max) {
    int64_t n = 0;
    const char* end = text.data() + text.size();
    // from_chars reports overflow through ec and stops at the first character that is not a digit,
    // so stop == end rules out trailing text. It does accept a minus sign, and "-0" would pass the
    // range test, hence the separate check. Leading zeros are allowed.
    const auto [stop, ec] = std::from_chars(text.data(), end, n);
    return !text.empty() && text[0] != '-' && ec == std::errc() && stop == end && n >= min && n <= max;
}

constexpr int64_t kMaxProgram = statistic::currentProgram.max;

// True for a text that reads as the named value without falling back.
template <class V>
std::function<bool(std::string_view)> formOf(const V& value) {
    // The value is captured by reference, so it must outlive the returned function; the statistic
    // values given in progressFields() do.
    return [&value](std::string_view text) { return parseValue(value, text).has_value(); };
}

// One string value of the JSON file: its member name, where it lives in Progress, and how it is
// checked. A new value needs one more entry in progressFields(), and the reader then demands it in
// every file.
struct ProgressField {
    const char* name;
    std::string CloudService::Progress::*member;
    std::function<bool(std::string_view)> fits;
    std::string fallback;  // what the app reads a missing or wrong-form value as
    const char* form;
};

template <class V>
ProgressField field(const char* name, std::string CloudService::Progress::*member, const V& value, const char* form) {
    return {name, member, formOf(value), formatValue(value, typename V::Type(value.fallback)), form};
}

const std::array<ProgressField, 5>& progressFields() {
    using P = CloudService::Progress;
    // The json type sorts members by name, so this order does not show in the written file; it
    // decides which problem is reported first.
    static const std::array<ProgressField, 5> fields{{
        field("current_program", &P::currentProgram, statistic::currentProgram, "a program, 0 to 20"),
        field("current_day", &P::currentDay, statistic::currentDay, "a day number, 0 or more"),
        field("total", &P::total, statistic::total, "a count, 0 or more"),
        field("level", &P::level, statistic::currentLevel, "a level, 0 or more"),
        field("change_program", &P::programChange, statistic::programChange, "1 or 0"),
    }};
    return fields;
}

// One of the parallel lists in History. The order of the entries is the column order of the CSV
// file and gives the list number in messages, as in "list 2 (values)".
struct HistoryColumn {
    const char* name;       // of the list in the JSON file's messages
    const char* csvHeader;  // of the column in a CSV file
    std::vector<std::string> History::*cells;
    std::function<bool(std::string_view)> fits;
    const char* form;
};

const std::array<HistoryColumn, 5>& historyColumns() {
    static const std::array<HistoryColumn, 5> columns{{
        {"dates", "date", &History::dates, [](std::string_view t) { return splitHistoryDate(t).has_value(); },
         "a date such as Mar 05 2020"},
        {"values", "value", &History::values, [](std::string_view t) { return isWhole(t, 0, INT64_MAX); },
         "a count of push-ups"},
        {"programs", "program", &History::programs,
         [](std::string_view t) {
             // The prefix has seven letters, so "program12" leaves "12" to check. "program" alone
             // leaves an empty text, which isWhole() refuses, and "program21" is out of range.
             return t == "Custom" || (t.starts_with("program") && isWhole(t.substr(7), 0, kMaxProgram));
         },
         "program0 to program20 or Custom"},
        {"days", "day", &History::days, [](std::string_view t) { return t.empty() || isWhole(t, 1, INT64_MAX); },
         "empty or a day number"},
        {"results", "result", &History::results, [](std::string_view t) { return t == "0" || t == "1"; }, "0 or 1"},
    }};
    return columns;
}

}  // namespace

// The comparison is case-sensitive: ".CSV" gives no format.
std::optional<ProgressFormat> progressFormat(const std::filesystem::path& file) {
    const auto extension = file.extension();
    if (extension == ".csv") return ProgressFormat::csv;
    if (extension == ".json") return ProgressFormat::json;
    return std::nullopt;
}

std::string progressCsv(const History& history) {
    std::string out;
    for (const HistoryColumn& c : historyColumns())
        out += std::string(out.empty() ? "" : ",") + c.csvHeader;
    out += "\r\n";
    // The dates set the number of rows and the other lists are indexed without a check, so each
    // must be at least as long. A row reads like Mar 05 2020,30,program3,2,1; an empty history
    // gives the header alone.
    for (size_t i = 0; i < history.dates.size(); ++i) {
        std::string line;
        for (const HistoryColumn& c : historyColumns()) line += (line.empty() ? "" : ",") + csvField((history.*c.cells)[i]);
        out += line + "\r\n";
    }
    return out;
}

std::string progressJson(const CloudService::Progress& progress, const History& history) {
    json doc = json::object();
    // Each value as the app reads it, so that the file always reads back.
    for (const ProgressField& f : progressFields()) {
        const std::string& stored = progress.*f.member;
        doc[f.name] = f.fits(stored) ? stored : f.fallback;
    }
    // Stored as one string holding the history text, not as nested arrays; parseProgressJson()
    // expects exactly that.
    doc["history"] = CloudService::historyText(history);
    // By default dump() throws on text that is not valid UTF-8; the replace handler writes the
    // replacement character instead.
    return doc.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

// Accepts the whole file or nothing: the first problem found ends the reading, and problem is set
// only when nothing is returned.
std::optional<ProgressFile> parseProgressJson(std::string_view text, std::string& problem) {
    const json doc = json::parse(text, nullptr, false);
    if (!doc.is_object()) {
        problem = "the file is not a JSON object";
        return std::nullopt;
    }
    ProgressFile file;
    for (const ProgressField& f : progressFields()) {
        const auto member = doc.find(f.name);
        if (member == doc.end()) {
            problem = std::string("\"") + f.name + "\" is missing";
            return std::nullopt;
        }
        // The type is tested first because get_ref() throws on anything but a string. A bare
        // number is refused too: 5 for current_day gives the message "current_day": 5 is not a day
        // number, 0 or more written as a string.
        if (!member->is_string() || !f.fits(member->get_ref<const std::string&>())) {
            problem = std::string("\"") + f.name + "\": " + member->dump() + " is not " + f.form + " written as a string";
            return std::nullopt;
        }
        file.progress.*f.member = member->get<std::string>();
    }
    const auto history = doc.find("history");
    if (history == doc.end() || !history->is_string()) {
        problem = "\"history\" is missing or not a string";
        return std::nullopt;
    }
    std::string where;
    // Splits the text into lists and explains a failure in where; whether the cells make sense is
    // checked only afterwards.
    auto lists = CloudService::parseHistoryText(history->get_ref<const std::string&>(), &where);
    if (!lists) {
        problem = "\"history\": " + where;
        return std::nullopt;
    }
    for (size_t l = 0; l < historyColumns().size(); ++l) {
        const HistoryColumn& c = historyColumns()[l];
        const auto& cells = (*lists).*c.cells;
        for (size_t i = 0; i < cells.size(); ++i)
            if (!c.fits(cells[i])) {
                // List and row are counted from 1 for the reader. Dumping the cell as JSON puts it
                // in quotes, so an empty one shows as "".
                problem = "\"history\", list " + std::to_string(l + 1) + " (" + c.name + "), row " +
                          std::to_string(i + 1) + ": " + json(cells[i]).dump() + " is not " + c.form;
                return std::nullopt;
            }
    }
    // Moved out only after the last check, since the loop above still reads the lists.
    file.history = std::move(*lists);
    return file;
}

}  // namespace app
