#pragma once
#include <string>
#include <variant>

#include "engine/display/Group.h"

namespace app {

struct AppContext;

// The banner that shows a count after a test or a training: 176 dp across the top
// of the screen, a caption at half the header height, the count in a white ring and
// the figure standing on the lower edge. It drops in from half a screen above in
// 200 ms. The background is a picture or a plain colour.
engine::Group& addResultBanner(AppContext& ctx, engine::Group& parent, const std::string& caption, long long count,
                               const std::variant<std::string, engine::Color>& background);

// Height of the banner in dp.
inline constexpr float resultBannerHeight = 176;

}  // namespace app
