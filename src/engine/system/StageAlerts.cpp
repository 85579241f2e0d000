/*
 * Draws a modal alert as one group in the stage's system layer and reports how it ended through a
 * single callback. Taps on the dimmed backdrop or a button, a dismissal and a newer alert all end
 * in finish(), which takes the group down and hands over the answer: 0 for no button, otherwise
 * the button's position counted from 1.
 */
#include "engine/system/StageAlerts.h"

#include <algorithm>

#include "engine/Runtime.h"
#include "engine/display/Rect.h"
#include "engine/display/Text.h"

namespace engine {

// The handlers in the group capture this, so the group must not outlive it; a pending answer is
// not called.
StageAlerts::~StageAlerts() {
    if (auto* g = shown_.get()) g->removeSelf();
}

void StageAlerts::show(const std::string& title, const std::string& message, const std::vector<std::string>& buttons,
                       std::function<void(int)> answer) {
    // Runs before answer_ is replaced, so the 0 goes to the earlier alert's callback, not the new
    // one.
    if (shown_) finish(0);
    answer_ = std::move(answer);
    const float w = runtime_.width(), h = runtime_.height();
    // On a stage 720 wide, unit is 2, the card 624 and its text wraps at 528.
    const float unit = w / 360.f;
    auto& g = runtime_.stage().systemLayer().add<Group>();
    shown_ = g.ref(&g);
    auto& dim = g.add<Rect>(w, h, Color{0, 0, 0, 150});
    dim.setAnchor(0, 0);
    // A tap outside the card dismisses it, as on a phone.
    dim.onTap = [this] { finish(0); };

    const float cardW = w - 48 * unit, pad = 24 * unit;
    TextStyle titleStyle{"Roboto-Medium", 20 * unit, Color::rgb(0x212121), cardW - 2 * pad};
    TextStyle bodyStyle{"Roboto-Regular", 16 * unit, Color::rgb(0x616161), cardW - 2 * pad};
    // Laid out off the stage first, since the card's height depends on the wrapped heights.
    Text titleText(runtime_.fonts(), title, titleStyle);
    Text bodyText(runtime_.fonts(), message, bodyStyle);
    const float buttonH = 48 * unit;
    const float cardH = pad + titleText.height + 12 * unit + bodyText.height + 16 * unit + buttonH + 8 * unit;

    auto& card = g.add<Rect>(cardW, cardH, Color::rgb(0xFFFFFF), 6 * unit);
    card.setPosition(w / 2, h / 2);
    card.onTouch = [](const TouchEvent&) { return true; };
    const float left = w / 2 - cardW / 2, top = h / 2 - cardH / 2;
    auto& t = g.add<Text>(runtime_.fonts(), title, titleStyle);
    t.setAnchor(0, 0);
    t.setPosition(left + pad, top + pad);
    auto& b = g.add<Text>(runtime_.fonts(), message, bodyStyle);
    b.setAnchor(0, 0);
    b.setPosition(left + pad, t.bottom() + 12 * unit);

    // Buttons on the right, the first one leftmost, as Android lays them out.
    float right = left + cardW - 8 * unit;
    // Placed from the last button leftwards, each taking its own width off right.
    for (int i = int(buttons.size()) - 1; i >= 0; --i) {
        TextStyle labelStyle{"Roboto-Medium", 15 * unit, Color::rgb(0x2E7D32)};
        auto& label = g.add<Text>(runtime_.fonts(), buttons[size_t(i)], labelStyle);
        const float bw = std::max(64 * unit, label.width + 24 * unit);
        auto& hit = g.add<Rect>(bw, buttonH, Color{0, 0, 0, 0});
        hit.hitTestable = true;
        hit.setAnchor(1, 1);
        hit.setPosition(right, top + cardH - 8 * unit);
        label.setPosition(right - bw / 2, top + cardH - 8 * unit - buttonH / 2);
        label.toFront();
        const int index = i + 1;
        hit.onTap = [this, index] { finish(index); };
        right -= bw;
    }
}

void StageAlerts::finish(int button) {
    if (auto* g = shown_.get()) g->removeSelf();
    shown_ = {};
    // Moved out before the call, so the callback can show another alert without its answer being
    // overwritten.
    auto answer = std::move(answer_);
    answer_ = nullptr;
    if (answer) answer(button);
}

void StageAlerts::dismiss() {
    if (shown_) finish(0);
}

}  // namespace engine
