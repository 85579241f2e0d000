#pragma once
#include "engine/display/DisplayObject.h"

namespace engine {

// A straight line from (0, 0) to (dx, dy) in local coordinates, placed at (x, y).
class Line : public DisplayObject {
public:
    Line(float dx, float dy, float lineWidth, Color color) : dx(dx), dy(dy), lineWidth(lineWidth), color(color) {
        anchorX = anchorY = 0;
    }
    float dx, dy, lineWidth;
    Color color;

    bool hitsLocal(Vec2) const override { return false; }
    void draw(Renderer& renderer, const Affine& world, float alpha) const override;
};

}  // namespace engine
