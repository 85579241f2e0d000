/*
 * A menu that slides down from behind a clipped box when its toggle button is tapped. The
 * constructor builds the backdrop, the box and the entries once; show() and hide() then only move
 * the list and switch visibility. open_ holds the wanted state, which the end of a slide checks
 * before it hides the box.
 */
#include "app/utils/dropdown.h"

#include "app/AppContext.h"
#include "engine/display/Image.h"
#include "engine/display/Rect.h"
#include "engine/display/Text.h"
#include "engine/input/TouchEvent.h"

namespace app {

using namespace engine;

namespace {

constexpr float kRowDp = 22, kFontDp = 10, kIconDp = 14;
constexpr float kButtonOffsetPx = 10;
constexpr Color kShade{0, 0, 0, 77};  // black at 30 %

}  // namespace

Dropdown* Dropdown::create(AppContext& ctx, Group& parent, DropdownOptions options) {
    // The constructor uses the button without a check, so a null one has to stop here.
    if (!options.toggleButton) {
        ctx.log.line("Invalid toggle button");
        return nullptr;
    }
    return &parent.add<Dropdown>(ctx, std::move(options));
}

Dropdown::Dropdown(AppContext& ctx, DropdownOptions options) : ctx_(ctx), options_(std::move(options)) {
    const float dp = ctx.dp;
    const float entries = float(options_.options.size());
    // Three entries with dp at 2 and a padding of 5 give 44 * 3 + 10 = 142. The padding is used as
    // given, not scaled by dp.
    boxH_ = options_.height.value_or(kRowDp * dp * entries + 2 * options_.padding);

    auto& backdrop = add<Rect>(ctx.W, ctx.H, kShade);
    backdrop.setAnchor(0, 0);
    backdrop.visible = false;
    backdrop.onTouch = [this](const TouchEvent& e) {
        if (e.phase == TouchPhase::ended) hide();
        return true;
    };
    backdrop_ = &backdrop;

    auto& box = add<Group>();
    box.clipChildren = true;
    box.setSize(options_.width, boxH_);
    // Subtracting the width fixes the right edge at x + 10, so a wider menu grows to the left.
    box.setPosition(options_.x + kButtonOffsetPx - options_.width, options_.y + kButtonOffsetPx + options_.marginTop);
    box.visible = false;
    box_ = &box;
    auto& list = box.add<Group>();
    list_ = &list;
    auto& panel = list.add<Rect>(options_.width, boxH_, Color::rgb(0xFFFFFF));
    panel.setAnchor(0, 0);
    panel.onTouch = [](const TouchEvent&) { return true; };  // the padding is no backdrop
    const float innerWidth = options_.width - 2 * options_.padding;
    for (size_t i = 0; i < options_.options.size(); ++i) addEntry(options_.options[i], i, innerWidth);
    // One full height up, the list lies outside the clipped box; show() brings it to 0.
    list.y = -boxH_;

    // Replaces whatever tap handler the button had.
    options_.toggleButton->onTap = [this] { toggle(); };
}

void Dropdown::addEntry(const DropdownEntry& entry, size_t index, float innerWidth) {
    const float dp = ctx_.dp, rowH = kRowDp * dp, pad = options_.padding;
    auto& row = list_->add<Rect>(innerWidth, rowH, Color{0, 0, 0, 0});
    row.setAnchor(0, 0);
    row.setPosition(pad, pad + rowH * float(index));
    row.name = entry.title;
    row.onTap = [this, index] {
        // Closes without a slide before the action runs. The action is called from a copy, so the
        // call does not depend on the stored entry.
        hide(0);
        if (auto action = options_.options[index].action) action();
    };
    float textLeft = pad;
    const float iconSide = kIconDp * dp;
    if (!entry.leftIcon.empty()) {
        auto& icon = list_->add<Image>(entry.leftIcon, iconSide, iconSide);
        icon.setPosition(pad + iconSide / 2, row.y + rowH / 2);
        // The title moves right by the icon and a gap, 14 + 4 = 18 dp.
        textLeft += iconSide + 4 * dp;
    }
    if (!entry.rightIcon.empty()) {
        auto& icon = list_->add<Image>(entry.rightIcon, iconSide, iconSide);
        icon.setPosition(pad + innerWidth - iconSide / 2, row.y + rowH / 2);
    }
    TextStyle style{ctx_.fontReg, kFontDp * dp, entry.titleColor};
    auto& title = list_->add<Text>(ctx_.fonts(), entry.title, style);
    title.setAnchor(0, 0.5f);
    title.setPosition(textLeft, row.y + rowH / 2);
}

void Dropdown::show() {
    open_ = true;
    backdrop_->visible = true;
    box_->visible = true;
    toFront();
    // A slide still under way is dropped, and the new one starts from where the list is now.
    ctx_.scheduler().cancelTweensOf(*list_);
    ctx_.scheduler().tween(*list_, {.y = 0.f}, {.timeMs = kSlideMs, .easing = Easing::outQuad});
}

void Dropdown::hide(int ms) {
    open_ = false;
    // The backdrop goes at once, while the list is still sliding.
    backdrop_->visible = false;
    ctx_.scheduler().cancelTweensOf(*list_);
    if (ms <= 0) {
        list_->y = -boxH_;
        box_->visible = false;
        return;
    }
    ctx_.scheduler().tween(*list_, {.y = -boxH_}, {.timeMs = ms, .easing = Easing::outQuad, .onComplete = [this] {
        // The menu may have been opened again during the slide; then the box stays visible.
        if (!open_) box_->visible = false;
    }});
}

void Dropdown::toggle() {
    if (open_)
        hide();
    else
        show();
}

}  // namespace app
