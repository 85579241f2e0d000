/*
 * Builds a result header as one group: the background first, then the caption, the ringed count
 * and the figure over it. Sizes are in dp and multiplied by ctx.dp, and the finished group is
 * tweened down as a whole, so the parts are placed as if it already stood at y 0.
 */
#include "app/utils/resultBanner.h"

#include "app/AppContext.h"
#include "app/utils/uikit.h"
#include "engine/display/Circle.h"
#include "engine/display/Rect.h"

namespace app {

using namespace engine;

namespace {

// dp
constexpr float kRingRadius = 42, kRingLine = 3, kFigure = 58, kSide = 20, kCaptionSize = 24, kCountSize = 42;

}  // namespace

Group& addResultBanner(AppContext& ctx, Group& parent, const std::string& caption, long long count,
                       const std::variant<std::string, Color>& background) {
    const float dp = ctx.dp, bannerH = resultBannerHeight * dp;
    auto& banner = parent.add<Group>();
    if (auto* image = std::get_if<std::string>(&background)) {
        banner.add<Image>(*image, ctx.W, bannerH).setAnchor(0, 0);
    } else {
        banner.add<Rect>(ctx.W, bannerH, std::get<Color>(background)).setAnchor(0, 0);
    }

    TextStyle captionStyle{ctx.fontMed, kCaptionSize * dp, palette::white};
    auto& captionText = banner.add<Text>(ctx.fonts(), caption, captionStyle);
    shrinkToFit(captionText, ctx.W - 2 * kSide * dp, ctx.headerH, 14 * dp);
    captionText.setPosition(ctx.centerX, ctx.headerH / 2);

    // Halfway between the caption's centre and the banner's lower edge: with a 56 dp header that
    // is 28 + (176 - 28) / 2 = 102 dp.
    const float ringY = ctx.headerH / 2 + (bannerH - ctx.headerH / 2) / 2;
    auto& ring = banner.add<Circle>(kRingRadius * dp, std::nullopt);
    ring.strokeColor = palette::white;
    ring.strokeWidth = kRingLine * dp;
    ring.setPosition(ctx.centerX, ringY);
    TextStyle number{ctx.fontMed, kCountSize * dp, palette::white};
    number.embossed = true;
    auto& countText = banner.add<Text>(ctx.fonts(), std::to_string(count), number);
    // The count has to stay inside the ring's line with 4 dp to spare, so its width is limited to
    // 2 * (42 - 3 - 4) = 70 dp.
    shrinkToFit(countText, 2 * (kRingRadius - kRingLine - 4) * dp, 2 * kRingRadius * dp, 24 * dp);
    countText.setPosition(ctx.centerX, ringY);

    auto& figure = banner.add<Image>("images/pmodel.png", kFigure * dp, kFigure * dp);
    figure.alpha = 0.9f;
    figure.setAnchor(0.5f, 1);
    // The anchor is the picture's bottom centre, so its right edge ends 20 dp from the screen's.
    figure.setPosition(ctx.W - (kSide + kFigure / 2) * dp, bannerH);

    banner.y = -ctx.H / 2;
    ctx.scheduler().tween(banner, {.y = 0.f}, {.timeMs = 200, .easing = Easing::outQuad});
    return banner;
}

}  // namespace app
