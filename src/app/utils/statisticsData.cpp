/*
 * Turns the stored history into the lists the charts draw. Each row's date is split and its value
 * parsed; a row that fails either is logged and dropped, one outside the period is dropped
 * silently, and the rest go to the full list and to one of the two category lists. Parsing is
 * strict for numbers and loose for dates, where only runs of letters and digits count.
 */
#include "app/utils/statisticsData.h"

#include <cctype>
#include <charconv>

namespace app {

namespace {

// The cast matters: std::isalpha is undefined for a negative char, which a byte above 127 can be.
bool isLetter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The run of characters of the kind that starts at or after `from`; empty when none.
template <class Kind>
std::string_view nextRun(std::string_view text, size_t& from, Kind kind) {
    while (from < text.size() && !kind(text[from])) ++from;
    const size_t start = from;
    while (from < text.size() && kind(text[from])) ++from;
    return text.substr(start, from - start);
}

bool keptBy(StatisticsPeriod period, const SplitDate& row, const std::optional<SplitDate>& today) {
    if (period == StatisticsPeriod::all) return true;
    // Months are compared as spelled, so "Mar" does not match "March"; without a readable today,
    // only the period "all" keeps rows.
    if (!today || row.month != today->month || row.year != today->year) return false;
    // With today on the 15th, a row of the 8th is 7 days back and stays, one of the 7th is 8 back
    // and goes.
    return period == StatisticsPeriod::month || today->day - row.day < 8;
}

}  // namespace

std::string_view periodWord(StatisticsPeriod period) {
    switch (period) {
        case StatisticsPeriod::week: return "week";
        case StatisticsPeriod::month: return "month";
        case StatisticsPeriod::all: return "all";
    }
    return "all";
}

std::optional<SplitDate> splitHistoryDate(std::string_view date) {
    size_t at = 0;
    const std::string_view month = nextRun(date, at, isLetter);
    // Starting over lets the month stand before or after the day: "Mar 5 2024" and "5 Mar 2024"
    // split alike. The year search then goes on from the day's end.
    at = 0;
    const std::string_view day = nextRun(date, at, isDigit);
    const std::string_view year = nextRun(date, at, isDigit);
    SplitDate split;
    split.month = std::string(month);
    auto read = [](std::string_view digits, int64_t& out) {
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), out);
        return !digits.empty() && error == std::errc() && end == digits.data() + digits.size();
    };
    if (month.empty() || !read(day, split.day) || !read(year, split.year)) return std::nullopt;
    return split;
}

std::optional<int64_t> wholeNumber(std::string_view text) {
    // from_chars takes a minus but no plus; a plus is allowed before digits only.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        // Refuses "+" alone and also "+-5", which from_chars would otherwise read as -5.
        if (text.empty() || !isDigit(text.front())) return std::nullopt;
    }
    int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

const std::vector<ChartEntry>& StatisticsCategories::forTab(int tab) const {
    if (tab == 2) return tests;
    if (tab == 3) return workouts;
    return all;
}

StatisticsCategories loadStatistics(const History& history, StatisticsPeriod period, std::string_view today,
                                    platform::Log& log) {
    const auto todaySplit = splitHistoryDate(today);
    StatisticsCategories out;
    // The other columns are read by the same index unchecked, so they must be at least as long as
    // dates.
    const size_t n = history.dates.size();
    for (size_t i = 0; i < n; ++i) {
        const std::string& date = history.dates[i];
        const auto split = splitHistoryDate(date);
        const auto value = wholeNumber(history.values[i]);
        if (!split || !value) {
            log.line("statistics: history row " + std::to_string(i + 1) + " left out: " +
                     (!split ? "date \"" + date + "\" is not month, day and year"
                             : "value \"" + history.values[i] + "\" is not a whole number"));
            continue;
        }
        if (!keptBy(period, *split, todaySplit)) continue;
        ChartEntry entry{date, *value, history.programs[i], history.days[i], history.results[i]};
        (entry.program == "program0" ? out.tests : out.workouts).push_back(entry);
        // Moved last, after the category list has taken its copy.
        out.all.push_back(std::move(entry));
    }
    return out;
}

}  // namespace app
