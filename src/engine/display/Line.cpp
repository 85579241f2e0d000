/*
 * Draws from the local origin to (dx, dy); width and height play no part.
 */
#include "engine/display/Line.h"

#include "engine/render/Renderer.h"

namespace engine {

void Line::draw(Renderer& renderer, const Affine& world, float alpha) const {
    renderer.drawLine(world, {0, 0}, {dx, dy}, lineWidth, color, alpha);
}

}  // namespace engine
