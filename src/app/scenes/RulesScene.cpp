/*
 * Builds one scrolling page under the header, laid out from top to bottom in a single pass. Each
 * later piece takes its position from the bottom edge of the one before, so the order of the calls
 * is also the order on the page.
 */
#include "app/scenes/RulesScene.h"

#include "app/scenes/home/HomeScene.h"
#include "app/utils/rulesText.h"
#include "app/utils/uikit.h"
#include "engine/display/Rect.h"
#include "engine/widgets/ScrollView.h"

namespace app {

using namespace engine;

namespace {

constexpr float kTurnPictureDp = 96;

}  // namespace

void RulesScene::create(const nlohmann::json&) {
    const float dp = ctx.dp;
    Group& v = view();
    addBackground(ctx, v);

    // The view is inset 8 dp on both sides and reaches the bottom of the screen. With a width of
    // 360 and dp = 1 it is 344 wide and spans 8 to 352.
    auto& scroll = v.add<ScrollView>(ctx.scheduler(),
                                     ScrollViewOptions{.width = ctx.W - 16 * dp, .height = ctx.H - ctx.headerH});
    scroll.setPosition(8 * dp, ctx.headerH);
    Group& content = scroll.content();
    const auto& animation = addPushupAnimation(ctx, content, scroll.width / 2, 8 * dp);
    const float textBottom =
        addRulesParagraphs(ctx, content, ctx.str("infoTxt"), animation.bottom() + 8 * dp,
                           {.left = 16 * dp, .width = ctx.W - 50 * dp, .fontSize = 18 * dp, .color = palette::black});
    const float side = kTurnPictureDp * dp;
    auto& turn = content.add<Image>("images/turn_ic.png", side, side);
    turn.setAnchor(0.5f, 0);
    // The anchor is the middle of the top edge, so this y is where the picture begins, whatever
    // its size.
    turn.setPosition(scroll.width / 2, textBottom + 16 * dp);
    // Room under the picture, so that it can be scrolled clear of the edge.
    auto& endSpace = content.add<Rect>(1.f, 24 * dp, Color{0, 0, 0, 0});
    endSpace.setAnchor(0, 0);
    endSpace.setPosition(0, turn.bottom());

    addHeader(ctx, v, ctx.str("rules"),
              [this] { ctx.gotoScene(HomeScene::name, SceneEffect::slideRight, 300); });
}

}  // namespace app
