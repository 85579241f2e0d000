#include "app/utils/firstLaunch.h"

#include <utility>

#include "app/AppContext.h"
#include "app/data/settings.h"
#include "app/data/statistic.h"
#include "app/data/store.h"
#include "app/utils/rulesText.h"
#include "app/utils/uikit.h"
#include "engine/display/Rect.h"
#include "engine/widgets/ScrollView.h"

namespace app {

using namespace engine;

FirstLaunch::~FirstLaunch() {
    if (auto* g = shown_.get()) g->removeSelf();
}

bool FirstLaunch::isNewUser() const {
    // A store that cannot be read says nothing about the user: no guide, no row.
    const auto viewed = ctx_.store.lookup(settings::firstView);
    if (viewed.failed || viewed.value) return false;
    return ctx_.store.known(statistic::total) == 0;
}

void FirstLaunch::show() {
    if (isShown()) return;
    if (!std::exchange(due_, false)) {
        if (!isNewUser()) return;
        // Without the row the guide would come again at every entry; the user is
        // told of the refused write instead, and the next entry tries again.
        if (!ctx_.store.insert(settings::firstView, true)) return;
    }
    build();
}

namespace {
constexpr const char* kOkImage = "images/popupbtn.png";
constexpr float kOkW = 124, kOkH = 46;  // dp
}  // namespace

void FirstLaunch::prepare() {
    Renderer& renderer = ctx_.runtime.renderer();
    renderer.decodeAhead(pushupAnimationPicture(ctx_));
    renderer.decodeAhead(headerPicture(ctx_));
    renderer.decodeAhead(Renderer::pictureFor(kOkImage, {0, 0, kOkW * ctx_.dp, kOkH * ctx_.dp}));
}

void FirstLaunch::build() {
    const float dp = ctx_.dp;
    auto& g = ctx_.runtime.stage().overlayLayer().add<Group>();
    shown_ = g.ref(&g);
    g.shownOnce = true;  // it is stored as seen before it is shown

    auto& layer = g.add<Rect>(ctx_.W, ctx_.H, palette::white);
    layer.setAnchor(0, 0);
    layer.onTouch = [](const TouchEvent&) { return true; };

    auto& scroll = g.add<ScrollView>(ctx_.scheduler(),
                                     ScrollViewOptions{.width = ctx_.W - 16 * dp,
                                                       .height = ctx_.H - 78 * dp,
                                                       .onScroll = [this] {
                                                           if (scrollCue_) scrollCue_->update();
                                                       }});
    scroll.setPosition(8 * dp, 0);
    Group& content = scroll.content();
    const auto& animation = addPushupAnimation(ctx_, content, scroll.width / 2, ctx_.headerH);
    const float textBottom =
        addRulesParagraphs(ctx_, content, ctx_.str("infoTxt"), animation.bottom(),
                           {.left = 16 * dp, .width = ctx_.W - 50 * dp, .fontSize = 14 * dp, .color = palette::grey});
    // Room under the last line, so that it can be scrolled clear of the edge.
    auto& endSpace = content.add<Rect>(1.f, 16 * dp, Color{0, 0, 0, 0});
    endSpace.setAnchor(0, 0);
    endSpace.setPosition(0, textBottom);
    // The rules run past the edge on short screens: the cue says so until the last one is in view.
    scrollCue_ = std::make_unique<ScrollCue>(ctx_, g, scroll, palette::white);

    addHeader(ctx_, g, ctx_.str("rules"));

    const float buttonW = kOkW * dp, buttonH = kOkH * dp;
    auto& ok = addImageButton(ctx_, g,
                              {.image = kOkImage, .width = buttonW, .height = buttonH,
                               .label = ctx_.str("ok"), .font = ctx_.fontReg, .fontSize = 20 * dp},
                              [this] { close(); });
    ok.setPosition(ctx_.centerX, ctx_.H - 32 * dp - buttonH / 2);
}

void FirstLaunch::whenClosed(std::function<void()> then) {
    if (isShown())
        afterClose_ = std::move(then);
    else
        then();
}

void FirstLaunch::close() {
    if (auto* g = shown_.get()) g->removeSelf();
    shown_ = {};
    scrollCue_.reset();
    if (auto then = std::exchange(afterClose_, {})) then();
}

}  // namespace app
