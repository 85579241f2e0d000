#include "app/utils/popupFrame.h"

#include "app/AppContext.h"
#include "engine/display/Rect.h"

namespace app {

PopupFrame::~PopupFrame() {
    if (auto* g = group_.get()) g->removeSelf();
}

engine::Group& PopupFrame::open() {
    if (auto* old = group_.get()) old->removeSelf();
    auto& g = ctx_.runtime.stage().overlayLayer().add<engine::Group>();
    auto& dim = g.add<engine::Rect>(ctx_.W, ctx_.H, engine::Color{0, 0, 0, 204});
    dim.setAnchor(0, 0);
    dim.onTouch = [](const engine::TouchEvent&) { return true; };
    group_ = g.ref(&g);
    return g;
}

void PopupFrame::close() {
    if (auto* g = group_.get()) g->removeSelf();
    group_ = {};
    closed();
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
