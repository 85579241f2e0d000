#pragma once
#include <cstddef>
#include <functional>
#include <string>

#include "engine/display/Text.h"
#include "engine/input/TouchEvent.h"
#include "engine/widgets/NumericKeypad.h"
#include "engine/widgets/Widget.h"

namespace engine {

class Line;
class Runtime;

enum class KeypadMode { none, onScreen };

struct NumericFieldOptions {
    float width = 0, height = 0;
    TextStyle style;  // font, size, colour and alignment of the digits
    std::string text;
    size_t maxLength = 0;  // 0: no limit
    float padding = 4;     // between the box's edge and left- or right-aligned digits
    Color caretColor = Color::rgb(0x202124);
    // With onScreen, focus shows a keypad at the bottom of keypadLayer (the stage's system layer).
    KeypadMode keypad = KeypadMode::none;
    Group* keypadLayer = nullptr;
    NumericKeypadOptions keypadLook;
    std::function<void(const std::string& text)> onEditing;    // after each change by the user
    std::function<void(const std::string& text)> onSubmitted;  // enter or the keypad's OK
    std::function<void(const std::string& text)> onEnded;      // focus lost
};

// A text field for whole numbers. A tap gives it focus: it then receives the
// runtime's typed text and key events, and shows a caret (and its keypad).
// Only the digits of what is typed or pasted are kept, up to the maximum
// length. Enter or OK submits and ends the editing; so does another field
// taking focus. Anchored at its top-left corner by default.
class NumericField : public Widget {
public:
    NumericField(Runtime& runtime, NumericFieldOptions options);
    ~NumericField() override;

    const std::string& text() const { return text_; }
    // Keeps the digits only; reports nothing.
    void setText(const std::string& text);
    void setFocus(bool focused);
    bool hasFocus() const { return focused_; }
    bool isKeypadShown() const { return bool(keypad_); }
    // "deleteBack" removes the last digit, "enter" submits; answers whether the key was used.
    bool handleKey(const KeyEvent& event);

private:
    // Appends the digits of typed text; answers whether the text changed.
    bool append(const std::string& typed);
    void type(const std::string& typed);
    void deleteBack();
    void submit();
    // The keyboard went elsewhere (or was given up): hide caret and keypad, report the end.
    void endEditing();
    void showKeypad();
    void showText();

    Runtime& runtime_;
    NumericFieldOptions options_;
    std::string text_;
    Text* shown_;
    Line* caret_;
    Ref<NumericKeypad> keypad_;
    bool focused_ = false;
};

}  // namespace engine
