#pragma once
#include <string>

namespace app {

// One of the twelve exercises of the custom training: its texts, its icon and
// the frame sheet of its animation. Frame sizes are in dp.
struct Exercise {
    static constexpr int count = 12;

    int number = 0;
    int frameWidthDp = 0, frameHeightDp = 0;
    int columns = 1, rows = 1, frames = 1;
    // Done once for the right side and once for the left.
    bool twoSided = false;

    std::string titleKey() const { return "exTitle" + std::to_string(number); }
    std::string textKey() const { return "exText" + std::to_string(number); }
    std::string iconPath() const { return "images/exicons/" + std::to_string(number) + ".png"; }
    std::string sheetPath() const { return "images/pushups/" + std::to_string(number) + ".png"; }
    // Frames the information popup plays: the last frame of exercise 12 is left out there.
    int popupFrames() const { return number == 12 ? frames - 1 : frames; }
};

// Exercise n of the catalogue, or null when n is not 1..12.
const Exercise* findExercise(int n);

// Length of one pass of an animation of that many frames.
int animationPassMs(int frames);

}  // namespace app
