/*
 * Hit-tests and draws the disc around the middle of its local box, so the anchor shifts both
 * alike; radius alone sets the extent, while width and height only place the centre.
 */
#include "engine/display/Circle.h"

#include "engine/render/Renderer.h"

namespace engine {

bool Circle::hitsLocal(Vec2 local) const {
    const Bounds b = localBox();
    const float cx = (b.xMin + b.xMax) / 2, cy = (b.yMin + b.yMax) / 2;
    const float dx = local.x - cx, dy = local.y - cy;
    return dx * dx + dy * dy <= radius * radius;
}

void Circle::draw(Renderer& renderer, const Affine& world, float alpha) const {
    const Bounds b = localBox();
    renderer.drawCircle(world, {(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2}, radius, fillColor, strokeColor,
                        strokeWidth, alpha);
}

}  // namespace engine
