/*
 * Builds the display pieces that the app's screens share, and fits text into limited room. The add
 * functions create their objects inside the given parent, and most return a reference so that the
 * caller can place or adjust the result. Header buttons go through addImageButton, which keeps the
 * defaults for buttons in one place. Positions are relative to the parent, and the header, the
 * background and the scroll view expect one whose origin is the screen's top-left corner.
 */
#include "app/utils/uikit.h"

#include <algorithm>

#include "app/AppContext.h"
#include "engine/display/Rect.h"

namespace app {

using namespace engine;

ScrollView& addScrollBelowHeader(AppContext& ctx, Group& parent, ScrollViewOptions options) {
    // Whatever width and height the caller has put into the options is overwritten; the other
    // options pass through unchanged.
    options.width = ctx.W;
    options.height = ctx.H - ctx.headerH;
    auto& scroll = parent.add<ScrollView>(ctx.scheduler(), std::move(options));
    scroll.setPosition(0, ctx.headerH);
    return scroll;
}

Button& addImageButton(AppContext& ctx, Group& parent, const ImageButtonLook& look, std::function<void()> onRelease) {
    ButtonOptions options;
    options.width = look.width;
    options.height = look.height;
    options.face = ButtonImage{look.image, look.pressedImage.value_or(""), look.tint};
    // Without a label the font, size and label colours of the look are not used. With one, an
    // empty font falls back to the medium font, but the size has no such fallback: it is 0 unless
    // the look sets it.
    if (!look.label.empty()) {
        TextStyle style;
        style.font = look.font.empty() ? ctx.fontMed : look.font;
        style.size = look.fontSize;
        style.color = look.labelColor;
        style.align = TextAlign::center;
        options.label = ButtonLabel{look.label, style, look.pressedLabelColor};
    }
    options.onRelease = std::move(onRelease);
    return parent.add<Button>(ctx.fonts(), std::move(options));
}

void addBackground(AppContext& ctx, Group& parent) {
    auto& bg = parent.add<Rect>(ctx.W, ctx.H, palette::background);
    // Display objects are centred on their position by default, which would put the middle of this
    // rectangle in the screen's corner.
    bg.setAnchor(0, 0);
}

namespace {
// Shared by headerPicture() and addHeader(), so that the picture asked for ahead is the one drawn.
constexpr const char* kHeaderImage = "images/header.png";
}

Renderer::Picture headerPicture(const AppContext& ctx) {
    // The size must match the bar in addHeader(), W by headerH; change the two together.
    return Renderer::pictureFor(kHeaderImage, {0, 0, ctx.W, ctx.headerH});
}

Group& addHeader(AppContext& ctx, Group& parent, const std::string& title, std::function<void()> onBack) {
    auto& header = parent.add<Group>();
    auto& bar = header.add<Image>(kHeaderImage, ctx.W, ctx.headerH);
    bar.setAnchor(0, 0);
    TextStyle style;
    style.font = ctx.fontMed;
    style.size = ctx.fontH;
    style.color = palette::white;
    auto& t = header.add<Text>(ctx.fonts(), title, style);
    t.setAnchor(0, 0.5f);
    t.setPosition(ctx.textLeft, ctx.headerH / 2);
    if (onBack) {
        // A square as high as the header, centred half that height from the left and the top, so
        // it fills the header's left end.
        auto& back = addImageButton(ctx, header, {.image = "images/nazad.png", .width = ctx.headerH, .height = ctx.headerH},
                                    std::move(onBack));
        back.setPosition(ctx.headerH / 2, ctx.headerH / 2);
    }
    return header;
}

// Looks at direct children only and returns the first button. addHeader() puts the back button in
// before the caller gets the group, so a button that a screen adds later comes after it.
Button* headerBackButton(Group& header) {
    for (const auto& child : header.children())
        if (auto* button = dynamic_cast<Button*>(child.get())) return button;
    return nullptr;
}

Button& addHeaderStartButton(AppContext& ctx, Group& parent, std::function<void()> onRelease) {
    constexpr float kSize = 56;
    auto& start = addImageButton(ctx, parent,
                                 {.image = "images/playn.png", .pressedImage = "images/play.png",
                                  .width = kSize * ctx.dp, .height = kSize * ctx.dp},
                                 std::move(onRelease));
    // Centred on the header's lower edge: 28 dp lie over the header and 28 dp hang below it. The
    // button's right side ends headBtnLeft short of the screen's edge.
    start.setPosition(ctx.W - ctx.headBtnLeft - kSize / 2 * ctx.dp, ctx.headerH);
    return start;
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

Switch& addTickBox(Group& parent, float width, float height, bool on, std::function<void(bool on)> onChange) {
    return parent.add<Switch>(SwitchOptions{.sheet = {"images/switch.png", 2, 1, 2},
                                            .width = width,
                                            .height = height,
                                            .on = on,
                                            .onChange = std::move(onChange)});
}

Stepper& addStepper(Group& parent, float width, float height, StepperRange range,
                    std::function<void(int value)> onChange) {
    StepperOptions options;
    options.sheet = {"images/widget-stepper.png", 5, 1, 5};
    options.width = width;
    options.height = height;
    options.minimum = range.minimum;
    options.maximum = range.maximum;
    options.value = range.value;
    options.step = range.step;
    // Drops the phase, so the caller sees only values. onChange is called without a check and must
    // not be empty.
    options.onChange = [onChange = std::move(onChange)](int value, StepperPhase) { onChange(value); };
    return parent.add<Stepper>(std::move(options));
}

// Each round takes 6 % off: from 20 with a minimum of 14 the sizes are 18.8, 17.7, 16.6, 15.6,
// 14.7 and then 14, as 13.8 would be too small. At the minimum the loop ends even if the text
// still does not fit.
void shrinkToFit(Text& text, float maxWidth, float maxHeight, float minSize) {
    while ((text.textWidth() > maxWidth || text.height > maxHeight) && text.style().size > minSize) {
        TextStyle smaller = text.style();
        smaller.size = std::max(minSize, smaller.size * 0.94f);
        text.setStyle(smaller);
    }
}

// Measures at whole sizes, so 19.74 is tested as 19, but returns the unrounded size. At minSize
// the text may still be wider than maxWidth, and a size that starts at or below minSize comes back
// unchanged.
float fittingSize(AppContext& ctx, const std::string& font, const std::string& text, float size, float maxWidth,
                  float minSize) {
    while (size > minSize && ctx.fonts().measure(font, int(size), text).x > maxWidth)
        size = std::max(minSize, size * 0.94f);
    return size;
}

}  // namespace app
