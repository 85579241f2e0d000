#include "app/utils/scrollCue.h"

#include "app/AppContext.h"
#include "app/utils/uikit.h"
#include "engine/display/Circle.h"
#include "engine/display/Line.h"
#include "engine/display/Rect.h"

namespace app {

using namespace engine;

namespace {

constexpr int kFadeSteps = 8;
constexpr float kFadeDp = 44, kDiscDp = 15, kChevronHalfDp = 7, kChevronDropDp = 4, kChevronLineDp = 2.5f;
// Within this many pixels of its end a view counts as scrolled to the end.
constexpr float kEndSlack = 1;

}  // namespace

ScrollCue::ScrollCue(AppContext& ctx, Group& parent, ScrollView& scroll, Color background) {
    const float dp = ctx.dp;
    auto& cue = parent.add<Group>();
    cue.name = "scrollCue";
    const float bottom = scroll.y + scroll.height;
    cue.setPosition(scroll.x, bottom - kFadeDp * dp);
    // Bands from clear at the top to nearly the background's own colour at the edge.
    const float step = kFadeDp * dp / kFadeSteps;
    for (int i = 0; i < kFadeSteps; ++i) {
        Color c = background;
        c.a = uint8_t(background.a * (i + 1) / (kFadeSteps + 1));
        auto& band = cue.add<Rect>(scroll.width, step + 1, c);
        band.setAnchor(0, 0);
        band.setPosition(0, float(i) * step);
    }
    // A green disc with a white chevron pointing down, resting on the fade.
    const float cx = scroll.width / 2, cy = kFadeDp * dp - (kDiscDp + 4) * dp;
    auto& disc = cue.add<Circle>(kDiscDp * dp, palette::green);
    disc.setPosition(cx, cy);
    const float tipY = cy + kChevronDropDp * dp / 2 + dp;
    for (float side : {-1.f, 1.f}) {
        auto& arm =
            cue.add<Line>(-side * kChevronHalfDp * dp, kChevronDropDp * dp, kChevronLineDp * dp, palette::white);
        arm.setPosition(cx + side * kChevronHalfDp * dp, tipY - kChevronDropDp * dp);
    }
    scroll_ = scroll.ref(&scroll);
    cue_ = cue.ref(&cue);
    update();
}

void ScrollCue::update() {
    ScrollView* scroll = scroll_.get();
    Group* cue = cue_.get();
    if (!scroll || !cue) return;
    cue->visible = scroll->scrollOffset().y < scroll->maxOffset().y - kEndSlack;
}

bool ScrollCue::isShown() const {
    const Group* cue = cue_.get();
    return cue && cue->visible;
}

}  // namespace app
