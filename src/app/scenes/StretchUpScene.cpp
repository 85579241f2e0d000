/*
 * Leads through a numbered series of stretches, one at a time, with the routine frame supplying
 * the buttons and the change from one item to the next. The number in stretch_ selects both the
 * text and the picture. Next raises it and has the frame call showStretch again once the old item
 * has left. Back, skip and going past the last stretch all end on the home scene.
 */
#include "app/scenes/StretchUpScene.h"

#include <algorithm>

#include "app/scenes/home/HomeScene.h"
#include "app/utils/countdown.h"
#include "app/utils/routineFrame.h"
#include "app/utils/uikit.h"

namespace app {

using namespace engine;

namespace {

constexpr float kTextSize = 16, kTextSide = 16, kTextGap = 16, kPictureGap = 8;  // dp

void goHome(AppContext& ctx, SceneEffect effect) { ctx.gotoScene(HomeScene::name, effect, 300); }

}  // namespace

StretchUpScene::StretchUpScene(AppContext& ctx) : AppScene(ctx) {}

StretchUpScene::~StretchUpScene() = default;

void StretchUpScene::create(const nlohmann::json&) {
    // The user exercises without touching the screen, so it must not go dark.
    ctx.platform.device->setScreenSleepEnabled(false);
    frame_ = std::make_unique<RoutineFrame>(ctx, view(), ctx.str("stretchUp"),
                                            RoutineActions{.back = [this] { back(); },
                                                           .skip = [this] { goHome(ctx, SceneEffect::slideLeft); },
                                                           .next = [this] { next(); }});
    showStretch();
}

void StretchUpScene::showStretch() {
    const float dp = ctx.dp;
    Group& item = frame_->newItem();
    TextStyle style{ctx.fontReg, kTextSize * dp, palette::grey};
    style.wrapWidth = ctx.W - 28 * dp;
    auto& text = item.add<Text>(ctx.fonts(), ctx.str("strTitle" + std::to_string(stretch_)), style);
    // Anchored at its bottom just above the buttons, so a longer text grows upwards. Its top is
    // known only now, which is why the picture is sized after it.
    text.setAnchor(0, 1);
    text.setPosition(kTextSide * dp, frame_->buttonsTop() - kTextGap * dp);

    // Centred on the screen; where the screen is too short for that (a tablet), the
    // picture is made smaller and centred between the header and the text.
    float side = ctx.W - 32 * dp, centreY = ctx.centerY;
    const float top = ctx.headerH + kPictureGap * dp, bottom = text.top() - kPictureGap * dp;
    // With a width of 360 and dp = 1 the side is 328; centred at 320 it spans 156 to 484. If the
    // free space runs from 64 to 440, it moves to centre 252 and keeps its size, as 376 is enough
    // room; it shrinks only when that space is lower than 328.
    if (centreY - side / 2 < top || centreY + side / 2 > bottom) {
        side = std::min(side, bottom - top);
        centreY = (top + bottom) / 2;
    }
    auto& picture = item.add<Image>("images/zaminka/" + std::to_string(stretch_) + ".png", side, side);
    picture.setPosition(ctx.centerX, centreY);
    picture_ = picture.ref(&picture);
}

void StretchUpScene::next() {
    // A tap while the old item is still leaving is ignored; otherwise it would advance the number
    // twice and skip a stretch.
    if (frame_->leaving()) return;
    // The picture goes at once, while the text leaves with its item. The reference is checked
    // because the picture may already be gone.
    if (auto* picture = picture_.get()) picture->removeSelf();
    // Counted up before the comparison: after stretch 9 the number is 10, and the scene ends
    // without asking for a tenth picture.
    if (++stretch_ > stretchCount) {
        goHome(ctx, SceneEffect::slideLeft);
        return;
    }
    frame_->leaveItem([this] { showStretch(); });
}

void StretchUpScene::back() {
    // The stop cue of a countdown, vibrating whatever the setting says; no countdown runs here.
    CountdownCue{"sounds/Chord.mp3", true}.give(ctx);
    goHome(ctx, SceneEffect::slideRight);
}

}  // namespace app
