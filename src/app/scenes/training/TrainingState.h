#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace app {

// One training of a program day, made afresh at each start. The set targets are
// the training's own copy: plus and minus never reach the program table.
struct TrainingState {
    int program = 0;
    int day = 0;
    int dayCount = 0;  // days of the program, to recognise its last day
    int level = 0;     // level reached when the day is completed
    int rest = 0;      // seconds between two sets
    std::vector<int> targets;
    int setNumber = 1;      // the set being done, 1-based
    int64_t done = 0;       // push-ups of the finished sets
    int64_t planned = 0;    // sum of the targets as adjusted
    int64_t dayTarget = 0;  // sum of the table's targets; completing needs at least this
    int64_t startTime = 0;  // wall-clock seconds
    std::string startDate;  // "Mar 05 2020"

    int setCount() const { return int(targets.size()); }
    int& target() { return targets[size_t(setNumber - 1)]; }
    bool onLastSet() const { return setNumber == setCount(); }
};

}  // namespace app
