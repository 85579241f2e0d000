/*
 * Owns child objects and walks them in vector order to draw or prepare them, carrying the product
 * of transforms down the tree. To save drawing, coverOf searches from the top for an opaque object
 * that fills the screen and returns the child indices leading to it. drawFrom then starts at that
 * path, and prepareHidden readies what it skipped. The path holds plain indices, so the children
 * must not change between finding it and using it.
 */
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

// Hands ownership to the caller with the parent link cleared, or returns null and changes nothing
// when the object is not a child here.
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
    // Taking children from the back avoids shifting the rest. Off stage, each one is destroyed at
    // the end of its loop pass instead of being deferred.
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
    // The child stays owned and keeps its parent throughout; only its place in the drawing order
    // changes.
    auto owned = std::move(*it);
    children_.erase(it);
    children_.push_back(std::move(owned));
}

// A group has no surface of its own; only a clipping group bounds its children.
bool Group::hitsLocal(Vec2 local) const {
    if (!clipChildren) return true;
    // The box starts at the group's origin whatever the anchor, matching the clip rectangle used
    // for drawing.
    return local.x >= 0 && local.y >= 0 && local.x <= width && local.y <= height;
}

namespace {

bool coversUpright(const Affine& world, const Bounds& box, const Bounds& screen) {
    // Only without rotation or skew does the placed box equal the painted area; the bounds of a
    // turned box would include corners it leaves bare. Even a quarter turn is refused.
    if (world.b != 0 || world.c != 0) return false;
    const Bounds placed = world.place(box);
    return placed.xMin <= screen.xMin && placed.yMin <= screen.yMin && placed.xMax >= screen.xMax &&
           placed.yMax >= screen.yMax;
}

}  // namespace

// A result of {2, 1} means child 2 is a group and its child 1 is the cover. One object must fill
// the screen by itself; two that each cover half do not count.
std::vector<size_t> Group::coverOf(const Bounds& screen, const Affine& world, float parentAlpha) const {
    // Topmost first: the highest cover hides the most.
    for (size_t i = children_.size(); i-- > 0;) {
        const DisplayObject& child = *children_[i];
        const float alpha = parentAlpha * child.alpha;
        // What is translucent hides nothing, and neither does anything inside it.
        if (!child.visible || alpha < 1.f) continue;
        const Affine placed = world * child.localTransform();
        if (child.isGroup()) {
            const auto& group = static_cast<const Group&>(child);
            if (!group.drawsChildrenInPlace()) continue;
            // An empty inner path means nothing in this group covers the screen, so the search
            // goes on with the sibling below it.
            std::vector<size_t> inner = group.coverOf(screen, placed, alpha);
            if (inner.empty()) continue;
            inner.insert(inner.begin(), i);
            return inner;
        }
        if (child.opaqueOverBox() && coversUpright(placed, child.localBox(), screen)) return {i};
    }
    return {};
}

// With cover {2, 1}, children 0 and 1 are skipped, child 2 is drawn from its own child 1 on, and
// child 3 and later are drawn in full. Each level passes on the path without its first index.
void Group::drawFrom(std::span<const size_t> cover, Renderer& renderer, const Affine& world, float parentAlpha) const {
    if (shownOnce) renderer.beginLinesShownOnce();
    if (clipChildren) renderer.pushClip(world, {0, 0, width, height});
    for (size_t i = cover.empty() ? 0 : cover.front(); i < children_.size(); ++i) {
        const DisplayObject& child = *children_[i];
        if (!child.visible || child.alpha <= 0.001f) continue;
        const Affine placed = world * child.localTransform();
        const float alpha = parentAlpha * child.alpha;
        // A group on the way down draws its children in place, so they are drawn here from its cover on.
        if (!cover.empty() && i == cover.front() && child.isGroup())
            static_cast<const Group&>(child).drawFrom(cover.subspan(1), renderer, placed, alpha);
        else
            child.draw(renderer, placed, alpha);
    }
    // Clip and shown-once marks close in the reverse order of opening, so each begin or push has
    // its partner even when no child is drawn.
    if (clipChildren) renderer.popClip();
    if (shownOnce) renderer.endLinesShownOnce();
}

void Group::draw(Renderer& renderer, const Affine& world, float parentAlpha) const {
    drawFrom({}, renderer, world, parentAlpha);
}

void Group::prepare(Renderer& renderer, const Affine& world) const {
    if (shownOnce) renderer.beginLinesShownOnce();
    if (clipChildren) renderer.pushClip(world, {0, 0, width, height});
    for (const auto& child : children_)
        if (child->visible && child->alpha > 0.001f) child->prepare(renderer, world * child->localTransform());
    if (clipChildren) renderer.popClip();
    if (shownOnce) renderer.endLinesShownOnce();
}

// The counterpart of drawFrom: for cover {2, 1} it prepares children 0 and 1, then child 0 inside
// child 2. The cover object itself is left alone because drawFrom draws it. An empty path hides
// nothing, so there is nothing to prepare.
void Group::prepareHidden(std::span<const size_t> cover, Renderer& renderer, const Affine& world) const {
    if (cover.empty() || cover.front() >= children_.size()) return;
    if (clipChildren) renderer.pushClip(world, {0, 0, width, height});
    for (size_t i = 0; i <= cover.front(); ++i) {
        const DisplayObject& child = *children_[i];
        if (!child.visible || child.alpha <= 0.001f) continue;
        const Affine placed = world * child.localTransform();
        if (i < cover.front())
            child.prepare(renderer, placed);
        else if (child.isGroup())
            static_cast<const Group&>(child).prepareHidden(cover.subspan(1), renderer, placed);
    }
    if (clipChildren) renderer.popClip();
}

}  // namespace engine
