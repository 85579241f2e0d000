#pragma once
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "engine/display/DisplayObject.h"

namespace engine {

// A parent: owns its children and draws them in order (last on top).
class Group : public DisplayObject {
public:
    Group() { anchorX = anchorY = 0; }

    template <class T, class... Args>
    T& add(Args&&... args) {
        auto child = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *child;
        insert(std::move(child));
        return ref;
    }
    DisplayObject& insert(std::unique_ptr<DisplayObject> child);
    // Takes the child out of this group and hands back ownership.
    std::unique_ptr<DisplayObject> remove(DisplayObject* child);
    // Removes every child (destroyed after the current callback when on a stage).
    void clear();
    void toFront(DisplayObject* child);
    using DisplayObject::toFront;

    const std::vector<std::unique_ptr<DisplayObject>>& children() const { return children_; }
    size_t numChildren() const { return children_.size(); }

    // Children are clipped to the group's box (x, y at its top-left, width × height).
    bool clipChildren = false;
    // Shown once in the app's life (a guide): a later start keeps none of its lines to draw its first frame.
    bool shownOnce = false;

    bool isGroup() const override { return true; }
    bool hitsLocal(Vec2 local) const override;
    void draw(Renderer& renderer, const Affine& world, float alpha) const override;
    void prepare(Renderer& renderer, const Affine& world) const override;

    // Whether the children are drawn as they stand, each over the ones before, unclipped:
    // then nothing of what an opaque child covers shows.
    virtual bool drawsChildrenInPlace() const { return !clipChildren; }
    // The way down (child indices, from this group) to the topmost object whose opaque box
    // covers all of `screen`; empty when none does. Whatever is drawn before it never shows.
    std::vector<size_t> coverOf(const Bounds& screen, const Affine& world, float alpha) const;
    // Draws the children from the cover at the start of `cover` on, and inside it likewise;
    // all of them when `cover` is empty.
    void drawFrom(std::span<const size_t> cover, Renderer& renderer, const Affine& world, float alpha) const;
    // Prepares what drawFrom leaves out: the children drawn before the cover, and inside it likewise.
    void prepareHidden(std::span<const size_t> cover, Renderer& renderer, const Affine& world) const;

private:
    std::vector<std::unique_ptr<DisplayObject>> children_;
};

}  // namespace engine
