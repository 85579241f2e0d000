#pragma once
#include <map>
#include <vector>

#include "engine/display/DisplayObject.h"
#include "engine/input/TouchEvent.h"

namespace engine {

class Stage;

// Routes touches: hit-testing from the topmost object down, touch focus, taps,
// and scroll views taking over drags from the objects inside them.
class InputDispatcher {
public:
    explicit InputDispatcher(Stage& stage) : stage_(stage) {}

    void touch(TouchPhase phase, float x, float y, int id);
    // Later events of this touch go to the object alone.
    void setFocus(DisplayObject& object, int touchId);
    void releaseFocus(int touchId);
    // Blocks new touches, e.g. while a scene transition runs.
    void setBlocked(bool blocked) { blocked_ = blocked; }
    bool blocked() const { return blocked_; }

    // An object under a stage point, and that point in the object's own coordinates.
    struct Hit {
        DisplayObject* object;
        Vec2 local;
    };
    // Objects under a stage point that could receive it, topmost first.
    std::vector<Hit> hitList(float x, float y) const;

private:
    struct Touch {
        float xStart = 0, yStart = 0;
        Ref<DisplayObject> focus;
        Ref<DisplayObject> tapCandidate;
        bool active = false;
    };
    // Hands the event over with its point in the object's own coordinates.
    bool deliver(DisplayObject& o, TouchEvent e);
    bool deliver(DisplayObject& o, TouchEvent e, const Hit& hit);
    void maybeHandOverToScroller(Touch& t, const TouchEvent& e);

    Stage& stage_;
    std::map<int, Touch> touches_;
    bool blocked_ = false;
};

}  // namespace engine
