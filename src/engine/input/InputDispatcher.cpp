#include "engine/input/InputDispatcher.h"

#include <cmath>
#include <functional>

#include "engine/display/Group.h"
#include "engine/display/Stage.h"

namespace engine {

namespace {

bool acceptsTouches(const DisplayObject& o) {
    return o.visible && (o.alpha > 0.001f || o.hitTestable);
}

// Depth-first, last child first: the objects hit at (x, y), each followed by
// its ancestors that listen (each object once).
void collect(DisplayObject& o, const Affine& parentWorld, Vec2 p, std::vector<DisplayObject*>& out,
             std::vector<DisplayObject*>& ancestors) {
    if (!acceptsTouches(o)) return;
    const Affine world = parentWorld * o.localTransform();
    const Vec2 local = world.inverse().apply(p);
    if (o.isGroup()) {
        if (!o.hitsLocal(local)) return;
        ancestors.push_back(&o);
        const auto& kids = static_cast<Group&>(o).children();
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) collect(**it, world, p, out, ancestors);
        ancestors.pop_back();
        return;
    }
    if (!(o.onTouch || o.onTap) && !o.hitTestable) return;
    if (!o.hitsLocal(local)) return;
    auto add = [&out](DisplayObject* d) {
        for (auto* e : out)
            if (e == d) return;
        out.push_back(d);
    };
    add(&o);
    for (auto it = ancestors.rbegin(); it != ancestors.rend(); ++it)
        if ((*it)->onTouch || (*it)->onTap) add(*it);
}

}  // namespace

std::vector<DisplayObject*> InputDispatcher::hitList(float x, float y) const {
    std::vector<DisplayObject*> out, ancestors;
    collect(stage_, Affine{}, {x, y}, out, ancestors);
    return out;
}

bool InputDispatcher::deliver(DisplayObject& o, TouchEvent e) {
    if (!o.onTouch) return false;
    e.target = &o;
    auto listener = o.onTouch;  // the listener may replace itself
    return listener(e);
}

void InputDispatcher::setFocus(DisplayObject& object, int touchId) { touches_[touchId].focus = object.ref(); }

void InputDispatcher::releaseFocus(int touchId) { touches_[touchId].focus = {}; }

void InputDispatcher::maybeHandOverToScroller(Touch& t, const TouchEvent& e) {
    DisplayObject* holder = t.focus ? t.focus.get() : t.tapCandidate.get();
    if (!holder) return;
    const float dx = e.x - t.xStart, dy = e.y - t.yStart;
    if (holder->claimsDrag(dx, dy)) return;
    for (DisplayObject* a = holder->parent(); a; a = a->parent()) {
        if (!a->claimsDrag(dx, dy)) continue;
        if (t.focus) {
            TouchEvent cancel = e;
            cancel.phase = TouchPhase::cancelled;
            if (auto* f = t.focus.get()) deliver(*f, cancel);
        }
        t.tapCandidate = {};
        t.focus = a->ref();
        TouchEvent begin = e;
        begin.phase = TouchPhase::began;
        begin.x = t.xStart;
        begin.y = t.yStart;
        deliver(*a, begin);
        return;
    }
}

void InputDispatcher::touch(TouchPhase phase, float x, float y, int id) {
    if (phase == TouchPhase::began) {
        if (blocked_) return;
        Touch& t = touches_[id] = Touch{x, y, {}, {}, true};
        TouchEvent e{phase, x, y, x, y, id, nullptr};
        for (DisplayObject* o : hitList(x, y)) {
            Ref<DisplayObject> alive = o->ref();
            if (o->onTouch && deliver(*o, e)) {
                // A listener that handled the touch keeps it unless it gave focus elsewhere.
                if (!touches_[id].focus && alive) touches_[id].focus = alive;
                break;
            }
            if (alive && o->onTap) {
                touches_[id].tapCandidate = alive;
                break;
            }
        }
        (void)t;
        stage_.flushDestroyed();
        return;
    }
    auto it = touches_.find(id);
    if (it == touches_.end() || !it->second.active) return;
    Touch& t = it->second;
    TouchEvent e{phase, x, y, t.xStart, t.yStart, id, nullptr};
    if (phase == TouchPhase::moved) {
        maybeHandOverToScroller(t, e);
        if (auto* f = t.focus.get()) deliver(*f, e);
        stage_.flushDestroyed();
        return;
    }
    // Ended or cancelled.
    Ref<DisplayObject> focus = t.focus, tap = t.tapCandidate;
    touches_.erase(it);
    if (auto* f = focus.get()) deliver(*f, e);
    if (phase == TouchPhase::ended) {
        if (DisplayObject* c = tap.get()) {
            for (DisplayObject* o : hitList(x, y))
                if (o == c) {
                    auto action = c->onTap;
                    if (action) action();
                    break;
                }
        }
    }
    stage_.flushDestroyed();
}

}  // namespace engine
