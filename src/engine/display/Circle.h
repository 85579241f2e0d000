#pragma once
#include <optional>

#include "engine/display/DisplayObject.h"

namespace engine {

// A filled disc, or a ring when only a stroke is given.
class Circle : public DisplayObject {
public:
    explicit Circle(float radius, std::optional<Color> fill = Color{}) : radius(radius), fillColor(fill) {
        width = height = radius * 2;
    }
    float radius;
    std::optional<Color> fillColor;
    Color strokeColor{0, 0, 0, 0};
    float strokeWidth = 0;

    bool hitsLocal(Vec2 local) const override;
    void draw(Renderer& renderer, const Affine& world, float alpha) const override;
};

}  // namespace engine
