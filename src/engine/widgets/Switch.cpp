/*
 * Keeps an on/off flag and a two-frame sprite in step: a tap runs toggle(), which flips the flag
 * through setState() and then passes the new value to onChange.
 */
#include "engine/widgets/Switch.h"

namespace engine {

Switch::Switch(SwitchOptions options)
    : Widget(options.width, options.height, 0.5f, 0.5f),
      options_(std::move(options)),
      sprite_(&body().add<Sprite>(options_.sheet,
                                  std::vector<Sequence>{{"off", 1, 1, 1000}, {"on", 2, 1, 1000}},
                                  options_.width, options_.height)) {
    sprite_->setAnchor(0, 0);
    sprite_->hitTestable = true;
    // Going through setState() shows the matching frame without calling onChange.
    setState(options_.on);
    onTap = [this] { toggle(); };
}

void Switch::setState(bool on) {
    on_ = on;
    sprite_->setSequence(on ? "on" : "off");
}

void Switch::toggle() {
    setState(!on_);
    if (auto action = options_.onChange) action(on_);
}

}  // namespace engine
