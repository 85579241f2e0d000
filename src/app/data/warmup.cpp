/*
 * Maps a one-based exercise number to its table record, asset names and animation time.
 */
#include "app/data/warmup.h"

namespace app::warmup {

// Exercise 1 is element 0; at() throws for 0 or 13.
const Exercise& exercise(int number) { return exercises.at(size_t(number - 1)); }

std::string sheetPath(int number) { return "images/razminka/" + std::to_string(number) + ".png"; }

std::string textKey(int number) { return "warmtext" + std::to_string(number); }

int animationMs(int number, int frames) {
    if (number == 1) return 2000;
    if (frames > 16) return 2200;
    if (frames > 12) return 1600;
    if (frames == 2) return 2000;
    if (frames == 3) return 3000;
    return 1000;
}

}  // namespace app::warmup
