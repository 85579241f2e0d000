/*
 * Wraps and measures text once per change, then reuses the stored lines for each draw. Drawing and
 * preparing share one line walk, so what is prepared matches what is drawn in text, size and
 * colour.
 */
#include "engine/display/Text.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Renderer.h"
#include "engine/text/Fonts.h"

namespace engine {

Text::Text(Fonts& fonts, std::string text, TextStyle style)
    : fonts_(fonts), text_(std::move(text)), style_(std::move(style)) {
    layout();
}

void Text::setText(std::string text) {
    if (text == text_) return;
    text_ = std::move(text);
    layout();
}

void Text::setStyle(TextStyle style) {
    style_ = std::move(style);
    layout();
}

// Must run after any change to text_ or style_: it rebuilds lines_ and lineWidths_ in step, one
// width per line, and overwrites width, height and name.
void Text::layout() {
    const int px = static_cast<int>(std::lround(style_.size));
    lines_ = fonts_.wrap(style_.font, px, text_, style_.wrapWidth);
    lineHeight_ = fonts_.lineHeight(style_.font, px);
    lineWidths_.clear();
    textWidth_ = 0;
    for (const auto& l : lines_) {
        lineWidths_.push_back(fonts_.measure(style_.font, px, l).x);
        textWidth_ = std::max(textWidth_, lineWidths_.back());
    }
    // A wrapped text keeps the full wrap width even if its lines are shorter, which gives
    // alignment room to work.
    width = style_.wrapWidth > 0 ? style_.wrapWidth : textWidth_;
    height = float(lineHeight_ * int(lines_.size()));
    name = text_;
}

template <class Each>
void Text::eachDrawnLine(const Renderer& renderer, const Affine& world, Each each) const {
    // The view test widens this box by a pixel above and below, as the embossed copy reaches past
    // the bottom edge.
    const Bounds box = localBox();
    // A text out of view (a chart's far points) is neither rendered into letters nor drawn.
    if (renderer.outsideView(world, {box.xMin, box.yMin - 1, box.xMax, box.yMax + 1})) return;
    for (size_t i = 0; i < lines_.size(); ++i) {
        // An empty line draws nothing but still takes up its height, since top is computed from
        // the index.
        if (lines_[i].empty()) continue;
        float left = box.xMin;
        // In a box 200 wide, a line of 120 starts 40 from the left when centred and 80 when
        // right-aligned.
        if (style_.align == TextAlign::center) left = box.xMin + (width - lineWidths_[i]) / 2;
        if (style_.align == TextAlign::right) left = box.xMax - lineWidths_[i];
        const float top = box.yMin + float(lineHeight_) * float(i);
        // A light copy one pixel below lifts the letters off the panel.
        if (style_.embossed) each(Vec2{left, top + 1}, lines_[i], Color{255, 255, 255, 140});
        // Comes after the light copy so that the letters lie on top of it.
        each(Vec2{left, top}, lines_[i], style_.color);
    }
}

void Text::draw(Renderer& renderer, const Affine& world, float alpha) const {
    const int px = static_cast<int>(std::lround(style_.size));
    eachDrawnLine(renderer, world, [&](Vec2 topLeft, const std::string& line, Color color) {
        renderer.drawTextLine(world, topLeft, style_.font, px, line, color, alpha);
    });
}

void Text::prepare(Renderer& renderer, const Affine& world) const {
    // Rounds the size just as layout() and draw() do; a different pixel size would prepare letters
    // that are never drawn.
    const int px = static_cast<int>(std::lround(style_.size));
    eachDrawnLine(renderer, world, [&](Vec2, const std::string& line, Color color) {
        renderer.prepareTextLine(style_.font, px, line, color);
    });
}

}  // namespace engine
