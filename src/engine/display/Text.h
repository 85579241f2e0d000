#pragma once
#include <string>
#include <vector>

#include "engine/display/DisplayObject.h"

namespace engine {

class Fonts;

enum class TextAlign { left, center, right };

struct TextStyle {
    std::string font = "Roboto-Regular";
    float size = 16;  // pixels
    Color color{0, 0, 0};
    float wrapWidth = 0;  // 0: one line per "\n", no wrapping
    TextAlign align = TextAlign::left;
    bool embossed = false;
};

// UTF-8 text, measured and broken into lines when created or changed. With a wrap
// width the box is that wide and lines are aligned inside it.
class Text : public DisplayObject {
public:
    Text(Fonts& fonts, std::string text, TextStyle style);

    const std::string& text() const { return text_; }
    void setText(std::string text);
    const TextStyle& style() const { return style_; }
    void setStyle(TextStyle style);
    void setColor(Color c) { style_.color = c; }
    const std::vector<std::string>& lines() const { return lines_; }
    // Width of the widest line.
    float textWidth() const { return textWidth_; }
    int lineHeight() const { return lineHeight_; }

    void draw(Renderer& renderer, const Affine& world, float alpha) const override;
    void prepare(Renderer& renderer, const Affine& world) const override;

private:
    void layout();
    // Calls `each(topLeft, line, colour)` for every line drawn at `world`, the light copy
    // under an embossed line first; nothing when the text is out of view.
    template <class Each>
    void eachDrawnLine(const Renderer& renderer, const Affine& world, Each each) const;

    Fonts& fonts_;
    std::string text_;
    TextStyle style_;
    std::vector<std::string> lines_;
    std::vector<float> lineWidths_;
    float textWidth_ = 0;
    int lineHeight_ = 0;
};

}  // namespace engine
