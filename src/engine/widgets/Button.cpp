/*
 * Builds a face and an optional label inside the widget's body and turns touches into presses. The
 * first finger down is remembered in touchId_, and until it lifts or is cancelled, other fingers
 * change nothing. Looks go through showPressed, which works from options_ rather than from what is
 * on display, so the original colours come back after a press.
 */
#include "engine/widgets/Button.h"

#include "engine/display/Image.h"
#include "engine/display/Rect.h"
#include "engine/input/TouchEvent.h"

namespace engine {

namespace {

constexpr float kDisabledAlpha = 0.45f;
constexpr float kPressedShade = 0.7f;

// Alpha stays as it is; fractions are cut off, so 255 becomes 178.
Color darkened(Color c) {
    auto shade = [](uint8_t v) { return uint8_t(float(v) * kPressedShade); };
    return {shade(c.r), shade(c.g), shade(c.b), c.a};
}

}  // namespace

// The base class reads the size before options is moved from; after that, only options_ holds the
// face and the label.
Button::Button(Fonts& fonts, ButtonOptions options)
    : Widget(options.width, options.height, 0.5f, 0.5f), fonts_(fonts), options_(std::move(options)) {
    const float w = width, h = height;
    auto place = [w, h](DisplayObject& part) {
        part.setAnchor(0, 0);
        part.hitTestable = true;  // the face is what the finger presses
    };
    if (auto* picture = std::get_if<ButtonImage>(&options_.face)) {
        image_ = &body().add<Image>(picture->path, w, h);
        image_->tint = picture->tint;
        place(*image_);
        if (!picture->pressedPath.empty()) {
            pressedImage_ = &body().add<Image>(picture->pressedPath, w, h);
            pressedImage_->tint = picture->tint;
            pressedImage_->visible = false;
            place(*pressedImage_);
        }
    } else {
        const auto& shape = std::get<ButtonShape>(options_.face);
        shape_ = &body().add<Rect>(w, h, shape.fill, shape.cornerRadius);
        place(*shape_);
    }
    if (options_.label) setLabel(options_.label->text);
    onTouch = [this](const TouchEvent& e) { return handleTouch(e); };
}

void Button::setLabel(const std::string& text) {
    if (label_) {
        label_->setText(text);
        return;
    }
    // showPressed reads options_.label whenever label_ is set, so the two must exist together.
    if (!options_.label) options_.label = ButtonLabel{};
    label_ = &body().add<Text>(fonts_, text, options_.label->style);
    label_->setPosition(width / 2, height / 2);
}

void Button::setEnabled(bool enabled) {
    enabled_ = enabled;
    body().alpha = enabled ? 1.f : kDisabledAlpha;
    if (!enabled) {
        // Forgetting the finger means its later lift runs no onRelease, even if the button is
        // enabled again by then.
        touchId_.reset();
        showPressed(false);
    }
}

void Button::showPressed(bool pressed) {
    pressed_ = pressed;
    if (pressedImage_) {
        pressedImage_->visible = pressed;
        image_->visible = !pressed;
    } else if (image_) {
        const auto& picture = std::get<ButtonImage>(options_.face);
        const Color base = picture.tint.value_or(Color{});
        image_->tint = pressed ? std::optional<Color>(darkened(base)) : picture.tint;
    } else {
        const auto& shape = std::get<ButtonShape>(options_.face);
        shape_->fillColor = pressed ? shape.pressedFill : shape.fill;
    }
    if (label_ && options_.label->pressedColor)
        label_->setColor(pressed ? *options_.label->pressedColor : options_.label->style.color);
}

bool Button::handleTouch(const TouchEvent& e) {
    if (!enabled_) return false;
    if (e.phase == TouchPhase::began) {
        if (touchId_) return true;  // another finger already holds it
        touchId_ = e.id;
        showPressed(true);
        if (auto action = options_.onPress) action();
        return true;
    }
    // Events of other fingers are swallowed without effect.
    if (touchId_ != e.id) return true;
    switch (e.phase) {
        // Sliding off shows the button unpressed but keeps the finger, so sliding back presses it
        // again without another onPress.
        case TouchPhase::moved: showPressed(isOver(e)); break;
        case TouchPhase::ended: {
            const bool over = isOver(e);
            // The press is ended before the callback runs, so a callback that asks isPressed gets
            // false, and no member is touched afterwards.
            touchId_.reset();
            showPressed(false);
            // Copied first: the callback may remove the button or replace it.
            if (auto action = options_.onRelease; over && action) action();
            break;
        }
        case TouchPhase::cancelled:
            touchId_.reset();
            showPressed(false);
            break;
        case TouchPhase::began: break;
    }
    return true;
}

}  // namespace engine
