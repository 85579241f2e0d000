/*
 * Lays out the fixed parts of a routine screen once and slides items in and out among them. The
 * owner fills the group that newItem() returns and calls leaveItem() to send it out, making the
 * next one in the callback; leaving_ keeps a second call from starting another exit meanwhile.
 */
#include "app/utils/routineFrame.h"

#include "app/AppContext.h"
#include "app/utils/uikit.h"

namespace app {

using namespace engine;

namespace {

constexpr float kButtonW = 136, kButtonH = 56, kButtonFont = 20, kButtonMargin = 25;  // dp
constexpr int kSlideMs = 100;

// The background, and above it the layer the items slide in.
Group& addItemLayer(AppContext& ctx, Group& view) {
    addBackground(ctx, view);
    return view.add<Group>();
}

}  // namespace

// items_ is set in the initialiser list, so the item layer is added before the buttons and the
// header and lies beneath them.
RoutineFrame::RoutineFrame(AppContext& ctx, Group& view, const std::string& title, RoutineActions actions)
    : ctx_(ctx), items_(addItemLayer(ctx, view)) {
    const float dp = ctx.dp, bw = kButtonW * dp, bh = kButtonH * dp;
    buttonsTop_ = ctx.H - kButtonMargin * dp - bh;
    const ImageButtonLook look{.image = "images/popupbtn.png", .width = bw, .height = bh, .font = ctx.fontMed,
                               .fontSize = kButtonFont * dp};
    ImageButtonLook skip = look, next = look;
    skip.label = ctx.str("release");
    next.label = ctx.str("nextBtn");
    addImageButton(ctx, view, skip, std::move(actions.skip))
        .setPosition(kButtonMargin * dp + bw / 2, buttonsTop_ + bh / 2);
    addImageButton(ctx, view, next, std::move(actions.next))
        .setPosition(ctx.W - kButtonMargin * dp - bw / 2, buttonsTop_ + bh / 2);
    addHeader(ctx, view, title, std::move(actions.back));
}

Group& RoutineFrame::newItem() {
    auto& item = items_.add<Group>();
    item.x = 1.5f * ctx_.W;
    ctx_.scheduler().tween(item, {.x = 0.f}, {.timeMs = kSlideMs});
    item_ = item.ref(&item);
    leaving_ = false;
    return item;
}

void RoutineFrame::leaveItem(std::function<void()> then) {
    Group* item = item_.get();
    if (leaving_) return;
    if (!item) {
        // With no item there is nothing to slide, so the callback runs at once, within this call.
        then();
        return;
    }
    leaving_ = true;
    // The slide in may still be running and would pull x back towards 0 against the new tween.
    ctx_.scheduler().cancelTweensOf(*item);
    ctx_.scheduler().tween(*item, {.x = -0.5f * ctx_.W},
                           {.timeMs = kSlideMs, .onComplete = [this, item, then = std::move(then)] {
                                item->removeSelf();
                                // Cleared before then(), so that the callback can itself call
                                // leaveItem().
                                leaving_ = false;
                                then();
                            }});
}

}  // namespace app
