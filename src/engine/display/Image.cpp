/*
 * Draws the picture at path into the local box, and decodes it ahead only when that box is in
 * view.
 */
#include "engine/display/Image.h"

#include "engine/render/Renderer.h"

namespace engine {

void Image::draw(Renderer& renderer, const Affine& world, float alpha) const {
    renderer.drawImage(world, localBox(), path, std::nullopt, tint.value_or(Color{}), alpha);
}

void Image::prepare(Renderer& renderer, const Affine& world) const {
    if (!renderer.outsideView(world, localBox())) renderer.decodeAhead(Renderer::pictureFor(path, localBox()));
}

}  // namespace engine
