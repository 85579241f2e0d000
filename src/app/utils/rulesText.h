#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/display/Group.h"
#include "engine/display/Sprite.h"
#include "engine/display/Text.h"
#include "engine/render/Renderer.h"

namespace app {

struct AppContext;

// The rules of the method as the first-launch guide and the rules screen show
// them: the push-up animation, then one paragraph per line of `infoTxt`.

// The lines of a text, each ended by a line break; a last line without one counts too.
std::vector<std::string> splitRulesLines(std::string_view text);

// The looping push-up animation, playing, centred on centreX with its top edge at top.
engine::Sprite& addPushupAnimation(AppContext& ctx, engine::Group& parent, float centreX, float top);
// The picture of that animation's first frame as it is drawn.
engine::Renderer::Picture pushupAnimationPicture(const AppContext& ctx);

struct RulesTextStyle {
    float left = 0;
    float width = 0;
    float fontSize = 0;
    engine::Color color;
};

// One text block per line of the text, each directly under the one before,
// the first with its top edge at top. Returns the bottom edge of the last one.
float addRulesParagraphs(AppContext& ctx, engine::Group& parent, std::string_view text, float top,
                         const RulesTextStyle& style);

}  // namespace app
