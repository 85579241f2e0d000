#include "app/homeHours.h"

#include <ctime>

namespace app {

namespace {

// A stored day more than this far ahead in the current year lies in the previous year.
constexpr int kFarDays = 100;
// The longest rest the app sets is four days, so a day early in the next year
// is upcoming only within a week of the turn of the year.
constexpr int kNextYearDays = 7;

bool isLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }
int daysInYear(int year) { return isLeap(year) ? 366 : 365; }

// Whole days from today to the stored day, or 0 when it is today or already past.
int daysAhead(int day, int today, int year) {
    if (day > today) {
        const bool inThisYear = day <= daysInYear(year) && day - today <= kFarDays;
        return inThisYear ? day - today : 0;
    }
    const int acrossTheTurn = daysInYear(year) - today + day;
    return acrossTheTurn <= kNextYearDays ? acrossTheTurn : 0;
}

}  // namespace

int hoursToNextTraining(int nextTrainingDay, int nextTrainingHour, int64_t nowSeconds) {
    const std::time_t now = static_cast<std::time_t>(nowSeconds);
    std::tm utc{};
    gmtime_r(&now, &utc);
    const int year = utc.tm_year + 1900;
    const int today = utc.tm_yday + 1;
    const int days = daysAhead(nextTrainingDay, today, year);
    if (days <= 0) return 0;
    // Counted in whole hours of the clock, as the stored moment has no minutes.
    return 24 * days + nextTrainingHour - utc.tm_hour;
}

}  // namespace app
