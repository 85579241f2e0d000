/*
 * Turns touch phases into calls to the listeners of display objects. A began phase walks the hit
 * list and stores a focus or a tap candidate under the touch id; later phases look that entry up,
 * may pass the touch to an ancestor that claims the drag, and the last one erases it. Objects are
 * kept between phases as Ref and fetched again before use, and the stage's destroyed objects are
 * flushed only once the listeners have returned.
 */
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

// Depth-first, last child first: the objects hit at p, each followed by its
// ancestors that listen (each object once), with p in their own coordinates.
void collect(DisplayObject& o, const Affine& parentWorld, Vec2 p, std::vector<InputDispatcher::Hit>& out,
             std::vector<InputDispatcher::Hit>& ancestors) {
    if (!acceptsTouches(o)) return;
    const Affine world = parentWorld * o.localTransform();
    const Vec2 local = world.inverse().apply(p);
    if (o.isGroup()) {
        // A miss on the group drops its whole subtree, even children that reach outside it.
        if (!o.hitsLocal(local)) return;
        ancestors.push_back({&o, local});
        const auto& kids = static_cast<Group&>(o).children();
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) collect(**it, world, p, out, ancestors);
        ancestors.pop_back();
        return;
    }
    // A hitTestable object without listeners is listed too, but touch() passes over it to the next
    // hit.
    if (!(o.onTouch || o.onTap) && !o.hitTestable) return;
    if (!o.hitsLocal(local)) return;
    // Siblings share ancestors, so a repeat keeps its first place: with A below B in a listening
    // group G, all hit, the list is B, G, A.
    auto add = [&out](const InputDispatcher::Hit& hit) {
        for (const auto& e : out)
            if (e.object == hit.object) return;
        out.push_back(hit);
    };
    add({&o, local});
    for (auto it = ancestors.rbegin(); it != ancestors.rend(); ++it)
        if (it->object->onTouch || it->object->onTap) add(*it);
}

// Where a stage point falls for an object that holds a touch: in its own
// coordinates, and whether the clipping groups around it let the point through.
void locate(const DisplayObject& o, Vec2 p, TouchEvent& e) {
    std::vector<const DisplayObject*> chain;
    for (const DisplayObject* a = &o; a; a = a->parent()) chain.push_back(a);
    Affine world;
    e.unclipped = true;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        world = world * (*it)->localTransform();
        // The object's own bounds don't count, so a finger that has slid off it can still be
        // unclipped.
        const bool around = *it != &o && (*it)->isGroup();
        if (around && !(*it)->hitsLocal(world.inverse().apply(p))) e.unclipped = false;
    }
    e.local = world.inverse().apply(p);
}

bool send(DisplayObject& o, TouchEvent& e) {
    if (!o.onTouch) return false;
    e.target = &o;
    auto listener = o.onTouch;  // the listener may replace itself
    return listener(e);
}

}  // namespace

std::vector<InputDispatcher::Hit> InputDispatcher::hitList(float x, float y) const {
    std::vector<Hit> out, ancestors;
    collect(stage_, Affine{}, {x, y}, out, ancestors);
    return out;
}

bool InputDispatcher::deliver(DisplayObject& o, TouchEvent e) {
    if (!o.onTouch) return false;
    locate(o, {e.x, e.y}, e);
    return send(o, e);
}

bool InputDispatcher::deliver(DisplayObject& o, TouchEvent e, const Hit& hit) {
    e.local = hit.local;
    e.unclipped = true;  // a hit lies inside every clip on its way down
    return send(o, e);
}

// For an id with no touch under way this creates an inactive entry, which touch() ignores.
void InputDispatcher::setFocus(DisplayObject& object, int touchId) { touches_[touchId].focus = object.ref(); }

void InputDispatcher::releaseFocus(int touchId) { touches_[touchId].focus = {}; }

void InputDispatcher::maybeHandOverToScroller(Touch& t, const TouchEvent& e) {
    DisplayObject* holder = t.focus ? t.focus.get() : t.tapCandidate.get();
    if (!holder) return;
    const float dx = e.x - t.xStart, dy = e.y - t.yStart;
    // The innermost claimant wins: a holder that wants this drag keeps it from the scrollers
    // around it.
    if (holder->claimsDrag(dx, dy)) return;
    for (DisplayObject* a = holder->parent(); a; a = a->parent()) {
        if (!a->claimsDrag(dx, dy)) continue;
        if (t.focus) {
            TouchEvent cancel = e;
            cancel.phase = TouchPhase::cancelled;
            if (auto* f = t.focus.get()) deliver(*f, cancel);
        }
        // Without this, lifting the finger over the same object after a scroll would still fire
        // its tap.
        t.tapCandidate = {};
        t.focus = a->ref();
        TouchEvent begin = e;
        // The new holder gets a began at the original start point, then the current move from
        // touch(), so it sees the whole drag.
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
        for (const Hit& hit : hitList(x, y)) {
            DisplayObject* o = hit.object;
            // Tells after the listener has run whether the object still exists.
            Ref<DisplayObject> alive = o->ref();
            if (o->onTouch && deliver(*o, e, hit)) {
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
    // Erased before the listeners run, so they find no entry for this id; the refs were copied out
    // first because t dies here.
    touches_.erase(it);
    if (auto* f = focus.get()) deliver(*f, e);
    if (phase == TouchPhase::ended) {
        if (DisplayObject* c = tap.get()) {
            // Tested afresh at the lifting point: the tap counts if the object is anywhere in the
            // list, not just on top.
            for (const Hit& hit : hitList(x, y))
                if (hit.object == c) {
                    auto action = c->onTap;
                    if (action) action();
                    break;
                }
        }
    }
    stage_.flushDestroyed();
}

}  // namespace engine
