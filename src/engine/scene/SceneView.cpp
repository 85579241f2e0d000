#include "engine/scene/SceneView.h"

#include <cmath>

#include "engine/render/Renderer.h"

namespace engine {

namespace {

bool onlyMoved(const Affine& world, float alpha) {
    constexpr float e = 1e-6f;
    return std::fabs(world.a - 1) < e && std::fabs(world.d - 1) < e && std::fabs(world.b) < e &&
           std::fabs(world.c) < e && alpha >= 1 - e;
}

}  // namespace

void SceneView::draw(Renderer& renderer, const Affine& world, float alpha) const {
    // A view that is turned, scaled or faded cannot be copied as it stands.
    if (!slot_ || !onlyMoved(world, alpha)) return Group::draw(renderer, world, alpha);
    if (!fresh_) {
        if (!renderer.beginSnapshot(*slot_)) return Group::draw(renderer, world, alpha);
        Group::draw(renderer, Affine{}, 1.f);
        renderer.endSnapshot();
        fresh_ = true;
    }
    renderer.drawSnapshot(*slot_, {world.tx, world.ty});
}

}  // namespace engine
