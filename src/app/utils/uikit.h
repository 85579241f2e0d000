#pragma once
#include <functional>
#include <optional>
#include <string>

#include "engine/display/Group.h"
#include "engine/display/Image.h"
#include "engine/display/Text.h"
#include "engine/render/Renderer.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/ScrollView.h"
#include "engine/widgets/Stepper.h"
#include "engine/widgets/Switch.h"

namespace app {

struct AppContext;

namespace palette {
inline constexpr engine::Color background = engine::Color::rgb(0xEEEEEE);
inline constexpr engine::Color darkGrey = engine::Color::rgb(0x424242);
inline constexpr engine::Color grey = engine::Color::rgb(0x757575);
inline constexpr engine::Color white = engine::Color::rgb(0xFFFFFF);
inline constexpr engine::Color black = engine::Color::rgb(0x000000);
inline constexpr engine::Color green = engine::Color::rgb(0x43A047);
inline constexpr engine::Color orange = engine::Color::rgb(0xFB8C00);
inline constexpr engine::Color red = engine::Color::rgb(0xE53935);
}  // namespace palette

// A picture button: a face image (darkened or swapped while pressed) with an
// optional label. The release counts only when the finger lifts over it.
struct ImageButtonLook {
    std::string image;
    std::optional<std::string> pressedImage;
    float width = 0, height = 0;
    std::string label;
    std::string font;
    float fontSize = 0;
    engine::Color labelColor = palette::white;
    engine::Color pressedLabelColor = palette::darkGrey;
    std::optional<engine::Color> tint;
};

// The button is centred on (x, y) like any display object; move it to place it.
engine::Button& addImageButton(AppContext& ctx, engine::Group& parent, const ImageButtonLook& look,
                              std::function<void()> onRelease);

// Light grey full-screen background.
void addBackground(AppContext& ctx, engine::Group& parent);

// The header bar across the top with its title, and a back button at the left
// when onBack is given. Returns the header group.
engine::Group& addHeader(AppContext& ctx, engine::Group& parent, const std::string& title,
                         std::function<void()> onBack = {});
// The header bar's picture as addHeader draws it: what a screen can have decoded ahead.
engine::Renderer::Picture headerPicture(const AppContext& ctx);

// The back button of a header made by addHeader; nullptr when it has none.
engine::Button* headerBackButton(engine::Group& header);

// The round start button (56 × 56 dp) at the right end of a header, over its lower edge.
// A scroll view as wide as the screen, from the header's lower edge to the bottom;
// the options' width and height are set here.
engine::ScrollView& addScrollBelowHeader(AppContext& ctx, engine::Group& parent, engine::ScrollViewOptions options = {});

engine::Button& addHeaderStartButton(AppContext& ctx, engine::Group& parent, std::function<void()> onRelease);

// Text with the app's defaults: left/top anchored at (x, y).
engine::Text& addText(AppContext& ctx, engine::Group& parent, const std::string& text, const std::string& font,
                      float size, engine::Color color, float x, float y);

// A tick box drawn from the two-frame switch sheet; onChange follows each tap.
engine::Switch& addTickBox(engine::Group& parent, float width, float height, bool on,
                           std::function<void(bool on)> onChange);

// A minus/plus stepper drawn from the five-frame stepper sheet; onChange gets each new value.
struct StepperRange {
    int minimum = 0, maximum = 0, value = 0, step = 1;
};
engine::Stepper& addStepper(engine::Group& parent, float width, float height, StepperRange range,
                            std::function<void(int value)> onChange);

// Lowers the type size step by step until the text fits maxWidth × maxHeight, never
// below minSize: long translations stay inside their panels.
void shrinkToFit(engine::Text& text, float maxWidth, float maxHeight, float minSize);
// The largest type size up to `size` (never below minSize) at which one line of text fits
// maxWidth: for a label that is sized before its button is built.
float fittingSize(AppContext& ctx, const std::string& font, const std::string& text, float size, float maxWidth,
                  float minSize);

}  // namespace app
