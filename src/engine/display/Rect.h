/*
 * Describes a rectangle by size and paint, and tells the cover search when its fill hides what
 * lies behind.
 */
#pragma once
#include <optional>

#include "engine/display/DisplayObject.h"

namespace engine {

// A rectangle, optionally with rounded corners, filled and/or stroked.
class Rect : public DisplayObject {
public:
    Rect(float w, float h, Color fill = {}, float cornerRadius = 0)
        : fillColor(fill), cornerRadius(cornerRadius) {
        width = w;
        height = h;
    }
    std::optional<Color> fillColor;
    Color strokeColor{0, 0, 0, 0};
    float strokeWidth = 0;
    float cornerRadius = 0;

    // Rounded corners would leave gaps, and a fill alpha of 254 already lets something through, so
    // either one disqualifies it.
    bool opaqueOverBox() const override { return fillColor && fillColor->a == 255 && cornerRadius <= 0; }
    void draw(Renderer& renderer, const Affine& world, float alpha) const override;
};

}  // namespace engine
