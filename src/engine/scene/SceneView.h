#pragma once
#include <cstddef>
#include <optional>

#include "engine/display/Group.h"

namespace engine {

// The view of a scene. While it slides in or out it is drawn from a snapshot: drawn
// once into it, then copied at its place each frame until something in it may have
// changed, so a slide costs copies instead of whole display trees.
class SceneView final : public Group {
public:
    // Draws from the renderer's snapshot `slot` from now on; none: as a tree again.
    void useSnapshot(std::optional<size_t> slot) {
        slot_ = slot;
        fresh_ = false;
    }
    bool drawnFromSnapshot() const { return slot_.has_value(); }
    // Something in the view may look different: the snapshot is drawn again before its next copy.
    void contentChanged() { fresh_ = false; }

    void draw(Renderer& renderer, const Affine& world, float alpha) const override;
    bool drawsChildrenInPlace() const override { return !slot_ && Group::drawsChildrenInPlace(); }

private:
    std::optional<size_t> slot_;
    mutable bool fresh_ = false;
};

}  // namespace engine
