#pragma once

namespace engine {

enum class Easing {
    linear,
    inSine, outSine, inOutSine,
    inQuad, outQuad, inOutQuad,
    inQuart, outQuart, inOutQuart,
    inBack, outBack,
};

// Maps progress t in [0, 1] to eased progress; 0 -> 0 and 1 -> 1 for every easing
// (the back easings overshoot in between).
float ease(Easing easing, float t);

}  // namespace engine
