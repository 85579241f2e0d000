/*
 * Builds a language button and a column of the other languages' flags that fades in and out.
 * render() creates both and keeps a reference to the column, which toggleColumn() resolves again
 * at each tap on the button. The visible_ flag alone decides which way the next tap fades. A tap
 * on a flag only passes its code to the caller's handler.
 */
#include "app/utils/flags.h"

#include <algorithm>

#include "app/AppContext.h"
#include "app/utils/uikit.h"

namespace app {

using namespace engine;

namespace {

constexpr int kFadeMs = 300;
constexpr float kFlagDp = 40;

std::string flagImage(const std::string& languageCode) { return "images/leftmenu/flag_" + languageCode + ".png"; }

}  // namespace

Flags::Flags(AppContext& ctx, std::vector<std::string> availableLanguages)
    : ctx_(ctx), languages_(std::move(availableLanguages)) {}

void Flags::render(Group& group, float bottom, FlagTapHandler onFlagTap) {
    const float dp = ctx_.dp;
    const float x = 28 * dp;
    const float buttonY = ctx_.headerH + 24 * dp;
    const std::string current = flagImage(ctx_.CURRENT_LANGUAGE);
    auto& button = addImageButton(ctx_, group, {.image = current, .pressedImage = current, .width = 28 * dp,
                                                .height = 28 * dp},
                                  [this] { toggleColumn(); });
    button.name = "languageButton";
    button.setPosition(x, buttonY);

    auto& column = group.add<Group>();
    column.name = "languageFlags";
    column.alpha = 0;
    // Matches the transparent new column; left true from an earlier render(), it would make the
    // first tap fade out instead of in.
    visible_ = false;
    column_ = column.ref(&column);
    std::vector<std::string> codes;
    for (const std::string& code : languages_)
        if (code != ctx_.CURRENT_LANGUAGE) codes.push_back(code);
    // Flags of kFlagDp one under the other from just below the button, smaller when they would pass bottom.
    const float top = buttonY + 20 * dp;
    // With dp 1 and 200 px of room, eight flags get 200 / 8 = 25 px each, while four would get 50
    // and stay at 40. No codes would mean a division by zero.
    const float step = codes.empty() ? 0 : std::min(kFlagDp * dp, (bottom - top) / float(codes.size()));
    for (size_t i = 0; i < codes.size(); ++i) {
        const std::string& code = codes[i];
        auto& flag = addImageButton(ctx_, column, {.image = flagImage(code), .width = step, .height = step},
                                    [onFlagTap, code] {
                                        if (onFlagTap) onFlagTap(code);
                                    });
        flag.name = code;
        flag.setPosition(x, top + (float(i) + 0.5f) * step);
    }
}

void Flags::toggleColumn() {
    Group* column = column_.get();
    if (!column) return;
    Scheduler& scheduler = ctx_.scheduler();
    // A tap during a fade must stop it, or two tweens would drive alpha towards opposite ends.
    scheduler.cancelTweensOf(*column);
    if (!visible_) {
        scheduler.tween(*column, {.alpha = 1.f}, {.timeMs = kFadeMs});
        if (Group* parent = column->parent()) parent->toFront(column);
        visible_ = true;
    } else {
        scheduler.tween(*column, {.alpha = 0.f}, {.timeMs = kFadeMs});
        visible_ = false;
    }
}

}  // namespace app
