/*
 * Shows a message with answer buttons and a switch for the automatic mode, and stores the switch's
 * state in closed(). state_ ties the parts together: show() sets it from autoOn, the switch
 * changes it, isAuto() reports it and closed() writes it. An answer goes to the listener before
 * the popup closes, so the listener can still ask isAuto().
 */
#include "app/utils/warmPopup.h"

#include "app/AppContext.h"
#include "app/data/settings.h"
#include "app/data/store.h"
#include "app/utils/uikit.h"
#include "engine/widgets/Switch.h"

namespace app {

using namespace engine;

namespace {

// Both limits count bytes, not letters, so text with multi-byte letters reaches them sooner. At
// 125 bytes a text already has the smaller type but still the lower position.
constexpr size_t kSmallTypeBytes = 120;  // from here on the smaller type
constexpr size_t kLowTextBytes = 130;    // shorter texts sit a little lower
constexpr float kPanelH = 302, kSwitchSide = 40, kSideMargin = 65, kButtonsAboveBottom = 72;  // dp

}  // namespace

void WarmPopup::show(const std::string& text, const std::vector<std::string>& labels, PopupListener listener,
                     bool autoOn) {
    const float dp = ctx_.dp;
    Group& g = open();
    const float panelH = kPanelH * dp, panelTop = ctx_.centerY - panelH / 2, panelBottom = panelTop + panelH;
    g.add<Image>("images/popupbg.png", ctx_.W, panelH).setPosition(ctx_.centerX, ctx_.centerY);

    TextStyle style{ctx_.fontReg, (text.size() < kSmallTypeBytes ? 18 : 14) * dp, palette::darkGrey};
    style.wrapWidth = ctx_.W - 114 * dp;
    style.align = TextAlign::center;
    auto& body = g.add<Text>(ctx_.fonts(), text, style);
    body.setAnchor(0.5f, 0);
    body.setPosition(ctx_.centerX, panelTop + (text.size() < kLowTextBytes ? 56 : 52) * dp);

    const float side = kSwitchSide * dp;
    // Set here because onChange reports only changes: an untouched switch must still give isAuto()
    // and closed() the right state.
    state_ = autoOn;
    auto& toggle = g.add<Switch>(SwitchOptions{.sheet = {"images/switch.png", 2, 1, 2},
                                               .width = side,
                                               .height = side,
                                               .on = autoOn,
                                               .onChange = [this](bool on) { state_ = on; }});
    toggle.setAnchor(1, 0);
    // Placed from the bottom of the text, so a longer message moves the switch and its label down,
    // while the buttons stay tied to the panel's bottom.
    toggle.setPosition(ctx_.W - kSideMargin * dp, body.bottom() + 24 * dp);

    auto& label = g.add<Text>(ctx_.fonts(), ctx_.str("switchOnAuto"), TextStyle{ctx_.fontReg, 16 * dp, palette::grey});
    label.setAnchor(1, 0.5f);
    label.setPosition(toggle.left() - 32 * dp, toggle.top() + side / 2);

    addAnswerButtons(g, labels, panelBottom - kButtonsAboveBottom * dp, [this, listener](int index) {
        if (listener) listener({"clicked", index});
        // The listener may have closed the popup itself.
        if (isOnScreen()) close();
    });
}

bool WarmPopup::isAuto() const { return state_; }

// Writes the state whether or not the switch was moved, so a first showing also stores the value
// it was given.
void WarmPopup::closed() {
    ctx_.store.transaction([on = state_](Batch& batch) { batch.set(settings::warmAuto, on); });
}

}  // namespace app
