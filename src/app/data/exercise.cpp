/*
 * A fixed exercise table with lookup by number, and the length of an animation pass chosen by
 * frame count.
 */
#include "app/data/exercise.h"

#include <array>

namespace app {

namespace {

// Entry n must sit at index n - 1 for findExercise; columns times rows equals frames.
constexpr std::array<Exercise, Exercise::count> kCatalogue{{
    {1, 308, 162, 2, 4, 8, false},
    {2, 314, 152, 2, 4, 8, false},
    {3, 318, 230, 2, 5, 10, false},
    {4, 334, 202, 2, 4, 8, false},
    {5, 324, 156, 2, 4, 8, false},
    {6, 157, 308, 4, 2, 8, false},
    {7, 318, 230, 2, 5, 10, false},
    {8, 318, 230, 2, 6, 12, false},
    {9, 318, 230, 2, 8, 16, false},
    {10, 318, 230, 4, 4, 16, false},
    {11, 318, 230, 2, 5, 10, true},
    {12, 318, 230, 2, 5, 10, true},
}};

}  // namespace

const Exercise* findExercise(int n) {
    if (n < 1 || n > Exercise::count) return nullptr;
    return &kCatalogue[size_t(n - 1)];
}

// Limits are inclusive: 16 frames still take 1600 ms.
int animationPassMs(int frames) {
    if (frames <= 12) return 1000;
    if (frames <= 16) return 1600;
    return 2200;
}

}  // namespace app
