/*
 * Manages the overlay group that popups draw into. A derived popup calls open(), fills the
 * returned group and leaves through close() or destroy(); group_ is the single record of whether
 * it is on screen. frame() builds the same dimmed group without showing it.
 */
#include "app/utils/popupFrame.h"

#include "app/AppContext.h"
#include "app/utils/askingPopup.h"
#include "app/utils/uikit.h"
#include "engine/display/Rect.h"

namespace app {

// Removes the group without running closed(): in a base destructor the call would no longer reach
// a derived override.
PopupFrame::~PopupFrame() {
    if (auto* g = group_.get()) g->removeSelf();
}

std::unique_ptr<engine::Group> PopupFrame::frame() const {
    auto g = std::make_unique<engine::Group>();
    auto& dim = g->add<engine::Rect>(ctx_.W, ctx_.H, engine::Color{0, 0, 0, 204});
    dim.setAnchor(0, 0);
    dim.onTouch = [](const engine::TouchEvent&) { return true; };
    return g;
}

engine::Group& PopupFrame::open() {
    // A group still up is replaced without closed() being run, since the popup stays open with new
    // content.
    if (auto* old = group_.get()) old->removeSelf();
    auto& g = static_cast<engine::Group&>(ctx_.runtime.stage().overlayLayer().insert(frame()));
    group_ = g.ref(&g);
    // The app's question stays above a screen's popup that opens after it: it is
    // answered first, and a message about the store is never hidden under the popup.
    if (ctx_.askPopup && ctx_.askPopup.get() != this) ctx_.askPopup->toFront();
    return g;
}

void PopupFrame::toFront() {
    if (auto* g = group_.get()) g->toFront();
}

void PopupFrame::close() {
    if (auto* g = group_.get()) g->removeSelf();
    // Emptied before closed() runs, so an override sees isOnScreen() as false and can open the
    // popup again.
    group_ = {};
    closed();
}

void PopupFrame::addAnswerButtons(engine::Group& g, const std::vector<std::string>& labels, float centreY,
                                  const std::function<void(int)>& onPress) {
    const float dp = ctx_.dp, bw = 112 * dp, bh = 42 * dp;
    // Labels after the second are ignored. With two on a screen 360 dp wide, the centres lie at 65
    // + 56 = 121 dp and 360 - 121 = 239 dp.
    for (size_t i = 0; i < labels.size() && i < 2; ++i) {
        const int index = int(i) + 1;
        auto& button = addImageButton(ctx_, g,
                                      {.image = "images/popupbtn.png", .width = bw, .height = bh, .label = labels[i],
                                       .font = ctx_.fontMed, .fontSize = 14 * dp},
                                      [onPress, index] { onPress(index); });
        if (labels.size() == 1)
            button.setPosition(ctx_.centerX, centreY);
        else
            button.setPosition(i == 0 ? 65 * dp + bw / 2 : ctx_.W - 65 * dp - bw / 2, centreY);
    }
}

bool PopupFrame::destroy() {
    if (!isOnScreen()) {
        ctx_.log.line("ERROR! Couldn't destroy popup cause it doesn't exist");
        return false;
    }
    close();
    return true;
}

}  // namespace app
