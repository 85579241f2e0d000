#pragma once
// The twenty training programs. Program numbers run 1..20 (as stored in
// currentProgram), day numbers 1..programDayCount(program).
#include <vector>

namespace app {

struct ProgramDay {
    int level;              // level reached when the day is completed (1..100)
    int day;                // position of the day in its program
    std::vector<int> sets;  // push-ups of each set, in order
    int rest;               // seconds between two sets
};

inline constexpr int programCount = 20;

// nullptr for a program or day outside the table, including 0 ("none yet").
const ProgramDay* programDay(int program, int day);
// 6 or 3; 0 for a program outside the table.
int programDayCount(int program);
// The push-ups of all sets of the day; a training reaching it is complete.
int dayTotal(const ProgramDay& day);

}  // namespace app
