/*
 * Turns linear progress into eased progress through one closed formula per curve, keeping no
 * state.
 */
#include "engine/anim/Easing.h"

#include <algorithm>
#include <cmath>

namespace engine {

float ease(Easing easing, float t) {
    // Late or early frames are held to the ends, so an overshoot comes only from the curve itself.
    t = std::clamp(t, 0.f, 1.f);
    constexpr float pi = float(M_PI);
    constexpr float back = 1.70158f;
    switch (easing) {
        case Easing::linear: return t;
        case Easing::inSine: return 1 - std::cos(t * pi / 2);
        case Easing::outSine: return std::sin(t * pi / 2);
        case Easing::inOutSine: return -(std::cos(pi * t) - 1) / 2;
        case Easing::inQuad: return t * t;
        case Easing::outQuad: return 1 - (1 - t) * (1 - t);
        case Easing::inOutQuad: return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.f) / 2;
        case Easing::inQuart: return t * t * t * t;
        case Easing::outQuart: return 1 - std::pow(1 - t, 4.f);
        case Easing::inOutQuart: return t < 0.5f ? 8 * t * t * t * t : 1 - std::pow(-2 * t + 2, 4.f) / 2;
        case Easing::inBack: return (back + 1) * t * t * t - back * t * t;
        case Easing::outBack: {
            // u runs from -1 to 0. At t = 0.5 the result is about 1.088, already past the target,
            // before it falls back to 1.
            const float u = t - 1;
            return 1 + (back + 1) * u * u * u + back * u * u;
        }
    }
    return t;
}

}  // namespace engine
