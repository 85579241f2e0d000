#pragma once
// The user's progress in the `statistic` table.
#include "app/data/namedValue.h"

namespace app::statistic {

// Push-ups of all recorded trainings and tests together.
inline constexpr IntValue total{Table::statistic, "total", 0, 0};
// The program followed, 1..20; 0 for none yet.
inline constexpr IntValue currentProgram{Table::statistic, "currentProgram", 0, 0, 20};
// The day of that program to be trained next; 0 for none.
inline constexpr IntValue currentDay{Table::statistic, "currentDay", 0, 0};
// Level number of the last completed program day; 0 for none.
inline constexpr IntValue currentLevel{Table::statistic, "currentLevel", 0, 0};
// Set ("1") while the last day of the program is done and the retest is due.
inline constexpr FlagValue programChange{Table::statistic, "programChange", false, "1", "0"};

}  // namespace app::statistic
