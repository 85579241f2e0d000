#pragma once
#include <functional>

#include "engine/display/Sprite.h"
#include "engine/widgets/Widget.h"

namespace engine {

struct SwitchOptions {
    // Two frames: off first, on second.
    ImageSheet sheet;
    float width = 0, height = 0;
    bool on = false;
    // After a tap changed the state (not after setState).
    std::function<void(bool on)> onChange;
};

// An on/off switch drawn from a two-frame sheet; a tap toggles it. Centred on (x, y) by default.
class Switch : public Widget {
public:
    explicit Switch(SwitchOptions options);

    bool isOn() const { return on_; }
    void setState(bool on);
    // Sheet frame shown (1 off, 2 on).
    int frame() const { return sprite_->frameAt(0); }

private:
    void toggle();

    SwitchOptions options_;
    Sprite* sprite_;
    bool on_ = false;
};

}  // namespace engine
