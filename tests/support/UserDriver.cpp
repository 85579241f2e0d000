/*
 * Turns user gestures into runtime input and reads the screen back by walking the stage tree.
 * Touch and key events step the runtime once without moving the clock; time passes only through
 * advance() and suspendFor(), so the longer gestures mix both. tapText() and tapImage() find their
 * target through the same walk that lists the visible texts and images, then tap the centre of its
 * bounds.
 */
#include "support/UserDriver.h"

#include <functional>

#include "engine/display/Group.h"
#include "engine/display/Sprite.h"

namespace testing_support {

using namespace engine;

namespace {

constexpr int kFrameMs = 16;

// Boxes that do not meet give an inverted result, such as xMin 50 with xMax 40, which nonEmpty()
// rejects.
Bounds intersect(const Bounds& a, const Bounds& b) {
    return {std::max(a.xMin, b.xMin), std::max(a.yMin, b.yMin), std::min(a.xMax, b.xMax), std::min(a.yMax, b.yMax)};
}

bool nonEmpty(const Bounds& b) { return b.xMax > b.xMin && b.yMax > b.yMin; }

// Walks the visible tree in drawing order, passing each object with its bounds
// clipped by the scroll views and the screen.
void walk(const DisplayObject& o, Bounds clip, const std::function<void(const DisplayObject&, Bounds)>& visit) {
    if (!o.visible || o.alpha <= 0.001f) return;
    if (o.isGroup()) {
        const auto& g = static_cast<const Group&>(o);
        if (g.clipChildren) {
            const Affine w = g.worldTransform();
            // Two opposite corners are enough for the clip box; the min and max below put them in
            // order when the group is flipped.
            const Vec2 a = w.apply({0, 0}), b = w.apply({g.width, g.height});
            clip = intersect(clip, {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)});
            if (!nonEmpty(clip)) return;
        }
        for (const auto& c : g.children()) walk(*c, clip, visit);
        return;
    }
    const Bounds b = intersect(o.worldBounds(), clip);
    // The clipped box only decides whether the object is seen at all. The visitor gets the full
    // bounds, so a text running past the screen edge still reports how far it runs.
    if (nonEmpty(b)) visit(o, o.worldBounds());
}

}  // namespace

void UserDriver::advance(int ms) {
    while (ms > 0) {
        // The last frame is cut to what is left: 40 ms runs as 16, 16 and 8. Zero or less runs no
        // frame.
        const int step = std::min(ms, kFrameMs);
        clock_.advanceMs(step);
        rt_.step();
        ms -= step;
    }
}

void UserDriver::press(float x, float y, int finger) {
    rt_.touch(TouchPhase::began, x, y, finger);
    rt_.step();
}

void UserDriver::moveTo(float x, float y, int finger) {
    rt_.touch(TouchPhase::moved, x, y, finger);
    rt_.step();
}

void UserDriver::release(float x, float y, int finger) {
    rt_.touch(TouchPhase::ended, x, y, finger);
    rt_.step();
}

void UserDriver::tapAt(float x, float y) {
    press(x, y);
    advance(80);
    release(x, y);
    advance(kFrameMs);
}

void UserDriver::drag(float x0, float y0, float x1, float y1, int ms) {
    press(x0, y0);
    // However short the time, the finger makes at least two moves. The default 200 ms gives 200 /
    // 16 = 12 steps, so 192 ms pass before the release.
    const int steps = std::max(2, ms / kFrameMs);
    for (int i = 1; i <= steps; ++i) {
        const float f = float(i) / float(steps);
        advance(kFrameMs);
        moveTo(x0 + (x1 - x0) * f, y0 + (y1 - y0) * f);
    }
    release(x1, y1);
    advance(kFrameMs);
}

bool UserDriver::tapText(const std::string& text) {
    auto found = findText(text);
    if (!found) return false;
    tapAt((found->bounds.xMin + found->bounds.xMax) / 2, (found->bounds.yMin + found->bounds.yMax) / 2);
    return true;
}

bool UserDriver::tapImage(const std::string& path, int occurrence) {
    int seen = 0;
    for (const auto& img : visibleImages()) {
        if (img.path != path) continue;
        // Compares the number of matches seen before this one: occurrence 0 taps the first in
        // drawing order, 1 skips that and taps the second.
        if (seen++ < occurrence) continue;
        tapAt((img.bounds.xMin + img.bounds.xMax) / 2, (img.bounds.yMin + img.bounds.yMax) / 2);
        return true;
    }
    return false;
}

bool UserDriver::keyDown(const std::string& name) {
    const bool consumed = rt_.key({name, KeyPhase::down});
    rt_.step();
    return consumed;
}

bool UserDriver::keyUp(const std::string& name) {
    const bool consumed = rt_.key({name, KeyPhase::up});
    rt_.step();
    return consumed;
}

void UserDriver::keyPress(const std::string& name) {
    keyDown(name);
    keyUp(name);
    advance(kFrameMs);
}

void UserDriver::type(const std::string& text) {
    rt_.textInput(text);
    advance(kFrameMs);
}

void UserDriver::suspendFor(int seconds) {
    rt_.suspend();
    // The clock jumps in one go with no step between, so no frame runs while the app is away.
    // Monotonic and wall time both move, and the cast keeps a long absence from overflowing int.
    clock_.advanceMs(int64_t(seconds) * 1000);
    rt_.resume();
    advance(kFrameMs);
}

std::vector<ShownText> UserDriver::visibleTexts() const {
    std::vector<ShownText> out;
    const Bounds screen{0, 0, rt_.width(), rt_.height()};
    walk(rt_.stage(), screen, [&](const DisplayObject& o, Bounds b) {
        if (auto* t = dynamic_cast<const Text*>(&o)) out.push_back({t->text(), b, t});
    });
    return out;
}

std::optional<ShownText> UserDriver::findText(const std::string& text) const {
    std::optional<ShownText> last;
    for (auto& t : visibleTexts())
        if (t.text == text) last = t;  // drawing order: the last one is on top
    return last;
}

std::vector<ShownText> UserDriver::textsContaining(const std::string& fragment) const {
    std::vector<ShownText> out;
    for (auto& t : visibleTexts())
        if (t.text.find(fragment) != std::string::npos) out.push_back(t);
    return out;
}

std::vector<ShownImage> UserDriver::visibleImages() const {
    std::vector<ShownImage> out;
    const Bounds screen{0, 0, rt_.width(), rt_.height()};
    walk(rt_.stage(), screen, [&](const DisplayObject& o, Bounds b) {
        if (auto* i = dynamic_cast<const Image*>(&o)) out.push_back({i->path, b, i});
        // A sprite goes by the path of its whole sheet, so the result does not tell which frame is
        // showing.
        if (auto* s = dynamic_cast<const Sprite*>(&o)) out.push_back({s->sheet().path, b, s});
    });
    return out;
}

bool UserDriver::showsImage(const std::string& path) const {
    for (const auto& i : visibleImages())
        if (i.path == path) return true;
    return false;
}

}  // namespace testing_support
