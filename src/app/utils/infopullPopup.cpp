/*
 * Fills the overlay group of PopupFrame with an exercise's title, description, animation and close
 * button, placed from measured sizes. The panel and the button fix the space; the description's
 * full height decides whether the animation keeps its size, and the animation's top edge then ends
 * the scroll area. Each step reads positions set by an earlier one, so their order matters.
 */
#include "app/utils/infopullPopup.h"

#include <algorithm>

#include "app/AppContext.h"
#include "app/data/exercise.h"
#include "app/utils/exerciseAnimation.h"
#include "app/utils/uikit.h"
#include "engine/widgets/ScrollView.h"

namespace app {

using namespace engine;

namespace {

constexpr float kSideMargin = 16, kBottomMargin = 32, kTitleTop = 16, kTitleSize = 16;
constexpr float kTextLeft = 48, kTextSize = 12, kTextGap = 8;
constexpr float kButtonW = 112, kButtonH = 36, kButtonBottom = 16, kAnimationAboveButton = 56;
constexpr float kCrowdedScale = 0.6f, kWideScale = 0.8f;

}  // namespace

void InfopullPopup::show(int n) {
    const Exercise* exercise = findExercise(n);
    // Both checks come before open(), so an unknown exercise number never leaves an empty dim
    // layer on the screen.
    if (isOnScreen() || !exercise) return;
    const float dp = ctx_.dp;
    Group& g = open();

    const float panelW = ctx_.W - 2 * kSideMargin * dp, panelH = ctx_.H - 2 * kBottomMargin * dp;
    auto& panel = g.add<Image>("images/cloudbg.png", panelW, panelH);
    panel.setPosition(ctx_.centerX, ctx_.centerY);
    const float panelTop = ctx_.centerY - panelH / 2, panelBottom = ctx_.centerY + panelH / 2;

    auto& title = addText(ctx_, g, ctx_.str(exercise->titleKey()), ctx_.fontMed, kTitleSize * dp, palette::darkGrey,
                          ctx_.centerX, panelTop + kTitleTop * dp);
    title.setAnchor(0.5f, 0);
    // Fitted before title.bottom() is read, since the description starts below the title as it
    // finally stands.
    shrinkToFit(title, panelW - 2 * kSideMargin * dp, title.height, 11 * dp);

    auto& close = addImageButton(ctx_, g,
                                 {.image = "images/popupbtn.png", .width = kButtonW * dp, .height = kButtonH * dp,
                                  .label = ctx_.str("close"), .font = ctx_.fontMed, .fontSize = 14 * dp},
                                 [this] { destroy(); });
    const float closeBottom = panelBottom - kButtonBottom * dp;
    close.setPosition(ctx_.centerX, closeBottom - kButtonH * dp / 2);

    // The description is measured first: the animation gives way when they would meet.
    const float textTop = title.bottom() + kTextGap * dp;
    TextStyle style{ctx_.fontReg, kTextSize * dp, palette::darkGrey};
    style.wrapWidth = ctx_.W - 2 * kTextLeft * dp;
    // Stays off the display tree and serves only to measure; the copy in the scroll view uses the
    // same style, so the height found here holds for it.
    Text description(ctx_.fonts(), ctx_.str(exercise->textKey()), style);

    // Counted from the button's bottom edge: 56 dp less the button's 36 dp leaves 20 dp between
    // animation and button.
    const float animationBottom = closeBottom - kAnimationAboveButton * dp;
    Vec2 size = exerciseFrameSize(ctx_, *exercise);
    // With room for 200 and a frame of 300 x 250, the frame becomes 180 x 150. The width is tested
    // only when the height fits, so at most one of the two scales applies.
    if (animationBottom - (textTop + description.height) < size.y) {
        ctx_.log.line("TOO LARGE!!");
        size = {size.x * kCrowdedScale, size.y * kCrowdedScale};
    } else if (size.x > panelW) {
        ctx_.log.line("TOO LARGE!! 22");
        size = {size.x * kWideScale, size.y * kWideScale};
    }
    auto& animation = addExerciseAnimation(g, *exercise, exercise->popupFrames(), size.x, size.y);
    animation.setAnchor(0.5f, 1);
    animation.setPosition(ctx_.centerX, animationBottom);

    ScrollViewOptions area;
    area.width = style.wrapWidth;
    // A frame can still reach up to the title after scaling; the floor of one text size keeps the
    // height from becoming zero or negative.
    area.height = std::max(kTextSize * dp, animation.top() - kTextGap * dp - textTop);
    area.axes = ScrollAxes::vertical;
    area.bounce = ScrollBounce::noBounce;
    auto& scroll = g.add<ScrollView>(ctx_.scheduler(), area);
    scroll.setPosition(kTextLeft * dp, textTop);
    auto& shown = scroll.content().add<Text>(ctx_.fonts(), description.text(), style);
    shown.setAnchor(0, 0);
}

}  // namespace app
