#pragma once
#include <functional>
#include <optional>
#include <string>
#include <variant>

#include "engine/display/Text.h"
#include "engine/widgets/Widget.h"

namespace engine {

class Fonts;
class Image;
class Rect;

// A picture face; without a pressed picture the same one is darkened while pressed.
struct ButtonImage {
    std::string path;
    std::string pressedPath;
    std::optional<Color> tint;
};

// A rounded rectangle face.
struct ButtonShape {
    Color fill;
    Color pressedFill;
    float cornerRadius = 0;
};

struct ButtonLabel {
    std::string text;
    TextStyle style;
    std::optional<Color> pressedColor;
};

struct ButtonOptions {
    float width = 0, height = 0;
    std::variant<ButtonImage, ButtonShape> face;
    std::optional<ButtonLabel> label;
    // When the finger comes down on the button.
    std::function<void()> onPress;
    // When the finger lifts over the button; not after a cancelled touch
    // (a scroll view took the drag) nor when it lifts elsewhere.
    std::function<void()> onRelease;
};

// A pressable face with an optional centred label. Centred on (x, y) by default.
// Shows its pressed look while the finger that pressed it is over it. A
// disabled button is dimmed and lets touches pass to what lies below.
class Button : public Widget {
public:
    Button(Fonts& fonts, ButtonOptions options);

    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    bool isPressed() const { return pressed_; }
    // Sets the label's text, creating the label in the default style if the button had none.
    void setLabel(const std::string& text);

private:
    bool handleTouch(const TouchEvent& e);
    void showPressed(bool pressed);

    Fonts& fonts_;
    ButtonOptions options_;
    Image* image_ = nullptr;
    Image* pressedImage_ = nullptr;
    Rect* shape_ = nullptr;
    Text* label_ = nullptr;
    bool enabled_ = true;
    bool pressed_ = false;
    std::optional<int> touchId_;  // the finger that pressed the button
};

}  // namespace engine
