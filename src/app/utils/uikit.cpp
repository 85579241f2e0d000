#include "app/utils/uikit.h"

#include <cstdio>

#include "app/AppContext.h"
#include "engine/display/Rect.h"

namespace app {

using namespace engine;

Group& addImageButton(AppContext& ctx, Group& parent, const ImageButtonSpec& spec, std::function<void()> onRelease) {
    auto& button = parent.add<Group>();
    button.width = spec.width;
    button.height = spec.height;
    auto& face = button.add<Image>(spec.image, spec.width, spec.height);
    face.tint = spec.tint;
    Text* label = nullptr;
    if (!spec.label.empty()) {
        TextStyle style;
        style.font = spec.font.empty() ? ctx.fontMed : spec.font;
        style.size = spec.fontSize;
        style.color = spec.labelColor;
        style.align = TextAlign::center;
        label = &button.add<Text>(ctx.fonts(), spec.label, style);
    }
    auto setPressed = [&face, label, spec](bool pressed) {
        if (spec.pressedImage) {
            face.path = pressed ? *spec.pressedImage : spec.image;
        } else {
            const Color base = spec.tint.value_or(Color{});
            face.tint = pressed ? Color{uint8_t(base.r * 0.75f), uint8_t(base.g * 0.75f), uint8_t(base.b * 0.75f)}
                                : spec.tint;
        }
        if (label) label->setColor(pressed ? spec.pressedLabelColor : spec.labelColor);
    };
    Runtime& rt = ctx.runtime;
    face.onTouch = [&face, &rt, setPressed, onRelease](const TouchEvent& e) {
        const Vec2 local = face.worldTransform().inverse().apply({e.x, e.y});
        const bool inside = face.hitsLocal(local);
        switch (e.phase) {
            case TouchPhase::began:
                rt.input().setFocus(face, e.id);
                setPressed(true);
                break;
            case TouchPhase::moved: setPressed(inside); break;
            case TouchPhase::ended:
                setPressed(false);
                if (inside && onRelease) onRelease();
                break;
            case TouchPhase::cancelled: setPressed(false); break;
        }
        return true;
    };
    return button;
}

void addBackground(AppContext& ctx, Group& parent) {
    auto& bg = parent.add<Rect>(ctx.W, ctx.H, palette::background);
    bg.setAnchor(0, 0);
}

Group& addHeader(AppContext& ctx, Group& parent, const std::string& title, std::function<void()> onBack) {
    auto& header = parent.add<Group>();
    auto& bar = header.add<Image>("images/header.png", ctx.W, ctx.headerH);
    bar.setAnchor(0, 0);
    TextStyle style;
    style.font = ctx.fontMed;
    style.size = ctx.fontH;
    style.color = palette::white;
    auto& t = header.add<Text>(ctx.fonts(), title, style);
    t.setAnchor(0, 0.5f);
    t.setPosition(ctx.textLeft, ctx.headerH / 2);
    if (onBack) {
        auto& back = addImageButton(ctx, header, {.image = "images/nazad.png", .width = ctx.headerH, .height = ctx.headerH},
                                    std::move(onBack));
        back.setPosition(ctx.headerH / 2, ctx.headerH / 2);
    }
    return header;
}

Text& addText(AppContext& ctx, Group& parent, const std::string& text, const std::string& font, float size,
              Color color, float x, float y) {
    TextStyle style;
    style.font = font;
    style.size = size;
    style.color = color;
    auto& t = parent.add<Text>(ctx.fonts(), text, style);
    t.setAnchor(0, 0);
    t.setPosition(x, y);
    return t;
}

std::string formatCountdown(int seconds) {
    if (seconds < 0) seconds = 0;
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:%02d", seconds / 60, seconds % 60);
    return buf;
}

}  // namespace app
