#pragma once
// The warm-up's twelve exercises: how each is drawn (its sheet and frames) and how it
// runs. Header-only numbers, so that the asset generator draws the sheets to them.
#include <array>
#include <string>

namespace app::warmup {

// Counted: the screen shows the repetitions and the user moves on; timed: a
// preparation and a countdown per pass. A counted exercise runs timed in auto mode.
enum class Kind { counted, timed };

struct Exercise {
    int frameW, frameH;  // dp
    int columns, rows, frames;
    Kind kind;
    int seconds, passes, repetitions;
};

inline constexpr int exerciseCount = 12;

inline constexpr std::array<Exercise, exerciseCount> exercises{{
    {300, 300, 5, 2, 10, Kind::counted, 15, 2, 10},
    {300, 250, 2, 5, 10, Kind::timed, 20, 2, 20},
    {350, 264, 2, 5, 10, Kind::counted, 30, 2, 20},
    {300, 300, 5, 2, 10, Kind::counted, 20, 2, 20},
    {350, 350, 5, 2, 10, Kind::timed, 20, 1, 20},
    {340, 340, 2, 1, 2, Kind::counted, 30, 1, 15},
    {350, 350, 1, 3, 3, Kind::counted, 30, 1, 20},
    {350, 350, 2, 5, 10, Kind::counted, 20, 2, 10},
    {350, 350, 2, 5, 10, Kind::counted, 20, 4, 10},
    {350, 350, 2, 5, 10, Kind::counted, 20, 4, 20},
    {340, 340, 5, 2, 10, Kind::timed, 30, 2, 20},
    {350, 350, 5, 2, 10, Kind::counted, 30, 1, 20},
}};

// Exercise 1..12.
const Exercise& exercise(int number);
std::string sheetPath(int number);
std::string textKey(int number);
// The time of one cycle through all frames: exercise 1 always 2000 ms, otherwise
// by the frame count.
int animationMs(int number, int frames);

}  // namespace app::warmup
