/*
 * Builds a panel and twelve keys in the constructor, and from then on only passes presses to the
 * given actions. A key's index, counted row by row, decides its place in the grid. The height
 * follows from the options, while the key width is whatever the given width leaves after the gaps.
 */
#include "engine/widgets/NumericKeypad.h"

#include <array>

#include "engine/display/Line.h"
#include "engine/display/Rect.h"
#include "engine/widgets/Button.h"

namespace engine {

namespace {

constexpr int kColumns = 3, kRows = 4;

// A left-pointing tag with a cross: the delete key's mark, drawn around the key's centre.
void drawDeleteMark(Button& key, float size, Color color) {
    const float s = size / 2;
    // The first corner is repeated at the end to close the outline: six points give five edges.
    const std::array<Vec2, 6> outline{{{-1.5f * s, 0}, {-0.5f * s, -s}, {1.5f * s, -s}, {1.5f * s, s},
                                       {-0.5f * s, s}, {-1.5f * s, 0}}};
    for (size_t i = 0; i + 1 < outline.size(); ++i) {
        // A Line takes the step to the next corner and is placed at the corner it starts from.
        auto& edge = key.add<Line>(outline[i + 1].x - outline[i].x, outline[i + 1].y - outline[i].y, 2.f, color);
        edge.setPosition(outline[i].x, outline[i].y);
    }
    // Two diagonals from x = 0.1s to 0.9s. They cross at 0.5s, the middle of the tag's square
    // part, which runs from -0.5s to 1.5s.
    for (float dir : {1.f, -1.f}) {
        auto& stroke = key.add<Line>(0.8f * s, dir * 0.9f * s, 2.f, color);
        stroke.setPosition(0.1f * s, -dir * 0.45f * s);
    }
}

}  // namespace

float NumericKeypad::heightFor(const NumericKeypadOptions& options) {
    // One gap more than there are rows, for the outer edges: the defaults give 4 × 54 + 5 × 6 =
    // 246.
    return float(kRows) * options.keyHeight + float(kRows + 1) * options.gap;
}

NumericKeypad::NumericKeypad(Fonts& fonts, float w, NumericKeypadOptions options, NumericKeypadActions actions)
    : Widget(w, heightFor(options), 0, 0) {
    auto& panel = body().add<Rect>(width, height, options.background);
    panel.setAnchor(0, 0);
    panel.onTouch = [](const TouchEvent&) { return true; };

    // A width of 324 with gaps of 6 leaves (324 - 24) / 3 = 100 for each key.
    const float keyWidth = (width - float(kColumns + 1) * options.gap) / float(kColumns);
    auto addKey = [&](int index, const std::string& label, std::function<void()> action) -> Button& {
        // Index 10, the zero, gives column 1 and row 3: the middle of the bottom row.
        const int column = index % kColumns, row = index / kColumns;
        ButtonOptions key;
        key.width = keyWidth;
        key.height = options.keyHeight;
        key.face = ButtonShape{options.keyColor, options.keyPressedColor, options.keyCornerRadius};
        if (!label.empty()) key.label = ButtonLabel{label, options.labelStyle, {}};
        key.onRelease = std::move(action);
        auto& button = body().add<Button>(fonts, std::move(key));
        // Half a key is added because the position is that of the button's centre.
        button.setPosition(options.gap + float(column) * (keyWidth + options.gap) + keyWidth / 2,
                           options.gap + float(row) * (options.keyHeight + options.gap) + options.keyHeight / 2);
        return button;
    };
    for (int digit = 1; digit <= 9; ++digit)
        addKey(digit - 1, std::string(1, char('0' + digit)), [onDigit = actions.onDigit, digit] {
            if (onDigit) onDigit(char('0' + digit));
        });
    auto& del = addKey(9, "", actions.onDelete);
    // This key has no label, so the name identifies it.
    del.name = "delete";
    drawDeleteMark(del, options.labelStyle.size * 0.7f, options.labelStyle.color);
    addKey(10, "0", [onDigit = actions.onDigit] {
        if (onDigit) onDigit('0');
    });
    addKey(11, options.okLabel, actions.onOk);
}

}  // namespace engine
