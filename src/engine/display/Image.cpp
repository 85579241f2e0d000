#include "engine/display/Image.h"

#include "engine/render/Renderer.h"

namespace engine {

void Image::draw(Renderer& renderer, const Affine& world, float alpha) const {
    renderer.drawImage(world, localBox(), path, std::nullopt, tint.value_or(Color{}), alpha);
}

}  // namespace engine
