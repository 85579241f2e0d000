/*
 * Adds the dark band, the time text and the orange line to the caller's group and returns
 * references to the last two. The references hold only as long as the group keeps those objects.
 */
#include "app/utils/countdownBand.h"

#include "app/AppContext.h"
#include "app/utils/countdown.h"
#include "app/utils/uikit.h"

namespace app {

using namespace engine;

namespace {

constexpr float kTimeSize = 64, kLineH = 12;  // dp
constexpr int kFadeInMs = 1000;

}  // namespace

CountdownBandParts addCountdownBand(AppContext& ctx, Group& into, float top, int seconds) {
    const float dp = ctx.dp, bandH = countdownBandHeight * dp;
    auto& band = into.add<Rect>(ctx.W, bandH, Color{0, 0, 0, 204});
    band.setAnchor(0, 0);
    band.setPosition(0, top);
    auto& time = into.add<Text>(ctx.fonts(), Countdown::format(seconds),
                                TextStyle{ctx.fontMed, kTimeSize * dp, palette::white});
    time.setPosition(ctx.centerX, top + bandH / 2);
    time.alpha = 0;
    ctx.scheduler().tween(time, {.alpha = 1.f}, {.timeMs = kFadeInMs});
    auto& line = into.add<Rect>(ctx.W, kLineH * dp, palette::orange);
    line.setAnchor(0, 0);
    line.setPosition(0, top + bandH);
    return {time, line};
}

}  // namespace app
