#include "engine/display/Group.h"

#include <algorithm>

#include "engine/display/Stage.h"
#include "engine/render/Renderer.h"

namespace engine {

DisplayObject& Group::insert(std::unique_ptr<DisplayObject> child) {
    if (child->parent_) child = child->parent_->remove(child.get());
    child->parent_ = this;
    children_.push_back(std::move(child));
    return *children_.back();
}

std::unique_ptr<DisplayObject> Group::remove(DisplayObject* child) {
    auto it = std::find_if(children_.begin(), children_.end(),
                           [child](const auto& c) { return c.get() == child; });
    if (it == children_.end()) return nullptr;
    auto owned = std::move(*it);
    children_.erase(it);
    owned->parent_ = nullptr;
    return owned;
}

void Group::clear() {
    Stage* s = stage();
    while (!children_.empty()) {
        auto owned = remove(children_.back().get());
        if (s) s->deferDestroy(std::move(owned));
    }
}

void Group::toFront(DisplayObject* child) {
    auto it = std::find_if(children_.begin(), children_.end(),
                           [child](const auto& c) { return c.get() == child; });
    if (it == children_.end()) return;
    auto owned = std::move(*it);
    children_.erase(it);
    children_.push_back(std::move(owned));
}

// A group has no surface of its own; only a clipping group bounds its children.
bool Group::hitsLocal(Vec2 local) const {
    if (!clipChildren) return true;
    return local.x >= 0 && local.y >= 0 && local.x <= width && local.y <= height;
}

void Group::draw(Renderer& renderer, const Affine& world, float parentAlpha) const {
    if (clipChildren) renderer.pushClip(world, {0, 0, width, height});
    for (const auto& child : children_) {
        if (!child->visible || child->alpha <= 0.001f) continue;
        child->draw(renderer, world * child->localTransform(), parentAlpha * child->alpha);
    }
    if (clipChildren) renderer.popClip();
}

}  // namespace engine
