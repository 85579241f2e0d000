/*
 * Gives tree nodes their place and their way out: transforms, bounds, visibility and the stage are
 * found by walking parent_ links to the root.
 */
#include "engine/display/DisplayObject.h"

#include "engine/display/Group.h"
#include "engine/display/Stage.h"

namespace engine {

DisplayObject::DisplayObject() : token_(std::make_shared<int>(0)) {}
DisplayObject::~DisplayObject() = default;

Stage* DisplayObject::stage() {
    DisplayObject* o = this;
    while (o->parent_) o = o->parent_;
    return dynamic_cast<Stage*>(o);
}

void DisplayObject::removeSelf() {
    if (!parent_) return;
    // The stage is looked up first, since remove() clears the parent link that leads to it; off
    // stage the object is destroyed as this function returns.
    Stage* s = stage();
    auto owned = parent_->remove(this);
    if (s)
        s->deferDestroy(std::move(owned));
}

void DisplayObject::toFront() {
    if (parent_) parent_->toFront(this);
}

Affine DisplayObject::localTransform() const {
    // Applied right to left: scale and rotation act around the anchor point, then the result moves
    // to (x, y).
    return Affine::translate(x, y) * Affine::rotateDeg(rotation) * Affine::scale(xScale, yScale);
}

Affine DisplayObject::worldTransform() const {
    Affine t = localTransform();
    for (const DisplayObject* p = parent_; p; p = p->parent_) t = p->localTransform() * t;
    return t;
}

Bounds DisplayObject::localBox() const {
    // With anchor 0.5 and width 100 the box runs from -50 to 50.
    return {-anchorX * width, -anchorY * height, (1 - anchorX) * width, (1 - anchorY) * height};
}

Bounds DisplayObject::worldBounds() const { return worldTransform().place(localBox()); }

bool DisplayObject::effectivelyVisible() const {
    for (const DisplayObject* o = this; o; o = o->parent_)
        if (!o->visible || o->alpha <= 0.001f) return false;
    return true;
}

bool DisplayObject::hitsLocal(Vec2 local) const { return localBox().contains(local); }

void DisplayObject::draw(Renderer&, const Affine&, float) const {}

}  // namespace engine
