/*
 * Splits the rules text into paragraphs stacked down a column, and supplies the animation both as
 * a playing sprite and as a still picture. Both forms take their size and their sheet from the
 * same place, so they match.
 */
#include "app/utils/rulesText.h"

#include <cmath>

#include "app/AppContext.h"

namespace app {

using namespace engine;

namespace {

constexpr float kFrameWidthDp = 314;
constexpr float kFrameHeightDp = 152;
constexpr int kFrameCount = 8;
constexpr int kLoopMs = 1000;

const ImageSheet kSheet{"images/pushups/2.png", 2, 4, kFrameCount};

// Frames are whole pixels, as the sheet's frames are cut.
Vec2 frameSize(const AppContext& ctx) {
    return {std::floor(kFrameWidthDp * ctx.dp), std::floor(kFrameHeightDp * ctx.dp)};
}

}  // namespace

// Blank lines are kept: "a\n\nb" gives "a", "" and "b". "a\n" gives just "a", and an empty text
// gives no lines.
std::vector<std::string> splitRulesLines(std::string_view text) {
    std::vector<std::string> lines;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        lines.emplace_back(text.substr(0, end));
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

Sprite& addPushupAnimation(AppContext& ctx, Group& parent, float centreX, float top) {
    const Vec2 size = frameSize(ctx);
    // The name in the sequence list has to match the one passed to setSequence() below.
    auto& sprite =
        parent.add<Sprite>(kSheet, std::vector<Sequence>{{"pushup", 1, kFrameCount, kLoopMs}}, size.x, size.y);
    sprite.setAnchor(0.5f, 0);
    sprite.setPosition(centreX, top);
    sprite.setSequence("pushup");
    sprite.play();
    return sprite;
}

Renderer::Picture pushupAnimationPicture(const AppContext& ctx) {
    const Vec2 size = frameSize(ctx);
    return Renderer::pictureFor(kSheet, {0, 0, size.x, size.y});
}

float addRulesParagraphs(AppContext& ctx, Group& parent, std::string_view text, float top,
                         const RulesTextStyle& style) {
    TextStyle textStyle;
    textStyle.font = ctx.fontReg;
    textStyle.size = style.fontSize;
    textStyle.color = style.color;
    textStyle.wrapWidth = style.width;
    textStyle.align = TextAlign::left;
    float y = top;
    for (auto& line : splitRulesLines(text)) {
        auto& paragraph = parent.add<Text>(ctx.fonts(), std::move(line), textStyle);
        paragraph.setAnchor(0, 0);
        paragraph.setPosition(style.left, y);
        // Read after the position is set, so that a paragraph wrapped over several lines pushes
        // the next one down. A text with no lines leaves y at top, which is then the result.
        y = paragraph.bottom();
    }
    return y;
}

}  // namespace app
