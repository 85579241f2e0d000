#pragma once
#include <functional>
#include <string>

#include "engine/display/Text.h"
#include "engine/widgets/Widget.h"

namespace engine {

class Fonts;

struct NumericKeypadOptions {
    float keyHeight = 54;
    float gap = 6;
    Color background = Color::rgb(0xD2D5DB);
    Color keyColor = Color::rgb(0xFFFFFF);
    Color keyPressedColor = Color::rgb(0xAEB3BE);
    float keyCornerRadius = 6;
    TextStyle labelStyle{"Roboto-Regular", 26, Color::rgb(0x202124)};
    std::string okLabel = "OK";
};

struct NumericKeypadActions {
    std::function<void(char digit)> onDigit;
    std::function<void()> onDelete;
    std::function<void()> onOk;
};

// An on-screen keypad for whole numbers: 1–9 in three rows, then delete, 0
// and OK. It takes every touch that lands on it, between the keys too. Its
// height follows from the key height; anchored at its top-left corner by default.
class NumericKeypad : public Widget {
public:
    NumericKeypad(Fonts& fonts, float width, NumericKeypadOptions options, NumericKeypadActions actions);

    static float heightFor(const NumericKeypadOptions& options);
};

}  // namespace engine
