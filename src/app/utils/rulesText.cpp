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

}  // namespace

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
    // Frames are whole pixels, as the sheet's frames are cut.
    const float w = std::floor(kFrameWidthDp * ctx.dp), h = std::floor(kFrameHeightDp * ctx.dp);
    auto& sprite = parent.add<Sprite>(ImageSheet{"images/pushups/2.png", 2, 4, kFrameCount},
                                      std::vector<Sequence>{{"pushup", 1, kFrameCount, kLoopMs}}, w, h);
    sprite.setAnchor(0.5f, 0);
    sprite.setPosition(centreX, top);
    sprite.setSequence("pushup");
    sprite.play();
    return sprite;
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
        y = paragraph.bottom();
    }
    return y;
}

}  // namespace app
