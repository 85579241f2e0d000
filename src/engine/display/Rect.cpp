/*
 * Passes the local box, corner radius, fill and stroke to the renderer in one call.
 */
#include "engine/display/Rect.h"

#include "engine/render/Renderer.h"

namespace engine {

void Rect::draw(Renderer& renderer, const Affine& world, float alpha) const {
    renderer.drawRoundedRect(world, localBox(), cornerRadius, fillColor, strokeColor, strokeWidth, alpha);
}

}  // namespace engine
