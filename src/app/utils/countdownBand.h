#pragma once
#include "engine/display/Group.h"
#include "engine/display/Rect.h"
#include "engine/display/Text.h"

namespace app {

struct AppContext;

// The height of the dark band, dp.
inline constexpr float countdownBandHeight = 72;

// What a countdown band is made of, for the screen to update each second.
struct CountdownBandParts {
    engine::Text& time;
    engine::Rect& line;
};

// The band of a timed countdown across the screen, its top edge at `top`: a dark
// band with the time in large white type fading in, and under it an orange line
// as wide as the screen, for the screen to shorten as the seconds go.
CountdownBandParts addCountdownBand(AppContext& ctx, engine::Group& into, float top, int seconds);

}  // namespace app
