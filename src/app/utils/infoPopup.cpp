/*
 * Lays out a notice in the group that PopupFrame::open() puts up: panel, title and close button
 * first, then the text in a scroll area. That order is needed, because the area's height is
 * whatever remains between the title's bottom and the button's top. The button closes through
 * PopupFrame::destroy().
 */
#include "app/utils/infoPopup.h"

#include "app/AppContext.h"
#include "app/utils/uikit.h"
#include "engine/widgets/ScrollView.h"

namespace app {

using namespace engine;

namespace {
// Geometry, dp.
constexpr float kSideMargin = 32, kTitleTop = 16, kTextLeft = 65, kGap = 12;
constexpr float kCloseW = 112, kCloseH = 36, kCloseBottom = 16;
constexpr float kHeightShare = 0.76f;
}  // namespace

void InfoPopup::show(const std::string& text) {
    // open() would take down the group already showing, so a second call leaves before it and the
    // first text stays.
    if (isOnScreen()) return;
    const float dp = ctx_.dp;
    Group& g = open();
    const float bgW = ctx_.W - 2 * kSideMargin * dp, bgH = ctx_.H * kHeightShare;
    auto& bg = g.add<Image>("images/cloudbg.png", bgW, bgH);
    bg.setPosition(ctx_.centerX, ctx_.centerY);
    const float top = ctx_.centerY - bgH / 2, bottom = ctx_.centerY + bgH / 2;

    TextStyle titleStyle{ctx_.fontMed, 24 * dp, palette::grey};
    titleStyle.embossed = true;
    auto& title = g.add<Text>(ctx_.fonts(), ctx_.str("attention"), titleStyle);
    title.setAnchor(0.5f, 0);
    title.setPosition(ctx_.centerX, top + kTitleTop * dp);

    auto& close = addImageButton(ctx_, g,
                                 {.image = "images/popupbtn.png", .width = kCloseW * dp, .height = kCloseH * dp,
                                  .label = ctx_.str("close"), .font = ctx_.fontMed, .fontSize = 14 * dp},
                                 [this] { PopupFrame::destroy(); });
    // The centre sits 16 + 36 / 2 = 34 dp above the panel's bottom edge.
    close.setPosition(ctx_.centerX, bottom - (kCloseBottom + kCloseH / 2) * dp);

    // The text scrolls between the title and the close button, from 65 dp to the panel's right margin.
    const float areaTop = title.bottom() + kGap * dp;
    // centerX + bgW / 2 is the panel's right edge. On a screen 360 dp wide it lies at 328 dp,
    // which leaves 328 - 65 - 12 = 251 dp for the text.
    const float areaW = ctx_.centerX + bgW / 2 - kTextLeft * dp - kGap * dp;
    const float areaH = close.top() - kGap * dp - areaTop;
    auto& area = g.add<ScrollView>(ctx_.scheduler(), ScrollViewOptions{.width = areaW, .height = areaH});
    area.setPosition(kTextLeft * dp, areaTop);
    TextStyle bodyStyle{ctx_.fontReg, 16 * dp, palette::grey};
    // Wrapped to the area's own width, so a longer text adds height to scroll through, not width.
    bodyStyle.wrapWidth = areaW;
    auto& body = area.content().add<Text>(ctx_.fonts(), text, bodyStyle);
    body.setAnchor(0, 0);
}

}  // namespace app
