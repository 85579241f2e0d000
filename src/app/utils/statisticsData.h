#pragma once
// The history as the statistics screen charts it: rows split by category and
// kept by the chosen period, each value read as a whole number.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/data/storeTypes.h"
#include "platform/Log.h"

namespace app {

enum class StatisticsPeriod { week, month, all };

// The literal word the period button shows and the drop-down lists.
std::string_view periodWord(StatisticsPeriod period);

// A date text broken into its first run of letters, its first run of digits and its second.
struct SplitDate {
    std::string month;
    int64_t day = 0;
    int64_t year = 0;
};
std::optional<SplitDate> splitHistoryDate(std::string_view date);

// Decimal digits with an optional sign that fit 64 bits; anything else is no number.
std::optional<int64_t> wholeNumber(std::string_view text);

struct ChartEntry {
    std::string date;
    int64_t value = 0;
    std::string program, day, result;
};

// The three tabs' lists, in table order.
struct StatisticsCategories {
    std::vector<ChartEntry> all, tests, workouts;
    // Tab 1 all, 2 tests, 3 workouts.
    const std::vector<ChartEntry>& forTab(int tab) const;
};

// Keeps the rows of the period relative to today's date (a history date text).
// A row whose date does not split or whose value is no whole number is left
// out with one log line.
StatisticsCategories loadStatistics(const History& history, StatisticsPeriod period, std::string_view today,
                                    platform::Log& log);

}  // namespace app
