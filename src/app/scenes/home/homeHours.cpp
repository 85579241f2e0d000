#include "app/scenes/home/homeHours.h"

#include "app/utils/nextTraining.h"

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
    // Now, broken down in UTC the same way as the stored moment was.
    const UtcMoment now = nextTrainingMoment(nowSeconds, 0);
    const int days = daysAhead(nextTrainingDay, now.dayOfYear, now.year);
    if (days <= 0) return 0;
    // Counted in whole hours of the clock, as the stored moment has no minutes.
    return 24 * days + nextTrainingHour - now.hour;
}

}  // namespace app
