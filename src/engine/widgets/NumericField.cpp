/*
 * Keeps a string of digits, draws it with a caret and edits it while the field holds the runtime's
 * keyboard. Typed text, key events and keypad presses all end in type, deleteBack or submit, which
 * do nothing without focus. Giving up focus means clearing the text input sink: its release hook
 * calls endEditing, which hides the caret and keypad and reports the end. The same path serves
 * when another field takes the keyboard.
 */
#include "engine/widgets/NumericField.h"

#include "engine/Runtime.h"
#include "engine/display/Line.h"
#include "engine/display/Rect.h"

namespace engine {

namespace {

void notify(const std::function<void(const std::string&)>& callback, const std::string& text) {
    // Calls a copy, so replacing the stored function during the call does not destroy the one that
    // is running.
    if (auto action = callback) action(text);
}

}  // namespace

NumericField::NumericField(Runtime& runtime, NumericFieldOptions options)
    : Widget(options.width, options.height, 0, 0), runtime_(runtime), options_(std::move(options)) {
    auto& hitArea = body().add<Rect>(width, height);
    hitArea.setAnchor(0, 0);
    hitArea.fillColor.reset();
    hitArea.hitTestable = true;
    shown_ = &body().add<Text>(runtime_.fonts(), "", options_.style);
    const float lineHeight = float(shown_->lineHeight());
    caret_ = &body().add<Line>(0.f, lineHeight, 2.f, options_.caretColor);
    caret_->visible = false;
    // Needs both shown_ and caret_, so it comes after they are created.
    setText(options_.text);
    onTap = [this] { setFocus(true); };
}

NumericField::~NumericField() {
    if (focused_) {
        // Cleared before the sink, so that endEditing returns at once if the release hook reaches
        // it: destruction does not report onEnded.
        focused_ = false;
        runtime_.setKeyFocus({});
        runtime_.setTextInputSink({});
    }
    // Destroyed at once: this destructor may itself run while the stage empties
    // its queue of removed objects, which must not grow meanwhile.
    if (auto* keypad = keypad_.get())
        if (Group* layer = keypad->parent()) layer->remove(keypad);
}

void NumericField::setText(const std::string& text) {
    text_.clear();
    // Text set by code passes the same filter as typing: with maxLength 3, "a12b34" becomes "123".
    append(text);
    showText();
}

bool NumericField::append(const std::string& typed) {
    bool changed = false;
    for (char c : typed) {
        // Works on bytes: those of a multi-byte UTF-8 character are never in '0'..'9', so such
        // characters are dropped whole.
        if (c < '0' || c > '9') continue;
        if (options_.maxLength > 0 && text_.size() >= options_.maxLength) break;
        text_.push_back(c);
        changed = true;
    }
    return changed;
}

void NumericField::showText() {
    // Set first, because textWidth() below measures the new text.
    shown_->setText(text_);
    const float middle = height / 2, textWidth = shown_->textWidth();
    float caretX = 0;
    switch (options_.style.align) {
        case TextAlign::left:
            shown_->setAnchor(0, 0.5f);
            shown_->setPosition(options_.padding, middle);
            caretX = options_.padding + textWidth;
            break;
        case TextAlign::center:
            shown_->setAnchor(0.5f, 0.5f);
            shown_->setPosition(width / 2, middle);
            // The right edge of the centred digits: in a width of 100, digits 40 wide span 30 to
            // 70, so caretX is 70 and the caret stands at 71.
            caretX = (width + textWidth) / 2;
            break;
        case TextAlign::right:
            shown_->setAnchor(1, 0.5f);
            shown_->setPosition(width - options_.padding, middle);
            caretX = width - options_.padding;
            break;
    }
    caret_->setPosition(caretX + 1, middle - caret_->dy / 2);
}

void NumericField::setFocus(bool focused) {
    // Makes a repeated call harmless: the sink is not replaced and no second keypad is added.
    if (focused == focused_) return;
    if (!focused) {
        runtime_.setTextInputSink({});  // runs our release hook, which ends the editing
        return;
    }
    // The handlers stay with the runtime, so they hold a Ref and test it at each call instead of
    // capturing this.
    auto self = ref(this);
    // Taking the keyboard ends the editing of the field that held it.
    runtime_.setTextInputSink(
        [self](const std::string& typed) {
            if (auto* field = self.get()) field->type(typed);
        },
        [self] {
            if (auto* field = self.get()) field->endEditing();
        });
    // Must follow setTextInputSink: the field that loses the keyboard clears the key focus in its
    // endEditing, which would wipe a handler set earlier.
    runtime_.setKeyFocus([self](const KeyEvent& e) {
        auto* field = self.get();
        return field && field->handleKey(e);
    });
    focused_ = true;
    caret_->visible = true;
    if (options_.keypad == KeypadMode::onScreen && options_.keypadLayer) showKeypad();
}

void NumericField::showKeypad() {
    auto self = ref(this);
    NumericKeypadActions actions{
        [self](char digit) {
            if (auto* field = self.get()) field->type(std::string(1, digit));
        },
        [self] {
            if (auto* field = self.get()) field->deleteBack();
        },
        [self] {
            if (auto* field = self.get()) field->submit();
        }};
    auto& keypad = options_.keypadLayer->add<NumericKeypad>(runtime_.fonts(), runtime_.width(), options_.keypadLook,
                                                            std::move(actions));
    // Rests on the bottom edge: a keypad 246 high on a height of 640 is placed at y = 394.
    keypad.setPosition(0, runtime_.height() - keypad.height);
    keypad_ = keypad.ref(&keypad);
}

void NumericField::endEditing() {
    // Makes the end of editing happen, and be reported, once per focus.
    if (!focused_) return;
    focused_ = false;
    caret_->visible = false;
    runtime_.setKeyFocus({});
    // The keypad's own OK key can lead here through submit, so its callback may still be running.
    if (auto* keypad = keypad_.get()) keypad->removeSelf();
    keypad_ = {};
    notify(options_.onEnded, text_);
}

void NumericField::type(const std::string& typed) {
    // Input that adds nothing, such as letters or digits beyond the maximum length, causes no
    // redraw and no report.
    if (!focused_ || !append(typed)) return;
    showText();
    notify(options_.onEditing, text_);
}

void NumericField::deleteBack() {
    if (!focused_ || text_.empty()) return;
    // text_ holds one byte per digit, so this removes exactly one digit.
    text_.pop_back();
    showText();
    notify(options_.onEditing, text_);
}

void NumericField::submit() {
    if (!focused_) return;
    // Reported while the field still has focus; onEnded follows through setFocus and the release
    // hook.
    notify(options_.onSubmitted, text_);
    setFocus(false);
}

bool NumericField::handleKey(const KeyEvent& event) {
    if (!focused_ || (event.name != "deleteBack" && event.name != "enter")) return false;
    // Acts on down only, but the key's other phases are also answered as used.
    if (event.phase == KeyPhase::down) {
        if (event.name == "deleteBack")
            deleteBack();
        else
            submit();
    }
    return true;
}

}  // namespace engine
