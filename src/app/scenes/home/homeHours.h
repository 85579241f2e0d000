#pragma once
#include <cstdint>

namespace app {

// Hours left until the next training stored as a day of the year and an hour
// (both UTC, no year) as seen at nowSeconds; 0 when the training is due, which
// is the whole day of the training itself and any day after it.
int hoursToNextTraining(int nextTrainingDay, int nextTrainingHour, int64_t nowSeconds);

}  // namespace app
