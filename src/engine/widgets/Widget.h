#pragma once
#include "engine/display/Group.h"

namespace engine {

struct TouchEvent;

// Base of the widgets: a group of width × height whose parts are laid out from
// the widget's top-left corner inside body(). As with any display object,
// (x, y) is where the anchor point sits; body() is shifted by -anchor × size so
// that the parts surround the anchor. Each widget picks its default anchor
// (the centre for buttons, switches and steppers, the top-left corner for
// views and fields) and its size is fixed when it is built. Change the anchor
// with setAnchor, or call layout() after writing anchorX/anchorY directly.
class Widget : public Group {
public:
    void setAnchor(float ax, float ay);
    void layout();

protected:
    Widget(float w, float h, float ax, float ay);
    Group& body() { return *body_; }
    // Whether a touch lies on the widget's box where it can be seen.
    bool isOver(const TouchEvent& e) const;

private:
    Group* body_;
};

}  // namespace engine
