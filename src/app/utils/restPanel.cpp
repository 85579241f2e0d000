/*
 * Puts a full-screen panel over a parent, counts down on it and calls back when the rest ends.
 * show() picks the advice, builds the parts and starts both the slide and the countdown; the
 * countdown's callbacks then update the time text and finally run leave(). The two buttons act on
 * the countdown alone, so leave() is reached through its end callback.
 */
#include "app/utils/restPanel.h"

#include "app/AppContext.h"
#include "app/utils/uikit.h"
#include "engine/display/Rect.h"
#include "engine/display/Text.h"

namespace app {

using namespace engine;

namespace {

constexpr int kSlideMs = 200, kFadeMs = 1000;
constexpr uint8_t kLayerAlpha = 240;  // 94 %
constexpr Color kAddFill = Color::rgb(0x43A047), kAddPressed = Color::rgb(0x2E7D32);
constexpr Color kStopFill = Color::rgb(0xFB8C00), kStopPressed = Color::rgb(0xEF6C00);

}  // namespace

RestPanel::RestPanel(AppContext& ctx) : ctx_(ctx), countdown_(ctx), random_(std::random_device{}()) {}

void RestPanel::show(Group& parent, RestPanelOptions options) {
    // A panel still held here has not begun to leave, so it is removed at once, without the slide.
    if (auto* old = panel_.get()) old->removeSelf();
    adviceKey_ = "adv" + std::to_string(std::uniform_int_distribution<int>(1, adviceCount)(random_));
    onEnded_ = options.onEnded;
    auto& panel = parent.add<Group>();
    panel_ = panel.ref(&panel);
    build(panel, options);
    if (options.decorate) options.decorate(panel);

    // build() lays the parts out for a panel at y 0. Starting the group half a screen higher and
    // tweening it to 0 brings them all to their places together.
    panel.y = -ctx_.H / 2;
    ctx_.scheduler().tween(panel, {.y = 0.f}, {.timeMs = kSlideMs, .easing = Easing::outBack});
    countdown_.start(panel, {.seconds = options.seconds,
                             .cue = options.cue,
                             .onChange = [this](int left, CountdownStep) { time_->setText(Countdown::format(left)); },
                             .onEnd = [this](CountdownEnd) { leave(); }});
}

void RestPanel::build(Group& panel, const RestPanelOptions& options) {
    const RestPanelLayout& l = options.layout;
    const float dp = ctx_.dp;
    auto& layer = panel.add<Rect>(ctx_.W, ctx_.H, Color{0, 0, 0, kLayerAlpha});
    layer.setAnchor(0, 0);
    // Nothing under the rest reacts.
    layer.onTouch = [](const TouchEvent&) { return true; };

    addText(ctx_, panel, ctx_.str("advTitle"), ctx_.fontMed, l.titleSize, palette::white, ctx_.textLeft, l.titleTop);
    TextStyle adviceStyle{ctx_.fontReg, l.adviceSize, palette::white};
    adviceStyle.wrapWidth = ctx_.W - 24 * dp;
    auto& advice = panel.add<Text>(ctx_.fonts(), ctx_.str(adviceKey_), adviceStyle);
    advice.setAnchor(0.5f, 0);
    advice.setPosition(ctx_.centerX, l.adviceTop);
    // The height allowed is the gap from the advice's top to the band, less 8 dp: with tops at 100
    // and 300 px and dp 2 that is 184 px.
    shrinkToFit(advice, adviceStyle.wrapWidth, l.bandTop - l.adviceTop - 8 * dp, l.adviceSize * 0.7f);

    auto& band = panel.add<Rect>(ctx_.W, l.bandHeight, palette::black);
    band.setAnchor(0, 0);
    band.setPosition(0, l.bandTop);
    TextStyle timeStyle{l.countdownFont, l.countdownSize, palette::white};
    time_ = &panel.add<Text>(ctx_.fonts(), Countdown::format(options.seconds), timeStyle);
    time_->setPosition(ctx_.centerX, l.bandTop + l.bandHeight / 2);

    auto addButton = [&](const std::string& key, Color fill, Color pressed, float top, std::function<void()> act) {
        TextStyle label{ctx_.fontMed, l.buttonTextSize, palette::white};
        label.align = TextAlign::center;
        auto& b = panel.add<Button>(ctx_.fonts(), ButtonOptions{.width = ctx_.W,
                                                                .height = l.buttonHeight,
                                                                .face = ButtonShape{fill, pressed, 0},
                                                                .label = ButtonLabel{ctx_.str(key), label, {}},
                                                                .onRelease = std::move(act)});
        // The position is the button's centre, so half the height is added to the wanted top edge;
        // 50 px buttons below a band ending at 400 px are centred at 425 and 475.
        b.setPosition(ctx_.centerX, top + l.buttonHeight / 2);
        return &b;
    };
    const float buttonsTop = l.bandTop + l.bandHeight;
    DisplayObject* add = addButton("add30sek", kAddFill, kAddPressed, buttonsTop, [this] { countdown_.add(30); });
    DisplayObject* stop =
        addButton("stop", kStopFill, kStopPressed, buttonsTop + l.buttonHeight, [this] { countdown_.stop(); });

    // These three fade in more slowly than the panel drops; the layer and the advice do not fade.
    // The cast gives the braced list a single element type, without which the loop would not
    // compile.
    for (DisplayObject* o : {static_cast<DisplayObject*>(time_), add, stop}) {
        o->alpha = 0;
        ctx_.scheduler().tween(*o, {.alpha = 1.f}, {.timeMs = kFadeMs});
    }
}

void RestPanel::leave() {
    if (auto* panel = panel_.get()) {
        // The tween holds a Ref of its own because panel_ is emptied at once. A show() during the
        // slide therefore does not cut this panel short, and onComplete still removes it.
        Ref<Group> leaving = panel_;
        panel_ = {};
        ctx_.scheduler().tween(*panel, {.y = -ctx_.H / 2}, {.timeMs = kSlideMs, .easing = Easing::inBack,
                                                           .onComplete = [leaving] {
                                                               if (auto* p = leaving.get()) p->removeSelf();
                                                           }});
    }
    // The callback is moved out and the member cleared before the call, so ended() can start the
    // next rest with show() without its new onEnded_ being wiped afterwards.
    if (onEnded_) {
        auto ended = std::move(onEnded_);
        onEnded_ = nullptr;
        ended();
    }
}

}  // namespace app
