/*
 * Lays out a panel with a centred text and answer buttons, and on a press calls the listener,
 * stores the flag and closes, in that order. The popup is still used after the listener returns,
 * so the listener must not destroy it.
 */
#include "app/utils/stretchPopup.h"

#include "app/AppContext.h"
#include "app/data/settings.h"
#include "app/data/store.h"
#include "app/utils/uikit.h"

namespace app {

using namespace engine;

namespace {

constexpr float kPanelH = 302, kTextSide = 114, kButtonLift = 72, kButtonH = 42;  // dp
constexpr size_t kSmallTypeBytes = 120, kLowerTextBytes = 130;

}  // namespace

void StretchPopup::show(const std::string& text, const std::vector<std::string>& labels, PopupListener listener) {
    const float dp = ctx_.dp;
    Group& g = open();
    auto& panel = g.add<Image>("images/popupbg.png", ctx_.W, kPanelH * dp);
    panel.setPosition(ctx_.centerX, ctx_.centerY);
    const float panelTop = ctx_.centerY - kPanelH * dp / 2, panelBottom = ctx_.centerY + kPanelH * dp / 2;

    // The size goes by bytes, not letters, so non-Latin text in UTF-8 reaches the small type
    // sooner: 119 bytes give 18 dp, 120 give 14.
    TextStyle style{ctx_.fontReg, (text.size() < kSmallTypeBytes ? 18 : 14) * dp, palette::darkGrey};
    style.wrapWidth = ctx_.W - kTextSide * dp;
    style.align = TextAlign::center;
    auto& body = g.add<Text>(ctx_.fonts(), text, style);
    body.setAnchor(0.5f, 0);
    body.setPosition(ctx_.centerX, panelTop + (text.size() < kLowerTextBytes ? 56 : 52) * dp);

    addAnswerButtons(g, labels, panelBottom - (kButtonLift + kButtonH / 2) * dp, [this, listener](int index) {
        if (listener) listener({"clicked", index});
        // Asked once: the answer leads on, and from now on stretching follows every training.
        ctx_.store.transaction([](Batch& batch) { batch.set(settings::is_stretch, true); });
        // The listener may have closed the popup already.
        if (isOnScreen()) close();
    });
}

}  // namespace app
