#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/Geometry.h"

namespace engine {

class Group;
class Stage;
class Renderer;
struct TouchEvent;

// A handle to a display object that knows when the object is gone.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(T* object, std::weak_ptr<void> token) : object_(object), token_(std::move(token)) {}
    T* get() const { return token_.expired() ? nullptr : object_; }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool expired() const { return token_.expired(); }

private:
    T* object_ = nullptr;
    std::weak_ptr<void> token_;
};

// Base of everything on screen. (x, y) is where the anchor point sits in the
// parent's coordinates; the anchor is a fraction of the object's size (0.5 = centre).
class DisplayObject {
public:
    DisplayObject();
    virtual ~DisplayObject();
    DisplayObject(const DisplayObject&) = delete;
    DisplayObject& operator=(const DisplayObject&) = delete;

    float x = 0, y = 0;
    float anchorX = 0.5f, anchorY = 0.5f;
    float width = 0, height = 0;
    float xScale = 1, yScale = 1;
    float rotation = 0;  // degrees, clockwise on screen
    float alpha = 1;
    bool visible = true;
    // Receives touches even while fully transparent (a modal layer at alpha 0).
    bool hitTestable = false;
    std::string name;  // for tests and diagnostics; e.g. the image path

    // Touch listener: returns true when it handled the event, which stops the search.
    std::function<bool(const TouchEvent&)> onTouch;
    // Tap: press and release on this object without a drag taken over by a scroll view.
    std::function<void()> onTap;

    Group* parent() const { return parent_; }
    Stage* stage();
    // Leaves the tree at once; destroyed after the current callback returns.
    void removeSelf();
    void toFront();

    Affine localTransform() const;
    Affine worldTransform() const;
    // The object's own box in local coordinates (anchor applied).
    Bounds localBox() const;
    Bounds worldBounds() const;
    bool effectivelyVisible() const;
    // Whether the point (in local box coordinates) hits this object itself.
    virtual bool hitsLocal(Vec2 local) const;
    virtual bool isGroup() const { return false; }
    // Scroll views take over drags that move along their axis.
    virtual bool claimsDrag(float /*dx*/, float /*dy*/) const { return false; }
    // Whether drawing it upright at full alpha paints every pixel of its box with opaque colour.
    virtual bool opaqueOverBox() const { return false; }

    virtual void draw(Renderer& renderer, const Affine& world, float alpha) const;
    // Readies what drawing it at `world` would take (its lines rendered, its pictures decoded
    // ahead at their drawn size) without drawing anything.
    virtual void prepare(Renderer& /*renderer*/, const Affine& /*world*/) const {}

    void setPosition(float px, float py) { x = px; y = py; }
    void setAnchor(float ax, float ay) { anchorX = ax; anchorY = ay; }
    void setSize(float w, float h) { width = w; height = h; }
    // Edges in parent coordinates, taking the anchor into account (unscaled size).
    float left() const { return x - anchorX * width * xScale; }
    float top() const { return y - anchorY * height * yScale; }
    float right() const { return left() + width * xScale; }
    float bottom() const { return top() + height * yScale; }

    template <class T>
    Ref<T> ref(T* self) { return Ref<T>(self, token_); }
    Ref<DisplayObject> ref() { return Ref<DisplayObject>(this, token_); }
    std::weak_ptr<void> lifeToken() const { return token_; }

private:
    friend class Group;
    Group* parent_ = nullptr;
    std::shared_ptr<int> token_;
};

}  // namespace engine
